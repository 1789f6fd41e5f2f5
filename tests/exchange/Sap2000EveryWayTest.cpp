// .s2k files whose statics and one deflection are known by hand, each imported into models in
// kN and m, N and mm, lb and in, as written and with every table's records (and the tables)
// in reverse order: a bending thickness apart from the membrane's, joints and loads in user
// coordinate systems, a byte order mark before the units. The reaction sums answer the file's
// loads and the deflection the hand value in every one of the six imports.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/Sap2000Commands.h"
#include "tests/support/ConsistentUnits.h"
#include "tests/support/DocumentCommandFixture.h"

namespace {

namespace fs = std::filesystem;

// A model's unit system and how many of its units make a kN and a metre (by hand, apart from
// the program's table).
struct UnitSystem {
    const char* force;
    const char* length;
    const char* temperature;
    double perKiloNewton;
    double perMetre;
};

const UnitSystem UnitSystems[] = {
    {"kN", "m", "C", 1.0, 1.0},
    {"N", "mm", "C", 1000.0, 1000.0},
    {"lb", "in", "F", 224.8089431, 39.37007874015748},
};

pqUnit Units(const UnitSystem& s)
{
    return trelvo::test::ConsistentUnits(s.force, s.length, s.temperature);
}

// The same file with the records of every table, and the tables, in reverse order; a record
// continued on the next line (" _") moves whole, the heading (a byte order mark with it) stays
// first and END TABLE DATA last.
std::string Reordered(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> heading;
    std::vector<std::vector<std::string>> tables;  // header, then the records
    bool continued = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("END TABLE DATA", 0) == 0)
            break;
        if (continued)
            tables.back().back() += "\n" + line;
        else if (line.rfind("TABLE:", 0) == 0)
            tables.push_back({line});
        else if (tables.empty())
            heading.push_back(line);
        else
            tables.back().push_back(line);
        continued = line.size() >= 2 && line.compare(line.size() - 2, 2, " _") == 0;
    }
    std::string out;
    for (const std::string& line : heading)
        out += line + "\n";
    for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
        out += t->front() + "\n";
        for (auto r = t->rbegin(); r + 1 != t->rend(); ++r)
            out += *r + "\n";
    }
    return out + "END TABLE DATA\n";
}

// What a load pattern must give: the reaction sums in kN and, where a node is named, its
// displacement along a global axis in metres.
struct Expected {
    const char* pattern;
    std::array<double, 3> reactions;
    int node = 0;
    int dof = 0;
    double displacement = 0.0;
    double tolerance = 1e-6;  // relative
};

class Sap2000EveryWay : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        static const bool registered = [] {
            AddMainDocCommandHandlers(Sap2000CommandEntries());
            return true;
        }();
        (void)registered;
    }

    // Imports `text` through the command in every unit system and order, analyses, and checks.
    void ImportEveryWay(const std::string& text, const std::vector<Expected>& expected)
    {
        for (const UnitSystem& units : UnitSystems)
            for (bool reordered : {false, true}) {
                SCOPED_TRACE(std::string(units.force) + ", " + units.length + (reordered ? ", reordered" : ""));
                ImportAndRun(reordered ? Reordered(text) : text, units);
                if (::testing::Test::HasFatalFailure())
                    return;
                for (const Expected& e : expected) {
                    SCOPED_TRACE(e.pattern);
                    const std::array<double, 3> r = Reactions(e.pattern);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(r[k] / units.perKiloNewton, e.reactions[k], 1e-6 * std::max(1.0, std::abs(e.reactions[k])))
                            << "axis " << k;
                    if (e.node)
                        EXPECT_NEAR(Displacement(e.pattern, e.node, e.dof) / units.perMetre, e.displacement,
                                    e.tolerance * std::abs(e.displacement));
                }
            }
    }

    void ImportAndRun(const std::string& text, const UnitSystem& units)
    {
        Doc.Units = Units(units);
        Doc.DeleteContents();
        Settle();
        const fs::path p = Box.Root() / "model.s2k";
        std::ofstream(p, std::ios::binary) << text;
        Host.ClearRecords();
        Host.ExpectMessageBox(IDYES);
        Host.ExpectOk("CFileDialog", {{"Paths", CString(p.string().c_str())}});
        Run(ID_IMPORTS2K);
        ASSERT_EQ(Messages().size(), 1u) << Messages().back();
        ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(Doc.HasStaticSolution()) << History();
    }

    std::string History() const
    {
        std::string all;
        for (const CString& line : Doc.CommandState.History)
            all += line.str() + "\n";
        return all;
    }
    const pqCombResult& Result(const std::string& label) const
    {
        for (std::size_t i = 0; i < Doc.LoadCombinations.size(); ++i)
            if (Doc.LoadCombinations[i].Label == label)
                return Doc.CombinationResults.at(i);
        ADD_FAILURE() << "no combination " << label;
        return Doc.CombinationResults.at(0);
    }
    double Displacement(const std::string& pattern, int node, int dof) const
    {
        for (const pqResult6Val& r : Result(pattern).NodalDisplacements)
            if (r.Id == node)
                return r.Values[dof];
        ADD_FAILURE() << "no node " << node;
        return 0.0;
    }
    std::array<double, 3> Reactions(const std::string& pattern) const
    {
        std::array<double, 3> sum {0.0, 0.0, 0.0};
        for (const pqResult6Val& r : Result(pattern).SupportReactions)
            for (int k = 0; k < 3; ++k)
                sum[k] += r.Values[k];
        return sum;
    }
};

