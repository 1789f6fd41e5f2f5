// The data tables through the document's routing, with scripted dialogs: rows added, edited and
// deleted in the model's own lists, loads that stay with their case, combinations put back on
// cancel, the property references after a shortened list, and the lock.
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelTrelvoDlgs/CColorDataDlg.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TurkishLocale.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;

// Stands in for a real window: SetUp attaches it to the document, and each OnUpdate call leaves
// its hint in Hints. Tests can therefore count the notifications of a command as well as compare
// their value.
class TableView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    // Hints in the order they arrived. SetUp empties the list last, so a test sees the
    // notifications of its own commands and not those of building the model.
    std::vector<LPARAM> Hints;
    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Takes the ids in list order and does not sort them, so comparing the result with a literal list
// checks the order of the records as well as which ones are there.
template <class T>
std::vector<int> Ids(const std::vector<T>& list)
{
    std::vector<int> ids;
    for (const T& r : list)
        ids.push_back(r.Id);
    return ids;
}

// Nodes 1..8 (a unit cube) and 9 (free, with a support and a load); three materials, two
// sections, two thicknesses; members 1..3, a Shell3, a Shell4 and a brick that use material 3;
// load cases Dead, Live and Wind with one nodal load each (10, 20, 30); two combinations.
class DataCommands : public ::testing::Test {
protected:
    // Rebuilds the whole model, because several tests call it again between the rows of their case
    // table. Anything a test may change in the document, the host or the view has to be reset
    // here, or it leaks into the next row. Such a call must follow TearDown, otherwise the view is
    // added a second time.
    void SetUp() override
    {
        RegisterDocumentCommands();
        // The host lives as long as the fixture, so script entries and records left from an
        // earlier row would otherwise be met by the next one.
        Host.ClearScript();
        Host.ClearRecords();
        Doc.AddView(&View);
        Doc.DeleteContents();
        // Emptied one by one so that the records added below are the whole of each list, whatever
        // DeleteContents leaves behind. The tests address rows by position and expect ids counted
        // from 1.
        Doc.Materials.clear();
        Doc.Sections.clear();
        Doc.Thicknesses.clear();
        Doc.LoadCases.clear();
        Doc.CaseLoads.clear();
        Doc.LoadCombinations.clear();
        StructBuilder b(Doc);
        // The bits of i are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z. For i = 5 (binary
        // 101) node 6 lands at (1, 0, 1).
        for (int i = 0; i < 8; ++i)
            b.Node(i + 1, i & 1, (i >> 1) & 1, (i >> 2) & 1);
        // No element uses node 9, so it is the one node the table may delete. Its support here and
        // its Wind load below show whether what hangs on a node goes with it.
        b.Node(9, 5, 5, 5);
        b.Support(9);
        for (int i = 1; i <= 3; ++i)
            b.Material(i, 1000.0 * i, 0.1);
        b.Section(1, 10, 100, 100, 50);
        b.Section(2, 20, 200, 200, 80);
        for (int i = 1; i <= 2; ++i) {
            pqThick t;
            t.Id = i;
            t.fThick = 0.1 * i;
            Doc.Thicknesses.push_back(t);
        }
        // Material 3 is the last in the list and is used here, by both shells and by the brick, so
        // shortening the list by one leaves references to repair. Member 3 uses material 2 and
        // shows that a reference which is still valid is left alone.
        b.Beam(1, 1, 2).Mat = 3;
        b.Beam(2, 2, 4).Flags = RECORD_SELECTED;
        // Beams is a vector, so this reference is good only until another member is added. Both
        // fields are set before anything else is built.
        pqBm& third = b.Beam(3, 4, 3);
        third.Mat = 2;
        third.Sect = 2;
        pqShell3 s3;
        s3.Id = 1;
        s3.Nodes[0] = 1, s3.Nodes[1] = 2, s3.Nodes[2] = 3;
        s3.Mat = 3;
        s3.Thick = 2;
        s3.Flags = RECORD_SELECTED;
        Doc.Shell3s.push_back(s3);
        pqShell4 s4;
        s4.Id = 1;
        // The order 1, 2, 4, 3 goes round the face z = 0 of the cube; number order would cross it,
        // since node 3 is at (0, 1, 0) and node 4 at (1, 1, 0).
        s4.Nodes[0] = 1, s4.Nodes[1] = 2, s4.Nodes[2] = 4, s4.Nodes[3] = 3;
        s4.Mat = 3;
        s4.Thick = 2;
        Doc.Shell4s.push_back(s4);
        pqBrick br;
        br.Id = 1;
        // The brick takes all eight corners, so deleting any of nodes 1 to 8 meets an element that
        // uses it. Node 8 is used by nothing but the brick.
        for (int k = 0; k < 8; ++k)
            br.Nodes[k] = k + 1;
        br.Mat = 3;
        br.Flags = RECORD_SELECTED;
        Doc.Bricks.push_back(br);
        // Three different values, so the sum of a case's loads tells whose loads it holds, even
        // after the case was renamed or moved.
        b.NodalLoad("Dead", 1, DIR_Z, 10);
        b.NodalLoad("Live", 2, DIR_Z, 20);
        b.NodalLoad("Wind", 9, DIR_X, 30);
        // A point load on member 3 in the Dead case, there to disappear when the member does.
        // CaseLoads was emptied above, so entry 0 exists only once the nodal loads have been
        // added.
        pqPtLoad p;
        p.Id = 3;
        Doc.CaseLoads[0].PointLoads.push_back(p);
        b.Combination("C1", {{"Dead", 1.2}, {"Live", 1.6}});
        b.Combination("C2", {{"Wind", 1.0}, {"Dead", 0.9}});
        // A zero-based index: 2 is Wind, the last case, so a table shortened by one row deletes
        // the current case.
        Doc.CurrentLoadCase = 2;
        Doc.OnLoadCasesChanged();
        Doc.NotifyModelChanged(-1);
        // The baseline is taken after the notification above. Clearing the hints or reading the
        // state count any earlier would charge the fixture's own work to the first command.
        View.Hints.clear();
        States = Doc.GetStateCount();
    }
    // Members are destroyed in reverse order, View before Doc, so the view has to be taken off the
    // document while both still exist.
    void TearDown() override { Doc.RemoveView(&View); }

