// The program as a user in a decimal-comma country runs it (de_DE.UTF-8): a point typed as
// "1.25,2,0", Preferences OK, Save, an auto-save tick, the steel section table, meshing and
// the source-code export, then the saved model opened again. Every file it writes is the
// same, byte for byte, as in the "C" locale: the same steps run there in the same folder.
#include "tests/screen/screen_fixture.h"
#include "tests/support/DecimalComma.h"
#include "tests/support/ScreenText.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::ReadScreenText;
using trelvo::test::TextHas;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts differ, with its number, as both have it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string lx, ly;
    for (int line = 1;; ++line) {
        const bool hx = static_cast<bool>(std::getline(x, lx)), hy = static_cast<bool>(std::getline(y, ly));
        if (!hx && !hy)
            return "the same lines, other line ends";
        if (!hx || !hy || lx != ly)
            return "line " + std::to_string(line) + ":\n  C:     " + (hx ? lx : "(end)")
                   + "\n  comma: " + (hy ? ly : "(end)");
    }
}

ino_t Inode(const fs::path& path)
{
    struct stat s { };
    return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// Closes the window titled exactly title with key.
AssertionResult CloseWith(RealScreen& screen, const std::string& title, const std::string& key)
{
    const auto window = WindowTitled(screen, title);
    if (!window)
        return screen.Judge(title, AssertionFailure() << "no window \"" << title << "\"");
    screen.Activate(*window);
    screen.Key(key);
    // Titled exactly so: the main window's title holds "Trelvo" too.
    const bool closed = screen.WaitUntil([&] {
        for (const auto& w : screen.Windows())
            if (w.Title == title)
                return false;
        return true;
    });
    if (!closed)
        return screen.Judge(title, AssertionFailure() << "\"" << title << "\" did not close at " << key);
    return AssertionSuccess();
}

// Ctrl+S in the main window, until the model file is replaced.
AssertionResult Save(RealScreen& screen, const fs::path& model, const std::string& step)
{
    const ino_t before = Inode(model);
    if (auto saved = screen.SaveModel(model); !saved)
        return saved;
    if (Inode(model) == before)
        return screen.Judge(step, AssertionFailure() << "Ctrl+S did not replace " << model);
    return AssertionSuccess();
}

// The files one session wrote, by name, and what the steel tool showed.
struct Session {
    std::map<std::string, std::string> Files;
    std::string SteelResult;
};

// The whole session under environment, in folder (emptied first). Fails at the first step that
// does not do what a user sees it do.
AssertionResult RunSession(const std::string& name, const std::map<std::string, std::string>& environment,
                           const fs::path& folder, Session& out)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    RealScreen::Options options;
    options.WindowManager = true;
    options.Timers = "autosave=hold";
    options.Environment = environment;
    RealScreen screen(options);
    if (auto ready = screen.Ready(); !ready)
        return ready;
    // The meshing example in the standard metric units, which the source-code export takes
    // (the example's own mix of units it refuses).
    const fs::path model = folder / "slab.trv";
    std::string text = Bytes(screen.CopyExample("slab_outline.trv"));
    const std::string units = "4 2 18 46 30 62 78 2 101 104 78 94 7 73 46 114 78 94 ";
    const auto at = text.find(units);
    if (at == std::string::npos)
        return AssertionFailure() << "the example's unit line has changed";
    text.replace(at, units.size(), "4 2 18 46 30 62 78 2 101 104 76 94 7 73 41 109 73 89 ");
    std::ofstream(model, std::ios::binary) << text;
    if (auto opened = screen.OpenModel(model, folder); !opened)
        return opened << " (" << name << ")";

    // A point typed with the dot, as the command bar takes it everywhere.
    if (auto typed = screen.RunCommand("node"); !typed)
        return typed;
    const ScreenImage before = screen.Grab();
    if (auto typed = screen.RunCommand("1.25,2,0"); !typed)
        return typed;
    if (auto drawn = screen.WaitForView(name + "-point", RealScreen::ChangedFrom(before, 4)); !drawn)
        return drawn << " (" << name << ": the typed point was not drawn)";
    screen.Key("Escape");

    // Preferences: the auto-save period (the field after the data folder) to 1, OK. Its real
    // numbers come back as they were shown and are stored with the dot.
    if (auto typed = screen.RunCommand("preference"); !typed)
        return typed;
    const auto preferences = screen.WaitForWindow("Preferences");
    if (!preferences)
        return screen.Judge(name + "-preferences", AssertionFailure() << "no Preferences window");
    screen.Activate(*preferences);
    screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("1");
    screen.Key("Return");
    if (!screen.WaitForNoWindow("Preferences"))
        return screen.Judge(name + "-preferences-ok", AssertionFailure()
                                                          << "Preferences refused its OK (" << name << ")");

    if (auto saved = Save(screen, model, name + "-save"); !saved)
        return saved;
    out.Files["saved model"] = Bytes(model);
    const fs::path copy = model.string() + ".trv";
    if (auto driven = screen.DriveHeldTimers(); !driven)
        return driven;
    if (!screen.WaitUntil([&] { return fs::is_regular_file(copy) && fs::file_size(copy) > 0; }))
        return screen.Judge(name + "-auto-save", AssertionFailure() << "no auto-save copy " << copy);
    out.Files["auto-save copy"] = Bytes(copy);

    // Steel Design > Section Check on a section of the table.
    if (auto typed = screen.RunCommand("sprobe"); !typed)
        return typed;
    const auto check = screen.WaitForWindow("Section Check");
    if (!check)
        return screen.Judge(name + "-section-check", AssertionFailure() << "no Section Check window");
    screen.Activate(*check);
    screen.Type("W14X132");
    // The unbraced lengths (the eighth and ninth fields), typed with the dot.
    for (int i = 0; i < 7; ++i)
        screen.Key("Tab");
    for (const char* length : {"12.5", "12.5"}) {
        screen.Key("ctrl+a");
        screen.Type(length);
        screen.Key("Tab");
    }
    const fs::path picture = screen.OutputDir() / (name + "-section-check-read.png");
    screen.WaitUntil([&] {
        out.SteelResult = ReadScreenText(screen.Grab(), check->Rect, picture).value_or("");
        return TextHas(out.SteelResult, "lb/ft");
    });
    screen.SaveShot(name + "-section-check");
    if (auto closed = CloseWith(screen, "Section Check", "Escape"); !closed)
        return closed;

    // Meshing: Generate (the button after OK), Yes to the merge, then the mesher's window.
    if (auto typed = screen.RunCommand("meshgenerate"); !typed)
        return typed;
    const auto generate = screen.WaitForWindow("Generate Mesh");
    if (!generate)
        return screen.Judge(name + "-generate", AssertionFailure() << "no Generate Mesh window");
    screen.Activate(*generate);
    for (int i = 0; i < 6; ++i)
        screen.Key("Tab");
    screen.Key("space");
    if (auto merged = CloseWith(screen, "Trelvo", "Return"); !merged)
        return merged << " (" << name << ": no question after meshing)";
    if (auto closed = CloseWith(screen, "Solver", "Return"); !closed)
        return closed;
    if (auto shown = screen.WaitForView(name + "-meshed", RealScreen::ModelShown()); !shown)
        return shown;

    // File > Generate SolverVorn Source Code: OK, then the message naming the file.
    if (auto typed = screen.RunCommand("generatesolvervornsourcecode"); !typed)
        return typed;
    const auto code = screen.WaitForWindow("SolverVorn");
    if (!code)
        return screen.Judge(name + "-export", AssertionFailure() << "no source code dialog");
    screen.Activate(*code);
    screen.Key("Return");
    if (auto told = CloseWith(screen, "Trelvo", "Return"); !told)
        return told;

    if (auto saved = Save(screen, model, name + "-save-meshed"); !saved)
        return saved;
    screen.SaveShot(name + "-saved");
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path() != copy)
            out.Files[entry.path().filename().string()] = Bytes(entry.path());
    for (const auto& entry : fs::recursive_directory_iterator(screen.Box().SettingsDir()))
        if (entry.is_regular_file())
            out.Files["settings " + entry.path().filename().string()] = Bytes(entry.path());

    // The saved model opens again in the same locale: Close (Ctrl+Q), then File > 1 (the model
    // on the list of recent files).
    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+q");
    if (!screen.WaitUntil([&] { return !screen.LocateView(); }))
        return screen.Judge(name + "-closed", AssertionFailure() << "the model's window did not close at Ctrl+Q");
    screen.Key("alt+f");
    screen.Key("1");
    if (!screen.WaitUntil([&] { return static_cast<bool>(screen.LocateView()); }))
        return screen.Judge(name + "-reopen", AssertionFailure() << "File > 1 did not open the model again");
    if (auto shown = screen.WaitForView(name + "-reopened", RealScreen::ModelShown()); !shown)
        return shown;
    for (const auto& w : screen.Windows())
        if (w.Title == "Trelvo")
            return screen.Judge(name + "-reopened", AssertionFailure() << "a message came up at the reopening");
    screen.SaveShot(name + "-reopened");
    return AssertionSuccess();
}

