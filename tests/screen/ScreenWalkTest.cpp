// A walk through the program as a person sees it: after every command that redraws the model
// view, the view on the screen still shows the model (never the black of a cleared frame).
// Each test is its own ctest entry with its own X server; some run with a window manager too.
#include "tests/screen/screen_fixture.h"
#include "tests/support/RealScreen.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;
using screentest::WindowManagerName;
using screentest::WithWindowManager;

// Buttons of the View toolbar, counted from its left end (separators are not counted).
constexpr int ZoomInButton = 8;
constexpr int ZoomOutButton = 9;
constexpr int RotatePlusXButton = 16;
constexpr int RotatePlusYButton = 18;

ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b)
{
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The model is drawn in the part of the view that a window does not cover.
RealScreen::ViewJudge ModelShownBeside(const ScreenRect& cover, int minColoured = 100)
{
    return [cover, minColoured](const ScreenImage& screen, const ScreenRect& view) -> AssertionResult {
        const int coloured = screen.Coloured(view) - screen.Coloured(Intersection(view, cover));
        if (coloured >= minColoured)
            return AssertionSuccess();
        return AssertionFailure() << "the view beside the window " << cover << " shows no model: " << coloured
                                  << " coloured pixels of " << minColoured << " needed";
    };
}

// Hues of the contour bands: blue, cyan, green, yellow, red.
int ContourHues(const ScreenImage& screen, const ScreenRect& area, int minPixels)
{
    auto band = [](const Rgb& p) {
        if (p.Max() - p.Min() < 80)
            return -1;
        const bool r = p.R > 150, g = p.G > 150, b = p.B > 150;
        if (b && !r && !g)
            return 0;
        if (b && g && !r)
            return 1;
        if (g && !r && !b)
            return 2;
        if (r && g && !b)
            return 3;
        if (r && !g && !b)
            return 4;
        return -1;
    };
    int hues = 0;
    for (int k = 0; k < 5; ++k)
        hues += screen.Count(area, [&](const Rgb& p) { return band(p) == k; }) >= minPixels;
    return hues;
}

// A person at the program: each step, then the view judged on the screen.
class Walker {
public:
    explicit Walker(RealScreen& screen) : Screen(screen) { }

    AssertionResult ShowsModel(const std::string& step) { return Screen.WaitForView(step, RealScreen::ModelShown()); }

    // A command that redraws the same picture: the model is still there.
    AssertionResult Command(const std::string& line)
    {
        if (auto taken = Screen.RunCommand(line); !taken)
            return taken;
        return ShowsModel(line);
    }

    // A command that changes the picture: it changed, and the model is there.
    AssertionResult ChangingCommand(const std::string& line)
    {
        const ScreenImage before = Screen.Grab();
        if (auto taken = Screen.RunCommand(line); !taken)
            return taken;
        return Screen.WaitForView(line, RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown()));
    }

    // A click that changes the picture.
    AssertionResult ChangingClick(const std::string& step, int x, int y)
    {
        const ScreenImage before = Screen.Grab();
        Screen.Click(x, y);
        return Screen.WaitForView(step, RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown()));
    }

    // A display dialog opened by a typed command, keys pressed in it ("=text" types the text),
    // then OK (Enter); the view is judged after the dialog closed.
    AssertionResult DialogOk(const std::string& command, const std::string& title, const std::vector<std::string>& keys,
                             const RealScreen::ViewJudge& after)
    {
        if (auto taken = Screen.RunCommand(command); !taken)
            return taken;
        const auto dialog = Screen.WaitForWindow(title);
        if (!dialog)
            return Screen.Judge(command, AssertionFailure() << "no window \"" << title << "\" after " << command);
        Screen.Activate(*dialog);
        for (const std::string& key : keys)
            if (key.rfind("=", 0) == 0)
                Screen.Type(key.substr(1));
            else
                Screen.Key(key);
        Screen.Key("Return");
        if (!Screen.WaitForNoWindow(title))
            return Screen.Judge(command, AssertionFailure() << "\"" << title << "\" did not close at OK");
        return Screen.WaitForView(command + "-ok", after);
    }

    // F10 on the main window: the Solver window opens, the run ends ("Solved" in the status
    // bar), the view beside the window shows the model, Close (Enter) closes it, and the view
    // shows the model.
    AssertionResult AnalyseWithF10(const std::string& step)
    {
        return Analyse(step, [this] {
            Screen.Activate(*Screen.MainWindow());
            Screen.Key("F10");
        });
    }

    // An analysis that start() begins, as AnalyseWithF10.
    AssertionResult Analyse(const std::string& step, const std::function<void()>& start)
    {
        const auto main = Screen.MainWindow();
        if (!main)
            return Screen.Judge(step, AssertionFailure() << "no main window");
        // The status bar's last pane says whether the model is solved.
        const ScreenRect solvedPane {main->Rect.Right() - 120, main->Rect.Bottom() - 22, 120, 22};
        const ScreenImage before = Screen.Grab();
        start();
        const auto solver = Screen.WaitForWindow("Solver");
        if (!solver)
            return Screen.Judge(step, AssertionFailure() << "no Solver window after " << step);
        if (!Screen.WaitUntil([&] { return Screen.Grab().Differing(before, solvedPane) > 20; }))
            return Screen.Judge(step, AssertionFailure() << "the status bar never said the model is solved");
        if (auto beside = Screen.WaitForView(step + "-solver-open", ModelShownBeside(solver->Rect)); !beside)
            return beside;
        Screen.Activate(*solver);
        Screen.Key("Return");
        if (!Screen.WaitForNoWindow("Solver"))
            return Screen.Judge(step, AssertionFailure() << "the Solver window did not close at Close");
        return ShowsModel(step + "-solver-closed");
    }

    // The first window on the screen other than the main window, once there is one.
    std::optional<RealScreen::WindowInfo> OtherWindow()
    {
        std::optional<RealScreen::WindowInfo> found;
        Screen.WaitUntil([&] {
            const auto main = Screen.MainWindow();
            for (const auto& w : Screen.Windows())
                if (main && w.Id != main->Id)
                    found = w;
            return found.has_value();
        });
        return found;
    }

    // The window titled exactly title, once there is one.
    std::optional<RealScreen::WindowInfo> WindowTitled(const std::string& title)
    {
        std::optional<RealScreen::WindowInfo> found;
        Screen.WaitUntil([&] {
            for (const auto& w : Screen.Windows())
                if (w.Title == title)
                    found = w;
            return found.has_value();
        });
        return found;
    }

    RealScreen& Screen;
};

}  // namespace

