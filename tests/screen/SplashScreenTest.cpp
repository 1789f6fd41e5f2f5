// The start-up splash as a person sees it, with a window manager and without: over the main
// window for its whole time, also when the main window is activated and raised, then gone when
// its time is up, the model view whole again under where it lay. Its timer is held, so that the
// machine's speed decides nothing, and driven when the test has looked.
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

// The splash picture is mostly its blue sky; the model view is black, the frame grey.
int SkyPixels(const ScreenImage& screen, const ScreenRect& area)
{
    return screen.Count(area, [](const Rgb& p) { return p.B >= 40 && p.B > p.R + 30; });
}

AssertionResult SplashOnTop(const ScreenImage& screen, const ScreenRect& splash)
{
    const int sky = SkyPixels(screen, splash);
    if (sky * 10 >= splash.Width * splash.Height * 7)
        return AssertionSuccess();
    return AssertionFailure() << "the splash's area " << splash << " shows its sky in " << sky << " pixels only";
}

class SplashScreen : public ::testing::TestWithParam<bool> { };

TEST_P(SplashScreen, StaysOverTheMainWindowForItsTimeThenGoes)
{
    RealScreen::Options options;
    options.WindowManager = GetParam();
    options.Timers = "splash=hold";
    RealScreen screen(options);
    ASSERT_TRUE(screen.StartProgram({screen.CopyExample("frame3d.trv").string()}));
    ASSERT_TRUE(screen.WaitForModel());
    const auto main = screen.MainWindow();
    const auto splash = screen.SplashWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(splash) << screen.Judge("splash", AssertionFailure() << "no splash while its timer is held").message();
    EXPECT_EQ(splash->Rect.Width, 708);
    EXPECT_EQ(splash->Rect.Height, 419);
    EXPECT_TRUE(splash->Rect.X >= main->Rect.X && splash->Rect.Right() <= main->Rect.Right()
                && splash->Rect.Y >= main->Rect.Y && splash->Rect.Bottom() <= main->Rect.Bottom())
        << "splash " << splash->Rect << ", main window " << main->Rect;

    ScreenImage shown;
    auto onTop = [&] {
        shown = screen.Grab();
        return SplashOnTop(shown, splash->Rect);
    };
    EXPECT_TRUE(screen.WaitUntil([&] { return bool(onTop()); }))
        << screen.Judge("splash-over-model", onTop()).message();
    screen.SaveShot("splash-over-model", &shown);

    // The main window activated and raised, as a click on its title does: the splash stays over it.
    screen.Activate(*main);
    EXPECT_TRUE(screen.WaitUntil([&] { return bool(onTop()); }))
        << screen.Judge("splash-over-activated-frame", onTop()).message();
    screen.SaveShot("splash-over-activated-frame", &shown);
    ASSERT_TRUE(screen.SplashWindow()) << "the splash went before its time";

    // Its time is up: it goes, and the view shows again where it lay.
    ASSERT_TRUE(screen.DriveHeldTimers());
    ASSERT_TRUE(screen.WaitUntil([&] { return !screen.SplashWindow(); }))
        << screen.Judge("splash-timer", AssertionFailure() << "the splash stayed after its timer").message();
    EXPECT_TRUE(screen.WaitForView("splash-gone", [&](const ScreenImage& now, const ScreenRect& view) {
        if (const int sky = SkyPixels(now, splash->Rect); sky * 20 > splash->Rect.Width * splash->Rect.Height)
            return AssertionFailure() << sky << " pixels of the splash's sky left on the screen";
        return RealScreen::ModelShown()(now, view);
    }));
    screen.SaveShot("splash-gone");
    EXPECT_TRUE(screen.ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(Screen, SplashScreen, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WindowManager" : "NoWindowManager"; });

}  // namespace
