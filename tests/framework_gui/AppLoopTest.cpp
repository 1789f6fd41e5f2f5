#include "tests/support/GuiTestMain.h"

#include "framework/core/FrameWnd.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "framework/core/WinApp.h"
#include "framework/qt/QtAppRunner.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

constexpr UINT WorkerDone = WM_USER + 5;

class CLoopFrame : public CMDIFrameWnd {
public:
    int Ticks = 0;
    int WorkerMessages = 0;
    void OnTimer(UINT_PTR id) override
    {
        if (id != 7)
            return;
        // Quits once the worker's message and two ticks have come through the loop.
        if (++Ticks >= 2 && WorkerMessages == 1) {
            KillTimer(7);
            PostMessage(WM_CLOSE);
        }
    }
    LRESULT OnMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message == WorkerDone)
            ++WorkerMessages;
        return 0;
    }
};

class CLoopApp : public CWinApp {
public:
    CLoopApp() : CWinApp("LoopTest") {}
    CLoopFrame* Frame = nullptr;
    int IdleCalls = 0;
    int Ticks = 0;
    int WorkerMessages = 0;
    CThreadHandle Worker;

    BOOL InitInstance() override
    {
        auto frame = std::make_unique<CLoopFrame>();
        if (!frame->LoadFrame("Trelvo"))
            return FALSE;
        Frame = frame.get();
        SetMainWnd(std::move(frame));
        Frame->ShowWindow(SW_SHOW);
        Frame->SetTimer(7, 20);
        // A secondary thread talks to the GUI thread only through posted messages.
        HWND target = Frame->GetSafeHwnd();
        Worker = CThreadHandle::Begin([target] {
            CWnd* w = CWnd::FromHandle(target);
            return w && w->PostMessage(WorkerDone) ? 0u : 1u;
        });
        return TRUE;
    }
    BOOL OnIdle(long count) override
    {
        ++IdleCalls;
        return count < 2;  // asks for two more calls, then rests
    }
    int ExitInstance() override
    {
        Worker.Wait(2000);
        if (Frame) {
            Ticks = Frame->Ticks;
            WorkerMessages = Frame->WorkerMessages;
        }
        return 42;
    }
};

TEST(AppLoop, TimersPostedMessagesIdleAndQuitRunOnTheQtLoop)
{
    guitest::App();
    // Never wait for a user: a loop that does not end by itself is ended here.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { ADD_FAILURE() << "loop did not end"; std::abort(); });
    guard.start(10000);
    CLoopApp app;
    EXPECT_EQ(fwqt::RunApplicationLoop(app), 42);
    guard.stop();
    EXPECT_GE(app.Ticks, 2);
    EXPECT_EQ(app.WorkerMessages, 1);
    EXPECT_GE(app.IdleCalls, 3);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());  // put back as it was
}

class CFailingApp : public CWinApp {
public:
    BOOL InitInstance() override { return FALSE; }
    int ExitInstance() override { return -2; }
};

// An auto-save period of 35,792 minutes or more is more milliseconds than a Qt timer holds:
// the loop still waits for it (in steps) instead of overflowing into a timer that never runs.
TEST(AppLoop, ATimerLongerThanAQtTimerHoldsStillWaits)
{
    guitest::App();
    CFailingApp app;
    const HWND window = reinterpret_cast<HWND>(0x5a5a);  // no window needed to hold a timer
    SetWindowTimer(window, 8, 35792u * 60000u);
    fwqt::CQtMessagePump pump(app);
    pump.Pump();
    auto* next = pump.findChild<QTimer*>("NextTimer");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isActive());
    EXPECT_GT(next->interval(), 24 * 24 * 3600 * 1000) << next->interval();
    KillWindowTimer(window, 8);
}

TEST(AppLoop, FailedInitInstanceEndsWithoutALoop)
{
    guitest::App();
    CFailingApp app;
    EXPECT_EQ(fwqt::RunApplicationLoop(app), -2);
}

}  // namespace

namespace {

// What a batch run does: its work and a message box inside InitInstance, then the end.
class CBatchApp : public CWinApp {
public:
    bool Interactive = false;
    int BoxAnswer = 0;
    bool HadWindowBackend = false;
    BOOL InitInstance() override
    {
        BoxAnswer = AfxMessageBox("Static analysis failed", MB_OKCANCEL);
        if (!Interactive)
            return FALSE;
        auto frame = std::make_unique<CMDIFrameWnd>();
        HadWindowBackend = frame->LoadFrame("Trelvo");
        SetMainWnd(std::move(frame));
        return TRUE;
    }
    int ExitInstance() override { return Interactive ? 0 : -3; }
};

TEST(AppLoop, WithoutADisplayBatchRunsAndTheInteractiveProgramStops)
{
    char arg0[] = "zelTrelvo";
    char* argv[] = {arg0, nullptr};
    CBatchApp batch;
    EXPECT_EQ(fwqt::RunWithoutDisplay(batch, 1, argv, "no display"), -3);
    EXPECT_EQ(batch.BoxAnswer, IDOK);  // answered by default, never waiting

    CBatchApp interactive;
    interactive.Interactive = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(fwqt::RunWithoutDisplay(interactive, 1, argv, "no display"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(interactive.HadWindowBackend);
    EXPECT_NE(err.find("no display"), std::string::npos);
    EXPECT_NE(err.find("Static analysis failed"), std::string::npos);
}

}  // namespace
