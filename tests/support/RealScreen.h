#pragma once
// The real program on a screen of the test's own, seen and driven as a person does.
//
// Each RealScreen starts its own X server (Xvfb -displayfd, 1280x1024x24; openbox too when
// asked), whatever DISPLAY says, so parallel tests never share a screen. StartProgram runs
// build/bin/zelTrelvo as a user starts it: settings and data folders in a sandbox
// (TRELVO_SETTINGS_DIR, TRELVO_DATA_DIR), a working folder of the test's choosing, a model by
// path. Input goes in as X events (XTest): keys, typed text, clicks, the wheel. The screen is
// read back from the root window, never from a widget, and judged there: the model view's
// area is found on the screen (the rows and columns of the main window that are mostly its
// dark background) and judged by its coloured pixels, its pixels that are not black, and the
// pixels that changed.
//
// Every wait is on a condition with a generous time-out. A wait or judge that fails saves a
// PNG of the screen in OutputDir() (screen-output/<Suite.Test>/ beside the test binary) and
// names it in the failure; the program's standard output and error land there as program.log.
// TRELVO_SCREEN_SHOTS=1 saves a PNG of every judged step, to look at them.
//
//     RealScreen screen;                      // or RealScreen({.WindowManager = true})
//     ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
//     ASSERT_TRUE(screen.RunCommand("vtop"));
//     EXPECT_TRUE(screen.WaitForView("vtop", RealScreen::ModelShown()));

#include "tests/support/Sandbox.h"
#include "tests/support/ScreenImage.h"
#include "tests/support/XServer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvo::test {

class RealScreen {
public:
    using Duration = std::chrono::milliseconds;
    // Only to end a hang: every wait is on a condition, and a busy machine may take minutes to
    // meet one that a quiet one meets at once.
    static constexpr Duration DefaultTimeout = std::chrono::minutes(3);

    struct Options {
        bool WindowManager = false;  // openbox
        int Width = 1280;
        int Height = 1024;
        // TRELVO_TIMERS for the program: its timers' periods, or "hold" ("splash=hold").
        std::string Timers;
        // More of the program's environment ("LC_ALL": the locale a user runs it under).
        std::map<std::string, std::string> Environment = {};
        // The size in bytes that no file the program writes may pass (ulimit -f; a full disk
        // as a report meets it); -1 for none.
        long long FileSizeLimit = -1;
        // A command the program runs under, with its arguments, before the program's path (strace
        // listing the files it opens); empty for none.
        std::vector<std::string> Launcher = {};
    };

    struct WindowInfo {
        unsigned long Id = 0;
        std::string Title;
        ScreenRect Rect;  // the client area in screen pixels
    };

    // A judge of the view's area in a grabbed screen.
    using ViewJudge = std::function<::testing::AssertionResult(const ScreenImage& screen, const ScreenRect& view)>;

    RealScreen();
    explicit RealScreen(Options options);
    ~RealScreen();
    RealScreen(const RealScreen&) = delete;
    RealScreen& operator=(const RealScreen&) = delete;

    // Whether the server (and window manager) came up; why not, when not.
    ::testing::AssertionResult Ready() const;
    XServer& Server() { return m_server; }
    bool HasWindowManager() const { return m_server.HasWindowManager(); }
    // Shots and logs of this test: screen-output/<Suite.Test>/ in the working folder.
    const std::filesystem::path& OutputDir() const { return m_output; }
    // The sandbox holding the settings, data and the test's files.
    Sandbox& Box() { return m_box; }
    // examples/<name> copied into the sandbox; the copy's path.
    std::filesystem::path CopyExample(const std::string& name) const;

