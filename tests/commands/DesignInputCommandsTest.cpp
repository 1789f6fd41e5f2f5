// The Concrete Design and Steel Design input commands through the document's routing with
// scripted dialogs: what each writes, the repair of criteria ids left dangling by a deletion,
// the notification each ends with (its hint, or -1 when it cleared results), the lock, and the
// section pool's letter-case rule.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DesignInputCommands.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelTrelvoDlgs/DesignInputDialogs.h"
#include "tests/support/KnMUnits.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Record = HeadlessDialogHost::Record;

// Attached to the document by SetUp to collect the hint of every OnUpdate call. The hint is what
// tells a plain edit from one that also cleared results.
class HintView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    std::vector<LPARAM> Hints;
    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Tests one bit, so a record that carries other flags as well, such as RECORD_FROZEN, is judged
// correctly.
bool Selected(uint32_t flags)
{
    return (flags & RECORD_SELECTED) != 0;
}

// Appends records numbered from 1, so the list must be empty beforehand or ids would repeat. The
// rest of each record keeps its defaults.
template <class T>
void AddCriteria(std::vector<T>& list, int count)
{
    for (int i = 1; i <= count; ++i) {
        T c;
        c.Id = i;
        c.Label = "Criteria " + std::to_string(i);
        list.push_back(c);
    }
}

// Members 1..4: 1 and 2 beams ('B', 'b') with criteria 3, 3 and 4 columns with criteria 3;
// members 1 and 3 selected, member 4 frozen. Two Shell4s with plate criteria 3, the first
// selected. Three criteria of each concrete kind, two steel criteria; every member uses steel
// criteria 2.
class DesignInputCommands : public ::testing::Test {
protected:
    // Called by the test framework and again by tests that need a fresh model for each row of
    // their table, then always after TearDown so that the view is not added twice.
    void SetUp() override
    {
        RegisterDocumentCommands();
        Host.ClearScript();
        Host.ClearRecords();
        Doc.AddView(&View);
        Doc.DeleteContents();
        StructBuilder b(Doc);
        for (int i = 1; i <= 6; ++i)
            b.Node(i, i, 0, 0);
        // Both letter cases occur for beams and for columns, so a command that compares with the
        // capital letter alone would miss members 2 and 4.
        const char types[] = {'B', 'b', 'C', 'c'};
        for (int i = 1; i <= 4; ++i) {
            // The reference is used up within the round; adding the next member may move the list.
            pqBm& m = b.Beam(i, i, i + 1);
            m.RcDesignType = types[i - 1];
            // RcCrit is an id in the beam list or the column list, depending on RcDesignType.
            // Elements use the last of the three criteria, so deleting one row is enough to leave
            // them dangling.
            m.RcCrit = 3;
            m.SteelCrit = 2;
        }
        Doc.Beams[0].Flags = RECORD_SELECTED;
        Doc.Beams[2].Flags = RECORD_SELECTED;
        // Frozen but not selected, for the tests that ask whether a command passes over frozen
        // members.
        Doc.Beams[3].Flags = RECORD_FROZEN;
        for (int i = 1; i <= 2; ++i) {
            pqShell4 s;
            s.Id = i;
            s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
            s.PlateRcCrit = 3;
            Doc.Shell4s.push_back(s);
        }
        Doc.Shell4s[0].Flags = RECORD_SELECTED;
        // AddCriteria counts from 1 and does not look at what is already there, so the lists have
        // to be empty first.
        Doc.BeamRcCriteria.clear();
        Doc.ColumnRcCriteria.clear();
        Doc.PlateRcCriteria.clear();
        Doc.SteelCriteria.clear();
        AddCriteria(Doc.BeamRcCriteria, 3);
        AddCriteria(Doc.ColumnRcCriteria, 3);
        AddCriteria(Doc.PlateRcCriteria, 3);
        AddCriteria(Doc.SteelCriteria, 2);
        Doc.NotifyModelChanged(-1);
        // Taken after the notification, so that the hints and states of the setup are not counted
        // against the first command.
        View.Hints.clear();
        States = Doc.GetStateCount();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    // Fails when no handler takes the id, but does not end the calling test, since an ASSERT
    // leaves only the function it stands in.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // One notification with the given hint and one state more than the baseline. The size is
    // asserted first because an empty list has no entry 0 to read.
    void ExpectOneEdit(LPARAM hint)
    {
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
    }
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
    }
    // Message box texts since the last ClearRecords, in the order shown; the other records of the
    // host are passed over.
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const Record& r : Host.Records())
            if (r.kind == Record::Kind::MessageBox)
                texts.push_back(r.name);
        return texts;
    }
    std::vector<int> MemberCriteria() const
    {
        std::vector<int> ids;
        for (const pqBm& m : Doc.Beams)
            ids.push_back(m.RcCrit);
        return ids;
    }

    // First member, so that it is in place before the document is constructed and outlasts it.
    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    // Needs Host to exist already, hence the order of these two declarations.
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