// A 4 x 4 m plate of four Shell-Thin areas (E 3e7 kN/m^2, nu 0.2), its edges pinned, 5 kPa:
// Thickness 0.2 for its membrane and its weight (25 kN/m^3: 80 kN), BendThick 0.1 for its
// bending. Its middle sinks as the 0.1 m plate's, 1.5666 mm (0.1995 mm when it bent by the
// membrane's thickness).
const char* const Plate = R"(TABLE:  "PROGRAM CONTROL"
   ProgramName=SAP2000   CurrUnits="KN, m, C"
TABLE:  "JOINT COORDINATES"
   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0
   Joint=2   GlobalX=2   GlobalY=0   GlobalZ=0
   Joint=3   GlobalX=4   GlobalY=0   GlobalZ=0
   Joint=4   GlobalX=0   GlobalY=2   GlobalZ=0
   Joint=5   GlobalX=2   GlobalY=2   GlobalZ=0
   Joint=6   GlobalX=4   GlobalY=2   GlobalZ=0
   Joint=7   GlobalX=0   GlobalY=4   GlobalZ=0
   Joint=8   GlobalX=2   GlobalY=4   GlobalZ=0
   Joint=9   GlobalX=4   GlobalY=4   GlobalZ=0
TABLE:  "CONNECTIVITY - AREA"
   Area=1   NumJoints=4   Joint1=1   Joint2=2   Joint3=5   Joint4=4
   Area=2   NumJoints=4   Joint1=2   Joint2=3   Joint3=6   Joint4=5
   Area=3   NumJoints=4   Joint1=4   Joint2=5   Joint3=8   Joint4=7
   Area=4   NumJoints=4   Joint1=5   Joint2=6   Joint3=9   Joint4=8
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   U1=Yes   U2=Yes   U3=Yes
   Joint=2   U1=Yes   U2=Yes   U3=Yes
   Joint=3   U1=Yes   U2=Yes   U3=Yes
   Joint=4   U1=Yes   U2=Yes   U3=Yes
   Joint=6   U1=Yes   U2=Yes   U3=Yes
   Joint=7   U1=Yes   U2=Yes   U3=Yes
   Joint=8   U1=Yes   U2=Yes   U3=Yes
   Joint=9   U1=Yes   U2=Yes   U3=Yes
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=C30   UnitWeight=25   E1=30000000   U12=0.2   A1=0
TABLE:  "AREA SECTION PROPERTIES"
   Section=SLAB   Material=C30   AreaType=Shell   Type=Shell-Thin   Thickness=0.2   BendThick=0.1
TABLE:  "AREA SECTION ASSIGNMENTS"
   Area=1   Section=SLAB
   Area=2   Section=SLAB
   Area=3   Section=SLAB
   Area=4   Section=SLAB
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=DEAD   SelfWtMult=1
   LoadPat=Q   SelfWtMult=0
TABLE:  "AREA LOADS - UNIFORM"
   Area=1   LoadPat=Q   CoordSys=GLOBAL   Dir=Gravity   UnifLoad=5
   Area=2   LoadPat=Q   CoordSys=GLOBAL   Dir=Gravity   UnifLoad=5
   Area=3   LoadPat=Q   CoordSys=GLOBAL   Dir=Gravity   UnifLoad=5
   Area=4   LoadPat=Q   CoordSys=GLOBAL   Dir=Gravity   UnifLoad=5
END TABLE DATA
)";

TEST_F(Sap2000EveryWay, ShellsBendByTheirBendingThickness)
{
    // 1.5666 mm to its last digit: within 0.00005 mm.
    ImportEveryWay(Plate, {{"Q", {0, 0, 80}, 5, DIR_Z, -1.5666e-3, 5e-8 / 1.5666e-3}, {"DEAD", {0, 0, 25 * 0.2 * 16}}});
    if (HasFailure())
        return;
    // The 0.1 m plate of one thickness sinks by the same to the last digit.
    std::string thin = Plate;
    thin.replace(thin.find("Thickness=0.2"), 13, "Thickness=0.1");
    ImportAndRun(thin, UnitSystems[0]);
    const double same = Displacement("Q", 5, DIR_Z);
    ImportAndRun(Plate, UnitSystems[0]);
    EXPECT_NEAR(Displacement("Q", 5, DIR_Z), same, 1e-12);
    EXPECT_NEAR(same, -1.5666e-3, 5e-8);
    EXPECT_NE(History().find("Area section SLAB (Thickness=0.2, BendThick=0.1): the shells take Thickness"),
              std::string::npos)
        << History();
}

