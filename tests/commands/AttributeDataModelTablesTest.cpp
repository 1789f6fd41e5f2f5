// Coupled springs, diaphragms, multi-DOF constraints, story-drift nodes and levels through the
// document's routing: rows edited, numbered and checked; which tables keep the results.
#include "tests/support/DataTableFixture.h"

namespace {

using trelvo::test::ExpectGolden;
using trelvo::test::RecordIds;
using Values = HeadlessDialogHost::Values;

class ModelTables : public trelvo::test::DataTableFixture { };

}  // namespace

TEST_F(ModelTables, EachTableEditsItsListAndEndsWithItsNotification)
{
    struct Case {
        const char* golden;
        UINT id;
        const char* dialog;
        Values script;
        int hint;
        bool resultsKept;
        std::function<void(CMainDoc&)> check;
    } cases[] = {
        {"coupled-springs", ID_CSPRINGDATA, "CCoupledSpringDataDlg",
         {{"Springs.rows", "2"}, {"Springs[1].Id", "5"}, {"Springs[1].K12", "3"}, {"Springs[1].K66", "9"}}, 0x2000,
         false,
         [](CMainDoc& d) {
             ASSERT_EQ(RecordIds(d.CoupledSprings), (std::vector<int> {4, 5}));
             EXPECT_EQ(d.CoupledSprings[1].K[1], 3.0);
             EXPECT_EQ(d.CoupledSprings[1].K[20], 9.0);
         }},
        {"diaphragms", ID_DIAPHRAGMDATA, "CDiaphragmDataDlg",
         {{"Diaphragms.rows", "2"}, {"Diaphragms[1].Type", "0"}, {"Diaphragms[1].Node1", "5"},
          {"Diaphragms[1].Node2", "6"}, {"Diaphragms[1].Node3", "7"}, {"Diaphragms[1].Node4", "8"}},
         0x4000, false,
         [](CMainDoc& d) {
             ASSERT_EQ(RecordIds(d.Diaphragms), (std::vector<int> {1, 2}));
             EXPECT_EQ(d.Diaphragms[1].Type, DIAPHRAGM_GENERIC);
             EXPECT_EQ(d.Diaphragms[1].Nodes[3], 8);
         }},
        {"diaphragm-xy", ID_DIAPHRAGMDATA, "CDiaphragmDataDlg", {{"Diaphragms[0].Type", "3"}}, 0x4000, false,
         [](CMainDoc& d) { EXPECT_EQ(d.Diaphragms[0].Type, DIAPHRAGM_XY); }},
        {"multi-dof-constraints", ID_MULTIDOFDATA, "CMultiDofConstraintDataDlg",
         {{"Constraints.rows", "0"}, {"Constraints.rows", "1"}, {"Constraints[0].Node1", "2"},
          {"Constraints[0].Node2", "3"}, {"Constraints[0].Dof2", "4"}, {"Constraints[0].Coefficient2", "2"}},
         0x8000, false,
         [](CMainDoc& d) {
             ASSERT_EQ(d.MultiDofConstraints.size(), 1u);
             EXPECT_EQ(d.MultiDofConstraints[0].Id, 2) << "a deleted number is not given again";
             EXPECT_EQ(d.MultiDofConstraints[0].Dofs[1], DIR_OY);
             EXPECT_EQ(d.MultiDofConstraints[0].Values[1], 2.0);
         }},
        {"drift-nodes", ID_DRIFTNODESDATA, "CDriftNodeDataDlg",
         {{"Nodes[5].Drift", "1"}, {"Nodes[6].Drift", "0"}}, 0x1, true,
         [](CMainDoc& d) {
             EXPECT_EQ(d.Nodes[5].StoryDrift, 1);
             EXPECT_EQ(d.Nodes[6].StoryDrift, 0x10) << "the other bits stay";
         }},
        {"levels", ID_LEVELS, "CLevelDlg",
         {{"Levels.rows", "2"}, {"Levels[1].Label", "First floor"}, {"Levels[1].Elevation", "3.5"}}, -1, true,
         [](CMainDoc& d) {
             ASSERT_EQ(RecordIds(d.Levels), (std::vector<int> {1, 2}));
             EXPECT_EQ(d.Levels[1].Label, "First floor");
             EXPECT_EQ(d.Levels[1].fElevation, 3.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Reset();
        Doc.Nodes[6].StoryDrift = 0x11;
        PutResults();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], c.resultsKept ? c.hint : -1) << "the hint widens when results go";
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        EXPECT_TRUE(Doc.IsModified());
        EXPECT_EQ(Doc.HasStaticSolution(), c.resultsKept);
        c.check(Doc);
        ExpectGolden(ModelText(), c.golden);
    }
}

TEST_F(ModelTables, BadRowsAreRefusedAndCancelChangesNothing)
{
    struct Case {
        UINT id;
        const char* dialog;
        Values script;
        const char* reason;
    } cases[] = {
        {ID_CSPRINGDATA, "CCoupledSpringDataDlg", {{"Springs.rows", "2"}, {"Springs[1].Id", "4"}},
         "Row 2, Node: node 4 has a coupled spring already; a node takes one row."},
        {ID_CSPRINGDATA, "CCoupledSpringDataDlg", {{"Springs[0].K11", "x"}}, "not a number: x"},
        {ID_DIAPHRAGMDATA, "CDiaphragmDataDlg", {{"Diaphragms[0].Node1", "50"}},
         "Row 1, Node 1: node 50 does not exist."},
        {ID_DIAPHRAGMDATA, "CDiaphragmDataDlg", {{"Diaphragms[0].Type", "0"}}, "Row 1, Node 2: node 0 does not exist."},
        {ID_DIAPHRAGMDATA, "CDiaphragmDataDlg", {{"Diaphragms[0].Type", "4"}}, "choice out of range: 4"},
        {ID_MULTIDOFDATA, "CMultiDofConstraintDataDlg", {{"Constraints[0].Node2", "0"}},
         "Row 1, Node 2: node 0 does not exist."},
        {ID_DRIFTNODESDATA, "CDriftNodeDataDlg", {{"Nodes.rows", "9"}}, "has a fixed row count"},
        {ID_LEVELS, "CLevelDlg", {{"Levels[0].Elevation", "high"}}, "not a number: high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Reset();
        const std::string before = ModelText();
        Host.ExpectOk(c.dialog, c.script);
        try {
            Run(c.id);
            ADD_FAILURE() << "accepted";
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        Host.ClearScript();
        Host.ExpectCancel(c.dialog);
        Run(c.id);
        ExpectNoEdit(before);
    }
}

TEST_F(ModelTables, SelectedOnlyAndLockedTables)
{
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    // Only node 3 is selected: one drift row; diaphragm 1 (node 5) hidden.
    Host.ExpectOk("CDriftNodeDataDlg", {{"Nodes[0].Drift", "1"}});
    Run(ID_DRIFTNODESDATA);
    EXPECT_EQ(Doc.Nodes[2].StoryDrift, 1);
    Host.ExpectOk("CDriftNodeDataDlg", {{"Nodes[1].Drift", "1"}});
    EXPECT_THROW(Run(ID_DRIFTNODESDATA), DialogScriptError);
    Host.ClearScript();
    Host.ExpectOk("CDiaphragmDataDlg", {{"Diaphragms[0].Type", "2"}});
    EXPECT_THROW(Run(ID_DIAPHRAGMDATA), DialogScriptError);
    Host.ClearScript();

    Doc.DataOptions.SpreadsheetSelectedOnly = 0;
    Doc.ModelLocked = 1;
    PutResults();
    States = Doc.GetStateCount();
    View.Hints.clear();
    const std::string before = ModelText();
    const struct {
        UINT id;
        const char* dialog;
        const char* edit;
        const char* value = "1";
    } cases[] = {
        {ID_CSPRINGDATA, "CCoupledSpringDataDlg", "Springs[0].K11"},
        {ID_DIAPHRAGMDATA, "CDiaphragmDataDlg", "Diaphragms.rows", "5"},
        {ID_MULTIDOFDATA, "CMultiDofConstraintDataDlg", "Constraints[0].Coefficient1"},
        {ID_DRIFTNODESDATA, "CDriftNodeDataDlg", "Nodes[0].Drift"},
        {ID_LEVELS, "CLevelDlg", "Levels[0].Label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_TRUE(Enabled(c.id));
        Host.ExpectOk(c.dialog, {{c.edit, c.value}});
        EXPECT_THROW(Run(c.id), DialogScriptError);
        Host.ClearScript();
        Host.ExpectOk(c.dialog);
        Run(c.id);
        ExpectNoEdit(before);
    }
    EXPECT_TRUE(Doc.HasStaticSolution());
}
