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

TEST(LongJob, PumpsAboutTenTimesASecondFromItsOwnThreadOnly) {
  EXPECT_FALSE(KeepWindowsAlive());  // no pump: nothing to do
  CountingPump pump;
  Installed installed(pump);

  // A job whose sink is called every 5 ms for 0.45 s.
  const auto start = std::chrono::steady_clock::now();
  int calls = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(450)) {
    KeepWindowsAlive();
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(calls, 40);
  EXPECT_GE(pump.pumps, 4);  // at once, then every 100 ms
  EXPECT_LE(pump.pumps, 6);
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
