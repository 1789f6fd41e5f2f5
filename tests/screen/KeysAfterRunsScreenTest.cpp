// The keyboard after a run, as a user meets it: the run opens the Solver window, its message is
// answered with the mouse, and the next key the user presses goes to the model window.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

#include <string>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
using trelvo::test::TextHas;

// F10 on the example as it comes (a slab outline without its mesh, unstable) opens the Solver
// window and a box naming the unstable node; OK clicked, then F9 opens Generate Mesh: the model
// window has the keyboard, with and without a window manager.
class KeysAfterARun : public ::testing::TestWithParam<bool> { };

TEST_P(KeysAfterARun, AFailedAnalysisAnsweredByMouseLeavesTheKeysToTheModel)
{
    RealScreen screen(WithWindowManager(GetParam()));
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("slab_outline.trv")));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    ASSERT_TRUE(screen.WaitForWindow("Solver")) << screen.SaveShot("no-solver");
    const auto box = WindowTitled(screen, "Trelvo");
    ASSERT_TRUE(box) << screen.SaveShot("no-box");
    const std::string text = screen.CopyWindowText(*box, [](const std::string& t) { return TextHas(t, "unstable"); });
    EXPECT_TRUE(TextHas(text, "The structure is unstable at node 7, DOF Z")) << text;

    const auto ok = BottomButtons(screen, *box, 1);
    ASSERT_EQ(ok.size(), 1u) << screen.Judge("ok", AssertionFailure() << "no single OK button").message();
    screen.Click(ok[0].CentreX(), ok[0].CentreY());
    ASSERT_TRUE(screen.WaitForNoWindow(*box)) << screen.SaveShot("box-stayed");

    screen.Key("F9");
    EXPECT_TRUE(screen.WaitForWindow("Generate Mesh")) << "F9 did not reach the model window; shot "
                                                        << screen.SaveShot("f9-lost");
}

INSTANTIATE_TEST_SUITE_P(KeysAfterRunsScreen, KeysAfterARun, ::testing::Bool(), WindowManagerName);

}  // namespace
}  // namespace screentest
