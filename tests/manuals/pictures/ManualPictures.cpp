// The user manual's pictures of the program: the real zelTrelvo on an X server of its own, run
// by X keys and clicks as the manual tells a reader to, and each picture read back from the
// screen, judged not blank and saved as a PNG that the manual writer takes. The build runs it
// whenever the program changes, so a picture never shows a program that no longer exists.
//
//     manual_pictures FOLDER      (writes FOLDER/*.png, then FOLDER/taken)
//
// One program run per scene; every wait is on what the screen shows.
#include "tests/support/RealScreen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

fs::path g_folder;

ScreenRect Union(const ScreenRect& a, const ScreenRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
}

ScreenRect Grown(const ScreenRect& r, int margin)
{
    return r.Inset(-margin);
}

// A picture is more than a blank or one-coloured area: many pixels that are neither black nor
// the background grey, and colours of several kinds.
AssertionResult NotBlank(const ScreenImage& image)
{
    const ScreenRect all = image.Bounds();
    const int area = all.Width * all.Height;
    if (area < 100 * 100)
        return AssertionFailure() << "the picture is only " << all.Width << "x" << all.Height;
    std::set<int> colours;
    int marked = 0;
    for (int y = 0; y < all.Height; y += 2)
        for (int x = 0; x < all.Width; x += 2) {
            const Rgb& p = image.At(x, y);
            colours.insert((p.R / 32) * 64 + (p.G / 32) * 8 + p.B / 32);
            marked += p.Max() > 40 && !(p.R == p.G && p.G == p.B && p.R > 150 && p.R < 180);
        }
    if (colours.size() < 6 || marked * 4 * 20 < area)
        return AssertionFailure() << "the picture is blank: " << colours.size() << " kinds of colour, " << marked
                                  << " marked pixels of " << area / 4;
    return AssertionSuccess();
}

// Grabs the screen until the part within rect is drawn and stands (not blank, and the same on
// two grabs in a row: a window shown is painted, a run's lines have all come), and saves it as
// FOLDER/name.png.
AssertionResult Take(RealScreen& screen, const std::string& name, const ScreenRect& rect)
{
    ScreenImage picture = screen.Grab().Crop(rect);
    screen.WaitUntil([&] {
        const ScreenImage again = screen.Grab().Crop(rect);
        const bool same = again.Width() == picture.Width() && again.Height() == picture.Height()
                          && again.Differing(picture, again.Bounds(), 0) == 0;
        picture = again;
        return same && NotBlank(picture);
    });
    if (auto blank = NotBlank(picture); !blank)
        return screen.Judge(name, AssertionFailure() << name << ": " << blank.message());
    if (!picture.SavePng(g_folder / (name + ".png")))
        return AssertionFailure() << "cannot write " << (g_folder / (name + ".png"));
    return AssertionSuccess();
}

// The window titled title as it stands (a dialog may be moved to its place after it is shown):
// its rectangle, the same on two looks in a row.
ScreenRect WindowRect(RealScreen& screen, const std::string& title)
{
    ScreenRect last, now;
    screen.WaitUntil([&] {
        const auto window = screen.FindWindow(title);
        now = window ? window->Rect : ScreenRect {};
        const bool same = !now.IsEmpty() && now == last;
        last = now;
        return same;
    });
    return now;
}

// The model view with some of the window around it, and the window given beside it.
ScreenRect ViewWith(RealScreen& screen, const ScreenRect& window = {})
{
    const ScreenRect view = Grown(screen.ViewArea(), 8);
    return window.IsEmpty() ? view : Union(view, Grown(window, 8));
}