// Typed view commands and the wheel.
TEST(ScreenWalk, ViewCommandsKeepTheModelDrawn)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    for (const char* line : {"vtop", "z2x", "ze", "iso"})
        EXPECT_TRUE(walk.ChangingCommand(line));
    for (const char* line : {"redraw", "re"})
        EXPECT_TRUE(walk.Command(line));

    const ScreenRect view = screen.ViewArea();
    const ScreenImage before = screen.Grab();
    screen.Wheel(view.CentreX(), view.CentreY(), 2);
    EXPECT_TRUE(
        screen.WaitForView("wheel", RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown())));
}

// Toolbar zoom and rotate buttons, the load case selector, then typed label commands.
TEST(ScreenWalk, ToolbarSelectorAndLabelsKeepTheModelDrawn)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    const ScreenRect view = screen.ViewArea();

    const auto buttons = walk.Screen.ToolbarButtons(RealScreen::ViewToolbarTop);
    std::ostringstream found;
    for (const ScreenRect& b : buttons)
        found << " " << b;
    ASSERT_GT(buttons.size(), static_cast<std::size_t>(RotatePlusYButton))
        << screen.Judge("view-toolbar", AssertionFailure() << "buttons:" << found.str()).message();
    for (const auto& [index, step] : std::vector<std::pair<int, std::string>> {{ZoomOutButton, "toolbar-zoom-out"},
                                                                               {ZoomInButton, "toolbar-zoom-in"},
                                                                               {RotatePlusXButton, "toolbar-rotate-x"},
                                                                               {RotatePlusYButton, "toolbar-rotate-y"}})
        EXPECT_TRUE(walk.ChangingClick(step, buttons[index].CentreX(), buttons[index].CentreY()));

    // The load case selector: the last item of the main toolbar row.
    const auto mainRow = walk.Screen.ToolbarButtons(RealScreen::MainToolbarTop);
    ASSERT_FALSE(mainRow.empty());
    const ScreenRect selector = mainRow.back();
    screen.Click(selector.CentreX(), selector.CentreY());
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Windows().size() > 1; }));  // its list
    const ScreenImage before = screen.Grab();
    screen.Key("Down");
    screen.Key("Return");
    // Unsolved, the next combination draws the same loads: the selector shows it, and the view
    // still shows the model.
    // Its list gone too: a click while the list is still up only closes it.
    ASSERT_TRUE(screen.WaitUntil([&] {
        return screen.Windows().size() == 1 && screen.Grab().Differing(before, selector) > 20;
    })) << screen.Judge("load-case-selector", AssertionFailure() << "the selector did not change or its list stayed up")
               .message();
    EXPECT_TRUE(walk.ShowsModel("load-case-selector"));
    // Back to the view, as a person clicks it, before typing again.
    screen.Click(view.Right() - 6, view.Bottom() - 6);

    // Member labels: their numbers appear; node labels: the same picture here.
    EXPECT_TRUE(walk.ChangingCommand("am2"));
    EXPECT_TRUE(walk.Command("an4"));
}