    // A false result means nobody handled the id. The ASSERT leaves this helper and not the
    // calling test, which runs on with a failure recorded. A DialogScriptError thrown on the way
    // passes through to the test, and the refusal tests rely on that.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // Asks for the state of a command through the document's own update routing, without running
    // the command.
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    // The texts of the message boxes since the last ClearRecords, oldest first. The host also
    // records other kinds, which are skipped here. SetUp clears the records, so the count starts
    // anew with each rebuilt model.
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name);
        return texts;
    }
    // The nodal-load values of each case, summed: which loads a case holds.
    std::vector<double> CaseLoadSums() const
    {
        // One entry per case in list order, and 0 for a case without nodal loads. The loads are
        // whole numbers, so the sums can be compared exactly.
        std::vector<double> sums;
        for (const pqCaseLoad& c : Doc.CaseLoads) {
            double s = 0;
            for (const pqNdLoad& l : c.NodalLoads)
                s += l.Value;
            sums.push_back(s);
        }
        return sums;
    }
    std::vector<std::string> CaseNames() const
    {
        std::vector<std::string> names;
        for (const pqLoadCase& c : Doc.LoadCases)
            names.push_back(c.Label);
        return names;
    }
    // "Name factor" of each term of a combination.
    std::vector<std::string> Terms(std::size_t combination) const
    {
        std::vector<std::string> terms;
        for (const pqLoadCombTerm& t : Doc.LoadCombinations[combination].Terms) {
            char text[160];
            // %g drops trailing zeros: a factor of 1.0 reads "Wind 1" and 0.9 reads "Dead 0.9".
            // The expected lists in the tests are written that way.
            std::snprintf(text, sizeof text, "%s %g", t.Name.c_str(), t.Factor);
            terms.push_back(text);
        }
        return terms;
    }
    // Exactly one notification and exactly one new state since the baseline. States is not moved
    // on, so a second edit in the same test needs a fresh baseline before this can be called
    // again.
    void ExpectOneEdit(int hint)
    {
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
    }
    // Neither a notification nor a new state since the baseline. It can be called repeatedly, and
    // then covers all commands run so far.
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
    }

    // Declared first, so it is in place before the document is constructed and is still there when
    // the document is destroyed.
    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    // Built from Host and therefore declared after it; swapping the two would hand over an object
    // that is not yet constructed.
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    TableView View;
    // The document's state count at the end of SetUp, against which the two helpers above measure.
    int States = 0;
};

}  // namespace

// --- element and node tables ------------------------------------------------------------------

