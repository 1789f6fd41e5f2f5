// Results belong to the model they were computed from. Every command of the document that may
// edit a model runs on solved examples, followed by what the main frame runs after every
// command: each family of results left must carry the stamp of the input as it now is, which a
// save writes and the next opening checks; results of the earlier state never stay as the
// model's. And the changes that were found to keep stale results: the vertical axis, masses
// after a response spectrum run, the frequency settings.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/RsaCurve.h"
#include "tests/support/HintView.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;

namespace {

// OK on every dialog with the values it opens with (or those given for its class), the default
// button of every message box: what a user who accepts everything does.
class AcceptEveryDialog : public HeadlessDialogHost {
public:
    std::map<std::string, Values> ValuesOf;
    int RunModal(CDialog& dialog) override
    {
        if (ScriptDone()) {
            const CString cls = dialog.GetDialogClassName();
            const auto given = ValuesOf.find(cls.str());
            ExpectOk(cls, given == ValuesOf.end() ? Values {} : given->second);
        }
        try {
            return HeadlessDialogHost::RunModal(dialog);
        } catch (const DialogScriptError&) {  // values the dialog refuses: a cancel
            ClearScript();
            return IDCANCEL;
        }
    }
};

struct Family {
    const char* name;
    pqResultFamily family;
};

const Family kFamilies[] = {
    {"static", pqResultFamily::Static},
    {"frequency", pqResultFamily::Frequency},
    {"concrete", pqResultFamily::Concrete},
    {"steel", pqResultFamily::Steel},
};

// What each family's run reads of the model now.
std::vector<pqModelFingerprint> FingerprintsOf(const CpqStruct& m)
{
    std::vector<pqModelFingerprint> all;
    for (pqResultFamily f : pqResultFamilies)
        all.push_back(AnalysisInputFingerprint(m, f));
    return all;
}

// Commands that write or read files elsewhere, start other programs or run analyses: no edit.
const std::set<std::string> kNoEdit = {
    "save",       "saveas",      "append",       "importdxf",     "imports2k",         "exportdxf",
    "generatesolvervornsourcecode", "deletecapture", "report", "viewlog", "openfolder", "texteditor",
    "calculator", "meshloadfile", "meshsavefile", "meshgeneratefromfile", "rcreport", "run",
    "frequency",  "spectrumanalysis", "rcrun",   "srun",          "convertinertiaforces", "sdesign",
    "sprobe",     "meshgenerate", "color"};  // colours: the program's settings, no model edit

int CombinationNamed(const CpqStruct& m, const std::string& label)
{
    for (size_t i = 0; i < m.LoadCombinations.size(); ++i)
        if (m.LoadCombinations[i].Label == label)
            return static_cast<int>(i);
    return -1;
}

double Reaction(const CpqStruct& m, const std::string& combination, int node, int component)
{
    const int c = CombinationNamed(m, combination);
    if (c < 0 || !m.HasStaticSolution())
        return NAN;
    for (const pqResult6Val& r : m.CombinationResults[c].SupportReactions)
        if (r.Id == node)
            return r.Values[component];
    return NAN;
}

double ReactionSum(const CpqStruct& m, const std::string& combination, int component)
{
    const int c = CombinationNamed(m, combination);
    if (c < 0 || !m.HasStaticSolution())
        return NAN;
    double sum = 0;
    for (const pqResult6Val& r : m.CombinationResults[c].SupportReactions)
        sum += r.Values[component];
    return sum;
}

// 50 t along X at node 202, after the node's own masses as the mass dialog merges them (the
// model's lists keep id order).
void AddMassAtNode202(CpqStruct& m)
{
    const auto after = std::find_if(m.Masses.begin(), m.Masses.end(), [](const pqNdLoad& r) { return r.Id > 202; });
    m.Masses.insert(after, pqNdLoad {202, 0, 0, 50});
}

class ResultsFollowTheModel : public ::testing::Test {
protected:
    void SetUp() override { RegisterDocumentCommands(); }

