// Scale and Rotate take their centre from a clicked node: the Pick button, the click, the
// dialog again with the node's point and the factors typed before; a cancelled reopening keeps
// the picked point for the next command.
#include "tests/view/PickCycleFixture.h"

namespace {

using viewtest::LoggingView;

class TransformPickCycle : public viewtest::PickCycleFixture {
protected:
    // The last node selected.
    LoggingView* Three() { return ThreeNodes({2}); }
};

}  // namespace

TEST_F(TransformPickCycle, ScaleAboutAPickedNodeWithTheFactorsTypedBefore)
{
    LoggingView* view = Three();
    CMainDoc* doc = view->GetDocument();
    Host.ExpectResult("CScaleCoordinateDlg", 4, {{"FactorX", "2"}});
    Command(view, ID_SCALE);
    Pump();
    EXPECT_EQ(view->MouseMode, 31);
    EXPECT_EQ(doc->Nodes[2].x, 20);
    EXPECT_EQ(doc->GetStateCount(), States);

    Host.ExpectOk("CScaleCoordinateDlg");
    view->OnLButtonDown(0, At(view, 1));
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(view->MouseMode, 5);
    EXPECT_DOUBLE_EQ(doc->Nodes[2].x, 30);
    EXPECT_DOUBLE_EQ(doc->Nodes[2].y, 6);
    EXPECT_DOUBLE_EQ(doc->Nodes[2].z, 8);
    EXPECT_EQ(doc->Nodes[1].x, 10);
    for (double v : doc->CommandState.PickedPoint)
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(doc->GetStateCount(), States + 1);
}

TEST_F(TransformPickCycle, ACancelledReopeningLeavesThePickForTheNextRotate)
{
    LoggingView* view = Three();
    CMainDoc* doc = view->GetDocument();
    Host.ExpectResult("CRotateDlg", 4);
    Command(view, ID_ROTATE);
    Pump();
    ASSERT_EQ(view->MouseMode, 31);
    Host.ExpectCancel("CRotateDlg");
    view->OnLButtonDown(0, At(view, 1));
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(doc->CommandState.PickedPoint[0], 10);
    EXPECT_EQ(doc->CommandState.PickedPoint[1], 3);
    EXPECT_EQ(doc->CommandState.PickedPoint[2], 4);
    EXPECT_EQ(doc->GetStateCount(), States);

    // Half a turn about Z through the picked node: node 3 goes to (0, 0, 8).
    Host.ExpectOk("CRotateDlg", {{"Angle", "180"}, {"Axis", "2"}});
    Command(view, ID_ROTATE);
    EXPECT_NEAR(doc->Nodes[2].x, 0, 1e-6);
    EXPECT_NEAR(doc->Nodes[2].y, 0, 1e-6);
    EXPECT_EQ(doc->Nodes[2].z, 8);
    EXPECT_EQ(doc->RotateDlg.Point[0], 10);
    EXPECT_EQ(doc->RotateDlg.Angle, 0);
    EXPECT_EQ(doc->CommandState.PickedPoint[0], 0);
}
