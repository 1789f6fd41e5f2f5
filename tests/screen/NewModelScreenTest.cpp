// A new model in kN and m as an engineer builds it on the screen: a portal typed in, supports,
// moment releases and loads through their dialogs. The first click after a dialog selects,
// an OK with nothing selected says so, and supports and load arrows are drawn to the frame's
// size without Graphic Scales.
#include "tests/screen/screen_boxes.h"
#include "tests/support/ScreenMenus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Unit ids of kN and m (and their kin) by unit slot, as the Units dialog saves them.
const int KnMUnitIds[18] = {4, 2, 18, 46, 30, 62, 78, 2, 101, 104, 78, 94, 7, 73, 46, 114, 78, 94};

// New models in kN and m, as after Settings > Units with "save as default".
void SaveKnMUnits(RealScreen& screen)
{
    const std::filesystem::path folder = screen.Box().SettingsDir() / "Quenmark, Inc.";
    std::filesystem::create_directories(folder);
    std::ofstream ini(folder / "Trelvo (64-bit).ini");
    ini << "[Units]\n";
    for (int i = 0; i < 18; ++i)
        ini << "Unit" << i << "=" << KnMUnitIds[i] << "\n";
}

// The selection's red, as a smoothed line one pixel wide draws it.
bool IsRed(const Rgb& p)
{
    return p.R > 120 && p.G < 70 && p.B < 70;
}
bool IsSupportGreen(const Rgb& p)
{
    return p.G > 150 && p.R < 80 && p.B < 80;
}

// Where the portal's corners are drawn: the node labels' dots are not needed, the view is
// fitted to the frame ("ze") and the frame fills the view's middle.
struct Portal {
    ScreenRect View;
    // The frame spans 6 by 4 in a view fitted to its width: corners found on the screen.
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    int BeamX() const { return (Left + Right) / 2; }
};

// The cyan member lines: the leftmost and rightmost columns and the top and bottom rows.
std::optional<Portal> FindPortal(const ScreenImage& s, const ScreenRect& v)
{
    auto member = [](const Rgb& p) { return p.R < 80 && p.G > 140 && p.B > 140 && std::abs(p.G - p.B) < 40; };
    Portal p {v, v.Right(), v.X, v.Bottom(), v.Y};
    int found = 0;
    // Inside the view's frame, which the window draws in colours of its own.
    for (int y = v.Y + 4; y < v.Bottom() - 4; ++y)
        for (int x = v.X + 4; x < v.Right() - 4; ++x)
            if (member(s.At(x, y))) {
                ++found;
                p.Left = std::min(p.Left, x);
                p.Right = std::max(p.Right, x);
                p.Top = std::min(p.Top, y);
                p.Bottom = std::max(p.Bottom, y);
            }
    if (found < 200 || p.Right - p.Left < 100)
        return std::nullopt;
    return p;
}

// The 6 by 4 frame drawn whole, clear of the view's sides, in its own proportions.
bool Fitted(const Portal& p, const ScreenRect& v)
{
    const int margin = 10;
    const double ratio = double(p.Right - p.Left) / std::max(1, p.Bottom - p.Top);
    return p.Left > v.X + margin && p.Right < v.Right() - margin && p.Top > v.Y + margin
           && p.Bottom < v.Bottom() - margin && std::abs(ratio - 1.5) < 0.1;
}

AssertionResult Typed(RealScreen& screen, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (auto taken = screen.RunCommand(line); !taken)
            return taken;
    return AssertionSuccess();
}

// A dialog opened by a typed command, keys pressed in it ("=text" types the text; Tab into a
// field selects its text, so that typing replaces it), then OK (Enter).
AssertionResult DialogWith(RealScreen& screen, const std::string& command, const std::string& title,
                           const std::vector<std::string>& keys)
{
    if (auto taken = screen.RunCommand(command); !taken)
        return taken;
    const auto dialog = screen.WaitForWindow(title);
    if (!dialog)
        return screen.Judge(command, AssertionFailure() << "no window \"" << title << "\"");
    screen.Activate(*dialog);
    for (const std::string& key : keys)
        if (key.rfind("=", 0) == 0)
            screen.Type(key.substr(1));
        else
            screen.Key(key);
    screen.Key("Return");
    if (!screen.WaitForNoWindow(title))
        return screen.Judge(command, AssertionFailure() << "\"" << title << "\" did not close at OK");
    return AssertionSuccess();
}