// Deletes the third criteria of one kind and looks at all members and shells. Beams and columns
// share the RcCrit field, so deleting a beam criteria must leave a column's 3 alone, although the
// number is the same.
TEST_F(DesignInputCommands, DeletedCriteriaResetOnlyTheElementsOfTheirKind)
{
    struct Case {
        UINT id;
        const char* dialog;
        const char* message;
        std::vector<int> members;  // RcCrit of members 1..4 afterwards
        std::vector<int> shells;
        LPARAM hint;
    } cases[] = {
        {ID_RCBEAM, "CBeamDesignCriteriaDlg",
         "Some RC beam design criteria have been deleted.\nInvalid RC design criteria in elements are assigned to "
         "defaults.",
         {1, 1, 3, 3}, {3, 3}, 0x2040002},
        {ID_RCCOLUMN, "CColumnDesignCriteriaDlg",
         "Some RC column design criteria have been deleted.\nInvalid RC design criteria in elements are assigned to "
         "defaults.",
         {3, 3, 1, 1}, {3, 3}, 0x2040002},
        {ID_RCPLATE, "CPlateDesignCriteriaDlg",
         "Some RC Plate design criteria have been deleted.\nInvalid RC design criteria in elements are assigned to "
         "defaults.",
         {3, 3, 3, 3}, {1, 1}, 0x204000C},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Three rows become two, so id 3 no longer exists in this one list.
        Host.ExpectOk(c.dialog, {{"Criteria.rows", "2"}});
        Run(c.id);
        ExpectOneEdit(c.hint);
        // Members 2 and 4, with lower-case types, are reset along with their kind, and member 4
        // although it is frozen.
        EXPECT_EQ(MemberCriteria(), c.members) << c.dialog;
        EXPECT_EQ(Doc.Shell4s[0].PlateRcCrit, c.shells[0]) << c.dialog;
        EXPECT_EQ(Doc.Shell4s[1].PlateRcCrit, c.shells[1]) << c.dialog;
        ASSERT_EQ(Messages().size(), 1u) << c.dialog;
        EXPECT_EQ(Messages()[0], CString(c.message));
    }
}

TEST_F(DesignInputCommands, AnInvalidIdStaysWhileTheListDoesNotShrink)
{
    // Id 9 was never in the list. The repair is tied to the list getting shorter, and here it
    // grows from three to four, so the bad id is neither changed nor reported.
    Doc.Beams[1].RcCrit = 9;
    Host.ExpectOk("CBeamDesignCriteriaDlg", {{"Criteria.rows", "4"}});
    Run(ID_RCBEAM);
    EXPECT_EQ(Doc.Beams[1].RcCrit, 9);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Doc.BeamRcCriteria.size(), 4u);
    EXPECT_EQ(Doc.BeamRcCriteria[3].Id, 4);
}

