// What a new user meets and must be able to see: the model's units in the status bar and beside
// the typed values, a unit change that keeps the picture, selected nodes that stand out before a
// delete takes them, dialog titles and tables that are not cut, errors that name the field by
// its label, the legend clear of the view's edge and a save question without the modified mark.
// Each test is its own ctest entry with its own X server; text is read off the screen by OCR.
#include "tests/support/RealScreen.h"
#include "tests/support/ScreenText.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::ReadScreenText;
using trelvo::test::RealScreen;
using trelvo::test::Rgb;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;
using trelvo::test::TextHas;

constexpr int StatusBarHeight = 22;

// A person reading part of the screen: the words are there (read again while the screen
// settles), or the failure shows what was read and where.
class Reader {
public:
    explicit Reader(RealScreen& screen) : Screen(screen) { }

    AssertionResult Shows(const std::string& step, const std::function<ScreenRect()>& where,
                          const std::vector<std::string>& words)
    {
        std::string read;
        const auto picture = Screen.OutputDir() / (step + "-read.png");
        const bool found = Screen.WaitUntil([&] {
            const auto text = ReadScreenText(Screen.Grab(), where(), picture);
            if (!text)
                return false;
            read = *text;
            for (const std::string& w : words)
                if (!TextHas(read, w))
                    return false;
            return true;
        });
        if (found)
            return AssertionSuccess();
        std::string wanted;
        for (const std::string& w : words)
            wanted += " \"" + w + "\"";
        return Screen.Judge(step, AssertionFailure()
                                      << "wanted" << wanted << ", read \"" << read << "\" in " << picture.string());
    }

    // The main window's status bar.
    AssertionResult StatusBarShows(const std::string& step, const std::vector<std::string>& words)
    {
        return Shows(
            step,
            [this] {
                const auto main = Screen.MainWindow();
                return main ? ScreenRect {main->Rect.X, main->Rect.Bottom() - StatusBarHeight, main->Rect.Width,
                                          StatusBarHeight}
                            : ScreenRect {};
            },
            words);
    }

    // The client area of the window titled title.
    AssertionResult WindowShows(const std::string& step, const std::string& title,
                                const std::vector<std::string>& words)
    {
        return Shows(
            step,
            [this, title] {
                const auto w = Screen.FindWindow(title);
                return w ? w->Rect : ScreenRect {};
            },
            words);
    }

    RealScreen& Screen;
};

// A typed command that opens the window titled title; the window once it is up.
std::optional<RealScreen::WindowInfo> OpenWindow(RealScreen& screen, const std::string& command,
                                                 const std::string& title)
{
    if (!screen.RunCommand(command))
        return std::nullopt;
    auto window = screen.WaitForWindow(title);
    if (window)
        screen.Activate(*window);
    return window;
}

AssertionResult CloseWithEscape(RealScreen& screen, const RealScreen::WindowInfo& window, const std::string& title)
{
    screen.Activate(window);
    screen.Key("Escape");
    if (screen.WaitForNoWindow(title))
        return AssertionSuccess();
    return screen.Judge(title, AssertionFailure() << "\"" << title << "\" did not close at Escape");
}

bool IsSelectedRed(const Rgb& p)
{
    return p.R > 200 && p.G < 80 && p.B < 80;
}

// The pixels that turned red since unselected: white on black.
ScreenImage TurnedRed(const ScreenImage& now, const ScreenImage& unselected, const ScreenRect& v)
{
    ScreenImage mask(now.Width(), now.Height());
    for (int y = v.Y; y < v.Bottom(); ++y)
        for (int x = v.X; x < v.Right(); ++x)
            if (IsSelectedRed(now.At(x, y)) && !IsSelectedRed(unselected.At(x, y)))
                mask.At(x, y) = {255, 255, 255};
    return mask;
}

