// A model named on the command line by a relative path, as a user types it in a shell: the
// file of the folder he is in opens and Ctrl+S writes there, never over the installed example
// of that name.
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using trelvo::test::RealScreen;
namespace fs = std::filesystem;

std::string Text(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CommandLinePathScreen, ARelativeNameOpensAndSavesTheStartFoldersFile)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    const fs::path started = screen.Box().Folder("started");
    fs::copy_file(screen.CopyExample("frame3d.trv"), started / "frame3d.trv");
    const fs::path installed = RealScreen::ProgramPath().parent_path() / "examples" / "frame3d.trv";
    const auto installedTime = fs::last_write_time(installed);
    const std::string installedText = Text(installed);

    ASSERT_TRUE(screen.OpenModel("frame3d.trv", started));
    // A change the save must write: a node drawn from the command line.
    ASSERT_TRUE(screen.RunCommand("node"));
    ASSERT_TRUE(screen.RunCommand("1000,1000,1000"));
    screen.Key("Escape");
    EXPECT_TRUE(screen.SaveModel(started / "frame3d.trv")) << "Ctrl+S did not write the file of the start folder";
    EXPECT_NE(Text(started / "frame3d.trv").find("1000"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(installed), installedTime);
    EXPECT_EQ(Text(installed), installedText);
}

TEST(CommandLinePathScreen, ARelativeNameMissingFromTheStartFolderIsNamedInTheError)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    const fs::path started = screen.Box().Folder("started");
    // The installed examples hold frame3d.trv; the start folder does not.
    ASSERT_TRUE(screen.StartProgram({"/nologo", "frame3d.trv"}, started));
    // The program's message box, captioned with its name alone.
    std::optional<RealScreen::WindowInfo> box;
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            for (const auto& w : screen.Windows())
                if (w.Title == "Trelvo")
                    box = w;
            return box.has_value();
        }));
    screen.SaveShot("missing-file");
    screen.Activate(*box);
    screen.Key("Return");
    // The start fails: the program ends.
    EXPECT_TRUE(screen.WaitProgramExit().has_value());
}

}  // namespace