// The program started in kN and m on a new model, a 6 m x 4 m portal typed and fitted to the
// view; `portal` is where it is drawn.
void StartWithPortal(RealScreen& screen, std::optional<Portal>& portal)
{
    ASSERT_TRUE(screen.Ready());
    SaveKnMUnits(screen);
    ASSERT_TRUE(screen.StartProgram({}));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.MainWindow().has_value(); }));
    ASSERT_TRUE(screen.WaitForSplashGone());
    ASSERT_TRUE(screen.LocateView());

    ASSERT_TRUE(Typed(screen, {"node", "0,0,0", "0,4,0", "6,4,0", "6,0,0"}));
    screen.Key("Escape");
    ASSERT_TRUE(Typed(screen, {"qmember", "1,2", "2,3", "3,4"}));
    screen.Key("Escape");
    ASSERT_TRUE(screen.RunCommand("ze"));
    // The picture stands: two grabs in a row find the same fitted frame. Before "ze" is drawn
    // the frame runs off the view's right side, a picture that stands as well on a busy machine.
    ASSERT_TRUE(screen.WaitUntil([&] {
        const ScreenRect view = screen.ViewArea();
        const auto first = FindPortal(screen.Grab(), view);
        portal = FindPortal(screen.Grab(), view);
        return first && portal && Fitted(*portal, view) && first->Left == portal->Left
               && first->Right == portal->Right && first->Top == portal->Top && first->Bottom == portal->Bottom;
    })) << screen.Judge("portal", AssertionFailure() << "no portal fitted to the view").message();
}

TEST(NewModelScreen, APortalInKnAndMetresReadsAndEveryClickCounts)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    std::optional<Portal> portal;
    ASSERT_NO_FATAL_FAILURE(StartWithPortal(screen, portal));
    const int width = portal->Right - portal->Left;
    const ScreenImage unselected = screen.Grab();
    auto beamTurnedRed = [&](const ScreenImage& s) {
        int red = 0;
        for (int x = portal->Left + width / 4; x < portal->Right - width / 4; ++x)
            for (int y = portal->Top - 2; y <= portal->Top + 2; ++y)
                red += IsRed(s.At(x, y)) && !IsRed(unselected.At(x, y));
        return red;
    };

    // Supports on every node.
    ASSERT_TRUE(screen.RunCommand("selectall"));
    ASSERT_TRUE(DialogWith(screen, "support", "Supports", {}));
    screen.Key("Escape");
    // Each support is a block a few pixels more than a line: a part of the frame, not a dot.
    EXPECT_TRUE(screen.WaitForView("supports", [&](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const ScreenRect foot {portal->Left - width / 6, portal->Bottom, width / 3, width / 6};
        const ScreenRect blob = s.LargestRegion(foot, IsSupportGreen);
        if (blob.Width >= width / 30 && blob.Width <= width / 4 && blob.Height >= 4)
            return AssertionSuccess();
        return AssertionFailure() << "the support under the left foot is " << blob << " for a frame " << width
                                  << " pixels wide";
    }));

    // The beam clicked, Moment Releases OK: the next click on the beam selects it.
    screen.Click(portal->BeamX(), portal->Top);
    ASSERT_TRUE(screen.WaitUntil([&] { return beamTurnedRed(screen.Grab()) > width / 4; }))
        << screen
               .Judge("beam", AssertionFailure() << "the beam of " << portal->Left << ".." << portal->Right << " at "
                                                 << portal->Top << " did not turn red")
               .message();
    ASSERT_TRUE(DialogWith(screen, "release", "Moment Releases", {}));
    EXPECT_TRUE(screen.WaitUntil([&] { return beamTurnedRed(screen.Grab()) == 0; }))
        << screen.Judge("released", AssertionFailure() << "the beam stayed selected after the releases").message();
    screen.Click(portal->BeamX(), portal->Top);
    EXPECT_TRUE(screen.WaitUntil([&] { return beamTurnedRed(screen.Grab()) > width / 4; }))
        << screen.Judge("first-click", AssertionFailure() << "the first click after the dialog did not select")
               .message();

    // -10 kN/m on the beam: arrows a part of the frame's height, not longer than the frame.
    // Load case, coordinates, distances and direction, then the loads at the start and the end.
    ASSERT_TRUE(DialogWith(screen, "lineload", "Line Loads", {"Tab", "Tab", "Tab", "Tab", "=-10", "Tab", "=-10"}));
    EXPECT_TRUE(screen.WaitForView("line-load", [&](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        int top = portal->Top;
        for (int y = v.Y; y < portal->Top - 3; ++y)
            for (int x = portal->BeamX() - 20; x < portal->BeamX() + 20; ++x)
                if (IsRed(s.At(x, y)))
                    top = std::min(top, y);
        const int drawn = portal->Top - top;
        if (drawn >= width / 30 && drawn <= width / 4)
            return AssertionSuccess();
        return AssertionFailure() << "the line load is drawn " << drawn << " pixels above a beam " << width
                                  << " pixels long";
    }));

    // Nodal Loads OK with nothing selected: said in the history, nothing added.
    ASSERT_TRUE(DialogWith(screen, "nodalload", "Nodal Loads", {"Tab", "Tab", "=8"}));
    const std::string said = "No nodes are selected: no nodal loads were added.";
    EXPECT_NE(History(screen, said).find(said), std::string::npos);
    screen.SaveShot("portal");
}

