// The support, spring and release tables through the document's routing, with scripted
// dialogs: keyed rows added, edited and deleted, sorted by key on OK; bad keys and codes refused
// with their row and column; the selected-only view and the lock.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/DataTableFixture.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;

using trelvo::test::RecordIds;

// Nodes 1..4 (node 3 selected), members 1 (1-2) and 2 (2-3, selected), Shell4 1 on all four;
// supports on nodes 1 and 3, a nodal spring on node 2, a release on member 1.
class AttributeTables : public trelvo::test::DataTableFixture {
protected:
    void BuildModel() override
    {
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 1, 0, 0);
        b.Node(3, 1, 1, 0).Flags = RECORD_SELECTED;
        b.Node(4, 0, 1, 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3).Flags = RECORD_SELECTED;
        pqShell4 s4;
        s4.Id = 1;
        s4.Nodes[0] = 1, s4.Nodes[1] = 2, s4.Nodes[2] = 3, s4.Nodes[3] = 4;
        Doc.Shell4s.push_back(s4);
        b.Support(1);
        b.Support(3, "111000");
        pqSpring spring;
        spring.Id = 2;
        spring.K[2] = 50;
        Doc.NodalSprings.push_back(spring);
        pqRels rels;
        rels.Id = 1;
        std::snprintf(rels.EndRelease, sizeof rels.EndRelease, "%s", "000011");
        Doc.Releases.push_back(rels);
    }
};

}  // namespace

TEST_F(AttributeTables, EachTableAddsEditsAndDeletesKeyedRows)
{
    struct Case {
        const char* what;
        UINT id;
        const char* dialog;
        Values script;
        int hint;
        std::function<void(CMainDoc&)> check;
    } cases[] = {
        {"a support added on the first free node, one moved to node 4, then sorted by node",
         ID_SUPPORTDATA,
         "CSuptDataDlg",
         {{"Supports.rows", "3"}, {"Supports[2].RZ", "0"}, {"Supports[2].DX", "0.25"}, {"Supports[0].Id", "4"}},
         0x800,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.Supports), (std::vector<int> {2, 3, 4}));
             EXPECT_STREQ(d.Supports[0].Restraint, "111110");
             EXPECT_EQ(d.Supports[0].Displacement[0], 0.25);
             EXPECT_STREQ(d.Supports[1].Restraint, "111000");
             EXPECT_STREQ(d.Supports[2].Restraint, "111111");
         }},
        {"a support's rows deleted from the end and one restraint cleared",
         ID_SUPPORTDATA,
         "CSuptDataDlg",
         {{"Supports.rows", "1"}, {"Supports[0].Y", "0"}},
         0x800,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.Supports), (std::vector<int> {1}));
             EXPECT_STREQ(d.Supports[0].Restraint, "101111");
         }},
        {"the nodal spring deleted and a new one added with tension-only z",
         ID_NODALSPRINGDATA,
         "CSpringDataDlg",
         {{"Springs.rows", "0"}, {"Springs.rows", "1"}, {"Springs[0].KZ", "100"}, {"Springs[0].BehaviourZ", "2"},
          {"Springs[0].KRX", "7"}},
         0x2000,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.NodalSprings), (std::vector<int> {1}));
             EXPECT_EQ(d.NodalSprings[0].K[2], 100.0);
             EXPECT_EQ(d.NodalSprings[0].K[3], 7.0);
             EXPECT_STREQ(d.NodalSprings[0].Nonlinear, "002000");
         }},
        {"a line spring on member 1, compression only in x",
         ID_LINESPRINGDATA,
         "CSpringDataDlg",
         {{"Springs.rows", "1"}, {"Springs[0].KX", "5"}, {"Springs[0].BehaviourX", "1"}},
         0x2000,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.LineSprings), (std::vector<int> {1}));
             EXPECT_STREQ(d.LineSprings[0].Nonlinear, "100000");
             EXPECT_TRUE(d.NodalSprings.size() == 1 && d.Shell4Springs.empty());
         }},
        {"a surface spring on Shell4 1",
         ID_SURFACESPRINGDATA,
         "CSpringDataDlg",
         {{"Springs.rows", "1"}, {"Springs[0].KZ", "3"}},
         0x2000,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.Shell4Springs), (std::vector<int> {1}));
             EXPECT_EQ(d.Shell4Springs[0].K[2], 3.0);
         }},
        {"a release added on member 2 and the first one's start ry released",
         ID_RELEASEDATA,
         "CMomentReleasesDataDlg",
         {{"Releases.rows", "2"}, {"Releases[1].EndRZ", "1"}, {"Releases[1].StartCoefX", "0.5"},
          {"Releases[0].StartRY", "1"}},
         0x1000,
         [](CMainDoc& d) {
             EXPECT_EQ(RecordIds(d.Releases), (std::vector<int> {1, 2}));
             EXPECT_STREQ(d.Releases[0].StartRelease, "000010");
             EXPECT_STREQ(d.Releases[0].EndRelease, "000011");
             EXPECT_STREQ(d.Releases[1].EndRelease, "000001");
             EXPECT_EQ(d.Releases[1].StartCoef[0], 0.5);
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], c.hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        c.check(Doc);
        trelvo::test::ExpectGolden(ModelText(), "attribute-table-" + std::to_string(++number));
    }
}

