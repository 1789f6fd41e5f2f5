#pragma once
// The periods of the program's own timers (the splash, auto-save, the response animation), each
// asked for by name with the period the program means. TRELVO_TIMERS in the environment sets any
// of them, so that a test decides when a timer fires whatever the machine's speed:
//
//     TRELVO_TIMERS=splash=hold,autosave=200
//
// A held timer never comes due by itself: DriveHeldTimers, or SIGUSR1 sent to a program that
// holds one (once it has asked for any period), makes each held timer due once. Without the
// variable every period is the program's.

#include <string_view>

#include "framework/core/WinTypes.h"

// The period SetTimer takes as held.
inline constexpr UINT HeldTimerMs = 0xFFFFFFFFu;

// The named timer's period: TRELVO_TIMERS's value for the name ("hold" gives HeldTimerMs), else
// defaultMs. When the variable holds any timer, SIGUSR1 from then on drives the held timers.
UINT TimerPeriodMs(std::string_view name, UINT defaultMs);

// The period the value of TRELVO_TIMERS gives the named timer, else defaultMs.
UINT TimerPeriodFromSetting(std::string_view setting, std::string_view name, UINT defaultMs);

// Makes every held timer due once, on its own thread's next pump. Safe in a signal handler.
void DriveHeldTimers();
