#pragma once
// Message boxes and the view behind them, as a person meets them: a box's text copied as a
// person copies it (Ctrl+C), the model still drawn beside the window that is up, the status bar
// read.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenStatus.h"
#include "tests/support/ScreenText.h"

#include <string>
#include <vector>

namespace screentest {

// The model is drawn in the part of the view that `cover` (a window over it) leaves free.
inline RealScreen::ViewJudge ShownBeside(const ScreenRect& cover, int minColoured = 150)
{
    return [cover, minColoured](const ScreenImage& s, const ScreenRect& v) -> ::testing::AssertionResult {
        ScreenImage free = s;
        free.Fill(cover);
        const int coloured = free.Coloured(v);
        if (coloured >= minColoured)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << coloured << " coloured pixels of the view beside " << cover;
    };
}

// The box titled `title` up now: its text copied, the view beside it judged (shot as `step`),
// then `key` pressed on it and its closing waited for. Empty text when there was no box.
inline std::string AnswerBox(RealScreen& screen, const std::string& step, const std::string& key = "Return",
                             const std::string& title = "Trelvo")
{
    const auto box = WindowTitled(screen, title);
    if (!box) {
        ADD_FAILURE() << "no box \"" << title << "\" at " << step << "; shot " << screen.SaveShot(step + "-none");
        return {};
    }
    EXPECT_TRUE(screen.WaitForView(step, ShownBeside(box->Rect)));
    screen.SaveShot(step);
    // The clipboard may still hold what was copied before (the history, the last box).
    const std::string before = screen.ClipboardText().value_or("");
    const std::string text =
        screen.CopyWindowText(*box, [&](const std::string& t) { return !t.empty() && t != before; });
    screen.Key(key);
    EXPECT_TRUE(screen.WaitForNoWindow(*box)) << step << ": the box stayed";
    return text;
}

// The program's message box (a window captioned with the product's name, besides `main`) read
// off the screen until its text holds `wanted`; the enlarged text is kept as `picture`.
struct ProductBox {
    bool Found = false;
    std::optional<RealScreen::WindowInfo> Box;
    std::string Said;  // what was read last
};
inline ProductBox ReadProductBox(RealScreen& screen, const RealScreen::WindowInfo& main, const std::string& wanted,
                                 const std::filesystem::path& picture)
{
    ProductBox read;
    read.Found = screen.WaitUntil([&] {
        read.Box.reset();
        for (const auto& w : screen.Windows())
            if (w.Id != main.Id && w.Title == "Trelvo")
                read.Box = w;
        read.Said = read.Box ? trelvo::test::ReadScreenText(screen.Grab(), read.Box->Rect, picture).value_or("") : "";
        return trelvo::test::TextHas(read.Said, wanted);
    });
    return read;
}

// The buttons in the bottom row of a window, left to right, once there are `count`, with the
// pointer away from them (a button under it is drawn lit and may merge with its neighbour).
inline std::vector<ScreenRect> BottomButtons(RealScreen& screen, const RealScreen::WindowInfo& window,
                                             std::size_t count)
{
    screen.MoveTo(window.Rect.X + 4, window.Rect.Y + 4);
    std::vector<ScreenRect> buttons;
    screen.WaitUntil([&] {
        buttons = screen.Grab().ItemsInRow({window.Rect.X, window.Rect.Bottom() - 40, window.Rect.Width, 38}, 20);
        return buttons.size() == count;
    });
    return buttons;
}

using trelvo::test::StatusBar;
using trelvo::test::WaitForStatus;

}  // namespace screentest
