#pragma once
// Steps the screen tests of this folder share: the command history as the program copies it
// (F4) and a window other than the main one.
#include "tests/support/RealScreen.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

using namespace std::chrono_literals;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

// The model window's command history as Copy Command History (F4) puts it on the clipboard,
// once it holds waitFor (or after a while, as it is).
inline std::string History(RealScreen& screen, const std::string& waitFor)
{
    std::string history;
    if (const auto main = screen.MainWindow())
        screen.Activate(*main);
    screen.WaitUntil(
        [&] {
            screen.Key("F4");
            history = screen.ClipboardText(2s).value_or("");
            return history.find(waitFor) != std::string::npos;
        },
        20s);
    return history;
}

// The first window on the screen that is neither the main window nor one of `known`.
inline std::optional<RealScreen::WindowInfo> OtherWindow(RealScreen& screen,
                                                         const std::vector<unsigned long>& known = {})
{
    std::optional<RealScreen::WindowInfo> found;
    screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        for (const auto& w : screen.Windows()) {
            bool old = main && w.Id == main->Id;
            for (unsigned long k : known)
                old = old || w.Id == k;
            if (!old)
                found = w;
        }
        return found.has_value();
    });
    return found;
}

// The window titled exactly title, once there is one.
inline std::optional<RealScreen::WindowInfo> WindowTitled(RealScreen& screen, const std::string& title)
{
    std::optional<RealScreen::WindowInfo> found;
    screen.WaitUntil([&] {
        for (const auto& w : screen.Windows())
            if (w.Title == title)
                found = w;
        return found.has_value();
    });
    return found;
}

}  // namespace screentest