// The dialogs of the Geometry, Loads and Settings menus that an unchanged OK with nothing
// selected leaves as they were, by their typed keywords: the ones that could leave a selection or
// a mode behind. The dialogs that only Cancel closes harmlessly (grids, levels, generators, mesh
// regions, materials and sections, groups, load cases and combinations, generated and copied
// loads, spectra, new origin, the tools) cost a table twice as long for a path that changes
// nothing. Left out as they open no dialog: the drawing and pick modes (node, member, shell,
// brick, the quick draws, the snaps, the distance between two nodes), the commands that act at
// once (nodes from grid, clear/view/annotate mesh, rigid link, story drift nodes, the load
// conversions, hardware acceleration, the command history, the bars), the mesh edits, which are
// greyed without regions, and the mesh file commands, which open the file chooser.
// The key that closes each: Return (OK), but Rigid Offset's OK makes a section even with
// nothing selected and Generic Constraints' OK ties the two nodes it names, so both are cancelled.
struct MenuDialog {
    const char* Command;
    const char* CloseKey;
};
const MenuDialog OkDialogs[] = {
    {"support", "Return"},
    {"spring", "Return"},
    {"cspring", "Return"},
    {"release", "Return"},
    {"rigidoffset", "Escape"},
    {"inclinedroller", "Return"},
    {"equalconstraint", "Return"},
    {"genericconstraint", "Escape"},
    {"elementangle", "Return"},
    {"threepointorientation", "Return"},
    {"tensioncompressiononly", "Return"},
    {"memberstiffnessmodify", "Return"},
    {"shellstiffnessmodify", "Return"},
    {"elementactivate", "Return"},
    {"nodalload", "Return"},
    {"pointload", "Return"},
    {"lineload", "Return"},
    {"surfaceload", "Return"},
    {"thermal", "Return"},
    {"mass", "Return"},
    {"unit", "Return"},
    {"dataoption", "Return"},
    {"verticalaxis", "Return"},
    {"graphicscale", "Return"},
    {"color", "Return"},
    {"preference", "Return"},
};

std::set<unsigned long> WindowIds(const RealScreen& screen)
{
    std::set<unsigned long> ids;
    for (const RealScreen::WindowInfo& w : screen.Windows())
        ids.insert(w.Id);
    return ids;
}

// A window the program opened since `before` was taken, if any.
std::optional<RealScreen::WindowInfo> NewWindow(const RealScreen& screen, const std::set<unsigned long>& before)
{
    for (const RealScreen::WindowInfo& w : screen.Windows())
        if (!before.count(w.Id))
            return w;
    return std::nullopt;
}

