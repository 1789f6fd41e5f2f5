// File > Import from SAP2000 .s2k: a hand-written file in kN, m, C read into a model in kip and
// in, a cantilever whose deflection shows where the strong axis went, damaged files, Cancel and
// Undo. Dialogs and boxes are scripted; the model is compared as its model-file text.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/Sap2000Commands.h"
#include "libs/zelFEM/CSap2000Importer.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

namespace fs = std::filesystem;

// Independent of the program's unit table.
constexpr double InPerM = 39.37007874015748;
// Steel's 2e8 kN/m^2, for example, becomes 2e8 * 0.2248 / 39.37^2, about 29008 kip/in^2.
constexpr double KipPerKN = 0.2248089431;
constexpr double Pi = 3.141592653589793;

pqUnit KipInch()
{
    pqUnit u;
    // One unit id per slot, matched by position, so the order counts. The expectations below
    // convert lengths to inches, forces to kips and thermal expansion to per degree F; they hold
    // only while these ids select those units.
    const int32_t ids[UnitSlotCount] = {0, 0, 16, 39, 23, 55, 71, 0, 101, 103, 71, 87, 5, 71, 39, 107, 71, 87};
    std::copy(std::begin(ids), std::end(ids), u.UnitIds);
    return u;
}

std::string Fixture(const char* name)
{
    // Anchored to the source directory macro, so the lookup does not start from the directory the
    // tests are run in.
    return std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/Sap2000Data/" + name;
}

// The tolerance is relative for magnitudes above 1 and an absolute 1e-6 below: an expected 29008
// may be off by 0.029, an expected 0.5 by 0.000001.
void ExpectNear(double actual, double expected, const char* what)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::abs(expected))) << what;
}

// Each test starts from a small model in kip and inch, so an import has something to replace and a
// refused or undone import has something to leave or bring back.
class Sap2000Import : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        // The static's initializer runs once per process, at the first SetUp, so the handlers are
        // not added again for every test.
        static const bool registered = [] {
            AddMainDocCommandHandlers(Sap2000CommandEntries());
            return true;
        }();
        (void)registered;
        Doc.Units = KipInch();
        // The units are set first and have to outlast this clearing, because the expected values
        // are in kip and inch.
        Doc.DeleteContents();
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 0, 0, 120);
        b.Beam(1, 1, 2);
        Settle();
    }
    // Both answers are queued before Run, in the order the command asks for them: Yes to the
    // question, then the file. The question itself is recorded in Messages(), so a successful
    // import leaves one message and a failed one leaves two.
    void Import(const std::string& path)
    {
        Host.ExpectMessageBox(IDYES);
        Host.ExpectOk("CFileDialog", {{"Paths", CString(path.c_str())}});
        Run(ID_IMPORTS2K);
    }
    std::string Written(const std::string& name, const std::string& text)
    {
        const fs::path p = Box.Root() / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the importer.
        std::ofstream(p) << text;
        return p.string();
    }
    // Joins the history lines with a newline after each, so tests can search the whole history
    // with one find; a searched text has to lie within a single line.
    std::string History() const
    {
        std::string all;
        for (const CString& line : Doc.CommandState.History)
            all += line.str() + "\n";
        return all;
    }
};

