#include "framework/core/Timers.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "framework/core/Threads.h"
#include "framework/core/TimerPeriods.h"
#include "framework/core/Wnd.h"

namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  DWORD thread;
  std::chrono::milliseconds period;
  std::chrono::steady_clock::time_point due;
  bool held;            // due only when driven
  unsigned drivesSeen;  // the drives it has answered
};

std::mutex g_mutex;
std::vector<Timer> g_timers;
ITimerClock* g_clock = nullptr;

// Counted, not flagged, so that each thread's held timers answer every drive.
std::atomic<unsigned> g_drives{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "a signal handler counts the drives");

// How often a thread with a held timer looks for a drive: a signal cannot wake it.
constexpr std::chrono::milliseconds HeldPoll{50};

std::chrono::steady_clock::time_point Now() {
  return g_clock ? g_clock->Now() : std::chrono::steady_clock::now();
}

}  // namespace

void SetTimerClock(ITimerClock* clock) {
  std::lock_guard lock(g_mutex);
  g_clock = clock;
}

UINT_PTR SetWindowTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  if (!hwnd) return 0;
  // Delivered on the thread that owns the window, whoever sets the timer.
  const CWnd* wnd = CWnd::FromHandle(hwnd);
  const DWORD thread = wnd ? wnd->GetOwnerThreadId() : GetCurrentThreadId();
  {
    std::lock_guard lock(g_mutex);
    // A zero period would fire on every pump; the window system's minimum is used instead.
    const auto period = std::chrono::milliseconds(std::max<UINT>(elapseMs, 10));
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    const bool held = elapseMs == HeldTimerMs;
    const auto due = held ? std::chrono::steady_clock::time_point::max() : Now() + period;
    const Timer timer{hwnd, id, thread, period, due, held, g_drives.load()};
    if (it == g_timers.end())
      g_timers.push_back(timer);
    else
      *it = timer;
  }
  WakeThread(thread);
  return id ? id : 1;  // nonzero on success, also for timer 0
}

BOOL KillWindowTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(g_mutex);
  const auto n = std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n ? TRUE : FALSE;
}

void KillAllWindowTimers(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

int FireDueTimers() {
  const DWORD thread = GetCurrentThreadId();
  std::vector<std::pair<HWND, UINT_PTR>> due;
  {
    std::lock_guard lock(g_mutex);
    const auto now = Now();
    const unsigned drives = g_drives.load();
    for (Timer& t : g_timers) {
      if (t.thread == thread && t.held && t.drivesSeen != drives) {
        due.emplace_back(t.hwnd, t.id);
        t.drivesSeen = drives;
      } else if (t.thread == thread && !t.held && t.due <= now) {
        due.emplace_back(t.hwnd, t.id);
        t.due = now + t.period;
      }
    }
  }
  int fired = 0;
  for (const auto& entry : due) {
    const HWND hwnd = entry.first;  // named copies: a lambda below takes them
    const UINT_PTR id = entry.second;
    // A handler may have killed another timer or destroyed its window meanwhile.
    {
      std::lock_guard lock(g_mutex);
      if (std::none_of(g_timers.begin(), g_timers.end(),
                       [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }))
        continue;
    }
    if (CWnd* wnd = CWnd::FromHandle(hwnd)) {
      wnd->SendMessage(WM_TIMER, id, 0);
      ++fired;
    }
  }
  return fired;
}

std::optional<std::chrono::milliseconds> TimeToNextTimer() {
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard lock(g_mutex);
  std::optional<std::chrono::steady_clock::time_point> next;
  const auto now = Now();
  const unsigned drives = g_drives.load();
  for (const Timer& t : g_timers) {
    if (t.thread != thread) continue;
    const auto due = !t.held ? t.due : t.drivesSeen != drives ? now : now + HeldPoll;
    if (!next || due < *next) next = due;
  }
  if (!next) return std::nullopt;
  if (*next <= now) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(*next - now);
}

void DriveHeldTimers() { g_drives.fetch_add(1); }
