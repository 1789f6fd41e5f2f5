// Response Spectra Library and Response Spectrum Analysis through the document's routing, with
// the spectra library in the test's own data folder.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelFEM/RsaCurveLibrary.h"
#include "libs/zelTrelvoDlgs/RsaLibraryDlg.h"
#include "tests/support/Sandbox.h"

namespace {

using Record = HeadlessDialogHost::Record;

// The text is compared whole with the recorded message box, so a change of wording in the command
// must be repeated here.
const char* const NoModes = "You must perform Frequency Analysis before running Response Spectrum Analysis";
const char* const Question =
    "Some spectra in the current file are not part of your spectra library. It is recommended that you add these "
    "spectra to your spectra library before running the spectrum analysis.\nDo you want to add these spectra to "
    "your spectra library?";

// Builds a spectrum from (period, acceleration) pairs and sets nothing but the name and the
// points. The points are taken by value and moved, so a braced list at the call is enough.
pqSpectrum Spectrum(const std::string& name, std::vector<std::pair<double, double>> points)
{
    pqSpectrum s;
    s.Name = name;
    s.Points = std::move(points);
    return s;
}

// SetUp writes the library as flat spectrum, Site A, Site B, so these sit at positions 0, 1 and 2.
// The expected positions in the tests below rest on that order.
const pqSpectrum SiteA = Spectrum("Site A", {{0, 0.4}, {0.5, 1.0}, {2, 0.3}});
const pqSpectrum SiteB = Spectrum("Site B", {{0, 0.2}, {1, 0.5}});
// Named as a library spectrum, with other points.
const pqSpectrum OtherSiteA = Spectrum("site a", {{0, 0.5}, {1, 0.5}});

// Keeps the hint of each update in the order received, so a test can check both how many updates a
// command sent and which came last.
class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Each test gets its own sandbox, scripted dialog host, document opened from the example model,
// and a library of three spectra. Commands go in through Run, and their effects are read from the
// host's records, the document, the view's hints and the library file.
class ResponseSpectrumCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        const auto path = Box.Root() / "modal_frame.trv";
        // The model is opened from a copy in the sandbox, so nothing a test does to the document's
        // file can reach the example in the source tree.
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/modal_frame.trv", path);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a model
        // that did not open.
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        Doc.AddView(&View);
        WriteLibrary({FlatSpectrum(), SiteA, SiteB});
    }
    void TearDown() override
    {
        StopSolverWindow(&Doc);
        // View is declared after Doc and so is destroyed before it. Detaching it here keeps the
        // document from listing a view that no longer exists.
        Doc.RemoveView(&View);
    }

    static void WriteLibrary(std::vector<pqSpectrum> spectra)
    {
        // The library's folder may not exist yet in a fresh sandbox; create_directories accepts
        // one that is already there, so tests can call this again to replace the library.
        std::filesystem::create_directories(std::filesystem::path(GetSpectrumFileName()).parent_path());
        CResponseSpectrumManager library;
        library.SetSpectra(std::move(spectra));
        // ASSERT needs a void function and leaves just this helper. A failed write therefore stops
        // a test when it happens in SetUp, while a later call marks the test failed and lets it go
        // on.
        ASSERT_TRUE(library.SaveFile(GetSpectrumFileName()));
    }
    // Loads the file into a new manager, so the tests see what a command saved and not what it
    // holds in memory. The function returns a value, which rules out ASSERT, hence EXPECT with the
    // loader's own error text.
    static std::vector<pqSpectrum> ReadLibrary()
    {
        CResponseSpectrumManager library;
        EXPECT_TRUE(library.LoadFile(GetSpectrumFileName())) << library.LastError();
        return library.GetSpectra();
    }
    // Modes as a frequency run leaves them; the commands look only at their presence.
    void PutModes()
    {
        Doc.EigenResults.resize(2);
        Doc.EigenResults[0].Eigenvalue = 100;
        Doc.EigenResults[1].Eigenvalue = 400;
    }
    // Sets the model's own copies for X, Y and Z but not the library positions Setting1 to
    // Setting3. The analysis command works those out by looking the copies up in the library.
    void SetModelSpectra(const pqSpectrum& x, const pqSpectrum& y, const pqSpectrum& z)
    {
        Doc.ResponseSpectrumSettings.Spectra[0] = x;
        Doc.ResponseSpectrumSettings.Spectra[1] = y;
        Doc.ResponseSpectrumSettings.Spectra[2] = z;
    }
    // Checks that the document routed the command, not that the command succeeded; refusals show
    // up in the recorded message boxes.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // Filters the records by kind and keeps their order. For a message box the record's name is
    // its text, for a dialog its class name, which is what Boxes and Dialogs pass on.
    std::vector<Record> Shown(Record::Kind kind) const
    {
        std::vector<Record> out;
        for (const Record& r : Host.Records())
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> out;
        for (const Record& r : Shown(Record::Kind::MessageBox))
            out.push_back(r.name);
        return out;
    }
    std::vector<CString> Dialogs() const
    {
        std::vector<CString> out;
        for (const Record& r : Shown(Record::Kind::Dialog))
            out.push_back(r.name);
        return out;
    }

    // The order of these members matters. The sandbox comes first, so it is in place before the
    // document is built, and Host precedes the Use that installs it. Destruction runs backwards,
    // so the document goes while sandbox and host still exist.
    trelvo::test::Sandbox Box {"rsa-commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
};

}  // namespace

