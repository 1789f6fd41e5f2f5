#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "framework/core/DialogHost.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "framework/core/Threads.h"
#include "framework/core/WinApp.h"
#include "maindoc_fixture.h"
#include "tests/support/LockHolder.h"

namespace {

// A new document in an empty settings store, shown by one recording view.
struct MainDocTest : ::testing::Test {
    SettingsSandbox sandbox;
    CMainDoc doc;
    RecordingView view;

    void SetUp() override
    {
        doc.OnNewDocument();
        doc.AddView(&view);
    }
    void TearDown() override { doc.RemoveView(&view); }

    void GiveStaticResults() { doc.CombinationResults[0].NodalDisplacements.resize(1); }
};

TEST_F(MainDocTest, NotificationsWidenTheHintOnlyWhenTheirResultsExisted)
{
    doc.NotifyModelChanged(0x20);
    EXPECT_EQ(view.Hints.back(), 0x20);

    GiveStaticResults();
    doc.NotifyModelChanged(0);
    EXPECT_EQ(view.Hints.back(), -1);
    EXPECT_FALSE(doc.HasStaticSolution());

    doc.EigenResults.resize(1);  // a frequency analysis alone
    doc.NotifyModelChanged(0);
    EXPECT_EQ(view.Hints.back(), -1);
    EXPECT_TRUE(doc.EigenResults.empty());
}

// Whichever notification a change ends with, the results whose input it changed go and the
// others stay, as their stamps tell: a mass takes the modes, lambda the concrete design, a steel criterion the steel design, each leaving the static results; a notification
// of nothing changed keeps them all (and the hint).
TEST_F(MainDocTest, NotificationsClearTheResultsWhoseInputChanged)
{
    doc.Nodes.push_back(MakeNode(1, 0, 0, 0));
    doc.SteelCriteria.push_back(NewRecordIn<pqSteelCrit>(doc.Units));
    pqBm member;  // designed by the criterion
    member.Id = 1;
    member.Nodes[0] = member.Nodes[1] = 1;
    member.SteelCrit = 1;
    doc.Beams.push_back(member);
    GiveStaticResults();
    doc.EigenResults.resize(1);
    doc.PlateRcResults.resize(1);
    doc.SteelResults.resize(1);
    doc.ResultStamps = StampsTakingResultsAsTheModels(doc);

    doc.NotifyConcreteInputChanged(8);
    EXPECT_EQ(view.Hints.back(), 8);
    EXPECT_EQ(doc.SteelResults.size(), 1u);

    doc.Masses.push_back({1, 0, DIR_X, 2.0});
    doc.NotifyFrequencyInputChanged(4);
    EXPECT_EQ(view.Hints.back(), -1);
    EXPECT_TRUE(doc.EigenResults.empty());
    EXPECT_TRUE(doc.HasStaticSolution());
    EXPECT_EQ(doc.PlateRcResults.size(), 1u);

    doc.ConcreteDesignOptions.LightweightFactor = 0.75;
    doc.NotifyModelChanged(8);
    EXPECT_TRUE(doc.PlateRcResults.empty());
    EXPECT_EQ(doc.SteelResults.size(), 1u);

    doc.SteelCriteria[0].Cb = 1.5;
    doc.NotifyConcreteInputChanged(16);  // whichever notification: the stamps decide
    EXPECT_EQ(view.Hints.back(), -1);
    EXPECT_TRUE(doc.SteelResults.empty());
    EXPECT_TRUE(doc.HasStaticSolution());

    // Results made without a run carry no stamp: they are nobody's known, and go.
    doc.SteelResults.resize(1);
    doc.NotifyModelChanged(16);
    EXPECT_TRUE(doc.SteelResults.empty());
    EXPECT_TRUE(doc.HasStaticSolution());
}

TEST_F(MainDocTest, NotificationMarksModifiedResetsTheFlagAndCheckpoints)
{
    doc.ChangeResetFlag = 1;
    EXPECT_FALSE(doc.CanUndo());
    doc.NotifyModelChanged(0);
    EXPECT_EQ(doc.ChangeResetFlag, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    const std::string title = doc.GetTitle().str();
    EXPECT_EQ(title.substr(title.size() - 2), " *");
}

TEST(MainDocTitle, UnnamedModelsCountAndPathsLoseTheirFolder)
{
    SettingsSandbox sandbox;
    int count = 0;
    GetMainDocServices().NextUnnamedDocumentNumber = [&] { return ++count; };
    CMainDoc first, second, third;
    first.OnNewDocument();
    second.OnNewDocument();
    third.OnNewDocument();
    GetMainDocServices().NextUnnamedDocumentNumber = nullptr;

    // Companion files of a never-saved model go to the user's data folder, which is writable.
    EXPECT_EQ(third.ModelBasePath, (UnnamedModelFolder() + "_Unnamed3").str());
    EXPECT_NE(UnnamedModelFolder().Find("trelvo_maindoc_"), -1);
    EXPECT_EQ(third.GetTitle(), "_Unnamed3");
    third.SetModifiedFlag(TRUE);
    EXPECT_EQ(third.GetTitle(), "_Unnamed3 *");
    third.SetModifiedFlag(FALSE);
    EXPECT_EQ(third.GetTitle(), "_Unnamed3");

    third.SetPathName("/data/models/frame.trv", FALSE);
    third.SetModifiedFlag(TRUE);
    EXPECT_EQ(third.GetTitle(), "frame.trv *");
    third.SetPathName("C:\\models\\old.trv", FALSE);
    third.SetModifiedFlag(FALSE);
    EXPECT_EQ(third.GetTitle(), "old.trv");
    third.SetPathName("/top", FALSE);  // a separator in front only: kept whole
    third.SetModifiedFlag(FALSE);
    EXPECT_EQ(third.GetTitle(), "/top");
}

TEST_F(MainDocTest, UndoAndRedoRoundTripTheInput)
{
    doc.Nodes.push_back(MakeNode(1, 0, 0, 0));
    doc.Nodes.push_back(MakeNode(2, 5, 0, 0));
    doc.NotifyModelChanged(0);
    pqBm beam;
    beam.Id = 1;
    beam.Nodes[0] = 1;
    beam.Nodes[1] = 2;
    doc.Beams.push_back(beam);
    doc.Materials[0].E = 123.0;
    doc.NotifyModelChanged(0);
    GiveStaticResults();

    doc.Undo();
    EXPECT_EQ(doc.Nodes.size(), 2u);
    EXPECT_TRUE(doc.Beams.empty());
    EXPECT_EQ(doc.Materials[0].E, pqMat().E);
    EXPECT_FALSE(doc.HasStaticSolution());  // results never come back with a snapshot
    doc.Undo();
    EXPECT_TRUE(doc.Nodes.empty());
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();  // nothing left: no change
    EXPECT_TRUE(doc.Nodes.empty());

    doc.Redo();
    doc.Redo();
    EXPECT_EQ(doc.Beams.size(), 1u);
    EXPECT_EQ(doc.Materials[0].E, 123.0);
    EXPECT_FALSE(doc.CanRedo());

    // A change after an undo drops the redo branch.
    doc.Undo();
    doc.Nodes.push_back(MakeNode(3, 9, 0, 0));
    doc.NotifyModelChanged(0);
    EXPECT_FALSE(doc.CanRedo());
    doc.Undo();
    EXPECT_EQ(doc.Nodes.size(), 2u);
}

// A run checkpoints the input it solved: undoing back to that same input keeps the results,
// undoing to any other input drops them.
TEST_F(MainDocTest, UndoKeepsResultsOnlyOnTheInputTheyCameFrom)
{
    doc.Nodes.push_back(MakeNode(1, 0, 0, 0));
    doc.NotifyModelChanged(0);
    doc.Nodes.push_back(MakeNode(2, 5, 0, 0));
    doc.NotifyModelChanged(0);
    GiveStaticResults();  // the run
    doc.EigenResults.resize(1);
    doc.ResultStamps = StampsTakingResultsAsTheModels(doc);
    doc.CheckPoint();     // its checkpoint
    doc.Nodes[0].Flags |= RECORD_SELECTED;  // selecting takes no checkpoint

    doc.Undo();
    EXPECT_TRUE(doc.HasStaticSolution());
    EXPECT_EQ(doc.EigenResults.size(), 1u);
    EXPECT_EQ(doc.Nodes[0].Flags, 0u) << "the snapshot's marks are restored";
    doc.Redo();
    EXPECT_TRUE(doc.HasStaticSolution());

    doc.Undo();
    doc.Undo();  // one node: another model
    EXPECT_EQ(doc.Nodes.size(), 1u);
    EXPECT_FALSE(doc.HasStaticSolution());
    EXPECT_TRUE(doc.EigenResults.empty());
    doc.Redo();
    EXPECT_EQ(doc.Nodes.size(), 2u);
    EXPECT_FALSE(doc.HasStaticSolution()) << "dropped results never come back";
}

TEST_F(MainDocTest, UndoLevelsBoundTheHistory)
{
    doc.SetUndoLevels(2);
    for (int i = 1; i <= 5; ++i) {
        doc.Nodes.push_back(MakeNode(i, i, 0, 0));
        doc.NotifyModelChanged(0);
    }
    doc.Undo();
    doc.Undo();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.Nodes.size(), 3u);

    // Clear Undo & Redo: no levels, a checkpoint, the levels back.
    doc.SetUndoLevels(0);
    doc.CheckPoint();
    doc.SetUndoLevels(100);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    doc.Nodes.clear();
    doc.NotifyModelChanged(0);
    doc.Undo();
    EXPECT_EQ(doc.Nodes.size(), 3u);
}

TEST_F(MainDocTest, LoadCaseChangesKeepColoursAndViewFlags)
{
    doc.CaseColorList[0] = 0x123456;
    view.Settings.LoadCaseShown = {0};
    pqLoadCase inertia, other, embedded;
    inertia.Label = "INERTIA_LOADCASE_X";
    other.Label = "Live";
    embedded.Label = "My INERTIA_LOADCASE_";
    doc.LoadCases.push_back(inertia);
    doc.LoadCases.push_back(other);
    doc.LoadCases.push_back(embedded);
    doc.OnLoadCasesChanged();

    EXPECT_EQ(doc.CaseLoads.size(), 4u);
    std::vector<COLORREF> defaults(4);
    CColorDataDlg::GetCaseDefaults(defaults);
    EXPECT_EQ(doc.CaseColorList, (std::vector<COLORREF>{0x123456, defaults[1], defaults[2], defaults[3]}));
    EXPECT_EQ(view.Settings.LoadCaseShown, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(doc.ViewSetting.LoadCaseShown.size(), 1u);  // the document's copy is not resized

    doc.LoadCases.resize(2);
    doc.OnLoadCasesChanged();
    EXPECT_EQ(doc.CaseLoads.size(), 2u);
    EXPECT_EQ(doc.CaseColorList, (std::vector<COLORREF>{0x123456, defaults[1]}));
    EXPECT_EQ(view.Settings.LoadCaseShown, (std::vector<int>{0, 0}));

    doc.LoadCombinations.resize(3);
    doc.OnLoadCombinationsChanged();
    EXPECT_EQ(doc.CombinationResults.size(), 3u);
}

TEST_F(MainDocTest, LoadCaseColours)
{
    double rgba[4] = {-1, -1, -1, -1};
    doc.CaseColorList[0] = RGB(255, 0, 51);
    doc.GetLoadCaseColor(rgba, 0);
    EXPECT_DOUBLE_EQ(rgba[0], 1.0);
    EXPECT_DOUBLE_EQ(rgba[1], 0.0);
    EXPECT_DOUBLE_EQ(rgba[2], 0.2);
    EXPECT_DOUBLE_EQ(rgba[3], 1.0);

    doc.CaseColorList[0] = doc.ColorTable[0];  // the background: drawn inverted
    doc.GetLoadCaseColor(rgba, 0);
    const COLORREF inverted = ~doc.ColorTable[0];
    EXPECT_DOUBLE_EQ(rgba[0], (inverted & 255) / 255.0);

    double untouched[4] = {-1, -1, -1, -1};
    doc.GetLoadCaseColor(untouched, 1);
    doc.GetLoadCaseColor(untouched, -1);
    EXPECT_EQ(untouched[0], -1.0);

    // A case list that grew behind the colours' back: every colour takes its default.
    doc.CaseColorList[0] = 0x123456;
    doc.LoadCases.push_back(pqLoadCase{});
    doc.GetLoadCaseColor(rgba, 1);
    std::vector<COLORREF> defaults(2);
    CColorDataDlg::GetCaseDefaults(defaults);
    EXPECT_EQ(doc.CaseColorList, defaults);
}

TEST_F(MainDocTest, RotatedExtents)
{
    // No nodes: the drawing grid's box (the default grid is 100 by 100 in x and y).
    doc.GetRotatedModelExtents(0, 0, 0);
    EXPECT_NEAR(doc.ModelExtents[3], 100.0, 1e-12);
    EXPECT_NEAR(doc.ModelExtents[4], 100.0, 1e-12);

    // One node is a single point: the grid again.
    doc.Nodes.push_back(MakeNode(1, 300, 300, 300));
    doc.GetRotatedModelExtents(0, 0, 0);
    EXPECT_NEAR(doc.ModelExtents[3], 100.0, 1e-12);

    doc.Nodes.push_back(MakeNode(2, 310, 300, 300));
    doc.GetRotatedModelExtents(0, 0, 90);  // about z: x becomes y
    EXPECT_NEAR(doc.ModelExtents[1], 300, 1e-4);
    EXPECT_NEAR(doc.ModelExtents[4], 310, 1e-4);
    EXPECT_NEAR(doc.ModelExtents[0], -300, 1e-4);

    // Mesh points widen the box.
    pqMeshPoint p;
    p.x = -50;
    doc.MeshModel.PointMap["P1"] = p;
    doc.GetRotatedModelExtents(0, 0, 0);
    EXPECT_EQ(doc.ModelExtents[0], -50);
    EXPECT_EQ(doc.ModelExtents[3], 310);

    // Nothing at all: zeros.
    doc.Nodes.clear();
    doc.MeshModel.clear();
    doc.DrawingGridNodes.clear();
    doc.GetRotatedModelExtents(10, 20, 30);
    for (double e : doc.ModelExtents)
        EXPECT_EQ(e, 0.0);
}

TEST_F(MainDocTest, DrawingGridIsRotatedThenMoved)
{
    doc.DrawingGridSettings.SpanX = "1@10";
    doc.DrawingGridSettings.SpanY = "";
    doc.DrawingGridSettings.Axis = 2;
    doc.DrawingGridSettings.Angle = 90;
    doc.DrawingGridSettings.Origin[0] = 10;
    doc.BuildDrawingGrid();
    ASSERT_EQ(doc.DrawingGridNodes.size(), 2u);
    EXPECT_DOUBLE_EQ(doc.DrawingGridNodes[0].x, 10);
    // 0.017453293 rad per degree is a little more than pi/180.
    EXPECT_NEAR(doc.DrawingGridNodes[1].x, 10 + 10 * std::cos(90 * 0.017453293), 1e-15);
    EXPECT_LT(doc.DrawingGridNodes[1].x, 10 - 1e-7);
    EXPECT_NEAR(doc.DrawingGridNodes[1].y, 10, 1e-12);

    doc.DrawingGridSettings.SpanX = "100000@1";
    doc.DrawingGridSettings.SpanY = "100000@1";
    doc.BuildDrawingGrid();
    EXPECT_TRUE(doc.DrawingGridNodes.empty());
}

TEST(MainDocLifetime, ClosingStopsTheSolverWindowThread)
{
    SettingsSandbox sandbox;
    std::atomic<bool> ended{false};
    auto doc = std::make_unique<CMainDoc>();
    doc->OnNewDocument();
    DWORD id = 0;
    doc->SolverThreadHandle = CThreadHandle::Begin(
        [&] {
            MSG msg;
            while (GetMessage(&msg)) {
            }
            ended = true;
            return 0u;
        },
        &id);
    doc->SolverThreadId = id;
    doc.reset();
    EXPECT_TRUE(ended);
}

}  // namespace

// Every example the program ships opens in the document, including those saved without a view.
TEST(MainDocOpen, EveryExampleOpens)
{
    SettingsSandbox sandbox;
    HeadlessDialogHost host;
    ScopedDialogHost use{host};
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRELVO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".trv")
            continue;
        CMainDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(entry.path().string().c_str())) << entry.path();
        for (const auto& record : host.Records())
            ADD_FAILURE() << entry.path() << ": " << record.name.GetString();
        host.ClearRecords();
        ++opened;
    }
    EXPECT_GE(opened, 6);
}