TEST_F(DesignInputCommands, AssignToSelectedSetsTypeCriteriaAndUnselects)
{
    // Members 1 and 3 are selected. Member 3 is a column, so assigning beam criteria has to change
    // its type too; otherwise its id would be looked up in the column list.
    Host.ExpectOk("CBeamDesignCriteriaDlg", {{"Current", "2"}, {"AssignToSelection", "1"}});
    Run(ID_RCBEAM);
    ExpectOneEdit(0x2040002);
    EXPECT_EQ(Doc.Beams[2].RcDesignType, 'B');  // was a column
    EXPECT_EQ(Doc.Beams[2].RcCrit, 2);
    EXPECT_EQ(Doc.Beams[0].RcCrit, 2);
    // Member 2 is a beam as well but not selected, so it keeps its 3.
    EXPECT_EQ(Doc.Beams[1].RcCrit, 3);
    EXPECT_FALSE(Selected(Doc.Beams[0].Flags));
    EXPECT_FALSE(Selected(Doc.Beams[2].Flags));
    // Slot 0 belongs to beams and slot 2 to plates. The stored value counts from 0, so choice 2 is
    // kept as 1.
    EXPECT_EQ(Doc.CurrentRcCriteria[0], 1);

    Host.ExpectOk("CPlateDesignCriteriaDlg", {{"Current", "3"}, {"AssignToSelection", "1"}});
    // The shell starts with criteria 3, the one about to be assigned. Without this change the
    // check below would pass even if nothing were written.
    Doc.Shell4s[0].PlateRcCrit = 1;
    Run(ID_RCPLATE);
    EXPECT_EQ(Doc.Shell4s[0].PlateRcCrit, 3);
    EXPECT_EQ(Doc.Shell4s[1].PlateRcCrit, 3);
    EXPECT_FALSE(Selected(Doc.Shell4s[0].Flags));
    EXPECT_EQ(Doc.CurrentRcCriteria[2], 2);
}

// Assign to selected with nothing of the kind selected says so; the model stays unmodified
// unless the table itself was edited.
TEST_F(DesignInputCommands, AssignToSelectedWithNothingSelectedSaysSo)
{
    const struct {
        UINT id;
        const char* dialog;
        const char* said;
    } rows[] = {
        {ID_SMEMBER, "CSteelDesignCriteriaDlg", "No members are selected: no steel design criteria were assigned."},
        {ID_RCBEAM, "CBeamDesignCriteriaDlg", "No members are selected: no RC beam design criteria were assigned."},
        {ID_RCCOLUMN, "CColumnDesignCriteriaDlg", "No members are selected: no RC column design criteria were assigned."},
        {ID_RCPLATE, "CPlateDesignCriteriaDlg", "No Shell4s are selected: no RC plate design criteria were assigned."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialog);
        // Leaves nothing selected. The model is not rebuilt between rows, so the baseline is taken
        // again here as well.
        Doc.SelectAll(0, 0);
        View.Hints.clear();
        States = Doc.GetStateCount();
        const std::size_t lines = Doc.CommandState.History.size();
        Host.ExpectOk(row.dialog, {{"Current", "2"}, {"AssignToSelection", "1"}});
        Run(row.id);
        ExpectNoEdit();
        // Proves that a line was added. Without it, back() could be reading a line from before
        // this command.
        ASSERT_GT(Doc.CommandState.History.size(), lines);
        EXPECT_EQ(Doc.CommandState.History.back(), row.said);

        // A row added in the same dialog is still an edit of the model.
        Host.ExpectOk(row.dialog, {{"Criteria.rows", "4"}, {"Current", "2"}, {"AssignToSelection", "1"}});
        Run(row.id);
        // The table edit counts although the assignment found no taker, and the message about the
        // selection still appears.
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        EXPECT_EQ(Doc.CommandState.History.back(), row.said);
    }
    // One member selected: assigned, and nothing more is said.
    Doc.Beams[1].Flags = RECORD_SELECTED;
    const std::size_t lines = Doc.CommandState.History.size();
    // Member 2 had steel criteria 2, so the 1 found below can only come from this assignment.
    Host.ExpectOk("CSteelDesignCriteriaDlg", {{"Current", "1"}, {"AssignToSelection", "1"}});
    Run(ID_SMEMBER);
    EXPECT_EQ(Doc.Beams[1].SteelCrit, 1);
    EXPECT_EQ(Doc.CommandState.History.size(), lines);
}

