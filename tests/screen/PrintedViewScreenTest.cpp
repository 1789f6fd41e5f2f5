// examples/plate.trv solved, its Dz contours and legend on the screen: the captured image (F2)
// keeps every white label of the screen as dark text on white paper, "Print background" being
// off; Print Current View and Print Captured Images preview it with the model still drawn
// behind the preview.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace screentest {
namespace {

namespace fs = std::filesystem;

bool White(const Rgb& p)
{
    return p.Min() > 200;
}

bool Dark(const Rgb& p)
{
    return p.Max() < 110;
}

// The preview window, looked at with the model beside it, closed with Escape.
void LookAtPreview(RealScreen& screen, const std::string& step)
{
    const auto preview = WindowTitled(screen, "Print Preview");
    ASSERT_TRUE(preview) << step;
    EXPECT_TRUE(screen.WaitForView(step, ShownBeside(preview->Rect)));
    screen.SaveShot(step);
    screen.Activate(*preview);
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Print Preview"));
}

TEST(PrintedViewScreen, ACaptureKeepsTheLabelsDarkOnWhiteAndThePreviewsShowIt)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("plate.trv");
    ASSERT_TRUE(screen.OpenModel(model));
    const ScreenImage before = screen.Grab();
    screen.Key("F10");
    ASSERT_TRUE(screen.WaitForView("contours", RealScreen::ChangedFrom(before, 2000)));
    if (const auto solver = WindowTitled(screen, "Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        screen.WaitForNoWindow("Solver");
    }
    screen.Activate(*screen.MainWindow());
    ASSERT_TRUE(screen.WaitForView("contours-standing", RealScreen::ModelShown()));
    const ScreenImage shown = screen.Grab();
    const ScreenRect view = screen.ViewArea();

    screen.Key("F2");
    fs::path captured = model;
    captured.replace_extension();
    captured += "_0.jpg";
    ScreenImage image;
    ASSERT_TRUE(screen.WaitUntil([&] {
        image = ScreenImage::LoadJpeg(captured);
        return !image.IsEmpty();
    })) << captured;
    ASSERT_EQ(image.Width(), view.Width);
    ASSERT_EQ(image.Height(), view.Height);
    image.SavePng(screen.OutputDir() / "captured.png");

    // Every white pixel of the view (the legend's values and title, the combination's name) is
    // dark in the capture; the black background is white.
    int white = 0, darkThere = 0, background = 0, whiteThere = 0;
    for (int y = 0; y < view.Height; ++y)
        for (int x = 0; x < view.Width; ++x) {
            const Rgb& on = shown.At(view.X + x, view.Y + y);
            const Rgb& in = image.At(x, y);
            if (White(on)) {
                ++white;
                darkThere += Dark(in) ? 1 : 0;
            } else if (on.Max() < 8) {
                ++background;
                whiteThere += White(in) ? 1 : 0;
            }
        }
    EXPECT_GT(white, 200) << "the screen shows hardly any label";
    EXPECT_GT(darkThere, white * 8 / 10) << darkThere << " of " << white << " label pixels dark in the capture";
    EXPECT_GT(whiteThere, background * 95 / 100) << whiteThere << " of " << background << " background pixels white";

    ASSERT_TRUE(screen.RunCommand("pview"));
    LookAtPreview(screen, "print-current-view");
    ASSERT_TRUE(screen.RunCommand("pcap"));
    LookAtPreview(screen, "print-captured-images");
}

}  // namespace
}  // namespace screentest
