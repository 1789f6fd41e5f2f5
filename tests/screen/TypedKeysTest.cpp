// Keys and clicks a person makes reach the program whole and in order: during the start-up
// splash, after a pick in the load case selector, and typed fast at the model view. Keys go in
// as X events with no pause between letters, the line's Enter included.
#include "tests/support/RealScreen.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using trelvo::test::RealScreen;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

// The menu bar's first item, "File".
constexpr int FileMenuX = 18;
constexpr int FileMenuY = 10;

RealScreen::ViewJudge ViewChangedFrom(const ScreenImage& before)
{
    return RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown());
}

// A spot of the view with nothing drawn on it, to click before typing.
void ClickEmptyView(RealScreen& screen)
{
    const ScreenRect view = screen.ViewArea();
    screen.Click(view.Right() - 6, view.Bottom() - 6);
}

// The program on frame3d.trv with its splash held, the model drawn under it; the splash's area.
::testing::AssertionResult ModelShownUnderTheSplash(RealScreen& screen, ScreenRect& splashArea)
{
    if (auto started = screen.StartProgram({screen.CopyExample("frame3d.trv").string()}); !started)
        return started;
    if (auto shown = screen.WaitForModel(); !shown)
        return shown;
    const auto splash = screen.SplashWindow();
    if (!splash)
        return screen.Judge("splash", AssertionFailure() << "no splash over the model, though held");
    splashArea = splash->Rect;
    return ::testing::AssertionSuccess();
}

// The screen with one area black: what the splash covered, left out of a comparison.
ScreenImage Without(ScreenImage image, const ScreenRect& area)
{
    image.Fill(area);
    return image;
}

RealScreen::Options HeldSplash()
{
    RealScreen::Options options;
    options.Timers = "splash=hold";
    return options;
}

}  // namespace

// The splash lies over the main window and never takes the keyboard: a typed line meant for the
// program runs whole, and its first key ends the splash.
TEST(TypedKeys, KeysDuringTheSplashReachTheProgram)
{
    RealScreen screen(HeldSplash());
    ScreenRect splash;
    ASSERT_TRUE(ModelShownUnderTheSplash(screen, splash));
    screen.Activate(*screen.MainWindow());
    const ScreenImage before = Without(screen.Grab(), splash);
    screen.Type("vtop\n");
    EXPECT_TRUE(screen.WaitForView("vtop-during-splash", [&](const ScreenImage& now, const ScreenRect& view) {
        return ViewChangedFrom(before)(Without(now, splash), view);
    }));
    EXPECT_TRUE(screen.WaitUntil([&] { return !screen.SplashWindow(); }));
}

// A click on the menu bar during the splash opens the menu.
TEST(TypedKeys, ClickDuringTheSplashReachesTheProgram)
{
    RealScreen screen(HeldSplash());
    ScreenRect splashArea;
    ASSERT_TRUE(ModelShownUnderTheSplash(screen, splashArea));
    const auto main = screen.MainWindow();
    const auto splash = screen.SplashWindow();
    ASSERT_TRUE(main && splash);
    screen.Click(main->Rect.X + FileMenuX, main->Rect.Y + FileMenuY);
    const bool menuShown = screen.WaitUntil([&] {
        for (const auto& w : screen.Windows())
            if (w.Id != main->Id && w.Id != splash->Id)
                return true;
        return false;
    });
    EXPECT_TRUE(menuShown) << screen.Judge("file-menu", AssertionFailure() << "no File menu opened").message();
    screen.Key("Escape");
}

// A pick in the load case selector, a click in the view, then a typed line: its first letter
// is not lost.
TEST(TypedKeys, FirstKeyAfterTheSelectorAndAClickInTheView)
{
    RealScreen screen;
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    screen.Activate(*main);
    const auto row = screen.ToolbarButtons(RealScreen::MainToolbarTop);
    ASSERT_FALSE(row.empty());
    const ScreenRect selector = row.back();
    for (const char* line : {"vtop", "iso"}) {
        const ScreenImage listClosed = screen.Grab();
        screen.Click(selector.CentreX(), selector.CentreY());
        ASSERT_TRUE(screen.WaitUntil([&] { return screen.Windows().size() > 1; }));  // its list
        screen.Key("Down");
        screen.Key("Return");
        // The pick shows in the selector and its list has gone: a click while the list is
        // still up only closes it.
        ASSERT_TRUE(screen.WaitUntil([&] {
            return screen.Windows().size() == 1 && screen.Grab().Differing(listClosed, selector) > 20;
        })) << screen.Judge("selector", AssertionFailure() << "the selector did not change or its list stayed up")
                   .message();
        ClickEmptyView(screen);
        const ScreenImage before = screen.Grab();
        screen.Type(std::string(line) + "\n");
        EXPECT_TRUE(screen.WaitForView(line, ViewChangedFrom(before)));
    }
}

// Lines typed at the view without a pause, the view clicked before each: every letter arrives
// in order, or the line is no command and the view stays as it was.
TEST(TypedKeys, LinesTypedFastAtTheViewArriveInOrder)
{
    RealScreen screen;
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    screen.Activate(*screen.MainWindow());
    for (int round = 0; round < 3; ++round)
        for (const char* line : {"vtop", "iso", "vfront"}) {
            ClickEmptyView(screen);
            const ScreenImage before = screen.Grab();
            screen.Type(std::string(line) + "\n");
            ASSERT_TRUE(screen.WaitForView(std::string(line) + "-" + std::to_string(round), ViewChangedFrom(before)));
        }
}