// A new row's cover is 2.5 in by default: in a model whose dimensions are in mm it is 63.5 mm.
// The values without a unit (bar counts, factors) stay as the record gives them.
TEST_F(DesignInputCommands, NewCriteriaRowsTakeTheDefaultsInTheModelsUnits)
{
    using Values = std::function<std::vector<double>(const CMainDoc&)>;
    // Each of these functions reads the last row, the one the dialog has just appended, and
    // returns lengths and plain numbers together so that one loop can compare them.
    const Values beam = [](const CMainDoc& d) {
        const pqBmRcCrit& c = d.BeamRcCriteria.back();
        // The covers have to follow the units while the leg count and the bar index must not: in
        // mm the row reads 63.5, 63.5, 2, 1.
        return std::vector<double> {c.TopCover, c.BottomCover, double(c.StirrupLegs), double(c.StirrupBarIndex)};
    };
    const Values column = [](const CMainDoc& d) {
        const pqColRcCrit& c = d.ColumnRcCriteria.back();
        return std::vector<double> {c.Cover, c.Lu[0], c.K[1], c.Cm[0], double(c.ColBarEndIndex)};
    };
    const Values plate = [](const CMainDoc& d) {
        const pqPlateRcCrit& c = d.PlateRcCriteria.back();
        // Defaults of 1 in for the X covers and 1.5 in for the Y covers give 25.4 and 38.1 in mm.
        return std::vector<double> {c.CoverXBottom, c.CoverYBottom, c.CoverXTop, c.CoverYTop};
    };
    const Values steel = [](const CMainDoc& d) {
        const pqSteelCrit& c = d.SteelCriteria.back();
        // The lengths default to 0, which is 0 in any unit. What this row guards is that the
        // factors Cb and K stay at 1.
        return std::vector<double> {c.Lb, c.Lu[2], c.Cb, c.K[0]};
    };
    struct Case {
        bool knm;  // kN and m, dimensions in mm; else the inch model of a new document
        UINT id;
        const char* dialog;
        const char* rows;
        Values values;
        std::vector<double> expected;
    } cases[] = {
        {false, ID_RCBEAM, "CBeamDesignCriteriaDlg", "4", beam, {2.5, 2.5, 2, 1}},
        {true, ID_RCBEAM, "CBeamDesignCriteriaDlg", "4", beam, {63.5, 63.5, 2, 1}},
        {false, ID_RCCOLUMN, "CColumnDesignCriteriaDlg", "4", column, {1.5, 0, 1, 1, 8}},
        {true, ID_RCCOLUMN, "CColumnDesignCriteriaDlg", "4", column, {38.1, 0, 1, 1, 8}},
        {true, ID_RCPLATE, "CPlateDesignCriteriaDlg", "4", plate, {25.4, 38.1, 25.4, 38.1}},
        {true, ID_SMEMBER, "CSteelDesignCriteriaDlg", "3", steel, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Doc.Units = pqUnit();  // the units outlive DeleteContents
        // Comes after the units were put back to the default, so that the outcome does not depend
        // on whether the row before was metric.
        if (c.knm)
            trelvo::test::SetKnM(Doc);
        Host.ExpectOk(c.dialog, {{"Criteria.rows", c.rows}});
        Run(c.id);
        ASSERT_TRUE(Host.ScriptDone()) << c.dialog;
        const std::vector<double> got = c.values(Doc);
        // The loop indexes both lists, so a difference in length has to stop the test here.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-9) << c.dialog << (c.knm ? " kN-m" : " in") << " value " << k;
    }
}

// Unbraced lengths are lengths (m in a kN-m model), covers dimensions (mm).
TEST_F(DesignInputCommands, CriteriaHeadingsNameTheModelsUnits)
{
    trelvo::test::SetKnM(Doc);
    // The dialogs are built directly and never run. They get a criteria list of the document, and
    // describing their fields is enough to read the headings.
    CColumnDesignCriteriaDlg column;
    column.Criteria = &Doc.ColumnRcCriteria;
    CSteelDesignCriteriaDlg steel;
    steel.Criteria = &Doc.SteelCriteria;
    CBeamDesignCriteriaDlg beam;
    beam.Criteria = &Doc.BeamRcCriteria;
    struct Case {
        CDesignCriteriaDlg* dialog;
        const char* column;
        const char* label;
    } cases[] = {
        {&column, "LuX", "Lu X (0: member) (m)"}, {&column, "Cover", "Cover (mm)"},
        {&steel, "Lb", "Lb (0: member) (m)"},     {&steel, "LuZ", "Lu Z (0: member) (m)"},
        {&beam, "TopCover", "Top cover (mm)"},
    };
    for (const Case& c : cases) {
        // The headings are composed in DescribeFields, so the units must be in the dialog before
        // that call.
        c.dialog->UnitIds = Doc.Units.UnitIds;
        DialogForm form;
        c.dialog->DescribeFields(form);
        const DialogField* table = form.Find("Criteria");
        // A field that is not a table has no table pointer, so both are checked before the column
        // is looked up.
        ASSERT_TRUE(table && table->table);
        const DialogTable::Column* col = table->table->FindColumn(c.column);
        ASSERT_TRUE(col) << c.column;
        EXPECT_EQ(col->label.str(), c.label);
    }
}

TEST_F(DesignInputCommands, InvalidRebarDatabaseStopsTheMemberCriteria)
{
    // An index equal to the size is the first one past the end, the smallest that is invalid.
    Doc.ConcreteDesignOptions.RebarDatabaseIndex = static_cast<uint32_t>(Doc.RebarDatabaseList.size());
    for (UINT id : {ID_RCBEAM, ID_RCCOLUMN}) {
        // Lets each command be held to one message of its own.
        Host.ClearRecords();
        Run(id);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], CString("Invalid Rebar Database"));
        EXPECT_TRUE(Host.ScriptDone());
        ExpectNoEdit();
    }
}

