// The Loads menu on the selection, with scripted dialogs: the records each command adds, their
// order, the deselection and the notification; fluid pressures; Load Diagram with Apply.
#include "tests/view/AssignFixture.h"

#include "document/CommandIds.h"

namespace assigntest {
namespace {

using LoadCommands = AssignFixture;

TEST_F(LoadCommands, EachCommandOnItsKindsOfEntity)
{
    struct Row {
        const char* Name;
        UINT Id;
        const char* Dialog;
        HeadlessDialogHost::Values Values;
        // The exact notification mask the views should receive, once, for this command.
        int Hint;
    };
    const Row rows[] = {
        {"nodal", ID_NODALLOAD, "CNodalLoadDlg", {{"LoadCase", "1"}, {"Direction", "4"}, {"Value", "3"}}, 0x21},
        {"point",
         ID_POINTLOAD,
         "CPtLoadDlg",
         {{"LoadCase", "1"},
          {"Distances.rows", "2"},
          {"Distances[0].Distance", "0.2"},
          {"Distances[1].Distance", "0.6"},
          {"Value", "4"}},
         0x42},
        {"line", ID_LINELOAD, "CLnLoadDlg", {{"LoadCase", "1"}, {"Value1", "1"}, {"Value2", "2"}}, 0x82},
        {"thermal",
         ID_THERMAL,
         "CThermalLoadDlg",
         {{"LoadCase", "1"}, {"Temperature", "25"}, {"ToMembers", "0"}, {"ToShell4s", "1"}, {"ToBricks", "1"}},
         0x41A},
        {"surface", ID_SURFACELOAD, "CSurfaceLoadDlg", {{"LoadCase", "1"}, {"Value", "-2"}}, 0x108},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Case 1 starts afresh in each round, so the loads added by the previous row cannot be
        // counted again.
        Doc->CaseLoads[1] = pqCaseLoad();
        // An old load of a higher id: the new ones are sorted in before it.
        Doc->CaseLoads[1].NodalLoads = {pqNdLoad {9, 0, DIR_X, 1}};
        Doc->CaseLoads[1].PointLoads = {pqPtLoad {9, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_X, 0.5, 1}};
        Doc->CaseLoads[1].LineLoads = {pqLnLoad {9, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_X, {0, 1}, {1, 1}}};
        Doc->CaseLoads[1].Shell4Loads = {pqShellLoad {9, 0, COORD_GLOBAL, DIR_X, 1}};
        // Clears the selection left by the last row. Nodes, members and a shell are then selected
        // together, so that a command taking the wrong kind would show.
        Doc->SelectAll(0, 0);
        Select(Doc->Nodes, {2, 3});
        Select(Doc->Beams, {1, 2});
        Select(Doc->Shell4s, {1});
        View->Hints.clear();
        Host.ExpectOk(row.Dialog, row.Values);
        Menu(row.Id);
        ASSERT_TRUE(Host.ScriptDone());
        EXPECT_EQ(View->Hints, std::vector<int> {row.Hint});
        // The case picked in the dialog becomes the document's current one; the number is an index
        // from 0, so "1" is CaseLoads[1].
        EXPECT_EQ(Doc->CurrentLoadCase, 1);
        const pqCaseLoad& c = Doc->CaseLoads[1];
        const std::string name = row.Name;
        if (name == "nodal") {
            EXPECT_EQ(Ids(c.NodalLoads), (std::vector<int> {2, 3, 9}));
            EXPECT_EQ(c.NodalLoads[0], (pqNdLoad {2, 0, DIR_OY, 3}));
            EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
            // Only the kind that received loads is deselected; the members stay ready for another
            // command.
            EXPECT_EQ(SelectedIds(Doc->Beams), (std::vector<int> {1, 2}));
        } else if (name == "point") {
            // Two distances on two members make four loads, grouped by member: 1 at 0.2, 1 at 0.6,
            // 2 at 0.2, 2 at 0.6. Index 1 is therefore the second distance on member 1, and index
            // 3 the last load on member 2.
            ASSERT_EQ(Ids(c.PointLoads), (std::vector<int> {1, 1, 2, 2, 9}));
            EXPECT_EQ(c.PointLoads[1].Distance, 0.6);
            EXPECT_EQ(c.PointLoads[3].Value, 4);
            EXPECT_TRUE(SelectedIds(Doc->Beams).empty());
            EXPECT_EQ(SelectedIds(Doc->Nodes), (std::vector<int> {2, 3}));
        } else if (name == "line") {
            ASSERT_EQ(Ids(c.LineLoads), (std::vector<int> {1, 2, 9}));
            EXPECT_EQ(c.LineLoads[1].Value[1], 2);
        } else if (name == "thermal") {
            // Members not ticked: they keep their selection and get nothing.
            EXPECT_TRUE(c.MemberThermalLoads.empty());
            EXPECT_EQ(SelectedIds(Doc->Beams), (std::vector<int> {1, 2}));
            ASSERT_EQ(Ids(c.Shell4ThermalLoads), std::vector<int> {1});
            EXPECT_EQ(c.Shell4ThermalLoads[0].Temperature, 25);
            // Bricks were ticked but none is selected, so ticking a kind is not enough to create
            // loads.
            EXPECT_TRUE(c.BrickThermalLoads.empty());
            EXPECT_TRUE(SelectedIds(Doc->Shell4s).empty());
        } else if (name == "surface") {
            ASSERT_EQ(Ids(c.Shell4Loads), (std::vector<int> {1, 9}));
            // The script gives only the case and the value; the local system and the z direction
            // come without being entered.
            EXPECT_EQ(c.Shell4Loads[0], (pqShellLoad {1, 0, COORD_LOCAL, DIR_Z, -2}));
        }
    }
}

// Nothing selected, OK: the views show the chosen case, the model is untouched (no checkpoint,
// not modified, the results kept); Cancel does nothing at all.
TEST_F(LoadCommands, NothingSelectedChangesNothingCancelDoesNothing)
{
    Host.ExpectCancel("CNodalLoadDlg");
    Menu(ID_NODALLOAD);
    EXPECT_TRUE(View->Hints.empty());
    // Taken after the cancelled command and before the OK, so the comparisons below concern the OK
    // alone.
    const int before = Doc->GetStateCount();
    const bool modified = Doc->IsModified();
    Host.ExpectOk("CNodalLoadDlg", {{"Value", "1"}});
    Menu(ID_NODALLOAD);
    EXPECT_TRUE(Doc->CaseLoads[0].NodalLoads.empty());
    // The notification is sent although nothing was added, because the views have to follow the
    // chosen load case.
    EXPECT_EQ(View->Hints, std::vector<int> {0x21});
    EXPECT_EQ(Doc->IsModified(), modified);
    EXPECT_EQ(Doc->GetStateCount(), before);
}

// An OK that loads nothing is not taken for one that did: each command says what was missing.
TEST_F(LoadCommands, NothingSelectedIsSaid)
{
    const struct {
        UINT Id;
        const char* Dialog;
        HeadlessDialogHost::Values Values;
        const char* Said;
    } rows[] = {
        {ID_NODALLOAD, "CNodalLoadDlg", {{"Value", "1"}}, "No nodes are selected: no nodal loads were added."},
        {ID_POINTLOAD, "CPtLoadDlg", {{"Value", "1"}}, "No members are selected: no point loads were added."},
        {ID_LINELOAD,
         "CLnLoadDlg",
         {{"Value1", "-10"}, {"Value2", "-10"}},
         "No members are selected: no line loads were added."},
        {ID_THERMAL,
         "CThermalLoadDlg",
         {{"Temperature", "25"}},
         "No elements of the chosen kinds are selected: no thermal loads were added."},
        {ID_SURFACELOAD, "CSurfaceLoadDlg", {{"Value", "-2"}}, "No Shell4s are selected: no surface loads were added."},
        {ID_MASS, "CNodalMassDlg", {}, "No nodes are selected: no masses were added."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Dialog);
        // Entities of the other kinds selected do not count.
        Doc->SelectAll(0, 0);
        // Picks an entity that the command cannot load: a node for the member, thermal and shell
        // commands, a member for nodal loads and masses.
        if (row.Id != ID_NODALLOAD && row.Id != ID_MASS)
            Select(Doc->Nodes, {1});
        else
            Select(Doc->Beams, {1});
        Host.ExpectOk(row.Dialog, row.Values);
        Menu(row.Id);
        ASSERT_TRUE(Host.ScriptDone());
        EXPECT_EQ(LastHistory(), row.Said);
    }
    // With the entity selected the command says nothing of the kind.
    Doc->SelectAll(0, 0);
    Select(Doc->Beams, {1});
    Host.ExpectOk("CLnLoadDlg", {{"Value1", "-10"}, {"Value2", "-10"}});
    Menu(ID_LINELOAD);
    // All the messages in the table begin with "No ", so comparing three characters rules out each
    // of them.
    EXPECT_NE(LastHistory().Left(3), "No ") << LastHistory().str();
}

TEST_F(LoadCommands, AnInvalidLoadCaseAddsNothing)
{
    // No such case exists, and the script leaves the dialog's choice alone, so the command meets
    // an invalid index even though OK was pressed.
    Doc->CurrentLoadCase = 5;
    Select(Doc->Nodes, {1});
    Host.ExpectOk("CNodalLoadDlg");
    Menu(ID_NODALLOAD);
    EXPECT_TRUE(View->Hints.empty());
    // Unlike a command that runs through, the refused one keeps the selection, so the user can
    // choose a case and repeat it.
    EXPECT_EQ(SelectedIds(Doc->Nodes), std::vector<int> {1});
    EXPECT_EQ(LastHistory(), "No load added: no valid load case is chosen.");
}

TEST_F(LoadCommands, MassesWithNoBoxOnlyDeselect)
{
    Select(Doc->Nodes, {1, 2});
    // A mass value without a ticked direction produces no record, yet the command still deselects
    // and notifies.
    Host.ExpectOk("CNodalMassDlg", {{"TranslationalMass", "5"}});
    Menu(ID_MASS);
    EXPECT_TRUE(Doc->Masses.empty());
    EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
    EXPECT_EQ(View->Hints, std::vector<int> {0x21});

    // The first command cleared the selection, so a node has to be selected again.
    Select(Doc->Nodes, {2});
    Host.ExpectOk("CNodalMassDlg",
                  {{"MassY", "1"}, {"MassRX", "1"}, {"TranslationalMass", "5"}, {"RotationalMass", "8"}});
    Menu(ID_MASS);
    // Each ticked box gives one record: the translational 5 goes to y, the rotational 8 to the
    // rotation about x.
    EXPECT_EQ(Doc->Masses, (std::vector<pqNdLoad> {{2, 0, DIR_Y, 5}, {2, 0, DIR_OX, 8}}));
}

TEST_F(LoadCommands, FluidPressureAtBetweenAndBeyondTheLevels)
{
    // Shell4s at mean y 0, 4.5, 10 and 12 with levels 0 (p 100) and 10 (p 0).
    Doc->Shell4s.clear();
    double ys[] = {0, 4.5, 10, 12};
    int nextNode = 100;
    for (int k = 0; k < 4; ++k) {
        pqShell4 q;
        q.Id = k + 1;
        for (int i = 0; i < 4; ++i) {
            pqNd n;
            n.Id = nextNode++;
            n.x = i;
            // Two nodes lie one above and two one below, so the mean is exact while no node sits
            // at it: shell 2 has y values 3.5, 5.5, 3.5 and 5.5, with mean 4.5.
            n.y = ys[k] + (i % 2 ? 1 : -1);  // mean ys[k]
            Doc->Nodes.push_back(n);
            q.Nodes[i] = n.Id;
        }
        q.Flags = RECORD_SELECTED;
        Doc->Shell4s.push_back(q);
    }
    Host.ExpectOk("CFluidLoadDlg",
                  {{"Axis", "1"}, {"Level1", "0"}, {"Pressure1", "100"}, {"Level2", "10"}, {"Pressure2", "0"}});
    Menu(ID_FLUIDLOAD);
    const auto& loads = Doc->CaseLoads[0].Shell4Loads;
    ASSERT_EQ(loads.size(), 4u);
    // The pressure is linear in the mean y, 100 - 10 * y: 4.5 gives 55. It is not cut off beyond
    // the second level, so 12 gives -20.
    const double want[] = {100, 55, 0, -20};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(loads[k].Id, k + 1);
        EXPECT_EQ(loads[k].CoordSystem, 0);
        EXPECT_EQ(loads[k].Direction, 2);
        EXPECT_NEAR(loads[k].Value, want[k], 1e-12);
    }
    EXPECT_EQ(View->Hints.back(), 0x108);

