// The program opened on an example model: its window draws the grid and the axis cube, and
// keeps drawing when the model window is maximised and restored.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace {

// Pixels that differ from the background in a rectangle of the image (top-down).
int Lit(const fwgl::GLImage& image, std::uint32_t background, int x0, int y0, int x1, int y1)
{
    int n = 0;
    // The rectangle is clamped to the image, so one reaching past an edge is counted in part and
    // one wholly outside gives 0.
    for (int y = std::max(y0, 0); y < std::min(y1, image.Height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.Width); ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) != background;
    return n;
}

// ColorTable[0] in the image's byte order: red and blue change places, green stays, and the alpha
// byte is left 0 to match the masked pixels in Lit.
std::uint32_t Background(const CMainDoc& doc)
{
    const COLORREF c = doc.ColorTable[0];
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST(ModelWindowGui, DrawsTheGridAndAxisCubeAndSurvivesMaximising)
{
    trelvo::test::Sandbox sandbox{"viewgui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);

    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    const std::uint32_t background = Background(*view->GetDocument());
    // Run once per window state; the trace adds the stage's name to failures. An ASSERT in here
    // leaves only the lambda, and the test goes on to the next stage.
    auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const fwgl::GLImage image = view->GetGLPeer()->GrabImage();
        ASSERT_FALSE(image.IsEmpty());
        const double ratio = view->DevicePixelRatio();
        // The image is in device pixels, so the 80-pixel corner grows with the ratio: at 1.5 it is
        // 120.
        const int corner = static_cast<int>(80 * ratio);
        // The axis cube in the lower-left corner, the grid points over the rest.
        EXPECT_GT(Lit(image, background, 0, image.Height - corner, corner, image.Height), 20);
        // Starts right of and ends above the corner square, so pixels of the cube there can't
        // count for the grid.
        EXPECT_GT(Lit(image, background, corner, 0, image.Width, image.Height - corner), 20);
        EXPECT_FALSE(view->ProjectedGridPoints.empty());
    };
    check("opened");
    auto* frame = dynamic_cast<CMainFrame*>(session.Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(PANE_MODEL_TYPE).str(), "3D Frame & Shell (6-DOF)  |  Units: kN, m");
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(PANE_CURRENT_CASE).str(),
              view->GetDocument()->LoadCombinations[0].Label);
    // No analysis has been run in this test, so the model must show as unsolved.
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(PANE_SOLVED).str(), "Not Solved");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/model-window.png"));

    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    child->ShowWindow(SW_SHOWMAXIMIZED);
    // Lets the resize and the repaint be handled before the image is grabbed; the restore below
    // needs the same.
    session.Process(300);
    check("maximised");
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/model-window-maximised.png"));
    child->ShowWindow(SW_SHOWNORMAL);
    session.Process(300);
    check("restored");
}

}  // namespace
