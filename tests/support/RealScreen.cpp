/*
 * Starts the program as a child process on an X server of the test's own and treats it as a person
 * would: keys and pointer go in through XTest, and windows, clipboard and pixels are read back
 * through Xlib. The constructor starts the server, and Ready reports whether that worked.
 * OpenModel then starts the program and waits for its main window, its view and the end of its
 * splash. LocateView finds the dark view area and keeps it in m_view, which WaitForView and
 * RunCommand rely on. Nearly all waiting is polling through WaitUntil, and failures passed through
 * Judge come with a saved picture.
 */
#include "tests/support/RealScreen.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/stat.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace trelvo::test {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Gives "Suite.Name" for the running test. Outside a test gtest has no current test info, so a
// fixed name stands in.
std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("outside_test");
}

// Letters, digits, '-' and '.' stay and anything else becomes '_', so "ctrl+s now" gives
// "ctrl_s_now". Empty text gives "step", so a file name never ends up without a stem. The cast is
// needed because isalnum is undefined for negative char values.
std::string SafeFileName(const std::string& text)
{
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    return name.empty() ? std::string("step") : name;
}

// Asks for the UTF-8 title that newer toolkits set and falls back to the classic window name when
// that is missing or empty. A window with neither gives "", which CollectWindows takes as a reason
// to leave it out. The length 1024 counts 32-bit units, so up to 4096 bytes are read.
std::string WindowTitle(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && count > 0)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
    }
    return title;
}

// Windows with a title; with `viewableOnly` false also those asked for but not shown yet.
void CollectWindows(Display* display, Window window, std::vector<RealScreen::WindowInfo>& found,
                    bool viewableOnly = true)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    // Goes down the whole tree, because a window manager puts a program's window inside a frame of
    // its own. With viewableOnly, a child that is not viewable is skipped together with everything
    // below it, which loses nothing: no window is viewable under an unmapped parent.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || (viewableOnly && attributes.map_state != IsViewable))
            continue;
        const std::string title = WindowTitle(display, children[i]);
        if (!title.empty()) {
            int x = 0, y = 0;
            Window child = 0;
            // The attributes give a position relative to the parent, which may be a frame. The
            // rectangle is used on pictures of the whole screen and for pointer moves, so the
            // origin is translated to root coordinates.
            XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
            found.push_back({children[i], title, {x, y, attributes.width, attributes.height}});
        }
        CollectWindows(display, children[i], found, viewableOnly);
    }
    if (children)
        XFree(children);
}

// Counts the zero bits below a colour mask: 0xff00 gives 8 and 0xff gives 0. An empty mask gives 0
// as well; without that test the loop would never end.
int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

bool IsDark(const Rgb& p)
{
    return p.Max() < 24;
}

}  // namespace

RealScreen::RealScreen() : RealScreen(Options()) { }

RealScreen::RealScreen(Options options)
    : m_options(options), m_output(MakeOutputDir()), m_box("screen", Sandbox::SettingsAndData)
{
    XServer::Options server;
    server.Width = options.Width;
    server.Height = options.Height;
    server.WindowManager = options.WindowManager;
    server.LogDir = m_output;
    server.Home = m_box.Folder("home");
    // A constructor has no result to return, so a failed start is stopped at once and its reason
    // kept for Ready, which each start of the program asks first.
    if (!m_server.Start(server, &m_serverProblem))
        m_server.Stop();
}

RealScreen::~RealScreen()
{
    // The picture and the log are taken while program and server still run; after the two stops
    // below there would be no screen left to grab.
    if (::testing::Test::HasFailure() && m_server.Connection()) {
        const fs::path shot = SaveShot("at-end");
        std::cout << "Screen at the end of the test: " << shot.string() << "\n";
        std::cout << "Program output (" << (m_output / "program.log").string() << "):\n" << ProgramLog() << "\n";
    } else if (m_server.Connection() && ProgramRunning() && MainWindow()) {
        // Work under way is done before the program is stopped: a save it took has written every
        // file when the test looks at them afterwards.
        WaitUntilResponsive();
    }
    // The program goes before the server: it is a client of that server and would otherwise lose
    // its display while still running.
    m_program.Stop();
    m_server.Stop();
}

fs::path RealScreen::MakeOutputDir() const
{
    const fs::path dir = fs::current_path() / "screen-output" / SafeFileName(TestName());
    // A test that starts the program again (to open what it saved) keeps the pictures of the
    // sessions before.
    static std::set<fs::path> made;
    std::error_code ignored;
    // insert reports true only for the first session of a test in this process, so what an earlier
    // run left is removed once and later sessions add to the folder. A failed removal is ignored,
    // while a folder that cannot be created throws.
    if (made.insert(dir).second)
        fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir;
}

::testing::AssertionResult RealScreen::Ready() const
{
    if (m_server.Connection())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no X server of the test's own: " << m_serverProblem;
}

fs::path RealScreen::CopyExample(const std::string& name) const
{
    const fs::path target = m_box.Folder("models") / name;
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / name, target, fs::copy_options::overwrite_existing);
    return target;
}

