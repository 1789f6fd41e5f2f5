// The run drivers' frame: log, temporary model changes and their restoring, the failure
// ladder (messages and which results are cleared), undo checkpoints and view updates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelTools/pqException.h"

namespace {

// Drives the static, frequency, concrete and steel runs on a small portal frame and checks what
// surrounds the solving. Most tests install an area load converter, which the driver calls in the
// middle of a run: it can look at the temporarily changed model, throw, or report failure.
// Afterwards the tests compare the model, the log, the recorded message boxes, the checkpoint
// count and the solver thread id with what they were. The converter and the line receiver are set
// without naming a document, so they have to be taken out again after use.
constexpr UINT SystemModal = 0x00001000;

// Member order matters: Use refers to Host and must come after it, and members are destroyed in
// reverse, so the document goes while the dialog host is still in place. View is destroyed before
// Doc, which is why TearDown detaches it first.
struct DriverRun : ::testing::Test {
    RunFolder Folder;
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    TestDoc Doc;
    HintView View;

    void SetUp() override
    {
        BuildPortalFrame(Doc);
        Doc.ModelBasePath = (Folder.Dir / "portal").string();
        Doc.AddView(&View);
    }
    void TearDown() override
    {
        // Converters set by the tests capture locals by reference, so none may outlive its test.
        // With none set, a run uses the model library's conversion.
        SetAreaLoadConverter(nullptr);
        StopSolverWindow(&Doc);
        Doc.RemoveView(&View);
    }
    // Built from the current base path on each call, so it follows a test or a driver that changes
    // the path.
    std::string LogPath() const { return Doc.ModelBasePath + ".log"; }
    // A log that does not exist reads as an empty string, the same as an empty log.
    std::string ReadLog() const
    {
        std::ifstream in(LogPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A static result that a clearing call removes.
    void PutOldStaticResult()
    {
        pqResult6Val r;
        r.Id = 2;
        // One combination with one displacement is enough for HasStaticSolution to be true, so a
        // test can tell whether a failed run cleared it.
        Doc.CombinationResults.assign(1, pqCombResult{});
        Doc.CombinationResults[0].NodalDisplacements = {r};
    }
};

}  // namespace

TEST_F(DriverRun, StaticRunWritesTheLogKeepsResultsAndUpdatesViews)
{
    const int states = Doc.GetStateCount();
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_TRUE(MessageBoxTexts(Host).empty());
    EXPECT_NE(ReadLog().find("Static analysis"), std::string::npos);
    EXPECT_FALSE(Doc.SolverLog.is_open());
    // The second argument asks for an undo checkpoint: true adds one here, and the run with false
    // further down leaves the count alone.
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{-1});

    ASSERT_TRUE(RunStaticAnalysis(&Doc, false));
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
}

TEST_F(DriverRun, ALogThatCannotBeOpenedStopsEveryDriverBeforeItRuns)
{
    Doc.ModelBasePath = (Folder.Dir / "no such folder" / "portal").string();
    // The whole text is compared, with the system's own reason at its end, so all four drivers
    // must report the failure in the same words.
    const std::string expected = "Error opening file " + Doc.ModelBasePath
                                 + ".log\nMake sure you have rights to access the folder or file.\nCannot create a file beside "
                                 + Doc.ModelBasePath + ".log: No such file or directory";
    const std::vector<std::pair<const char*, std::function<bool()>>> drivers = {
        {"static", [&] { return RunStaticAnalysis(&Doc, true); }},
        {"frequency", [&] { return RunFrequencyAnalysis(&Doc, true, false, false); }},
        {"concrete", [&] { return RunConcreteDesign(&Doc, true, true); }},
        {"steel", [&] { return RunSteelDesign(&Doc); }},
    };
    for (const auto& [name, run] : drivers) {
        SCOPED_TRACE(name);
        Host.ClearRecords();
        View.Hints.clear();
        // Put back for each driver, so that every row starts from a model with results and a wrong
        // clearing shows up in its own row.
        PutOldStaticResult();
        const int states = Doc.GetStateCount();
        EXPECT_FALSE(run());
        const auto boxes = MessageBoxTexts(Host);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], expected);
        EXPECT_TRUE(Host.Records().back().type & SystemModal);
        EXPECT_TRUE(Doc.HasStaticSolution());  // nothing ran, nothing cleared
        EXPECT_EQ(Doc.GetStateCount(), states);
        EXPECT_TRUE(View.Hints.empty());
        // A failed open sets the stream's error state; it has to be reset, or the document would
        // carry it into later writes.
        EXPECT_FALSE(Doc.SolverLog.fail());
        EXPECT_NE(Doc.SolverThreadId, 0u);  // the new window stays open
    }
}

