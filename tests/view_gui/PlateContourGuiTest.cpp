// The example plate and brick block solved through the run driver and shown with Dz contours and
// their legend, as the Contour Diagram dialog sets the view; a screenshot of the program.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "analysis/RunDrivers.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "framework/core/FrameWnd.h"
#include "libs/zelShared/pqFont.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

// Takes a copied example from static solution to coloured picture and checks both the legend's
// strings and the pixels on screen. The solution must exist before the contour settings are put on
// the view, and the display lists are rebuilt before the one paint whose printed strings are
// recorded. The legend is judged from those strings, the colours from a grabbed image in which
// each band of the bar must turn up again on the model.
TEST(PlateContourGui, SolvedPlateShowsDzContoursWithTheirLegend)
{
    trelvo::test::Sandbox sandbox {"platecontourgui", trelvo::test::Sandbox::SettingsAndData};
    const std::filesystem::path model = sandbox.Folder("model") / "plate.trv";
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/plate.trv", model);
    CMainApp app;
    guitest::GuiSession session(app, {model.string()});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(300);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    EXPECT_EQ(doc->Shell4s.size(), 96u);
    EXPECT_EQ(doc->Bricks.size(), 12u);
    ASSERT_TRUE(RunStaticAnalysis(doc, false));
    ASSERT_TRUE(doc->HasStaticSolution());
    if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
        child->ShowWindow(SW_SHOWMAXIMIZED);
    session.Process(300);

    // What the Contour Diagram dialog sets: Dz, iso-surfaces only, both signs, 8 colours.
    ViewSetting& s = view->Settings;
    s.ShowPlateDesignContours = false;
    s.ResultCombinationIndex = 0;
    s.IsoSurfaceMode = 1;
    s.ContourComponent = 2;
    s.ContourLayer = 0;
    s.ContourSignMode = 0;
    s.ContourColourCount = 8;
    s.ContourColourOption = 0;
    s.ContourSelectedOnly = 0;
    s.ShowContourLegend = true;
    std::vector<pqFontPrintRecord> printed;
    SetFontPrintRecorder([&](const pqFontPrintRecord& r) { printed.push_back(r); });
    view->BuildDisplayLists(-1);
    view->OnPaint();
    // Cleared before the event loop runs again, so that later paints add no second copy of the
    // strings to the list.
    SetFontPrintRecorder({});
    session.Process(300);

    ASSERT_TRUE(view->ContourRange.Valid);
    EXPECT_LT(view->ContourRange.Low, -1.0);  // the slab's middle sags about 1.7 mm
    int values = 0;
    bool title = false;
    for (const auto& r : printed) {
        // Eight bands have nine edges, so nine strings of Code 1 are expected right of x = 0.03.
        values += r.Code == 1 && r.Point[0] > 0.03;
        title = title || (r.Code == 1 && r.Text == "Displacement Dz [mm, + and -]");
    }
    EXPECT_EQ(values, 9);
    EXPECT_TRUE(title);

    // Each of the bar's eight bands is also a colour on the model.
    const fwgl::GLImage image = view->GetGLPeer()->GrabImage();
    ASSERT_FALSE(image.IsEmpty());
    const double side = std::min(image.Width, image.Height);
    std::vector<std::uint32_t> bar;
    for (int i = 0; i < 8; ++i) {
        // Samples the middle of each band, counted up from the bottom. With side 600, band 0 gives
        // 0.15 * 600 = 90 and band 7 gives 0.85 * 600 = 510; Pixel counts rows from the top, hence
        // the flip in the next statement.
        const int up = static_cast<int>((0.1 + 0.8 * (i + 0.5) / 8) * side);
        bar.push_back(image.Pixel(static_cast<int>(0.02 * side), image.Height - 1 - up) & 0xFFFFFF);
    }
    EXPECT_EQ(std::set<std::uint32_t>(bar.begin(), bar.end()).size(), 8u);
    std::set<std::uint32_t> model_colours;
    // Starts right of the bar, which is sampled at 0.02 of the side; otherwise the bar would find
    // its own colours.
    for (int y = 0; y < image.Height; ++y)
        for (int x = static_cast<int>(0.1 * side); x < image.Width; ++x)
            model_colours.insert(image.Pixel(x, y) & 0xFFFFFF);
    for (std::uint32_t band : bar)
        EXPECT_TRUE(model_colours.count(band)) << std::hex << band;
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/plate-dz-contours.png"));
}

}  // namespace