TEST_F(DataCommands, EachTableAddsEditsAndDeletesRowsAndStaysSorted)
{
    // One row per table command. The script is applied in the order written and may name the same
    // key twice: rows 8 and then 9 deletes the last node and appends a new one, which is not the
    // same as leaving the count at 9.
    struct Case {
        const char* what;
        UINT id;
        const char* dialog;
        Values script;
        int hint;
        std::function<void(CMainDoc&)> check;
    } cases[] = {
        {"a node added and one deleted",
         ID_NODEDATA,
         "CNodeDataDlg",
         {{"Nodes.rows", "8"}, {"Nodes.rows", "9"}, {"Nodes[8].X", "2.5"}, {"Nodes[0].Z", "-1"}},
         -1,
         [](CMainDoc& d) {
             // The new node does not take the deleted node's id, nor its support and load.
             EXPECT_EQ(Ids(d.Nodes), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 10}));
             // The row typed X only, so Y keeps the 0 of a new record and not the 5 of the deleted
             // node that had this position.
             EXPECT_EQ(d.Nodes[8].x, 2.5);
             EXPECT_EQ(d.Nodes[8].y, 0.0);
             EXPECT_EQ(d.Nodes[0].z, -1.0);
             // The support and the Wind load belonged to node 9. The new node is number 10, so
             // neither may pass to it, although it sits in the same row.
             EXPECT_TRUE(d.Supports.empty());
             EXPECT_TRUE(d.CaseLoads[2].NodalLoads.empty());
         }},
        {"a member added, one edited, then the last deleted",
         ID_MEMBERDATA,
         "CBeamDataDlg",
         {{"Members.rows", "4"},
          {"Members[3].NodeI", "5"},
          {"Members[3].NodeJ", "6"},
          {"Members[3].Angle", "90"},
          {"Members[0].Section", "2"}},
         0x4434C2,
         [](CMainDoc& d) {
             EXPECT_EQ(Ids(d.Beams), (std::vector<int> {1, 2, 3, 4}));
             EXPECT_EQ(d.Beams[3].Nodes[0], 5);
             EXPECT_EQ(d.Beams[3].Nodes[1], 6);
             // The table takes degrees and the record holds radians: 90 typed is stored as pi / 2.
             EXPECT_NEAR(d.Beams[3].Beta, M_PI / 2, 1e-12);
             EXPECT_EQ(d.Beams[0].Sect, 2);
         }},
        {"members deleted from the end",
         ID_MEMBERDATA,
         "CBeamDataDlg",
         {{"Members.rows", "2"}},
         0x4434C2,
         [](CMainDoc& d) {
             EXPECT_EQ(Ids(d.Beams), (std::vector<int> {1, 2}));
             // The load names its member by id 3, so it would point at nothing once the member is
             // gone.
             EXPECT_TRUE(d.CaseLoads[0].PointLoads.empty()) << "the point load of member 3 went with it";
         }},
        {"a Shell4 added",
         ID_SHELLDATA,
         "CShell4DataDlg",
         {{"Shell4s.rows", "2"},
          {"Shell4s[1].Node1", "5"},
          {"Shell4s[1].Node2", "6"},
          {"Shell4s[1].Node3", "8"},
          {"Shell4s[1].Node4", "7"},
          {"Shell4s[1].Thickness", "2"}},
         0x4250C,
         [](CMainDoc& d) {
             EXPECT_EQ(Ids(d.Shell4s), (std::vector<int> {1, 2}));
             EXPECT_EQ(d.Shell4s[1].Nodes[3], 7);
             EXPECT_EQ(d.Shell4s[1].Thick, 2);
             // No material was typed for the new row, so this is the number a new Shell4 starts
             // with.
             EXPECT_EQ(d.Shell4s[1].Mat, 1);
         }},
        {"the brick deleted and a new one added",
         ID_BRICKDATA,
         "CBrickDataDlg",
         {{"Bricks.rows", "0"},
          {"Bricks.rows", "1"},
          {"Bricks[0].Node1", "1"},
          {"Bricks[0].Node2", "2"},
          {"Bricks[0].Node3", "4"},
          {"Bricks[0].Node4", "3"},
          {"Bricks[0].Node5", "5"},
          {"Bricks[0].Node6", "6"},
          {"Bricks[0].Node7", "8"},
          {"Bricks[0].Node8", "7"},
          {"Bricks[0].Material", "2"}},
         0x40410,
         [](CMainDoc& d) {
             // The list was empty for a moment, yet the new brick gets id 2. A deleted id is not
             // given out again in the same dialog.
             EXPECT_EQ(Ids(d.Bricks), (std::vector<int> {2}));
             // Columns count from 1 and the array from 0: Node8 in the script is Nodes[7] here.
             EXPECT_EQ(d.Bricks[0].Nodes[7], 7);
             EXPECT_EQ(d.Bricks[0].Mat, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already called SetUp for the first row, so each round takes the
        // view off before the model is built again. The SetUp of the last round is matched by the
        // framework's own TearDown.
        TearDown();
        SetUp();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        // An entry still waiting would mean that the command never opened the dialog it was
        // scripted for.
        EXPECT_TRUE(Host.ScriptDone());
        ExpectOneEdit(c.hint);
        c.check(Doc);
    }
}

// The scripted host turns a refused OK into a DialogScriptError whose text carries the reason. The
// rows cover missing and repeated nodes, property numbers outside their list, nodes still in use
// and text that is no number.
TEST_F(DataCommands, BadRowsAreRefusedWithTheirReason)
{
    struct Case {
        UINT id;
        const char* dialog;
        Values script;
        // Looked for as part of the exception text, so the host may add words of its own around
        // it. Where several elements use a deleted node one is named: node 4 belongs to members 2
        // and 3, the Shell4 and the brick, and the reason gives member 2.
        const char* reason;
    } cases[] = {
        {ID_MEMBERDATA,
         "CBeamDataDlg",
         {{"Members.rows", "4"}, {"Members[3].NodeI", "1"}, {"Members[3].NodeJ", "99"}},
         "Member 4: node 99 does not exist."},
        {ID_MEMBERDATA, "CBeamDataDlg", {{"Members[1].NodeJ", "2"}}, "Member 2: node 2 is used twice."},
        {ID_MEMBERDATA,
         "CBeamDataDlg",
         {{"Members[0].Material", "4"}},
         "Member 1: material 4 does not exist; they are numbered 1 to 3."},
        {ID_SHELLDATA,
         "CShell4DataDlg",
         {{"Shell4s[0].Thickness", "0"}},
         "Shell4 1: thickness 0 does not exist; they are numbered 1 to 2."},
        {ID_BRICKDATA, "CBrickDataDlg", {{"Bricks[0].Node8", "1"}}, "Brick 1: node 1 is used twice."},
        {ID_NODEDATA,
         "CNodeDataDlg",
         {{"Nodes.rows", "7"}},
         "Node 8 is used by brick 1 and cannot be deleted. Delete the element first."},
        {ID_NODEDATA,
         "CNodeDataDlg",
         {{"Nodes.rows", "3"}},
         "Node 4 is used by member 2 and cannot be deleted. Delete the element first."},
        {ID_NODEDATA, "CNodeDataDlg", {{"Nodes[2].X", "x"}}, "not a number: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        // Copies, not references, so that an edit applied before the refusal shows up in the
        // comparison at the end of the round.
        const std::vector<pqNd> nodes = Doc.Nodes;
        const std::vector<pqBm> beams = Doc.Beams;
        Host.ExpectOk(c.dialog, c.script);
        try {
            Run(c.id);
            // Reached only when Run came back without throwing, that is when the bad table was
            // taken.
            ADD_FAILURE() << "accepted";
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(Doc.Nodes, nodes);
        EXPECT_EQ(Doc.Beams, beams);
        ExpectNoEdit();
    }
}

TEST_F(DataCommands, SelectedOnlyShowsTheSelectedRowsAndRoundOffSnapsTypedCoordinates)
{
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    // Row numbers count the rows shown. Member 2 is the only one selected, so Members[0] writes to
    // Beams[1].
    Host.ExpectOk("CBeamDataDlg", {{"Members[0].Material", "2"}});
    Run(ID_MEMBERDATA);
    EXPECT_EQ(Doc.Beams[0].Mat, 3);
    EXPECT_EQ(Doc.Beams[1].Mat, 2) << "row 0 of the table is member 2, the one selected";
    Host.ExpectOk("CBeamDataDlg", {{"Members.rows", "4"}});
    EXPECT_THROW(Run(ID_MEMBERDATA), DialogScriptError) << "no rows are added to a partial view";
    // The dialog was left by an exception, so the script is cleared before the next dialog is
    // queued.
    Host.ClearScript();
    Host.ExpectOk("CNodeDataDlg", {{"Nodes[0].X", "1"}});
    EXPECT_THROW(Run(ID_NODEDATA), DialogScriptError) << "no node is selected: the table is empty";
    Host.ClearScript();

    Doc.DataOptions.SpreadsheetSelectedOnly = 0;
    Doc.DataOptions.RoundOffValue = 0.25;
    // Typed values go to the nearest multiple of 0.25: 1.3 is 5.2 steps and becomes 5 steps, 1.25;
    // -0.13 is -0.52 steps and becomes -1 step, -0.25. Cutting off towards zero would give 0 for
    // the second.
    Host.ExpectOk("CNodeDataDlg", {{"Nodes[8].X", "1.3"}, {"Nodes[8].Y", "-0.13"}});
    Run(ID_NODEDATA);
    EXPECT_EQ(Doc.Nodes[8].x, 1.25);
    EXPECT_EQ(Doc.Nodes[8].y, -0.25);
    EXPECT_EQ(Doc.Nodes[8].z, 5.0) << "a coordinate not typed stays as it is";
}

TEST_F(DataCommands, LockedModelShowsTheTablesButChangesNothing)
{
    Doc.ModelLocked = 1;
    // Commands that exist to change the model are greyed out by the lock, while the tables below
    // stay open for reading.
    for (UINT id : {ID_MOVE, ID_SUPPORT, ID_LOADCOMB})
        EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : {ID_NODEDATA, ID_MEMBERDATA, ID_SHELLDATA, ID_BRICKDATA, ID_LOADCASE, ID_MATERIAL, ID_RCMATERIAL,
                    ID_SECTION, ID_THICKNESS})
        EXPECT_TRUE(Enabled(id)) << id;

    struct Case {
        UINT id;
        const char* dialog;
        const char* edit;
    } cases[] = {
        {ID_NODEDATA, "CNodeDataDlg", "Nodes[0].X"},          {ID_MEMBERDATA, "CBeamDataDlg", "Members.rows"},
        {ID_LOADCASE, "CLoadCaseDlg", "LoadCases[0].Name"},   {ID_MATERIAL, "CMaterialDlg", "Materials[0].E"},
        {ID_RCMATERIAL, "CMaterialRcDlg", "Materials[0].fc"}, {ID_THICKNESS, "CThickDlg", "Thicknesses.rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Host.ExpectOk(c.dialog, {{c.edit, "1"}});
        // The refusal comes from the edit of a field, before any OK. The model is not rebuilt
        // between rows, so the check at the end of the round covers the earlier rows too.
        EXPECT_THROW(Run(c.id), DialogScriptError);
        Host.ClearScript();
        // Even an OK from the host is a Close: no checkpoint, results kept.
        Host.ExpectOk(c.dialog);
        Run(c.id);
        ExpectNoEdit();
    }
}

// --- load cases ---------------------------------------------------------------------------

TEST_F(DataCommands, LoadsStayWithTheirCase)
{
    struct Case {
        const char* what;
        // May be null. Changes the model after SetUp and before the dialog opens, for starting
        // points that the fixture does not have.
        std::function<void(CMainDoc&)> prepare;
        Values script;
        std::vector<std::string> names;
        std::vector<double> loads;
        // The terms expected in C1 and C2, written as Terms gives them. They follow a renamed case
        // and vanish with a deleted one.
        std::vector<std::string> c1, c2;
        // The expected zero-based index. When Wind, index 2, is deleted and two cases remain, it
        // falls back to 0; when a new case takes the third row it stays 2.
        int current;
    } cases[] = {
        {"letter case only",
         nullptr,
         {{"LoadCases[0].Name", "DEAD"}},
         {"DEAD", "Live", "Wind"},
         {10, 20, 30},
         {"DEAD 1.2", "Live 1.6"},
         {"Wind 1", "DEAD 0.9"},
         2},
        {"a new name",
         nullptr,
         {{"LoadCases[0].Name", "Permanent"}},
         {"Permanent", "Live", "Wind"},
         {10, 20, 30},
         {"Permanent 1.2", "Live 1.6"},
         {"Wind 1", "Permanent 0.9"},
         2},
        {"two names swapped",
         nullptr,
         {{"LoadCases[0].Name", "Live"}, {"LoadCases[1].Name", "Dead"}},
         {"Live", "Dead", "Wind"},
         {10, 20, 30},
         {"Live 1.2", "Dead 1.6"},
         {"Wind 1", "Live 0.9"},
         2},
        {"the current case deleted, with its terms",
         nullptr,
         {{"LoadCases.rows", "2"}},
         {"Dead", "Live"},
         {10, 20},
         {"Dead 1.2", "Live 1.6"},
         {"Dead 0.9"},
         0},
        {"a case deleted and a new one added: no loads by id",
         nullptr,
         {{"LoadCases.rows", "2"}, {"LoadCases.rows", "3"}},
         {"Dead", "Live", "Load Case 4"},
         {10, 20, 0},
         {"Dead 1.2", "Live 1.6"},
         {"Dead 0.9"},
         2},
        {"a new case with an old name in other letters takes its loads and terms",
         nullptr,
         {{"LoadCases.rows", "2"}, {"LoadCases.rows", "3"}, {"LoadCases[2].Name", "WIND"}},
         {"Dead", "Live", "WIND"},
         {10, 20, 30},
         {"Dead 1.2", "Live 1.6"},
         {"WIND 1", "Dead 0.9"},
         2},
        {"a new case named like a kept one gets a copy",
         nullptr,
         {{"LoadCases.rows", "4"}, {"LoadCases[3].Name", "live"}},
         {"Dead", "Live", "Wind", "live"},
         {10, 20, 30, 20},
         {"Dead 1.2", "Live 1.6"},
         {"Wind 1", "Dead 0.9"},
         2},
        {"of two old names in other letters the later wins",
         [](CMainDoc& d) { d.LoadCases[1].Label = "DEAD"; },
         {{"LoadCases.rows", "4"}, {"LoadCases[3].Name", "dead"}},
         {"Dead", "DEAD", "Wind", "dead"},
         {10, 20, 30, 20},
         {"Dead 1.2", "Live 1.6"},
         {"Wind 1", "Dead 0.9"},
         2},
        {"case ids that do not rise are numbered first",
         [](CMainDoc& d) {
             // With id 7 on all three cases an id cannot tell them apart. Live is renamed in the
             // same dialog, so its load of 20 and its term can follow only if the cases get
             // distinct ids before the edit.
             for (pqLoadCase& c : d.LoadCases)
                 c.Id = 7;
         },
         {{"LoadCases[1].Name", "Live 2"}},
         {"Dead", "Live 2", "Wind"},
         {10, 20, 30},
         {"Dead 1.2", "Live 2 1.6"},
         {"Wind 1", "Dead 0.9"},
         2},
        {"every case deleted", nullptr, {{"LoadCases.rows", "0"}}, {}, {}, {}, {}, 2},
    };
    // Names compared by the ASCII rules also where the user's locale does not pair 'I' with 'i'.
    const std::size_t count = std::size(cases);
    // Runs the table twice, the second time under the Turkish locale: with ten rows, pass 13 is
    // row 3 again in Turkish. There the lower case of 'I' is a dotless letter, so a comparison by
    // locale would not match "WIND" with "Wind".
    for (std::size_t pass = 0; pass < 2 * count; ++pass) {
        const Case& c = cases[pass % count];
        const bool turkish = pass >= count;
        SCOPED_TRACE(std::string(c.what) + (turkish ? " (Turkish)" : ""));
        // Lives for one pass, so the locale is set up anew for each Turkish pass and is gone
        // before the next one starts.
        std::optional<trelvo::test::ScopedTurkishLocale> locale;
        if (turkish) {
            locale.emplace();
            ASSERT_TRUE(locale->Ok()) << "the tests' Turkish locale could not be had";
        }
        TearDown();
        SetUp();
        // Calling an empty std::function throws, and most rows have none.
        if (c.prepare)
            c.prepare(Doc);
        Host.ExpectOk("CLoadCaseDlg", c.script);
        Run(ID_LOADCASE);
        ExpectOneEdit(0x7E0);
        EXPECT_EQ(CaseNames(), c.names);
        EXPECT_EQ(CaseLoadSums(), c.loads);
        EXPECT_EQ(Terms(0), c.c1);
        // Read by position, so both combinations have to survive even when the last of their terms
        // is deleted, as in the row that deletes every case.
        EXPECT_EQ(Terms(1), c.c2);
        EXPECT_EQ(Doc.CurrentLoadCase, c.current);
    }
}

// A deleted case's terms would stay in its combinations, out of sight in their table, and stop
// every run: the delete asks first, naming the cases and every combination that uses them.
TEST_F(DataCommands, DeletingCasesThatCombinationsUseAsksAndTakesTheirTerms)
{
    // Yes: Live and Wind go, and so do their terms.
    Host.ExpectOk("CLoadCaseDlg", {{"LoadCases.rows", "1"}});
    // The answer to the question that the dialog raises when it is accepted with the two rows
    // gone.
    Host.ExpectMessageBox(IDYES);
    Run(ID_LOADCASE);
    ExpectOneEdit(0x7E0);
    // Two deleted cases and two combinations make one question, in the plural; the second part of
    // the test has the singular form.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].str(), "Load cases Live and Wind are used by load combinations C1 and C2.\n"
                                "Delete them and remove their terms from these combinations?");
    EXPECT_EQ(CaseNames(), (std::vector<std::string> {"Dead"}));
    EXPECT_EQ(Terms(0), (std::vector<std::string> {"Dead 1.2"}));
    EXPECT_EQ(Terms(1), (std::vector<std::string> {"Dead 0.9"}));

    // No: the table stays open with the reason (the scripted host reports the refusal), and the
    // model keeps its cases and terms.
    TearDown();
    // Also clears the host's records, so the count of boxes below starts from zero.
    SetUp();
    Host.ExpectOk("CLoadCaseDlg", {{"LoadCases.rows", "2"}});
    Host.ExpectMessageBox(IDNO);
    try {
        Run(ID_LOADCASE);
        ADD_FAILURE() << "the table was accepted";
    } catch (const DialogScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("Load case Wind was not deleted: load combination C2 uses it."),
                  std::string::npos)
            << e.what();
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].str(), "Load case Wind is used by load combination C2.\n"
                                "Delete it and remove its terms from that combination?");
    ExpectNoEdit();
    EXPECT_EQ(CaseNames(), (std::vector<std::string> {"Dead", "Live", "Wind"}));
    // Wind is still the first term, so the refused delete did not take the term out and append it
    // again.
    EXPECT_EQ(Terms(1), (std::vector<std::string> {"Wind 1", "Dead 0.9"}));

    // A case no combination uses goes without a question; a renamed one is no deletion.
    TearDown();
    SetUp();
    // C2 starts as Wind 1, Dead 0.9. Dropping the last term and renaming the first leaves Dead 1,
    // after which no combination uses Wind and its deletion has nothing to ask about.
    Doc.LoadCombinations[1].Terms.pop_back();
    Doc.LoadCombinations[1].Terms[0].Name = "Dead";
    Host.ExpectOk("CLoadCaseDlg", {{"LoadCases[0].Name", "Permanent"}, {"LoadCases.rows", "2"}});
    Run(ID_LOADCASE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Terms(0), (std::vector<std::string> {"Permanent 1.2", "Live 1.6"}));
    EXPECT_EQ(Terms(1), (std::vector<std::string> {"Permanent 1"}));
}