// What a killed run or save left beside a model goes when the model is opened: the temporaries
// of the model's own files that no process holds locked; a running save's stay, and so do
// another model's.
TEST(MainDocOpen, OpeningAModelClearsTheTemporariesKilledRunsLeft)
{
    SettingsSandbox sandbox;
    HeadlessDialogHost host;
    ScopedDialogHost use {host};
    const std::filesystem::path folder = sandbox.Folder("models");
    const std::filesystem::path model = folder / "frame3d.trv";
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", model);
    // Killed saves' leftovers are unlocked, whatever process their names give (this test's own,
    // alive); a run in another PID namespace names a process that is none here and holds its lock.
    const std::string dead = std::to_string(trelvo::test::EndedProcessId()), live = std::to_string(::getpid());
    const std::vector<std::string> stale = {"frame3d.log.~save-" + dead + "-a1b2c3",
                                            "frame3d.trv.~save-" + live + "-d4e5f6"};
    const std::string running = "frame3d.log.~save-" + dead + "-g7h8i9";
    const std::string otherModel = "frame3d.trv.old.~save-" + dead + "-j0k1l2";
    for (const std::string& name : stale)
        std::ofstream(folder / name) << "half a log";
    std::ofstream(folder / running) << "a run going on";
    std::ofstream(folder / otherModel) << "another model's";
    trelvo::test::LockHolder holder(folder / running);
    ASSERT_TRUE(holder.Holding());

    CMainDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(model.string().c_str()));
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(folder / running));
    EXPECT_TRUE(std::filesystem::exists(folder / otherModel));
}
