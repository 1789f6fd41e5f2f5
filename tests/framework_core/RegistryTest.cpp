// The settings store: defaults for absent values, typed round trips, the file it keeps, and
// writes that never leave half a file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/Registry.h"
#include "tests/framework_core/TestSupport.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Registry, AbsentValuesReadAsTheirDefaults) {
  TempSettingsDir dir;
  Registry reg;
  EXPECT_EQ(reg.GetInt("Units", "Unit0", -100), -100);
  EXPECT_EQ(reg.GetString("Preferences", "Data Folder", ""), "");
  EXPECT_EQ(reg.GetString("Preferences", "TextEditorPath", "Notepad.exe"), "Notepad.exe");
  std::vector<BYTE> data{1, 2};
  EXPECT_FALSE(reg.GetBinary("Display", "Blob", data));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(reg.Has("Units", "Unit0"));
  EXPECT_FALSE(std::filesystem::exists(reg.FilePath()));  // reading creates nothing
}

TEST(Registry, TypedValuesRoundTripThroughTheFile) {
  TempSettingsDir dir;
  const std::vector<BYTE> blob{0x00, 0xFF, 0x10, 0x7F};
  const CString tricky = "a=\"b\"\\c\nline 2\t\xC3\xA9 ; [x]";
  {
    Registry reg;
    EXPECT_TRUE(reg.WriteInt("Preferences", "AutoSave", 5));
    EXPECT_TRUE(reg.WriteInt("Units", "Unit0", -2147483647 - 1));
    EXPECT_TRUE(reg.WriteString("Preferences", "Data Folder", "/home/eng/Trelvo Data"));
    EXPECT_TRUE(reg.WriteString("Scales", "0", "1.25"));
    EXPECT_TRUE(reg.WriteString("Odd [section] = x", "name = with ; signs", tricky));
    EXPECT_TRUE(reg.WriteString("Preferences", "Empty", ""));
    EXPECT_TRUE(reg.WriteBinary("Display", "Blob", blob));
  }
  EXPECT_EQ(Registry().FilePath(), dir.Path() / "Quenmark, Inc." / "Trelvo (64-bit).ini");

  Registry reg;  // a new reader sees what the first one wrote
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", 0), 5);
  EXPECT_EQ(reg.GetInt("Units", "Unit0", 0), -2147483647 - 1);
  EXPECT_EQ(reg.GetString("Preferences", "Data Folder"), "/home/eng/Trelvo Data");
  EXPECT_EQ(reg.GetString("Scales", "0"), "1.25");
  EXPECT_EQ(reg.GetString("Odd [section] = x", "name = with ; signs"), tricky);
  EXPECT_EQ(reg.GetString("Preferences", "Empty", "default"), "");  // present, though empty
  std::vector<BYTE> back;
  EXPECT_TRUE(reg.GetBinary("Display", "Blob", back));
  EXPECT_EQ(back, blob);

  // A value of another type reads as the default, as a registry value of another type does.
  EXPECT_EQ(reg.GetInt("Scales", "0", 7), 7);
  EXPECT_EQ(reg.GetString("Preferences", "AutoSave", "x"), "x");

  // Overwrite and delete.
  EXPECT_TRUE(reg.WriteInt("Preferences", "AutoSave", 0));
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", 9), 0);
  EXPECT_TRUE(reg.Delete("Preferences", "AutoSave"));
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", 9), 9);

  EXPECT_EQ(reg.KeyPath("Preferences", "AutoSave"), "Software/Quenmark, Inc./Trelvo (64-bit)/Preferences/AutoSave");
}

TEST(Registry, HandEditedFileAndOtherWritersAreSeen) {
  TempSettingsDir dir;
  Registry reg;
  std::filesystem::create_directories(reg.FilePath().parent_path());
  std::ofstream(reg.FilePath()) << "; edited by hand\n[Preferences]\nGraphicsFontName = Courier New\n"
                                   "GraphicsFontSize=  18\nbroken line\n";
  EXPECT_EQ(reg.GetString("Preferences", "GraphicsFontName", "Arial"), "Courier New");
  EXPECT_EQ(reg.GetInt("Preferences", "GraphicsFontSize", 16), 18);

  Registry other;
  EXPECT_TRUE(other.WriteInt("Settings", "AppFirstRun", 1));
  EXPECT_EQ(reg.GetInt("Settings", "AppFirstRun", -99), 1);
  // Writing through one keeps what the other wrote.
  EXPECT_TRUE(reg.WriteInt("Display", "PixelIndex", 1));
  EXPECT_EQ(other.GetInt("Settings", "AppFirstRun", -99), 1);
  EXPECT_EQ(other.GetString("Preferences", "GraphicsFontName", ""), "Courier New");
}