// Selected things are drawn red (the loads are red too, so the unselected picture is the
// reference): at least minRed pixels turned red, in a blob at least minBlob pixels across (a
// node's disc, not a line one pixel wide).
RealScreen::ViewJudge RedShown(const ScreenImage& unselected, int minRed, int minBlob)
{
    return [&unselected, minRed, minBlob](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const ScreenImage mask = TurnedRed(s, unselected, v);
        auto lit = [](const Rgb& p) { return p.R > 0; };
        const int red = mask.Count(v, lit);
        const ScreenRect blob = mask.LargestRegion(v, lit);
        if (red >= minRed && blob.Width >= minBlob && blob.Height >= minBlob)
            return AssertionSuccess();
        return AssertionFailure() << red << " pixels turned red of " << minRed << " wanted, the largest red blob "
                                  << blob;
    };
}

RealScreen::ViewJudge NoRed(const ScreenImage& unselected)
{
    return [&unselected](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const int red = TurnedRed(s, unselected, v).Count(v, [](const Rgb& p) { return p.R > 0; });
        if (red < 20)
            return AssertionSuccess();
        return AssertionFailure() << red << " pixels turned red: something is still selected";
    };
}

}  // namespace

// A new model counts in pounds and inches: the status bar says so, and so do the labels of the
// values typed in the Line Loads and Supports dialogs.
TEST(SeenScreen, NewModelShowsItsUnitsWhereValuesAreTyped)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.StartProgram({}));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.MainWindow().has_value(); }));
    ASSERT_TRUE(screen.WaitForSplashGone());
    ASSERT_TRUE(screen.LocateView());
    EXPECT_TRUE(read.StatusBarShows("new-model-status", {"Units: lb, in"}));

    auto dialog = OpenWindow(screen, "lineload", "Line Loads");
    ASSERT_TRUE(dialog) << screen.Judge("lineload", AssertionFailure() << "no Line Loads dialog").message();
    EXPECT_TRUE(read.WindowShows("line-loads", "Line Loads", {"Load at the start (lb/in or lb-in/in)"}));
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Line Loads"));

    dialog = OpenWindow(screen, "support", "Supports");
    ASSERT_TRUE(dialog) << screen.Judge("support", AssertionFailure() << "no Supports dialog").message();
    EXPECT_TRUE(read.WindowShows("supports", "Supports",
                                 {"Prescribed displacement Y (in)", "Prescribed displacement OY (rad)"}));
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Supports"));

    dialog = OpenWindow(screen, "array", "Array");
    ASSERT_TRUE(dialog) << screen.Judge("array", AssertionFailure() << "no Array dialog").message();
    EXPECT_TRUE(read.WindowShows("array", "Array", {"Distance along X (in)", "Distance along Z (in)"}));
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Array"));

    dialog = OpenWindow(screen, "mirror", "Mirror");
    ASSERT_TRUE(dialog) << screen.Judge("mirror", AssertionFailure() << "no Mirror dialog").message();
    EXPECT_TRUE(read.WindowShows("mirror", "Mirror", {"Plane coordinate c (in)"}));
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Mirror"));
}

// A new model made metric (Units & Precisions, the length unit's last choice, metres) draws on
// a new metre model's grid, 20 spans of 0.2 m, not on the inch grid's numbers read as metres
// (20 spans of 5 m).
TEST(SeenScreen, ANewModelMadeMetricHasAMetreGrid)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.StartProgram({}));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.MainWindow().has_value(); }));
    ASSERT_TRUE(screen.WaitForSplashGone());
    ASSERT_TRUE(screen.LocateView());

    auto dialog = OpenWindow(screen, "grid", "Drawing Grid");
    ASSERT_TRUE(dialog) << screen.Judge("grid", AssertionFailure() << "no Drawing Grid dialog").message();
    EXPECT_TRUE(read.WindowShows("inch-grid", "Drawing Grid", {"20@5"}));
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Drawing Grid"));

    dialog = OpenWindow(screen, "unit", "Units & Precisions");
    ASSERT_TRUE(dialog) << screen.Judge("unit", AssertionFailure() << "no Units & Precisions dialog").message();
    screen.Key("End");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Units & Precisions"));
    EXPECT_TRUE(read.StatusBarShows("metre-status", {"Units: lb, m"}));

    dialog = OpenWindow(screen, "grid", "Drawing Grid");
    ASSERT_TRUE(dialog) << screen.Judge("grid-metres", AssertionFailure() << "no Drawing Grid dialog").message();
    EXPECT_TRUE(read.WindowShows("metre-grid", "Drawing Grid", {"20@0.2"}));
    screen.SaveShot("metre-grid-dialog");
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Drawing Grid"));
}