TEST_F(Sap2000Import, EveryTableArrivesInTheModelUnits)
{
    Import(Fixture("Sap2000Import.s2k"));
    // The single message is the question before the import. An error would be a second one, and is
    // printed here; the check for empty keeps back() from being called on an empty list.
    ASSERT_TRUE(Messages().size() == 1) << (Messages().empty() ? "" : Messages().back());
    ExpectOneEdit(-1);

    // Joints: numeric names keep their number, A1 follows the largest; the XorR form of joint 2.
    ASSERT_EQ(Doc.Nodes.size(), 15u);
    EXPECT_EQ(Doc.Nodes[1].Id, 2);
    ExpectNear(Doc.Nodes[1].x, 3 * InPerM, "joint 2 x");
    // The largest numeric joint name is 18, so A1 becomes 19. The triangle and the third support
    // below refer to the same joint and have to show 19 too.
    EXPECT_EQ(Doc.Nodes.back().Id, 19);
    ExpectNear(Doc.Nodes.back().y, 2 * InPerM, "joint A1 y");
    ExpectNear(Doc.Nodes[4].z, 3 * InPerM, "joint 5 z, continued line");
    EXPECT_EQ(Doc.VerticalAxis, 1);

    ASSERT_EQ(Doc.Materials.size(), 2u);
    EXPECT_EQ(Doc.Materials[1].Label, "Conc 4000");
    // Force per area divides by the square of the length factor, and the weight density below by
    // its cube.
    ExpectNear(Doc.Materials[0].E, 2e8 * KipPerKN / (InPerM * InPerM), "steel E");
    ExpectNear(Doc.Materials[0].Density, 76.9729 * KipPerKN / std::pow(InPerM, 3), "steel weight");
    // A step of 1 degree C is 1.8 degrees F, so 1.17e-5 per C becomes 6.5e-6 per F.
    ExpectNear(Doc.Materials[0].Alpha, 1.17e-5 / 1.8, "steel alpha per F");

    ASSERT_EQ(Doc.Sections.size(), 2u);
    EXPECT_EQ(Doc.Sections[1].Label, "W 14X30");
    // The axes cross over: I33 goes to Ix and I22 to Iy, while the shear area AS2 goes to Ay and
    // AS3 to Ax. The values in each pair differ, so a swap fails here.
    ExpectNear(Doc.Sections[0].Ix, 0.0008 * std::pow(InPerM, 4), "I33");
    ExpectNear(Doc.Sections[0].Iy, 0.0002 * std::pow(InPerM, 4), "I22");
    ExpectNear(Doc.Sections[0].Ay, 0.005 * InPerM * InPerM, "AS2");
    ExpectNear(Doc.Sections[0].Ax, 0.004 * InPerM * InPerM, "AS3");
    ASSERT_EQ(Doc.Thicknesses.size(), 1u);
    ExpectNear(Doc.Thicknesses[0].fThick, 0.2 * InPerM, "area thickness");

    ASSERT_EQ(Doc.Beams.size(), 4u);
    const pqBm& b1 = Doc.Beams.back();
    EXPECT_EQ(b1.Id, 4);
    EXPECT_EQ(b1.Sect, 2);
    EXPECT_EQ(b1.Mat, 1);
    ExpectNear(b1.Beta, 30 * Pi / 180, "frame B1 angle");
    ASSERT_EQ(Doc.Releases.size(), 1u);
    // Six flags per end, one per degree of freedom. The two ends differ, so exchanging start and
    // end shows.
    EXPECT_STREQ(Doc.Releases[0].StartRelease, "000011");
    EXPECT_STREQ(Doc.Releases[0].EndRelease, "000001");

    ASSERT_EQ(Doc.Shell4s.size(), 1u);
    EXPECT_EQ(Doc.Shell4s[0].Mat, 2);
    ASSERT_EQ(Doc.Shell3s.size(), 1u);
    EXPECT_EQ(Doc.Shell3s[0].Nodes[2], 19);
    ASSERT_EQ(Doc.Bricks.size(), 1u);
    // The corners are compared in order: 14 stands before 13 and 18 before 17, so nodes stored in
    // plain numeric order would fail.
    const int32_t brick[8] = {11, 12, 14, 13, 15, 16, 18, 17};
    EXPECT_TRUE(std::equal(brick, brick + 8, Doc.Bricks[0].Nodes));

    ASSERT_EQ(Doc.Supports.size(), 3u);
    EXPECT_STREQ(Doc.Supports[1].Restraint, "111000");
    EXPECT_EQ(Doc.Supports[2].Id, 19);

    ASSERT_EQ(Doc.LoadCases.size(), 2u);
    EXPECT_EQ(Doc.LoadCases[1].Label, "LIVE");
    EXPECT_EQ(Doc.GravitySettings.LoadCase, 0);
    EXPECT_EQ(Doc.GravitySettings.Direction, DIR_Z);
    // The model takes a direction and a signed factor, so weight acting downward is DIR_Z with -1.
    EXPECT_EQ(Doc.GravitySettings.Multiplier, -1.0);
    // CaseLoads runs parallel to LoadCases: index 1 is LIVE in both, and index 0 is the case that
    // holds the gravity setting.
    const pqCaseLoad& live = Doc.CaseLoads[1];
    ASSERT_EQ(live.NodalLoads.size(), 2u);
    EXPECT_EQ(live.NodalLoads[1].Direction, DIR_Z);
    ExpectNear(live.NodalLoads[1].Value, -10 * KipPerKN, "joint load F3");
    ASSERT_EQ(live.PointLoads.size(), 1u);
    EXPECT_EQ(live.PointLoads[0].Direction, DIR_Z);
    ExpectNear(live.PointLoads[0].Value, -20 * KipPerKN, "gravity point load");
    // A relative distance is a fraction of the member's length, so it stays 0.5 while the force
    // beside it is converted.
    ExpectNear(live.PointLoads[0].Distance, 0.5, "relative distance");
    ASSERT_EQ(live.Shell4Loads.size(), 1u);
    ExpectNear(live.Shell4Loads[0].Value, -3 * KipPerKN / (InPerM * InPerM), "area load");
    ASSERT_EQ(Doc.CaseLoads[0].LineLoads.size(), 1u);
    // A load per length divides by the length factor once, where the area load above divides by it
    // twice.
    ExpectNear(Doc.CaseLoads[0].LineLoads[0].Value[1], -2 * KipPerKN / InPerM, "distributed load");

    ASSERT_EQ(Doc.LoadCombinations.size(), 1u);
    ASSERT_EQ(Doc.LoadCombinations[0].Terms.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[0].Terms[1].Name, "LIVE");
    EXPECT_EQ(Doc.LoadCombinations[0].Terms[1].Factor, 1.6);

    const std::string history = History();
    // What was left out has to be named in the history with its record count, in the plural here
    // and in the singular for the combination below.
    EXPECT_NE(history.find("\"GRID LINES\" (2 records)"), std::string::npos) << history;
    EXPECT_NE(history.find("(not Linear Add)\" (1 record)"), std::string::npos) << history;
}