    // An example solved (static, and the runs given) and saved with its results.
    std::string Solved(const std::string& example, const std::function<void(CMainDoc&)>& solve)
    {
        const fs::path path = Box.Root() / (example + ".trv");
        fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/" + example + ".trv", path,
                      fs::copy_options::overwrite_existing);
        CMainDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path.string().c_str()));
        doc.SteelSectionTablePath = TRELVO_STEEL_TABLE;
        solve(doc);
        doc.DataOptions.SaveResults = 1;
        EXPECT_TRUE(doc.OnSaveDocument(path.string().c_str()));
        return path.string();
    }
    static void Open(CMainDoc& doc, const std::string& path) { ASSERT_TRUE(doc.OnOpenDocument(path.c_str())); }
    static void Run(CMainDoc& doc, UINT id) { ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // A command of the table, enabled or not (a disabled one does nothing).
    static void Try(CMainDoc& doc, UINT id) { doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

    // Families shown as the model's while they carry the mark of another state of it.
    static std::string Stale(const CMainDoc& doc)
    {
        std::string stale;
        for (const Family& f : kFamilies)
            if (doc.HasResults(f.family) && doc.ResultStamps[f.family] != AnalysisInputFingerprint(doc, f.family))
                stale += std::string(stale.empty() ? "" : ", ") + f.name;
        return stale;
    }
    static std::string Kept(const CMainDoc& doc)
    {
        std::string kept;
        for (const Family& f : kFamilies)
            if (doc.HasResults(f.family))
                kept += std::string(kept.empty() ? "" : "+") + f.name;
        return kept;
    }

    trelvo::test::Sandbox Box {"results-follow", trelvo::test::Sandbox::SettingsAndData};
    AcceptEveryDialog Host;
    ScopedDialogHost Use {Host};
};

void SolveStatic(CMainDoc& doc) { doc.ExecuteStatic(); }

// modal_frame with a spectrum part of factor 1 in 1.4D: modes, their responses to a flat 1.0 g
// spectrum along X, then the static run.
void SolveWithSpectrum(CMainDoc& doc)
{
    doc.LoadCombinations[CombinationNamed(doc, "1.4D")].RsFactor = 1.0;
    pqResponseSpectrumSettings& rs = doc.ResponseSpectrumSettings;
    for (pqSpectrum& s : rs.Spectra)
        s = FlatSpectrum();
    rs.Setting4 = 1.0;
    rs.Setting5 = rs.Setting6 = 0.0;
    doc.ExecuteFrequency(false);
    doc.ConvertInertiaForces();
    doc.ExecuteStatic();
}

}  // namespace

// The sweep: each command on a fresh opening of each solved example, everything selected, every
// dialog accepted. The commands that changed the fingerprint and kept results are printed.
TEST_F(ResultsFollowTheModel, NoCommandLeavesResultsOfTheEarlierStateAsTheModels)
{
    const std::pair<std::string, std::string> models[] = {
        {"frame3d", Solved("frame3d", SolveStatic)},
        {"modal_frame", Solved("modal_frame", SolveWithSpectrum)},
        {"slab_rc", Solved("slab_rc", [](CMainDoc& d) { d.ExecuteStatic(); d.ExecuteConcreteDesign(); })},
        {"steel_frame", Solved("steel_frame", [](CMainDoc& d) { d.ExecuteStatic(); d.ExecuteSteelDesign(); })},
    };
    int changed = 0;
    for (const auto& [name, path] : models) {
        {
            CMainDoc doc;
            Open(doc, path);
            ASSERT_TRUE(doc.HasStaticSolution()) << name << ": solved and read back";
            ASSERT_EQ(Stale(doc), "") << name;
        }
        for (const CommandRecord& r : CommandTable) {
            if (r.OwnerClass != "CMainDoc" || kNoEdit.count(r.Keyword.str()))
                continue;
            SCOPED_TRACE(name + ": " + r.Keyword.str());
            CMainDoc doc;
            trelvo::test::HintView view;
            doc.AddView(&view);
            Open(doc, path);
            doc.SteelSectionTablePath = TRELVO_STEEL_TABLE;
            Host.ValuesOf["CVerticalAxisDlg"] = {{"Axis", doc.VerticalAxis ? "0" : "1"}};  // the other one
            doc.SelectAll(1, 0);
            const std::vector<pqModelFingerprint> before = FingerprintsOf(doc);
            Host.ClearScript();
            Try(doc, r.CommandId);
            StopSolverWindow(&doc);
            doc.SettleResults();  // as the main frame after every command
            const std::string stale = Stale(doc);
            EXPECT_EQ(stale, "") << "results of the state before the command stay as the model's";
            if (FingerprintsOf(doc) != before) {
                ++changed;
                if (const std::string kept = Kept(doc); !kept.empty() && stale.empty())
                    std::cout << "[ kept    ] " << name << " " << r.Keyword.str() << ": " << kept << '\n';
            }
            doc.RemoveView(&view);
        }
    }
    EXPECT_GT(changed, 40) << "the sweep changes models";
}