    // ---- the program
    // build/bin/zelTrelvo, or the program TRELVO_SCREEN_PROGRAM names (another build's).
    static std::filesystem::path ProgramPath();
    // zelTrelvo with args, in workDir (empty: the sandbox).
    ::testing::AssertionResult StartProgram(const std::vector<std::string>& args,
                                            const std::filesystem::path& workDir = {});
    // Starts the program on a model and waits until its window shows the model drawn in its
    // view (whose area is then known) and the splash window has gone.
    ::testing::AssertionResult OpenModel(const std::filesystem::path& model, const std::filesystem::path& workDir = {});
    // After StartProgram: waits until the main window shows the model drawn in its view (whose
    // area is then known); the splash may still be up (held), over the view.
    ::testing::AssertionResult WaitForModel();
    // Until the splash window has gone and the program has drawn what it covered.
    ::testing::AssertionResult WaitForSplashGone();
    bool ProgramRunning();
    std::optional<int> WaitProgramExit(Duration timeout = DefaultTimeout);
    // Makes each timer that Options::Timers holds fire once (SIGUSR1); only once the program has
    // started one of its timers (the splash, or auto-save when set): before, the signal ends it.
    ::testing::AssertionResult DriveHeldTimers();
    // Ctrl+S to the main window, as a person saves: success once the model file was replaced and
    // the program took the key, which it does when the save returned (the model, its results and
    // companions written and closed; the result files come after the model file).
    ::testing::AssertionResult SaveModel(const std::filesystem::path& model);
    // What the program wrote to its standard output and error.
    std::string ProgramLog() const;
    // Until the program answers a ping (_NET_WM_PING to its main window) from its event loop: work
    // its main thread was doing when asked (a save under way) has returned, or shows a modal window.
    // Keys and clicks sent just before may still wait: the toolkit answers the ping first.
    ::testing::AssertionResult WaitUntilResponsive(Duration timeout = DefaultTimeout);

    // ---- windows (found by title, among the windows on the screen)
    std::vector<WindowInfo> Windows() const;
    std::optional<WindowInfo> FindWindow(const std::string& titlePart) const;
    std::optional<WindowInfo> WaitForWindow(const std::string& titlePart, Duration timeout = DefaultTimeout);
    bool WaitForNoWindow(const std::string& titlePart, Duration timeout = DefaultTimeout);
    // Whether this very window is on the screen now.
    bool IsShown(unsigned long window) const;
    // Until this very window is gone (another of the same title may be on its way in).
    bool WaitForNoWindow(const WindowInfo& window, Duration timeout = DefaultTimeout);
    // The program's main window: its largest window titled "Trelvo (...", as "Trelvo (64-bit)".
    std::optional<WindowInfo> MainWindow() const;
    // The buttons of the main window's toolbar row 'top' pixels below its top (the main toolbar's
    // row or the View toolbar's), left to right; empty without the main window.
    static constexpr int MainToolbarTop = 22, ViewToolbarTop = 60, ToolbarHeight = 32;
    std::vector<ScreenRect> ToolbarButtons(int top) const;
    // The start-up splash window while it is on the screen: another window titled "Trelvo...".
    std::optional<WindowInfo> SplashWindow() const;
    // Gives the window the keyboard (and raises it) as a click on its title would.
    void Activate(const WindowInfo& window);
    // Whether the window has the keyboard now, as X says.
    bool HasKeyboard(const WindowInfo& window) const;
    // The menus' drop-downs open now: the mapped top windows the window manager is told to leave
    // alone (override-redirect), tool tips left out by their size. No titles.
    std::vector<WindowInfo> OpenPopups() const;
    // Every mapped override-redirect top window, however small: a sub-menu of one row is as
    // short as a tool tip, and told from one by where it lies. No titles.
    std::vector<WindowInfo> OverrideRedirectWindows() const;
    // Whether the window is a modal dialog, as its _NET_WM_STATE says.
    bool IsModal(unsigned long window) const;
    // Whether the window is one the window manager is told to leave alone (override-redirect): a
    // menu's drop-down or a tip, which may carry a title too.
    bool IsPopup(unsigned long window) const;
    // A path typed over a file dialog's name field, once the dialog stands drawn, and Return
    // pressed; typed again where the keyboard left the dialog meanwhile or the dialog said the
    // name it read names nothing. Whether the dialog closed.
    bool ChooseFile(const WindowInfo& dialog, const std::string& path);

