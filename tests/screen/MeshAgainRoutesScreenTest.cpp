// Meshing a region again as a user does it, with the mouse through the menus and the dialogs'
// buttons, then saving with Ctrl+S: the same steps at once, and a slab whose Shell4s face down
// with loads in their local axes. Each saved model is judged by the batch program's analysis of
// it, as the user would check it: the reactions it gives before and after.
#include "tests/screen/screen_boxes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RemeshModels.h"
#include "tests/support/ScreenMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace screentest {
namespace {

namespace fs = std::filesystem;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::ReadScreenText;
using trelvo::test::ScreenMenus;
using trelvo::test::TextHas;

const std::string GenerateMeshItem = "Geometry > Auto-Mesh Shell4s > Generate Mesh...";

// What the batch program's static analysis of a saved model gives, per load combination.
struct Analysed {
    int ExitCode = -1;
    std::string Said;
    std::vector<double> Reactions;   // the sum of the vertical reactions
    std::vector<double> Deflections; // the largest vertical displacement, in the model's unit
};

Analysed Analyse(const fs::path& model)
{
    Analysed a;
    const auto run = trelvo::test::RunToEnd({RealScreen::ProgramPath().string(), "/[batch]", "/[file]", model.string()});
    a.ExitCode = run.ExitCode;
    a.Said = run.Text;
    std::ifstream text(model.string() + ".txt");
    const std::string reactions = "[number of nodes for support reactions under load combination ";
    const std::string displacements = "[number of nodes for nodal displacements under load combination ";
    for (std::string line; std::getline(text, line);) {
        const bool reaction = line.find(reactions) != std::string::npos;
        if (!reaction && line.find(displacements) == std::string::npos)
            continue;
        const int count = std::stoi(line.substr(0, line.find(',')));
        double sum = 0, largest = 0;
        for (int i = 0; i < count && std::getline(text, line); ++i) {
            std::replace(line.begin(), line.end(), ',', ' ');
            std::istringstream fields(line);
            double id = 0, x = 0, y = 0, z = 0;
            fields >> id >> x >> y >> z;
            sum += z;
            largest = std::max(largest, std::abs(z));
        }
        (reaction ? a.Reactions : a.Deflections).push_back(reaction ? sum : largest);
    }
    return a;
}

// The saved model's nodes and Shell4s, as the file lists them.
struct Saved {
    int Shell4s = 0;
    int SharedPlaces = 0;  // places that more than one node takes
};

Saved ReadSaved(const fs::path& model)
{
    Saved s;
    std::ifstream in(model);
    std::string block;
    std::map<std::tuple<long, long, long>, int> places;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[", 0) == 0) {
            block = line;
            continue;
        }
        if (line.empty() || line.rfind("//", 0) == 0 || line.rfind("End", 0) == 0)
            continue;
        std::istringstream fields(line);
        if (block == "[Node Block]") {
            double id = 0, x = 0, y = 0, z = 0;
            if (fields >> id >> x >> y >> z)
                ++places[{std::lround(x * 1e6), std::lround(y * 1e6), std::lround(z * 1e6)}];
        } else if (block == "[Shell4 Block]") {
            ++s.Shell4s;
        }
    }
    for (const auto& [place, count] : places)
        s.SharedPlaces += count > 1 ? 1 : 0;
    return s;
}

// Clicks button `click` of the `count` in the bottom row, once button `read` reads `label` (the
// icons on OK, Yes and No spoil their own reading, so a neighbour without one is read).
AssertionResult ClickButton(RealScreen& screen, const RealScreen::WindowInfo& window, std::size_t count,
                            std::size_t click, std::size_t read, const std::string& label, const std::string& step)
{
    screen.Activate(window);
    std::vector<ScreenRect> buttons;
    std::string text;
    const bool found = screen.WaitUntil(
        [&] {
            buttons = BottomButtons(screen, window, count);
            if (buttons.size() != count)
                return false;
            text = ReadScreenText(screen.Grab(), buttons[read], screen.OutputDir() / (step + "-button.png")).value_or("");
            return TextHas(text, label);
        });
    if (!found)
        return screen.Judge(step, AssertionFailure() << buttons.size() << " buttons; button " << read << " reads \""
                                                     << text << "\", not \"" << label << "\"");
    screen.Click(buttons[click].CentreX(), buttons[click].CentreY());
    return AssertionSuccess();
}

