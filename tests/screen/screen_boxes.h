#pragma once
// Message boxes and the view behind them, as a person meets them: a box's text copied as a
// person copies it (Ctrl+C), the model still drawn beside the window that is up, the status bar
// read, a mesh generated with its merge question answered.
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
    const std::string text = screen.CopyWindowText(*box, [](const std::string& t) { return !t.empty(); });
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

// The view changed from `before` where neither window covers it: the new mesh is drawn.
inline RealScreen::ViewJudge ChangedBeside(const ScreenImage& before, std::vector<ScreenRect> covers)
{
    return [before, covers](const ScreenImage& s, const ScreenRect& v) -> ::testing::AssertionResult {
        ScreenImage now = s, then = before;
        for (const ScreenRect& c : covers) {
            now.Fill(c);
            then.Fill(c);
        }
        const int changed = now.Differing(then, v);
        if (changed >= 300)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "only " << changed << " pixels of the view beside the windows changed";
    };
}

// Generate Mesh: the dialog's Generate (the button after OK), then the merge question, with the
// new mesh drawn behind it.
inline std::string GenerateMesh(RealScreen& screen, const std::string& step)
{
    const ScreenImage before = screen.Grab();
    EXPECT_TRUE(screen.RunCommand("meshgenerate"));
    const auto dialog = screen.WaitForWindow("Generate Mesh");
    if (!dialog) {
        ADD_FAILURE() << "no Generate Mesh dialog";
        return {};
    }
    screen.Activate(*dialog);
    for (int i = 0; i < 6; ++i)
        screen.Key("Tab");
    screen.Key("space");
    const auto box = WindowTitled(screen, "Trelvo");
    const auto solver = WindowTitled(screen, "Solver");
    if (box && solver) {
        EXPECT_TRUE(screen.WaitForView(step + "-mesh-behind", ChangedBeside(before, {box->Rect, solver->Rect})));
    }
    const std::string question = AnswerBox(screen, step);
    // The solver window with the mesher's lines.
    if (solver) {
        screen.Activate(*solver);
        screen.Key("Return");
        screen.WaitForNoWindow("Solver");
    }
    return question;
}

}  // namespace screentest
