#include "framework/qt/QtAppRunner.h"

#include "framework/core/Clipboard.h"
#include "framework/core/DialogHost.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/LongJob.h"
#include "framework/core/Wnd.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "framework/core/WinApp.h"
#include "framework/qt/QtApplication.h"
#include "framework/qt/QtDialogHost.h"
#include "framework/qt/QtLongJobPump.h"
#include "framework/qt/QtPrintBackend.h"
#include "framework/qt/QtStrings.h"
#include "framework/qt/QtWindowBackend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace fwqt {

namespace {
// OnIdle asks for more calls while it has work; a bound keeps a handler that always asks
// from starving the loop.
constexpr long MaxIdleCallsPerPause = 64;
}

CQtMessagePump::CQtMessagePump(CWinApp& app, QObject* parent) : QObject(parent), App(app), Thread(GetCurrentThreadId())
{
    NextTimer.setParent(this);
    NextTimer.setObjectName("NextTimer");
    NextTimer.setSingleShot(true);
    NextTimer.setTimerType(Qt::PreciseTimer);
    connect(&NextTimer, &QTimer::timeout, this, &CQtMessagePump::Pump);
    // Called on whatever thread posts; the pump itself always runs on this one.
    SetQueueWakeHandler(Thread, [this] { RequestPump(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CQtMessagePump::RunIdle);
    RequestPump();
}

CQtMessagePump::~CQtMessagePump()
{
    SetQueueWakeHandler(Thread, nullptr);
}

void CQtMessagePump::RequestPump()
{
    if (!PumpQueued.exchange(true))
        QMetaObject::invokeMethod(this, &CQtMessagePump::Pump, Qt::QueuedConnection);
}

void CQtMessagePump::Pump()
{
    PumpQueued = false;
    if (Quitting)
        return;
    // Work on this thread lets windows repaint; posted messages and timers wait for its end.
    if (LongJobPumping()) {
        NextTimer.start(KeepAliveIntervalMs);
        return;
    }
    if (!App.PumpPending()) {
        Quitting = true;
        NextTimer.stop();
        emit Quit();
        return;
    }
    ScheduleTimer();
}

void CQtMessagePump::ScheduleTimer()
{
    const auto next = TimeToNextTimer();
    if (!next) {
        NextTimer.stop();
        return;
    }
    // A Qt timer holds an int of milliseconds: a longer wait (an auto-save period of weeks) is
    // taken in steps, each pump scheduling the rest, rather than overflowing into a stopped timer.
    NextTimer.start(static_cast<int>(std::clamp<long long>(next->count(), 0, INT_MAX)));
}

void CQtMessagePump::RunIdle()
{
    if (Quitting || InIdle || QApplication::activeModalWidget())
        return;
    InIdle = true;
    for (long count = 0; count < MaxIdleCallsPerPause; ++count) {
        if (!App.OnIdle(count))
            break;
    }
    InIdle = false;
}

void InstallClipboard()
{
    ClipboardHandler handler;
    handler.set = [](const CString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setText(ToQString(text));
        return true;
    };
    handler.get = [] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? ToCString(clipboard->text()) : CString();
    };
    SetClipboardHandler(std::move(handler));
}

int RunWithoutDisplay(CWinApp& app, int argc, char** argv, const std::string& why)
{
    // A run that shows no window (batch mode) ends inside InitInstance; it needs no display.
    // Message boxes take their default answers and go to standard error.
    HeadlessWindowBackend backend;
    SetWindowBackend(&backend);
    HeadlessDialogHost host;
    host.SetEchoToStderr(true);
    ScopedDialogHost useHost(host);
    app.SetCommandLine(argc, argv);
    int exitCode = 0;
    if (!app.InitInstance()) {
        exitCode = app.ExitInstance();
    } else {
        // The interactive program cannot run here: say why instead of waiting for nobody.
        std::fprintf(stderr, "%s\n", why.c_str());
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
        exitCode = 1;
    }
    SetWindowBackend(nullptr);
    return exitCode;
}

int RunApplication(CWinApp& app, int argc, char** argv)
{
    std::string why;
    if (!HasDisplay(&why))
        return RunWithoutDisplay(app, argc, argv, why);
    auto qt = CreateApplication(argc, argv, &why);
    if (!qt) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    // QApplication took its own options out of the arguments; the rest are the program's.
    app.SetCommandLine(argc, argv);
    const int exitCode = RunApplicationLoop(app);
    // Windows whose framework objects outlive the loop go now, while Qt still exists; their
    // peers then find them gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(QApplication::topLevelWidgets());
    return exitCode;
}

int RunApplicationLoop(CWinApp& app)
{
    // The framework decides when the program ends (its quit message), not the last window.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    CQtWindowBackend backend;
    SetWindowBackend(&backend);
    CQtDialogHost host;
    ScopedDialogHost useHost(host);
    CQtPrintBackend printing;
    SetPrintBackend(&printing);
    CQtLongJobPump longJobs;
    InstallClipboard();
    int exitCode = 0;
    {
        CQtMessagePump pump(app);
        if (app.InitInstance() && !pump.QuitSeen()) {
            QEventLoop loop;
            QObject::connect(&pump, &CQtMessagePump::Quit, &loop, &QEventLoop::quit);
            loop.exec();
        } else if (app.m_pMainWnd) {
            // A start that failed after making its main window: the window goes the framework's
            // way now, while Qt still exists, not with the application object after Qt is gone.
            app.m_pMainWnd->DestroyWindow();
        }
        exitCode = app.ExitInstance();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetClipboardHandler({});
    SetPrintBackend(nullptr);
    SetWindowBackend(nullptr);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    return exitCode;
}

}  // namespace fwqt
