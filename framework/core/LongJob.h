#pragma once
// Long work on the GUI thread (analysis runs, meshing) keeps the windows alive: its progress
// sinks call KeepWindowsAlive, and at most every KeepAliveIntervalMs the installed pump lets the
// top-level windows repaint and take window-system events other than user input. User input
// waits until the work is done, so the model cannot change under the run; posted framework
// messages and timers wait too (LongJobPumping tells the message pump so).
//
// The work stays on the GUI thread because the model is never locked: every window, command and
// view reads it from that thread only.

class LongJobPump {
 public:
  virtual ~LongJobPump() = default;
  virtual void Pump() = 0;
};

inline constexpr int KeepAliveIntervalMs = 100;

// Installs the pump of the calling (GUI) thread (not owned); null removes it.
void SetLongJobPump(LongJobPump* pump);

// Pumps when due: on the pump's thread only, never inside a pump, and not again within the
// interval. TRUE when it pumped.
bool KeepWindowsAlive();

// TRUE while the pump runs.
bool LongJobPumping();
