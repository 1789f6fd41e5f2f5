// Long work on the GUI thread of the real loop: the windows are pumped, but the framework's
// posted messages wait for the end of the work.
#include "tests/support/GuiTestMain.h"

#include "framework/core/FrameWnd.h"
#include "framework/core/LongJob.h"
#include "framework/core/Threads.h"
#include "framework/core/WinApp.h"
#include "framework/qt/QtAppRunner.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr UINT Nudge = WM_USER + 9;

class CJobFrame : public CMDIFrameWnd {
public:
    int Nudges = 0;
    LRESULT OnMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message == Nudge) {
            ++Nudges;
            PostMessage(WM_CLOSE);
        }
        return 0;
    }
};

class CJobApp : public CWinApp {
public:
    CJobApp() : CWinApp("LongJobTest") {}
    CJobFrame* Frame = nullptr;
    int Pumps = 0;
    int NudgesDuringJob = -1;
    int NudgesAfter = -1;

    BOOL InitInstance() override
    {
        auto frame = std::make_unique<CJobFrame>();
        if (!frame->LoadFrame("Trelvo"))
            return FALSE;
        Frame = frame.get();
        SetMainWnd(std::move(frame));
        Frame->ShowWindow(SW_SHOW);
        Frame->PostMessage(Nudge);
        // Work whose sink is called every 10 ms, until the windows were pumped a few times (at
        // least 0.3 s on a quiet machine; as long as it takes on a busy one).
        QElapsedTimer clock;
        clock.start();
        while (Pumps < 3 && clock.elapsed() < 30000) {
            if (KeepWindowsAlive())
                ++Pumps;
            QElapsedTimer spin;
            spin.start();
            while (spin.elapsed() < 10) {
            }
        }
        NudgesDuringJob = Frame->Nudges;
        return TRUE;
    }
    int ExitInstance() override
    {
        NudgesAfter = Frame ? Frame->Nudges : -1;
        return 0;
    }
};

TEST(LongJobGui, WindowsArePumpedWhilePostedMessagesWaitForTheEnd)
{
    guitest::App();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { ADD_FAILURE() << "loop did not end"; std::abort(); });
    guard.start(60000);
    // A quit left in this thread's queue by an earlier loop would end this one.
    MSG stale;
    while (PeekMessage(&stale)) {
    }
    CJobApp app;
    EXPECT_EQ(fwqt::RunApplicationLoop(app), 0);
    guard.stop();
    EXPECT_GE(app.Pumps, 2);
    EXPECT_EQ(app.NudgesDuringJob, 0);
    EXPECT_EQ(app.NudgesAfter, 1);
}

}  // namespace