// Rotate's "Pick <": the dialog closes for the pick, the view shows the model to pick in, a
// click on a node opens the dialog again.
TEST(ScreenWalk, RotatePickShowsTheModelToPickIn)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(screen.RunCommand("rotate"));
    auto dialog = screen.WaitForWindow("Rotate");
    ASSERT_TRUE(dialog) << screen.Judge("rotate", AssertionFailure() << "no Rotate dialog").message();
    screen.Activate(*dialog);
    screen.Key("alt+p");
    ASSERT_TRUE(screen.WaitForNoWindow("Rotate"));
    EXPECT_TRUE(walk.ShowsModel("rotate-pick"));
    // A node: the yellow dot where members meet.
    const ScreenImage shown = screen.Grab();
    const ScreenRect view = screen.ViewArea();
    std::optional<std::pair<int, int>> node;
    for (int y = view.Y + 10; y < view.Bottom() - 10 && !node; ++y)
        for (int x = view.X + 10; x < view.Right() - 10 && !node; ++x) {
            const Rgb& p = shown.At(x, y);
            if (p.R > 200 && p.G > 200 && p.B < 80)
                node = {x, y};
        }
    ASSERT_TRUE(node) << screen.Judge("rotate-node", AssertionFailure() << "no node to pick").message();
    screen.Click(node->first, node->second);
    dialog = screen.WaitForWindow("Rotate");
    ASSERT_TRUE(dialog)
        << screen.Judge("rotate-picked", AssertionFailure() << "the dialog did not come back").message();
    EXPECT_TRUE(screen.WaitForView("rotate-dialog-again", ModelShownBeside(dialog->Rect)));
    screen.Activate(*dialog);
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Rotate"));
    EXPECT_TRUE(walk.ShowsModel("rotate-cancelled"));
}

class ScreenWalkAnalysis : public ::testing::TestWithParam<bool> { };

// F10 and Close, then the diagram dialog with "Diagrams on all members" and OK.
TEST_P(ScreenWalkAnalysis, RunThenMomentDiagramsOnAllMembers)
{
    RealScreen screen(WithWindowManager(GetParam()));
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(walk.AnalyseWithF10("F10"));
    const ScreenImage before = screen.Grab();
    // Members: from "Erase existing diagrams" to the first choice, "Diagrams on all members".
    EXPECT_TRUE(walk.DialogOk("momentshear", "Shear & Moment Diagram", {"Tab", "Tab", "Home"},
                              RealScreen::Both(RealScreen::ChangedFrom(before, 400), RealScreen::ModelShown())));
}

INSTANTIATE_TEST_SUITE_P(Screen, ScreenWalkAnalysis, ::testing::Bool(), WindowManagerName);

// OK in the other display dialogs leaves the model drawn.
TEST(ScreenWalk, DisplayDialogsKeepTheModelDrawn)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(walk.AnalyseWithF10("F10"));
    for (const auto& [command, title] :
         std::vector<std::pair<std::string, std::string>> {{"deflection", "Deflection Diagram"},
                                                           {"contour", "Contour Diagram"},
                                                           {"preference", "Preferences"},
                                                           {"unit", "Units & Precisions"},
                                                           {"grid", "Drawing Grid"}})
        EXPECT_TRUE(walk.DialogOk(command, title, {}, RealScreen::ModelShown()));
}