TEST_F(DriverRun, ANeverSavedModelKeepsItsLogInTheDataFolder)
{
    // A model never opened, saved or made new: its log goes where a new model's would, not
    // into the current folder.
    trelvo::test::Sandbox box {"analysis-unnamed", trelvo::test::Sandbox::SettingsAndData};
    const std::filesystem::path work = box.Folder("work");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is changed to an empty one to catch a
    // stray log, and put back before the first assertion, since a failing ASSERT leaves the test
    // at once.
    std::filesystem::current_path(work);
    Doc.ModelBasePath.clear();
    const bool ran = RunStaticAnalysis(&Doc, true);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran);
    // An empty base path plus the extension would give a file named just ".log" in the current
    // folder.
    EXPECT_FALSE(std::filesystem::exists(work / ".log"));
    const std::filesystem::path base(Doc.ModelBasePath);
    EXPECT_EQ(base.parent_path(), box.DataDir());
    // rfind with position 0 can match only at the start, so 0 means that the name begins with the
    // prefix.
    EXPECT_EQ(base.filename().string().rfind("_Unnamed", 0), 0u) << base;
    EXPECT_NE(ReadLog().find("Static analysis"), std::string::npos);
}

TEST_F(DriverRun, AreaLoadsAreConvertedForTheRunOnlyAndEveryCaseIsTried)
{
    // Two load cases with area loads; the conversion of the second one fails.
    pqLoadCase second;
    second.Id = 2;
    second.Label = "Snow";
    Doc.LoadCases.push_back(second);
    // Must come before the second case's loads are touched: CaseLoads[1] is indexed below without
    // a check.
    Doc.OnLoadCasesChanged();
    AddAreaLoad(Doc);
    pqAreaload a;
    a.Id = 5;
    Doc.CaseLoads[1].AreaLoads.push_back(a);
    // A copy by value, taken with the area loads in place, to compare with after the run.
    const std::vector<pqCaseLoad> before = Doc.CaseLoads;

    std::vector<std::tuple<int, bool, bool>> calls;
    // Does what a conversion does to the model: the area loads of the case go and a line load on
    // member 2 takes their place. Both changes have to be undone by the driver after the run.
    SetAreaLoadConverter([&](CpqStruct& m, int index, bool keep, bool first) {
        calls.emplace_back(index, keep, first);
        m.CaseLoads[static_cast<size_t>(index)].AreaLoads.clear();
        pqLnLoad l;
        l.Id = 2;
        m.CaseLoads[static_cast<size_t>(index)].LineLoads.push_back(l);
        // Case 0 gives true and case 1 gives false. The false result brings up a box but does not
        // stop the run.
        return index != 1;
    });
    EXPECT_TRUE(RunStaticAnalysis(&Doc, false));
    // One call per load case in order; the last flag is true for the first call only, and the keep
    // flag is false in both.
    EXPECT_EQ(calls, (std::vector<std::tuple<int, bool, bool>>{{0, false, true}, {1, false, false}}));
    EXPECT_EQ(MessageBoxTexts(Host),
              std::vector<CString>{"Error(s) encountered converting area loads to line loads.\nSee log file for details."});
    EXPECT_TRUE(Doc.HasStaticSolution());  // the run took place
    ASSERT_EQ(Doc.CaseLoads.size(), before.size());
    // Each case must be back to one area load and no line load, the failed case as well.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Doc.CaseLoads[i].AreaLoads.size(), before[i].AreaLoads.size());
        EXPECT_EQ(Doc.CaseLoads[i].LineLoads.size(), before[i].LineLoads.size());
    }
}