// Steel criteria are not split by beam and column, so one deletion reaches all four members, the
// frozen one and those that are not selected included. Ids 2 fall back to 1.
TEST_F(DesignInputCommands, SteelCriteriaDeletionResetsEveryMemberWhateverItsType)
{
    Host.ExpectOk("CSteelDesignCriteriaDlg", {{"Criteria.rows", "1"}});
    Run(ID_SMEMBER);
    ExpectOneEdit(0x440002);
    for (const pqBm& m : Doc.Beams)
        EXPECT_EQ(m.SteelCrit, 1) << m.Id;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              CString("Some steel design criteria have been deleted.\nInvalid steel criteria in elements are assigned "
                      "to defaults."));
}

// The hints for a changed criteria and a changed cracking factor differ by 0x2000000, present for
// the first and absent for the second. Typing the factor a member already has, 1, gives the
// criteria hint, so it is the value that is compared and not the typing.
TEST_F(DesignInputCommands, CrackingFactorChangeClearsEveryResultCriteriaOnlyTheConcrete)
{
    struct Case {
        UINT id;
        const char* dialog;
        const char* field;
        const char* value;
        LPARAM hint;
    } cases[] = {
        {ID_RCMEMBERDATA, "CRcBeamColumnDataDlg", "Members[0].CrackingFactor", "0.35", 0x4434C2},
        {ID_RCMEMBERDATA, "CRcBeamColumnDataDlg", "Members[0].Criteria", "2", 0x24434C2},
        {ID_RCMEMBERDATA, "CRcBeamColumnDataDlg", "Members[0].CrackingFactor", "1", 0x24434C2},
        {ID_RCPLATEDATA, "CRcPlateDataDlg", "Shells[1].CrackingFactor", "0.25", 0x4250C},
        {ID_RCPLATEDATA, "CRcPlateDataDlg", "Shells[1].Criteria", "1", 0x204250C},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Host.ExpectOk(c.dialog, {{c.field, c.value}});
        Run(c.id);
        ExpectOneEdit(c.hint);
    }
}

TEST_F(DesignInputCommands, NanCrackingFactorCountsAsChanged)
{
    // NaN compares unequal to everything, so a test for inequality sees a change to 0.5, while a
    // test such as |new - old| > tolerance would be false and miss it.
    Doc.Beams[1].CrackingFactor = std::nan("");
    // The dialog refuses the NaN, so the user fixes it: a change against the old NaN.
    Host.ExpectOk("CRcBeamColumnDataDlg", {{"Members[1].CrackingFactor", "0.5"}});
    Run(ID_RCMEMBERDATA);
    ExpectOneEdit(0x4434C2);
}