// frame3d (Z up) solved, then Settings > Vertical Axis: Y. The results go; a save writes none
// and a new run gives the Y-up reactions (1.4D, node 2, Rz: 228.99 kN, not the Z-up 240.42).
TEST_F(ResultsFollowTheModel, TheVerticalAxisClearsTheResults)
{
    const std::string path = Solved("frame3d", SolveStatic);
    {
        CMainDoc doc;
        Open(doc, path);
        EXPECT_NEAR(Reaction(doc, "1.4D", 2, 2), 240.42, 0.01);
        Host.ValuesOf["CVerticalAxisDlg"] = {{"Axis", "0"}};
        Run(doc, ID_VERTICALAXIS);
        EXPECT_EQ(doc.VerticalAxis, 0);
        EXPECT_FALSE(doc.HasStaticSolution());
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CMainDoc doc;
    Open(doc, path);
    EXPECT_FALSE(doc.HasStaticSolution());
    doc.ExecuteStatic();
    EXPECT_NEAR(Reaction(doc, "1.4D", 2, 2), 228.99, 0.01);
}

// modal_frame with the spectrum in 1.4D: a mass added after the runs takes the combinations
// with it (before, 1.4D kept its spectrum part: sum of Rx -888.70 for -1262.18), and so do the
// frequency settings changed by OK; new runs give the new mass's share.
TEST_F(ResultsFollowTheModel, MassesAndFrequencySettingsTakeTheSpectrumCombinationsWithThem)
{
    const std::string path = Solved("modal_frame", SolveWithSpectrum);
    {
        CMainDoc doc;
        Open(doc, path);
        EXPECT_NEAR(ReactionSum(doc, "1.4D", 0), -888.70, 0.05);
        pqNdLoad mass;
        mass.Id = 202;
        mass.Direction = 0;
        mass.Value = 50;
        doc.Masses.push_back(mass);
        doc.NotifyFrequencyInputChanged(0x21);
        EXPECT_TRUE(doc.EigenResults.empty());
        EXPECT_FALSE(doc.HasStaticSolution()) << "1.4D was built on the modes";
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CMainDoc doc;
    Open(doc, path);
    EXPECT_FALSE(doc.HasStaticSolution());
    doc.ExecuteFrequency(false);
    doc.ConvertInertiaForces();
    doc.ExecuteStatic();
    EXPECT_NEAR(ReactionSum(doc, "1.4D", 0), -1262.18, 0.05);

    // The number of modes changed in the Frequency dialog, OK.
    Host.ValuesOf["CDynamicDlg"] = {{"EigenNumber", std::to_string(doc.FrequencyOptions.EigenNumber + 1).c_str()}};
    Run(doc, ID_FREQUENCY);
    EXPECT_TRUE(doc.EigenResults.empty());
    EXPECT_FALSE(doc.HasStaticSolution());
}

// The concrete design of modal_frame's combinations, 1.4D with its spectrum part among them: a mass
// added after the runs, or the frequency settings changed by OK, take them with the modes and
// the combinations; a save writes none, and the next opening has none to show.
TEST_F(ResultsFollowTheModel, DesignsOfTheSpectrumCombinationsGoWithTheModes)
{
    const std::string path = Solved("modal_frame", [](CMainDoc& d) {
        SolveWithSpectrum(d);
        d.ExecuteConcreteDesign();
    });
    for (const bool byMass : {true, false}) {
        SCOPED_TRACE(byMass ? "a mass added" : "the number of modes changed");
        CMainDoc doc;
        Open(doc, path);
        doc.SteelSectionTablePath = TRELVO_STEEL_TABLE;
        ASSERT_EQ(Kept(doc), "static+frequency+concrete") << "designed and read back";
        if (byMass) {
            AddMassAtNode202(doc);
            doc.NotifyFrequencyInputChanged(0x21);
        } else {
            Host.ValuesOf["CDynamicDlg"] = {
                {"EigenNumber", std::to_string(doc.FrequencyOptions.EigenNumber + 1).c_str()}};
            Run(doc, ID_FREQUENCY);
        }
        EXPECT_EQ(Kept(doc), "") << "results built on the modes stay";
        EXPECT_EQ(Stale(doc), "");
        const std::string saved = path.substr(0, path.size() - 4) + (byMass ? "-mass.trv" : "-modes.trv");
        ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
        CMainDoc reopened;
        Open(reopened, saved);
        EXPECT_EQ(Kept(reopened), "");
        EXPECT_EQ(reopened.LeftOutResults, "");
    }
}

// Without a spectrum part in any combination, a mass takes the modes alone: the combinations
// and their design were never built on them, and they stay the model's across a save.
TEST_F(ResultsFollowTheModel, AMassKeepsCombinationsThatHaveNoSpectrumPart)
{
    const std::string path = Solved("modal_frame", [](CMainDoc& d) {
        d.ExecuteFrequency(false);
        d.ExecuteStatic();
        d.ExecuteConcreteDesign();
    });
    double before = 0;
    {
        CMainDoc doc;
        Open(doc, path);
        ASSERT_EQ(Kept(doc), "static+frequency+concrete");
        before = ReactionSum(doc, "1.4D", 2);
        AddMassAtNode202(doc);
        doc.NotifyFrequencyInputChanged(0x21);
        EXPECT_EQ(Kept(doc), "static+concrete");
        EXPECT_EQ(Stale(doc), "");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CMainDoc doc;
    Open(doc, path);
    EXPECT_EQ(Kept(doc), "static+concrete");
    EXPECT_EQ(doc.LeftOutResults, "");
    EXPECT_DOUBLE_EQ(ReactionSum(doc, "1.4D", 2), before);
}

// A change that leaves a family valid keeps it across a save: concrete criteria keep the static
// results, which the next opening reads as the model's.
TEST_F(ResultsFollowTheModel, ResultsAChangeKeepsStayTheModelsAfterASave)
{
    const std::string path = Solved("frame3d", SolveStatic);
    {
        CMainDoc doc;
        Open(doc, path);
        doc.SelectAll(1, 0);  // what is selected is no part of what was analysed
        doc.ConcreteDesignOptions.ColumnMinRatio += 0.001;
        doc.NotifyConcreteInputChanged(0);
        EXPECT_TRUE(doc.HasStaticSolution());
        EXPECT_EQ(Stale(doc), "");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CMainDoc doc;
    Open(doc, path);
    EXPECT_TRUE(doc.HasStaticSolution());
    EXPECT_EQ(doc.LeftOutResults, "");
}

// Results kept across an edit that should have cleared them (here one made behind the
// commands' back) are saved with the mark of the state they were computed for: the next
// opening leaves them out and names them, never takes them as the edited model's.
TEST_F(ResultsFollowTheModel, ResultsKeptAcrossAnEditAreNeverSealedAsTheNewStates)
{
    const std::string path = Solved("frame3d", SolveStatic);
    {
        CMainDoc doc;
        Open(doc, path);
        doc.VerticalAxis = 1 - doc.VerticalAxis;
        doc.Nodes[0].x += 1;
        ASSERT_TRUE(doc.HasStaticSolution());
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CMainDoc doc;
    Open(doc, path);
    EXPECT_FALSE(doc.HasStaticSolution());
    EXPECT_NE(doc.LeftOutResults.find("static results computed for another state of the model"), std::string::npos)
        << doc.LeftOutResults;
}

// The routes that change only what no run reads, each on frame3d solved and saved, nothing
// selected: the results stay, and the next opening takes them as the model's (before, the whole
// lines these settings share with others made the saved results another state's).
TEST_F(ResultsFollowTheModel, RoutesThatChangeNothingARunReadsKeepTheSavedResults)
{
    const struct Route {
        const char* name;
        UINT command;
        const char* dialog;
        AcceptEveryDialog::Values values;
        std::function<bool(const CMainDoc&)> changed;
    } routes[] = {
        {"the toolbar's show-only-selected toggle", ID_TOGGLE_SHOW_ONLY_SELECTED, "", {},
         [](const CMainDoc& d) { return d.DataOptions.SpreadsheetSelectedOnly != 0; }},
        {"a result table's Show only selected box", ID_NODALDISPLACEMENT, "CResultsDlg",
         {{"SpreadsheetSelectedOnly", "1"}}, [](const CMainDoc& d) { return d.DataOptions.SpreadsheetSelectedOnly != 0; }},
        {"Data Options' undo levels", ID_DATAOPTION, "CDataSettingsDlg", {{"UndoLevels", "7"}},
         [](const CMainDoc& d) { return d.DataOptions.UndoLevels == 7; }},
        {"a load table OK on another case", ID_NODALLOADDATA, "CNodalLoadDataDlg", {{"Case", "2"}},
         [](const CMainDoc& d) { return d.CurrentLoadCase == 2; }},
        {"Response Spectrum OK without a spectrum combination", ID_SPECTRUMANALYSIS, "", {},
         [](const CMainDoc&) { return true; }},
    };
    const std::string path = Solved("frame3d", SolveStatic);
    const std::string saved = (Box.Root() / "route.trv").string();
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        {
            CMainDoc doc;
            Open(doc, path);
            ASSERT_TRUE(doc.HasStaticSolution());
            Host.ValuesOf.clear();
            if (*r.dialog)
                Host.ValuesOf[r.dialog] = r.values;
            Host.ClearScript();
            Run(doc, r.command);
            doc.SettleResults();  // as the main frame after every command
            EXPECT_TRUE(r.changed(doc)) << "the route changed nothing";
            EXPECT_TRUE(doc.HasStaticSolution());
            doc.DataOptions.SaveResults = 1;
            ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
        }
        CMainDoc doc;
        Open(doc, saved);
        EXPECT_TRUE(doc.HasStaticSolution());
        EXPECT_EQ(doc.LeftOutResults, "");
    }
}
