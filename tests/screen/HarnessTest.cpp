// The real-screen harness itself: its own server (with and without a window manager), the
// program on a model, the view found and judged on the screen, a typed command taken.
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

using trelvo::test::RealScreen;

class RealScreenHarness : public ::testing::TestWithParam<bool> { };

TEST_P(RealScreenHarness, OpensAModelDrawnAndTakesATypedCommand)
{
    RealScreen::Options options;
    options.WindowManager = GetParam();
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    EXPECT_EQ(screen.HasWindowManager(), GetParam());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    // The view sits inside the main window.
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    const auto view = screen.ViewArea();
    EXPECT_GE(view.X, main->Rect.X);
    EXPECT_LE(view.Right(), main->Rect.Right());
    EXPECT_GE(view.Y, main->Rect.Y);
    EXPECT_LE(view.Bottom(), main->Rect.Bottom());

    const auto before = screen.Grab();
    ASSERT_TRUE(screen.RunCommand("vtop"));
    EXPECT_TRUE(
        screen.WaitForView("vtop", RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown())));
}

INSTANTIATE_TEST_SUITE_P(Screen, RealScreenHarness, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WindowManager" : "NoWindowManager"; });
