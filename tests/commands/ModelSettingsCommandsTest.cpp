// General Information, Analysis Options, Data Options and View Log File through the document's
// routing, on the example frame.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Shell.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/GeometryTools.h"
#include "tests/support/Sandbox.h"

namespace {

class ScaleView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    ViewSetting& GetViewSetting() override { return Settings; }
};

class ModelSettingsCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Folder = std::filesystem::path(Box.Root()) / "with blanks";
        std::filesystem::create_directories(Folder);
        const auto path = Folder / "frame 3d.trv";
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        Host.ClearRecords();
    }
    void TearDown() override { SetShellLauncher({}); }

    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    void Solve()
    {
        Run(ID_RUN);
        ASSERT_TRUE(Doc.HasStaticSolution());
        States = Doc.GetStateCount();
        Host.ClearRecords();
    }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name.str());
        return texts;
    }

    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    CWinApp App {"Trelvo"};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    std::filesystem::path Folder;
    int States = 0;
};

}  // namespace

TEST_F(ModelSettingsCommands, GeneralInformationKeepsResultsAndTakesACheckpoint)
{
    Solve();
    Doc.SetModifiedFlag(FALSE);
    Host.ExpectCancel("CGeneralInfo");
    Run(ID_GENERALINFO);
    EXPECT_EQ(Doc.GetStateCount(), States);

    Host.ExpectOk("CGeneralInfo", {{"Project", "Bridge 7"}, {"Engineer", "A. Ng"}, {"Notes", "one\r\ntwo"}});
    Run(ID_GENERALINFO);
    EXPECT_EQ(Doc.GeneralInfoTexts[INFO_PROJECT], "Bridge 7");
    EXPECT_EQ(Doc.GeneralInfoTexts[INFO_ENGINEER], "A. Ng");
    EXPECT_EQ(Doc.GeneralInfoTexts[INFO_NOTES], "one\r\ntwo");
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_TRUE(Doc.HasStaticSolution());
}

TEST_F(ModelSettingsCommands, AnalysisOptionsClearResultsAndMayRun)
{
    // OK with nothing changed keeps the results, and does not run; a changed option the static
    // run reads takes them.
    Solve();
    Host.ExpectOk("CRunOptionDlg");
    Run(ID_RUNOPTION);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
    Host.ExpectOk("CRunOptionDlg", {{"Segments", "5"}});
    Run(ID_RUNOPTION);
    EXPECT_FALSE(Doc.HasStaticSolution());

    // "OK and Run": the options stored, one checkpoint, then the run.
    States = Doc.GetStateCount();
    Host.ExpectResult("CRunOptionDlg", 4, {{"Segments", "4"}});
    Run(ID_RUNOPTION);
    EXPECT_EQ(Doc.AnalysisOptions.NumberOfSegmentsForBeamOutput, 4u);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // Cancel changes nothing.
    States = Doc.GetStateCount();
    Host.ExpectCancel("CRunOptionDlg");
    Run(ID_RUNOPTION);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), States);

    // A response spectrum combination: stored, told, not run.
    Doc.LoadCombinations.back().RsFactor = 0.5;
    Host.ClearRecords();
    Host.ExpectResult("CRunOptionDlg", 4, {{"Segments", "6"}});
    Run(ID_RUNOPTION);
    EXPECT_EQ(Doc.AnalysisOptions.NumberOfSegmentsForBeamOutput, 6u);
    EXPECT_FALSE(Doc.HasStaticSolution());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ResponseSpectrumRunNeeded);
}

// Only what a run reads takes the results: the tolerance where a diaphragm ties nodes by it,
// not the undo levels, nor the diaphragm factor (diaphragms tie their nodes rigidly), nor the
// shells' drilling factor in a frame without shells.
TEST_F(ModelSettingsCommands, DataOptionsClearResultsOnlyWhereTheRunsReadThem)
{
    struct Case {
        const char* field;
        const char* value;
        bool diaphragm;
        bool resultsKept;
    } cases[] = {
        {"ModelTolerance", "0.5", false, true},
        {"ModelTolerance", "0.25", true, false},
        {"UndoLevels", "50", true, true},
        {"DiaphragmStiffnessFactor", "500", true, true},
        {"FictitiousOzFactor", "0.0001", true, true},
    };
    for (const Case& c : cases) {
        Doc.Diaphragms.clear();
        if (c.diaphragm) {
            pqDiaphragm floor;
            floor.Id = 1;
            floor.Type = DIAPHRAGM_XY;
            floor.Nodes[0] = 101;
            Doc.Diaphragms.push_back(floor);
        }
        Solve();
        Host.ExpectOk("CDataSettingsDlg", {{c.field, c.value}});
        Run(ID_DATAOPTION);
        EXPECT_EQ(Doc.HasStaticSolution(), c.resultsKept) << c.field;
        EXPECT_EQ(Doc.GetStateCount(), States + 1) << c.field;
    }
    EXPECT_EQ(Doc.DataOptions.ModelTolerance, 0.25);
    EXPECT_EQ(Doc.DataOptions.UndoLevels, 50);
    EXPECT_EQ(Doc.GetUndoLevels(), 50);

    // A round-off of 0 is shown, and stored, as the smallest step.
    Doc.DataOptions.RoundOffValue = 0;
    Host.ExpectOk("CDataSettingsDlg");
    Run(ID_DATAOPTION);
    EXPECT_EQ(Doc.DataOptions.RoundOffValue, 1e-300);

    // Bad input keeps the dialog up: nothing changes.
    const pqDataOptions before = Doc.DataOptions;
    Host.ExpectOk("CDataSettingsDlg", {{"ModelTolerance", "-1"}});
    EXPECT_THROW(Run(ID_DATAOPTION), DialogScriptError);
    EXPECT_EQ(Doc.DataOptions, before);
}

