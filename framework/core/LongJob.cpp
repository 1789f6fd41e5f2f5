/*
 * Lets long work run the installed pump now and then, held back by thread, re-entry and time
 * through one static state.
 */
#include "framework/core/LongJob.h"

#include <chrono>

#include "framework/core/Threads.h"

namespace {

struct PumpState {
  LongJobPump* pump = nullptr;
  DWORD thread = 0;
  bool pumping = false;
  bool pumpedOnce = false;
  std::chrono::steady_clock::time_point last;
};

// Read and written on the pump's thread only, after installation.
PumpState& State() {
  static PumpState state;
  return state;
}

}  // namespace

void SetLongJobPump(LongJobPump* pump) {
  PumpState& s = State();
  s.pump = pump;
  s.thread = pump ? GetCurrentThreadId() : 0;
  s.pumpedOnce = false;
}

bool KeepWindowsAlive() {
  PumpState& s = State();
  if (!s.pump || s.pumping || s.thread != GetCurrentThreadId()) return false;
  const auto now = std::chrono::steady_clock::now();
  if (s.pumpedOnce && now - s.last < std::chrono::milliseconds(KeepAliveIntervalMs)) return false;
  s.pumping = true;
  // The destructor clears the flag even if Pump throws. The interval counts from the pump's end:
  // after one that ends at 250 ms, the next can start at 350 ms.
  struct Done {
    PumpState& s;
    ~Done() {
      s.pumping = false;
      s.pumpedOnce = true;
      s.last = std::chrono::steady_clock::now();
    }
  } done{s};
  s.pump->Pump();
  return true;
}

bool LongJobPumping() { return State().pumping; }