TEST_F(DriverRun, StaticFailureLadder)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* message;
        bool clearsResults;  // the driver clears; after a model failure the repair decides
    };
    // One row for each kind of exception the driver tells apart. A pqException's text is shown as
    // it is, a standard exception's gets "*ERROR*: " in front, and a thrown int, which has no
    // text, gets a fixed sentence. All three begin with the model's file name.
    const std::vector<Case> cases = {
        {"model library", [] { throw pqException("The model is unstable."); }, "portal: The model is unstable.", false},
        {"framework", [] { throw std::runtime_error("disk full"); }, "portal: *ERROR*: disk full", true},
        {"anything else", [] { throw 42; }, "portal: Static Solver terminated abnormally.", true},
    };
    AddAreaLoad(Doc);  // the failure comes from the conversion, inside the guarded part
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host.ClearRecords();
        PutOldStaticResult();
        SetAreaLoadConverter([&](CpqStruct&, int, bool, bool) -> bool {
            // Throws in every row, so the return below is never reached and the run ends inside
            // the conversion.
            c.fail();
            return true;
        });
        const int states = Doc.GetStateCount();
        EXPECT_FALSE(RunStaticAnalysis(&Doc, true));
        EXPECT_EQ(MessageBoxTexts(Host), std::vector<CString>{c.message});
        EXPECT_TRUE(Host.Records().back().type & SystemModal);
        // Rows with false assert nothing about the results, because there the outcome is not the
        // driver's decision.
        if (c.clearsResults) {
            EXPECT_FALSE(Doc.HasStaticSolution());
        }
        // The closing steps follow a failure as they follow a run.
        EXPECT_EQ(Doc.CaseLoads[0].AreaLoads.size(), 1u);
        EXPECT_FALSE(Doc.SolverLog.is_open());
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
    }
}

TEST_F(DriverRun, ASolverThatRefusesTheModelReportsItsText)
{
    AddAreaLoad(Doc);
    // A conversion that fails and leaves the area loads: the solver meets them and refuses.
    SetAreaLoadConverter([](CpqStruct&, int, bool, bool) { return false; });
    // The old result must not survive a refusal by the solver, or it would pass for the result of
    // this run.
    PutOldStaticResult();
    EXPECT_FALSE(RunStaticAnalysis(&Doc, false));
    const auto boxes = MessageBoxTexts(Host);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Error(s) encountered converting area loads to line loads.\nSee log file for details.");
    EXPECT_NE(boxes[1].Find("area loads"), -1);
    EXPECT_FALSE(Doc.HasStaticSolution());
}

TEST_F(DriverRun, AreaLoadsAreSpreadOntoTheMembersByDefault)
{
    // A wind pressure on the portal's plane, taken by its columns and beam: the run goes
    // through with the model library's conversion, and the model keeps its area load.
    pqAreaload a;
    a.Id = 1;
    // The four corners are the portal's own nodes in order around the frame, which lies in the X-Z
    // plane, so a load along Y acts square to it.
    a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 4;
    a.Direction = DIR_Y;
    a.Value = 1.0;
    Doc.CaseLoads[0].AreaLoads.push_back(a);
    EXPECT_TRUE(RunStaticAnalysis(&Doc, false));
    EXPECT_TRUE(Doc.HasStaticSolution());
    ASSERT_EQ(Doc.CaseLoads[0].AreaLoads.size(), 1u);
    // The line loads made for the run must be gone again, or the next run would count the pressure
    // twice.
    EXPECT_TRUE(Doc.CaseLoads[0].LineLoads.empty());
}

