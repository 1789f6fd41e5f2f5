#pragma once
// An X server of the test's own: Xvfb on the first free display number (-displayfd), one
// screen of the given size, and optionally openbox as its window manager. Nothing here reads
// DISPLAY from outside; the server and the window manager end with the object.

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <string>

typedef struct _XDisplay Display;

namespace trelvo::test {

class XServer {
public:
    struct Options {
        int Width = 1280;
        int Height = 1024;
        bool WindowManager = false;    // openbox
        std::filesystem::path LogDir;  // Xvfb.log and openbox.log; empty: none kept
        std::filesystem::path Home;    // HOME of the window manager; empty: LogDir
    };

    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False, with the reason in *why, when the server or its window manager did not come up.
    bool Start(const Options& options, std::string* why);
    void Stop();

    // ":<n>", the value of DISPLAY for programs on this server.
    const std::string& Name() const { return m_name; }
    // The test's own connection to it.
    Display* Connection() const { return m_display; }
    bool HasWindowManager() const { return m_wm.Running(); }
    int Width() const { return m_options.Width; }
    int Height() const { return m_options.Height; }

private:
    bool StartServer(std::string* why);
    bool StartWindowManager(std::string* why);

    Options m_options;
    mutable ChildProcess m_server;
    mutable ChildProcess m_wm;
    std::string m_name;
    Display* m_display = nullptr;
};

}  // namespace trelvo::test