// P L^3 / 3 E I: the member without a local angle bends about I33 under gravity, the one
// turned by 90 degrees about I22; I33 and I22 differ fourfold, so a swap shows.
TEST_F(Sap2000Import, CantileverBendsAboutTheAxisTheFileNames)
{
    Import(Fixture("Sap2000Cantilever.s2k"));
    ASSERT_EQ(Doc.Beams.size(), 2u);
    ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(Doc.HasStaticSolution());
    const std::vector<pqResult6Val>& d = Doc.CombinationResults[0].NodalDisplacements;
    // Looks up the Z displacement by node id, not by position. A missing node gives 0, which fails
    // against the nonzero deflections expected below.
    auto tipZ = [&](int node) {
        for (const pqResult6Val& r : d)
            if (r.Id == node)
                return r.Values[2];
        return 0.0;
    };
    const double P = 10 * KipPerKN, L = 3 * InPerM, E = 2e8 * KipPerKN / (InPerM * InPerM);
    const double I33 = 0.0008 * std::pow(InPerM, 4), I22 = 0.0002 * std::pow(InPerM, 4);
    // With 10 kN, 3 m, E 2e8 and I33 0.0008 the tip drops 270 / 480000 = 0.0005625 m, about 0.0221
    // in. I22 is a quarter of I33, so the other tip drops four times as far, about 0.0886 in.
    ExpectNear(tipZ(2), -P * L * L * L / (3 * E * I33), "tip of the member bending about 3");
    ExpectNear(tipZ(4), -P * L * L * L / (3 * E * I22), "tip of the member turned 90 degrees");
}

