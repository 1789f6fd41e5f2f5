#pragma once
// The model window's status bar as a person reads it (see ScreenText.h for how the words are
// read and judged).
#include "tests/support/RealScreen.h"
#include "tests/support/ScreenText.h"

#include <string>

namespace trelvo::test {

// The main window's status bar, read; the enlarged picture is kept as `picture`.
inline std::string StatusBar(RealScreen& screen, const std::string& picture)
{
    const auto main = screen.MainWindow();
    if (!main)
        return {};
    const ScreenRect status {main->Rect.X, main->Rect.Bottom() - 22, main->Rect.Width, 22};
    return ReadScreenText(screen.Grab(), status, screen.OutputDir() / (picture + ".png")).value_or("");
}

// Waits until the status bar reads as `holds` says; what it read last.
template <class Holds>
std::string WaitForStatus(RealScreen& screen, const std::string& picture, Holds holds)
{
    std::string read;
    screen.WaitUntil([&] {
        read = StatusBar(screen, picture);
        return holds(read);
    });
    return read;
}

// "Solved" shown, or "Not Solved".
inline bool StatusSolved(const std::string& status)
{
    return TextHas(status, "Solved") && !TextHas(status, "Not Solved");
}
inline bool StatusNotSolved(const std::string& status)
{
    return TextHas(status, "Not Solved");
}

}  // namespace trelvo::test
