#pragma once
// The verification models: small models with answers known from closed-form solutions or
// published benchmarks. Each case builds its model in a document of its own and says which
// values of the batch program's text results to compare with which reference.

#include <functional>
#include <string>
#include <vector>

class CMainDoc;

// ConcreteMemberDesign and SteelDesign: the static analysis and the design of the members
// (concrete beams and columns, steel members), whose results the batch program does not write
// as text, run on the model read back from its file by the analysis and design library that
// Perform Design runs.
enum class VerificationAnalysis { Static, Frequency, ConcreteDesign, ConcreteMemberDesign, SteelDesign };

// A value of a member's design result (VerificationCheck::component with Source::MemberDesign).
enum class MemberValue {
    SteelCb, SteelB1x, SteelMcx, SteelUnity,  // the member's steel result
    SteelMrx, SteelTotalDeflection, SteelTotalDeflectionRatio,
    ColumnDeltaX, ColumnMux,                  // its concrete column result
    BeamSteelBottom,                          // its beam flexure at mid-length
};

struct VerificationCheck {
    enum class Source {
        Displacement, Reaction, Frequency, PlateMoment, PlateSteel, MembraneStress, BrickStress, MemberDesign,
        MemberStation, ShellBending
    };
    std::string quantity;  // what is compared, as the manual names it
    std::string unit;
    double reference = 0;
    double tolerance = 0;  // relative
    Source source = Source::Displacement;
    int node = 0;            // static results: node id and component 0 to 5; member design: member id
    int component = 0;       // frequency: the mode, from 0 (the value is in Hz); member design: a MemberValue
    int point = 0;           // membrane stress: the Shell4 (node) corner 1 to 4, component 0 xx, 1 yy, 2 xy, global;
                             // plate design: the id of the corner's node, 0 the centre (component: the layer);
                             // member station: the station from 0 (node: the member, component: the value of
                             // its line, 0 position to 8 deflection z); shell bending: the Shell4's point, 0
                             // the centre, 1 to 4 its corners (component: Mxx Myy Mxy Vxx Vyy, local axes)
    double toUnit = 1;       // the model's value times this is in `unit` (kN/m^2 to MPa: 1e-3)
};

struct VerificationCase {
    std::string group;  // chapter of the manual
    std::string name;   // file name of the model, without ".trv"
    std::string title;
    std::string description;  // the problem and where its answer comes from
    VerificationAnalysis analysis = VerificationAnalysis::Static;
    std::function<void(CMainDoc&)> build;  // fills a document emptied in the case's units
    std::vector<int> unitIds;              // the 18 unit slots of the model
    std::vector<VerificationCheck> checks;
};

std::vector<VerificationCase> VerificationCases();