// The dialogs' and boxes' buttons, as the user clicks them.
AssertionResult ClickGenerate(RealScreen& screen, const RealScreen::WindowInfo& dialog, const std::string& step)
{
    return ClickButton(screen, dialog, 3, 1, 1, "Generate", step);  // OK, Generate, Cancel
}
AssertionResult ClickYes(RealScreen& screen, const RealScreen::WindowInfo& box, const std::string& step)
{
    return ClickButton(screen, box, 2, 0, 1, "No", step);  // Yes, No
}

// The white entry fields of a dialog, top to bottom: bands of rows that hold a run of white at
// least 40 pixels wide ending at about the same place (the text in a field starts some runs later).
std::vector<ScreenRect> EntryFields(const ScreenImage& image, const ScreenRect& dialog)
{
    std::vector<ScreenRect> fields;
    auto white = [&](int x, int y) { return image.At(x, y).Min() >= 250; };
    for (int y = dialog.Y + 24; y < dialog.Bottom() - 2 && y < image.Height(); ++y) {
        for (int x = dialog.X + 2; x < dialog.Right() - 2 && x < image.Width();) {
            if (!white(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < dialog.Right() - 2 && end < image.Width() && white(end, y))
                ++end;
            if (end - x >= 40) {
                auto same = std::find_if(fields.begin(), fields.end(), [&](const ScreenRect& f) {
                    return f.Bottom() == y && std::abs(f.Right() - end) <= 3;
                });
                if (same != fields.end()) {
                    const int right = same->Right();
                    same->X = std::min(same->X, x);
                    same->Width = right - same->X;
                    ++same->Height;
                } else
                    fields.push_back({x, y, end - x, 1});
            }
            x = end;
        }
    }
    fields.erase(std::remove_if(fields.begin(), fields.end(), [](const ScreenRect& f) { return f.Height < 10; }),
                 fields.end());
    return fields;
}

// A number read off the screen without the spaces about it ("O" is a zero there).
std::string Trimmed(std::string text)
{
    std::replace(text.begin(), text.end(), 'O', '0');
    const auto first = text.find_first_not_of(" \n\t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \n\t") - first + 1);
}

// A field's text replaced as a mouse user does it: the text dragged over from its end to its
// start and, once it shows marked, the new text typed (a window manager may hold the press a
// moment while it hands the keyboard on; keys sent at once could overtake it).
void TypeIntoField(RealScreen& screen, const ScreenRect& field, const std::string& text)
{
    screen.Drag(field.Right() - 3, field.CentreY(), field.X + 2, field.CentreY());
    EXPECT_TRUE(screen.WaitUntil([&] { return screen.Grab().Coloured(field) > 20; }))
        << "the text at " << field << " is not marked: " << screen.SaveShot("not-marked");
    screen.Type(text);
}

// A user's session of meshing: menus chosen and buttons clicked with the mouse.
class MeshSession {
public:
    explicit MeshSession(RealScreen& screen) : Screen(screen), Menus(screen) { }

    // Geometry > Auto-Mesh Shell4s > Generate Mesh..., Generate, then Yes to the question, all
    // clicked; the question's text. The Solver window stays open, as a user leaves it.
    std::string Generate(const std::string& step)
    {
        EXPECT_TRUE(Menus.Choose(GenerateMeshItem));
        const auto dialog = Screen.WaitForWindow("Generate Mesh");
        if (!dialog) {
            ADD_FAILURE() << Screen.Judge(step, AssertionFailure() << "no Generate Mesh dialog").message();
            return {};
        }
        EXPECT_TRUE(ClickGenerate(Screen, *dialog, step + "-generate"));
        const auto box = WindowTitled(Screen, "Trelvo");
        if (!box) {
            ADD_FAILURE() << Screen.Judge(step, AssertionFailure() << "no question").message();
            return {};
        }
        const std::string text = Screen.CopyWindowText(*box, [](const std::string& t) { return !t.empty(); });
        Screen.SaveShot(step);
        EXPECT_TRUE(ClickYes(Screen, *box, step + "-yes"));
        EXPECT_TRUE(Screen.WaitForNoWindow(*box)) << step << ": the question stayed";
        return text;
    }

    // Ctrl+S to whatever window has the keyboard, as the user presses it right after answering;
    // waits until the file changed and the save returned (its results are written after it).
    void SaveByKeys(const fs::path& model)
    {
        const std::string text = ReadText(model);
        Screen.Key("ctrl+s");
        EXPECT_TRUE(Screen.WaitUntil([&] { return ReadText(model) != text; }))
            << "Ctrl+S did not save; shot " << Screen.SaveShot("not-saved");
        EXPECT_TRUE(Screen.WaitUntilResponsive());
    }

