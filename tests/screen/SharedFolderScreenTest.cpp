// The window program on models in a shared sticky folder (as /tmp is): every file it opens or
// puts in place beside a model while a person opens it, solves it, captures the view, saves it,
// writes its text report, and meshes another model's slab, as strace lists them, is read the
// one safe way (without waiting, following no link by itself) and written through temporaries;
// and a pipe at every one of those names (and at every name it looks for) does not stop the
// window from showing the model.
#include "tests/screen/screen_boxes.h"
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

// The example as `name` in a shared sticky folder of the sandbox, its text report in HTML, with
// a captured view beside it.
fs::path SharedModel(RealScreen& screen, const std::string& example, const std::string& name)
{
    const fs::path copy = screen.CopyExample(example);
    const fs::path shared = copy.parent_path() / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    std::vector<std::string> lines = ModelLines(copy);
    SetReportToHtml(lines);
    WriteModelLines(shared / name, lines);
    fs::path picture = shared / name;
    picture.replace_extension();
    std::ofstream(picture.string() + "_0.jpg") << "a captured view";
    return shared / name;
}

// What a traced run of the program did in folder, each open and rename judged on the way: the
// names it read, and those it wrote (a temporary stands for the file it is written for).
struct Opened {
    std::set<std::string> read, written;
};

Opened JudgedTrace(const fs::path& trace, const fs::path& folder)
{
    Opened opened;
    for (const auto& open : trelvo::test::ReadOpenTrace(trace)) {
        const fs::path path(open.Path);
        if (path.parent_path() != folder)
            continue;
        EXPECT_EQ(trelvo::test::UnsafeOpen(open), "");
        const std::string name = path.filename().string(), target = trelvo::test::TemporaryTarget(name);
        if (!target.empty())
            opened.written.insert(target);
        else if (open.Writes())
            opened.written.insert(name);
        else
            opened.read.insert(name);
    }
    return opened;
}

void ExpectNames(const std::set<std::string>& names, std::initializer_list<const char*> expected, const char* what)
{
    for (const char* name : expected)
        EXPECT_TRUE(names.count(name)) << name << " was not " << what;
}