// A kN-m model says kN and m; changing its length unit to inches keeps the picture as it was
// (the camera and the symbol sizes follow the numbers), and the status bar then says inches.
TEST(SeenScreen, UnitChangeKeepsThePicture)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    EXPECT_TRUE(read.StatusBarShows("metric-status", {"Units: kN, m"}));
    const ScreenRect view = screen.ViewArea();
    const ScreenImage before = screen.Grab();
    const int drawn = before.Coloured(view);

    // Units & Precisions opens on the length unit: Home takes its first choice, inches.
    auto dialog = OpenWindow(screen, "unit", "Units & Precisions");
    ASSERT_TRUE(dialog) << screen.Judge("unit", AssertionFailure() << "no Units & Precisions dialog").message();
    screen.Key("Home");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Units & Precisions"));
    EXPECT_TRUE(read.StatusBarShows("inch-status", {"Units: kN, in"}));
    // The same model, the same size, in the same place: a few pixels of rounding at most. (The
    // grey drawing grid is typed in spans of the model's unit and is left as typed.)
    EXPECT_TRUE(screen.WaitForView("inch-picture", [&](const ScreenImage& now, const ScreenRect& v) -> AssertionResult {
        int changed = 0;
        for (int y = v.Y; y < v.Bottom(); ++y)
            for (int x = v.X; x < v.Right(); ++x) {
                const Rgb &a = before.At(x, y), &b = now.At(x, y);
                const bool coloured = a.Max() - a.Min() > 60 || b.Max() - b.Min() > 60;
                changed += coloured && std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 72;
            }
        if (RealScreen::ModelShown()(now, v) && changed * 20 < drawn)
            return AssertionSuccess();
        return AssertionFailure() << changed << " pixels changed of " << drawn << " drawn: the picture moved";
    }));
}

// After selectall and a section assigned through the Sections dialog the members are no longer
// selected but the nodes are: they stand out as red discs. A delete then takes what is seen:
// with one member clicked and the rest unselected, that member alone.
TEST(SeenScreen, SelectedNodesStandOutAndDeleteTakesWhatIsSeen)
{
    RealScreen screen;
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    // The reference once the view stands: loads are red too, and a picture taken before they
    // were drawn would count them as selected.
    const ScreenImage unselected = screen.GrabStill(screen.ViewArea());
    ASSERT_TRUE(screen.RunCommand("selectall"));
    ASSERT_TRUE(screen.WaitForView("all-selected", RedShown(unselected, 1000, 6)));

    auto sections = OpenWindow(screen, "section", "Sections");
    ASSERT_TRUE(sections) << screen.Judge("section", AssertionFailure() << "no Sections dialog").message();
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Sections"));
    // 18 nodes, each a disc some 10 pixels across where the members were red before.
    EXPECT_TRUE(screen.WaitForView("nodes-still-selected", RedShown(unselected, 18 * 30, 8)));

    ASSERT_TRUE(screen.RunCommand("unselectall"));
    ASSERT_TRUE(screen.WaitForView("unselected", NoRed(unselected)));
    // A member: a cyan pixel of the view away from the nodes' yellow.
    const ScreenImage shown = screen.Grab();
    const ScreenRect view = screen.ViewArea();
    std::optional<std::pair<int, int>> member;
    for (int y = view.Y + 20; y < view.Bottom() - 20 && !member; ++y)
        for (int x = view.X + 20; x < view.Right() - 20 && !member; ++x) {
            const Rgb& p = shown.At(x, y);
            const bool cyan = p.R < 60 && p.G > 200 && p.B > 200;
            const bool nearNode = shown.Count({x - 12, y - 12, 25, 25}, [](const Rgb& q) {
                return q.R > 200 && q.G > 200 && q.B < 80;
            }) > 0;
            if (cyan && !nearNode)
                member = {x, y};
        }
    ASSERT_TRUE(member) << screen.Judge("member", AssertionFailure() << "no member to click").message();
    screen.Click(member->first, member->second);
    ASSERT_TRUE(screen.WaitForView("one-member", RedShown(unselected, 10, 1)));
    const ScreenImage oneSelected = screen.GrabStill(screen.ViewArea());

    auto remove = OpenWindow(screen, "delete", "Delete");
    ASSERT_TRUE(remove) << screen.Judge("delete", AssertionFailure() << "no Delete dialog").message();
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Delete"));
    // The member is gone, the rest of the frame stands.
    EXPECT_TRUE(screen.WaitForView(
        "member-deleted", RealScreen::Both(RealScreen::Both(NoRed(unselected), RealScreen::ModelShown(1000)),
                                           [&](const ScreenImage& now, const ScreenRect& v) -> AssertionResult {
                                               const int changed = now.Differing(oneSelected, v);
                                               if (changed < 2000)
                                                   return AssertionSuccess();
                                               return AssertionFailure() << changed << " pixels changed: more went";
                                           })));
}

