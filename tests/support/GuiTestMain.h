#pragma once
// The one QApplication of the widget tests, created before the first test.

#include <functional>

class QApplication;

namespace guitest {
// Only to end a hang: a busy machine may take minutes where a quiet one takes a moment.
inline constexpr int DefaultWaitMs = 180000;

QApplication& App();
// Runs the event loop for a while without blocking on user input.
void ProcessEvents(int milliseconds = 0);
// Runs the event loop until done() holds or timeoutMs passed; whether it holds. The time-out
// is for a machine that is busy with other work, not a measure of speed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = DefaultWaitMs);
}  // namespace guitest