    // Equal levels are refused by the dialog.
    EXPECT_THROW(
        {
            Host.ExpectOk("CFluidLoadDlg", {{"Level1", "3"}, {"Level2", "3"}});
            Menu(ID_FLUIDLOAD);
        },
        DialogScriptError);
    // The refusal ends in an exception in the middle of the script, so any steps left over are
    // dropped here.
    Host.ClearScript();
}

TEST_F(LoadCommands, AFluidShellWithAMissingNodeChangesNothing)
{
    // Shell 1 is sound and only the copy, shell 2, refers to the absent node 77. A command that
    // added loads shell by shell would already have changed the model before it met the error.
    Doc->Shell4s.push_back(Doc->Shell4s[0]);
    Doc->Shell4s[1].Id = 2;
    Doc->Shell4s[1].Nodes[2] = 77;
    Select(Doc->Shell4s, {1, 2});
    // Taken after the shells were added and selected, so a difference can only come from the
    // command.
    const std::string before = ModelText();
    View->Hints.clear();
    Host.ExpectOk("CFluidLoadDlg");
    Menu(ID_FLUIDLOAD);
    EXPECT_EQ(ModelText(), before);
    EXPECT_TRUE(View->Hints.empty());
    ASSERT_FALSE(Host.Records().empty());
    const auto& box = Host.Records().back();
    EXPECT_EQ(box.kind, HeadlessDialogHost::Record::Kind::MessageBox);
    // Find returns -1 when the text is absent; the message has to name the shell at fault.
    EXPECT_NE(box.name.Find("Shell4 2"), -1) << box.name.c_str();
}

// Applies the scripted values through the dialog's Apply, then cancels.
class ApplyThenCancelHost : public HeadlessDialogHost {
public:
    // Must be set before the dialog runs, since calling an empty std::function throws. It changes
    // the dialog's values just before Apply reads them.
    std::function<void(CLoadDiagramDlg&)> Edit;
    int RunModal(CDialog& dialog) override
    {
        // A cast to a reference throws std::bad_cast if a command opens some other dialog through
        // this host.
        auto& d = dynamic_cast<CLoadDiagramDlg&>(dialog);
        Edit(d);
        d.OnApply();
        return IDCANCEL;
    }
};

TEST_F(LoadCommands, LoadDiagramOkStoresCancelAfterApplyRestores)
{
    View->Settings.LoadCaseShown = {1, 1};
    Host.ExpectOk("CLoadDiagramDlg", {{"Cases[1].Shown", "0"},
                                      {"Masses", "0"},
                                      {"LoadScalePercent", "50"},
                                      {"LineLoadStyle", "0"},
                                      {"LoadSizeSlider", "80"}});
    Menu(ID_LOADDIAGRAM);
    EXPECT_EQ(View->Settings.LoadCaseShown, (std::vector<int> {1, 0}));
    EXPECT_EQ(View->Settings.LoadKindShown[4], 0);
    // Only the masses, kind 4, were switched off; the neighbouring kind shows that the index is
    // right.
    EXPECT_EQ(View->Settings.LoadKindShown[3], 1);
    // The dialog works in percent and the setting holds a ratio: 50 becomes 0.5.
    EXPECT_EQ(View->Settings.AreaLoadRatio, 0.5);
    EXPECT_EQ(View->Settings.LineLoadStyle, 0);
    EXPECT_EQ(View->Settings.LoadSizeSlider, 80);
    EXPECT_EQ(View->Hints, std::vector<int> {0x7E0});
    EXPECT_TRUE(Doc->IsModified());

    const ViewSetting before = View->Settings;
    // The OK above has marked the document as modified, so the flag and the hints are cleared to
    // make the later checks speak for the cancelled command only.
    Doc->SetModifiedFlag(FALSE);
    View->Hints.clear();
    ApplyThenCancelHost applying;
    bool appliedSeen = false;
    applying.Edit = [&](CLoadDiagramDlg& d) {
        d.KindShown[0] = 0;
        d.LoadScalePercent = 20;
        // The capture copies the original callback before the assignment replaces it, so the
        // wrapper can still call it. The settings are examined inside the wrapper because the
        // cancel that follows puts them back.
        d.ApplyCallback = [&, apply = d.ApplyCallback](const CLoadDiagramDlg& values) {
            const int r = apply(values);
            appliedSeen = View->Settings.LoadKindShown[0] == 0 && View->Settings.AreaLoadRatio == 0.2;
            return r;
        };
    };
    {
        // The inner block ends the replacement host's scope straight after the command, before the
        // results are checked.
        ScopedDialogHost scope(applying);
        Menu(ID_LOADDIAGRAM);
    }
    EXPECT_TRUE(appliedSeen);
    EXPECT_EQ(View->Settings.LoadKindShown[0], 1);
    // Back to the 0.5 stored by the earlier OK, not the 0.2 that Apply had put in for a moment.
    EXPECT_EQ(View->Settings.AreaLoadRatio, 0.5);
    EXPECT_EQ(View->Settings.LoadCaseShown, before.LoadCaseShown);
    EXPECT_FALSE(Doc->IsModified());
    EXPECT_TRUE(View->Hints.empty());
}

}  // namespace
}  // namespace assigntest