// The nodes drawn in the view: their yellow dots, as the screen tests find them.
std::vector<std::pair<int, int>> NodeDots(RealScreen& screen)
{
    const ScreenImage shot = screen.Grab();
    const ScreenRect view = screen.ViewArea();
    std::vector<std::pair<int, int>> dots;
    for (int y = view.Y + 4; y < view.Bottom() - 4; ++y)
        for (int x = view.X + 4; x < view.Right() - 4; ++x) {
            const Rgb& p = shot.At(x, y);
            if (p.R > 200 && p.G > 200 && p.B < 80)
                dots.emplace_back(x, y);
        }
    return dots;
}

class Scene {
public:
    explicit Scene(RealScreen& screen) : Screen(screen) { }

    // The program without a model (its own new model) or on a copy of an example; the main
    // window up with its view found and the splash gone.
    AssertionResult Start(const std::string& example = {})
    {
        if (!example.empty())
            return Screen.OpenModel(Screen.CopyExample(example));
        if (auto started = Screen.StartProgram({}); !started)
            return started;
        ScreenRect last;
        if (!Screen.WaitUntil([&] {
                const bool same = Screen.MainWindow() && Screen.LocateView() && Screen.ViewArea() == last;
                last = Screen.ViewArea();
                return same;
            }))
            return Screen.Judge("start", AssertionFailure() << "no main window with its view");
        return Screen.WaitForSplashGone();
    }

    // Lines typed at the command bar, each taken before the next.
    AssertionResult Type(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            if (auto taken = Screen.RunCommand(line); !taken)
                return taken;
        return AssertionSuccess();
    }

    // Esc to the main window: the prompt goes back to "Command: ".
    void Escape()
    {
        Screen.Activate(*Screen.MainWindow());
        Screen.Key("Escape");
    }

    // A command that opens the dialog titled title; the dialog, once on the screen.
    std::optional<RealScreen::WindowInfo> Dialog(const std::string& command, const std::string& title)
    {
        if (!Screen.RunCommand(command))
            return std::nullopt;
        auto dialog = Screen.WaitForWindow(title);
        if (dialog)
            Screen.Activate(*dialog);
        return dialog;
    }

    // Keys in the dialog: "=text" types the text, anything else is a key.
    void Keys(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
            if (key.rfind("=", 0) == 0)
                Screen.Type(key.substr(1));
            else
                Screen.Key(key);
    }

    // OK (Enter) in the dialog; it closes.
    AssertionResult Ok(const std::string& title)
    {
        Screen.Key("Return");
        if (!Screen.WaitForNoWindow(title))
            return Screen.Judge(title, AssertionFailure() << "\"" << title << "\" did not close at OK");
        return AssertionSuccess();
    }

    // A rubber-band box in the view from one corner to the other, as the mouse draws it.
    AssertionResult Box(const std::string& step, int x0, int y0, int x1, int y1)
    {
        const ScreenImage before = Screen.Grab();
        Screen.Drag(x0, y0, x1, y1);
        return Screen.WaitForView(step, RealScreen::ChangedFrom(before, 50));
    }

    // F10 on the main window: the Solver window opens and the status bar changes to "Solved".
    std::optional<RealScreen::WindowInfo> AnalyseWithF10()
    {
        const auto main = Screen.MainWindow();
        if (!main)
            return std::nullopt;
        const ScreenRect solvedPane {main->Rect.Right() - 120, main->Rect.Bottom() - 22, 120, 22};
        const ScreenImage before = Screen.Grab();
        Screen.Activate(*main);
        Screen.Key("F10");
        const auto solver = Screen.WaitForWindow("Solver");
        if (!solver || !Screen.WaitUntil([&] { return Screen.Grab().Differing(before, solvedPane) > 20; }))
            return std::nullopt;
        return solver;
    }

    AssertionResult CloseSolver(const RealScreen::WindowInfo& solver)
    {
        Screen.Activate(solver);
        Screen.Key("Return");
        if (!Screen.WaitForNoWindow("Solver"))
            return Screen.Judge("solver", AssertionFailure() << "the Solver window did not close at Close");
        return AssertionSuccess();
    }

