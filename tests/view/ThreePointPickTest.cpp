// 3-Point Member Orientation with the point picked in the offscreen view: Pick closes the
// dialog, a click on a node reopens it with that node's point, and OK turns the member.
#include <cmath>

#include "commands/DocumentCommands.h"
#include "framework/core/Threads.h"
#include "tests/view/CameraFixture.h"

namespace {

class ThreePointPick : public viewtest::CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        RegisterDocumentCommands();
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg))
            DispatchMessage(&msg);
    }
};

}  // namespace

TEST_F(ThreePointPick, ThePickedNodeIsTheThirdPoint)
{
    // Member 1 along X (Y vertical: local y +Y and local z +Z at angle 0). Node 3 lies below
    // and behind the member at -45°; local y, turned away from it, lies at +45°.
    viewtest::LoggingView* view = Model({{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 5, -6, -6}}, {{1, 1, 2}});
    CMainDoc* doc = view->GetDocument();
    doc->Beams[0].Flags |= RECORD_SELECTED;
    Activate(view);
    Frame->Bar.Attached = doc;
    const int states = doc->GetStateCount();

    Host.ExpectResult("CThreePointMemberOrientationDlg", 4);
    Command(view, ID_THREEPOINTORIENTATION);
    Pump();
    ASSERT_EQ(view->MouseMode, 31);
    EXPECT_EQ(doc->Beams[0].Beta, 0.0);
    EXPECT_EQ(doc->GetStateCount(), states);

    Host.ExpectOk("CThreePointMemberOrientationDlg");
    const pqNd at = view->ProjectNodes().at(2);
    view->OnLButtonDown(0, CPoint {static_cast<int>(at.x), static_cast<int>(at.y)});
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_NEAR(doc->Beams[0].Beta, std::acos(-1.0) / 4, 1e-9);
    EXPECT_EQ(doc->GetStateCount(), states + 1);
    for (double v : doc->CommandState.PickedPoint)
        EXPECT_EQ(v, 0.0);
}