TEST_F(AttributeTables, BadRowsAreRefusedWithRowAndColumnAndChangeNothing)
{
    struct Case {
        UINT id;
        const char* dialog;
        Values script;
        const char* reason;
        std::function<void(CMainDoc&)> prepare;
    } cases[] = {
        {ID_SUPPORTDATA, "CSuptDataDlg", {{"Supports[1].Id", "99"}}, "Row 2, Node: node 99 does not exist.", {}},
        {ID_SUPPORTDATA,
         "CSuptDataDlg",
         {{"Supports.rows", "3"}, {"Supports[2].Id", "1"}},
         "Row 3, Node: node 1 has a support already; a node takes one row.",
         {}},
        {ID_SUPPORTDATA, "CSuptDataDlg", {{"Supports[0].DX", "abc"}}, "not a number: abc", {}},
        {ID_SUPPORTDATA, "CSuptDataDlg", {{"Supports[0].X", "2"}}, "not a check (1 or 0): 2", {}},
        {ID_SUPPORTDATA,
         "CSuptDataDlg",
         {{"Supports[0].DZ", "1"}},
         "Row 2, Restrained z: the code holds 'x'; tick or clear the box.",
         [](CMainDoc& d) { d.Supports[1].Restraint[2] = 'x'; }},
        {ID_NODALSPRINGDATA, "CSpringDataDlg", {{"Springs[0].BehaviourX", "3"}}, "choice out of range: 3", {}},
        {ID_LINESPRINGDATA,
         "CSpringDataDlg",
         {{"Springs.rows", "1"}, {"Springs[0].Id", "3"}},
         "Row 1, Member: member 3 does not exist.",
         {}},
        {ID_SURFACESPRINGDATA,
         "CSpringDataDlg",
         {{"Springs.rows", "2"}},
         "Row 2, Shell4: Shell4 1 has a spring already; a Shell4 takes one row.",
         {}},
        {ID_RELEASEDATA,
         "CMomentReleasesDataDlg",
         {{"Releases[0].Id", "1"}, {"Releases.rows", "2"}, {"Releases[1].Id", "1"}},
         "Row 2, Member: member 1 has a release already; a member takes one row.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        if (c.prepare)
            c.prepare(Doc);
        const std::string before = ModelText();
        Host.ExpectOk(c.dialog, c.script);
        try {
            Run(c.id);
            ADD_FAILURE() << "accepted";
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        Host.ClearScript();
        ExpectNoEdit(before);
    }
}

TEST_F(AttributeTables, SelectedOnlyShowsTheSelectedEntitiesRowsForEditingOnly)
{
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    // Only node 3's support shows: its key is fixed and no row can be added.
    const std::vector<Values> refused = {
        {{"Supports.rows", "3"}}, {{"Supports[0].Id", "2"}}, {{"Supports[1].X", "0"}}};
    for (const Values& script : refused) {
        Host.ExpectOk("CSuptDataDlg", script);
        EXPECT_THROW(Run(ID_SUPPORTDATA), DialogScriptError);
        Host.ClearScript();
    }
    Host.ExpectOk("CSuptDataDlg", {{"Supports[0].RX", "1"}});
    Run(ID_SUPPORTDATA);
    EXPECT_STREQ(Doc.Supports[0].Restraint, "111111");
    EXPECT_STREQ(Doc.Supports[1].Restraint, "111100");
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // A hidden row is kept as it is, even one that OK would refuse in the full table.
    Doc.Releases[0].StartRelease[0] = 'x';
    pqRels selected;
    selected.Id = 2;
    Doc.Releases.push_back(selected);
    Host.ExpectOk("CMomentReleasesDataDlg", {{"Releases[0].EndX", "1"}});
    Run(ID_RELEASEDATA);
    EXPECT_STREQ(Doc.Releases[0].StartRelease, "x00000");
    EXPECT_STREQ(Doc.Releases[1].EndRelease, "100000");
}

TEST_F(AttributeTables, LockedModelShowsTheTablesButKeepsResultsAndTakesNoCheckpoint)
{
    Doc.ModelLocked = 1;
    const std::string before = ModelText();
    struct Case {
        UINT id;
        const char* dialog;
        const char* edit;
    } cases[] = {
        {ID_SUPPORTDATA, "CSuptDataDlg", "Supports[0].X"},
        {ID_NODALSPRINGDATA, "CSpringDataDlg", "Springs[0].KX"},
        {ID_LINESPRINGDATA, "CSpringDataDlg", "Springs.rows"},
        {ID_SURFACESPRINGDATA, "CSpringDataDlg", "Springs.rows"},
        {ID_RELEASEDATA, "CMomentReleasesDataDlg", "Releases[0].StartX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_TRUE(Enabled(c.id));
        Host.ExpectOk(c.dialog, {{c.edit, "1"}});
        EXPECT_THROW(Run(c.id), DialogScriptError);
        Host.ClearScript();
        Host.ExpectOk(c.dialog);
        Run(c.id);
        ExpectNoEdit(before);
    }
}