TEST_F(DriverRun, TrussMembersArePinnedForTheRunAndTheirReleasesComeBack)
{
    Doc.AnalysisOptions.ModelType = MODEL_3D_TRUSS;
    pqRels own;
    own.Id = 2;
    // Seven characters are copied: six digits and the terminating zero. Only member 2 has a
    // release of its own, and it differs from the pins set for the run, so a mix-up of the two
    // lists would show.
    std::copy_n("000001", 7, own.EndRelease);
    Doc.Releases = {own};
    AddAreaLoad(Doc);
    // The releases have to come back by both ways out of a run, so the second pass leaves it by an
    // exception.
    for (bool solverThrows : {false, true}) {
        SCOPED_TRACE(solverThrows ? "solver threw" : "solver ran");
        std::vector<pqRels> during;
        SetAreaLoadConverter([&](CpqStruct& m, int, bool, bool) -> bool {
            // The converter is called after the members are pinned, which makes it the place to
            // copy the temporary list.
            during = m.Releases;
            if (solverThrows)
                throw pqException("stop");
            m.CaseLoads[0].AreaLoads.clear();
            return true;
        });
        // The return value is not checked, as the second pass is meant to fail; only the releases
        // count here.
        RunStaticAnalysis(&Doc, false);
        // One entry per beam, numbered 1 to 3, with the same digits for all. Member 2's own
        // "000001" is replaced for the run, not merged.
        ASSERT_EQ(during.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(during[i].Id, static_cast<int>(i) + 1);
            EXPECT_STREQ(during[i].StartRelease, "000111");
            EXPECT_STREQ(during[i].EndRelease, "000011");
        }
        ASSERT_EQ(Doc.Releases.size(), 1u);
        EXPECT_EQ(Doc.Releases[0].Id, 2);
        EXPECT_STREQ(Doc.Releases[0].EndRelease, "000001");
    }

    // Without members the release list is empty during the run.
    Doc.Beams.clear();
    // A starting value the run cannot produce: a 0 afterwards proves that the converter was called
    // and saw an empty list.
    size_t duringCount = 99;
    SetAreaLoadConverter([&](CpqStruct& m, int, bool, bool) {
        duringCount = m.Releases.size();
        return true;
    });
    RunStaticAnalysis(&Doc, false);
    EXPECT_EQ(duringCount, 0u);
    EXPECT_EQ(Doc.Releases.size(), 1u);
}

TEST_F(DriverRun, FrequencyRunHoldsSupportsForMassAndPutsThemBack)
{
    std::copy_n("111000", 7, Doc.Supports[0].Restraint);
    Doc.GravitySettings.Multiplier = -1;  // the members' own mass
    AddAreaLoad(Doc);
    std::string during;
    SetAreaLoadConverter([&](CpqStruct& m, int, bool, bool) {
        // Taken in mid-run: each 1 of "111000" has become a 2 while the zeros stay, giving
        // "222000".
        during = m.Supports[0].Restraint;
        m.CaseLoads[0].AreaLoads.clear();
        return true;
    });
    // Batch mode keeps the options dialog away although the last argument asks for it; no answer
    // is scripted here.
    Doc.BatchMode = 1;
    // Cleared first, so that the flag found set afterwards can only come from the run.
    Doc.SetModifiedFlag(FALSE);
    EXPECT_TRUE(RunFrequencyAnalysis(&Doc, false, false, true));
    EXPECT_EQ(during, "222000");
    EXPECT_STREQ(Doc.Supports[0].Restraint, "111000");
    EXPECT_STREQ(Doc.Supports[1].Restraint, "111111");
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.EigenResults.size(), 3u);
    EXPECT_EQ(Doc.CaseLoads[0].AreaLoads.size(), 1u);
    EXPECT_TRUE(MessageBoxTexts(Host).empty());
    EXPECT_EQ(Doc.UnitsConverted, 0);
}

// Remembers whether the model still had eigen results when each box came up.
class ResultWatchingHost : public HeadlessDialogHost {
public:
    // Has to be set before the first box; while it is null, each box is noted as having no
    // results.
    const CpqStruct* Model = nullptr;
    // One entry per box, in the order they came up.
    std::vector<bool> HadResults;
    int MessageBox(const CString& text, const CString& caption, UINT type) override
    {
        // Looks at the model at the moment the box appears, then lets the base class record and
        // answer it as usual.
        HadResults.push_back(Model && !Model->EigenResults.empty());
        return HeadlessDialogHost::MessageBox(text, caption, type);
    }
};