// ---- the program

fs::path RealScreen::ProgramPath()
{
    // Another build's program, to compare with: TRELVO_SCREEN_PROGRAM.
    if (const char* other = std::getenv("TRELVO_SCREEN_PROGRAM"); other && *other)
        return other;
    // Reached also when the variable is set but empty, which counts as not set.
    return fs::path(TRELVO_BIN_DIR) / "zelTrelvo";
}

::testing::AssertionResult RealScreen::StartProgram(const std::vector<std::string>& args, const fs::path& workDir)
{
    if (auto ready = Ready(); !ready)
        return ready;
    ChildProcess::Launch launch;
    // The launcher's words come first, so with a launcher the program's path is an argument to it;
    // with an empty launcher the program itself is the command.
    launch.Args = m_options.Launcher;
    launch.Args.push_back(ProgramPath().string());
    launch.Args.insert(launch.Args.end(), args.begin(), args.end());
    launch.WorkingDir = workDir.empty() ? m_box.Root() : workDir;
    launch.Output = m_output / "program.log";
    launch.Env["DISPLAY"] = m_server.Name();
    launch.Env["QT_QPA_PLATFORM"] = "xcb";
    launch.Env["TRELVO_SETTINGS_DIR"] = m_box.SettingsDir().string();
    launch.Env["TRELVO_DATA_DIR"] = m_box.DataDir().string();
    launch.Env["HOME"] = m_box.Folder("home").string();
    launch.Env["XDG_RUNTIME_DIR"] = m_box.Folder("runtime").string();
    // A runtime directory is expected to be open to its owner alone, so the permissions are
    // replaced, not added to, whatever the umask left on the folder.
    fs::permissions(m_box.Folder("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    // These variables would tie the program to the desktop the test was started from: its Wayland
    // display, its X authority file, its theme and its session manager.
    launch.Unset = {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER"};
    // The program's own timer periods unless the test sets them.
    if (m_options.Timers.empty())
        launch.Unset.push_back("TRELVO_TIMERS");
    else
        launch.Env["TRELVO_TIMERS"] = m_options.Timers;
    // Comes after the settings above, so a test's entry wins over them, for instance a HOME of its
    // own.
    for (const auto& [name, value] : m_options.Environment)
        launch.Env[name] = value;
    launch.FileSizeLimit = m_options.FileSizeLimit;
    std::string why;
    if (!m_program.Start(launch, &why))
        return ::testing::AssertionFailure() << "the program did not start: " << why;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealScreen::OpenModel(const fs::path& model, const fs::path& workDir)
{
    if (auto started = StartProgram({model.string()}, workDir); !started)
        return started;
    if (auto shown = WaitForModel(); !shown)
        return shown;
    return WaitForSplashGone();
}

::testing::AssertionResult RealScreen::WaitForSplashGone()
{
    // The splash window, shown before the model, ends by itself; until then it may cover the
    // view (a window manager keeps it on top).
    ScreenRect covered;
    // Both keep the last look at the splash. If none was ever seen, covered stays empty and the
    // second wait is skipped. Otherwise more than 95 percent of the covered pixels must have
    // changed since: a splash of 400 by 200 has 80000 pixels, so at least 76001 must differ. The
    // rest is left for pixels that happen to have the same colour in the window beneath.
    ScreenImage splash;
    if (!WaitUntil([&] {
            const auto shown = SplashWindow();
            if (shown) {
                covered = shown->Rect;
                splash = Grab();
            }
            return !shown;
        }))
        return Judge("open", ::testing::AssertionFailure() << "a second window titled \"Trelvo...\" stays open");
    // Its pixels stay on the screen until the program repaints what it covered, which on a busy
    // machine comes well after the window has gone.
    if (!covered.IsEmpty()
        && !WaitUntil([&] { return Grab().Differing(splash, covered, 0) * 100 > covered.Width * covered.Height * 95; }))
        return Judge("open", ::testing::AssertionFailure() << "the splash's picture stays after its window went");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealScreen::WaitForModel()
{
    if (!WaitUntil([&] { return MainWindow().has_value(); })) {
        std::string titles;
        for (const WindowInfo& w : Windows())
            titles += " \"" + w.Title + "\"";
        return Judge("open", ::testing::AssertionFailure()
                                 << "no main window appeared" << (ProgramRunning() ? "" : " (the program ended)")
                                 << "; windows:" << (titles.empty() ? " none" : titles));
    }
    // The view's area is known once it has its dark background, in the same place twice.
    ScreenRect last;
    if (!WaitUntil([&] {
            // A view that was found is at least 100 by 100 and so cannot equal the empty rectangle
            // that last starts with: the first look never passes. A view that still moves while
            // the window lays itself out fails the comparison and is looked at again.
            const bool same = LocateView() && m_view == last;
            last = m_view;
            return same;
        }))
        return Judge("open", LocateView());
    // A splash held over the view would pass for a model drawn.
    return WaitForView("open", [this](const ScreenImage& screen, const ScreenRect& view) {
        return ModelShown()(WithoutSplash(screen), view);
    });
}

::testing::AssertionResult RealScreen::DriveHeldTimers()
{
    // Success means that the signal went out, not that the program has acted on it yet; a test
    // that needs the effect must wait for it.
    if (!m_program.Signal(SIGUSR1))
        return ::testing::AssertionFailure() << "the program is not running";
    return ::testing::AssertionSuccess();
}

bool RealScreen::ProgramRunning()
{
    return m_program.Running();
}

std::optional<int> RealScreen::WaitProgramExit(Duration timeout)
{
    return m_program.WaitExit(timeout);
}

::testing::AssertionResult RealScreen::WaitUntilResponsive(Duration timeout)
{
    // Sends the ping a window manager uses to find hung programs. The toolkit answers from its
    // event loop by sending the message back to the root window, so an answer shows that the
    // program's main thread is free again and has got through the events that came before.
    const auto main = MainWindow();
    if (!main)
        return ::testing::AssertionFailure() << "no main window to ping";
    // A connection of its own: the answers go to the root window, whose other events the test's
    // connection does not want. They are sent to the clients that want the root's structure
    // events or its children's (the toolkit's choice varies).
    Display* display = XOpenDisplay(m_server.Name().c_str());
    if (!display)
        return ::testing::AssertionFailure() << "no second connection to " << m_server.Name();
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // Each ping carries its own number, so a late answer to an earlier ping that timed out is not
    // taken for the answer to this one.
    static long stamp = 0x7e57000;
    const long asked = ++stamp;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = main->Id;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = asked;
    event.xclient.data.l[2] = static_cast<long>(main->Id);
    // With an empty event mask, X delivers the event to the client that created the window,
    // whatever events that client has selected.
    XSendEvent(display, main->Id, False, NoEventMask, &event);
    XFlush(display);
    bool answered = false;
    const auto end = Clock::now() + timeout;
    while (!answered && Clock::now() < end) {
        // Xlib's queue is emptied before polling: events it has already read from the socket would
        // not make the socket readable, and the poll would sleep over them. The poll ends after
        // 100 ms at the latest, so the deadline is looked at even when nothing arrives.
        while (!answered && XPending(display) > 0) {
            XEvent reply {};
            XNextEvent(display, &reply);
            answered = reply.type == ClientMessage && reply.xclient.message_type == protocols
                       && reply.xclient.data.l[0] == static_cast<long>(ping) && reply.xclient.data.l[1] == asked;
        }
        pollfd readable {ConnectionNumber(display), POLLIN, 0};
        if (!answered)
            ::poll(&readable, 1, 100);
    }
    XCloseDisplay(display);
    if (!answered)
        return Judge("ping", ::testing::AssertionFailure() << "the program did not answer a ping"
                                                        << (ProgramRunning() ? " (it hangs?)" : " (it ended)"));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealScreen::SaveModel(const fs::path& model)
{
    // Identifies the file's present state by inode and modification time in nanoseconds. A save
    // that renames a new file into place changes the inode, and one that writes in place changes
    // the time. A file that is not there gives two zeros.
    auto stamp = [&] {
        struct stat status {};
        return ::stat(model.c_str(), &status) == 0
                   ? std::make_pair(status.st_ino, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec)
                   : std::make_pair(ino_t(0), 0LL);
    };
    // Must be read before the key is sent, or a quick save could be over already and never show as
    // a change.
    const auto before = stamp();
    const auto main = MainWindow();
    if (!main)
        return Judge("save", ::testing::AssertionFailure() << "no main window to save " << model);
    Activate(*main);
    Key("ctrl+s");
    // The test for a nonzero inode keeps a file that is briefly absent from counting as saved. For
    // a model that did not exist before, the first appearance of the file is the change.
    if (!WaitUntil([&] { return stamp() != before && stamp().first != 0; }))
        return Judge("save", ::testing::AssertionFailure() << "Ctrl+S did not write " << model);
    // The model file is written first, its results after it, all on the program's main thread:
    // once that thread answers, the save has returned.
    return WaitUntilResponsive();
}

std::string RealScreen::ProgramLog() const
{
    std::ifstream in(m_output / "program.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- windows

std::vector<RealScreen::WindowInfo> RealScreen::Windows() const
{
    std::vector<WindowInfo> found;
    if (Display* display = m_server.Connection())
        CollectWindows(display, DefaultRootWindow(display), found);
    return found;
}

std::optional<RealScreen::WindowInfo> RealScreen::FindWindow(const std::string& titlePart) const
{
    // Takes the first match in the order of the window tree, with the text anywhere in the title.
    // A text shared by several windows may therefore find another one than meant.
    for (const WindowInfo& w : Windows())
        if (w.Title.find(titlePart) != std::string::npos)
            return w;
    return std::nullopt;
}

std::optional<RealScreen::WindowInfo> RealScreen::WaitForWindow(const std::string& titlePart, Duration timeout)
{
    std::optional<WindowInfo> found;
    WaitUntil([&] { return (found = FindWindow(titlePart)).has_value(); }, timeout);
    return found;
}

bool RealScreen::WaitForNoWindow(const std::string& titlePart, Duration timeout)
{
    return WaitUntil([&] { return !FindWindow(titlePart); }, timeout);
}

bool RealScreen::IsShown(unsigned long window) const
{
    for (const auto& w : Windows())
        if (w.Id == window)
            return true;
    return false;
}

bool RealScreen::WaitForNoWindow(const WindowInfo& window, Duration timeout)
{
    // Goes by the window's id, so another window with the same title does not keep the wait going,
    // as it would in the overload that takes a title.
    return WaitUntil([&] { return !IsShown(window.Id); }, timeout);
}

std::vector<RealScreen::WindowInfo> RealScreen::OverrideRedirectWindows() const
{
    std::vector<WindowInfo> found;
    Display* display = m_server.Connection();
    if (!display)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    // Only direct children of the root are looked at, since a window manager does not put a frame
    // around windows that opt out of its control. Their position is already relative to the root
    // and needs no translation. The title is left empty.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a {};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.override_redirect)
            found.push_back({children[i], "", {a.x, a.y, a.width, a.height}});
    }
    if (children)
        XFree(children);
    return found;
}

std::vector<RealScreen::WindowInfo> RealScreen::OpenPopups() const
{
    std::vector<WindowInfo> found = OverrideRedirectWindows();
    // Tool tips are override-redirect windows too, but never this tall with this many rows.
    std::erase_if(found, [](const WindowInfo& w) { return w.Rect.Width < 40 || w.Rect.Height < 30; });
    return found;
}

bool RealScreen::IsModal(unsigned long window) const
{
    Display* display = m_server.Connection();
    if (!display)
        return false;
    // Asks for the atoms without creating them. If the server does not know one of the names, no
    // window can carry that state, and the answer is no.
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", True);
    if (state == None || modal == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data) {
        // Xlib hands over 32-bit properties as an array of long, whatever the size of long, and
        // Atom has that size, so the data can be read as atoms directly.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == modal;
    }
    if (data)
        XFree(data);
    return found;
}

bool RealScreen::IsPopup(unsigned long window) const
{
    Display* display = m_server.Connection();
    XWindowAttributes attributes {};
    return display && XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect;
}

std::optional<RealScreen::WindowInfo> RealScreen::SplashWindow() const
{
    const auto main = MainWindow();
    // The splash is told from the main window by id alone, as both titles begin with the same
    // word. While there is no main window, no splash is reported either.
    for (const WindowInfo& w : Windows())
        if (main && w.Id != main->Id && w.Title.rfind("Trelvo", 0) == 0)
            return w;
    return std::nullopt;
}

ScreenImage RealScreen::WithoutSplash(ScreenImage screen) const
{
    if (const auto splash = SplashWindow())
        screen.Fill(splash->Rect);
    return screen;
}

std::vector<ScreenRect> RealScreen::ToolbarButtons(int top) const
{
    const auto main = MainWindow();
    if (!main)
        return {};
    // top counts from the upper edge of the main window: with the window at Y 40 and a top of 30,
    // the strip searched begins at screen row 70.
    return Grab().ItemsInRow({main->Rect.X, main->Rect.Y + top, main->Rect.Width, ToolbarHeight});
}

std::optional<RealScreen::WindowInfo> RealScreen::MainWindow() const
{
    std::optional<WindowInfo> main;
    // Of several windows whose titles begin this way the largest by area is taken, and the first
    // one found on a tie: 1200 by 800 wins over 400 by 300.
    for (const WindowInfo& w : Windows())
        if (w.Title.rfind("Trelvo (", 0) == 0
            && (!main || w.Rect.Width * w.Rect.Height > main->Rect.Width * main->Rect.Height))
            main = w;
    return main;
}

ScreenImage RealScreen::GrabStill(const ScreenRect& area)
{
    ScreenImage last, now;
    // Stands still means that two grabs in a row, at least 100 ms apart, have no differing pixel
    // in the area. The first round has nothing to compare with and never passes. When time runs
    // out the latest picture is returned all the same, so the result alone does not prove that the
    // area had settled.
    WaitUntil([&] {
        now = Grab();
        const bool stands = !last.IsEmpty() && now.Differing(last, area, 0) == 0;
        last = now;
        return stands;
    });
    return now;
}

bool RealScreen::ChooseFile(const WindowInfo& dialog, const std::string& path)
{
    // Each attempt goes through the same steps: take the keyboard, select what the field holds,
    // type the path over it, press Return. The dialog being gone is the sign of success, and it is
    // tested at the start too, because a dialog may close late, after the attempt before had given
    // up on it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!IsShown(dialog.Id))
            return true;
        Activate(dialog);
        // Keys that come while no window has the keyboard go to the window under the pointer:
        // the dialog, not the model's command bar.
        MoveTo(dialog.Rect.CentreX(), dialog.Rect.CentreY());
        // Drawn whole first (its field has the keyboard by then), then the path typed over it.
        GrabStill(dialog.Rect);
        Key("ctrl+a");
        Type(path);
        WaitUntilResponsive();
        // On a busy machine the field's list of completions, flickering as the path is typed, can
        // leave the keyboard with no window; the dialog then writes the file it found in place of
        // the typed path ("Sap2000Import.s2k.s2k"). Typed again with the keyboard back.
        if (!HasKeyboard(dialog))
            continue;
        Key("Return");
        // Answered twice: the program has acted on the Return by the second answer, and the X
        // server has taken any window it hid on the way.
        WaitUntilResponsive();
        WaitUntilResponsive();
        if (!IsShown(dialog.Id))
            return true;
        // Still there: a box of its own says the name it read names nothing (made by now, shown
        // once the window manager has placed it), or it read a folder and went into it.
        std::vector<WindowInfo> made;
        // Windows not yet shown are collected as well, because the message box may exist before
        // the window manager has put it on the screen. A box with the dialog's title but another
        // id is waited for and closed with Return, and the next attempt types the path again.
        if (Display* display = m_server.Connection())
            CollectWindows(display, DefaultRootWindow(display), made, false);
        for (const auto& box : made)
            if (box.Id != dialog.Id && box.Title == dialog.Title && WaitUntil([&] { return IsShown(box.Id); })) {
                Activate(box);
                Key("Return");
                WaitForNoWindow(box);
                WaitUntilResponsive();
            }
    }
    // The last attempt may have closed the dialog after its final look, so it is looked for once
    // more.
    return !IsShown(dialog.Id);
}

void RealScreen::Activate(const WindowInfo& window)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    // Remembered so that the wait below can tell a keyboard handed to some other window from one
    // that has not moved yet.
    Window before = 0;
    int revert = 0;
    XGetInputFocus(display, &before, &revert);
    if (HasWindowManager()) {
        // Asked of the window manager as a pager asks (source 2), which it always grants.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window.Id;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        // With no window manager to ask, the window is raised and given the focus directly. Should
        // it go away, the focus falls back to whatever window is under the pointer.
        XRaiseWindow(display, window.Id);
        XSetInputFocus(display, window.Id, RevertToPointerRoot, CurrentTime);
    }
    XSync(display, False);
    // The window knows it has the keyboard once X says so. A window manager may give it to
    // another window instead (a modal dialog over this one), and takes its time on a busy machine;
    // a window that went meanwhile never gets it.
    WaitUntil([&] {
        Window focus = 0;
        XGetInputFocus(display, &focus, &revert);
        XWindowAttributes attributes {};
        const bool shown = XGetWindowAttributes(display, window.Id, &attributes) && attributes.map_state == IsViewable;
        // Three ways to end: the window has the keyboard, it is no longer shown, or a window
        // manager gave the keyboard to a different real window. PointerRoot and None do not count
        // as given, since they can be seen in passing between two owners. Callers that must be
        // sure ask HasKeyboard afterwards.
        return focus == window.Id || !shown
               || (HasWindowManager() && focus != before && focus != PointerRoot && focus != None);
    });
}

bool RealScreen::HasKeyboard(const WindowInfo& window) const
{
    Display* display = m_server.Connection();
    if (!display)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Compares with exactly this window: a focus on one of its children or on another window of
    // the program answers false.
    return focus == window.Id;
}

// ---- input

void RealScreen::Key(const std::string& combo)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    // All names are turned into key codes before any key goes down, so an unknown name fails
    // without leaving a modifier pressed. "ctrl+shift+s" presses Control_L, Shift_L and s, then
    // releases s, Shift_L and Control_L. Apart from the three short names, each part must be an X
    // key name in its exact spelling, such as "Return".
    std::vector<KeyCode> codes;
    std::stringstream parts(combo);
    std::string part;
    while (std::getline(parts, part, '+')) {
        std::string name = part;
        if (part == "ctrl")
            name = "Control_L";
        else if (part == "shift")
            name = "Shift_L";
        else if (part == "alt")
            name = "Alt_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            ADD_FAILURE() << "no key for \"" << part << "\" in " << combo;
            return;
        }
        codes.push_back(code);
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
}

void RealScreen::Type(const std::string& text)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (char c : text) {
        // The X symbols of Latin-1 characters have the characters' own codes, 'a' being 0x61, so a
        // cast is enough; Return and Tab have codes elsewhere and are named. Going through
        // unsigned char keeps a negative char from becoming a huge number.
        const KeySym sym = c == '\n'   ? XK_Return
                           : c == '\t' ? XK_Tab
                                       : static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) {
            ADD_FAILURE() << "no key types '" << c << "'";
            return;
        }
        // The key's symbol without modifiers is compared with the one wanted. 'A' sits on the key
        // whose plain symbol is 'a', so Shift is held for that letter alone; 'a', Return and Tab
        // match directly and go without.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XSync(display, False);
    }
}

void RealScreen::MoveTo(int x, int y)
{
    if (Display* display = m_server.Connection()) {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XSync(display, False);
    }
}

void RealScreen::Click(int x, int y, int button)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    // A button event carries no position and takes effect wherever the pointer is, so the pointer
    // must be moved first.
    MoveTo(x, y);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

void RealScreen::Wheel(int x, int y, int notches)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    MoveTo(x, y);
    // X reports a wheel as buttons, 4 for up and 5 for down, with one press and release for each
    // notch. A value of 3 gives three clicks of button 4 and -2 gives two of button 5; 0 only
    // moves the pointer.
    const unsigned int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
}

void RealScreen::Drag(int x0, int y0, int x1, int y1, int button)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    MoveTo(x0, y0);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XSync(display, False);
    // Goes in ten moves, so the program sees a pointer travelling with the button down and not a
    // jump. From x 100 to 200 the stops are 110, 120 and so on. Multiplying before dividing makes
    // the last stop exactly the end point, whatever the rounding in between.
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
        MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

void RealScreen::DragHolding(const std::string& key, int x0, int y0, int x1, int y1, int button)
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    const std::string name = key == "ctrl" ? "Control_L" : key == "shift" ? "Shift_L" : key == "alt" ? "Alt_L" : key;
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        ADD_FAILURE() << "no key for \"" << key << "\"";
        return;
    }
    // The key goes down before the button and comes up after it, so the program sees the modifier
    // during the press, every move and the release.
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    Drag(x0, y0, x1, y1, button);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