    // ---- input, as X events to whatever has the keyboard or lies under the pointer
    // A key with modifiers: "F10", "Return", "Escape", "ctrl+n", "alt+f", "shift+Tab".
    void Key(const std::string& combo);
    void Type(const std::string& text);
    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    // Wheel notches at the point: positive away from the user (button 4), negative towards.
    void Wheel(int x, int y, int notches);
    void Drag(int x0, int y0, int x1, int y1, int button = 1);
    // The same with a key held down throughout ("alt": the window manager's resize with the
    // right button, "shift", "ctrl").
    void DragHolding(const std::string& key, int x0, int y0, int x1, int y1, int button = 1);
    // Gives the main window the keyboard, types line at the command bar and Enter, and waits
    // until the program has taken the line (the screen outside the view changed after Enter).
    ::testing::AssertionResult RunCommand(const std::string& line, Duration timeout = DefaultTimeout);

    // What the program put on the clipboard (CLIPBOARD as UTF-8 text), asked of its owner as
    // a paste asks; nothing when no one owns it or the owner does not answer.
    std::optional<std::string> ClipboardText(Duration timeout = DefaultTimeout);
    // Nobody owns the clipboard afterwards, so what it holds next was copied since: an older
    // copy is never taken for a new one, though the two read the same.
    void EmptyClipboard();
    // A window's text as a person copies it: the window given the keyboard, the clipboard
    // emptied, then `key` pressed and the clipboard asked of its owner (which answers once it
    // took the keys before), until it holds a text `wanted` takes (the first keys may come before
    // the window has the keyboard). The last text copied.
    std::string CopyWindowText(const WindowInfo& window, const std::function<bool(const std::string&)>& wanted,
                               Duration timeout = DefaultTimeout, const std::string& key = "ctrl+c");

    // ---- the screen
    ScreenImage Grab() const;
    // The screen once `area` stands: the same on two grabs in a row (a picture drawn whole, not
    // one the program is still drawing).
    ScreenImage GrabStill(const ScreenRect& area);
    // Finds the model view's area in the main window: the columns and rows that are mostly
    // its dark background. Done by OpenModel; again after the layout changed.
    ::testing::AssertionResult LocateView();
    const ScreenRect& ViewArea() const { return m_view; }
    bool WaitUntil(const std::function<bool()>& done, Duration timeout = DefaultTimeout);
    // Waits until judge holds on two grabs in a row (the picture stands, not a passing
    // frame). On failure saves the screen as <step>.png and names it.
    ::testing::AssertionResult WaitForView(const std::string& step, const ViewJudge& judge,
                                           Duration timeout = DefaultTimeout);
    // Saves the screen as OutputDir()/<step>.png; its path.
    std::filesystem::path SaveShot(const std::string& step, const ScreenImage* image = nullptr) const;
    // Passes result through; on failure saves the screen as <step>.png and names it.
    ::testing::AssertionResult Judge(const std::string& step, ::testing::AssertionResult result) const;

    // ---- judges
    // The model is drawn: at least minColoured coloured pixels in the view.
    static ViewJudge ModelShown(int minColoured = 150);
    // At least minNotBlack pixels in the view are not black.
    static ViewJudge NotBlack(int minNotBlack = 150);
    // At least minChanged pixels of the view differ from before, and the view is not black.
    static ViewJudge ChangedFrom(const ScreenImage& before, int minChanged = 200);
    // Both judges hold.
    static ViewJudge Both(ViewJudge a, ViewJudge b);

private:
    std::filesystem::path MakeOutputDir() const;
    // The screen with the splash window's area black, as the view's background under it.
    ScreenImage WithoutSplash(ScreenImage screen) const;

    Options m_options;
    std::filesystem::path m_output;
    Sandbox m_box;
    XServer m_server;
    std::string m_serverProblem;
    ChildProcess m_program;
    ScreenRect m_view;
};

}  // namespace trelvo::test