// Each dialog of the table opened by its keyword and closed by its key, and any box its OK opens
// answered with Return: the keyboard comes back to the model window, and the first click on the
// beam selects it.
void FirstClickAfterEveryMenuDialog(bool windowManager)
{
    RealScreen::Options options;
    options.WindowManager = windowManager;
    RealScreen screen(options);
    std::optional<Portal> portal;
    ASSERT_NO_FATAL_FAILURE(StartWithPortal(screen, portal));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    const int width = portal->Right - portal->Left;
    const ScreenImage unselected = screen.Grab();
    auto beamRed = [&] {
        const ScreenImage s = screen.Grab();
        int red = 0;
        for (int x = portal->Left + width / 4; x < portal->Right - width / 4; ++x)
            for (int y = portal->Top - 2; y <= portal->Top + 2; ++y)
                red += IsRed(s.At(x, y)) && !IsRed(unselected.At(x, y));
        return red;
    };
    const std::set<unsigned long> alone = WindowIds(screen);

    for (const auto& [command, closeKey] : OkDialogs) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(screen.RunCommand(command));
        const auto dialog = screen.WaitUntil([&] { return NewWindow(screen, alone).has_value(); })
                                ? NewWindow(screen, alone)
                                : std::nullopt;
        ASSERT_TRUE(dialog) << screen.Judge(command, AssertionFailure() << "no dialog opened").message();
        screen.Activate(*dialog);
        screen.Key(closeKey);
        // An OK with nothing selected may say so in a message box of its own: closed as well.
        ASSERT_TRUE(screen.WaitUntil([&] {
            if (const auto left = NewWindow(screen, alone)) {
                if (left->Id != dialog->Id) {
                    screen.Activate(*left);
                    screen.Key("Return");
                    // One Return for each box: a second one while this box closes would reach the
                    // window under it.
                    screen.WaitForNoWindow(*left);
                }
                return false;
            }
            return true;
        })) << screen.Judge(command, AssertionFailure() << "the dialog did not close").message();
        // As a person sees the model window take the keyboard back before reaching for the mouse.
        EXPECT_TRUE(screen.WaitUntil([&] { return screen.HasKeyboard(*main); }))
            << screen
                   .Judge(std::string("keyboard-") + command,
                          AssertionFailure() << "the keyboard did not come back to the model window after \""
                                             << command << "\"")
                   .message();
        screen.Click(portal->BeamX(), portal->Top);
        EXPECT_TRUE(screen.WaitUntil([&] { return beamRed() > width / 4; }))
            << screen
                   .Judge(std::string("first-click-") + command,
                          AssertionFailure() << "the first click after \"" << command << "\" did not select")
                   .message();
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitUntil([&] { return beamRed() == 0; }))
            << screen.Judge(command, AssertionFailure() << "Escape left the beam selected").message();
    }
    screen.SaveShot("after-every-dialog");
}

TEST(NewModelScreen, TheFirstClickAfterEveryMenuDialogSelects)
{
    FirstClickAfterEveryMenuDialog(true);
}

TEST(NewModelScreen, TheFirstClickAfterEveryMenuDialogSelectsWithoutAWindowManager)
{
    FirstClickAfterEveryMenuDialog(false);
}

// Items chosen as ScreenMenus chooses them: the menu opened by its key letter (Alt+letter), the
// item clicked. Each window one opens is closed with Escape, and any box after it too.
struct MenuWindow {
    const char* Path;
    bool OpensWindow;
};
const MenuWindow MenuWindows[] = {
    {"View > Select by IDs > Nodes...", true},
    {"Input Data > Load Cases...", true},
    {"Settings > Vertical Axis...", true},
    {"Analysis > Analysis Result > Support Reactions...", true},
    {"Help > About Trelvo...", true},
    {"View > Redraw", false},
};

