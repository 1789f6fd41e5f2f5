// .s2k files whose answer is known by hand, imported and run: section modifiers in the members'
// stiffness, area loads along the area's own axes and on the projected area, a membrane
// section, nested combinations and combinations of load cases named apart from their patterns.
// Each is judged by the solver's displacements or reactions against the hand value.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/Sap2000Commands.h"
#include "tests/support/DocumentCommandFixture.h"

namespace {

namespace fs = std::filesystem;

// kN, m and C in every slot: the file's values stand unconverted.
pqUnit KnMC()
{
    pqUnit u;
    const int32_t ids[UnitSlotCount] = {4, 4, 18, 46, 30, 62, 78, 4, 101, 104, 78, 94, 9, 78, 46, 114, 78, 94};
    std::copy(std::begin(ids), std::end(ids), u.UnitIds);
    return u;
}

class Sap2000Statics : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        static const bool registered = [] {
            AddMainDocCommandHandlers(Sap2000CommandEntries());
            return true;
        }();
        (void)registered;
        Doc.Units = KnMC();
        Doc.DeleteContents();
        Settle();
    }
    // Imports the text through the command and runs the static analysis.
    void ImportAndRun(const std::string& text)
    {
        const fs::path p = Box.Root() / "model.s2k";
        std::ofstream(p) << "TABLE:  \"PROGRAM CONTROL\"\n   ProgramName=SAP2000   CurrUnits=\"KN, m, C\"\n\n" << text
                         << "\nEND TABLE DATA\n";
        Host.ExpectMessageBox(IDYES);
        Host.ExpectOk("CFileDialog", {{"Paths", CString(p.string().c_str())}});
        Run(ID_IMPORTS2K);
        ASSERT_EQ(Messages().size(), 1u) << Messages().back();
        ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(Doc.HasStaticSolution()) << History() << (Messages().empty() ? "" : Messages().back());
    }
    std::string History() const
    {
        std::string all;
        for (const CString& line : Doc.CommandState.History)
            all += line.str() + "\n";
        return all;
    }
    std::size_t Combination(const std::string& label) const
    {
        for (std::size_t i = 0; i < Doc.LoadCombinations.size(); ++i)
            if (Doc.LoadCombinations[i].Label == label)
                return i;
        ADD_FAILURE() << "no combination " << label;
        return 0;
    }
    double Displacement(const std::string& combination, int node, int dof) const
    {
        for (const pqResult6Val& r : Doc.CombinationResults.at(Combination(combination)).NodalDisplacements)
            if (r.Id == node)
                return r.Values[dof];
        ADD_FAILURE() << "no node " << node;
        return 0.0;
    }
    // The sum of the support reactions along X, Y and Z.
    std::array<double, 3> Reactions(const std::string& combination) const
    {
        std::array<double, 3> sum {0.0, 0.0, 0.0};
        for (const pqResult6Val& r : Doc.CombinationResults.at(Combination(combination)).SupportReactions)
            for (int k = 0; k < 3; ++k)
                sum[k] += r.Values[k];
        return sum;
    }
};

const char* const Fixed = "U1=Yes   U2=Yes   U3=Yes   R1=Yes   R2=Yes   R3=Yes";