// Dialog titles stand whole in their title bars (a window manager cuts a title wider than its
// window in the middle).
TEST(SeenScreen, DialogTitlesAreNotCut)
{
    RealScreen screen({.WindowManager = true, .Timers = {}});
    Reader read(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    for (const auto& [command, title] : std::vector<std::pair<std::string, std::string>> {
             {"selectmember", "Select Members by IDs"}, {"generalinfo", "General Information"}}) {
        auto dialog = OpenWindow(screen, command, title);
        ASSERT_TRUE(dialog) << screen.Judge(command, AssertionFailure() << "no " << title).message();
        // The title bar: the frame's strip above the client area.
        EXPECT_TRUE(read.Shows(command + "-title",
                               [&] {
                                   const auto w = screen.FindWindow(title);
                                   return w ? ScreenRect {w->Rect.X, w->Rect.Y - 19, w->Rect.Width, 17} : ScreenRect {};
                               },
                               {title}));
        ASSERT_TRUE(CloseWithEscape(screen, *dialog, title));
    }
}

// A value that does not fit is refused with the field named as its label reads.
TEST(SeenScreen, InputErrorNamesTheFieldByItsLabel)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    auto dialog = OpenWindow(screen, "graphicscale", "Graphic Scales");
    ASSERT_TRUE(dialog) << screen.Judge("graphicscale", AssertionFailure() << "no Graphic Scales dialog").message();
    // The first field, the area load scale.
    screen.Key("ctrl+a");
    screen.Type("abc");
    screen.Key("Return");
    EXPECT_TRUE(read.WindowShows("scale-error", "Graphic Scales", {"not a number for Area load"}));
    ASSERT_TRUE(screen.FindWindow("Graphic Scales")) << "the refused value closed the dialog";
    dialog = screen.FindWindow("Graphic Scales");
    ASSERT_TRUE(CloseWithEscape(screen, *dialog, "Graphic Scales"));
}

