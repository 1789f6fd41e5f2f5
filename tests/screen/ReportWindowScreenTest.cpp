// Typing at the command line while a report window is active: a command of the program or its
// frame runs, a model's command is refused with a word, and either way the line is taken, so
// that the next command typed in the model window stands alone.
#include "tests/screen/screen_fixture.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace screentest {
namespace {

// frame3d.trv with its text report written as HTML, which the program shows in a window.
std::filesystem::path HtmlReportModel(RealScreen& screen)
{
    const std::filesystem::path model = screen.CopyExample("frame3d.trv");
    std::vector<std::string> lines = ModelLines(model);
    SetReportToHtml(lines);
    WriteModelLines(model, lines);
    return model;
}

TEST(ReportWindowScreen, TypedCommandsRunOrAreRefusedAndTheLineIsTaken)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(HtmlReportModel(screen)));
    ASSERT_TRUE(screen.RunCommand("report"));
    const auto reportOptions = screen.WaitForWindow("Text Report");
    ASSERT_TRUE(reportOptions);
    screen.Activate(*reportOptions);
    screen.Key("Return");
    // The report's page comes up white in a window of its own, which is the active one.
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    auto white = [](const Rgb& p) { return p.Min() > 245; };
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Count(main->Rect, white) > 60000; }))
        << screen.Judge("report", ::testing::AssertionFailure() << "no report page").message();

    // The command line clicked (the report keeps its window active): its caret shows.
    const ScreenRect edit {main->Rect.X + 50, main->Rect.Bottom() - 56, main->Rect.Width - 200, 32};
    const ScreenRect historyList {main->Rect.X + 50, main->Rect.Bottom() - 190, main->Rect.Width - 200, 130};
    const ScreenImage beforeClick = screen.Grab();
    screen.Click(edit.X + edit.Width / 2, edit.CentreY());
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Differing(beforeClick, edit) > 0; }))
        << screen.Judge("caret", ::testing::AssertionFailure() << "no caret in the command line").message();

    // A view command of the model is refused: said in the history.
    const ScreenImage beforeLine = screen.Grab();
    screen.Type("vtop");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Differing(beforeLine, historyList) > 20; }))
        << screen.Judge("vtop", ::testing::AssertionFailure() << "nothing said of vtop").message();
    // Preferences, a command of the frame, runs.
    screen.Type("preference");
    screen.Key("Return");
    const auto preferences = screen.WaitForWindow("Preferences");
    EXPECT_TRUE(preferences) << screen.Judge("preference", ::testing::AssertionFailure() << "no Preferences").message();
    if (preferences) {
        screen.Activate(*preferences);
        screen.Key("Escape");
        EXPECT_TRUE(screen.WaitForNoWindow("Preferences"));
    }
    screen.SaveShot("refused-and-run");

    // The model window again: a command typed there is read alone.
    screen.Click(screen.ViewArea().X + 5, screen.ViewArea().Y + 5);
    ASSERT_TRUE(screen.RunCommand("redraw"));
    const std::string refused = "Command: vtop (Refused: a report window is active; click a model window first)";
    const std::string history = History(screen, "redraw");
    EXPECT_NE(history.find(refused), std::string::npos) << history;
    EXPECT_NE(history.find("preference"), std::string::npos) << history;
    EXPECT_EQ(history.find("(Invalid)"), std::string::npos) << history;
}

}  // namespace
}  // namespace screentest
