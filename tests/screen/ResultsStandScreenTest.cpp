// Results stand exactly while the input they were computed from stands, as a person meets it
// on the screen: a steel material's E halved takes the static results (and a run then gives the
// halved stiffness's deflection); a model tolerance that ties one more node to a diaphragm takes
// them; a change of units converts them and takes the design; Run, Text Report and Save keep
// them for the next opening; a Save As that fails leaves the model where it was, so the next run
// writes beside it.
#include "tests/screen/screen_boxes.h"
#include "tests/screen/screen_fixture.h"
#include "tests/support/OtherUser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "document/CMainDoc.h"

namespace screentest {
namespace {

namespace fs = std::filesystem;

constexpr auto Solved = trelvo::test::StatusSolved;
constexpr auto NotSolved = trelvo::test::StatusNotSolved;

fs::path Folder(const std::string& name)
{
    const fs::path folder = fs::current_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Solve(RealScreen& screen, const std::string& step)
{
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    EXPECT_TRUE(Solved(WaitForStatus(screen, step, Solved))) << screen.SaveShot(step);
    screen.Activate(*screen.MainWindow());
    screen.Key("Escape");
}

// Ctrl+S, until the model is written and the static results after it (or, `without`, those
// of the kind named are gone).
::testing::AssertionResult Save(RealScreen& screen, const fs::path& model, const std::string& step,
                                const std::string& results = ".rst", bool without = false)
{
    const auto written = fs::last_write_time(model);
    const fs::path file = model.parent_path() / (model.stem().string() + results);
    const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type {};
    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+s");
    if (!screen.WaitUntil([&] {
            return fs::last_write_time(model) != written && fs::file_size(model) > 0
                   && (without ? !fs::exists(file) : fs::exists(file) && fs::last_write_time(file) != before);
        }))
        return screen.Judge(step, ::testing::AssertionFailure() << "Ctrl+S did not write " << model << " and "
                                                                << (without ? "remove " : "write ") << file);
    return ::testing::AssertionSuccess();
}

// The Solver window a run leaves up, closed.
void CloseSolver(RealScreen& screen)
{
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        screen.WaitForNoWindow("Solver");
    }
}

// The dialog titled `title` up, given the keyboard.
std::optional<RealScreen::WindowInfo> Dialog(RealScreen& screen, const std::string& command, const std::string& title)
{
    if (!screen.RunCommand(command))
        return std::nullopt;
    const auto dialog = screen.WaitForWindow(title);
    if (dialog)
        screen.Activate(*dialog);
    return dialog;
}

::testing::AssertionResult Closed(RealScreen& screen, const std::string& title, const std::string& step)
{
    if (!screen.WaitForNoWindow(title))
        return screen.Judge(step, ::testing::AssertionFailure() << "\"" << title << "\" stayed up");
    return ::testing::AssertionSuccess();
}

// The saved model opened as the program opens it: its results of `combination` at a node.
double SavedDisplacement(const fs::path& model, const std::string& combination, int node, int component)
{
    CMainDoc doc;
    doc.BatchMode = 1;
    if (!doc.LoadModelForBatch(model.c_str()) || !doc.HasStaticSolution())
        return NAN;
    for (std::size_t c = 0; c < doc.LoadCombinations.size(); ++c)
        if (doc.LoadCombinations[c].Label == combination)
            for (const pqResult6Val& d : doc.CombinationResults[c].NodalDisplacements)
                if (d.Id == node)
                    return d.Values[component];
    return NAN;
}

// frame3d (every member of steel material 1, E 2e8 kN/m^2) solved; Steel Design > Steel
// Materials: E 1e8, OK. Before, the status stayed "Solved" and a save sealed the results of
// the stiffer frame as the model's (node 102 Dz in 1.4D -0.347 mm shown, -0.694 by a new run).
TEST(ResultsStandScreen, ASteelMaterialsEHalvedTakesTheResults)
{
    const fs::path model = Folder("stand-steel-e") / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    {
        RealScreen screen(WithWindowManager());
        ASSERT_TRUE(screen.Ready());
        ASSERT_TRUE(screen.OpenModel(model));
        Solve(screen, "solved");
        ASSERT_TRUE(Dialog(screen, "smaterial", "Steel Materials")) << screen.SaveShot("no-steel-materials");
        // The table's first row: Id (shown only), Name, E: the E cell typed over.
        screen.Key("Home");
        screen.Key("Right");
        screen.Key("Right");
        screen.Type("100000000");
        screen.Key("Return");
        screen.SaveShot("e-typed");
        screen.Key("Return");
        ASSERT_TRUE(Closed(screen, "Steel Materials", "steel-materials-ok"));
        const std::string status = WaitForStatus(screen, "e-halved", NotSolved);
        EXPECT_TRUE(NotSolved(status)) << status;
        ASSERT_TRUE(Save(screen, model, "saved", ".rst", true)) << "results of the stiffer frame saved";
    }
    {
        std::ifstream in(model);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("1 Steel 1e+08 "), std::string::npos) << "E was not saved halved";
    }
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    const std::string status = WaitForStatus(screen, "reopened", NotSolved);
    EXPECT_TRUE(NotSolved(status)) << status;
    Solve(screen, "solved-again");
    ASSERT_TRUE(Save(screen, model, "saved-again"));
    EXPECT_NEAR(SavedDisplacement(model, "1.4D", 102, 2), -0.694, 0.001);
}

// frame3d with an XY diaphragm at the first floor and node 113 5 mm above it, solved; Data
// Options: the model tolerance 0.001 -> 0.01 m ties node 113 too. Before, the results stayed.
TEST(ResultsStandScreen, AToleranceThatTiesAnotherNodeTakesTheResults)
{
    const fs::path model = Folder("stand-tolerance") / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    std::vector<std::string> lines = ModelLines(model);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("113 12 5 3.5 ", 0) == 0)
            lines[i] = "113 12 5 3.505 0 0 0";
        if (lines[i] == "[Diaphragm Block]")
            lines.insert(lines.begin() + static_cast<long>(i) + 2, "1 3 101 0 0 0 0");
    }
    WriteModelLines(model, lines);

    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    Solve(screen, "solved");
    ASSERT_TRUE(Dialog(screen, "dataoption", "Data Options")) << screen.SaveShot("no-data-options");
    screen.Key("Tab");  // past the spreadsheet box to the tolerance
    screen.Key("ctrl+a");
    screen.Type("0.01");
    screen.SaveShot("tolerance-typed");
    screen.Key("Return");
    ASSERT_TRUE(Closed(screen, "Data Options", "data-options-ok"));
    const std::string status = WaitForStatus(screen, "tolerance", NotSolved);
    EXPECT_TRUE(NotSolved(status)) << status;
}

