// The example frame solved through the run driver and shown with its major moment diagrams and
// then its deflected shape, as the Shear & Moment and Deflection dialogs set the view.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/RunDrivers.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "framework/core/FrameWnd.h"
#include "libs/zelShared/pqFont.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

// Pixels of one colour (0x00RRGGBB as the image holds it).
int PixelsOf(const fwgl::GLImage& image, std::uint32_t rgb)
{
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

std::uint32_t ImageColour(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST(DiagramGui, SolvedFrameShowsMomentDiagramsAndDeflections)
{
    trelvo::test::Sandbox sandbox {"diagramgui", trelvo::test::Sandbox::SettingsAndData};
    // The run writes its log beside the model: a copy keeps the source tree clean.
    const std::filesystem::path model = sandbox.Folder("model") / "frame3d.trv";
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", model);
    CMainApp app;
    guitest::GuiSession session(app, {model.string()});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(300);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_TRUE(RunStaticAnalysis(doc, false));
    ASSERT_TRUE(doc->HasStaticSolution());
    session.Process(300);

    int labels = 0;
    SetFontPrintRecorder([&](const pqFontPrintRecord&) { ++labels; });
    // Shear & Moment: major moment on all members.
    view->Settings.ShowConcreteEnvelopes = false;
    view->Settings.DiagramComponent = 5;
    view->Settings.DiagramScope = 0;
    view->BuildDisplayLists(LF_MEMBER_DIAGRAMS | LF_DEFLECTIONS);
    view->OnPaint();
    session.Process(300);
    const std::uint32_t moment = ImageColour(doc->ColorTable[19]);
    const fwgl::GLImage diagrams = view->GetGLPeer()->GrabImage();
    EXPECT_GT(PixelsOf(diagrams, moment), 200);
    EXPECT_GT(labels, static_cast<int>(doc->Beams.size()));
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/moment-diagrams.png"));

    // Deflection: scale 50, resultant curve; the moment diagrams go with the straight lines.
    view->Settings.DiagramScope = 2;
    view->Settings.DeflectionScale = 50;
    view->Settings.DeflectionCurve = 1;
    view->Settings.ShowDeflectionValue = 1;
    view->BuildDisplayLists(-1);
    view->OnPaint();
    session.Process(300);
    SetFontPrintRecorder({});
    const fwgl::GLImage deflected = view->GetGLPeer()->GrabImage();
    EXPECT_GT(PixelsOf(deflected, ImageColour(doc->ColorTable[20])), 200);
    EXPECT_LT(PixelsOf(deflected, moment), PixelsOf(diagrams, moment) / 4);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/deflections.png"));
}

}  // namespace
