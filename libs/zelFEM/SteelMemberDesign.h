#pragma once
// One member of the steel design run, in kip and in: its criteria, the forces at every station
// of the steel design combinations, its deflections, and the check of one table section over
// all of them. Internal to the run (CpqStructSteel.cpp, SteelDesignRun.cpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/DesignLoadStations.h"
#include "libs/zelFEM/DesignSpans.h"
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqResultRecords.h"

namespace steel {

// kip, in, kip-in, ksi: the units of the table and of the checks.
pqUnit SteelWorkingUnits();

// One station of one steel design combination; Pr is positive in compression.
struct DesignStation {
    int32_t combination = 0;  // 0-based index in the combination list
    size_t index = 0;         // position in that combination's station list
    double x = 0.0;           // from node 1
    double Pr = 0.0, Mrx = 0.0, Mry = 0.0, Vrx = 0.0, Vry = 0.0;
    // The unbraced segment the station lies in: its length, the Lb of F2 to F5, where it lies
    // (MemberDesignInput::lbNotes) and its Cb: the criteria's, F1-1 over the segment, or 1.0
    // where it reaches a free end.
    double Lb = 0.0;
    size_t lbNote = 0;
    double Cb = 1.0;
    bool cbFreeEnd = false;
    double Cmx = 1.0, Cmy = 1.0;
    double Lvx = 0.0, Lvy = 0.0;  // G5's shear spans in the combination (0: not known)
};

// Local deflections at one station of a combination checked for deflection, relative to the
// member's supports in each direction (DeflectionRule) in that combination's analysis.
struct DeflectionStation {
    int32_t combination = 0;
    double x = 0.0;
    double dy = 0.0, dz = 0.0;  // along local y (bending about z) and local z
    size_t spans = 0;           // what they were measured over: MemberDesignInput::measured
};

// How deflections are measured: from the line through the ends of the member's span (members
// in line between the nodes that hold them in the direction concerned, DesignSpans.h), or,
// where one end of the span is free, as the displacement relative to the held end (a
// cantilever or an overhang).
enum DeflectionRule { DEFLECTION_BETWEEN_SUPPORTS = 0, DEFLECTION_FROM_SUPPORT = 1 };

// The span deflections along one local axis are measured over: its rule, its length (in) and
// its end nodes, an end free where nothing holds it.
struct DeflectionSpan {
    int rule = DEFLECTION_BETWEEN_SUPPORTS;
    double length = 0.0;
    int32_t ends[2] = {0, 0};
    bool free[2] = {false, false};
    int32_t restsOn[2] = {0, 0};  // the member an end rests on (a floor beam's girder), else 0
    bool moves[2] = {false, false};  // a free end that is held, but moves with the beam
    bool operator==(const DeflectionSpan&) const = default;
};

// The spans along local y and local z that one or more combinations measured deflections over;
// the allowed deflections divide the length along local y.
struct MeasuredSpans {
    DeflectionSpan y, z;
    bool operator==(const MeasuredSpans&) const = default;
};

struct MemberDesignInput {
    const pqBm* beam = nullptr;
    std::string sectionName;  // the model section's label
    pqSect_AISC own;          // its table section
    SteelCheckInput base;     // material, method, lengths and flags; no section, no forces
    double length = 0.0;
    double Lb = 0.0;                     // the criteria's, or the member's length
    std::vector<std::string> lbNotes;    // where each station's unbraced segment lies
    double Lc[3] = {0, 0, 0};
    double K[3] = {0, 0, 0};
    bool cbGiven = false;
    double modelIx = 0.0, modelIy = 0.0;  // in^4 of the analysed section
    std::vector<DesignStation> stations;
    std::vector<DeflectionStation> total, live;
    std::vector<MeasuredSpans> measured;     // what DeflectionStation::spans points into
    double totalLimit = 240.0, liveLimit = 360.0;  // the allowed deflection is the span over these
    // Stations that share Lb, Cb, the shear spans and the signs of Pr and Mrx share their strengths (without B1 and
    // for all but single angles); false checks every station from the start.
    bool reuseStrengths = true;
    std::vector<std::string> notes;  // log lines about the member's input
};

struct DesignSettings {
    DesignMethod method = METHOD_LRFD;
    double allowedRatio = 1.0;
    bool applyB1 = false;
    bool directAnalysis = false;
    double totalLimit = 240.0, liveLimit = 360.0;
    // The members in line that share unbraced segments and deflection supports, per load
    // combination as its analysis found them (null: none); an unbraced segment reaching a free
    // end takes Cb = 1.0 unless the criteria give Cb. Without them each member stands alone
    // with held ends.
    std::vector<std::shared_ptr<const DesignSpans>> spans;
    // The stations at the member loads; without them the output stations alone.
    std::shared_ptr<const DesignLoadStations> loadStations;
};

// The spans and load stations of the model, for the settings above.
void ReadModelForDesign(const CpqStruct& m, DesignSettings& settings);

// Reads one member's criteria and forces. `combinations` are the steel design combinations;
// every combination with a deflection flag is read for deflections.
MemberDesignInput ReadMemberDesign(const CpqStruct& m, const pqBm& beam, const pqMat& mat, const pqSect& sect,
                                   const pqSect_AISC& own, const pqSteelCrit& crit,
                                   const std::vector<int32_t>& combinations, const DesignSettings& settings,
                                   const pqUnitScale& toWork);

// The section over every station and every deflection combination.
struct SectionCheck {
    double unity = 0.0;
    bool passes = false;
    int kind = STEEL_CHECK_NONE;                 // governing check
    size_t station = 0;                          // the station of the largest strength ratio
    SteelCheckResult at;                         // the check there
    double worst[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // per SteelCheckKind
    double maxTotal = 0.0, maxLive = 0.0;        // largest deflections, in
    double maxB1 = 1.0;
    std::string error;  // a station the check refused
};

// `first` is checked first; with stopAtFailure the check ends at the first failing station
// (the result then only says that the section fails).
SectionCheck CheckSection(const MemberDesignInput& m, const pqSect_AISC& s, bool own, size_t first, bool stopAtFailure);

// The deflection station of `list` with the largest ratio to its allowed deflection (the length
// along local y of the span it was measured over, over `limit`) for section s (another section
// than the member's own deflects by the ratio of the stiffnesses): the station (null for an
// empty list), its deflection and its ratio.
struct GoverningDeflection {
    const DeflectionStation* at = nullptr;
    double deflection = 0.0, ratio = 0.0;
};
GoverningDeflection LargestDeflectionRatio(const MemberDesignInput& m, const pqSect_AISC& s, bool own,
                                           const std::vector<DeflectionStation>& list, double limit);

// The check input of one station for section s.
SteelCheckInput StationInput(const MemberDesignInput& m, const pqSect_AISC& s, const DesignStation& st);

// The six strength ratios of one station in SteelCheckKind order (1 to 6).
void StrengthRatios(const pqSect_AISC& s, const SteelCheckInput& in, const SteelCheckResult& r, double out[6]);

// The record of a checked section, in the model's units.
pqSteelSectionResult MakeSectionResult(const MemberDesignInput& m, const pqSect_AISC& s, const SectionCheck& c,
                                       const pqUnitScale& toModel);

// Ratios a failed check (a station the check refused) counts with.
constexpr double STEEL_FAILED_RATIO = 999.9;

}  // namespace steel
