// Reports written from File > Text Report, seen as a person meets them: a long HTML report
// leaves the user's own files in its pages folder, never follows a link another user planted
// there in the pages folder's place nor writes into a folder another user made there, and a Word or PDF report that
// meets a full disk (here a file-size limit) says so in a message, leaves no temporary, and the program goes on with
// the model and its unsaved change.
#include "tests/screen/screen_boxes.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScreenText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// frame3d.trv as m.trv, its text report in the given format; with `extraNodes` free nodes more,
// whose table makes an HTML report of several pages.
fs::path ReportModel(RealScreen& screen, int format, int extraNodes = 0)
{
    const fs::path example = screen.CopyExample("frame3d.trv");
    std::vector<std::string> lines = ModelLines(example);
    SetReportFormat(lines, format);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "End [Node Block]") {
            std::vector<std::string> nodes;
            for (int n = 0; n < extraNodes; ++n)
                nodes.push_back(std::to_string(10000 + n) + " " + std::to_string(n % 100) + " "
                                + std::to_string(n / 100) + " -3 0 0 0");
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), nodes.begin(), nodes.end());
            break;
        }
    const fs::path model = example.parent_path() / "m.trv";
    WriteModelLines(model, lines);
    return model;
}

// Text Report..., accepted as it stands; where its dialog was, in *where.
::testing::AssertionResult RunReport(RealScreen& screen, ScreenRect* where = nullptr)
{
    if (auto typed = screen.RunCommand("report"); !typed)
        return typed;
    const auto dialog = screen.WaitForWindow("Text Report");
    if (!dialog)
        return screen.Judge("report", AssertionFailure() << "no Text Report window");
    screen.Activate(*dialog);
    if (where)
        *where = dialog->Rect;
    screen.Key("Return");
    if (!screen.WaitForNoWindow("Text Report"))
        return AssertionFailure() << "the Text Report window stayed";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(ReportFilesScreen, ALongHtmlReportLeavesTheUsersFilesInItsPagesFolder)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = ReportModel(screen, 0, 20000);
    const fs::path pages = model.parent_path() / "m_pages";
    fs::create_directories(pages / "photos");
    std::ofstream(pages / "notes.txt") << "my notes";
    std::ofstream(pages / "photos" / "site.jpg") << "a photo";
    std::ofstream(pages / "page2.htm") << "an earlier report's page";
    ASSERT_TRUE(screen.OpenModel(model));
    ScreenRect dialog;
    ASSERT_TRUE(RunReport(screen, &dialog));

    // The book in place, then its first page in a report window: the program draws nothing
    // while it writes, so the dialog's picture stays until then; drawn again, the model's black
    // view shows where the dialog was, and the page is white.
    ASSERT_TRUE(screen.WaitUntil([&] { return Bytes(pages / "page2.htm").find("m - page 2") != std::string::npos; }));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    auto white = [](const Rgb& p) { return p.Min() > 245; };
    auto black = [](const Rgb& p) { return p.Max() < 30; };
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            const ScreenImage now = screen.Grab();
            return now.Count(dialog, black) > dialog.Width * dialog.Height / 10 && now.Count(main->Rect, white) > 60000;
        }))
        << screen.Judge("report", AssertionFailure() << "no report page").message();
    screen.SaveShot("report-shown");
    EXPECT_NE(Bytes(pages / "page2.htm").find("m - page 2"), std::string::npos);
    EXPECT_EQ(Bytes(pages / "notes.txt"), "my notes");
    EXPECT_EQ(Bytes(pages / "photos" / "site.jpg"), "a photo");
    for (const std::string& name : FilesIn(model.parent_path()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// In a shared sticky folder m_pages leads to the user's folder of pages: planted there by user
// 4242 the link is not followed (a message names it, the folder as it was, no report written);
// made the user's own, the report's book is written through it and the link stays.
TEST(ReportFilesScreen, APagesFolderLinkPlantedByAnotherUserIsNotFollowed)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path made = ReportModel(screen, 0, 20000);
    const fs::path shared = made.parent_path() / "shared", site = made.parent_path() / "site";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path model = shared / "m.trv", pages = shared / "m_pages";
    fs::rename(made, model);
    fs::create_directories(site);
    for (const char* name : {"page1.htm", "page2.htm", "page3.htm", "notes.txt"})
        std::ofstream(site / name) << "mine: " << name;
    fs::create_symlink(site, pages);
    ASSERT_EQ(::lchown(pages.c_str(), 4242, 4242), 0);
    ASSERT_TRUE(screen.OpenModel(model));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(RunReport(screen));

    const ProductBox read = ReadProductBox(screen, *main, "through the link", screen.OutputDir() / "message-read.png");
    const auto& box = read.Box;
    const std::string& said = read.Said;
    EXPECT_TRUE(read.Found) << screen.Judge("message", AssertionFailure() << "read \"" << said << "\"").message();
    ASSERT_TRUE(box);
    EXPECT_TRUE(trelvo::test::TextHas(said, "m_pages")) << said;
    EXPECT_TRUE(trelvo::test::TextHas(said, "4242")) << said;
    screen.SaveShot("refused");
    screen.Activate(*box);
    screen.Key("Return");
    EXPECT_TRUE(screen.WaitForNoWindow(*box))
        << screen.Judge("message-closed", AssertionFailure() << "the message stayed").message();
    for (const char* name : {"page1.htm", "page2.htm", "page3.htm", "notes.txt"})
        EXPECT_EQ(Bytes(site / name), std::string("mine: ") + name);
    EXPECT_TRUE(fs::is_symlink(pages));
    EXPECT_FALSE(fs::exists(shared / "m.htm"));

    // The user's own link: written through.
    ASSERT_EQ(::lchown(pages.c_str(), ::geteuid(), ::getegid()), 0);
    screen.Activate(*main);
    ASSERT_TRUE(RunReport(screen));
    EXPECT_TRUE(screen.WaitUntil([&] { return Bytes(site / "page2.htm").find("m - page 2") != std::string::npos; }))
        << screen.Judge("book", AssertionFailure() << "no book through the link").message();
    EXPECT_TRUE(screen.WaitUntil([&] { return fs::exists(shared / "m.htm"); }));
    EXPECT_TRUE(fs::is_symlink(pages));
    EXPECT_FALSE(fs::exists(site / "page1.htm"));
    EXPECT_EQ(Bytes(site / "notes.txt"), "mine: notes.txt");
}

// In a shared sticky folder a folder m_pages that user 4242 made, open to all: the report is
// refused with a message naming it before anything is written, and nothing lands there for
// that user to read.
TEST(ReportFilesScreen, APagesFolderAnotherUserMadeIsNotWrittenInto)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make folders of other users";
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path made = ReportModel(screen, 0);
    const fs::path shared = made.parent_path() / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path model = shared / "m.trv", pages = shared / "m_pages";
    fs::rename(made, model);
    fs::create_directories(pages);
    ASSERT_EQ(::chmod(pages.c_str(), 0777), 0);
    ASSERT_EQ(::chown(pages.c_str(), 4242, 4242), 0);
    ASSERT_TRUE(screen.OpenModel(model));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(RunReport(screen));

    const ProductBox read = ReadProductBox(screen, *main, "never written to", screen.OutputDir() / "message-read.png");
    EXPECT_TRUE(read.Found) << screen.Judge("message", AssertionFailure() << "read \"" << read.Said << "\"").message();
    ASSERT_TRUE(read.Box);
    EXPECT_TRUE(trelvo::test::TextHas(read.Said, "m_pages")) << read.Said;
    EXPECT_TRUE(trelvo::test::TextHas(read.Said, "4242")) << read.Said;
    screen.SaveShot("refused");
    screen.Activate(*read.Box);
    screen.Key("Return");
    EXPECT_TRUE(screen.WaitForNoWindow(*read.Box))
        << screen.Judge("message-closed", AssertionFailure() << "the message stayed").message();
    EXPECT_TRUE(fs::is_empty(pages));
    EXPECT_FALSE(fs::exists(shared / "m.htm"));
    EXPECT_TRUE(screen.WaitForView("after-refusal", RealScreen::ModelShown()));
}