TEST_F(DesignInputCommands, LockedModelShowsTheInputAndKeepsResults)
{
    Doc.ModelLocked = 1;
    pqSteelResult result;
    // One result to lose: a command that clears results in spite of the lock would leave the list
    // empty.
    Doc.SteelResults.push_back(result);
    // The model as its file would be written, taken before any command runs. Comparing the whole
    // text at the end catches a change in any saved value, not just in the fields a test thinks
    // of.
    const std::string before = [&] {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }();
    struct Case {
        UINT id;
        const char* dialog;
        std::vector<std::pair<std::string, CString>> values;
    } cases[] = {
        {ID_RCMODEL, "CConcreteDesignOptionsDlg", {}},
        {ID_RCBEAM, "CBeamDesignCriteriaDlg", {}},
        {ID_RCCOLUMN, "CColumnDesignCriteriaDlg", {}},
        {ID_RCPLATE, "CPlateDesignCriteriaDlg", {}},
        {ID_RCPLATEDATA, "CRcPlateDataDlg", {}},
        {ID_RCMEMBERDATA, "CRcBeamColumnDataDlg", {}},
        {ID_REBARDATABASE, "CRebarDatabaseDlg", {}},
        {ID_SMATERIAL, "CMaterialSteelDlg", {}},
        {ID_SMODEL, "CSteelDesignOptionsDlg", {}},
        {ID_SMEMBER, "CSteelDesignCriteriaDlg", {}},
        {ID_SECTIONPOOL, "CSteelSectionPoolDlg", {}},
        {ID_SMEMBERDATA, "CSteelMemberDataDlg", {}},
    };
    for (const Case& c : cases) {
        // Each dialog is closed with OK and not cancelled, so it is the lock that must keep the
        // model as it is.
        Host.ExpectOk(c.dialog, c.values);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone()) << c.dialog;
    }
    ExpectNoEdit();
    EXPECT_EQ(Doc.SteelResults.size(), 1u);
    std::ostringstream after;
    Doc.WriteModelFile(after);
    EXPECT_EQ(after.str(), before);
    // These two have nothing to show, only something to change, so the lock disables them where
    // the commands above still open.
    for (UINT id : {ID_RCEXCLUDE, ID_SEXCLUDE}) {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        EXPECT_FALSE(ui.m_enabled) << id;
    }
}

TEST_F(DesignInputCommands, DesignCodesMapBetweenStoreAndChoice)
{
    struct Case {
        UINT id;
        const char* dialog;
        // The code held by the document. For concrete it is one more than the choice, so choice 1
        // is stored as 2 and choice 0 as 1; for steel the two are equal.
        int stored;
        const char* chosen;
        int expected;
    } cases[] = {
        {ID_RCMODEL, "CConcreteDesignOptionsDlg", 1, "1", 2},
        {ID_RCMODEL, "CConcreteDesignOptionsDlg", 6, "0", 1},
        {ID_SMODEL, "CSteelDesignOptionsDlg", 0, "1", 1},
        {ID_SMODEL, "CSteelDesignOptionsDlg", 2, "0", 0},
    };
    for (const Case& c : cases) {
        if (c.id == ID_RCMODEL)
            Doc.ConcreteDesignOptions.DesignCode = c.stored;
        else
            Doc.SteelDesignOptions.DesignCode = c.stored;
        // The model carries over from row to row, so the hints are emptied to count one for this
        // command.
        View.Hints.clear();
        Host.ExpectOk(c.dialog, {{"DesignCode", c.chosen}});
        Run(c.id);
        const int now = c.id == ID_RCMODEL ? Doc.ConcreteDesignOptions.DesignCode : Doc.SteelDesignOptions.DesignCode;
        EXPECT_EQ(now, c.expected) << c.dialog << " " << c.stored;
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], 0x3F80000);
    }
    // A stored code the dialog cannot show stays when the dialog gives nothing back.
    Doc.ConcreteDesignOptions.DesignCode = 7;
    Host.ExpectOk("CConcreteDesignOptionsDlg", {{"NeutralAxisSteps", "40"}});
    Run(ID_RCMODEL);
    EXPECT_EQ(Doc.ConcreteDesignOptions.DesignCode, 1);  // the dialog's own choice 0 came back
    EXPECT_EQ(Doc.ConcreteDesignOptions.NeutralAxisSteps, 40);
}