    RealScreen& Screen;
};

}  // namespace

// The walkthrough of the first chapters: a two-bay portal frame typed at the command bar,
// supports, loads, F10, the moment diagram, the reactions, saving and the report.
TEST(ManualPictures, FirstModel)
{
    RealScreen screen;
    Scene scene(screen);
    ASSERT_TRUE(scene.Start());
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(Take(screen, "main-window", main->Rect));

    ASSERT_TRUE(scene.Type({"node", "0,0,0", "240,0,0", "480,0,0", "0,144,0", "240,144,0", "480,144,0"}));
    scene.Escape();
    ASSERT_TRUE(scene.Type({"member", "1", "4", "5", "2"}));
    scene.Escape();
    ASSERT_TRUE(scene.Type({"member", "5", "6", "3"}));
    scene.Escape();
    ASSERT_TRUE(scene.Type({"zoomextent", "showgrid"}));
    ASSERT_TRUE(screen.WaitForView("frame", RealScreen::ModelShown()));
    ASSERT_TRUE(Take(screen, "frame-typed", ViewWith(screen)));

    // The nodes' rows: the feet at the bottom, the beams' nodes at the top.
    const auto dots = NodeDots(screen);
    ASSERT_FALSE(dots.empty());
    int left = dots[0].first, right = left, top = dots[0].second, bottom = top;
    for (const auto& [x, y] : dots) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    // Symbols, load arrows and diagrams to the frame's size: the scales of the nodal force, the
    // line force, the support symbol and the force and moment diagrams.
    auto scales = scene.Dialog("graphicscale", "Graphic Scales");
    ASSERT_TRUE(scales);
    scene.Keys({"Tab", "ctrl+a", "=200", "Tab", "ctrl+a", "=4", "Tab", "Tab", "Tab", "Tab", "ctrl+a", "=12"});
    for (int i = 0; i < 9; ++i)
        scene.Keys({"Tab"});
    scene.Keys({"ctrl+a", "=500", "Tab", "ctrl+a", "=20000"});
    ASSERT_TRUE(Take(screen, "graphic-scales", Grown(WindowRect(screen, "Graphic Scales"), 8)));
    ASSERT_TRUE(scene.Ok("Graphic Scales"));

    auto supports = scene.Dialog("asupport", "Assign Supports");
    ASSERT_TRUE(supports);
    ASSERT_TRUE(Take(screen, "assign-supports", ViewWith(screen, WindowRect(screen, "Assign Supports"))));
    ASSERT_TRUE(scene.Ok("Assign Supports"));
    ASSERT_TRUE(scene.Box("supports", left - 30, bottom - 14, right + 30, bottom + 14));
    scene.Escape();

    auto lineLoads = scene.Dialog("alineload", "Assign Line Loads");
    ASSERT_TRUE(lineLoads);
    scene.Keys({"Tab", "Tab", "Tab", "Tab", "ctrl+a", "=-100", "Tab", "ctrl+a", "=-100"});
    ASSERT_TRUE(Take(screen, "assign-line-loads", ViewWith(screen, WindowRect(screen, "Assign Line Loads"))));
    ASSERT_TRUE(scene.Ok("Assign Line Loads"));
    ASSERT_TRUE(scene.Box("line loads", left - 30, top - 10, right + 30, top + 10));
    scene.Escape();

    auto nodalLoads = scene.Dialog("anodalload", "Assign Nodal Loads");
    ASSERT_TRUE(nodalLoads);
    scene.Keys({"Tab", "Home", "Tab", "ctrl+a", "=5000"});
    ASSERT_TRUE(scene.Ok("Assign Nodal Loads"));
    ASSERT_TRUE(scene.Box("nodal load", left - 12, top - 12, left + 12, top + 12));
    scene.Escape();
    ASSERT_TRUE(screen.WaitForView("loaded", RealScreen::ModelShown()));
    ASSERT_TRUE(Take(screen, "frame-loaded", ViewWith(screen)));

    auto sections = scene.Dialog("section", "Sections");
    ASSERT_TRUE(sections);
    ASSERT_TRUE(Take(screen, "sections", Grown(WindowRect(screen, "Sections"), 8)));
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Sections"));

    const auto solver = scene.AnalyseWithF10();
    ASSERT_TRUE(solver) << screen.SaveShot("F10");
    ASSERT_TRUE(Take(screen, "solver", ViewWith(screen, WindowRect(screen, "Solver"))));
    ASSERT_TRUE(scene.CloseSolver(*solver));

    auto diagram = scene.Dialog("momentshear", "Shear & Moment Diagram");
    ASSERT_TRUE(diagram);
    ASSERT_TRUE(Take(screen, "moment-dialog", Grown(WindowRect(screen, "Shear & Moment Diagram"), 8)));
    const ScreenImage before = screen.Grab();
    scene.Keys({"Tab", "Tab", "Home"});
    ASSERT_TRUE(scene.Ok("Shear & Moment Diagram"));
    ASSERT_TRUE(screen.WaitForView("moments",
                                   RealScreen::Both(RealScreen::ChangedFrom(before, 400), RealScreen::ModelShown())));
    ASSERT_TRUE(Take(screen, "moment-diagram", ViewWith(screen)));

    auto reactions = scene.Dialog("react", "Support Reactions");
    ASSERT_TRUE(reactions);
    ASSERT_TRUE(Take(screen, "reactions", Grown(WindowRect(screen, "Support Reactions"), 8)));
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Support Reactions"));

    const fs::path model = screen.Box().Root() / "portal.trv";
    auto saveAs = scene.Dialog("saveas", "Save As");
    ASSERT_TRUE(saveAs);
    ASSERT_TRUE(screen.ChooseFile(*saveAs, model.string())) << screen.SaveShot("save-as-stayed");
    ASSERT_TRUE(screen.WaitUntil([&] { return fs::is_regular_file(model); })) << screen.SaveShot("save");

    auto report = scene.Dialog("report", "Text Report");
    ASSERT_TRUE(report);
    // The list of parts scrolled to its end, where the output format is.
    const ScreenRect dialog = WindowRect(screen, "Text Report");
    screen.Wheel(dialog.CentreX(), dialog.Y + 150, -40);
    ASSERT_TRUE(Take(screen, "text-report", Grown(WindowRect(screen, "Text Report"), 8)));
}

