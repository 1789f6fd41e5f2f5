// The pick cycle of the document's pick-a-point commands on the offscreen view: the dialog's
// Pick button, the wait in mouse mode 31, a node click that opens the dialog again with the
// node's point and the fields the user typed, and the ways a wait ends without a change.
#include "tests/view/PickCycleFixture.h"

namespace {

using viewtest::LoggingView;

class PickPointCycle : public viewtest::PickCycleFixture {
protected:
    // Nodes 2 and 3 selected. Rollers in the YZ plane from node 1 couple their Y and Z by 0.75;
    // those of the default XY plane couple X and Y.
    LoggingView* Rollers() { return ThreeNodes({1, 2}); }
    size_t Dialogs() const
    {
        size_t n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        return n;
    }
    void ExpectYZRollers(CMainDoc* doc)
    {
        ASSERT_EQ(doc->MultiDofConstraints.size(), 2u);
        for (const pqMultiDofConstraint& c : doc->MultiDofConstraints) {
            EXPECT_EQ(c.Dofs[0], 1);
            EXPECT_EQ(c.Dofs[1], 2);
            EXPECT_DOUBLE_EQ(c.Values[1], 0.75);
        }
        EXPECT_EQ(doc->CommandState.PickedPoint[1], 0);
        EXPECT_EQ(doc->GetStateCount(), States + 1);
    }
};

}  // namespace

// Pick with the plane typed as YZ and an old point far off: the view waits and nothing changes;
// a click on node 1 opens the dialog again with (0, 0, 0) and YZ, and OK applies them.
TEST_F(PickPointCycle, APickReopensTheDialogWithThePointAndTheTypedFields)
{
    LoggingView* view = Rollers();
    CMainDoc* doc = view->GetDocument();
    doc->CommandState.PickedPoint[1] = 100;
    Host.ExpectResult("CInclinedSupportDlg", 4, {{"Plane", "1"}});
    Command(view, ID_INCLINEDROLLER);
    Pump();
    EXPECT_EQ(view->MouseMode, 31);
    EXPECT_EQ(Frame->Panes[0], "Please pick a point");
    EXPECT_TRUE(doc->MultiDofConstraints.empty());
    EXPECT_EQ(doc->GetStateCount(), States);
    EXPECT_EQ(doc->CommandState.PickedPoint[1], 100);

    Host.ExpectOk("CInclinedSupportDlg");
    view->OnLButtonDown(0, At(view, 0));
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(view->MouseMode, 5);
    ExpectYZRollers(doc);
    // The selection the click toggled is back; the rollers deselected their nodes.
    EXPECT_FALSE(doc->Nodes[0].Flags & RECORD_SELECTED);
    EXPECT_FALSE(doc->Nodes[1].Flags & RECORD_SELECTED);
}

// Esc and a right click end the wait: no dialog opens, nothing changes; a fresh command then
// opens with the defaults.
TEST_F(PickPointCycle, EndingTheWaitCallsNothingBack)
{
    LoggingView* view = Rollers();
    CMainDoc* doc = view->GetDocument();
    for (UINT key : {UINT(VK_ESCAPE), 0u}) {
        Host.ExpectResult("CInclinedSupportDlg", 4, {{"Plane", "1"}});
        Command(view, ID_INCLINEDROLLER);
        Pump();
        ASSERT_EQ(view->MouseMode, 31);
        const size_t dialogs = Dialogs();
        if (key)
            view->OnKeyDown(key, 1, 0);
        else
            view->OnRButtonDown(0, CPoint {3, 3});
        Pump();
        EXPECT_EQ(view->MouseMode, 5);
        EXPECT_EQ(Frame->Panes[0], "Ready");
        EXPECT_EQ(Dialogs(), dialogs);
        EXPECT_TRUE(doc->MultiDofConstraints.empty());
        EXPECT_EQ(doc->GetStateCount(), States);
    }
    // A fresh command starts from the XY plane.
    Host.ExpectOk("CInclinedSupportDlg");
    Command(view, ID_INCLINEDROLLER);
    ASSERT_EQ(doc->MultiDofConstraints.size(), 2u);
    EXPECT_EQ(doc->MultiDofConstraints[0].Dofs[1], 1);
}

// A second pick-a-point command given while the first waits replaces it, and its wait
// survives the cancel that its own echo posted to the waiting view.
TEST_F(PickPointCycle, ASecondCommandWhileWaitingTakesOver)
{
    LoggingView* view = Rollers();
    CMainDoc* doc = view->GetDocument();
    Host.ExpectResult("CInclinedSupportDlg", 4, {{"Plane", "2"}});
    Command(view, ID_INCLINEDROLLER);
    Pump();
    Host.ExpectResult("CInclinedSupportDlg", 4, {{"Plane", "1"}});
    Command(view, ID_INCLINEDROLLER);
    Pump();
    EXPECT_EQ(view->MouseMode, 31);
    EXPECT_EQ(Frame->Panes[0], "Please pick a point");

    Host.ExpectOk("CInclinedSupportDlg");
    view->OnLButtonDown(0, At(view, 0));
    EXPECT_TRUE(Host.ScriptDone());
    ExpectYZRollers(doc);  // the second command's plane
    Pump();
    EXPECT_EQ(view->MouseMode, 5);
}

// Cancel on the reopened dialog keeps the picked point: the next pick-a-point command opens
// with it (here it is the rollers' reference point), other fields from their defaults.
TEST_F(PickPointCycle, CancelAfterAPickKeepsThePointForTheNextCommand)
{
    LoggingView* view = Rollers();
    CMainDoc* doc = view->GetDocument();
    Host.ExpectResult("CInclinedSupportDlg", 4, {{"Plane", "1"}});
    Command(view, ID_INCLINEDROLLER);
    Pump();
    Host.ExpectCancel("CInclinedSupportDlg");
    view->OnLButtonDown(0, At(view, 2));  // node 3 (20, 6, 8)
    EXPECT_EQ(doc->CommandState.PickedPoint[0], 20);
    EXPECT_EQ(doc->CommandState.PickedPoint[2], 8);
    EXPECT_TRUE(doc->MultiDofConstraints.empty());

    doc->Nodes[2].Flags &= ~RECORD_SELECTED;
    doc->Nodes[0].Flags |= RECORD_SELECTED;  // node 1 at the origin, seen from node 3
    Host.ExpectOk("CInclinedSupportDlg");
    Command(view, ID_INCLINEDROLLER);
    ASSERT_EQ(doc->MultiDofConstraints.size(), 2u);  // nodes 1 and 2, XY plane
    EXPECT_EQ(doc->MultiDofConstraints[0].Nodes[0], 1);
    EXPECT_DOUBLE_EQ(doc->MultiDofConstraints[0].Values[1], 20.0 / 6.0);
}