// DEAD and DEADB both carry the self weight (SelfWtMult=1) of a 4 m column of 0.06 m^2 steel,
// 18.47 kN each. The model holds the self weight of one load case: DEAD keeps it, and DEADB is
// named in the import's note rather than coming in without its weight unsaid.
TEST_F(Sap2000Import, EveryPatternsSelfWeightIsKeptOrNamed)
{
    Import(Fixture("Sap2000SelfWeight.s2k"));
    ASSERT_EQ(Messages().size(), 1u);
    ExpectOneEdit(-1);
    ASSERT_EQ(Doc.LoadCases.size(), 3u);
    EXPECT_EQ(Doc.GravitySettings.LoadCase, 0);
    EXPECT_EQ(Doc.GravitySettings.Multiplier, -1.0);
    EXPECT_NE(History().find("The self weight of load pattern DEADB (SelfWtMult=1) was not imported: the model holds "
                             "the self weight of one load case, and DEAD (SelfWtMult=1) has it; combinations with "
                             "that pattern lack it."),
              std::string::npos)
        << History();

    ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(Doc.HasStaticSolution());
    ASSERT_EQ(Doc.LoadCombinations.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[0].Label, "D");
    // Reads the vertical reaction of the first support only, which is enough for a column standing
    // on one support. An empty reaction list counts as zero; at() throws if the combination has no
    // results.
    auto reaction = [&](std::size_t combination) {
        const std::vector<pqResult6Val>& r = Doc.CombinationResults.at(combination).SupportReactions;
        return r.empty() ? 0.0 : r.at(0).Values[2];
    };
    // 76.9729 * 0.06 * 4 = 18.4735 kN, or about 4.153 kip in the model's units. The next check
    // turns the reaction back into kN and compares it with the rounded figure.
    ExpectNear(reaction(0), 76.9729 * 0.06 * 4 * KipPerKN, "DEAD: the column's weight, 18.47 kN");
    EXPECT_NEAR(reaction(0) / KipPerKN, 18.47, 0.005);
    EXPECT_EQ(reaction(1), 0.0) << "DEADB, whose self weight the note names";
}

// Each case damages one spot in a good file and expects an error naming the table, with the line
// where there is one, and a model left as it was. The importer therefore has to find every one of
// these errors before the old model is given up.
TEST_F(Sap2000Import, DamagedFilesChangeNothing)
{
    std::ifstream in(Fixture("Sap2000Cantilever.s2k"));
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Changes the first occurrence only, so the searched text has to be long enough to hit the
    // intended record. If it is absent, find gives npos and replace throws, so a changed fixture
    // cannot pass unnoticed as an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"missing joint", replaced("JointJ=4", "JointJ=9"),
         "Error in table \"CONNECTIVITY - FRAME\" at line 12: joint 9 does not exist."},
        {"truncated table", good.substr(0, good.find("   Frame=2   LoadPat")),
         "Error in table \"FRAME LOADS - POINT\" at line 35: the file ends without END TABLE DATA; the table is "
         "truncated."},
        {"record cut off", replaced("GlobalZ=0\n   Joint=4", "GlobalZ=0\n   Joint=4 GlobalX"),
         "Error in table \"JOINT COORDINATES\" at line 8: the record is cut off"},
        {"unknown coordinate type",
         replaced("Joint=2   GlobalX=3   GlobalY=0   GlobalZ=0",
                  "Joint=2   CoordType=Cylindrical   XorR=3   Y=0   Z=0"),
         "Error in table \"JOINT COORDINATES\" at line 6: unknown coordinate type \"Cylindrical\"."},
        {"unknown coordinate system", replaced("Frame=1   LoadPat=TIP   CoordSys=GLOBAL", "Frame=1   LoadPat=TIP   CoordSys=CSYS9"),
         "Error in table \"FRAME LOADS - POINT\" at line 35: coordinate system CSYS9 does not exist."},
        {"cylindrical system",
         replaced("TABLE:  \"JOINT COORDINATES\"\n   Joint=1   GlobalX=0   GlobalY=0   GlobalZ=0",
                  "TABLE:  \"COORDINATE SYSTEMS\"\n   Name=CYL   Type=Cylindrical   X=0   Y=0   Z=0\n"
                  "TABLE:  \"JOINT COORDINATES\"\n   Joint=1   CoordSys=CYL   XorR=0   Y=0   Z=0"),
         "Error in table \"JOINT COORDINATES\" at line 7: coordinate system CYL is of type Cylindrical; only "
         "Cartesian systems can be read."},
        {"unknown units", replaced("KN, m, C", "KN, furlong, C"),
         "Error in table \"PROGRAM CONTROL\" at line 2: unknown units \"KN, furlong, C\"."},
        // Values that fit metres but overflow inches: the model could hold them but never save.
        {"joint out of range", replaced("Joint=2   GlobalX=3", "Joint=2   GlobalX=1e308"),
         "Error in table \"JOINT COORDINATES\": joint 2 is out of range in the model's units."},
        {"section out of range", replaced("Area=0.01", "Area=1e308"),
         "Error in table \"FRAME SECTION PROPERTIES 01 - GENERAL\": section BOX is out of range in the model's "
         "units."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records of the previous case have to go first, or the count of two messages below
        // would include them.
        Host.ClearRecords();
        Import(Written("damaged.s2k", c.text));
        ASSERT_EQ(Messages().size(), 2u);
        // rfind with position 0 matches only at the start, so this is a prefix test: the message
        // may go on after the expected text, as the one for the cut-off record is free to do.
        EXPECT_EQ(Messages()[1].rfind(c.message, 0), 0u) << Messages()[1];
        ExpectNoEdit();
    }
}

