// Files the window program writes beside a model, seen as a person meets them: the auto-save copy
// of a private model (0600) is private too, and File > Text Report in HTML of a model named m.htm
// is refused with a message naming both, leaving the model as it was.
#include "tests/screen/screen_boxes.h"
#include "tests/support/ScreenText.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <fstream>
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

mode_t ModeOf(const fs::path& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// frame3d.trv at `name`, its text report set to HTML.
fs::path HtmlReportModel(RealScreen& screen, const std::string& name)
{
    const fs::path example = screen.CopyExample("frame3d.trv");
    std::vector<std::string> lines = ModelLines(example);
    SetReportToHtml(lines);
    const fs::path model = example.parent_path() / name;
    WriteModelLines(model, lines);
    return model;
}

TEST(PrivateFilesScreen, TheAutoSaveCopyOfAPrivateModelIsPrivate)
{
    RealScreen::Options options;
    options.Timers = "autosave=hold";
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    // Auto-save every minute, as Preferences stores it; the timer held and driven here.
    const fs::path folder = screen.Box().SettingsDir() / "Quenmark, Inc.";
    fs::create_directories(folder);
    std::ofstream(folder / "Trelvo (64-bit).ini") << "[Preferences]\nAutoSave=1\n";
    const fs::path model = screen.CopyExample("frame3d.trv");
    ASSERT_EQ(::chmod(model.c_str(), 0600), 0);
    const fs::path copy = model.string() + ".trv";
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(screen.OpenModel(model));
    ::umask(oldMask);
    ASSERT_TRUE(screen.DriveHeldTimers());
    EXPECT_TRUE(screen.WaitUntil([&] { return fs::is_regular_file(copy) && fs::file_size(copy) > 0; }))
        << screen.Judge("auto-save", AssertionFailure() << "no copy " << copy).message();
    EXPECT_EQ(ModeOf(copy), 0600u);
    EXPECT_EQ(Bytes(copy).rfind("[VERSION Block]", 0), 0u);
    EXPECT_TRUE(screen.WaitForView("after-auto-save", RealScreen::ModelShown()));
    screen.SaveShot("after-auto-save");
}

TEST(PrivateFilesScreen, AnHtmlReportOntoTheModelItselfIsRefusedNamingIt)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = HtmlReportModel(screen, "m.htm");
    const std::string original = Bytes(model);
    ASSERT_TRUE(screen.OpenModel(model));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(screen.RunCommand("report"));
    const auto reportOptions = screen.WaitForWindow("Text Report");
    ASSERT_TRUE(reportOptions) << screen.Judge("report", AssertionFailure() << "no Text Report window").message();
    screen.Activate(*reportOptions);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Text Report"));

    // The message: a window captioned with the product's name, read off the screen.
    const ProductBox read = ReadProductBox(screen, *main, "it is the model", screen.OutputDir() / "message-read.png");
    const auto& box = read.Box;
    const std::string& said = read.Said;
    EXPECT_TRUE(read.Found) << screen.Judge("message", AssertionFailure() << "read \"" << said << "\"").message();
    ASSERT_TRUE(box);
    EXPECT_TRUE(trelvo::test::TextHas(said, "Error saving")) << said;
    EXPECT_TRUE(trelvo::test::TextHas(said, "m.htm itself")) << said;
    screen.SaveShot("refused");
    screen.Activate(*box);
    screen.Key("Return");
    EXPECT_TRUE(screen.WaitForNoWindow(*box))
        << screen.Judge("message-closed", AssertionFailure() << "the message stayed").message();
    EXPECT_EQ(Bytes(model), original) << "the report replaced the model";
    EXPECT_FALSE(fs::exists(model.parent_path() / "m_pages"));
    EXPECT_TRUE(screen.WaitForView("after-refusal", RealScreen::ModelShown()));
}

}  // namespace
}  // namespace screentest