std::vector<std::string> HistoryLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// After each window of the table, "redraw" typed runs, and nothing else does. Before, a menu
// opened by its key letter left the menu bar with the keyboard when its item opened a window;
// back in the model window every letter typed opened a menu by its key letter and ran what it met
// there (Settings > Edit/Run Toolbar, Loads > Area Loads), where the user typed a command.
void TypingAfterEveryMenuWindow(bool windowManager)
{
    RealScreen screen(WithWindowManager(windowManager));
    std::optional<Portal> portal;
    ASSERT_NO_FATAL_FAILURE(StartWithPortal(screen, portal));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    trelvo::test::ScreenMenus menus(screen);
    const std::set<unsigned long> alone = WindowIds(screen);
    // The command history as F4 copies it, once it holds more than `known` lines (F4 adds its own).
    auto history = [&](std::size_t known) {
        std::vector<std::string> lines;
        screen.WaitUntil([&] {
            screen.Key("F4");
            lines = HistoryLines(screen.ClipboardText().value_or(""));
            return lines.size() > known;
        });
        return lines;
    };
    std::vector<std::string> before = history(0);
    for (const MenuWindow& item : MenuWindows) {
        SCOPED_TRACE(item.Path);
        ASSERT_TRUE(menus.Choose(item.Path));
        if (item.OpensWindow) {
            ASSERT_TRUE(screen.WaitUntil([&] { return NewWindow(screen, alone).has_value(); }))
                << screen.Judge("no-window", AssertionFailure() << "no window opened").message();
            ASSERT_TRUE(screen.WaitUntil([&] {
                if (const auto left = NewWindow(screen, alone)) {
                    screen.Activate(*left);
                    screen.Key("Escape");
                    screen.WaitForNoWindow(*left);
                    return false;
                }
                return true;
            })) << screen.Judge("stayed", AssertionFailure() << "the window did not close").message();
        }
        EXPECT_TRUE(screen.WaitUntil([&] { return screen.HasKeyboard(*main); }))
            << screen.Judge("keyboard", AssertionFailure() << "the keyboard did not come back").message();
        ASSERT_TRUE(screen.RunCommand("redraw"));
        std::vector<std::string> after = history(before.size() + 1);
        // What ran since: the item's own command (if it records one) and "redraw", besides the
        // copies of the history (each copy holds the commands before its own) and the Escapes
        // that closed menus and windows (one reaching the view is "unselectall").
        std::vector<std::string> ran(after.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), after.size())),
                                     after.end());
        std::erase(ran, "commandhistory");
        std::erase(ran, "unselectall");
        EXPECT_TRUE(!ran.empty() && ran.back() == "redraw" && ran.size() <= 2u && !NewWindow(screen, alone))
            << screen.Judge("typed", AssertionFailure() << "typing \"redraw\" ran: " << ::testing::PrintToString(ran))
                   .message();
        for (auto left = NewWindow(screen, alone); left; left = NewWindow(screen, alone)) {
            screen.Activate(*left);
            screen.Key("Escape");
            if (!screen.WaitForNoWindow(*left))
                break;
        }
        before = after;
    }
}

TEST(NewModelScreen, TypingAfterEveryMenuWindowRunsTheCommandTyped)
{
    TypingAfterEveryMenuWindow(true);
}

TEST(NewModelScreen, TypingAfterEveryMenuWindowRunsTheCommandTypedWithoutAWindowManager)
{
    TypingAfterEveryMenuWindow(false);
}


// A question asked inside a dialog that closes once it is answered (Pattern Loads' "Create
// them?"), answered by key or by mouse, with and without a window manager: the keyboard comes
// back to the model window (Escape there clears the selection) and the first click on the beam
// selects it.
// The red pixels along the middle half of the beam.
int RedInBand(const ScreenImage& s, const Portal& portal)
{
    const int width = portal.Right - portal.Left;
    int red = 0;
    for (int x = portal.Left + width / 4; x < portal.Right - width / 4; ++x)
        for (int y = portal.Top - 2; y <= portal.Top + 2; ++y)
            red += IsRed(s.At(x, y));
    return red;
}

class QuestionInsideADialog : public ::testing::TestWithParam<std::tuple<bool, bool>> { };