// What the model cannot follow is named in the history: loads along the local axes 1 and 2 of an
// area whose axes the file turns, a bending thickness that is not positive; a combination name
// longer than the model file keeps is cut here, as an open of the saved model would cut it.
TEST_F(Sap2000Import, WhatTheModelCannotFollowIsNamed)
{
    std::ifstream in(Fixture("Sap2000Cantilever.s2k"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Three characters more than the 127 that are kept.
    const std::string longName(130, 'C');
    // 14 is the length of "END TABLE DATA"; the inserted text ends with the same words, so the
    // file stays complete. A1 is turned by an angle and A2 by advanced axes, while A3 has loads
    // but no turn, so the note must list A1 and A2 only.
    text.replace(text.find("END TABLE DATA"), 14, R"(TABLE:  "CONNECTIVITY - AREA"
   Area=A1   NumJoints=4   Joint1=1   Joint2=2   Joint3=4   Joint4=3
   Area=A2   NumJoints=4   Joint1=1   Joint2=2   Joint3=4   Joint4=3
   Area=A3   NumJoints=4   Joint1=1   Joint2=2   Joint3=4   Joint4=3
TABLE:  "AREA SECTION PROPERTIES"
   Section=FLAT   Material=STEEL   Type=Shell-Thin   Thickness=0.2   BendThick=0
TABLE:  "AREA SECTION ASSIGNMENTS"
   Area=A1   Section=FLAT
TABLE:  "AREA LOCAL AXES ASSIGNMENTS 1 - TYPICAL"
   Area=A1   Angle=30   AdvanceAxes=No
   Area=A2   Angle=0   AdvanceAxes=Yes
   Area=A3   Angle=0   AdvanceAxes=No
TABLE:  "AREA LOADS - UNIFORM"
   Area=A1   LoadPat=TIP   CoordSys=Local   Dir=1   UnifLoad=1
   Area=A1   LoadPat=TIP   CoordSys=Local   Dir=2   UnifLoad=1
   Area=A2   LoadPat=TIP   CoordSys=Local   Dir=2   UnifLoad=1
   Area=A3   LoadPat=TIP   CoordSys=Local   Dir=1   UnifLoad=1
   Area=A3   LoadPat=TIP   CoordSys=Local   Dir=3   UnifLoad=1
TABLE:  "COMBINATION DEFINITIONS"
   ComboName=)" + longName + R"(   ComboType="Linear Add"   CaseName=TIP   ScaleFactor=1
END TABLE DATA)");
    Import(Written("notes.s2k", text));
    ASSERT_EQ(Messages().size(), 1u) << Messages().back();
    const std::string history = History();
    for (const std::string& named :
         {std::string("The loads along local axes 1 and 2 of areas A1, A2 act along the areas' axes as they are "
                      "before a turn"),
          std::string("The bending thickness of area section FLAT (Thickness=0.2, BendThick=0) was not imported"),
          "The name of load combination " + longName.substr(0, 127) + "... was cut to 127 characters"})
        EXPECT_NE(history.find(named), std::string::npos) << named << "\n" << history;
    ASSERT_EQ(Doc.LoadCombinations.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[1].Label, longName.substr(0, 127));
    // With the zero bending thickness left out, the bending factor stays at 1 instead of removing
    // the stiffness.
    EXPECT_EQ(Doc.Shell4s[0].StiffnessFactors[SH_F_MXX], 1.0);
    // The model as saved and opened again.
    const std::string saved = ModelText();
    CMainDoc reopened;
    std::istringstream back(saved);
    reopened.ReadModelFile(back);
    EXPECT_EQ(reopened.LoadCombinations, Doc.LoadCombinations);
}

TEST_F(Sap2000Import, NoCancelAndUndoLeaveOrBringBackTheOldModel)
{
    // Only the question is scripted here, as the command is expected to stop at No without opening
    // the file dialog.
    Host.ExpectMessageBox(IDNO);
    Run(ID_IMPORTS2K);
    ExpectNoEdit();

    Host.ExpectMessageBox(IDYES);
    Host.ExpectCancel("CFileDialog");
    Run(ID_IMPORTS2K);
    ExpectNoEdit();

    Import(Fixture("Sap2000Cantilever.s2k"));
    // Four joints instead of the two from SetUp prove that the import took place, so the
    // comparison after Undo is not met by a model that never changed.
    ASSERT_EQ(Doc.Nodes.size(), 4u);
    Run(ID_UNDO);
    EXPECT_EQ(ModelText(), Before);
}

// Ids, keywords and flags of the two commands: a swapped id or flag shows.
TEST_F(Sap2000Import, CommandTableRows)
{
    struct Row {
        const char* keyword;
        const char* alias;
        UINT id;
        int echo;
    };
    // The ids are written out as numbers, and the two constants are checked against the same
    // numbers below, so changing a constant and the table together still shows.
    const Row rows[] = {
        {"imports2k", "is2k", 33467, 1},
        {"generatesolvervornsourcecode", "generatesolvervornsourcecode", 33427, 0},
    };
    EXPECT_EQ(ID_IMPORTS2K, 33467u);
    EXPECT_EQ(ID_GENERATESOLVERVORNSOURCECODE, 33427u);
    for (const Row& row : rows) {
        const CommandRecord* found = nullptr;
        for (const CommandRecord& r : CommandTable)
            if (r.Keyword == row.keyword)
                found = &r;
        // Has to stop the test when the keyword is missing, since found is dereferenced right
        // after.
        ASSERT_NE(found, nullptr) << row.keyword;
        EXPECT_EQ(found->Alias, row.alias);
        EXPECT_EQ(found->CommandId, row.id);
        EXPECT_EQ(found->CancelsInteraction, row.echo);
        EXPECT_EQ(found->OwnerClass, "CMainDoc");
        EXPECT_EQ(found->Group, COMMAND_GROUP_ORDINARY);
    }
}

TEST_F(Sap2000Import, AskAndLock)
{
    Host.ExpectMessageBox(IDNO);
    Run(ID_IMPORTS2K);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "This command offers limited support to import SAP2000 V15 or later .s2k file.  The "
                             "current Trelvo model will be cleared.\n\nDo you want to continue?");
    EXPECT_EQ(Typed("imports2k"), ID_IMPORTS2K);
    EXPECT_EQ(Typed("is2k"), ID_IMPORTS2K);
    EXPECT_TRUE(Enabled(ID_IMPORTS2K));
    // The command was enabled a line earlier with the same model, so the lock alone accounts for
    // the change.
    Doc.ModelLocked = 1;
    EXPECT_FALSE(Enabled(ID_IMPORTS2K));
}

TEST_F(Sap2000Import, WithoutUnitsTheModelUnitsAndANote)
{
    std::ifstream in(Fixture("Sap2000Cantilever.s2k"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 23 is the length of the removed text, from its three leading spaces to the closing quote.
    // The rest of the record stays, so only the unit entry is missing.
    text.replace(text.find("   CurrUnits=\"KN, m, C\""), 23, "");
    // Runs the importer directly instead of through the command, so no dialogs need scripting and
    // its notes can be read from the object.
    CSap2000Importer importer(Written("plain.s2k", text), Doc);
    ASSERT_TRUE(importer.Process()) << importer.Error();
    // Compared exactly, because without units nothing is converted: joint 2 stays at 3, where a
    // file in metres would have given 118.11 in.
    EXPECT_EQ(Doc.Nodes[1].x, 3.0);
    EXPECT_EQ(Doc.Materials[0].E, 2e8);
    ASSERT_EQ(importer.Notes().size(), 1u);
    EXPECT_EQ(importer.Notes()[0], "The file names no units (CurrUnits): its values are taken in the model's units.");
}

}  // namespace
