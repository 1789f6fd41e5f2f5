// The Assign commands and the picks of the assign modes on a painted view: what Cancel, OK and
// apply-to-selection do, what each mode picks, and the selection report.
#include "tests/view/AssignFixture.h"

#include "document/CommandIds.h"

namespace assigntest {
namespace {

using AssignTool_ = AssignFixture;

// The tests send the Assign menu commands to a painted view, with the headless host answering the
// dialogs from a script. Confirming a dialog puts the view into the command's mouse mode, and
// clicks or drags in that mode pick records, apply the dialog's stored input and write a line to
// the history. Tests that only need the picking set the mouse mode directly. The table below ties
// each command to the dialog it must open and the mode it must enter.
struct CommandRow {
    UINT Id;
    const char* Dialog;
    int Mode;
};
const CommandRow Commands[] = {
    {ID_ASUPPORT, "CAssignSuptDlg", 16},
    {ID_ASPRING, "CAssignSpringDlg", 17},
    {ID_AMEMBER, "CAssignMemberPropertiesDlg", 18},
    {ID_ASHELL, "CAssignShellPropertiesDlg", 19},
    {ID_ANODALLOAD, "CAssignNodalLoadDlg", 20},
    {ID_APOINTLOAD, "CAssignPtLoadDlg", 21},
    {ID_ALINELOAD, "CAssignLnLoadDlg", 22},
    {ID_ASURFACELOAD, "CAssignSurfaceLoadDlg", 23},
    {ID_AMASS, "CAssignNodalMassDlg", 24},
    {ID_ADELETE, "CAssignDeleteDlg", 25},
    {ID_ASMEMBER, "CAssignSteelMemberDesignPropertiesDlg", 26},
    {ID_ACBEAM, "CAssignConcreteBeamDesignPropertiesDlg", 27},
    {ID_ACCOLUMN, "CAssignConcreteColumnDesignPropertiesDlg", 28},
    {ID_ACPLATE, "CAssignConcretePlateDesignPropertiesDlg", 29},
};

// Each command runs twice, first cancelled and then confirmed. Without apply-to-selection, OK
// changes no assignment but still clears the selection, marks the document modified and sends
// exactly one hint of -1.
TEST_F(AssignTool_, CancelKeepsTheModeOkEntersTheCommandsMode)
{
    for (const CommandRow& row : Commands) {
        SCOPED_TRACE(row.Dialog);
        View->MouseMode = 22;  // another assign mode
        Host.ExpectCancel(row.Dialog);
        Menu(row.Id);
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_EQ(View->MouseMode, 22);

        Select(Doc->Nodes, {1});
        // The modified flag and the hints are reset after the cancelled run, so what is checked
        // below comes from the OK alone.
        Doc->SetModifiedFlag(FALSE);
        View->Hints.clear();
        Host.ExpectOk(row.Dialog);
        Menu(row.Id);
        EXPECT_EQ(View->MouseMode, row.Mode);
        EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
        EXPECT_TRUE(Doc->IsModified());
        EXPECT_EQ(View->Hints, std::vector<int> {-1});
    }
}

TEST_F(AssignTool_, ApplyToSelectionAppliesAtOnce)
{
    Select(Doc->Nodes, {2, 3});
    // Only the three rotations are switched off; the translations keep the dialog's initial 1,
    // which gives "111000".
    Host.ExpectOk("CAssignSuptDlg", {{"FixRX", "0"}, {"FixRY", "0"}, {"FixRZ", "0"}, {"ApplyToSelection", "1"}});
    Menu(ID_ASUPPORT);
    ASSERT_EQ(Ids(Doc->Supports), (std::vector<int> {2, 3}));
    EXPECT_STREQ(Doc->Supports[0].Restraint, "111000");
    EXPECT_EQ(View->MouseMode, 16);
    EXPECT_EQ(View->Hints.back(), 0x801);
    // The dialog keeps its input for the next time.
    EXPECT_EQ(View->Assign.SupportDlg.Fixity[3], 0);
}

// The tool applies the support as soon as the click has picked the node, then deselects it and
// stays in the mode, ready for the next click.
TEST_F(AssignTool_, ModeSixteenClickOnANodeAddsASupportAMissSaysSo)
{
    Host.ExpectOk("CAssignSuptDlg");
    Menu(ID_ASUPPORT);
    Click(At(3));
    ASSERT_EQ(Ids(Doc->Supports), std::vector<int> {3});
    EXPECT_EQ(LastHistory(), "1 nodes selected");
    EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
    EXPECT_EQ(View->MouseMode, 16);

    // This point is at (8, 3) in the model, between nodes 3 and 8, where no member or shell
    // passes.
    const CPoint empty = Mid(At(3), At(8));
    Click(empty);
    EXPECT_EQ(Ids(Doc->Supports), std::vector<int> {3});
    EXPECT_EQ(LastHistory(), "No relevant objects are selected.");
}

TEST_F(AssignTool_, ABoxOfTenByTenIsAPointPickElevenIsABox)
{
    const CPoint n = At(8);
    View->MouseMode = 16;
    // The node lies inside this rectangle of 10 by 10 pixels, yet it is missed because the drag
    // counts as a point pick. In the second drag the width of 11 alone is enough to make a box, as
    // the height is still 10.
    Drag(CPoint {n.x - 8, n.y - 8}, CPoint {n.x + 2, n.y + 2});
    EXPECT_TRUE(Doc->Supports.empty());
    EXPECT_EQ(LastHistory(), "No relevant objects are selected.");
    Drag(CPoint {n.x - 8, n.y - 8}, CPoint {n.x + 3, n.y + 2});
    EXPECT_EQ(Ids(Doc->Supports), std::vector<int> {8});
}

TEST_F(AssignTool_, SurfaceSpringModeIgnoresNodesAndPicksShell4s)
{
    View->Assign.SpringDlg.SpringKind = SPRING_KIND_SURFACE;
    View->MouseMode = 17;
    Click(At(8));
    EXPECT_TRUE(Doc->NodalSprings.empty());
    EXPECT_EQ(LastHistory(), "No relevant objects are selected.");
    // Nodes 4 and 6 are opposite corners of the Shell4, so the midpoint is its centre, away from
    // all of its nodes.
    Click(Mid(At(4), At(6)));  // inside the Shell4
    EXPECT_EQ(Ids(Doc->Shell4Springs), std::vector<int> {1});
    EXPECT_EQ(LastHistory(), "1 shells selected");
    EXPECT_TRUE(Doc->NodalSprings.empty());
}

// The model text is compared before and after, so a change to any other record it covers would be
// noticed as well as the loss of the shell.
TEST_F(AssignTool_, DeletionModeBoxingOnlyAShell3DeletesNothing)
{
    View->MouseMode = 25;
    const std::string before = ModelText();
    // A crossing box over the Shell3's edge 9-10, round none of its nodes.
    const CPoint a = At(9), b = At(10), c = At(11);
    const CPoint mid = Mid(a, b);
    // The half width is a third of the edge, which leaves a sixth of the edge free between the box
    // and each end node. The half height is a third of the way to node 11, but at least 2 pixels.
    const int w = std::abs(b.x - a.x) / 3, h = std::max(2, std::abs(c.y - a.y) / 3);
    // With w at 6 or more the box is at least 12 pixels wide, above the limit of 10 for a point
    // pick.
    ASSERT_GT(w, 5);  // a box, not a point pick
    Drag(CPoint {mid.x + w, mid.y - h}, CPoint {mid.x - w, mid.y + h});
    EXPECT_EQ(LastHistory(), "No relevant objects are selected.");
    EXPECT_EQ(Doc->Shell3s.size(), 1u);
    EXPECT_EQ(ModelText(), before);

    // The same mode boxing a member's node deletes the node and the member on it.
    const CPoint n = At(3);
    // Node 3 belongs to member 2 only, so member 1 must survive.
    Drag(CPoint {n.x - 12, n.y - 12}, CPoint {n.x + 12, n.y + 12});
    EXPECT_EQ(Ids(Doc->Beams), std::vector<int> {1});
    EXPECT_EQ(View->Hints.back(), -1);
}

// Kinds with a count of zero are left out of the line, and Shell3 records are not counted: one
// shell of each kind still reads "1 shells selected".
TEST_F(AssignTool_, SelectionCountsReport)
{
    struct Row {
        std::initializer_list<int> Nodes, Beams, Shell3s, Shell4s;
        const char* Line;
    };
    const Row rows[] = {
        {{1, 2}, {1}, {}, {}, "2 nodes selected; 1 beams selected"},
        {{}, {}, {1}, {}, "No relevant objects are selected."},
        {{}, {}, {}, {1}, "1 shells selected"},
        {{}, {2}, {1}, {1}, "1 beams selected; 1 shells selected"},
    };
    for (const Row& row : rows) {
        // This clears the previous row's picks, which would otherwise add to the counts.
        Doc->SelectAll(0, 0);
        Select(Doc->Nodes, row.Nodes);
        Select(Doc->Beams, row.Beams);
        Select(Doc->Shell3s, row.Shell3s);
        Select(Doc->Shell4s, row.Shell4s);
        AssignTool::ReportSelectionCounts(*Doc);
        EXPECT_EQ(LastHistory(), row.Line);
    }
}

}  // namespace
}  // namespace assigntest
