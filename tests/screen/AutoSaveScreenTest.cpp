// Auto-save as a person sets it: Preferences, "Auto-save every (minutes)" set to 1, OK; each
// tick of the frame's timer then writes the open model's copy beside it (".trv.trv"), and leaves
// the model itself and its window as they were. The data folder the dialog showed is not stored. The timer is held, so
// that no minute passes in the test, and driven tick by tick.
#include "tests/support/RealScreen.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using trelvo::test::RealScreen;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutoSaveScreen, PreferencesStartItAndEachTickWritesTheCopy)
{
    RealScreen::Options options;
    options.Timers = "autosave=hold";
    RealScreen screen(options);
    const fs::path model = screen.CopyExample("frame3d.trv");
    const fs::path copy = model.string() + ".trv";  // the base path with ".trv.trv"
    const std::string original = Bytes(model);
    ASSERT_TRUE(screen.OpenModel(model));

    ASSERT_TRUE(screen.RunCommand("preference"));
    const auto dialog = screen.WaitForWindow("Preferences");
    ASSERT_TRUE(dialog) << screen.Judge("preferences", AssertionFailure() << "no Preferences window").message();
    screen.Activate(*dialog);
    // The data folder first, then the auto-save period.
    screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("1");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Preferences"))
        << screen.Judge("preferences-ok", AssertionFailure() << "Preferences did not close at OK").message();
    ASSERT_TRUE(screen.WaitForView("preferences-ok", RealScreen::ModelShown()));
    EXPECT_FALSE(fs::exists(copy)) << "saved before its period";
    // The model came from the command line: the folder the dialog showed is the program's own,
    // which the user did not choose, and the settings keep none.
    bool stored = false;
    for (const auto& entry : fs::recursive_directory_iterator(screen.Box().SettingsDir())) {
        if (!entry.is_regular_file())
            continue;
        const std::string settings = Bytes(entry.path());
        if (settings.find("AutoSave") != std::string::npos)
            stored = true;
        EXPECT_EQ(settings.find("Data Folder"), std::string::npos) << entry.path() << "\n" << settings;
    }
    EXPECT_TRUE(stored) << "no settings written at OK";

    for (int tick = 1; tick <= 2; ++tick) {
        fs::remove(copy);
        ASSERT_TRUE(screen.DriveHeldTimers());
        EXPECT_TRUE(screen.WaitUntil([&] { return fs::is_regular_file(copy) && fs::file_size(copy) > 0; }))
            << screen.Judge("auto-save-" + std::to_string(tick), AssertionFailure() << "no copy " << copy).message();
    }
    // A whole model file: the save writes a temporary file and renames it over the copy.
    const std::string written = Bytes(copy);
    EXPECT_EQ(written.rfind("[VERSION Block]", 0), 0u) << written.substr(0, 200);
    EXPECT_NE(written.find("[Unit Block]"), std::string::npos);
    EXPECT_EQ(Bytes(model), original) << "auto-save changed the model itself";
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Title.find('*'), std::string::npos) << main->Title;
    EXPECT_TRUE(screen.WaitForView("after-auto-save", RealScreen::ModelShown()));
    screen.SaveShot("after-auto-save");
}

}  // namespace