::testing::AssertionResult RealScreen::RunCommand(const std::string& line, Duration timeout)
{
    const auto main = MainWindow();
    if (!main)
        return Judge(line, ::testing::AssertionFailure() << "no main window to type \"" << line << "\" in");
    // Only when another window has the keyboard: taking it again would make the program
    // leave and re-enter its window between keys.
    if (!HasKeyboard(*main))
        Activate(*main);
    // Outside the view: the command bar shows the line as typed, then takes it at Enter.
    auto outsideView = [&](const ScreenImage& a, const ScreenImage& b) {
        // Changed pixels of the whole screen less those inside the view: if 500 differ and 480 of
        // them lie in the view, 20 are left. A view that redraws meanwhile, for instance under the
        // pointer, therefore does not pass for an answer of the command bar.
        return a.Differing(b, a.Bounds()) - a.Differing(b, m_view);
    };
    // The whole line at once, as a person types it: a letter lost or out of place shows as a
    // command that does not run.
    const ScreenImage before = Grab();
    ScreenImage typed = before;
    Type(line);
    // typed is set again at each look, so it ends as the first picture that shows a change. The
    // wait after Return compares with that one and not with the screen before typing.
    if (!WaitUntil([&] { return outsideView(typed = Grab(), before) > 0; }, timeout))
        return Judge(line, ::testing::AssertionFailure() << "\"" << line << "\" never showed as typed");
    Key("Return");
    if (!WaitUntil([&] { return outsideView(Grab(), typed) > 0; }, timeout))
        return Judge(line, ::testing::AssertionFailure() << "the program did not take \"" << line << "\"");
    // Reached once the window around the view has changed after Return. A command that goes on
    // working after that must be waited for separately.
    return ::testing::AssertionSuccess();
}

