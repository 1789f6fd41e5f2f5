// Frequency Analysis and the two Perform Design commands through the document's routing.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "libs/zelTrelvoDlgs/CResultsDlg.h"
#include "tests/support/Sandbox.h"

namespace {

using Record = HeadlessDialogHost::Record;

// Runs the frequency analysis and the design commands on copies of example models, with a scripted
// host answering the dialogs and recording the message boxes. A test opens an example, runs a
// command by its id through the document's routing, and compares the results, the checkpoint count
// and the written model text with their state before. Design needs a static solution, so the
// analysis command has to run ahead of it.
class RunCommands : public ::testing::Test {
protected:
    void SetUp() override { RegisterDocumentCommands(); }
    // TearDown runs before the fixture's members are destroyed, so the document is still alive
    // when its solver window is stopped.
    void TearDown() override { StopSolverWindow(&Doc); }

    void Open(const char* example)
    {
        // The model is opened from a copy in the sandbox, so the log that a run writes beside it
        // does not land among the examples. copy_file throws if the target exists, so one test
        // cannot open the same example twice.
        const auto path = Box.Root() / example;
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/" + example, path);
        // A failed assertion leaves only this helper; the calling test goes on to its next
        // statement.
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        Doc.SteelSectionTablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> out;
        // For a message box the record's name is the message text, which is what the tests
        // compare.
        for (const Record& r : Host.Records())
            if (r.kind == Record::Kind::MessageBox)
                out.push_back(r.name);
        return out;
    }

    // Members are destroyed in reverse order, so the document goes first, while the dialog host
    // and the sandbox still exist. Keep the document last.
    trelvo::test::Sandbox Box {"run-commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
};

}  // namespace

// The options dialog's three closings; a run leaves the model's text as it was.
TEST_F(RunCommands, FrequencyAnalysisAsksForItsOptionsEvenAfterAResponseSpectrumRun)
{
    Open("modal_frame.trv");
    struct Case {
        const char* name;
        int result;
        HeadlessDialogHost::Values values;
        bool modes;
        int checkpoints;
        bool sameText;
    };
    // The cases share one document and their order matters: the OK case stores 5 modes and the run
    // case then computes them, as the checks after the loop expect. Result 4 closes the dialog and
    // starts the analysis.
    const Case cases[] = {
        {"cancel", IDCANCEL, {}, false, 0, true},
        {"OK stores the options", IDOK, {{"EigenNumber", "5"}}, false, 1, false},
        {"run", 4, {}, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.ClearResult();
        // Stands for an earlier response spectrum run. The command must reset it however the
        // dialog is closed, even by a cancel.
        Doc.ResponseSpectrumSettings.ResponseSpectrumRun = 1;
        const std::string text = ModelText();
        const int states = Doc.GetStateCount();
        Host.ClearRecords();
        Host.ExpectResult("CDynamicDlg", c.result, c.values);
        Run(ID_FREQUENCY);
        ASSERT_TRUE(Host.ScriptDone());
        EXPECT_EQ(Doc.ResponseSpectrumSettings.ResponseSpectrumRun, 0);
        EXPECT_EQ(Doc.EigenSolution(), c.modes);
        EXPECT_EQ(Doc.GetStateCount(), states + c.checkpoints);
        // Works in both directions: a cancel and a run must leave the text alone, while an OK must
        // change it.
        EXPECT_EQ(ModelText() == text, c.sameText);
        EXPECT_TRUE(Boxes().empty());
    }
    EXPECT_EQ(Doc.FrequencyOptions.EigenNumber, 5);
    EXPECT_EQ(static_cast<int>(Doc.EigenResults.size()), 5);
}

// Mode Participation Factors needs no response spectrum run: after a frequency run it shows
// the effective mass ratios that the run wrote to its log, mode by mode.
TEST_F(RunCommands, ParticipationFactorsAfterAFrequencyRunAreThoseOfItsLog)
{
    Open("modal_frame.trv");
    CResultsDlg before;
    before.Model = &Doc;
    before.ResultTableNumber = 36;
    before.MakeRows();
    // Without results the table holds a single row that carries the advice, not zero rows.
    ASSERT_EQ(before.RowCount(), 1u);
    EXPECT_EQ(before.Cell(0, 0),
              CString("No results: run Frequency Analysis or Response Spectrum Analysis to fill this table."));

    Host.ExpectResult("CDynamicDlg", 4);
    Run(ID_FREQUENCY);
    ASSERT_TRUE(Doc.EigenSolution());
    ASSERT_TRUE(Doc.ResponseSpectrumResults.empty());

    // The log's mode lines: mode, eigenvalue, period, frequency, three Gammas, MassX, MassY, MassZ, sums.
    std::ifstream log(Doc.ModelBasePath + ".log");
    std::string line;
    std::vector<std::array<double, 4>> logged;  // period, MassX, MassY, MassZ
    bool table = false;
    while (std::getline(log, line)) {
        if (line.find("Mode  Eigenvalue") != std::string::npos) {
            table = true;
            continue;
        }
        int mode;
        double v[12];
        // Only a line with the mode number and twelve values gives 13 conversions, so rules, blank
        // lines and text are skipped. v[0] is the eigenvalue, which puts the period in v[1], the
        // Gammas in v[3] to v[5], the mass ratios in v[6] to v[8] and the sums in v[9] to v[11].
        if (table
            && std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &mode, &v[0], &v[1],
                           &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11])
                   == 13)
            logged.push_back({v[1], v[6], v[7], v[8]});
    }
    // Guards the comparison below: if the log's layout changed and no line could be read, the loop
    // would otherwise pass without checking a mode.
    ASSERT_EQ(logged.size(), Doc.EigenResults.size());

