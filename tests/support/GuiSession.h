#pragma once
// The real program's window in a test process: an application object started as the program
// starts it (Qt window backend, the framework's queue served by the Qt loop, InitInstance),
// its main window activated, widgets found by command or pane id, keys typed and buttons
// clicked through the window system's own events, and the window saved as a PNG. Message
// boxes and dialogs are answered by a headless host, so nothing waits for a user.

#include "framework/core/DialogHost.h"
#include "framework/core/WinTypes.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CWinApp;
class CMDIFrameWnd;
class QAction;
class QWidget;

namespace fwqt {
class CQtMainWindow;
class CQtWindowBackend;
class CQtMessagePump;
}  // namespace fwqt

namespace guitest {

class GuiSession {
public:
    // Runs InitInstance of 'app' with these arguments (the program's name first is added).
    explicit GuiSession(CWinApp& app, const std::vector<std::string>& args = {});
    // Destroys the main window and runs ExitInstance.
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // InitInstance succeeded and left a main frame with a window.
    bool Started() const { return Window() != nullptr; }
    CMDIFrameWnd* Frame() const;
    fwqt::CQtMainWindow* Window() const;
    HeadlessDialogHost& Dialogs() { return *Host; }

    // Makes the main window the active one and waits until it is shown and has the focus.
    bool Activate();
    // Runs the event loop (the framework's queue, timers and idle work included).
    void Process(int milliseconds = 0);

    // The widget a command id shows as: a toolbar button, else a pane's push button; or null.
    QWidget* FindCommandWidget(UINT id) const;
    // Menu item, toolbar or accelerator action of a command.
    QAction* FindCommandAction(UINT id) const;
    // A toolbar or dock pane by its id.
    QWidget* FindPane(UINT paneId) const;
    // A control of a pane by the control's id (1000 for an edit ...).
    QWidget* FindControl(UINT paneId, UINT controlId) const;

    // Key and mouse events as the window system sends them, to 'target' (the focus widget of
    // the main window when null).
    void Type(const QString& text, QWidget* target = nullptr);
    void PressKey(int qtKey, int qtModifiers = 0, QWidget* target = nullptr);
    void Click(QWidget* target, QPoint at = QPoint(-1, -1));

    // The main window as it shows now; false when it cannot be written.
    bool SaveScreenshot(const std::string& path) const;

private:
    QWidget* KeyTarget(QWidget* target) const;

    CWinApp& Application;
    std::unique_ptr<fwqt::CQtWindowBackend> Backend;
    std::unique_ptr<HeadlessDialogHost> Host;
    std::unique_ptr<ScopedDialogHost> UseHost;
    std::unique_ptr<fwqt::CQtMessagePump> Pump;
    std::vector<std::string> Args;
};

// The folder tests write their screenshots to (created when missing).
std::string OutputFolder();

}  // namespace guitest