// ---- the clipboard

std::string RealScreen::CopyWindowText(const WindowInfo& window, const std::function<bool(const std::string&)>& wanted,
                                       Duration timeout, const std::string& key)
{
    Activate(window);
    // Emptied first so that text from an earlier copy cannot satisfy wanted.
    EmptyClipboard();
    std::string text;
    WaitUntil(
        [&] {
            // The key is pressed again on every try, since the window may not have had anything to
            // copy the first time. If time runs out, the last text read is returned although
            // wanted refused it, so the caller must check it.
            Key(key);
            text = ClipboardText(timeout).value_or("");
            return wanted(text);
        },
        timeout);
    return text;
}

void RealScreen::EmptyClipboard()
{
    Display* display = m_server.Connection();
    if (!display)
        return;
    // The selection goes with the window that owned it.
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), owner, CurrentTime);
    XDestroyWindow(display, owner);
    XSync(display, False);
}

std::optional<std::string> RealScreen::ClipboardText(Duration timeout)
{
    Display* display = m_server.Connection();
    if (!display)
        return std::nullopt;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "TRELVO_TEST_PASTE", False);
    // X keeps no clipboard content itself; the owning program hands it over on request. Without an
    // owner nobody would answer, so the function returns at once and does not wait out the
    // timeout.
    if (XGetSelectionOwner(display, clipboard) == None)
        return std::nullopt;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Asks the owner to write the text as a property on this throwaway window and to send a
    // SelectionNotify when that is done.
    XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
    XFlush(display);
    XEvent event {};
    bool answered = false;
    // Takes only the awaited event of this window out of the queue and leaves the connection's
    // other events alone. If it is not there yet, the check returns at once and WaitUntil tries
    // again.
    WaitUntil([&] { return answered = XCheckTypedWindowEvent(display, window, SelectionNotify, &event); }, timeout);
    std::optional<std::string> text;
    // An answer with no property is the owner's refusal, for example when it has no text to offer,
    // and gives no value.
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units, so 1 << 24 allows 64 MiB. Only 8-bit data is taken as
        // text. An owner that sends a large text in pieces first announces it with a 32-bit
        // property, which therefore gives no value here.
        if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &items,
                               &left, &data)
                == Success
            && data && format == 8)
            text = std::string(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
    }
    XDestroyWindow(display, window);
    XFlush(display);
    return text;
}

