/*
 * Runs an application object in the test process, then finds the widgets of its main window by id
 * and sends them synthetic input. The constructor installs the window backend and the dialog host
 * before InitInstance, and the destructor removes them after ExitInstance. Lookups start from
 * Window(), which asks the application for its main frame at each call, so with no frame they give
 * null. Key and mouse input ends with a run of the event loop, so a test can check the effect
 * straight away.
 */
#include "tests/support/GuiSession.h"

#include "tests/support/GuiTestMain.h"

#include "framework/core/Controls.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WinApp.h"
#include "framework/qt/CommandActions.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtAppRunner.h"
#include "framework/qt/QtWindowBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QToolBar>
#include <QtTest/QTest>

#include <filesystem>

namespace guitest {

GuiSession::GuiSession(CWinApp& app, const std::vector<std::string>& args) : Application(app)
{
    guitest::App();  // the one QApplication of the process
    Backend = std::make_unique<fwqt::CQtWindowBackend>();
    SetWindowBackend(Backend.get());
    Host = std::make_unique<HeadlessDialogHost>();
    UseHost = std::make_unique<ScopedDialogHost>(*Host);
    Args.push_back("zelTrelvo");
    Args.insert(Args.end(), args.begin(), args.end());
    // These pointers go into the strings of Args, so Args must be complete first: a later
    // push_back could move the strings. Args is a member, so the characters outlive the
    // constructor, while this pointer array does not.
    std::vector<char*> argv;
    for (std::string& a : Args)
        argv.push_back(a.data());
    Application.SetCommandLine(static_cast<int>(argv.size()), argv.data());
    Pump = std::make_unique<fwqt::CQtMessagePump>(Application);
    // A failed start throws nothing, so the destructor still runs in full, ExitInstance included.
    if (!Application.InitInstance())
        return;
    Process(50);
}

GuiSession::~GuiSession()
{
    if (Application.m_pMainWnd)
        Application.m_pMainWnd->DestroyWindow();
    Application.ExitInstance();
    Pump.reset();
    // Sends the deferred deletes too, so widgets scheduled for deletion go while the backend and
    // the dialog host still exist.
    guitest::ProcessEvents();
    UseHost.reset();
    // Unset before the backend is freed, or the framework would keep a dangling pointer.
    SetWindowBackend(nullptr);
    Backend.reset();
}

CMDIFrameWnd* GuiSession::Frame() const
{
    return dynamic_cast<CMDIFrameWnd*>(Application.m_pMainWnd);
}

fwqt::CQtMainWindow* GuiSession::Window() const
{
    CMDIFrameWnd* frame = Frame();
    return frame ? fwqt::CQtWindowBackend::MainWindowOf(frame->GetMainPeer()) : nullptr;
}

bool GuiSession::Activate()
{
    fwqt::CQtMainWindow* window = Window();
    if (!window)
        return false;
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Waits up to three minutes (180000 ms); on a time-out the result is false, but the events
    // below are still run.
    const bool active = QTest::qWaitForWindowActive(window, DefaultWaitMs);
    // Long enough for a maximised window to take the screen where no window manager sizes it.
    Process(150);
    return active;
}

void GuiSession::Process(int milliseconds)
{
    guitest::ProcessEvents(milliseconds);
}

QWidget* GuiSession::FindCommandWidget(UINT id) const
{
    fwqt::CQtMainWindow* window = Window();
    if (!window)
        return nullptr;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // An action without a widget on this bar does not end the search; another bar or a pane
        // may still show the command.
        for (QAction* action : bar->actions())
            if (fwqt::CommandIdOf(action) == id)
                if (QWidget* button = bar->widgetForAction(action))
                    return button;
    }
    CMDIFrameWnd* frame = Frame();
    for (CWnd* child : frame ? frame->GetChildren() : std::vector<CWnd*> {}) {
        auto* pane = dynamic_cast<CDockPane*>(child);
        if (!pane)
            continue;
        if (QWidget* button = FindControl(pane->GetDlgCtrlID(), id))
            return button;
    }
    return nullptr;
}

QAction* GuiSession::FindCommandAction(UINT id) const
{
    fwqt::CQtMainWindow* window = Window();
    if (!window)
        return nullptr;
    const auto actions = window->FindCommandActions(id);
    return actions.empty() ? nullptr : actions.front();
}

QWidget* GuiSession::FindPane(UINT paneId) const
{
    return Window() ? Window()->FindPane(paneId) : nullptr;
}

QWidget* GuiSession::FindControl(UINT paneId, UINT controlId) const
{
    QWidget* pane = FindPane(paneId);
    if (!pane)
        return nullptr;
    for (QWidget* w : pane->findChildren<QWidget*>()) {
        const QVariant handle = w->property("trelvoHwnd");
        if (!handle.isValid())
            continue;
        CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle.toULongLong())));
        // A dock pane nested in this one is passed over even if its id equals controlId, since a
        // control is wanted.
        if (wnd && wnd->GetDlgCtrlID() == controlId && dynamic_cast<CDockPane*>(wnd) == nullptr)
            return w;
    }
    return nullptr;
}

QWidget* GuiSession::KeyTarget(QWidget* target) const
{
    if (target)
        return target;
    // The window's own focus widget: it holds even while another window is the active one.
    fwqt::CQtMainWindow* window = Window();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // Null only without a main window; Type and PressKey then send nothing but still run the
    // events.
    return focus ? focus : static_cast<QWidget*>(window);
}

void GuiSession::Type(const QString& text, QWidget* target)
{
    if (QWidget* w = KeyTarget(target))
        QTest::keyClicks(w, text);
    Process();
}

void GuiSession::PressKey(int qtKey, int qtModifiers, QWidget* target)
{
    if (QWidget* w = KeyTarget(target))
        QTest::keyClick(w, static_cast<Qt::Key>(qtKey), Qt::KeyboardModifiers(qtModifiers));
    Process();
}

void GuiSession::Click(QWidget* target, QPoint at)
{
    if (!target)
        return;
    // Only a negative x selects the centre; y is not looked at, so (5, -3) is used as given.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at.x() < 0 ? target->rect().center() : at);
    Process();
}

bool GuiSession::SaveScreenshot(const std::string& path) const
{
    fwqt::CQtMainWindow* window = Window();
    if (!window)
        return false;
    return window->grab().save(QString::fromStdString(path), "PNG");
}

std::string OutputFolder()
{
    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::error_code ec;
    // The error code keeps a failure from throwing; the path is returned either way.
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

}  // namespace guitest