// slab_rc (lb, in; the moment and dimension results convert with their units), solved and
// designed; Units: moment kN-m, dimension mm, OK. The static results stay ("Solved") in the new
// units, the design goes (before, it kept its numbers under the new units: Mu- -300501.8 shown
// as kN-m); designed again, member 1's Mu- is -33.95 kN-m and its top steel 0.430 in^2.
TEST(ResultsStandScreen, UnitsConvertTheResultsAndTakeTheDesign)
{
    const fs::path model = Folder("stand-units") / "slab_rc.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/slab_rc.trv", model);
    std::vector<std::string> lines = ModelLines(model);
    for (std::size_t i = 0; i + 3 < lines.size(); ++i)
        if (lines[i] == "[Unit Block]") {
            std::vector<std::string> options = LineWords(lines[i + 3]);
            options[UNIT_DIMENSION] = options[UNIT_MOMENT] = "1";
            lines[i + 3] = JoinWords(options);
        }
    WriteModelLines(model, lines);

    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    Solve(screen, "solved");
    ASSERT_TRUE(screen.RunCommand("rcrun"));
    CloseSolver(screen);
    ASSERT_TRUE(Save(screen, model, "designed", ".rcd"));

    ASSERT_TRUE(Dialog(screen, "unit", "Units & Precisions")) << screen.SaveShot("no-units");
    // Each quantity's unit, precision and option in turn: dimension is the second quantity,
    // moment the fifth. A unit is chosen by its place in the list (typing searches by prefix,
    // and "kN-m" finds "kN-mm"): mm the third dimension, kN-m the tenth moment.
    const auto choose = [&](int place) {
        screen.Key("Home");
        for (int i = 0; i < place; ++i)
            screen.Key("Down");
    };
    for (int i = 0; i < 3; ++i)
        screen.Key("Tab");
    choose(2);
    for (int i = 0; i < 9; ++i)
        screen.Key("Tab");
    choose(9);
    screen.SaveShot("units-chosen");
    screen.Key("Return");
    ASSERT_TRUE(Closed(screen, "Units & Precisions", "units-ok"));
    const std::string status = WaitForStatus(screen, "converted", Solved);
    EXPECT_TRUE(Solved(status)) << status;
    EXPECT_TRUE(Save(screen, model, "converted-saved", ".rcd", true)) << "the design of the old units was saved";
    {
        CMainDoc doc;
        doc.BatchMode = 1;
        ASSERT_TRUE(doc.LoadModelForBatch(model.c_str()));
        EXPECT_EQ(doc.Units.UnitIds[UNIT_DIMENSION], 2) << "mm";
        EXPECT_EQ(doc.Units.UnitIds[UNIT_MOMENT], 30) << "kN-m";
        EXPECT_TRUE(doc.HasStaticSolution());
        EXPECT_TRUE(doc.BeamRcResults.empty());
    }

    ASSERT_TRUE(screen.RunCommand("rcrun"));
    CloseSolver(screen);
    ASSERT_TRUE(Save(screen, model, "designed-again", ".rcd"));
    CMainDoc doc;
    doc.BatchMode = 1;
    ASSERT_TRUE(doc.LoadModelForBatch(model.c_str()));
    ASSERT_FALSE(doc.BeamRcResults.empty());
    const pqBmRcResult& member = doc.BeamRcResults.front();
    double negative = 0, top = 0;
    for (const pqBmRcStation& s : member.Stations) {
        negative = std::min(negative, s.Values[1]);
        top = std::max(top, s.Values[3]);
    }
    EXPECT_NEAR(negative, -33.95, 0.01) << "kN-m";
    EXPECT_NEAR(top / (25.4 * 25.4), 0.430, 0.001) << "in^2";
}

