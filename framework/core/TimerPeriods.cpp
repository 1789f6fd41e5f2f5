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

// Calls take(name, value) for each "name=value" entry of setting, trimmed.
template <typename Take>
void ForEachEntry(std::string_view setting, Take take) {
  while (!setting.empty()) {
    const auto comma = setting.find(',');
    const std::string_view entry = setting.substr(0, comma);
    setting = comma == std::string_view::npos ? std::string_view() : setting.substr(comma + 1);
    if (const auto equals = entry.find('='); equals != std::string_view::npos)
      take(Trimmed(entry.substr(0, equals)), Trimmed(entry.substr(equals + 1)));
  }
}

extern "C" void DriveOnSignal(int) { DriveHeldTimers(); }

void LetTheSignalDrive() {
  static std::once_flag installed;
  std::call_once(installed, [] { std::signal(SIGUSR1, DriveOnSignal); });
}

}  // namespace

UINT TimerPeriodFromSetting(std::string_view setting, std::string_view name, UINT defaultMs) {
  UINT period = defaultMs;
  ForEachEntry(setting, [&](std::string_view entryName, std::string_view value) {
    if (entryName != name) return;
    UINT ms = 0;
    // A value that is no period leaves the program's own: a typing slip must not stop a timer.
    if (value == "hold")
      period = HeldTimerMs;
    else if (const auto [end, error] =
                 std::from_chars(value.data(), value.data() + value.size(), ms);
             error == std::errc() && end == value.data() + value.size())
      period = ms;
  });
  return period;
}

UINT TimerPeriodMs(std::string_view name, UINT defaultMs) {
  const char* setting = std::getenv("TRELVO_TIMERS");
  if (!setting) return defaultMs;
  // Whichever timer is asked for first, a drive may come for any held one.
  bool holds = false;
  ForEachEntry(setting,
               [&](std::string_view, std::string_view value) { holds = holds || value == "hold"; });
  if (holds) LetTheSignalDrive();
  return TimerPeriodFromSetting(setting, name, defaultMs);
}
