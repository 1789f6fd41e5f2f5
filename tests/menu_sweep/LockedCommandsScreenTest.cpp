// Editing commands typed into a locked model on the real screen: each is refused with a line in
// the command history, read back as the user copies it (Copy Command History, F4).
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using trelvo::test::RealScreen;

TEST(LockedCommandsScreen, TypedMoveAndNodeAreRefusedInTheHistory)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(screen.RunCommand("lock"));
    ASSERT_TRUE(screen.RunCommand("mv"));
    ASSERT_TRUE(screen.RunCommand("node"));
    screen.SaveShot("refused");

    const std::string refusals[] = {"Command: mv (Refused: the model is locked)",
                                    "Command: node (Refused: the model is locked)"};
    const std::string history = screen.CopyWindowText(
        *screen.MainWindow(), [&](const std::string& t) { return t.find(refusals[1]) != std::string::npos; },
        RealScreen::DefaultTimeout, "F4");
    EXPECT_NE(history.find(refusals[1]), std::string::npos) << "the copied history:\n" << history;
    for (const std::string& line : refusals)
        EXPECT_NE(history.find(line), std::string::npos) << line;
    // Neither started its own prompt: no coordinates or nodes were asked for.
    EXPECT_EQ(history.find("Command: node\n"), std::string::npos) << history;
}

}  // namespace
