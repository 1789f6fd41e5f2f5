#include "framework/core/TimerPeriods.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <mutex>

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

extern "C" void DriveOnSignal(int) { DriveHeldTimers(); }

void LetTheSignalDrive() {
  static std::once_flag installed;
  std::call_once(installed, [] { std::signal(SIGUSR1, DriveOnSignal); });
}

}  // namespace

UINT TimerPeriodFromSpec(std::string_view spec, std::string_view name, UINT defaultMs) {
  UINT period = defaultMs;
  while (!spec.empty()) {
    const auto comma = spec.find(',');
    const std::string_view entry = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos || Trimmed(entry.substr(0, equals)) != name) continue;
    const std::string_view value = Trimmed(entry.substr(equals + 1));
    UINT ms = 0;
    // A value that is no period leaves the program's own: a typing slip must not stop a timer.
    if (value == "hold")
      period = HeldTimerMs;
    else if (const auto [end, error] =
                 std::from_chars(value.data(), value.data() + value.size(), ms);
             error == std::errc() && end == value.data() + value.size())
      period = ms;
  }
  return period;
}

UINT TimerPeriodMs(std::string_view name, UINT defaultMs) {
  const char* spec = std::getenv("TRELVO_TIMERS");
  const UINT period = spec ? TimerPeriodFromSpec(spec, name, defaultMs) : defaultMs;
  if (period == HeldTimerMs && spec) LetTheSignalDrive();
  return period;
}