TEST_F(DriverRun, FrequencyFailureLadderClearsBeforeTheAbnormalEndBox)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* message;
        bool resultsAtBox;
    };
    // Both failures end with no eigen results, but at different moments: a standard exception is
    // reported while they are still there, an unknown one only after they are cleared.
    const std::vector<Case> cases = {
        {"framework", [] { throw std::runtime_error("disk full"); }, "portal: *ERROR*: disk full", true},
        {"anything else", [] { throw 42; }, "portal: Frequency Solver terminated abnormally.", false},
    };
    AddAreaLoad(Doc);
    Doc.BatchMode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row, so HadResults and the records begin empty. It takes the place
        // of the fixture's host, so the boxes must be read from this one.
        ResultWatchingHost host;
        ScopedDialogHost use(host);
        host.Model = &Doc;
        Doc.EigenResults.assign(2, pqEigenResult{});
        Doc.ResultStamps = StampsTakingResultsAsTheModels(Doc);  // as a run would stamp them
        SetAreaLoadConverter([&](CpqStruct&, int, bool, bool) -> bool {
            c.fail();
            return true;
        });
        EXPECT_FALSE(RunFrequencyAnalysis(&Doc, false, false, true));
        EXPECT_EQ(MessageBoxTexts(host), std::vector<CString>{c.message});
        // Comparing the whole vector also checks that exactly one box came up.
        EXPECT_EQ(host.HadResults, std::vector<bool>{c.resultsAtBox});
        EXPECT_TRUE(Doc.EigenResults.empty());
    }
}

TEST_F(DriverRun, FrequencyOptionsDialog)
{
    Doc.FrequencyOptions.EigenNumber = 3;

    // Cancel: nothing stored, nothing run, and no window left.
    StartSolverWindow(&Doc);
    // Answers are scripted before the call that shows the dialog. The window was opened beforehand
    // so that Cancel has one to close.
    Host.ExpectCancel("CDynamicDlg");
    EXPECT_FALSE(RunFrequencyAnalysis(&Doc, true, false, true));
    EXPECT_EQ(Doc.SolverThreadId, 0u);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    // OK stores the options and runs nothing.
    Host.ExpectOk("CDynamicDlg", {{"EigenNumber", "7"}});
    // False here means that no run took place, not that storing failed; the new number is checked
    // next.
    EXPECT_FALSE(RunFrequencyAnalysis(&Doc, true, false, true));
    EXPECT_EQ(Doc.FrequencyOptions.EigenNumber, 7);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    // The run button stores them and runs.
    Host.ExpectResult("CDynamicDlg", 4, {{"EigenNumber", "5"}});
    // Result 4 is the run button's, as opposed to plain OK. The run's own result is left
    // unchecked, and the log file shows that it started.
    RunFrequencyAnalysis(&Doc, true, false, true);
    EXPECT_EQ(Doc.FrequencyOptions.EigenNumber, 5);
    EXPECT_TRUE(std::filesystem::exists(LogPath()));
    // All three scripted answers must have been used up by now.
    EXPECT_TRUE(Host.ScriptDone());

    // Without askOptions the dialog is not shown, but the run happens as with the run button.
    Host.ClearRecords();
    // The earlier run left this file, so it is removed to let its existence prove the next run.
    std::filesystem::remove(LogPath());
    RunFrequencyAnalysis(&Doc, true, false, false);
    EXPECT_TRUE(std::filesystem::exists(LogPath()));

    // Batch mode and a response-spectrum run never show it; the mass table neither, and it
    // runs without a new window.
    auto dialogs = [&] {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        return n;
    };
    Doc.BatchMode = 1;
    RunFrequencyAnalysis(&Doc, true, false, true);
    Doc.BatchMode = 0;
    // Batch mode is switched off again first, so that each run has just one reason to skip the
    // dialog.
    Doc.ResponseSpectrumSettings.ResponseSpectrumRun = 1;
    RunFrequencyAnalysis(&Doc, true, false, true);
    Doc.ResponseSpectrumSettings.ResponseSpectrumRun = 0;
    // The runs before left their window open; the masses run that follows has to close it and open
    // none.
    EXPECT_NE(Doc.SolverThreadId, 0u);
    RunFrequencyAnalysis(&Doc, true, true, true);
    EXPECT_EQ(Doc.SolverThreadId, 0u);
    EXPECT_EQ(dialogs(), 0);
}