// The response animation: frames that differ, none black.
TEST(ScreenWalk, AnimationFramesDifferAndNoneIsBlack)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(walk.AnalyseWithF10("F10"));
    // A deflection scale that shows the sway.
    ASSERT_TRUE(walk.DialogOk("deflection", "Deflection Diagram", {"Tab", "ctrl+a", "=200"}, RealScreen::ModelShown()));
    ASSERT_TRUE(screen.RunCommand("animate"));
    const ScreenRect view = screen.ViewArea();
    std::vector<ScreenImage> frames;
    int distinct = 0;
    // Frames until three differ from the one before (the swing takes seconds), each judged.
    ASSERT_TRUE(screen.WaitUntil([&] {
        frames.push_back(screen.Grab());
        const ScreenImage& frame = frames.back();
        EXPECT_TRUE(screen.Judge("animation-frame", RealScreen::ModelShown()(frame, view)));
        if (frames.size() > 1 && frame.Differing(frames[frames.size() - 2], view) > 100)
            ++distinct;
        return distinct >= 3;
    })) << screen.Judge("animation", AssertionFailure() << distinct << " frames differed of 3").message();
    ASSERT_TRUE(screen.RunCommand("animate"));  // stops it
    EXPECT_TRUE(walk.ShowsModel("animation-stopped"));
}

// plate.trv after F10 and contour: the contour colours and the legend.
TEST(ScreenWalk, PlateContoursShowAfterTheRun)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("plate.trv")));
    ASSERT_TRUE(walk.AnalyseWithF10("F10"));
    ASSERT_TRUE(walk.DialogOk("contour", "Contour Diagram", {}, RealScreen::ModelShown()));
    // The bands on the slab, and the colour bar of the legend at the view's left edge.
    EXPECT_TRUE(screen.WaitForView("contours", [](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const int hues = ContourHues(s, {v.X + 40, v.Y, v.Width - 40, v.Height}, 40);
        const int legend = ContourHues(s, {v.X, v.Y, 30, v.Height}, 20);
        if (hues >= 4 && legend >= 4)
            return AssertionSuccess();
        return AssertionFailure() << hues << " of the 5 contour hues on the model, " << legend << " in the legend";
    }));
}

// modal_frame.trv after Frequency Analysis: modeshape shows a mode shape.
TEST(ScreenWalk, ModeShapeShowsAfterFrequencyAnalysis)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("modal_frame.trv")));
    // The model's own camera is close in on a support: the frame from the side first, where
    // the first mode sways.
    ASSERT_TRUE(walk.ChangingCommand("vright"));
    ASSERT_TRUE(walk.Command("ze"));
    // The Frequency Analysis dialog, then its Run: the middle of its OK, Run and Cancel.
    ASSERT_TRUE(walk.Analyse("freq", [&] {
        ASSERT_TRUE(screen.RunCommand("freq"));
        const auto dialog = walk.OtherWindow();
        ASSERT_TRUE(dialog) << screen.Judge("freq", AssertionFailure() << "no Frequency Analysis dialog").message();
        // A click that comes before the dialog has the keyboard can be lost on a busy machine.
        screen.Activate(*dialog);
        // The window is mapped before its buttons are painted: they are waited for.
        std::vector<ScreenRect> row;
        ASSERT_TRUE(screen.WaitUntil([&] {
            row = screen.Grab().ItemsInRow({dialog->Rect.X, dialog->Rect.Bottom() - 36, dialog->Rect.Width, 34}, 20);
            return row.size() == 3u;
        })) << screen.Judge("freq-buttons", AssertionFailure() << row.size() << " buttons").message();
        screen.Click(row[1].CentreX(), row[1].CentreY());
    }));
    const ScreenImage before = screen.Grab();
    // The mode's title alone changes some 400 pixels; the swayed frame several thousand.
    EXPECT_TRUE(walk.DialogOk("modeshape", "Mode Shape", {"Tab", "ctrl+a", "=5"},
                              RealScreen::Both(RealScreen::ChangedFrom(before, 1500), RealScreen::ModelShown())));
}