// CSYS1 stands at X 100 turned 90 degrees about Z (its X is the global Y), CSYS2 at the origin
// turned 30 degrees. A 10 m cantilever from (100, 0, 0) to (100, 10, 0), both joints given in
// CSYS1 (E 2e8, A 0.01, I 1e-3), and a 2 x 2 m plate of one area on pinned corners.
const char* const UserSystems = R"(TABLE:  "PROGRAM CONTROL"
   ProgramName=SAP2000   CurrUnits="KN, m, C"
TABLE:  "COORDINATE SYSTEMS"
   Name=GLOBAL   Type=Cartesian   X=0   Y=0   Z=0   AboutZ=0   AboutY=0   AboutX=0
   Name=CSYS1   Type=Cartesian   X=100   Y=0   Z=0   AboutZ=90   AboutY=0   AboutX=0
   Name=CSYS2   Type=Cartesian   X=0   Y=0   Z=0   AboutZ=30   AboutY=0   AboutX=0
TABLE:  "JOINT COORDINATES"
   Joint=1   CoordSys=CSYS1   CoordType=Cartesian   XorR=0   Y=0   Z=0
   Joint=2   CoordSys=CSYS1   CoordType=Cartesian   XorR=10   Y=0   Z=0
   Joint=3   CoordSys=GLOBAL   CoordType=Cartesian   XorR=0   Y=0   Z=0
   Joint=4   GlobalX=2   GlobalY=0   GlobalZ=0
   Joint=5   GlobalX=2   GlobalY=2   GlobalZ=0
   Joint=6   GlobalX=0   GlobalY=2   GlobalZ=0
TABLE:  "CONNECTIVITY - FRAME"
   Frame=1   JointI=1   JointJ=2
TABLE:  "CONNECTIVITY - AREA"
   Area=1   NumJoints=4   Joint1=3   Joint2=4   Joint3=5   Joint4=6
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   U1=Yes   U2=Yes   U3=Yes   R1=Yes   R2=Yes   R3=Yes
   Joint=3   U1=Yes   U2=Yes   U3=Yes
   Joint=4   U1=Yes   U2=Yes   U3=Yes
   Joint=5   U1=Yes   U2=Yes   U3=Yes
   Joint=6   U1=Yes   U2=Yes   U3=Yes
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=S   UnitWeight=0   E1=200000000   U12=0.3   A1=0
TABLE:  "FRAME SECTION PROPERTIES 01 - GENERAL"
   SectionName=BAR   Material=S   Area=0.01   TorsConst=0.002   I33=0.001   I22=0.001   AS2=0   AS3=0
TABLE:  "FRAME SECTION ASSIGNMENTS"
   Frame=1   AnalSect=BAR   MatProp=Default
TABLE:  "AREA SECTION PROPERTIES"
   Section=SKIN   Material=S   AreaType=Shell   Type=Shell-Thin   Thickness=0.01   BendThick=0.01
TABLE:  "AREA SECTION ASSIGNMENTS"
   Area=1   Section=SKIN
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=AXIAL   SelfWtMult=0
   LoadPat=SIDE   SelfWtMult=0
   LoadPat=SKEW   SelfWtMult=0
   LoadPat=PROJECTED   SelfWtMult=0
   LoadPat=DOWN   SelfWtMult=0
TABLE:  "JOINT LOADS - FORCE"
   Joint=2   LoadPat=AXIAL   CoordSys=CSYS1   F1=10   F2=0   F3=0   M1=0   M2=0   M3=0
   Joint=2   LoadPat=SKEW   CoordSys=CSYS2   F1=10   F2=0   F3=0
TABLE:  "FRAME LOADS - POINT"
   Frame=1   LoadPat=SKEW   CoordSys=CSYS2   Type=Force   Dir=X   DistType=RelDist   RelDist=0.5   Force=4
TABLE:  "FRAME LOADS - DISTRIBUTED"
   Frame=1   LoadPat=SIDE   CoordSys=CSYS1   Type=Force   Dir=Y   DistType=RelDist   RelDistA=0   RelDistB=1 _
      FOverLA=2   FOverLB=2
   Frame=1   LoadPat=PROJECTED   CoordSys=CSYS2   Type=Force   Dir="X Projected"   DistType=RelDist _
      RelDistA=0   RelDistB=1   FOverLA=2   FOverLB=2
   Frame=1   LoadPat=DOWN   CoordSys=CSYS1   Type=Force   Dir=Gravity   DistType=RelDist   RelDistA=0 _
      RelDistB=1   FOverLA=1   FOverLB=1