TEST(LocaleScreen, ADecimalCommaDesktopWritesWhatTheCLocaleWrites)
{
    const fs::path folder = fs::current_path() / "locale-session";
    Session c, comma;
    ASSERT_TRUE(RunSession("c", {{"LC_ALL", "C"}, {"LANG", "C"}}, folder, c));
    ASSERT_TRUE(RunSession("comma", trelvo::test::DecimalCommaEnvironment(), folder, comma));

    // The table was read: the section's weight is shown, as in the "C" locale.
    EXPECT_TRUE(TextHas(c.SteelResult, "W14X132, 132.0 lb/ft")) << c.SteelResult;
    EXPECT_TRUE(TextHas(comma.SteelResult, "W14X132, 132.0 lb/ft")) << comma.SteelResult;
    // Every file the C run wrote, the same in the comma run; the mesh and the export among them.
    for (const char* written : {"slab.cs", "slab.m3d"})
        EXPECT_TRUE(c.Files.count(written)) << written << " was not written";
    for (const auto& [file, bytes] : c.Files) {
        const auto other = comma.Files.find(file);
        ASSERT_NE(other, comma.Files.end())
            << file << " was not written under " << trelvo::test::DecimalCommaLocaleName();
        EXPECT_TRUE(other->second == bytes) << file << " differs at " << FirstDifference(bytes, other->second);
    }
    EXPECT_EQ(comma.Files.size(), c.Files.size());
}

}  // namespace
}  // namespace screentest