    // F10 to whatever window has the keyboard; whether the status bar came to say the model is
    // solved.
    bool AnalyseByKeys(const std::string& step)
    {
        Screen.Key("F10");
        const std::string status = WaitForStatus(Screen, step, Solved);
        if (Solved(status))
            return true;
        ADD_FAILURE() << "F10 did not solve the model; the status bar reads \"" << status << "\"; shot "
                      << Screen.SaveShot(step);
        return false;
    }

    static bool Solved(const std::string& status)
    {
        return TextHas(status, "Solved") && !TextHas(status, "Not Solved");
    }

    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    RealScreen& Screen;
    ScreenMenus Menus;
};

// The program on a model the test wrote (or an example's copy), with a window manager.
::testing::AssertionResult Start(RealScreen& screen, fs::path& model, const std::string& name,
                                 void (*make)(CpqStruct&))
{
    if (!make) {
        model = screen.CopyExample(name);
    } else {
        CpqStruct m;
        trelvo::test::ReadExampleModel("slab_outline.trv", m);
        make(m);
        model = screen.Box().Root() / name;
        trelvo::test::WriteModel(m, model);
    }
    return screen.OpenModel(model);
}

constexpr double SlabWeight = 24 * (0.2 * 23 + 0.15 * 26);  // 204.0 kN: the slab and its members

// The saved example is one slab joined to its members and supports: no place held by two nodes,
// and the batch run's one reaction is the slab's weight.
void ExpectOneJoinedSlab(const fs::path& model, const Saved& saved)
{
    EXPECT_EQ(saved.SharedPlaces, 0);
    const Analysed a = Analyse(model);
    ASSERT_EQ(a.ExitCode, 0) << a.Said;
    ASSERT_EQ(a.Reactions.size(), 1u);
    EXPECT_NEAR(a.Reactions[0], SlabWeight, 0.05);
}

// The example meshed, then at once again with its steps unchanged, all by mouse, the question
// last answered with a click; then Ctrl+S and F10, the keys the user presses next, with and
// without a window manager: one mesh of the first one's size, joined to the members and
// supports, the slab weighs 204.0 kN, and the program solves it.
class MeshAgainByMouse : public ::testing::TestWithParam<bool> { };

TEST_P(MeshAgainByMouse, TheSameStepsAgainKeepOneJoinedSlabAndTheKeysSaveAndSolveIt)
{
    RealScreen screen(WithWindowManager(GetParam()));
    ASSERT_TRUE(screen.Ready());
    fs::path model;
    ASSERT_TRUE(Start(screen, model, "slab_outline.trv", nullptr));
    MeshSession session(screen);
    const std::string first = session.Generate("first-question");
    EXPECT_TRUE(TextHas(first, "Do you want to merge nodes and elements now")) << first;
    const std::string second = session.Generate("second-question");
    EXPECT_NE(second.find("The new mesh replaces the 577 Shell4s meshed there before"), std::string::npos) << second;
    EXPECT_TRUE(screen.WaitForView("meshed-again", RealScreen::ModelShown()));
    session.SaveByKeys(model);

    const Saved saved = ReadSaved(model);
    EXPECT_EQ(saved.Shell4s, 577);
    ASSERT_NO_FATAL_FAILURE(ExpectOneJoinedSlab(model, saved));

    EXPECT_TRUE(session.AnalyseByKeys("solved-by-f10"));
    EXPECT_TRUE(screen.WaitForWindow("Solver")) << screen.SaveShot("no-solver-window");
}

INSTANTIATE_TEST_SUITE_P(MeshAgainRoutesScreen, MeshAgainByMouse, ::testing::Bool(), WindowManagerName);