// The modelling, loads, units and analyses chapters: the three-dimensional frame example
// rendered, its load combinations, its units and the analysis options.
TEST(ManualPictures, Model)
{
    RealScreen screen;
    Scene scene(screen);
    ASSERT_TRUE(scene.Start("frame3d.trv"));
    const ScreenImage before = screen.Grab();
    ASSERT_TRUE(scene.Type({"qrender"}));
    ASSERT_TRUE(
        screen.WaitForView("render", RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown())));
    ASSERT_TRUE(Take(screen, "rendered", ViewWith(screen)));
    for (const auto& [command, title, picture] : std::vector<std::tuple<std::string, std::string, std::string>> {
             {"loadcomb", "Load Combinations", "load-combinations"},
             {"unit", "Units & Precisions", "units"},
             {"runoption", "Analysis Options", "analysis-options"}}) {
        ASSERT_TRUE(scene.Dialog(command, title)) << command;
        ASSERT_TRUE(Take(screen, picture, Grown(WindowRect(screen, title), 8)));
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitForNoWindow(title)) << title;
    }
}

// The results chapter: the plate example's deflection contours and a result table.
TEST(ManualPictures, Results)
{
    RealScreen screen;
    Scene scene(screen);
    ASSERT_TRUE(scene.Start("plate.trv"));
    const auto solver = scene.AnalyseWithF10();
    ASSERT_TRUE(solver) << screen.SaveShot("F10");
    ASSERT_TRUE(scene.CloseSolver(*solver));
    // The example's view is set to show the contours once it is solved.
    auto contour = scene.Dialog("contour", "Contour Diagram");
    ASSERT_TRUE(contour);
    ASSERT_TRUE(Take(screen, "contour-dialog", Grown(WindowRect(screen, "Contour Diagram"), 8)));
    ASSERT_TRUE(scene.Ok("Contour Diagram"));
    ASSERT_TRUE(screen.WaitForView("contours", RealScreen::ModelShown(2000)));
    ASSERT_TRUE(Take(screen, "contours", ViewWith(screen)));
    auto table = scene.Dialog("disp", "Nodal Displacements");
    ASSERT_TRUE(table);
    ASSERT_TRUE(Take(screen, "displacement-table", Grown(WindowRect(screen, "Nodal Displacements"), 8)));
}