// frame3d solved, File > Text Report with the first combination's Report box ticked, OK,
// then Save: opened again, the results are the model's (before, the report's combination ticks,
// written into the model, made them another state's).
TEST(ResultsStandScreen, ResultsSavedAfterATextReportComeBack)
{
    const fs::path model = Folder("stand-report") / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    {
        RealScreen screen(WithWindowManager());
        ASSERT_TRUE(screen.Ready());
        ASSERT_TRUE(screen.OpenModel(model));
        Solve(screen, "solved");
        ASSERT_TRUE(Dialog(screen, "report", "Text Report")) << screen.SaveShot("no-report-dialog");
        // Back from the first field past the sections' pane, Cancel and OK to the combinations'
        // table: its first row's Report box.
        for (int i = 0; i < 4; ++i)
            screen.Key("shift+Tab");
        screen.Key("ctrl+Home");
        screen.Key("Right");
        screen.Key("space");
        screen.SaveShot("combination-ticked");
        screen.Key("Return");
        ASSERT_TRUE(Closed(screen, "Text Report", "report-ok"));
        // The example's report is a Word document.
        ASSERT_TRUE(screen.WaitUntil([&] { return fs::exists(model.parent_path() / "frame3d.docx"); }))
            << screen.SaveShot("no-report");
        CloseSolver(screen);
        ASSERT_TRUE(Save(screen, model, "saved"));
    }
    {
        CMainDoc doc;
        doc.BatchMode = 1;
        ASSERT_TRUE(doc.LoadModelForBatch(model.c_str()));
        ASSERT_FALSE(doc.LoadCombinations.empty());
        EXPECT_EQ(doc.LoadCombinations[0].Option, 1) << "the box was not ticked";
    }
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    const std::string status = WaitForStatus(screen, "reopened", Solved);
    EXPECT_TRUE(Solved(status)) << status;
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a box came up on opening: " << screen.SaveShot("opened-box");
}

// frame3d saved under a name the save refuses (a link another user left in a shared folder;
// without root, a folder that refuses writes), the message answered, F10: the run writes its
// log beside the model as it still is and solves it (before, "Error opening file .../x.log" and
// no analysis).
TEST(ResultsStandScreen, AFailedSaveAsLeavesTheModelWhereItWas)
{
    const fs::path folder = Folder("stand-save-as");
    const fs::path model = folder / "frame3d.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/frame3d.trv", model);
    const fs::path refusing = folder / "ro";
    fs::create_directories(refusing);
    const fs::path target = refusing / "x.trv";
    if (trelvo::test::RunsAsRoot()) {
        ASSERT_EQ(::chmod(refusing.c_str(), 01777), 0);
        fs::create_symlink(folder / "elsewhere.trv", target);
        ASSERT_EQ(::lchown(target.c_str(), 4242, 4242), 0);
    } else {
        ASSERT_EQ(::chmod(refusing.c_str(), 0555), 0);
    }

    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(model));
    ASSERT_TRUE(screen.RunCommand("saveas"));
    const auto chooser = screen.WaitForWindow("Save As");
    ASSERT_TRUE(chooser) << screen.SaveShot("no-save-as");
    ASSERT_TRUE(screen.ChooseFile(*chooser, target.string())) << screen.SaveShot("path-not-taken");
    const std::string said = AnswerBox(screen, "refused");
    EXPECT_NE(said.find("x.trv"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(refusing / "x.log"));

    fs::remove(folder / "frame3d.log");
    Solve(screen, "solved");
    EXPECT_TRUE(fs::exists(folder / "frame3d.log")) << "the run's log is not beside the model";
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a box came up: " << screen.SaveShot("run-box");
    ::chmod(refusing.c_str(), 0755);
}

}  // namespace
}  // namespace screentest