TEST_F(DataCommands, LoadCaseColoursAndShownFlagsStayWithTheirCase)
{
    Doc.CaseColorList = {0x111111, 0x222222, 0x333333};
    View.Settings.LoadCaseShown = {1, 0, 1};
    // Two names that differ in where INERTIA_LOADCASE stands. The new case whose name begins with
    // it starts hidden, the one that merely contains it starts shown, hence the 0 and 1 at the end
    // of the expected flags.
    Host.ExpectOk("CLoadCaseDlg", {{"LoadCases.rows", "5"},
                                   {"LoadCases[1].Name", "Live load"},
                                   {"LoadCases[3].Name", "INERTIA_LOADCASE_X"},
                                   {"LoadCases[4].Name", "MY INERTIA_LOADCASE_Y"}});
    Run(ID_LOADCASE);
    // The defaults are asked for a list of five, because a new case takes the colour of its own
    // position: entries 3 and 4 here, while the three old cases keep theirs.
    std::vector<COLORREF> defaults(5);
    CColorDataDlg::GetCaseDefaults(defaults);
    EXPECT_EQ(Doc.CaseColorList, (std::vector<COLORREF> {0x111111, 0x222222, 0x333333, defaults[3], defaults[4]}));
    EXPECT_EQ(View.Settings.LoadCaseShown, (std::vector<int> {1, 0, 1, 0, 1}));
    EXPECT_EQ(Ids(Doc.LoadCases), (std::vector<int> {1, 2, 3, 4, 5}));

    Host.ExpectOk("CLoadCaseDlg", {{"LoadCases.rows", "2"}});
    Run(ID_LOADCASE);
    EXPECT_EQ(Doc.CaseColorList, (std::vector<COLORREF> {0x111111, 0x222222}));
    EXPECT_EQ(View.Settings.LoadCaseShown, (std::vector<int> {1, 0}));

    // Two edits have been made by now, so hints and state count are taken afresh before the
    // cancelled dialog is checked.
    View.Hints.clear();
    States = Doc.GetStateCount();
    Host.ExpectCancel("CLoadCaseDlg");
    Run(ID_LOADCASE);
    ExpectNoEdit();
}