// The meshing chapter: the slab outline's mesh model meshed into Shell4s.
TEST(ManualPictures, Meshing)
{
    RealScreen screen;
    Scene scene(screen);
    ASSERT_TRUE(scene.Start("slab_outline.trv"));
    ASSERT_TRUE(Take(screen, "mesh-model", ViewWith(screen)));
    auto generate = scene.Dialog("meshgenerate", "Generate Mesh");
    ASSERT_TRUE(generate);
    ASSERT_TRUE(Take(screen, "generate-mesh", Grown(WindowRect(screen, "Generate Mesh"), 8)));
    // Past the five fields and OK to Generate.
    scene.Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    const auto question = [&] {
        for (const auto& w : screen.Windows())
            if (w.Title == "Trelvo")
                return std::optional(w);
        return std::optional<RealScreen::WindowInfo>();
    };
    ASSERT_TRUE(screen.WaitUntil([&] { return question().has_value(); })) << screen.SaveShot("no merge question");
    ASSERT_TRUE(Take(screen, "mesh-merge-question", Grown(WindowRect(screen, "Solver"), 8)));
    screen.Activate(*question());
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitUntil([&] { return !question(); }));
    const auto solver = screen.FindWindow("Solver");
    ASSERT_TRUE(solver);
    ASSERT_TRUE(scene.CloseSolver(*solver));
    ASSERT_TRUE(scene.Type({"vtop", "zoomextent"}));
    ASSERT_TRUE(screen.WaitForView("mesh", RealScreen::ModelShown()));
    ASSERT_TRUE(Take(screen, "mesh", ViewWith(screen)));
}

// The design chapter: the steel frame example designed after its analysis.
TEST(ManualPictures, SteelDesign)
{
    RealScreen screen;
    Scene scene(screen);
    ASSERT_TRUE(scene.Start("steel_frame.trv"));
    auto solver = scene.AnalyseWithF10();
    ASSERT_TRUE(solver) << screen.SaveShot("F10");
    ASSERT_TRUE(scene.CloseSolver(*solver));
    ASSERT_TRUE(scene.Type({"srun"}));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.FindWindow("Solver").has_value(); }));
    ASSERT_TRUE(Take(screen, "steel-design-run", ViewWith(screen, WindowRect(screen, "Solver"))));
    ASSERT_TRUE(scene.CloseSolver(*screen.FindWindow("Solver")));
    auto result = scene.Dialog("sresult", "Design Result");
    ASSERT_TRUE(result);
    ASSERT_TRUE(Take(screen, "steel-design-result", Grown(WindowRect(screen, "Design Result"), 8)));
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: manual_pictures FOLDER\n";
        return 2;
    }
    g_folder = fs::absolute(argv[1]);
    fs::remove_all(g_folder);
    fs::create_directories(g_folder);
    const int failed = RUN_ALL_TESTS();
    if (failed == 0)
        std::ofstream(g_folder / "taken") << "pictures of this build's program\n";
    return failed;
}