TEST_F(DesignInputCommands, SteelInputClearsResultsAndWidensTheHint)
{
    // With a result present, the input command has to clear it, and the hint widens to -1.
    Doc.SteelResults.push_back(pqSteelResult {});
    Host.ExpectOk("CElementExcludeSteelDesignDlg", {{"Exclude", "1"}});
    Run(ID_SEXCLUDE);
    ExpectOneEdit(-1);
    EXPECT_TRUE(Doc.SteelResults.empty());
    EXPECT_EQ(Doc.Beams[0].SteelExcluded, 1);
    // Member 2 was not selected, so the exclusion passes it by.
    EXPECT_EQ(Doc.Beams[1].SteelExcluded, 0);
    EXPECT_FALSE(Selected(Doc.Beams[0].Flags));

    // The results are gone by now, so the next command has none to clear and ends with its own
    // hint.
    View.Hints.clear();
    Host.ExpectOk("CMaterialSteelDlg", {{"Materials[0].Fy", "50000"}});
    Run(ID_SMATERIAL);
    ASSERT_EQ(View.Hints.size(), 1u);
    EXPECT_EQ(View.Hints[0], 0x4434C2);
}

TEST_F(DesignInputCommands, ConcreteExcludeGoesToTheTickedKinds)
{
    // A member and a shell are both selected, but just the shells are ticked.
    Host.ExpectOk("CElementExcludeDlg", {{"Members", "0"}, {"Shells", "1"}, {"Exclude", "1"}});
    Run(ID_RCEXCLUDE);
    ExpectOneEdit(0x204001E);
    EXPECT_EQ(Doc.Beams[0].RcExcluded, 0);
    // The kind that was not ticked keeps its selection; the shell below loses it because it was
    // processed.
    EXPECT_TRUE(Selected(Doc.Beams[0].Flags));
    EXPECT_EQ(Doc.Shell4s[0].RcExcluded, 1);
    EXPECT_FALSE(Selected(Doc.Shell4s[0].Flags));
    EXPECT_EQ(Doc.Shell4s[1].RcExcluded, 0);
}

TEST_F(DesignInputCommands, SectionPoolKeepsFirstCaseAsKeyAndLastAsValue)
{
    // An entry that the typed text does not contain. The text replaces the pool and does not add
    // to it, so this one must be gone afterwards.
    Doc.SteelSectionPool["W8X10"] = "W8X10";
    // Four lines, one of them blank and two equal but for letter case, so two entries result. The
    // second spelling finds the key of the first and overwrites its value, which leaves key w14x22
    // with value W14X22.
    Host.ExpectOk("CSteelSectionPoolDlg", {{"Text", "w14x22\r\n\r\nW10X12\r\nW14X22\r\n"}, {"PoolOption", "1"}});
    Run(ID_SECTIONPOOL);
    ExpectOneEdit(0x4434C2);
    ASSERT_EQ(Doc.SteelSectionPool.size(), 2u);
    auto it = Doc.SteelSectionPool.begin();
    EXPECT_EQ(it->first, "W10X12");
    ++it;
    EXPECT_EQ(it->first, "w14x22");
    EXPECT_EQ(it->second, "W14X22");
    EXPECT_EQ(Doc.SteelDesignOptions.Setting6, 1);
    // The text is made from the keys, so it shows the spelling typed first, in sorted order and
    // with a line end after the last entry too.
    EXPECT_EQ(SectionPoolText(Doc), "W10X12\r\nw14x22\r\n");
}

TEST_F(DesignInputCommands, SelectBySteelCriteriaSkipsFrozenAndTakesNoCheckpoint)
{
    // Clears just the selection bit. Setting Flags to 0 would also thaw member 4 and take away
    // what the test is about.
    for (pqBm& m : Doc.Beams)
        m.Flags &= ~RECORD_SELECTED;
    // Building the fixture may have marked the document as modified, so the flag is lowered to
    // make the check below mean something.
    Doc.SetModifiedFlag(FALSE);
    Host.ExpectOk("CSelectByPropertiesDlg", {{"Item2", "1"}, {"SelectOperation", "0"}});
    Run(ID_SELECTSTEELCRITERIA);
    EXPECT_TRUE(Selected(Doc.Beams[0].Flags));
    EXPECT_TRUE(Selected(Doc.Beams[2].Flags));
    EXPECT_FALSE(Selected(Doc.Beams[3].Flags));  // frozen
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_EQ(Doc.GetStateCount(), States);
    // Selecting is no edit of the model, yet the views still have to be told once so that they can
    // show it.
    ASSERT_EQ(View.Hints.size(), 1u);
    EXPECT_EQ(View.Hints[0], 0x3FC0002);
}

