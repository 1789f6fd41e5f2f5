// Results that belong to their model, as a person meets them: a change of the vertical axis
// after a run takes the results with it, and a saved model whose section header an editor
// padded with blanks opens with its loads and its own results.
#include "tests/screen/screen_boxes.h"
#include "tests/screen/screen_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace screentest {
namespace {

namespace fs = std::filesystem;

constexpr auto Solved = trelvo::test::StatusSolved;
constexpr auto NotSolved = trelvo::test::StatusNotSolved;

std::string Text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own beside its binary, which outlives each program's sandbox.
fs::path Folder(const std::string& name)
{
    const fs::path folder = fs::current_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Solve(RealScreen& screen, const std::string& step)
{
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    EXPECT_TRUE(Solved(WaitForStatus(screen, step, Solved))) << screen.SaveShot(step);
    screen.Activate(*screen.MainWindow());
    screen.Key("Escape");
}

// frame3d (Z up) solved, then Settings > Vertical Axis: Y and OK. The results go at once (before,
// the status stayed "Solved" with the Z-up results, and a save made them the Y-up model's);
// saved and opened again, the model comes without them.
TEST(ResultsFollowTheModelScreen, TheVerticalAxisTakesTheResultsWithIt)
{
    const fs::path model = Folder("results-follow-axis") / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    {
        RealScreen screen(WithWindowManager());
        ASSERT_TRUE(screen.Ready());
        ASSERT_TRUE(screen.OpenModel(model));
        Solve(screen, "solved");
        ASSERT_TRUE(screen.RunCommand("verticalaxis"));
        const auto dialog = screen.WaitForWindow("Vertical Axis");
        ASSERT_TRUE(dialog);
        screen.Activate(*dialog);
        screen.Key("Up");  // Y, above Z
        screen.SaveShot("axis-y");
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Vertical Axis"));
        const std::string status = WaitForStatus(screen, "axis-changed", NotSolved);
        EXPECT_TRUE(NotSolved(status)) << status;
        ASSERT_TRUE(screen.SaveModel(model));
    }
    EXPECT_NE(Text(model).find("[Miscellaneous]"), std::string::npos);
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    const std::string status = WaitForStatus(screen, "reopened", NotSolved);
    EXPECT_TRUE(NotSolved(status)) << status;
    Solve(screen, "solved-again");
}

// frame3d solved and saved with its results; then one blank and a tab typed after
// "[Load Block]" in the file. Opened, the model is the one the results were computed from
// ("Solved", no box), and a save writes its loads back. Before, the reader passed the load
// section over: the model opened without its loads beside the loaded model's results, and a
// save wrote it without them.
TEST(ResultsFollowTheModelScreen, AHeaderPaddedWithBlanksKeepsItsSection)
{
    const fs::path model = Folder("results-follow-padded") / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    {
        RealScreen screen(WithWindowManager());
        ASSERT_TRUE(screen.Ready());
        ASSERT_TRUE(screen.OpenModel(model));
        Solve(screen, "solved");
        ASSERT_TRUE(screen.SaveModel(model));
    }
    std::string text = Text(model);
    const std::size_t header = text.find("\n[Load Block]\n");
    ASSERT_NE(header, std::string::npos);
    const std::string loads = text.substr(header, text.find("End [Load Block]", header) - header);
    text.insert(header + 13, " \t");
    std::ofstream(model, std::ios::binary) << text;
    ASSERT_TRUE(fs::exists(model.parent_path() / "frame3d.rst"));

    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    const std::string status = WaitForStatus(screen, "opened", Solved);
    EXPECT_TRUE(Solved(status)) << status;
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a box came up on opening: " << screen.SaveShot("opened-box");
    ASSERT_TRUE(screen.SaveModel(model));
    EXPECT_EQ(Text(model).find("[Load Block] \t"), std::string::npos) << screen.SaveShot("saved");
    EXPECT_NE(Text(model).find(loads), std::string::npos) << "the loads were saved back";
}

}  // namespace
}  // namespace screentest
