// Long work on the GUI thread lets the windows repaint: not too often, never inside a pump,
// never from another thread.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/core/LongJob.h"

namespace {

struct CountingPump : LongJobPump {
  int pumps = 0;
  bool nestedPumped = false;
  bool pumpingSeen = false;
  void Pump() override {
    ++pumps;
    pumpingSeen = LongJobPumping();
    nestedPumped = nestedPumped || KeepWindowsAlive();  // a sink called while pumping
  }
};

struct Installed {
  explicit Installed(LongJobPump& p) { SetLongJobPump(&p); }
  ~Installed() { SetLongJobPump(nullptr); }
};

TEST(LongJob, PumpsOnceAnIntervalFromItsOwnThreadOnly) {
  EXPECT_FALSE(KeepWindowsAlive());  // no pump: nothing to do
  CountingPump pump;
  Installed installed(pump);

  // A job whose sink is called every 5 ms until it has pumped five times. Each call is judged
  // by the times around it, so a stall of the machine cannot fail it: a call at least an
  // interval after the last pump ended must pump, and a pump must come at least an interval
  // after the one before it began.
  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(KeepAliveIntervalMs);
  Clock::time_point lastBegan, lastEnded;
  int calls = 0;
  while (pump.pumps < 5) {
    const auto began = Clock::now();
    const int pumpsBefore = pump.pumps;
    const bool pumped = KeepWindowsAlive();
    const auto ended = Clock::now();
    ASSERT_LT(++calls, 10000) << "it stopped pumping";
    EXPECT_EQ(pumped, pump.pumps == pumpsBefore + 1);
    if (pumpsBefore == 0) {
      EXPECT_TRUE(pumped) << "the first call pumps at once";
    } else if (pumped) {
      EXPECT_GE(ended - lastBegan, interval) << "pump " << pump.pumps << " came too soon";
    } else {
      EXPECT_LT(began - lastEnded, interval) << "call " << calls << " should have pumped";
    }
    if (pumped) {
      lastBegan = began;
      lastEnded = ended;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(pump.pumpingSeen);
  EXPECT_FALSE(pump.nestedPumped);
  EXPECT_FALSE(LongJobPumping());

  const int before = pump.pumps;
  bool otherPumped = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(KeepAliveIntervalMs + 10));
  std::thread([&] { otherPumped = KeepWindowsAlive(); }).join();
  EXPECT_FALSE(otherPumped);
  EXPECT_EQ(pump.pumps, before);
}

}  // namespace