    CResultsDlg d;
    d.Model = &Doc;
    d.ResultTableNumber = 36;
    d.MakeRows();
    ASSERT_EQ(d.RowCount(), logged.size());
    const std::vector<CString> headings = d.Headings();
    ASSERT_EQ(headings.size(), 5u);
    EXPECT_EQ(headings[1], CString("Period (sec)"));
    EXPECT_EQ(headings[2], CString("SX-Participation"));
    double sumX = 0;
    for (size_t r = 0; r < logged.size(); ++r) {
        EXPECT_EQ(d.Cell(r, 0), CString(std::to_string(r + 1).c_str()));
        // The period's tolerance is relative, 0.0005 for a period of 0.5, because the table and
        // the log both hold rounded text. The ratios get a fixed 1e-4.
        EXPECT_NEAR(std::stod(d.Cell(r, 1).str()), logged[r][0], 1e-3 * logged[r][0]) << "mode " << r + 1;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::stod(d.Cell(r, 2 + k).str()), logged[r][1 + k], 1e-4) << "mode " << r + 1 << ", " << k;
        sumX += logged[r][1];
    }
    EXPECT_GT(sumX, 0.5) << "the frame's modes carry most of its mass along X";
}

TEST_F(RunCommands, FailedFrequencyRunEndsWithTheDriversMessageAndChangesNothingElse)
{
    Open("modal_frame.trv");
    // The count is set in the document, not through the script, so the 0 reaches the analysis when
    // the dialog is closed with its run result.
    Doc.FrequencyOptions.EigenNumber = 0;
    const std::string text = ModelText();
    Host.ExpectResult("CDynamicDlg", 4);
    Run(ID_FREQUENCY);
    const std::vector<CString> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box names the model it ran on.
    EXPECT_EQ(boxes[0], CString("modal_frame: The number of modes to compute is 0: it must be at least 1."));
    EXPECT_FALSE(Doc.EigenSolution());
    EXPECT_EQ(ModelText(), text);
}

TEST_F(RunCommands, PerformDesignRunsTheDesignWithOneCheckpoint)
{
    struct Case {
        const char* example;
        UINT id;
        std::function<bool(const CMainDoc&)> designed;
    };
    const Case cases[] = {
        {"slab_rc.trv", ID_RCRUN, [](const CMainDoc& d) { return !d.PlateRcResults.empty(); }},
        {"steel_frame.trv", ID_SRUN, [](const CMainDoc& d) { return d.SteelResults.size() == d.Beams.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.example);
        Open(c.example);
        Run(ID_RUN);
        ASSERT_TRUE(Doc.HasStaticSolution());
        ASSERT_FALSE(c.designed(Doc));
        // Counted after the static run, so that the difference is the design's own checkpoint.
        const int states = Doc.GetStateCount();
        Host.ClearRecords();
        Run(c.id);
        EXPECT_TRUE(c.designed(Doc));
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
        // front() is evaluated only when the expectation fails, and then there is a box to show.
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().str();
    }
}
