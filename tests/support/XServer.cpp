#include "tests/support/XServer.h"

#include <chrono>
#include <cstring>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace trelvo::test {

namespace {

using Clock = std::chrono::steady_clock;

// Xvfb writes its display number and a newline to the descriptor once it accepts connections.
std::string ReadDisplayNumber(int fd, ChildProcess& server, std::chrono::seconds timeout)
{
    std::string text;
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end && text.find('\n') == std::string::npos) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (!server.Running()) {
            break;
        }
    }
    const auto newline = text.find('\n');
    return newline == std::string::npos ? std::string() : text.substr(0, newline);
}

// The window manager is there once the root names its check window (EWMH).
bool WindowManagerReady(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool ready = status == Success && count == 1;
    if (data)
        XFree(data);
    return ready;
}

// Windows come and go while the test looks at them: a request about one that has just gone
// fails, and that is no reason to end the test (Xlib's own handler exits).
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

XServer::~XServer()
{
    Stop();
}

bool XServer::Start(const Options& options, std::string* why)
{
    m_options = options;
    // Servers that others start beside this one may take the display number it chose between
    // its check and its socket; it then ends at once, and a second try finds another number.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (StartServer(why))
            return !options.WindowManager || StartWindowManager(why);
    return false;
}

bool XServer::StartServer(std::string* why)
{
    const Options& options = m_options;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = "pipe failed";
        return false;
    }
    ChildProcess::Launch launch;
    launch.Args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(options.Width) + "x" + std::to_string(options.Height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    launch.KeepFd = fds[1];
    if (!options.LogDir.empty())
        launch.Output = options.LogDir / "Xvfb.log";
    std::string failed;
    if (!m_server.Start(launch, &failed)) {
        close(fds[0]);
        close(fds[1]);
        *why = "Xvfb did not start: " + failed;
        return false;
    }
    close(fds[1]);
    const std::string number = ReadDisplayNumber(fds[0], m_server, std::chrono::seconds(60));
    close(fds[0]);
    if (number.empty()) {
        *why = m_server.Running() ? "Xvfb named no display within 60 s"
                                  : "Xvfb ended before it named its display (is it installed?)";
        m_server.Stop();
        return false;
    }
    m_name = ":" + number;
    XSetErrorHandler(&IgnoreXErrors);
    m_display = XOpenDisplay(m_name.c_str());
    if (!m_display) {
        *why = "cannot connect to the new server " + m_name;
        m_server.Stop();
        return false;
    }
    return true;
}

bool XServer::StartWindowManager(std::string* why)
{
    ChildProcess::Launch launch;
    launch.Args = {"openbox", "--sm-disable"};
    launch.Env["DISPLAY"] = m_name;
    const std::filesystem::path home = m_options.Home.empty() ? m_options.LogDir : m_options.Home;
    if (!home.empty()) {
        launch.Env["HOME"] = home.string();
        launch.Env["XDG_CONFIG_HOME"] = (home / ".config").string();
        launch.Env["XDG_CACHE_HOME"] = (home / ".cache").string();
    }
    if (!m_options.LogDir.empty())
        launch.Output = m_options.LogDir / "openbox.log";
    std::string failed;
    if (!m_wm.Start(launch, &failed)) {
        *why = "openbox did not start: " + failed;
        return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && m_wm.Running()) {
        if (WindowManagerReady(m_display))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *why = m_wm.Running() ? "openbox did not take the screen within 60 s" : "openbox ended at start (is it installed?)";
    return false;
}

void XServer::Stop()
{
    m_wm.Stop();
    if (m_display) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    m_server.Stop();
}

}  // namespace trelvo::test