TEST_F(ResponseSpectrumCommands, WithoutModesOnlyTheMessageAndTheSolverWindowIsStopped)
{
    StartSolverWindow(&Doc);
    ASSERT_NE(Doc.SolverWindow, nullptr);
    // Drops whatever starting the solver window recorded, so the boxes and dialogs checked below
    // come from the command alone.
    Host.ClearRecords();
    // Comparing the count before and after shows that a refused command takes no undo state.
    const int states = Doc.GetStateCount();
    Run(ID_SPECTRUMANALYSIS);
    EXPECT_EQ(Doc.SolverWindow, nullptr);
    EXPECT_EQ(Boxes(), std::vector<CString>{NoModes});
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Doc.GetStateCount(), states);
}

// The question, the library afterwards and the dialog's spectrum positions, for model spectra
// in and out of the library; the analysis dialog is cancelled each time.
TEST_F(ResponseSpectrumCommands, SpectraCheckedAgainstTheLibrary)
{
    struct Case {
        const char* name;
        pqSpectrum x, y, z;
        int answer;  // to the question; 0: no question expected
        std::vector<std::string> names;  // the model's spectra afterwards
        std::vector<int> positions;      // in the dialog
        size_t librarySize;
    };
    const pqSpectrum onePoint = Spectrum("One point", {{0, 1}});
    // A match needs the name and the points: "site a" with other points is not Site A, so it gets
    // -1 unless added. Names clash without regard to case, hence "site a (2)". An added spectrum
    // goes to the end: with three entries present it lands at position 3 and the size becomes 4,
    // also when two directions share it.
    const Case cases[] = {
        {"all in the library", SiteB, SiteA, FlatSpectrum(), 0, {"Site B", "Site A", FlatSpectrum().Name}, {2, 1, 0}, 3},
        {"yes: a clashing name is made unique", OtherSiteA, SiteA, SiteA, IDYES,
         {"site a (2)", "Site A", "Site A"}, {3, 1, 1}, 4},
        {"no: nothing changes", OtherSiteA, SiteA, SiteA, IDNO, {"site a", "Site A", "Site A"}, {-1, 1, 1}, 3},
        {"yes: one spectrum missing twice is added once", OtherSiteA, OtherSiteA, SiteB, IDYES,
         {"site a (2)", "site a (2)", "Site B"}, {3, 3, 2}, 4},
        {"yes: a spectrum the library cannot hold stays out", onePoint, SiteA, SiteA, IDYES,
         {"One point", "Site A", "Site A"}, {-1, 1, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Yes in the previous case saved a new entry. Without this rewrite "site a (2)" would
        // still be in the file and the next case would start from four spectra.
        WriteLibrary({FlatSpectrum(), SiteA, SiteB});
        PutModes();
        // Set again for each case because a Yes can rename the model's copy as well.
        SetModelSpectra(c.x, c.y, c.z);
        Host.ClearRecords();
        // Replies are queued in the order the command asks: the question about missing spectra
        // first, then the analysis dialog.
        if (c.answer)
            Host.ExpectMessageBox(c.answer);
        Host.ExpectCancel("CResponseSpectrumAnalysisDlg");
        Run(ID_SPECTRUMANALYSIS);
        // Confirms that the queued replies were used, so a question or dialog that never came up
        // fails here and not in some later case.
        ASSERT_TRUE(Host.ScriptDone());

        const std::vector<CString> boxes = Boxes();
        if (c.answer) {
            // Fatal, because the next lines read the first box.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], CString(Question));
            // The low byte holds the button set and the icon, here 0x04 | 0x20 = 0x24. Masking
            // leaves out higher flags such as the default button.
            EXPECT_EQ(Shown(Record::Kind::MessageBox)[0].type & 0xFFu, unsigned(MB_YESNO | MB_ICONQUESTION));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(Dialogs(), std::vector<CString>{"CResponseSpectrumAnalysisDlg"});
        const pqResponseSpectrumSettings& rs = Doc.ResponseSpectrumSettings;
        // After a Yes the model must carry the name the library gave the spectrum, otherwise the
        // next lookup would miss it again.
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(rs.Spectra[d].Name, c.names[d]) << d;
        // Stored before the dialog, so they stay after Cancel.
        EXPECT_EQ((std::vector<int>{rs.Setting1, rs.Setting2, rs.Setting3}), c.positions);
        // The dialog was cancelled, so an added spectrum found in the file was saved before the
        // dialog opened.
        const std::vector<pqSpectrum> library = ReadLibrary();
        // Fatal, because the loop below indexes the library with the expected positions, up to 3.
        ASSERT_EQ(library.size(), c.librarySize);
        for (int d = 0; d < 3; ++d) {
            const int p = c.positions[d];
            // -1 means the spectrum is not in the library, so there is no entry to compare with.
            if (p >= 0) {
                EXPECT_EQ(library[p].Name, rs.Spectra[d].Name);
                EXPECT_EQ(library[p].Points, rs.Spectra[d].Points);
            }
        }
    }
}

TEST_F(ResponseSpectrumCommands, DamagedLibraryStopsWithThePath)
{
    // With modes present the analysis command gets past its first check and reaches the library,
    // so both commands in the loop fail for the same reason.
    PutModes();
    {
        // The block closes the stream, so the text is on disk before a command reads it. The bad
        // number stands on the fourth line, which is the line the message must name.
        std::ofstream damaged(GetSpectrumFileName(), std::ios::trunc);
        damaged << "\"Site A\"\n0 3\n0 0.4\n0.5 oops\n";
    }
    for (UINT id : {ID_SPECTRUMANALYSIS, ID_SPECTRA}) {
        Host.ClearRecords();
        const int states = Doc.GetStateCount();
        Run(id);
        const std::vector<CString> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << id;
        // Find returns 0 for a match at the start, so the message must open with this text and the
        // path; -1 in the next check means not found.
        EXPECT_EQ(boxes[0].Find("Error loading file " + GetSpectrumFileName()), 0) << boxes[0].str();
        EXPECT_NE(boxes[0].Find("line 4"), -1) << "the damaged line is named: " << boxes[0].str();
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(Doc.GetStateCount(), states);
    }
}

// OK stores the settings; the responses go with them, and so do the static results where a
// combination holds a spectrum part; the modes are none of the spectrum's input and stay.
TEST_F(ResponseSpectrumCommands, OkStoresTheSettingsAndClearsResults)
{
    // Kept so that the second pass starts from the opened model's settings and not from what OK
    // stored in the first.
    const pqResponseSpectrumSettings settings = Doc.ResponseSpectrumSettings;
    // The two passes differ in the spectrum factor of the first combination: at 0 the static
    // results must survive the command, at 1 they must go.
    for (bool rsCombination : {false, true}) {
        SCOPED_TRACE(rsCombination ? "with a response spectrum combination" : "without");
        Doc.ResponseSpectrumSettings = settings;
        Doc.ClearResult();
        PutModes();
        Doc.ResponseSpectrumResults.resize(1);
        SetModelSpectra(SiteA, SiteA, SiteB);
        Doc.LoadCombinations[0].RsFactor = rsCombination ? 1.0 : 0.0;
        // One entry per combination, with a displacement in the first, gives the document static
        // results whose fate can be checked without running a solver.
        Doc.CombinationResults.assign(Doc.LoadCombinations.size(), pqCombResult {});
        Doc.CombinationResults[0].NodalDisplacements.resize(1);
        // Stamped after the spectra, the factor and the results are in place, so the results made
        // by hand count as belonging to the model as the command finds it.
        Doc.ResultStamps = StampsTakingResultsAsTheModels(Doc);
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
        Host.ClearRecords();
        const int states = Doc.GetStateCount();
        // Fields not named here keep the values the dialog opened with.
        Host.ExpectOk("CResponseSpectrumAnalysisDlg", {{"DampingRatio", "0.02"},
                                                       {"ModalCombination", "1"},
                                                       {"FactorY", "0.3"},
                                                       {"SpectrumZ", "1"},
                                                       {"UseDominantModeForSignage", "0"}});
        Run(ID_SPECTRUMANALYSIS);
        const pqResponseSpectrumSettings& rs = Doc.ResponseSpectrumSettings;
        EXPECT_EQ(rs.DampingRatio, 0.02);
        EXPECT_EQ(rs.ModalCombination, 1);
        EXPECT_EQ(rs.Setting5, 0.3);
        // The lookup before the dialog had put Site B's position 2 here, so 0 shows that the
        // choice from the dialog was taken over.
        EXPECT_EQ(rs.Setting3, 0) << "choice 1 is the library's first spectrum";
        EXPECT_EQ(rs.bUseDominantModeForSignage, 0);
        // Position and copy may therefore disagree after OK: Setting3 now points to the flat
        // spectrum while the model still holds Site B. The run is what copies the chosen spectrum
        // into the model.
        EXPECT_EQ(rs.Spectra[2].Name, "Site B") << "OK copies no spectrum";
        EXPECT_TRUE(Doc.ResponseSpectrumResults.empty());
        EXPECT_TRUE(Doc.EigenSolution());
        EXPECT_EQ(Doc.HasStaticSolution(), !rsCombination);
        EXPECT_TRUE(Doc.IsModified());
        // One undo state covers the stored settings and the dropped results together.
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], -1);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(ResponseSpectrumCommands, RunWithASpectrumOutsideTheLibraryRunsNothing)
{
    PutModes();
    SetModelSpectra(OtherSiteA, SiteA, SiteA);
    Doc.SetModifiedFlag(FALSE);
    const int states = Doc.GetStateCount();
    // Answering No leaves "site a" outside the library, so its position stays -1 and the run has
    // no spectrum for X.
    Host.ExpectMessageBox(IDNO);
    // Result 4 closes the dialog with a request to run, where OK merely stores the settings.
    Host.ExpectResult("CResponseSpectrumAnalysisDlg", 4, {{"DampingRatio", "0.03"}});
    Run(ID_SPECTRUMANALYSIS);
    // The first box is the question about the missing spectrum; the refusal comes after it.
    EXPECT_EQ(Boxes().back(), CString("Invalid spectrum was specified"));
    EXPECT_EQ(Doc.ResponseSpectrumSettings.DampingRatio, 0.03) << "the settings stay";
    EXPECT_TRUE(Doc.IsModified()) << "so that closing asks to save them";
    EXPECT_EQ(Doc.ResponseSpectrumSettings.ResponseSpectrumRun, 0);
    EXPECT_EQ(Doc.ResponseSpectrumSettings.Spectra[0].Name, "site a");
    EXPECT_EQ(Doc.GetStateCount(), states);
    EXPECT_FALSE(Doc.HasStaticSolution());
}

// The whole chain on the example frame: the frequency step without its options dialog, the
// modal responses and the static run with the response spectrum combination.
TEST_F(ResponseSpectrumCommands, RunChainsFrequencyModalResponsesAndStatic)
{
    // The positions are now flat 0 and design shape 1. The model starts with the design shape in
    // each direction, so the flat choice for Y below is a visible change.
    WriteLibrary({FlatSpectrum(), DesignShapeSpectrum()});
    // These modes just let the command past its first check; the frequency step of the run
    // computes its own.
    PutModes();
    SetModelSpectra(DesignShapeSpectrum(), DesignShapeSpectrum(), DesignShapeSpectrum());
    // Gives the first combination a spectrum part, so the static step has modal responses to
    // combine.
    Doc.LoadCombinations[0].RsFactor = 1.0;
    View.Hints.clear();
    const int states = Doc.GetStateCount();
    Host.ExpectResult("CResponseSpectrumAnalysisDlg", 4,
                      {{"FactorX", "1"}, {"FactorY", "0"}, {"FactorZ", "0"}, {"SpectrumY", "1"}});
    Run(ID_SPECTRUMANALYSIS);
    // The text after << is evaluated on failure alone, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().str();
    EXPECT_EQ(Dialogs(), std::vector<CString>{"CResponseSpectrumAnalysisDlg"}) << "no frequency options";
    EXPECT_EQ(Doc.ResponseSpectrumSettings.ResponseSpectrumRun, 1);
    EXPECT_EQ(Doc.ResponseSpectrumSettings.Spectra[1].Name, FlatSpectrum().Name) << "the library's spectrum is copied";
    EXPECT_TRUE(Doc.EigenSolution());
    EXPECT_FALSE(Doc.ResponseSpectrumResults.empty());
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_TRUE(Doc.GetResponseSpectrumResults());
    // Factor X is 1 and the others are 0, so the X base shear is the one that must be positive.
    EXPECT_GT(Doc.ResponseSpectrumBaseShear[0], 0.0);
    EXPECT_EQ(Doc.GetStateCount(), states + 2) << "the frequency run's checkpoint and the command's own";
    ASSERT_FALSE(View.Hints.empty());
    // The steps of the chain may each update the views, so just the last hint is pinned.
    EXPECT_EQ(View.Hints.back(), -1);

    // Frequency Analysis asks for its options again.
    Host.ClearRecords();
    Host.ExpectCancel("CDynamicDlg");
    Run(ID_FREQUENCY);
    EXPECT_EQ(Dialogs(), std::vector<CString>{"CDynamicDlg"});
    // The chain left this at 1. The command run by itself must put it back to 0 even though its
    // dialog was cancelled.
    EXPECT_EQ(Doc.ResponseSpectrumSettings.ResponseSpectrumRun, 0);
}

TEST_F(ResponseSpectrumCommands, FailedFrequencyStepRunsNoStaticAnalysis)
{
    PutModes();
    SetModelSpectra(SiteA, SiteA, SiteA);
    Doc.FrequencyOptions.EigenNumber = 0;  // the frequency solver refuses it
    const int states = Doc.GetStateCount();
    Host.ExpectResult("CResponseSpectrumAnalysisDlg", 4);
    Run(ID_SPECTRUMANALYSIS);
    const std::vector<CString> boxes = Boxes();
    // One message is expected: the chain stops at the failed step and adds no second complaint.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find("number of modes"), -1) << boxes[0].str();
    // The modes put in beforehand are gone too, so a failed run leaves no old modes that could
    // pass for its result.
    EXPECT_FALSE(Doc.EigenSolution());
    EXPECT_TRUE(Doc.ResponseSpectrumResults.empty());
    EXPECT_FALSE(Doc.HasStaticSolution());
    EXPECT_EQ(Doc.GetStateCount(), states + 1) << "only the frequency run's checkpoint";
}

TEST_F(ResponseSpectrumCommands, LibraryDialogEditsTheFileAndClearsResults)
{
    Doc.EigenResults.resize(1);
    const int states = Doc.GetStateCount();
    // Three rows of a new spectrum, the last two out of period order; an edited point of Site B.
    Host.ExpectOk("CResponseSpectraDlg", {{"Points.rows", "10"},
                                          {"Points[6].Acceleration", "0.25"},
                                          {"Points[7].Spectrum", "Soft soil"},
                                          {"Points[7].Period", "0"},
                                          {"Points[7].Acceleration", "0.3"},
                                          {"Points[8].Spectrum", "soft SOIL"},
                                          {"Points[8].Period", "2"},
                                          {"Points[8].Acceleration", "0.2"},
                                          {"Points[9].Spectrum", "Soft soil"},
                                          {"Points[9].Period", "1"},
                                          {"Points[9].Acceleration", "0.6"}});
    Run(ID_SPECTRA);
    const std::vector<pqSpectrum> library = ReadLibrary();
    ASSERT_EQ(library.size(), 4u);
    EXPECT_EQ(library[0], FlatSpectrum());
    EXPECT_EQ(library[1], SiteA);
    EXPECT_EQ(library[2].Points[1].second, 0.25);
    // "soft SOIL" joined the rows of "Soft soil", since names are grouped without regard to case,
    // and the first row's spelling is the one kept.
    EXPECT_EQ(library[3].Name, "Soft soil");
    EXPECT_EQ(library[3].bBuiltIn, 0);
    // Typed with periods 0, 2, 1 and saved as 0, 1, 2, each acceleration moving with its period.
    EXPECT_EQ(library[3].Points, (std::vector<std::pair<double, double>>{{0, 0.3}, {1, 0.6}, {2, 0.2}}));
    EXPECT_FALSE(Doc.EigenSolution());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(View.Hints.size(), 1u);
    EXPECT_EQ(View.Hints[0], -1) << "results existed";

    // Cancel leaves the file alone.
    std::ifstream in(GetSpectrumFileName());
    std::stringstream before;
    before << in.rdbuf();
    Host.ExpectCancel("CResponseSpectraDlg");
    Run(ID_SPECTRA);
    std::ifstream again(GetSpectrumFileName());
    std::stringstream after;
    after << again.rdbuf();
    EXPECT_EQ(after.str(), before.str());
    // The count is still the one left by the OK above, so the cancelled dialog took no undo state.
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
}

TEST(ResponseSpectraDlg, RefusesWhatTheLibraryCouldNotHold)
{
    // Links the dialog to the library's own rule: the dialog's spectrum is turned into the
    // library's type, and SpectrumFault returns the reason for refusal, or an empty text when
    // there is none.
    const auto check = [](const CResponseSpectraDlg::Spectrum& s) {
        return CString(SpectrumFault(pqSpectrum {s.Name.str(), s.BuiltIn, s.Points}));
    };
    using Row = CResponseSpectraDlg::PointRow;
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* reason;  // part of it; empty: accepted
    };
    // A row is name, built-in mark, period, acceleration. Rows are counted from 1 in messages, and
    // a name of blanks counts as missing. In the one-point case B has two points, so A must be the
    // one named. The last name has 128 characters, one over the limit.
    const Case cases[] = {
        {"two points", {{"A", 0, 0, 1}, {"A", 0, 1, 1}}, ""},
        {"a point without a name", {{"A", 0, 0, 1}, {" ", 0, 1, 1}}, "row 2 has no spectrum name"},
        {"one point", {{"A", 0, 0, 1}, {"B", 0, 0, 1}, {"B", 0, 1, 1}}, "Spectrum \"A\""},
        {"equal periods", {{"A", 0, 0, 1}, {"A", 0, 0, 2}}, "Spectrum \"A\""},
        {"negative acceleration", {{"A", 0, 0, 1}, {"A", 0, 1, -1}}, "Spectrum \"A\""},
        {"a name too long", {{CString(std::string(128, 'n')), 0, 0, 1}}, "longer than 127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResponseSpectraDlg dialog;
        // Set before OnAccept, which relies on it to judge each spectrum put together from the
        // rows.
        dialog.CheckSpectrum = check;
        dialog.Rows = c.rows;
        CString reason;
        const bool accepted = dialog.OnAccept(&reason);
        // An empty reason in the table marks the case that must be accepted.
        EXPECT_EQ(accepted, *c.reason == 0) << reason.str();
        if (*c.reason) {
            EXPECT_NE(reason.Find(c.reason), -1) << reason.str();
        }
    }
}