// Saves the model from its window (the report's window may be the active one, so the model's
// view is clicked first) and ends the program.
void SaveAndExit(RealScreen& screen, const fs::path& model)
{
    screen.Click(screen.ViewArea().X + 5, screen.ViewArea().Y + 5);
    struct stat before { };
    ASSERT_EQ(::stat(model.c_str(), &before), 0);
    ASSERT_TRUE(screen.RunCommand("save"));
    EXPECT_TRUE(screen.WaitUntil([&] {
        struct stat now { };
        return ::stat(model.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    })) << screen.Judge("saved", AssertionFailure() << "not saved").message();
    ASSERT_TRUE(screen.RunCommand("exit"));
    EXPECT_TRUE(screen.WaitProgramExit(60s)) << screen.Judge("exit", AssertionFailure() << "still running").message();
}

TEST(SharedFolderScreen, TheWindowOpensItsFilesBesideTheModelTheSafeWayAndPipesThereStopNothing)
{
    const fs::path traces = fs::temp_directory_path() / ("trelvo-window-trace-" + std::to_string(::getpid()));
    fs::remove_all(traces);
    fs::create_directories(traces);
    RealScreen::Options options;
    options.WindowManager = true;
    std::set<std::string> names;
    {
        // A frame solved, its view captured, saved, reported; saved again with the report's
        // options and the program ended, so that the trace is whole.
        options.Launcher = trelvo::test::StracedArgs(traces / "frame", {});
        ASSERT_FALSE(options.Launcher.empty()) << "strace is not installed (scripts/setup)";
        RealScreen screen(options);
        ASSERT_TRUE(screen.Ready());
        const fs::path model = SharedModel(screen, "frame3d.trv", "m.trv");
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
        SaveAndExit(screen, model);

        const Opened opened = JudgedTrace(traces / "frame", shared);
        ExpectNames(opened.read, {"m.trv", "m_0.jpg", "m.htm"}, "read");
        ExpectNames(opened.written, {"m.trv", "m_1.jpg", "m.rst", "m.log", "m.htm"}, "written");
        names = opened.read;
        names.insert(opened.written.begin(), opened.written.end());
    }
    {
        // A slab's outline meshed: the program writes the mesher's input, the mesher its mesh
        // and log, the program reads the mesh back.
        options.Launcher = trelvo::test::StracedArgs(traces / "mesh", {});
        RealScreen screen(options);
        ASSERT_TRUE(screen.Ready());
        const fs::path model = SharedModel(screen, "slab_outline.trv", "s.trv");
        ASSERT_TRUE(screen.OpenModel(model));
        const std::string question = GenerateMesh(screen, "merge-question");
        EXPECT_TRUE(trelvo::test::TextHas(question, "merge")) << question;
        SaveAndExit(screen, model);

        const Opened opened = JudgedTrace(traces / "mesh", model.parent_path());
        ExpectNames(opened.read, {"s.trv", "s.SUR", "s.m3d"}, "read");
        ExpectNames(opened.written, {"s.trv", "s.SUR", "s.m3d", "s.LOG"}, "written");
    }
    fs::remove_all(traces);

    // A pipe at every name the frame's run opened, and at every name the program looks for,
    // but the model's: the window shows the model all the same; a capture and a report, whose
    // names are taken by pipes, say so; the program ends.
    for (int i = 0; i < 100; ++i)
        names.insert("m_" + std::to_string(i) + ".jpg");
    for (const char* name : {"m.rst", "m.dyn", "m.rcd", "m.rsd", "m.trv.trv", "m_pages"})
        names.insert(name);
    options.Launcher.clear();
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = SharedModel(screen, "frame3d.trv", "m.trv");
    for (const std::string& name : names) {
        if (name == "m.trv")
            continue;
        fs::remove_all(model.parent_path() / name);
        ASSERT_EQ(::mkfifo((model.parent_path() / name).c_str(), 0666), 0) << name;
    }
    ASSERT_TRUE(screen.OpenModel(model));
    EXPECT_TRUE(screen.WaitForView("shown-beside-pipes", RealScreen::ModelShown()));
    screen.SaveShot("shown-beside-pipes");
    ASSERT_TRUE(screen.RunCommand("capture"));
    const std::string noName = AnswerBox(screen, "capture-beside-pipes");
    EXPECT_TRUE(trelvo::test::TextHas(noName, "No free image name")) << noName;
    ASSERT_TRUE(screen.RunCommand("report"));
    const auto dialog = screen.WaitForWindow("Text Report");
    ASSERT_TRUE(dialog) << screen.Judge("report", AssertionFailure() << "no Text Report window").message();
    screen.Activate(*dialog);
    screen.Key("Return");
    // Asked whether to go on past a report file it cannot write; yes, and the save is refused.
    const std::string asked = AnswerBox(screen, "report-beside-pipes");
    EXPECT_TRUE(trelvo::test::TextHas(asked, "m.htm cannot be opened for writing")) << asked;
    const std::string refused = AnswerBox(screen, "report-refused-beside-pipes");
    EXPECT_TRUE(trelvo::test::TextHas(refused, "m.htm: it is not a regular file")) << refused;
    EXPECT_TRUE(fs::is_fifo(model.parent_path() / "m.htm"));
    // The report's options changed the model: it is left unsaved (No, the button after Yes).
    ASSERT_TRUE(screen.RunCommand("exit"));
    const auto question = WindowTitled(screen, "Trelvo");
    ASSERT_TRUE(question) << screen.Judge("exit", AssertionFailure() << "no question").message();
    const std::string save = screen.CopyWindowText(
        *question, [](const std::string& t) { return trelvo::test::TextHas(t, "Save changes"); });
    EXPECT_TRUE(trelvo::test::TextHas(save, "Save changes to m.trv")) << save;
    screen.Activate(*question);
    screen.Key("Tab");
    screen.Key("space");
    EXPECT_TRUE(screen.WaitProgramExit(60s)) << screen.Judge("exit", AssertionFailure() << "still running").message();
}

}  // namespace
}  // namespace screentest