// 10 m cantilevers of E 2e8, I33 0.0054, I22 0.0024, J 0.002, A 0.18. CRACKED carries I3Mod and
// AMod 0.5 (and a mass modifier and a zero JMod the model cannot hold); WEAK, on the member
// turned 90 degrees, I2Mod 0.25 and JMod 0.5.
TEST_F(Sap2000Statics, SectionModifiersStiffenTheMembersAsTheFileSays)
{
    ImportAndRun(std::string(R"(TABLE:  "JOINT COORDINATES"
   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0
   Joint=2   GlobalX=10   GlobalY=0   GlobalZ=0
   Joint=3   GlobalX=0   GlobalY=5   GlobalZ=0
   Joint=4   GlobalX=10   GlobalY=5   GlobalZ=0
TABLE:  "CONNECTIVITY - FRAME"
   Frame=1   JointI=1   JointJ=2
   Frame=2   JointI=3   JointJ=4
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   )") + Fixed + R"(
   Joint=3   )" + Fixed + R"(
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=C30   UnitWeight=0   E1=200000000   U12=0.25   A1=0
TABLE:  "FRAME SECTION PROPERTIES 01 - GENERAL"
   SectionName=CRACKED   Material=C30   Area=0.18   TorsConst=0.002   I33=0.0054   I22=0.0024   AS2=0   AS3=0 _
      AMod=0.5   A2Mod=0.8   A3Mod=0.7   JMod=0   I2Mod=1   I3Mod=0.5   MMod=0.9   WMod=1
   SectionName=WEAK   Material=C30   Area=0.18   TorsConst=0.002   I33=0.0054   I22=0.0024   AS2=0   AS3=0 _
      I2Mod=0.25   JMod=0.5
TABLE:  "FRAME SECTION ASSIGNMENTS"
   Frame=1   AnalSect=CRACKED   MatProp=Default
   Frame=2   AnalSect=WEAK   MatProp=Default
TABLE:  "FRAME LOCAL AXES ASSIGNMENTS 1 - TYPICAL"
   Frame=2   Angle=90
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=TIP   SelfWtMult=0
   LoadPat=PUSH   SelfWtMult=0
   LoadPat=TWIST   SelfWtMult=0
TABLE:  "FRAME LOADS - POINT"
   Frame=1   LoadPat=TIP   CoordSys=GLOBAL   Type=Force   Dir=Gravity   DistType=RelDist   RelDist=1   Force=10
   Frame=2   LoadPat=TIP   CoordSys=GLOBAL   Type=Force   Dir=Gravity   DistType=RelDist   RelDist=1   Force=10
   Frame=1   LoadPat=PUSH   CoordSys=GLOBAL   Type=Force   Dir=X   DistType=RelDist   RelDist=1   Force=-100
   Frame=2   LoadPat=TWIST   CoordSys=GLOBAL   Type=Moment   Dir=X   DistType=RelDist   RelDist=1   Moment=10
)");
    const double E = 2e8, G = E / 2.5, L = 10;
    EXPECT_NEAR(Displacement("TIP", 2, DIR_Z), -10 * L * L * L / (3 * E * 0.0054 * 0.5), 1e-9) << "6.1728 mm";
    EXPECT_NEAR(Displacement("PUSH", 2, DIR_X), -100 * L / (E * 0.18 * 0.5), 1e-11) << "0.05556 mm";
    EXPECT_NEAR(Displacement("TIP", 4, DIR_Z), -10 * L * L * L / (3 * E * 0.0024 * 0.25), 1e-9);
    EXPECT_NEAR(Displacement("TWIST", 4, 3), 10 * L / (G * 0.002 * 0.5), 1e-9);

    // Each modifier in its own slot (shear areas of zero leave no trace in the statics).
    const double cracked[BM_STIFFNESS_FACTOR_COUNT] = {0.5, 1, 1, 0.5, 0.8, 0.7};
    const double weak[BM_STIFFNESS_FACTOR_COUNT] = {1, 0.25, 0.5, 1, 1, 1};
    ASSERT_EQ(Doc.Beams.size(), 2u);
    for (int k = 0; k < BM_STIFFNESS_FACTOR_COUNT; ++k) {
        EXPECT_EQ(Doc.Beams[0].StiffnessFactors[k], cracked[k]) << k;
        EXPECT_EQ(Doc.Beams[1].StiffnessFactors[k], weak[k]) << k;
    }
    EXPECT_NE(History().find("The mass and weight modifiers of frame section CRACKED (MMod=0.9) were not imported"),
              std::string::npos)
        << History();
    EXPECT_NE(History().find("The modifiers of frame section CRACKED (JMod=0) were not imported"), std::string::npos)
        << History();
}

// A roof at 30 degrees, 4 m up the slope (joints 1-2) and 3 m across, on four fixed corners.
// The file's area axes: 3 the normal by the right hand over joints 1-2-3, 2 upward in the
// vertical plane through 3 (here up the slope), 1 = 2 x 3 horizontal (here -Y; +Y for the
// other winding, whose normal points down). Projected loads act on the projected area.
TEST_F(Sap2000Statics, AreaLoadsAlongTheAreaAxesAndOnTheProjectedArea)
{
    const double c = std::cos(3.141592653589793 / 6), s = 0.5;
    char x[32];
    std::snprintf(x, sizeof x, "%.17g", 4 * c);
    const std::string joints = "TABLE:  \"JOINT COORDINATES\"\n"
                               "   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0\n"
                               "   Joint=2   GlobalX=" + std::string(x) + "   GlobalY=0   GlobalZ=2\n"
                               "   Joint=3   GlobalX=" + x + "   GlobalY=3   GlobalZ=2\n"
                               "   Joint=4   GlobalX=0   GlobalY=3   GlobalZ=0\n";
    struct Case {
        const char* name;
        const char* areas;  // connectivity rows
        const char* dir;
        double load;        // kPa
        double along[3];    // the force on the roof, kN
    };
    const double pc = 4 * c;  // the roof's plan depth
    const Case cases[] = {
        {"local 1", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "1", 2, {0, -24, 0}},
        {"local 1, other winding", "Area=1 NumJoints=4 Joint1=1 Joint2=4 Joint3=3 Joint4=2", "1", 2, {0, 24, 0}},
        {"local 2", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "2", 2, {24 * c, 0, 24 * s}},
        {"local 2, other winding", "Area=1 NumJoints=4 Joint1=1 Joint2=4 Joint3=3 Joint4=2", "2", 2,
         {24 * c, 0, 24 * s}},
        {"normal", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "3", 1, {-12 * s, 0, 12 * c}},
        {"gravity projected", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "Gravity Projected", 1,
         {0, 0, -3 * pc}},
        {"gravity projected, other winding", "Area=1 NumJoints=4 Joint1=1 Joint2=4 Joint3=3 Joint4=2",
         "Gravity Projected", 1, {0, 0, -3 * pc}},
        {"X projected", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "X Projected", 1, {6, 0, 0}},
        {"Y projected, edge on", "Area=1 NumJoints=4 Joint1=1 Joint2=2 Joint3=3 Joint4=4", "Y Projected", 1,
         {0, 0, 0}},
        {"gravity projected on a triangle", "Area=1 NumJoints=3 Joint1=1 Joint2=2 Joint3=3", "Gravity Projected", 1,
         {0, 0, -1.5 * pc}},
        {"local 1 on a triangle", "Area=1 NumJoints=3 Joint1=1 Joint2=2 Joint3=3", "1", 2, {0, -12, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Host.ClearRecords();
        ImportAndRun(joints + "TABLE:  \"CONNECTIVITY - AREA\"\n   " + k.areas + R"(
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   )" + Fixed + "\n   Joint=2   " + Fixed + "\n   Joint=3   " + Fixed + "\n   Joint=4   " + Fixed + R"(
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=C30   UnitWeight=0   E1=30000000   U12=0.2   A1=0
TABLE:  "AREA SECTION PROPERTIES"
   Section=ROOF   Material=C30   AreaType=Shell   Type=Shell-Thin   Thickness=0.2   BendThick=0.2
TABLE:  "AREA SECTION ASSIGNMENTS"
   Area=1   Section=ROOF
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=Q   SelfWtMult=0
TABLE:  "AREA LOADS - UNIFORM"
   Area=1   LoadPat=Q   CoordSys=Local   Dir=")" + k.dir + "\"   UnifLoad=" + std::to_string(k.load) + "\n");
        const std::array<double, 3> r = Reactions("Q");
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(r[d], -k.along[d], 1e-6) << "axis " << d;
    }
    EXPECT_NEAR(3 * 4 * c, 10.392, 5e-4) << "1 kPa on the roof's plan area";
}

// A membrane section comes in without bending and transverse shear stiffness, and says so;
// its roof, pinned at its corners (nothing holds their rotations), still analyses and carries
// its load.
TEST_F(Sap2000Statics, AMembraneSectionIsTheNearestShellAndNamed)
{
    ImportAndRun(std::string(R"(TABLE:  "JOINT COORDINATES"
   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0
   Joint=2   GlobalX=4   GlobalY=0   GlobalZ=0
   Joint=3   GlobalX=4   GlobalY=3   GlobalZ=0
   Joint=4   GlobalX=0   GlobalY=3   GlobalZ=0
TABLE:  "CONNECTIVITY - AREA"
   Area=1   NumJoints=4   Joint1=1   Joint2=2   Joint3=3   Joint4=4
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   U1=Yes   U2=Yes   U3=Yes
   Joint=2   U1=Yes   U2=Yes   U3=Yes
   Joint=3   U1=Yes   U2=Yes   U3=Yes
   Joint=4   U1=Yes   U2=Yes   U3=Yes
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=C30   UnitWeight=0   E1=30000000   U12=0.2   A1=0
TABLE:  "AREA SECTION PROPERTIES"
   Section=SKIN   Material=C30   AreaType=Shell   Type=Membrane   Thickness=0.2   BendThick=0.05
TABLE:  "AREA SECTION ASSIGNMENTS"
   Area=1   Section=SKIN
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=Q   SelfWtMult=0
TABLE:  "AREA LOADS - UNIFORM"
   Area=1   LoadPat=Q   CoordSys=GLOBAL   Dir=Gravity   UnifLoad=2
)"));
    ASSERT_EQ(Doc.Shell4s.size(), 1u);
    ASSERT_EQ(Doc.Thicknesses.size(), 1u);
    EXPECT_EQ(Doc.Thicknesses[0].fThick, 0.2);
    const double membrane[SH_STIFFNESS_FACTOR_COUNT] = {1, 1, 1, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6};
    for (int k = 0; k < SH_STIFFNESS_FACTOR_COUNT; ++k)
        EXPECT_EQ(Doc.Shell4s[0].StiffnessFactors[k], membrane[k]) << k;
    EXPECT_NE(History().find("Area section SKIN (Type=Membrane) has no bending stiffness"), std::string::npos)
        << History();
    EXPECT_NEAR(Reactions("Q")[2], 24.0, 1e-9);
}

// A column under DEAD 10 kN and LIVE 5 kN. Load case LC-DEAD applies pattern DEAD; ULS and
// NESTED name cases and combinations; what cannot be expanded is left out and named, and
// everything else comes in.
TEST_F(Sap2000Statics, NestedCombinationsAndCasesNamedApartFromTheirPatterns)
{
    ImportAndRun(std::string(R"(TABLE:  "JOINT COORDINATES"
   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0
   Joint=2   GlobalX=0   GlobalY=0   GlobalZ=3
TABLE:  "CONNECTIVITY - FRAME"
   Frame=1   JointI=1   JointJ=2
TABLE:  "JOINT RESTRAINT ASSIGNMENTS"
   Joint=1   )") + Fixed + R"(
TABLE:  "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES"
   Material=C30   UnitWeight=0   E1=30000000   U12=0.2   A1=0
TABLE:  "FRAME SECTION PROPERTIES 01 - GENERAL"
   SectionName=COL   Material=C30   Area=0.09   TorsConst=0.001   I33=0.000675   I22=0.000675
TABLE:  "FRAME SECTION ASSIGNMENTS"
   Frame=1   AnalSect=COL
TABLE:  "LOAD PATTERN DEFINITIONS"
   LoadPat=DEAD   SelfWtMult=0
   LoadPat=LIVE   SelfWtMult=0
TABLE:  "LOAD CASE DEFINITIONS"
   Case=LC-DEAD   Type=LinStatic
   Case=LIVE   Type=LinStatic
   Case=MODAL   Type=LinModal
   Case=LC-WIND   Type=LinStatic
TABLE:  "CASE - STATIC 1 - LOAD ASSIGNMENTS"
   Case=LC-DEAD   LoadType="Load pattern"   LoadName=DEAD   LoadSF=1
   Case=LIVE   LoadType="Load pattern"   LoadName=LIVE   LoadSF=1
TABLE:  "JOINT LOADS - FORCE"
   Joint=2   LoadPat=DEAD   CoordSys=GLOBAL   F1=0   F2=0   F3=-10
   Joint=2   LoadPat=LIVE   CoordSys=GLOBAL   F1=0   F2=0   F3=-5
TABLE:  "COMBINATION DEFINITIONS"
   ComboName=NESTED   ComboType="Linear Add"   CaseType="Response Combo"   CaseName=ULS   ScaleFactor=1
   ComboName=NESTED   CaseType="Linear Static"   CaseName=LIVE   ScaleFactor=0.5
   ComboName=ULS   ComboType="Linear Add"   CaseType="Linear Static"   CaseName=LC-DEAD   ScaleFactor=1.2
   ComboName=ULS   CaseType="Linear Static"   CaseName=LIVE   ScaleFactor=1.6
   ComboName=ENV   ComboType=Envelope   CaseName=ULS   ScaleFactor=1
   ComboName=OVERENV   ComboType="Linear Add"   CaseName=ENV   ScaleFactor=1
   ComboName=SEISMIC   ComboType="Linear Add"   CaseName=MODAL   ScaleFactor=1
   ComboName=LOOP   ComboType="Linear Add"   CaseName=LOOP   ScaleFactor=1
   ComboName=TYPO   ComboType="Linear Add"   CaseName=DAED   ScaleFactor=1
   ComboName=WINDY   CaseName=LC-WIND   ScaleFactor=1
   ComboName=WINDY   ComboType="Linear Add"   CaseName=LIVE   ScaleFactor=1
)");
    ASSERT_EQ(Doc.LoadCombinations.size(), 2u);
    EXPECT_NEAR(Reactions("ULS")[2], 1.2 * 10 + 1.6 * 5, 1e-9);
    EXPECT_NEAR(Reactions("NESTED")[2], 1.2 * 10 + (1.6 + 0.5) * 5, 1e-9);
    const pqLoadComb& nested = Doc.LoadCombinations[Combination("NESTED")];
    ASSERT_EQ(nested.Terms.size(), 2u) << "LIVE once, with its two factors summed";

    const std::string history = History();
    for (const char* named : {"OVERENV (it names combination ENV of type Envelope)",
                              "SEISMIC (it names load case MODAL of type LinModal)", "LOOP (it contains itself",
                              "TYPO (it names DAED, which is no load case of the file)", "MODAL (LinModal)",
                              "WINDY (it names load case LC-WIND, whose load patterns the file does not give)"})
        EXPECT_NE(history.find(named), std::string::npos) << named << "\n" << history;
}

}  // namespace