TEST_F(DriverRun, DesignRunsClearTheirResultsOnFailureAndSteelAlwaysCheckpoints)
{
    pqPlateRcResult plate;
    plate.Id = 1;
    Doc.PlateRcResults = {plate};
    int states = Doc.GetStateCount();
    // Fails because the model has no static results. With its second argument false it adds no
    // checkpoint, whereas the steel driver has no such argument and adds one even when it fails.
    EXPECT_FALSE(RunConcreteDesign(&Doc, false, true));
    EXPECT_TRUE(Doc.PlateRcResults.empty());
    EXPECT_EQ(Doc.GetStateCount(), states);
    ASSERT_EQ(MessageBoxTexts(Host).size(), 1u);

    pqSteelResult steel;
    Doc.SteelResults = {steel};
    states = Doc.GetStateCount();
    EXPECT_FALSE(RunSteelDesign(&Doc));
    EXPECT_TRUE(Doc.SteelResults.empty());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    // One update from each of the two failed runs: the views must redraw because results were
    // cleared.
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{-1, -1}));
}

TEST_F(DriverRun, ARefusedDesignLeavesTheLogAsItWasNamesTheModelAndClosesItsWindow)
{
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"steel", [&] { return RunSteelDesign(&Doc); }, "portal: Run the static analysis before the steel design."},
        {"concrete", [&] { return RunConcreteDesign(&Doc, true, true); },
         "portal: Run the static analysis before the concrete design."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host.ClearRecords();
        {
            // Written anew for each row, and closed within the block so that the text is on disk
            // before the driver touches the log.
            std::ofstream(LogPath()) << "the frequency table of an earlier run\n";
        }
        EXPECT_FALSE(c.run());
        EXPECT_EQ(MessageBoxTexts(Host), std::vector<CString> {c.message});
        EXPECT_EQ(ReadLog(), "the frequency table of an earlier run\n");
        EXPECT_EQ(Doc.SolverThreadId, 0u);  // no empty solver window left
        // A refusal must not leave a temporary file beside the log either; such files carry this
        // mark in their names.
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Dir))
            EXPECT_EQ(entry.path().filename().string().find(".~save-"), std::string::npos) << entry.path();
    }
}

TEST_F(DriverRun, AFailedRunEndsItsLogWithTheReason)
{
    // Nothing holds the frame: the solver starts, writes its counts and refuses the mechanism.
    Doc.Supports.clear();
    EXPECT_FALSE(RunStaticAnalysis(&Doc, false));
    const auto boxes = MessageBoxTexts(Host);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].Left(8), "portal: ");
    // "portal: " is 8 characters long, so the rest is the bare reason, which the log has to
    // repeat.
    const std::string reason = boxes[0].Mid(8).str();
    const std::string log = ReadLog();
    EXPECT_EQ(log.rfind("Static analysis", 0), 0u) << log;
    const std::string last = "*ERROR*: " + reason + "\n";
    // Checked first because the sizes are unsigned: with a log shorter than the expected ending,
    // the subtraction below would wrap around.
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_NE(Doc.SolverThreadId, 0u);  // its messages stay on the screen
}