// ---- the screen

ScreenImage RealScreen::Grab() const
{
    Display* display = m_server.Connection();
    if (!display)
        return {};
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    ScreenImage grabbed(width, height);
    // The place of each colour in a pixel depends on the server's visual, so it is taken from the
    // image's masks. With masks 0xff0000, 0xff00 and 0xff the shifts are 16, 8 and 0, and the
    // pixel 0x336699 becomes red 0x33, green 0x66 and blue 0x99.
    const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask), bs = ShiftOf(image->blue_mask);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            grabbed.At(x, y) = {static_cast<std::uint8_t>((p & image->red_mask) >> rs),
                                static_cast<std::uint8_t>((p & image->green_mask) >> gs),
                                static_cast<std::uint8_t>((p & image->blue_mask) >> bs)};
        }
    XDestroyImage(image);
    return grabbed;
}

::testing::AssertionResult RealScreen::LocateView()
{
    // Finds the view by its dark background: counts the dark pixels in each column and row of the
    // main window, then takes the stretch of columns and the stretch of rows where their share is
    // high. Everything is judged from a single grab, so a window still being drawn can give a
    // passing result; WaitForModel asks for the same place twice for that reason.
    const auto main = MainWindow();
    if (!main)
        return ::testing::AssertionFailure() << "no main window on the screen";
    const ScreenImage screen = Grab();
    const ScreenRect within = main->Rect;
    // A splash over the window hides what lies under it: its pixels are left out, and each row
    // and column judged by the share of dark pixels among the ones seen.
    const auto splash = SplashWindow();
    // Without a splash this is an empty rectangle, which hides nothing.
    const ScreenRect hidden = splash ? splash->Rect : ScreenRect {};
    auto isHidden = [&](int sx, int sy) {
        return sx >= hidden.X && sx < hidden.Right() && sy >= hidden.Y && sy < hidden.Bottom();
    };
    // Columns and rows that are mostly dark background; the model drawn in it and the texts
    // of the window around it do not change which they are.
    std::vector<int> columns(std::max(within.Width, 0)), rows(std::max(within.Height, 0));
    std::vector<int> columnsSeen(columns.size()), rowsSeen(rows.size());
    for (int y = 0; y < within.Height; ++y)
        for (int x = 0; x < within.Width; ++x) {
            const int sx = within.X + x, sy = within.Y + y;
            if (isHidden(sx, sy))
                continue;
            // Counted before the test against the screen's edges: the part of a window that hangs
            // off the screen counts as seen and not dark, which lowers the share of the rows and
            // columns it touches.
            ++columnsSeen[x];
            ++rowsSeen[y];
            if (sx >= 0 && sy >= 0 && sx < screen.Width() && sy < screen.Height() && IsDark(screen.At(sx, sy))) {
                ++columns[x];
                ++rows[y];
            }
        }
    // Gives the first and last index whose share is at least three tenths of the highest. Shares
    // of 0.1, 0.8, 0.9, 0.2, 0.85 and 0.05 set the bar at 0.27 and give 1 and 4; the 0.2 between
    // them stays inside the span, as when a bright line of the model crosses the view. With
    // nothing dark at all both ends are -1.
    auto span = [](const std::vector<int>& counts, const std::vector<int>& seen) {
        std::vector<double> share(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i)
            share[i] = seen[i] > 0 ? double(counts[i]) / seen[i] : 0.0;
        const double most = share.empty() ? 0 : *std::max_element(share.begin(), share.end());
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(share.size()); ++i)
            if (most > 0 && share[i] * 10 >= most * 3) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return std::pair {first, last};
    };
    const auto [x0, x1] = span(columns, columnsSeen);
    const auto [y0, y1] = span(rows, rowsSeen);
    // Both ends belong to the view, hence the + 1: columns 200 to 999 make a width of 800.
    const ScreenRect found {within.X + x0, within.Y + y0, x1 - x0 + 1, y1 - y0 + 1};
    if (x0 < 0 || y0 < 0 || found.Width < 100 || found.Height < 100)
        return ::testing::AssertionFailure()
               << "no dark view area of 100x100 or more in the main window " << within << " (found " << found << ")";
    // A window not drawn yet is dark all over.
    if (found.Width * 10 > within.Width * 9 && found.Height * 10 > within.Height * 9)
        return ::testing::AssertionFailure() << "the main window " << within << " is dark all over";
    // Set only here, after all checks, so a look that fails leaves the place found before as it
    // was.
    m_view = found;
    return ::testing::AssertionSuccess() << "view at " << found;
}