// --- load combinations ------------------------------------------------------------------------

TEST_F(DataCommands, LoadCombinationsEditedOrPutBack)
{
    Doc.LoadCombinations[0].Terms.push_back({"Snow", 2.0});  // a case that no longer exists
    // A full copy made after the Snow term was added, so that putting back must restore that term
    // too.
    const std::vector<pqLoadComb> before = Doc.LoadCombinations;

    // Closed any other way than OK after edits: everything as it was, no notification.
    Host.ExpectResult("CLoadComboDlg", IDABORT, {{"Combinations[0].Case1", "5"}, {"Combinations.rows", "1"}});
    Run(ID_LOADCOMB);
    EXPECT_EQ(Doc.LoadCombinations, before);
    ExpectNoEdit();

    // CaseN is the column of the Nth load case, so Case1 is Dead, Case2 Live and Case3 Wind. Snow
    // has no column, and the edit has to carry its term along unseen.
    Host.ExpectOk("CLoadComboDlg", {{"Combinations[0].Case1", "1.4"},
                                    {"Combinations[0].Case3", "0.5"},
                                    {"Combinations[1].Case1", "0"},
                                    {"Combinations.rows", "3"},
                                    {"Combinations[2].Case2", "1"},
                                    {"Combinations[2].PDelta", "1"}});
    Run(ID_LOADCOMB);
    ExpectOneEdit(0x3F80000);
    // A changed factor stays in its place, the unseen Snow term is kept, and the factor for Wind,
    // which C1 did not use before, is appended at the end.
    EXPECT_EQ(Terms(0), (std::vector<std::string> {"Dead 1.4", "Live 1.6", "Snow 2", "Wind 0.5"}));
    // A factor of 0 removes the term instead of storing it: C2 had Dead 0.9 and is left with Wind.
    EXPECT_EQ(Terms(1), (std::vector<std::string> {"Wind 1"}));
    EXPECT_EQ(Terms(2), (std::vector<std::string> {"Live 1"}));
    EXPECT_EQ(Doc.LoadCombinations[2].Label, "Combination 3");
    EXPECT_EQ(Doc.LoadCombinations[2].PDelta, 1);
    // One entry per combination, so the results list has to grow along with the table.
    EXPECT_EQ(Doc.CombinationResults.size(), 3u);
}