TEST_P(QuestionInsideADialog, GivesTheKeyboardAndTheFirstClickBackToTheModelWindow)
{
    const auto [windowManager, byMouse] = GetParam();
    RealScreen screen(WithWindowManager(windowManager));
    std::optional<Portal> portal;
    ASSERT_NO_FATAL_FAILURE(StartWithPortal(screen, portal));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    const int width = portal->Right - portal->Left;
    auto turnedRedSince = [&](const ScreenImage& before) {
        const ScreenImage s = screen.Grab();
        int red = 0;
        for (int x = portal->Left + width / 4; x < portal->Right - width / 4; ++x)
            for (int y = portal->Top - 2; y <= portal->Top + 2; ++y)
                red += IsRed(s.At(x, y)) && !IsRed(before.At(x, y));
        return red;
    };

    // -10 kN/m on the selected beam, then Pattern Loads on it.
    const ScreenImage unselected = screen.Grab();
    screen.Click(portal->BeamX(), portal->Top);
    ASSERT_TRUE(screen.WaitUntil([&] { return turnedRedSince(unselected) > width / 4; }))
        << screen.Judge("selected", AssertionFailure() << "the beam was not selected").message();
    ASSERT_TRUE(DialogWith(screen, "lineload", "Line Loads", {"Tab", "Tab", "Tab", "Tab", "=-10", "Tab", "=-10"}));
    // The loads' OK ends the selection: the beam selected again.
    ASSERT_TRUE(screen.WaitUntil([&] { return turnedRedSince(unselected) < width / 8; }));
    const ScreenImage loaded = screen.Grab();
    screen.Click(portal->BeamX(), portal->Top);
    ASSERT_TRUE(screen.WaitUntil([&] { return turnedRedSince(loaded) > width / 4; }))
        << screen.Judge("loaded-selected", AssertionFailure() << "the loaded beam was not selected").message();
    ASSERT_TRUE(screen.RunCommand("patternload"));
    const auto patterns = screen.WaitForWindow("Pattern Loads");
    ASSERT_TRUE(patterns);
    screen.Activate(*patterns);
    screen.Key("Return");
    const auto box = WindowTitled(screen, "Trelvo");
    ASSERT_TRUE(box) << screen.SaveShot("no-question");
    const std::string asked = screen.CopyWindowText(*box, [](const std::string& t) { return !t.empty(); });
    EXPECT_TRUE(trelvo::test::TextHas(asked, "Create them?")) << asked;
    if (byMouse) {
        const std::vector<ScreenRect> buttons = BottomButtons(screen, *box, 2);
        ASSERT_EQ(buttons.size(), 2u) << screen.SaveShot("question-buttons");
        screen.Click(buttons[0].X + buttons[0].Width / 2, buttons[0].Y + buttons[0].Height / 2);
    } else {
        screen.Key("Return");
    }
    ASSERT_TRUE(screen.WaitForNoWindow(*box)) << screen.SaveShot("question-stayed");
    ASSERT_TRUE(screen.WaitForNoWindow(*patterns)) << screen.SaveShot("dialog-stayed");

    EXPECT_TRUE(screen.WaitUntil([&] { return screen.HasKeyboard(*main); }))
        << screen.Judge("keyboard", AssertionFailure() << "the keyboard did not come back to the model window")
               .message();
    const ScreenImage selected = screen.Grab();
    screen.Key("Escape");
    // The picture without the selection stands: two grabs in a row alike, the beam no longer red.
    ScreenImage cleared = selected;
    ASSERT_TRUE(screen.WaitUntil([&] {
        const ScreenImage again = screen.Grab();
        const bool standing = again.Differing(cleared, screen.ViewArea()) == 0;
        cleared = again;
        return standing && RedInBand(selected, *portal) - RedInBand(again, *portal) > width / 8;
    })) << screen.Judge("escape", AssertionFailure() << "Escape did not clear the selection").message();
    screen.Click(portal->BeamX(), portal->Top);
    EXPECT_TRUE(screen.WaitUntil([&] { return turnedRedSince(cleared) > width / 8; }))
        << screen.Judge("first-click", AssertionFailure() << "the first click after the question did not select")
               .message();
}

INSTANTIATE_TEST_SUITE_P(NewModelScreen, QuestionInsideADialog,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "WindowManager" : "NoWindowManager")
                                    + (std::get<1>(info.param) ? "ByMouse" : "ByKey");
                         });

}  // namespace
}  // namespace screentest
