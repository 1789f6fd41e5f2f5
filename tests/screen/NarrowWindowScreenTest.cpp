// The program on a 640 x 480 screen: the status bar's panes share the narrow window, each in
// its own strip (a text too long for its strip cut with an ellipsis), so that the model's kind
// and the load combination stay readable beside the cursor's coordinates.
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
    // The units are whole or visibly cut short, never covered by the next pane.
    const auto unitsShown = [](const std::string& s) {
        const std::size_t at = s.find("Units");
        if (at == std::string::npos)
            return false;
        const std::string after = s.substr(at, 16);
        return after.find("kip") != std::string::npos || after.find("...") != std::string::npos;
    };
    const std::string status = WaitForStatus(screen, "status-narrow", [&](const std::string& s) {
        return TextHas(s, "3D Frame") && TextHas(s, "1.4D") && unitsShown(s);
    });
    EXPECT_TRUE(TextHas(status, "3D Frame")) << status;
    EXPECT_TRUE(TextHas(status, "1.4D")) << status;
    EXPECT_TRUE(unitsShown(status)) << status;
    screen.SaveShot("narrow-window");
}

}  // namespace
}  // namespace screentest
