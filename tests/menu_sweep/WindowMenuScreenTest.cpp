// Window > Cascade and the Window menu's list of open windows on the real screen: after
// Cascade the model's view is still a large picture of the model, not a bare title bar, and a
// model window chosen from the list comes back in front of a new one.
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

namespace {

using trelvo::test::RealScreen;

// Chooses the Window menu's item that the Down key reaches after 'downs' presses.
void ChooseFromWindowMenu(RealScreen& screen, int downs)
{
    if (const auto main = screen.MainWindow())
        screen.Activate(*main);
    screen.Key("alt+w");
    for (int i = 0; i < downs; ++i)
        screen.Key("Down");
    screen.Key("Return");
}

TEST(WindowMenuScreen, CascadeKeepsTheModelLargeAndTheListBringsItBack)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);

    // Enabled from the top: New Window, Close, Close All, Cascade.
    ChooseFromWindowMenu(screen, 3);
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.LocateView() && screen.ViewArea().Height > main->Rect.Height / 3; }))
        << "after Cascade the view is " << screen.ViewArea();
    EXPECT_TRUE(screen.WaitForView("cascade", RealScreen::ModelShown()));

    // A new, empty model's window in front, over the top left of the model's: the model's
    // window chosen from the list (after Tile Vertical) comes back over it.
    const trelvo::test::ScreenRect covered {main->Rect.X + 60, main->Rect.Y + 140, 500, 190};
    screen.Key("ctrl+n");
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Coloured(covered) < 150; }))
        << "the new model's window did not come in front";
    ChooseFromWindowMenu(screen, 6);
    EXPECT_TRUE(screen.WaitUntil([&] { return screen.Grab().Coloured(covered) >= 150; }))
        << "the model's window did not come back from the Window menu's list";
    screen.SaveShot("list-chosen");
}

}  // namespace
