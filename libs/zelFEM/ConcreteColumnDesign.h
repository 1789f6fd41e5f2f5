#pragma once
// The column part of the concrete design run: for one "C" member, the bar arrangement with the
// least steel whose interaction diagram holds every design point of every concrete
// combination, with slenderness. Works in lb and in; sections, P-M data and the result are
// stored in the model's units.
#include <iosfwd>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelRC/AciSection.h"
#include "libs/zelRC/ColumnInteraction.h"

struct ColumnDesignRun {
    const CpqStruct& m;
    aci::Edition edition;
    const pqUnitScale& toWork;  // model units -> lb, in
    const pqBarDatabase& bars;
    const std::vector<size_t>& combinations;
    bool excludeDisplaced = true;
    std::ostream* log = nullptr;
};

struct ColumnMember {
    const pqBm* beam = nullptr;
    size_t index = 0;     // in Beams and in each combination's MemberForces
    aci::Shape shape;     // in
    aci::Materials mat;   // psi
    double length = 0.0;  // in
    double E = 0.0;       // psi
};

// The sections and P-M data made so far, one per distinct arrangement, and the diagrams of
// every arrangement tried, which members of one section share.
struct ColumnSections {
    std::vector<pqConcreteSection> sections;
    std::vector<P_M_Sect> interaction;
    using DiagramKey = std::tuple<bool, double, double, double, double, double, int, int, int, bool>;
    std::map<DiagramKey, aci::Interaction> diagrams;
};

// Designs one column. A member whose bars cannot fit gets no result: `error` says why.
bool DesignColumn(const ColumnDesignRun& run, const ColumnMember& member, const pqColRcCrit& crit, ColumnSections& out,
                  pqColRcResult& result, std::string& error);

// P-M data in the model's units back to the library's curves (lb, in).
std::vector<aci::PMCurve> CurvesOf(const std::vector<P_M_Int>& list, const pqUnitScale& toWork);