TEST_F(ModelSettingsCommands, ViewLogHandsThePathAsOneArgument)
{
    const std::string log = Doc.ModelBasePath + ".log";
    std::ofstream(log) << "solver log\n";
    std::vector<std::vector<std::string>> started;
    bool startWorks = true;
    SetShellLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return startWorks;
    });
    const std::string absolute = std::filesystem::absolute(log).lexically_normal().string();

    Run(ID_VIEWLOG);  // no editor set: the desktop's opener
    App.WriteProfileString("Preferences", "TextEditorPath", "/opt/my editor/edit");
    Run(ID_VIEWLOG);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], (std::vector<std::string> {"xdg-open", absolute}));
    EXPECT_EQ(started[1], (std::vector<std::string> {"/opt/my editor/edit", absolute}));
    EXPECT_TRUE(Boxes().empty());

    startWorks = false;
    Run(ID_VIEWLOG);
    EXPECT_EQ(Boxes(), std::vector<std::string> {"Error opening the file " + Doc.ModelBasePath
                                                 + ".log.\nMake sure you have rights to access the folder or file."});
}

TEST_F(ModelSettingsCommands, TheLockDisablesAnalysisAndDataOptionsOnly)
{
    auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    };
    Doc.ModelLocked = 1;
    EXPECT_FALSE(enabled(ID_RUNOPTION));
    EXPECT_FALSE(enabled(ID_DATAOPTION));
    EXPECT_TRUE(enabled(ID_GENERALINFO));
    EXPECT_TRUE(enabled(ID_VIEWLOG));
}

