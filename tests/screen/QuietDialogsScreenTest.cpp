// examples/frame3d.trv solved, nothing selected: the assign dialogs' OK says so in the command
// history and the status bar and keeps the results; the message goes with the next command;
// Response Animation and File > Print say what they need; the model stays drawn behind each box.
// Design criteria assigned to the selection when nothing is selected say so too.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

namespace screentest {
namespace {

using trelvo::test::TextHas;

bool Solved(const std::string& status)
{
    return TextHas(status, "Solved") && !TextHas(status, "Not Solved");
}

// The dialog opened by a typed command, accepted with Enter.
void AcceptDialog(RealScreen& screen, const std::string& command, const std::string& title)
{
    ASSERT_TRUE(screen.RunCommand(command));
    const auto dialog = screen.WaitForWindow(title);
    ASSERT_TRUE(dialog) << title;
    EXPECT_TRUE(screen.WaitForView(command + "-dialog", ShownBeside(dialog->Rect)));
    screen.Activate(*dialog);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow(title));
}

TEST(QuietDialogsScreen, AnAssignDialogWithNothingSelectedSaysSoAndKeepsTheResults)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    screen.Key("F10");
    EXPECT_TRUE(Solved(WaitForStatus(screen, "status-solved", Solved)));
    screen.Activate(*screen.MainWindow());
    screen.Key("Escape");

    AcceptDialog(screen, "tconly", "Tension/Compression Only");
    std::string status = WaitForStatus(screen, "status-tconly", [](const std::string& s) {
        return TextHas(s, "No members are selected");
    });
    EXPECT_TRUE(TextHas(status, "No members are selected")) << status;
    EXPECT_TRUE(Solved(status)) << status;
    screen.SaveShot("tconly-said");

    AcceptDialog(screen, "eangle", "Element Local Angles");
    const std::string history = History(screen, "no local angles were assigned");
    EXPECT_NE(history.find("No members are selected: no tension or compression-only members were assigned."),
              std::string::npos)
        << history;
    EXPECT_NE(history.find("No members or shells are selected: no local angles were assigned."), std::string::npos)
        << history;
    EXPECT_TRUE(Solved(StatusBar(screen, "status-eangle")));

    // The next command ends the message.
    ASSERT_TRUE(screen.RunCommand("vtop"));
    status = WaitForStatus(screen, "status-after", [](const std::string& s) { return !TextHas(s, "selected"); });
    EXPECT_FALSE(TextHas(status, "selected")) << status;

    // Response Animation without a deflected shape, and File > Print before any picture.
    ASSERT_TRUE(screen.RunCommand("animate"));
    const std::string animation = AnswerBox(screen, "animation-box");
    EXPECT_TRUE(TextHas(animation, "Response Animation needs a deflected shape")) << animation;
    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+p");
    const std::string print = AnswerBox(screen, "print-box");
    EXPECT_TRUE(TextHas(print, "There is no picture of this view to print yet")) << print;
    EXPECT_TRUE(TextHas(print, "Print Current View")) << print;

    // Steel Member Design Criteria: a row added, the current criteria assigned to the selection
    // with nothing selected. The new row is kept and the assignment said not to have happened.
    screen.Activate(*screen.MainWindow());
    ASSERT_TRUE(screen.RunCommand("smember"));
    const auto criteria = screen.WaitForWindow("Steel Member Design Criteria");
    ASSERT_TRUE(criteria);
    EXPECT_TRUE(screen.WaitForView("smember-dialog", ShownBeside(criteria->Rect)));
    screen.Activate(*criteria);
    // From the table: Add Row, Delete Row, the current criteria, the assign box.
    screen.Key("Tab");
    screen.Key("space");
    for (int k = 0; k < 3; ++k)
        screen.Key("Tab");
    screen.Key("space");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Steel Member Design Criteria")) << screen.SaveShot("smember-stayed");
    const std::string said = History(screen, "no steel design criteria were assigned");
    EXPECT_NE(said.find("No members are selected: no steel design criteria were assigned."), std::string::npos)
        << said;
}

}  // namespace
}  // namespace screentest