// Combinations that name a load case the model lacks: one message names every one of them, and
// the solver window, which stays up, ends with it instead of the step it stopped in.
TEST_F(DriverRun, ARunStoppedByTheModelNamesEveryBrokenCombinationAndEndsItsWindowWithIt)
{
    // W keeps its valid Wind term and gains a broken one, so it must be named for Live alone.
    Doc.LoadCombinations[0].Terms.push_back({"Live", 1.6});
    pqLoadComb live;
    live.Label = "L";
    live.Terms = {{"Live", 1.0}, {"Snow", 0.5}};
    Doc.LoadCombinations.push_back(live);
    Doc.OnLoadCombinationsChanged();
    std::vector<std::string> lines;
    SetSolverLineReceiver([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(RunStaticAnalysis(&Doc, false));
    // Taken out before the assertions, since a failing ASSERT would otherwise leave a receiver
    // that refers to a local vector.
    SetSolverLineReceiver(nullptr);
    // Ordered by combination, then by term. Live appears twice because it is reported for each
    // combination that uses it, not once per load case.
    const std::string reason = "Load combination W refers to load case Live, which does not exist\n"
                               "Load combination L refers to load case Live, which does not exist\n"
                               "Load combination L refers to load case Snow, which does not exist";
    EXPECT_EQ(MessageBoxTexts(Host), std::vector<CString> {("portal: " + reason).c_str()});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "*ERROR*: " + reason);
    EXPECT_NE(Doc.SolverThreadId, 0u);
}

TEST_F(DriverRun, TheLogGivesEquilibriumInTheModelsUnits)
{
    // The portal is in kN and kN-m: 10 kN sideways at the top of a 3 m column.
    ASSERT_TRUE(RunStaticAnalysis(&Doc, false));
    const std::string log = ReadLog();
    const std::size_t at = log.find("Equilibrium of load case Wind: loads (");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double fx = 0, fy = 0, fz = 0, mx = 0, my = 0, mz = 0;
    char force[16] = {}, moment[16] = {};
    // Eight fields: three forces and their unit, three moments and theirs. The width 15 leaves
    // room for the terminating zero in the 16-character buffers, and the blank before it keeps the
    // unit free of leading spaces.
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "Equilibrium of load case Wind: loads (%lf, %lf, %lf %15[^;]; %lf, %lf, %lf %15[^)])", &fx,
                          &fy, &fz, force, &mx, &my, &mz, moment),
              8)
        << line;
    EXPECT_NEAR(fx, 10.0, 1e-6) << line;
    EXPECT_STREQ(force, "kN");
    EXPECT_STREQ(moment, "kN-m");
    // About the origin: 10 kN at height 3 m along X turns about Y by 30 kN-m.
    EXPECT_NEAR(std::abs(my), 30.0, 1e-6) << line;
    // The supports must answer the 10 kN load with a reaction of the same size and opposite sign.
    EXPECT_NE(line.find("reactions (-10"), std::string::npos) << line;
}

TEST_F(DriverRun, TheModalLogNamesItsUnitsAndLinesUpItsColumns)
{
    Doc.BatchMode = 1;
    Doc.FrequencyOptions.EigenNumber = 3;
    // Two tonnes at each top corner, along every axis.
    for (int32_t node : {2, 3})
        for (int32_t direction : {DIR_X, DIR_Y, DIR_Z}) {
            pqNdLoad m;
            m.Id = node;
            m.Direction = direction;
            m.Value = 2.0;
            Doc.Masses.push_back(m);
        }
    ASSERT_TRUE(RunFrequencyAnalysis(&Doc, false, false, true)) << MessageBoxTexts(Host).front().str();
    std::istringstream log(ReadLog());
    std::string line, header;
    std::vector<std::string> rows;
    // The table: its heading, then one line per mode, each beginning with the mode's number.
    while (std::getline(log, line)) {
        if (header.empty() && line.find("Mode  ") == 0) {
            header = line;
        } else if (!header.empty()) {
            int mode = 0;
            // Rows must count up from 1 without a gap. The first line that breaks the count ends
            // the table, so numbers further down the log are not taken for modes.
            if (std::sscanf(line.c_str(), "%d", &mode) != 1 || mode != static_cast<int>(rows.size()) + 1)
                break;
            rows.push_back(line);
        }
    }
    ASSERT_FALSE(header.empty());
    EXPECT_NE(header.find("Period (sec)"), std::string::npos) << header;
    EXPECT_NE(header.find("Frequency (Hz)"), std::string::npos) << header;
    ASSERT_FALSE(rows.empty());
    // Every column ends where its heading ends.
    auto ends = [](const std::string& text, bool headings) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool last = i + 1 == text.size();
            // A heading holds single blanks ("Period (sec)"); columns are parted by two or more.
            const bool gap = !last && text[i + 1] == ' ' && (!headings || (i + 2 < text.size() && text[i + 2] == ' '));
            if (text[i] != ' ' && (last || gap))
                at.push_back(i);
        }
        return at;
    };
    // Comparing whole lists also catches a row with more or fewer columns than the heading.
    for (const std::string& row : rows)
        EXPECT_EQ(ends(row, false), ends(header, true)) << header << "\n" << row;
}