// printview: the preview's Print writes a PDF (no printer here) whose page shows the picture.
TEST(ScreenWalk, PrintViewPrintsThePicture)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    ASSERT_TRUE(screen.RunCommand("printview"));
    const auto preview = screen.WaitForWindow("Print Preview");
    ASSERT_TRUE(preview) << screen.Judge("printview", AssertionFailure() << "no Print Preview").message();
    // Print: the last button of the preview's toolbar.
    std::vector<ScreenRect> buttons;
    ASSERT_TRUE(screen.WaitUntil([&] {
        buttons = screen.Grab().ItemsInRow({preview->Rect.X, preview->Rect.Y, preview->Rect.Width, 34});
        return buttons.size() > 8;
    })) << screen.Judge("preview-toolbar", AssertionFailure() << buttons.size() << " buttons").message();
    screen.Click(buttons.back().CentreX(), buttons.back().CentreY());
    // The print dialog offers "Print to File (PDF)" into the home folder (the sandbox's).
    const auto print = walk.WindowTitled("Print");
    ASSERT_TRUE(print) << screen.Judge("print", AssertionFailure() << "no Print dialog").message();
    const std::filesystem::path pdf = screen.Box().Folder("home") / "print.pdf";
    screen.Activate(*print);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitUntil([&] { return !screen.FindWindow("Print Preview") && std::filesystem::exists(pdf); }))
        << screen.Judge("pdf", AssertionFailure() << "no " << pdf << " written").message();
    // The page as a picture: its middle, where the view's picture sits, holds the model's colours.
    const std::filesystem::path page = screen.OutputDir() / "printed-page";
    const std::string command = "pdftoppm -r 40 -png -singlefile '" + pdf.string() + "' '" + page.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const ScreenImage printed = ScreenImage::LoadPng(page.string() + ".png");
    ASSERT_FALSE(printed.IsEmpty());
    const ScreenRect middle {printed.Width() / 6, printed.Height() / 5, printed.Width() * 2 / 3,
                             printed.Height() * 3 / 5};
    EXPECT_GT(printed.Coloured(middle), 200) << "the printed picture area is blank: see " << page.string() << ".png";
}

// slab_rc.trv after F10 and rcrun: the RC member envelope, on all members at the default size
// and then at the smallest, stays beside the slab's edge beams and columns: nothing it draws
// reaches the view's edges.
TEST(ScreenWalk, MemberEnvelopeStaysBesideTheSlab)
{
    RealScreen screen;
    Walker walk(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("slab_rc.trv")));
    ASSERT_TRUE(walk.AnalyseWithF10("F10"));
    // The design's messages come in the Solver window; Close (Enter) closes it.
    ASSERT_TRUE(screen.RunCommand("rcrun"));
    const auto messages = screen.WaitForWindow("Solver");
    ASSERT_TRUE(messages);
    screen.Activate(*messages);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    ASSERT_TRUE(walk.ShowsModel("designed"));

    const ScreenImage before = screen.Grab();
    auto edgesKept = [&before](const ScreenImage& now, const ScreenRect& v) -> AssertionResult {
        constexpr int band = 8;
        const ScreenRect edges[] = {{v.X, v.Y, v.Width, band},
                                    {v.X, v.Bottom() - band, v.Width, band},
                                    {v.X, v.Y, band, v.Height},
                                    {v.Right() - band, v.Y, band, v.Height}};
        int changed = 0;
        for (const ScreenRect& e : edges)
            changed += now.Differing(before, e);
        if (changed <= 10)
            return AssertionSuccess();
        return AssertionFailure() << changed << " pixels changed along the view's edges: the envelope runs off it";
    };
    // Members: from "Erase existing diagrams" to "Diagrams on all members".
    EXPECT_TRUE(walk.DialogOk("rcenvdiagram", "RC Member Envelope Diagram", {"Tab", "Home"},
                              RealScreen::Both(RealScreen::ChangedFrom(before, 400), edgesKept)));
    // The size, the last field, at 0.
    EXPECT_TRUE(walk.DialogOk("rcenvdiagram", "RC Member Envelope Diagram",
                              {"Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a", "=0"},
                              RealScreen::Both(RealScreen::ChangedFrom(before, 200), edgesKept)));
}