TEST_F(ModelSettingsCommands, UnitsConvertTheModelAndTheScalesOfEveryView)
{
    ScaleView views[2];
    for (ScaleView& v : views) {
        for (int i = 0; i < 17; ++i)
            v.Settings.GraphicScales[i] = 2.0;
        Doc.AddView(&v);
    }
    Solve();
    const double x = Doc.Nodes[1].x;
    const double area = Doc.Sections.at(0).A;
    const pqUnit before = Doc.Units;
    ASSERT_EQ(before.UnitIds[UNIT_LENGTH], 4);  // m
    ASSERT_EQ(before.UnitIds[UNIT_DIMENSION], 2);  // mm

    // Only a precision: nothing converted, results kept, still a checkpoint.
    Host.ExpectOk("CUnitsDlg", {{"Prec0", "#.00"}});
    Run(ID_UNIT);
    EXPECT_EQ(Doc.Units.UnitPrecisions[0], 1);
    EXPECT_EQ(Doc.Nodes[1].x, x);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // Feet and inches: coordinates by the length factor, sections by the dimension factor
    // squared, scales 6 to 8 by the length factor; the results go (no option set).
    States = Doc.GetStateCount();
    // A grid of 20 points 5 m apart from 10 m along x.
    Doc.DrawingGridSettings.SpanX = "20@5";
    Doc.DrawingGridSettings.SpanY = "2, 3";
    Doc.DrawingGridSettings.Origin[0] = 10;
    Doc.BuildDrawingGrid();
    const std::string metric = ModelText();
    const double metricScale7 = Doc.ViewSetting.GraphicScales[7];
    Host.ExpectOk("CUnitsDlg", {{"Unit0", "ft"}, {"Unit1", "in"}, {"Unit2", "kip"}, {"SaveAsDefault", "1"}});
    Run(ID_UNIT);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_LENGTH], 1);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_DIMENSION], 0);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_FORCE], 16);
    EXPECT_NEAR(Doc.Nodes[1].x, x / 0.3048, 1e-9);
    EXPECT_NEAR(Doc.Sections.at(0).A, area / (25.4 * 25.4), 1e-9 * area);
    for (ScaleView& v : views) {
        for (int i : {6, 7, 8})
            EXPECT_NEAR(v.Settings.GraphicScales[i], 2.0 / 0.3048, 1e-9) << i;
        for (int i : {5, 9, 13, 14})
            EXPECT_EQ(v.Settings.GraphicScales[i], 2.0) << i;
    }
    // The grid stays where it was on the model: its lengths in feet now.
    std::vector<double> spans;
    ParseList(spans, Doc.DrawingGridSettings.SpanX.str());
    ASSERT_EQ(spans.size(), 20u);
    EXPECT_NEAR(spans[0], 5 / 0.3048, 1e-7);
    EXPECT_NEAR(Doc.DrawingGridSettings.Origin[0], 10 / 0.3048, 1e-9);
    EXPECT_NE(Doc.DrawingGridSettings.SpanY.Find(", "), -1);
    double farthest = 0;
    for (const pqNd& g : Doc.DrawingGridNodes)
        farthest = std::max(farthest, g.x);
    EXPECT_NEAR(farthest, (10 + 100) / 0.3048, 1e-6);
    EXPECT_FALSE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
    EXPECT_EQ(App.GetProfileInt("Units", "Unit0", -1), 1);
    EXPECT_EQ(App.GetProfileInt("Units", "Unit2", -1), 16);
    EXPECT_EQ(App.GetProfileInt("Units", "Prec0", -1), 1);
    EXPECT_EQ(App.GetProfileInt("Units", "Prec17", -1), before.UnitPrecisions[17]);
    EXPECT_EQ(Boxes(), std::vector<std::string> {"It is a good idea to save graphic scales also at this time.\nTo do "
                                                 "that, go to menu Setting | Graphic Scales..."});

    // Undo gives the metres back: the model file's text as it was, and the views' scales;
    // Redo the feet again.
    Run(ID_UNDO);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_LENGTH], 4);
    EXPECT_EQ(ModelText(), metric);
    EXPECT_EQ(Doc.DrawingGridSettings.SpanX, "20@5");
    EXPECT_EQ(Doc.DrawingGridSettings.SpanY, "2, 3");
    for (ScaleView& v : views)
        for (int i = 0; i < 17; ++i)
            EXPECT_NEAR(v.Settings.GraphicScales[i], 2.0, 1e-12) << i;
    Run(ID_REDO);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_LENGTH], 1);
    EXPECT_NEAR(views[1].Settings.GraphicScales[7], 2.0 / 0.3048, 1e-9);
    EXPECT_NEAR(Doc.ViewSetting.GraphicScales[7], metricScale7 / 0.3048, 1e-9 * metricScale7);
    Run(ID_UNDO);

    // Locked: a precision may change, a unit may not.
    Doc.ModelLocked = 1;
    Host.ExpectOk("CUnitsDlg", {{"Prec3", "#.0"}});
    Run(ID_UNIT);
    EXPECT_EQ(Doc.Units.UnitPrecisions[3], 0);
    Host.ExpectOk("CUnitsDlg", {{"Unit0", "ft"}});
    EXPECT_THROW(Run(ID_UNIT), DialogScriptError);
    EXPECT_EQ(Doc.Units.UnitIds[UNIT_LENGTH], 4);
    for (ScaleView& v : views)
        Doc.RemoveView(&v);
}

// A new model starts in inches with a grid of 20 spans of 5 inches; made a metre model, the
// same text would mean 100 m. Its grid becomes a new metre model's (undone with the units),
// while a grid the user set keeps its lengths, converted.
TEST_F(ModelSettingsCommands, ANewModelsGridFollowsItsLengthUnit)
{
    CMainDoc fresh;
    fresh.DeleteContents();
    fresh.CheckPoint();
    ASSERT_EQ(fresh.Units.UnitIds[UNIT_LENGTH], 0);  // in
    ASSERT_EQ(fresh.DrawingGridSettings.SpanX.str(), "20@5");
    const std::size_t points = fresh.DrawingGridNodes.size();
    auto run = [&](UINT id) { ASSERT_TRUE(fresh.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; };
    auto spans = [&] {
        const DrawingGridSettings& g = fresh.DrawingGridSettings;
        return g.SpanX.str() + "|" + g.SpanY.str() + "|" + g.SpanZ.str();
    };
    Host.ExpectOk("CUnitsDlg", {{"Unit0", "m"}});
    run(ID_UNIT);
    EXPECT_EQ(spans(), "20@0.2|20@0.2|");
    ASSERT_EQ(fresh.DrawingGridNodes.size(), points);
    double far = 0;
    for (const pqNd& p : fresh.DrawingGridNodes)
        far = std::max(far, p.x);
    EXPECT_NEAR(far, 4.0, 1e-9) << "the grid is built again in metres";
    run(ID_UNDO);
    EXPECT_EQ(spans(), "20@5|20@5|");
    run(ID_REDO);
    EXPECT_EQ(spans(), "20@0.2|20@0.2|");

    fresh.DrawingGridSettings.SpanX = "10@3";
    Host.ExpectOk("CUnitsDlg", {{"Unit0", "ft"}});
    run(ID_UNIT);
    EXPECT_EQ(spans(), "10@9.84251969|20@0.656167979|");
}