// --- properties -------------------------------------------------------------------------------

TEST_F(DataCommands, ShortenedPropertyListsRepairTheReferences)
{
    struct Case {
        UINT id;
        const char* dialog;
        const char* table;
        int rows;  // rows before
        int hint;
        const char* message;
        // Reads the references in a fixed order, so that the same call before and after a dialog
        // gives comparable lists.
        std::function<std::vector<int>(CMainDoc&)> references;
        std::vector<int> afterDelete;
    } cases[] = {
        {ID_MATERIAL,
         "CMaterialDlg",
         "Materials",
         3,
         0x4001E,
         "Some materials have been deleted.\nInvalid materials in elements are assigned to defaults.",
         [](CMainDoc& d) {
             // Members 1 to 3, the Shell3, the Shell4, the brick. After material 3 is deleted its
             // users fall back to 1, while member 3 keeps its 2.
             return std::vector<int> {d.Beams[0].Mat,   d.Beams[1].Mat,   d.Beams[2].Mat,
                                      d.Shell3s[0].Mat, d.Shell4s[0].Mat, d.Bricks[0].Mat};
         },
         {1, 1, 2, 1, 1, 1}},
        {ID_SECTION,
         "CSectionDlg",
         "Sections",
         2,
         0x40002,
         "Some sections have been deleted.\nInvalid sections in elements are assigned to defaults.",
         [](CMainDoc& d) {
             return std::vector<int> {d.Beams[0].Sect, d.Beams[1].Sect, d.Beams[2].Sect};
         },
         {1, 1, 1}},
        {ID_THICKNESS,
         "CThickDlg",
         "Thicknesses",
         2,
         0x4000C,
         "Some thicknesses have been deleted.\nInvalid thicknesses in elements are assigned to defaults.",
         [](CMainDoc& d) {
             return std::vector<int> {d.Shell3s[0].Thick, d.Shell4s[0].Thick};
         },
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        TearDown();
        SetUp();
        const std::vector<int> original = c.references(Doc);
        const std::string rows = std::string(c.table) + ".rows";
        // The last entry replaced by a new one: the length is kept, nothing is examined.
        Host.ExpectOk(c.dialog, {{rows, std::to_string(c.rows - 1).c_str()}, {rows, std::to_string(c.rows).c_str()}});
        Run(c.id);
        EXPECT_TRUE(Boxes().empty());
        // A new entry stands where the deleted one was, so the numbers in the elements still fall
        // within the list and are left as they are.
        EXPECT_EQ(c.references(Doc), original);
        // Checked before the second dialog, because the baseline allows for one edit.
        ExpectOneEdit(c.hint);

        Host.ExpectOk(c.dialog, {{rows, std::to_string(c.rows - 1).c_str()}});
        Run(c.id);
        // The list holds the boxes of both runs, so a single message shows that the first run
        // stayed silent.
        EXPECT_EQ(Boxes(), std::vector<CString> {c.message});
        EXPECT_EQ(c.references(Doc), c.afterDelete);
    }
}

TEST_F(DataCommands, PropertyGivenToTheSelection)
{
    // Current counts from 1 in the dialog and from 0 in the document, so "2" here is
    // CurrentMaterial 1 below.
    Host.ExpectOk("CMaterialDlg", {{"Current", "2"}, {"AssignToSelection", "1"}});
    Run(ID_MATERIAL);
    ExpectOneEdit(0x4001E);
    // Member 2, the Shell3 and the brick were selected; member 1, 3 and the Shell4 were not.
    EXPECT_EQ((std::vector<int> {Doc.Beams[0].Mat, Doc.Beams[1].Mat, Doc.Beams[2].Mat, Doc.Shell3s[0].Mat,
                                 Doc.Shell4s[0].Mat, Doc.Bricks[0].Mat}),
              (std::vector<int> {3, 2, 2, 2, 3, 2}));
    // Assigning uses up the selection: the elements that received the material are no longer
    // selected.
    EXPECT_FALSE(IsRecordSelected(Doc.Beams[1]));
    EXPECT_FALSE(IsRecordSelected(Doc.Shell3s[0]));
    EXPECT_FALSE(IsRecordSelected(Doc.Bricks[0]));
    EXPECT_EQ(Doc.CurrentMaterial, 1);

    // A number past the list would give the elements a material that does not exist.
    Doc.Beams[1].Flags = RECORD_SELECTED;
    Host.ExpectOk("CMaterialDlg", {{"Current", "4"}, {"AssignToSelection", "1"}});
    EXPECT_THROW(Run(ID_MATERIAL), DialogScriptError);
    // Still the 2 given by the first dialog, so the refusal came before anything was written.
    EXPECT_EQ(Doc.Beams[1].Mat, 2);
    Host.ClearScript();

    // Without the choice a current number past the list becomes the first.
    Host.ExpectOk("CSectionDlg", {{"Current", "7"}});
    Run(ID_SECTION);
    // Number 7 with two sections falls back to index 0. No assignment was asked for, so member 2
    // keeps its selection.
    EXPECT_EQ(Doc.CurrentSection, 0);
    EXPECT_TRUE(IsRecordSelected(Doc.Beams[1]));
}

TEST_F(DataCommands, SectionsNotifyAfterAnotherCloseOnlyWhenTheListChanged)
{
    Host.ExpectResult("CSectionDlg", IDABORT);
    Run(ID_SECTION);
    ExpectNoEdit();
    // The section table writes straight to the model, so an edit survives a close that is not OK
    // and has to be notified. The load combinations behave differently: they are put back.
    Host.ExpectResult("CSectionDlg", IDABORT, {{"Sections[1].A", "25"}, {"Current", "2"}});
    Run(ID_SECTION);
    ExpectOneEdit(0x40002);
    EXPECT_EQ(Doc.Sections[1].A, 25.0);
    EXPECT_EQ(Doc.CurrentSection, 0) << "nothing else of an accepted dialog happens";
}

TEST_F(DataCommands, NewPropertyRowsTakeTheNextIdAndTheModelsUnits)
{
    Doc.Units.UnitIds[UNIT_DIMENSION] = 2;  // mm
    Host.ExpectOk("CThickDlg", {{"Thicknesses.rows", "3"}});
    Run(ID_THICKNESS);
    ASSERT_EQ(Doc.Thicknesses.size(), 3u);
    EXPECT_EQ(Doc.Thicknesses[2].Id, 3);
    EXPECT_EQ(Doc.Thicknesses[2].Label, "Thickness 3");
    // The default thickness is given in inches, so a model in mm must receive it times 25.4.
    EXPECT_NEAR(Doc.Thicknesses[2].fThick, pqThick {}.fThick * 25.4, 1e-9);
}

// The strengths the Materials table does not show come from the model's units as well.
TEST_F(DataCommands, NewMaterialsHoldEveryValueInTheModelsUnits)
{
    pqUnit metric = Doc.Units;
    metric.UnitIds[UNIT_MODULUS] = 78;  // kN/m^2
    metric.UnitIds[UNIT_STRESS] = 73;   // N/mm^2
    // Converts the existing values from the old units to the new, so it has to run while Doc.Units
    // still holds the old ones. Storing the new units first would make both arguments equal.
    Doc.ConvertUnits(Doc.Units, metric);
    Doc.Units = metric;
    const size_t count = Doc.Materials.size();
    CString rows;
    rows.Format("%d", static_cast<int>(count + 1));
    Host.ExpectOk("CMaterialDlg", {{"Materials.rows", rows}});
    Run(ID_MATERIAL);
    ASSERT_EQ(Doc.Materials.size(), count + 1);
    const pqMat& m = Doc.Materials.back();
    // A plain record, whose defaults are in psi, as the reference for the new row.
    const pqMat english;
    const double psi = pqUnitFactor(69);
    // Default times the factor of psi, divided by the factor of the target unit. In size, 1 psi is
    // about 6.895 kN/m^2 or 0.006895 N/mm^2, so a row left in psi would miss by far.
    EXPECT_NEAR(m.fc, english.fc * psi / pqUnitFactor(73), 1e-9);
    EXPECT_NEAR(m.fy, english.fy * psi / pqUnitFactor(73), 1e-9);
    EXPECT_NEAR(m.fys, english.fys * psi / pqUnitFactor(73), 1e-9);
    // E goes by the modulus unit and the strengths by the stress unit, so a mix-up of the two
    // would be off by a factor of 1000.
    EXPECT_NEAR(m.E, english.E * psi / pqUnitFactor(78), 1e-6);
}

TEST_F(DataCommands, RcMaterialsEditStrengthsOnly)
{
    Host.ExpectOk("CMaterialRcDlg", {{"Materials[1].fc", "5000"}, {"Materials[2].fy", "75000"}});
    Run(ID_RCMATERIAL);
    ExpectOneEdit(0x24435CE);
    EXPECT_EQ(Doc.Materials[1].fc, 5000.0);
    EXPECT_EQ(Doc.Materials[2].fy, 75000.0);
    // Row count, name and id belong to the general materials table, and touching any of them here
    // is refused.
    for (const char* key : {"Materials.rows", "Materials[0].Name", "Materials[0].Id"}) {
        Host.ExpectOk("CMaterialRcDlg", {{key, "2"}});
        EXPECT_THROW(Run(ID_RCMATERIAL), DialogScriptError) << key;
        Host.ClearScript();
    }
    EXPECT_EQ(Doc.Materials.size(), 3u);
}