TEST(Registry, WritesLeaveNoTemporaryFilesAndFailCleanly) {
  TempSettingsDir dir;
  Registry reg;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(reg.WriteInt("Preferences", "AutoSave", i));
  const auto folder = reg.FilePath().parent_path();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);

  // A folder that cannot be made (a file stands in its way): the write fails and keeps nothing.
  std::ofstream(dir.Path() / "blocker") << "x";
  ::setenv("TRELVO_SETTINGS_DIR", (dir.Path() / "blocker" / "sub").c_str(), 1);
  EXPECT_FALSE(reg.WriteInt("Preferences", "AutoSave", 42));
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", -1), -1);
  ::setenv("TRELVO_SETTINGS_DIR", dir.Path().c_str(), 1);
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", -1), 4);
  EXPECT_NE(ReadAll(reg.FilePath()).find("AutoSave=4"), std::string::npos);
}

// A FIFO in place of the settings file: settings read as their defaults and are not written
// over it, and nothing waits for a writer (the child is cut off after half a minute).
TEST(Registry, AFifoInPlaceOfTheFileIsIgnored)
{
    TempSettingsDir dir;
    Registry reg;
    std::filesystem::create_directories(reg.FilePath().parent_path());
    ASSERT_EQ(::mkfifo(reg.FilePath().c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        Registry fresh;
        const bool ok =
            fresh.GetInt("Preferences", "AutoSave", 7) == 7 && !fresh.WriteInt("Preferences", "AutoSave", 3);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked on the FIFO";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(reg.FilePath()));
}

// Settings kept elsewhere (a dotfiles repository) through a link: every write goes to the file the
// link names, the link stays, and a second program sees the new value. A link another user (4242)
// planted in a shared sticky folder is not written through.
TEST(Registry, ASettingsFileThatIsALinkIsWrittenThroughIt)
{
  TempSettingsDir dir;
  Registry reg;
  const auto file = reg.FilePath();
  std::filesystem::create_directories(file.parent_path());
  const auto kept = dir.Path() / "dotfiles" / "trelvo.ini";
  std::filesystem::create_directories(kept.parent_path());
  std::ofstream(kept) << "[Preferences]\nAutoSave=1\n";
  std::filesystem::create_symlink("../dotfiles/trelvo.ini", file);
  EXPECT_EQ(reg.GetInt("Preferences", "AutoSave", 0), 1);
  for (int minutes : {5, 6}) {
    ASSERT_TRUE(reg.WriteInt("Preferences", "AutoSave", minutes));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_NE(ReadAll(kept).find("AutoSave=" + std::to_string(minutes)), std::string::npos);
    EXPECT_EQ(Registry().GetInt("Preferences", "AutoSave", 0), minutes);
  }
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(kept.parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  if (::geteuid() != 0) return;  // only root can make another user's link
  std::filesystem::remove(file);
  ASSERT_EQ(::chmod(file.parent_path().c_str(), 01777), 0);
  std::filesystem::create_symlink(kept, file);
  ASSERT_EQ(::lchown(file.c_str(), 4242, 4242), 0);
  EXPECT_FALSE(reg.WriteInt("Preferences", "AutoSave", 9));
  EXPECT_NE(ReadAll(kept).find("AutoSave=6"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST(Registry, ApplicationProfileUsesTheCompanyKey) {
  TempSettingsDir dir;
  CWinApp app("Trelvo");
  app.m_strAppName = "Trelvo (64-bit)";
  app.SetRegistryKey("Quenmark, Inc.");
  EXPECT_EQ(app.GetProfileInt("Units", "Unit0", -100), -100);
  EXPECT_TRUE(app.WriteProfileInt("Preferences", "CommandBarVisible", 0));
  EXPECT_TRUE(app.WriteProfileString("Preferences", "Data Folder", "/data"));
  EXPECT_EQ(app.GetProfileInt("Preferences", "CommandBarVisible", 1), 0);
  EXPECT_EQ(app.GetProfileString("Preferences", "Data Folder"), "/data");
  EXPECT_EQ(Registry("Quenmark, Inc.", "Trelvo (64-bit)").GetString("Preferences", "Data Folder"), "/data");
}

}  // namespace