// A file-size limit of 24 KB on the program, which a model's file keeps to and its Word or PDF
// report passes, as a full disk stops it.
TEST(ReportFilesScreen, AReportThatMeetsAFullDiskSaysSoAndTheModelStays)
{
    for (const auto& [format, suffix] : {std::pair<int, const char*> {3, ".pdf"}, {2, ".docx"}}) {
        SCOPED_TRACE(suffix);
        RealScreen::Options options;
        options.WindowManager = true;
        options.FileSizeLimit = 24 * 1024;
        RealScreen screen(options);
        ASSERT_TRUE(screen.Ready());
        const fs::path model = ReportModel(screen, format);
        ASSERT_TRUE(screen.OpenModel(model));
        const auto main = screen.MainWindow();
        ASSERT_TRUE(main);

        // An unsaved change: a node typed at the command line.
        ASSERT_TRUE(screen.RunCommand("node"));
        const ScreenImage before = screen.Grab();
        ASSERT_TRUE(screen.RunCommand("1.25,2,0"));
        ASSERT_TRUE(screen.WaitForView("typed-node", RealScreen::ChangedFrom(before, 4)));
        screen.Key("Escape");

        ASSERT_TRUE(RunReport(screen));
        const ProductBox read = ReadProductBox(screen, *main, "File too large", screen.OutputDir() / (std::string("message") + suffix + ".png"));
        const auto& box = read.Box;
        const std::string& said = read.Said;
        EXPECT_TRUE(read.Found) << screen.Judge("message", AssertionFailure() << "read \"" << said << "\"").message();
        ASSERT_TRUE(box);
        EXPECT_TRUE(trelvo::test::TextHas(said, "Error saving")) << said;
        screen.SaveShot(std::string("said") + suffix);
        screen.Activate(*box);
        screen.Key("Return");
        EXPECT_TRUE(screen.WaitForNoWindow(*box))
            << screen.Judge("message-closed", AssertionFailure() << "the message stayed").message();
        EXPECT_TRUE(screen.ProgramRunning());
        EXPECT_FALSE(fs::exists(model.parent_path() / (std::string("m") + suffix)));

        // The model and its change are still there: saved now, the typed node is in the file.
        ASSERT_TRUE(screen.SaveModel(model));
        EXPECT_NE(Bytes(model).find("1.25 2 0"), std::string::npos)
            << screen.Judge("saved", AssertionFailure() << "the change was not saved").message();
        for (const std::string& name : FilesIn(model.parent_path()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace screentest