// Six "Slab 300" Shell4s facing down (local loads of 5 kN/m2 in +z: 120.0 kN down) with the small
// angles Match Local x-Axes leaves, meshed by F9 and Yes (Return), saved by Ctrl+S: the same
// reactions after, and the question names the column support and the point load the new mesh
// has no node for.
TEST(MeshAgainRoutesScreen, ATurnedSlabKeepsItsLoadsSenseAndThickness)
{
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    fs::path model;
    ASSERT_TRUE(Start(screen, model, "turned.trv", trelvo::test::MakeTurnedSlab));
    const Analysed before = Analyse(model);
    ASSERT_EQ(before.ExitCode, 0) << before.Said;
    ASSERT_EQ(before.Reactions.size(), 3u);
    EXPECT_NEAR(before.Reactions[0], 172.8, 0.05);
    EXPECT_NEAR(before.Reactions[1], 120.0, 0.05);

    // F9, the dialog's Generate clicked, Return for Yes.
    screen.Activate(*screen.MainWindow());
    screen.Key("F9");
    const auto dialog = screen.WaitForWindow("Generate Mesh");
    ASSERT_TRUE(dialog) << screen.SaveShot("no-dialog");
    ASSERT_TRUE(ClickGenerate(screen, *dialog, "generate"));
    const std::string question = AnswerBox(screen, "question");
    EXPECT_NE(question.find("take their thickness"), std::string::npos) << question;
    EXPECT_NE(question.find("the support at node 6 (2, 2, 0)"), std::string::npos) << question;
    EXPECT_NE(question.find("the nodal load of -10 in Z (Point) at node 6 (2, 2, 0)"), std::string::npos) << question;
    MeshSession session(screen);
    session.SaveByKeys(model);

    const Analysed after = Analyse(model);
    ASSERT_EQ(after.ExitCode, 0) << after.Said;
    ASSERT_EQ(after.Reactions.size(), 3u);
    EXPECT_NEAR(after.Reactions[0], before.Reactions[0], 0.05);
    EXPECT_NEAR(after.Reactions[1], before.Reactions[1], 0.05);
}

// The example meshed by mouse; Edit Region with REF 0 and STEP 1 typed into its fields with the
// mouse and OK clicked; meshed again by mouse: one coarser mesh, each node on the edge beams and
// supports the very node of the members, and the slab weighs 204.0 kN.
TEST(MeshAgainRoutesScreen, AnotherStepAndRefTypedByMouseKeepOneJoinedSlab)
{
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    fs::path model;
    ASSERT_TRUE(Start(screen, model, "slab_outline.trv", nullptr));
    MeshSession session(screen);
    session.Generate("first-question");

    ASSERT_TRUE(session.Menus.Choose("Geometry > Auto-Mesh Shell4s > Edit Region..."));
    const auto dialog = screen.WaitForWindow("Edit Mesh Region");
    ASSERT_TRUE(dialog) << screen.SaveShot("no-edit-region");
    // REF and STEP, once the dialog is drawn whole (the same two fields twice over).
    std::vector<ScreenRect> fields, last;
    screen.WaitUntil([&] {
        last = std::exchange(fields, EntryFields(screen.Grab(), dialog->Rect));
        return fields.size() == 2 && fields == last;
    });
    ASSERT_EQ(fields.size(), 2u) << dialog->Rect << ": " << screen.SaveShot("edit-region-fields");
    TypeIntoField(screen, fields[0], "0");
    TypeIntoField(screen, fields[1], "1");
    std::string ref, step;
    EXPECT_TRUE(screen.WaitUntil([&] {
        const ScreenImage image = screen.Grab();
        ref = ReadScreenText(image, fields[0], screen.OutputDir() / "ref.png").value_or("");
        step = ReadScreenText(image, fields[1], screen.OutputDir() / "step.png").value_or("");
        return Trimmed(ref) == "0" && Trimmed(step) == "1";
    })) << "REF at " << fields[0] << " reads \"" << ref << "\", STEP at " << fields[1] << " \"" << step
        << "\": " << screen.SaveShot("edit-region-typed");
    ASSERT_TRUE(ClickButton(screen, *dialog, 2, 0, 1, "Cancel", "edit-region-ok"));
    ASSERT_TRUE(screen.WaitForNoWindow("Edit Mesh Region")) << screen.SaveShot("edit-region-stayed");

    const std::string again = session.Generate("second-question");
    EXPECT_NE(again.find("The new mesh replaces the 577 Shell4s meshed there before"), std::string::npos) << again;
    EXPECT_TRUE(screen.WaitForView("meshed-again", RealScreen::ModelShown()));
    session.SaveByKeys(model);

    const Saved saved = ReadSaved(model);
    EXPECT_GT(saved.Shell4s, 50);
    EXPECT_LT(saved.Shell4s, 300);
    ASSERT_NO_FATAL_FAILURE(ExpectOneJoinedSlab(model, saved));
}

}  // namespace
}  // namespace screentest