bool RealScreen::WaitUntil(const std::function<bool()>& done, Duration timeout)
{
    const auto end = Clock::now() + timeout;
    // The condition is tested before the clock, so it is tested at least once even with no time
    // given, and a state reached during the last pause still counts. A slow condition is not
    // interrupted and can run past the deadline.
    for (;;) {
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

::testing::AssertionResult RealScreen::WaitForView(const std::string& step, const ViewJudge& judge, Duration timeout)
{
    // Located only when no place is known yet; after that the same rectangle serves each step.
    if (m_view.IsEmpty())
        if (auto located = LocateView(); !located)
            return Judge(step, located);
    ScreenImage last;
    ::testing::AssertionResult verdict = ::testing::AssertionFailure() << "never judged";
    int inRow = 0;
    const bool done = WaitUntil(
        [&] {
            last = Grab();
            verdict = judge(last, m_view);
            // The judge must agree twice in a row, with 250 ms plus WaitUntil's own pause between
            // the looks, so a picture caught in the middle of a repaint does not pass. Verdicts of
            // yes, no, yes, yes count 1, 0, 1, 2 and end the wait at the fourth.
            inRow = verdict ? inRow + 1 : 0;
            if (inRow == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            return inRow >= 2;
        },
        timeout);
    if (!done) {
        // Saves the very picture the last verdict was about; a fresh grab might already show
        // something else than the message says.
        const fs::path shot = SaveShot(step, &last);
        return ::testing::AssertionFailure() << step << ": " << verdict.message() << " (view " << m_view
                                             << "; screen saved as " << shot.string() << ")";
    }
    if (std::getenv("TRELVO_SCREEN_SHOTS"))
        SaveShot(step, &last);
    return ::testing::AssertionSuccess();
}

fs::path RealScreen::SaveShot(const std::string& step, const ScreenImage* image) const
{
    // One count for the whole process, so the names sort in the order the pictures were taken, as
    // in "01-open.png" and "02-save.png". Sessions and tests share it, and a later picture of the
    // same step does not overwrite an earlier one.
    static int count = 0;
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++count);
    const fs::path path = m_output / (number + SafeFileName(step) + ".png");
    const ScreenImage grabbed = image ? ScreenImage() : Grab();
    (image ? *image : grabbed).SavePng(path);
    return path;
}

::testing::AssertionResult RealScreen::Judge(const std::string& step, ::testing::AssertionResult result) const
{
    // A success passes through without a picture. A failure gets the step's name in front and a
    // grab made now, which may be a little later than the moment the failure was found.
    if (result)
        return result;
    const fs::path shot = SaveShot(step);
    return ::testing::AssertionFailure() << step << ": " << result.message() << " (screen saved as " << shot.string()
                                         << ")";
}

// ---- judges

RealScreen::ViewJudge RealScreen::ModelShown(int minColoured)
{
    // The threshold is copied into the judge, which is called after this function has returned.
    return [minColoured](const ScreenImage& screen, const ScreenRect& view) -> ::testing::AssertionResult {
        const int coloured = screen.Coloured(view);
        if (coloured >= minColoured)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view shows no model: " << coloured << " coloured pixels of "
                                             << minColoured << " needed, " << screen.NotBlack(view) << " not black";
    };
}

RealScreen::ViewJudge RealScreen::NotBlack(int minNotBlack)
{
    return [minNotBlack](const ScreenImage& screen, const ScreenRect& view) -> ::testing::AssertionResult {
        const int lit = screen.NotBlack(view);
        if (lit >= minNotBlack)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the view is black: " << lit << " pixels not black of " << minNotBlack << " needed";
    };
}

RealScreen::ViewJudge RealScreen::ChangedFrom(const ScreenImage& before, int minChanged)
{
    // The judge holds its own copy of the earlier picture, so the caller's may change or go while
    // the wait runs.
    return [before, minChanged](const ScreenImage& screen, const ScreenRect& view) -> ::testing::AssertionResult {
        const int changed = screen.Differing(before, view);
        if (changed < minChanged)
            return ::testing::AssertionFailure()
                   << "the view did not change: " << changed << " pixels of " << minChanged << " needed";
        // A view that went black differs from the earlier picture too, so a change counts only
        // when something is still drawn in it.
        return NotBlack()(screen, view);
    };
}

RealScreen::ViewJudge RealScreen::Both(ViewJudge a, ViewJudge b)
{
    return [a, b](const ScreenImage& screen, const ScreenRect& view) -> ::testing::AssertionResult {
        // The second judge is asked only when the first agrees, so the message names the first
        // condition that is not met.
        if (auto first = a(screen, view); !first)
            return first;
        return b(screen, view);
    };
}

}  // namespace trelvo::test