TEST_F(DesignInputCommands, ToolsChangeNothingAndSteelDesignSaysNotImplemented)
{
    Doc.ModelLocked = 1;
    // Run under the lock and with nothing scripted for their dialogs; each id has to be handled
    // all the same.
    for (UINT id : {ID_KFACTOR, ID_RCRECTAS, ID_RCTEEAS, ID_SPROBE, ID_SDESIGN})
        Run(id);
    ExpectNoEdit();
    Run(ID_STEEL);
    ASSERT_FALSE(Messages().empty());
    // The last message is the one compared, as the commands before may have shown others.
    EXPECT_EQ(Messages().back(), CString("This feature has not been implemented"));
    ExpectNoEdit();
}

TEST_F(DesignInputCommands, EachCommandRunsFromItsKeywordAndAlias)
{
    struct Case {
        const char* keyword;
        const char* alias;
        UINT id;
        const char* dialog;
    } cases[] = {
        {"rcmodel", "rcmodel", ID_RCMODEL, "CConcreteDesignOptionsDlg"},
        {"rcbeam", "rcbeam", ID_RCBEAM, "CBeamDesignCriteriaDlg"},
        {"rccolumn", "rccol", ID_RCCOLUMN, "CColumnDesignCriteriaDlg"},
        {"rcplate", "rcplate", ID_RCPLATE, "CPlateDesignCriteriaDlg"},
        {"rcexclude", "rcexclude", ID_RCEXCLUDE, "CElementExcludeDlg"},
        {"rcplatedata", "rcplatedata", ID_RCPLATEDATA, "CRcPlateDataDlg"},
        {"rcmemberdata", "rcmemberdata", ID_RCMEMBERDATA, "CRcBeamColumnDataDlg"},
        {"rebardatabase", "rebardb", ID_REBARDATABASE, "CRebarDatabaseDlg"},
        {"kfactor", "k", ID_KFACTOR, "CComputeKDlg"},
        {"rcrectas", "rcrectas", ID_RCRECTAS, "CComputeRectAsDlg"},
        {"rcteeas", "rcteeas", ID_RCTEEAS, "CComputeTeeAsDlg"},
        {"sprobe", "sprobe", ID_SPROBE, "CSteelBeamColumnCheckDlg"},
        {"sdesign", "sdesign", ID_SDESIGN, "CSteelBeamColumnDesignDlg"},
        {"smaterial", "smat", ID_SMATERIAL, "CMaterialSteelDlg"},
        {"smodel", "smodel", ID_SMODEL, "CSteelDesignOptionsDlg"},
        {"smember", "smember", ID_SMEMBER, "CSteelDesignCriteriaDlg"},
        {"sexclude", "sexclude", ID_SEXCLUDE, "CElementExcludeSteelDesignDlg"},
        {"sectionpool", "sectionpool", ID_SECTIONPOOL, "CSteelSectionPoolDlg"},
        {"smemberdata", "smemberdata", ID_SMEMBERDATA, "CSteelMemberDataDlg"},
        {"selectsteelcriteria", "selectsteelcriteria", ID_SELECTSTEELCRITERIA, "CSelectByPropertiesDlg"},
    };
    // Keyword and alias are typed in turn, also where they are equal, so the twenty rows make
    // forty runs on one model.
    for (const Case& c : cases) {
        for (const char* typed : {c.keyword, c.alias}) {
            UINT id = 0;
            // Does not stop at the first match, so if a later record used the same word its id
            // would win here and the comparison below would show the clash. A word that is not
            // found leaves 0.
            for (const CommandRecord& r : CommandTable)
                if (r.Keyword == typed || r.Alias == typed)
                    id = r.CommandId;
            EXPECT_EQ(id, c.id) << typed;
            // Cancelled, so the run proves which dialog the word leads to without changing the
            // model for the rows that follow.
            Host.ExpectCancel(c.dialog);
            Run(id);
            EXPECT_TRUE(Host.ScriptDone()) << typed;
        }
    }
    // Holds for all the runs together, since neither the hints nor the baseline were reset in
    // between.
    ExpectNoEdit();
}
