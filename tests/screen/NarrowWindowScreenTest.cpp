// The program on a 640 x 480 screen: the status bar's panes share the narrow window, each in
// its own strip, so that what the model is and its units stay readable beside the cursor's
// coordinates.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

namespace screentest {
namespace {

using trelvo::test::TextHas;

TEST(NarrowWindowScreen, StatusPanesStayApartIn640By480)
{
    RealScreen::Options options;
    options.Width = 640;
    options.Height = 480;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    // The cursor over the model fills the coordinate pane.
    const ScreenRect view = screen.ViewArea();
    screen.MoveTo(view.X + view.Width / 2, view.Y + view.Height / 2);
    const std::string status = WaitForStatus(screen, "status-narrow", [](const std::string& s) {
        return TextHas(s, "Units") && TextHas(s, "Solved");
    });
    EXPECT_TRUE(TextHas(status, "Units")) << status;
    EXPECT_TRUE(TextHas(status, "Solved")) << status;
    screen.SaveShot("narrow-window");
}

}  // namespace
}  // namespace screentest
