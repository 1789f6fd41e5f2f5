// The window program on a model in a shared sticky folder (as /tmp is): every file it opens
// beside the model while a person opens the model, solves it, captures the view, saves and
// writes the text report, as strace lists them, is read the one safe way (without waiting,
// following no link by itself) and written through temporaries; and a pipe at every one of
// those names (and at every name it looks for) does not stop the window from showing the model.
#include "tests/screen/screen_fixture.h"
#include "tests/support/OpenTrace.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// frame3d.trv as m.trv in a shared sticky folder of the sandbox, its text report in HTML, with
// a captured view beside it.
fs::path SharedModel(RealScreen& screen)
{
    const fs::path example = screen.CopyExample("frame3d.trv");
    const fs::path shared = example.parent_path() / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    std::vector<std::string> lines = ModelLines(example);
    SetReportToHtml(lines);
    WriteModelLines(shared / "m.trv", lines);
    std::ofstream(shared / "m_0.jpg") << "a captured view";
    return shared / "m.trv";
}

// The names a run of the program opened in folder (a temporary stands for the file it is
// written for), with those it looks for whether they are there or not.
std::set<std::string> NamesOpened(const std::vector<trelvo::test::TracedOpen>& opens, const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& open : opens) {
        const fs::path path(open.Path);
        if (path.parent_path() != folder)
            continue;
        const std::string name = path.filename().string(), target = trelvo::test::TemporaryTarget(name);
        names.insert(target.empty() ? name : target);
    }
    for (int i = 0; i < 100; ++i)
        names.insert("m_" + std::to_string(i) + ".jpg");
    for (const char* name : {"m.rst", "m.dyn", "m.rcd", "m.rsd", "m.log", "m.trv.trv", "m.htm", "m_pages"})
        names.insert(name);
    return names;
}

TEST(SharedFolderScreen, TheWindowOpensItsFilesBesideTheModelTheSafeWayAndPipesThereStopNothing)
{
    const fs::path traces = fs::temp_directory_path() / ("trelvo-window-trace-" + std::to_string(::getpid()));
    fs::remove_all(traces);
    fs::create_directories(traces);
    const fs::path trace = traces / "zelTrelvo";
    RealScreen::Options options;
    options.WindowManager = true;
    options.Launcher = trelvo::test::StracedArgs(trace, {});
    ASSERT_FALSE(options.Launcher.empty()) << "strace is not installed (scripts/setup)";
    std::set<std::string> names;
    fs::path model;
    {
        RealScreen screen(options);
        ASSERT_TRUE(screen.Ready());
        model = SharedModel(screen);
        const fs::path shared = model.parent_path();
        ASSERT_TRUE(screen.OpenModel(model));
        ASSERT_TRUE(screen.RunCommand("run"));
        ASSERT_TRUE(screen.WaitForView("solved", RealScreen::ModelShown()));
        if (const auto main = screen.MainWindow())
            screen.Activate(*main);
        ASSERT_TRUE(screen.RunCommand("capture"));
        EXPECT_TRUE(screen.WaitUntil([&] { return fs::exists(shared / "m_1.jpg"); }))
            << screen.Judge("capture", AssertionFailure() << "no m_1.jpg").message();
        ASSERT_TRUE(screen.RunCommand("save"));
        EXPECT_TRUE(screen.WaitUntil([&] { return fs::exists(shared / "m.rst"); }))
            << screen.Judge("save", AssertionFailure() << "no m.rst").message();
        ASSERT_TRUE(screen.RunCommand("report"));
        const auto dialog = screen.WaitForWindow("Text Report");
        ASSERT_TRUE(dialog) << screen.Judge("report", AssertionFailure() << "no Text Report window").message();
        screen.Activate(*dialog);
        screen.Key("Return");
        EXPECT_TRUE(screen.WaitUntil([&] { return fs::exists(shared / "m.htm"); }))
            << screen.Judge("report", AssertionFailure() << "no m.htm").message();
        if (const auto main = screen.MainWindow())
            screen.Activate(*main);
        ASSERT_TRUE(screen.RunCommand("exit"));
        EXPECT_TRUE(screen.WaitProgramExit(60s))
            << screen.Judge("exit", AssertionFailure() << "still running").message();

        const std::vector<trelvo::test::TracedOpen> opens = trelvo::test::ReadOpenTrace(trace);
        std::set<std::string> read, written;
        for (const auto& open : opens) {
            if (fs::path(open.Path).parent_path() != shared)
                continue;
            EXPECT_EQ(trelvo::test::UnsafeOpen(open), "");
            const std::string name = fs::path(open.Path).filename().string();
            const std::string target = trelvo::test::TemporaryTarget(name);
            if (!target.empty())
                written.insert(target);
            else if (open.Writes())
                written.insert(name);
            else
                read.insert(name);
        }
        for (const char* name : {"m.trv", "m_0.jpg"})
            EXPECT_TRUE(read.count(name)) << name << " was not read";
        for (const char* name : {"m.trv", "m_1.jpg", "m.rst", "m.log", "m.htm"})
            EXPECT_TRUE(written.count(name)) << name << " was not written";
        names = NamesOpened(opens, shared);
    }
    fs::remove_all(traces);

    // A pipe at every name but the model's: the window shows the model all the same.
    options.Launcher.clear();
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    model = SharedModel(screen);
    for (const std::string& name : names) {
        if (name == "m.trv")
            continue;
        fs::remove_all(model.parent_path() / name);
        ASSERT_EQ(::mkfifo((model.parent_path() / name).c_str(), 0666), 0) << name;
    }
    ASSERT_TRUE(screen.OpenModel(model));
    EXPECT_TRUE(screen.WaitForView("shown-beside-pipes", RealScreen::ModelShown()));
    screen.SaveShot("shown-beside-pipes");
}

}  // namespace
}  // namespace screentest
