// The example frame in the real program's window: its members, nodes and supports as lines
// and symbols, then with rendering on as solids of their sections.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "tests/support/Sandbox.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

// Pixels of one ColorTable colour (0x00BBGGRR) in the window's image.
int PixelsOf(const fwgl::GLImage& image, COLORREF c)
{
    const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

TEST(GeometryGui, TheExampleFrameAsLinesAndAsSolids)
{
    trelvo::test::Sandbox sandbox{"geometrygui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    // Distinct colours so that each part of the picture can be counted.
    doc->ColorTable[COLOR_MEMBER] = 0x0000FF;
    doc->ColorTable[COLOR_NODE] = 0x00FF00;
    doc->ColorTable[COLOR_SUPPORT] = 0xFF00FF;
    view->BuildDisplayLists(-1);
    session.Process(300);

    const fwgl::GLImage lines = view->GetGLPeer()->GrabImage();
    // The window composes the frame by its alpha: a transparent clear would show the widget's
    // own grey through the model's background.
    EXPECT_EQ(lines.Pixel(1, 1) >> 24, 0xFFu);
    EXPECT_GT(PixelsOf(lines, doc->ColorTable[COLOR_MEMBER]), 200) << "members";
    EXPECT_GT(PixelsOf(lines, doc->ColorTable[COLOR_NODE]), 10) << "nodes";
    EXPECT_GT(PixelsOf(lines, doc->ColorTable[COLOR_SUPPORT]), 20) << "supports";
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/geometry-lines.png"));

    view->Settings.RenderOn = 1;
    view->Settings.MemberRenderRatio = 0.8;
    view->BuildDisplayLists(-1);
    view->Invalidate();
    session.Process(300);
    const fwgl::GLImage solids = view->GetGLPeer()->GrabImage();
    int faces = 0;
    for (int k = 0; k < 3; ++k)
        faces += PixelsOf(solids, doc->ColorTable[COLOR_MEMBER_RENDER_FACE_1 + k]);
    EXPECT_GT(faces, 2000) << "member faces";
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/geometry-rendered.png"));
}

}  // namespace