// After the run, the nodal displacements open wide enough to read every value whole.
TEST(SeenScreen, ResultTableOpensWithWholeValues)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    const auto solver = screen.WaitForWindow("Solver");
    ASSERT_TRUE(solver);
    ASSERT_TRUE(read.StatusBarShows("solved", {"Solved"}));
    ASSERT_TRUE(CloseWithEscape(screen, *solver, "Solver"));
    std::optional<RealScreen::WindowInfo> table;
    ASSERT_TRUE(screen.RunCommand("nodaldisplacement"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        for (const auto& w : screen.Windows())
            if (main && w.Id != main->Id && w.Title.find("Trelvo") == std::string::npos)
                table = w;
        return table.has_value();
    })) << screen.Judge("nodaldisplacement", AssertionFailure() << "no result table").message();
    // Every column in sight, to the last rotation, and values in full: no "..." where a cell
    // was elided.
    std::string text;
    const auto picture = screen.OutputDir() / "displacements-read.png";
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto t = ReadScreenText(screen.Grab(), screen.FindWindow(table->Title)->Rect, picture);
        text = t.value_or("");
        return TextHas(text, "Node") && TextHas(text, "Doz (rad)");
    })) << screen.Judge("displacements", AssertionFailure() << "read \"" << text << "\" in " << picture.string())
               .message();
    EXPECT_EQ(text.find("..."), std::string::npos) << "elided values: \"" << text << "\" in " << picture.string();
    EXPECT_EQ(text.find("\u2026"), std::string::npos) << "elided values: \"" << text << "\" in " << picture.string();
}

// The contour legend keeps off the view's left edge: nothing drawn in its first columns.
TEST(SeenScreen, ContourLegendKeepsOffTheLeftEdge)
{
    RealScreen screen;
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("plate.trv")));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    const auto solver = screen.WaitForWindow("Solver");
    ASSERT_TRUE(solver);
    Reader read(screen);
    ASSERT_TRUE(read.StatusBarShows("solved", {"Solved"}));
    ASSERT_TRUE(CloseWithEscape(screen, *solver, "Solver"));
    auto dialog = OpenWindow(screen, "contour", "Contour Diagram");
    ASSERT_TRUE(dialog);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Contour Diagram"));
    EXPECT_TRUE(screen.WaitForView("legend", [](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const int legend = s.Coloured({v.X, v.Y, 60, v.Height});
        const int edge = s.NotBlack({v.X, v.Y, 3, v.Height});
        if (legend > 200 && edge == 0)
            return AssertionSuccess();
        return AssertionFailure() << legend << " coloured pixels of the legend, " << edge
                                  << " lit pixels in the view's first three columns";
    }));
}

// Closing a changed new model asks about the model by its name, without the mark of a change.
TEST(SeenScreen, SaveQuestionNamesTheModelWithoutTheMark)
{
    RealScreen screen;
    Reader read(screen);
    ASSERT_TRUE(screen.StartProgram({}));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.MainWindow().has_value(); }));
    ASSERT_TRUE(screen.WaitForSplashGone());
    ASSERT_TRUE(screen.LocateView());
    // A change: a node drawn by typed coordinates.
    ASSERT_TRUE(screen.RunCommand("node"));
    const ScreenImage empty = screen.Grab();
    ASSERT_TRUE(screen.RunCommand("0,0,0"));
    ASSERT_TRUE(screen.WaitForView("node-drawn", RealScreen::ChangedFrom(empty, 4)));
    screen.Key("Escape");
    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+q");
    std::optional<RealScreen::WindowInfo> question;
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        for (const auto& w : screen.Windows())
            if (main && w.Id != main->Id && w.Rect.Width < main->Rect.Width / 2)
                question = w;
        return question.has_value();
    })) << screen.Judge("close", AssertionFailure() << "no question at Close").message();
    std::string text;
    const auto picture = screen.OutputDir() / "question-read.png";
    ASSERT_TRUE(screen.WaitUntil([&] {
        text = ReadScreenText(screen.Grab(), question->Rect, picture).value_or("");
        return TextHas(text, "Save changes to");
    })) << screen.Judge("question", AssertionFailure() << "read \"" << text << "\"").message();
    EXPECT_EQ(text.find('*'), std::string::npos) << "\"" << text << "\" in " << picture.string();
    EXPECT_TRUE(TextHas(text, "Unnamed1?")) << "\"" << text << "\" in " << picture.string();
    screen.Activate(*question);
    screen.Key("Escape");
}