TABLE:  "AREA LOADS - UNIFORM"
   Area=1   LoadPat=SKEW   CoordSys=CSYS2   Dir=X   UnifLoad=1
END TABLE DATA
)";

TEST_F(Sap2000EveryWay, JointsAndLoadsInAUserSystemArePlacedAndTurnedByIt)
{
    const double c = std::cos(3.141592653589793 / 6), s = 0.5;
    // SKEW: 10 kN at the tip, 4 kN at mid-length and 1 kPa on the 4 m^2 plate, all along CSYS2's X.
    const double skew = 10 + 4 + 4;
    // PROJECTED: 2 kN/m along CSYS2's X on the member's length seen across that axis (10 m times
    // the sine of the 60 degrees between them).
    const double projected = 2 * 10 * std::sqrt(1 - s * s);
    const double E = 2e8, L = 10;
    ImportEveryWay(UserSystems,
                   {
                       {"AXIAL", {0, -10, 0}, 2, DIR_Y, 10 * L / (E * 0.01)},
                       {"SIDE", {20, 0, 0}, 2, DIR_X, -2 * L * L * L * L / (8 * E * 0.001)},
                       {"SKEW", {-skew * c, -skew * s, 0}},
                       {"PROJECTED", {-projected * c, -projected * s, 0}},
                       {"DOWN", {0, 0, 10}},
                   });
    ASSERT_EQ(Doc.Nodes.size(), 6u);
    EXPECT_DOUBLE_EQ(Doc.Nodes[1].x, 100 * UnitSystems[2].perMetre);
    EXPECT_DOUBLE_EQ(Doc.Nodes[1].y, 10 * UnitSystems[2].perMetre);
    EXPECT_EQ(History().find("COORDINATE SYSTEMS"), std::string::npos) << History();
}

// A cantilever of 10,000 mm in N and mm, its file begun with a byte order mark: 1 kN at the tip
// (E 200,000 N/mm^2, I 8e7 mm^4) sinks it P L^3 / 3 E I = 20.83 mm.
const char* const MarkedCantilever = "\xEF\xBB\xBF" R"(File C:\Models\beam.s2k was saved on 1/2/2026
TABLE:  "PROGRAM CONTROL"
   ProgramName=SAP2000   Version=24.0.0   CurrUnits="N, mm, C"
TABLE:  "JOINT COORDINATES"
   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0
   Joint=2   GlobalX=10000   GlobalY=0   GlobalZ=0
TABLE:  "CONNECTIVITY - FRAME"
   Frame=1   JointI=1   JointJ=2
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   U1=Yes   U2=Yes   U3=Yes   R1=Yes   R2=Yes   R3=Yes
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=S   UnitWeight=0   E1=200000   U12=0.3   A1=0
TABLE:  "FRAME SECTION PROPERTIES 01 - GENERAL"
   SectionName=BAR   Material=S   Area=10000   TorsConst=1.6e8   I33=8e7   I22=8e7
TABLE:  "FRAME SECTION ASSIGNMENTS"
   Frame=1   AnalSect=BAR
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=TIP   SelfWtMult=0
TABLE:  "JOINT LOADS - FORCE"
   Joint=2   LoadPat=TIP   CoordSys=GLOBAL   F3=-1000
END TABLE DATA
)";

TEST_F(Sap2000EveryWay, AByteOrderMarkBeforeTheUnitsIsPassedOver)
{
    ImportEveryWay(MarkedCantilever, {{"TIP", {0, 0, 1}, 2, DIR_Z, -1.0 * 1000 / (3 * 2e8 * 8e-5)}});
    EXPECT_EQ(History().find("names no units"), std::string::npos) << History();
}

// The earlier rounds' cantilever file: two 3 m members, the second turned 90 degrees, 10 kN at
// each tip; I33 0.0008 and I22 0.0002 m^4, E 2e8 kN/m^2: P L^3 / 3 E I about each.
TEST_F(Sap2000EveryWay, TheCantileverFileBendsAboutTheAxesItNames)
{
    std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/Sap2000Data/Sap2000Cantilever.s2k");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const double PL3 = 10 * 27.0, E = 2e8;
    ImportEveryWay(text, {{"TIP", {0, 0, 20}, 2, DIR_Z, -PL3 / (3 * E * 0.0008)},
                          {"TIP", {0, 0, 20}, 4, DIR_Z, -PL3 / (3 * E * 0.0002)}});
}

}  // namespace
