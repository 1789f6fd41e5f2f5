// Window timers with a clock moved by hand.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "framework/core/TimerPeriods.h"
#include "framework/core/Timers.h"
#include "tests/framework_core/TestSupport.h"

namespace {

using std::chrono::milliseconds;

class TimerWnd : public CWnd {
 public:
  void OnTimer(UINT_PTR id) override { fired.push_back(id); }
  std::vector<UINT_PTR> fired;
};

class Timers : public ::testing::Test {
 protected:
  void SetUp() override { SetTimerClock(&m_clock); }
  void TearDown() override { SetTimerClock(nullptr); }
  void Advance(int ms) {
    m_clock.Advance(milliseconds(ms));
    m_app.PumpPending();
  }

  TempSettingsDir m_settings;
  ManualTimerClock m_clock;
  CWinApp m_app{"Timers"};
};

TEST_F(Timers, FrameSplashAndViewTimersFireAtTheirPeriods) {
  TimerWnd frame, splash, view;
  EXPECT_NE(frame.SetTimer(0, 5 * 60000), 0u);  // auto-save every 5 minutes, id 0
  EXPECT_NE(splash.SetTimer(1, 3500), 0u);
  EXPECT_NE(view.SetTimer(1, 50), 0u);
  EXPECT_EQ(TimeToNextTimer(), milliseconds(50));

  Advance(49);
  EXPECT_TRUE(view.fired.empty());
  Advance(1);
  EXPECT_EQ(view.fired, std::vector<UINT_PTR>{1});
  Advance(3450);
  EXPECT_EQ(splash.fired, std::vector<UINT_PTR>{1});
  splash.KillTimer(1);  // a splash goes after its first tick
  Advance(3500);
  EXPECT_EQ(splash.fired.size(), 1u);
  EXPECT_TRUE(frame.fired.empty());
  Advance(5 * 60000);
  EXPECT_EQ(frame.fired, std::vector<UINT_PTR>{0});
}

TEST_F(Timers, LateTimerFiresOnceAndRestartsFromNow) {
  TimerWnd w;
  w.SetTimer(1, 100);
  Advance(1000);  // ten periods late
  EXPECT_EQ(w.fired.size(), 1u);
  EXPECT_EQ(TimeToNextTimer(), milliseconds(100));

  w.SetTimer(1, 500);  // the same id restarts with the new period
  Advance(100);
  EXPECT_EQ(w.fired.size(), 1u);
  Advance(400);
  EXPECT_EQ(w.fired.size(), 2u);
}

TEST_F(Timers, TimersEndWithTheirWindow) {
  auto w = std::make_unique<TimerWnd>();
  w->SetTimer(1, 10);
  w.reset();
  EXPECT_EQ(TimeToNextTimer(), std::nullopt);
  Advance(100);  // nothing to deliver, nothing crashes
}

TEST_F(Timers, HandlerThatKillsAnotherTimerStopsIt) {
  struct Killer : TimerWnd {
    TimerWnd* other = nullptr;
    void OnTimer(UINT_PTR id) override {
      TimerWnd::OnTimer(id);
      other->KillTimer(2);
    }
  };
  TimerWnd victim;
  Killer killer;
  killer.other = &victim;
  killer.SetTimer(1, 10);
  victim.SetTimer(2, 10);
  Advance(10);
  EXPECT_EQ(killer.fired.size(), 1u);
  EXPECT_TRUE(victim.fired.empty());
}

TEST(TimerPeriods, TheVariableSetsNamedPeriodsAndLeavesTheRest) {
  struct Case {
    const char* setting;
    const char* name;
    UINT expected;
  };
  for (const Case& c : {
           Case{"", "splash", 3500},
           Case{"splash=hold", "splash", HeldTimerMs},
           Case{"autosave=200,splash=50", "splash", 50},
           Case{"autosave=200,splash=50", "autosave", 200},
           Case{"autosave=200,splash=50", "animation", 3500},
           Case{" splash = 75 ", "splash", 75},
           Case{"splash=1,splash=2", "splash", 2},
           Case{"splash=soon", "splash", 3500},  // no period: the program's own
           Case{"splash=5x", "splash", 3500},
           Case{"splash=-5", "splash", 3500},
           Case{"splash", "splash", 3500},
           Case{"splashes=5", "splash", 3500},
           Case{"animation=0", "animation", 0},
       })
    EXPECT_EQ(TimerPeriodFromSetting(c.setting, c.name, 3500), c.expected)
        << '"' << c.setting << "\" " << c.name;

  ::setenv("TRELVO_TIMERS", "animation=20", 1);
  EXPECT_EQ(TimerPeriodMs("animation", 200), 20u);
  EXPECT_EQ(TimerPeriodMs("splash", 3500), 3500u);
  ::unsetenv("TRELVO_TIMERS");
  EXPECT_EQ(TimerPeriodMs("animation", 200), 200u);
}

TEST_F(Timers, AHeldTimerFiresOnlyWhenDrivenOncePerDrive) {
  TimerWnd held, ticking;
  held.SetTimer(1, HeldTimerMs);
  ticking.SetTimer(2, 1000);
  Advance(24 * 3600 * 1000);
  EXPECT_TRUE(held.fired.empty());
  EXPECT_EQ(ticking.fired.size(), 1u);
  // The thread looks for a drive now and then: a signal cannot wake it.
  EXPECT_LT(TimeToNextTimer(), milliseconds(1000));

  DriveHeldTimers();
  EXPECT_EQ(TimeToNextTimer(), milliseconds(0));
  Advance(0);
  EXPECT_EQ(held.fired, std::vector<UINT_PTR>{1});
  Advance(0);
  Advance(24 * 3600 * 1000);
  EXPECT_EQ(held.fired.size(), 1u);
  DriveHeldTimers();
  Advance(0);
  EXPECT_EQ(held.fired.size(), 2u);
  EXPECT_EQ(ticking.fired.size(), 2u);
}

TEST_F(Timers, SigusrOneDrivesTheHeldTimersOfAProgramThatHoldsOne) {
  ::setenv("TRELVO_TIMERS", "splash=hold", 1);
  TimerWnd splash;
  splash.SetTimer(1, TimerPeriodMs("splash", 3500));
  ::unsetenv("TRELVO_TIMERS");
  Advance(3500);
  EXPECT_TRUE(splash.fired.empty());
  ASSERT_EQ(std::raise(SIGUSR1), 0);  // the program lives on
  Advance(0);
  EXPECT_EQ(splash.fired, std::vector<UINT_PTR>{1});
}

}  // namespace
