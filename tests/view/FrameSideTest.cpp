// What the model views show in the main frame: status panes and the load-combination selector;
// and the frame's Preferences command and auto-save on the test clock.
#include <filesystem>
#include <fstream>

#include "framework/core/Registry.h"
#include "framework/core/Timers.h"
#include "libs/zelTrelvoDlgs/CPreferencesDlg.h"
#include "tests/support/KnMUnits.h"
#include "tests/view/ViewFixture.h"
#include "view/Preferences.h"

namespace {

using viewtest::LoggingView;

// Checks what the headless main frame shows and stores as models, views and preferences change.
// The first fixture builds models with named load combinations; its tests bring a view to the
// front with Activate, paint it with Grab, then read the frame's panes, combo box or command bar.
// The second scripts the Preferences dialog, runs the command and reads back the registry, the
// views' rebuilt lists, the auto-save copies and the current directory. The registry, the timer
// clock and the current directory outlive a single test, so they are reset or restored around
// tests that touch them.
class FrameSide : public viewtest::ViewFixture {
protected:
    CMainDoc* ModelWithCombinations(std::vector<std::string> names)
    {
        CMainDoc* doc = NewModel();
        doc->LoadCombinations.clear();
        for (const std::string& name : names) {
            pqLoadComb c;
            c.Label = name;
            doc->LoadCombinations.push_back(c);
        }
        // Called once the list is complete, so that whatever follows the list sees the final
        // labels and not the emptied list.
        doc->OnLoadCombinationsChanged();
        return doc;
    }
    // Fills the results that are already there and adds none: CombinationResults must be sized
    // first, or the loop has nothing to fill.
    static void Solve(CMainDoc* doc)
    {
        pqResult6Val d;
        d.Id = 1;
        for (pqCombResult& r : doc->CombinationResults)
            r.NodalDisplacements = {d};
    }
};

TEST_F(FrameSide, PanesDescribeTheActiveModelOnly)
{
    CMainDoc* a = ModelWithCombinations({"Default", "DL"});
    CMainDoc* b = ModelWithCombinations({"Wind"});
    // Type 3 reads "2D Truss (X, Y)", so b's text could not pass for a's if it reached the pane.
    b->AnalysisOptions.ModelType = 3;
    Activate(ViewOf(a));
    Grab(ViewOf(a));
    // The model type, and the units every typed value is taken in.
    EXPECT_EQ(Frame->Panes[PANE_MODEL_TYPE].str(), "3D Frame & Shell (6-DOF)  |  Units: lb, in");
    EXPECT_EQ(Frame->Panes[PANE_CURRENT_CASE].str(), "Default");
    EXPECT_EQ(Frame->Panes[PANE_SOLVED].str(), "Not Solved");

    // Counting writes also catches b rewriting a pane with the text it already holds, which
    // comparing strings would miss.
    const int writes = Frame->PaneWrites;
    Grab(ViewOf(b));
    EXPECT_EQ(Frame->PaneWrites, writes) << "a model behind the active one leaves the panes alone";

    struct Case {
        int scope, component, combination;
        bool solved;
        const char* text;
    };
    // Scope 0 with component 0 names Vx and scope 1 with component 5 names Mz, each before the
    // combination's label. Scope 2 shows the label alone although component 5 is set, and so does
    // the unsolved row although its scope is 0.
    for (Case c : {Case {0, 0, 1, true, "Vx - DL"}, Case {1, 5, 0, true, "Mz - Default"}, Case {2, 5, 1, true, "DL"},
                   Case {0, 3, 1, false, "DL"}}) {
        // One empty result for each of a's two combinations. This wipes what Solve left in the
        // previous pass; without it the last row would still count as solved.
        a->CombinationResults.assign(2, pqCombResult {});
        if (c.solved)
            Solve(a);
        LoggingView* view = ViewOf(a);
        view->Settings.DiagramScope = c.scope;
        view->Settings.DiagramComponent = c.component;
        view->Settings.ResultCombinationIndex = c.combination;
        Grab(view);
        EXPECT_EQ(Frame->Panes[PANE_CURRENT_CASE].str(), c.text);
        EXPECT_EQ(Frame->Panes[PANE_SOLVED].str(), c.solved ? "Solved" : "Not Solved");
    }
    // The type names follow the model type codes, the units the model's force and length units.
    Activate(ViewOf(b));
    for (auto [type, name] : {std::pair{3, "2D Truss (X, Y)"}, std::pair{4, "2D Plate Bending (Z, OX, OY)"},
                              std::pair{7, "2D Grillage (Y, OX, OZ)"}}) {
        // Only the field is set, with no notification, so the pane text has to be worked out again
        // at the next paint.
        b->AnalysisOptions.ModelType = type;
        Grab(ViewOf(b));
        EXPECT_EQ(Frame->Panes[PANE_MODEL_TYPE].str(), std::string(name) + "  |  Units: lb, in");
    }
    trelvo::test::SetKnM(*b);
    Grab(ViewOf(b));
    EXPECT_EQ(Frame->Panes[PANE_MODEL_TYPE].str(), "2D Grillage (Y, OX, OZ)  |  Units: kN, m");
    Activate(ViewOf(a));

    // Mode shapes alone count as solved.
    a->CombinationResults.assign(2, pqCombResult {});
    // The combination results were just emptied, so this eigen result is all that can turn the
    // pane to "Solved".
    a->EigenResults.resize(1);
    Grab(ViewOf(a));
    EXPECT_EQ(Frame->Panes[PANE_SOLVED].str(), "Solved");
}

TEST_F(FrameSide, TheSelectorShowsTheModelInFrontAndSetsItsView)
{
    CMainDoc* a = ModelWithCombinations({"Default", "DL", "LL"});
    CMainDoc* b = ModelWithCombinations({"Wind", "Snow"});
    LoggingView* va = ViewOf(a);
    LoggingView* vb = ViewOf(b);
    // Set before b comes to the front: the selector has to take its position from the view's
    // settings on activation, not start at 0.
    vb->Settings.ResultCombinationIndex = 1;
    Activate(va);
    HeadlessComboBoxPeer* combo = Frame->Combo();
    ASSERT_NE(combo, nullptr);
    // Entries count from 1 while the settings index counts from 0: "LC 2: DL" is index 1.
    EXPECT_EQ(combo->m_items, (std::vector<CString> {"LC 1: Default", "LC 2: DL", "LC 3: LL"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->m_droppedWidth, 300);
    EXPECT_EQ(combo->m_minVisible, 10);

    // The flag and the log of built lists are cleared first, so that what is found afterwards
    // comes from the choice alone.
    a->SetModifiedFlag(FALSE);
    va->Built.clear();
    combo->Choose(1);
    EXPECT_EQ(va->Settings.ResultCombinationIndex, 1);
    EXPECT_TRUE(a->IsModified());
    EXPECT_EQ(a->GetTitle().Right(2).str(), " *");
    EXPECT_FALSE(va->Built.empty()) << "every list rebuilt for the new combination";

    Activate(vb);
    EXPECT_EQ(combo->m_items, (std::vector<CString> {"LC 1: Wind", "LC 2: Snow"}));
    EXPECT_EQ(combo->GetCurSel(), 1);

    // Out of range: ignored.
    EXPECT_FALSE(SelectLoadCombination(*Frame, 2));
    EXPECT_FALSE(SelectLoadCombination(*Frame, -1));
    EXPECT_EQ(vb->Settings.ResultCombinationIndex, 1);

    // The last model window closes: the selector keeps its entries and a choice does nothing.
    App.CloseAllDocuments(TRUE);
    EXPECT_EQ(combo->m_items, (std::vector<CString> {"LC 1: Default", "LC 2: DL", "LC 3: LL"}));
    // Index 0 is still a listed entry; it is refused because no view is left to set it on.
    EXPECT_FALSE(SelectLoadCombination(*Frame, 0));
}

TEST_F(FrameSide, TheViewEchoesItsOwnCommandsAndAttachesTheBar)
{
    CMainDoc* a = NewModel();
    CMainDoc* b = NewModel();
    Activate(ViewOf(a));
    EXPECT_EQ(Frame->Bar.Attached, a);
    Activate(ViewOf(b));
    EXPECT_EQ(Frame->Bar.Attached, b);
    ViewOf(b)->OnCmdMsg(ID_RESTORE, CN_COMMAND, nullptr, nullptr);
    ASSERT_FALSE(Frame->Bar.Lines.empty());
    EXPECT_EQ(Frame->Bar.Lines.back().str(), "restore");
}

class Preferences : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Installed before a test starts auto-save, so that its period runs on Clock and passes
        // only when the test advances it.
        SetTimerClock(&Clock);
        Folder = CString(trelvo::test::SandboxEnvironment::Current().Folder("prefs").string().c_str());
        // The tests below store these values, and the registry keeps them from one test to the
        // next. Deleting them brings back the defaults, such as font size 16 and transparency 0.5.
        Registry().Delete("Preferences", "GraphicsFontSize");
        Registry().Delete("Preferences", "MomentAndShearFillTransparency");
        Registry().Delete("Preferences", "AutoSave");
    }
    void TearDown() override
    {
        // The timers hold a pointer to the Clock member, so it is withdrawn before the fixture is
        // destroyed.
        SetTimerClock(nullptr);
        ViewFixture::TearDown();
    }
    // Queues an OK answer for the dialog with the given fields filled in, then runs the command.
    // Fields not named keep what the dialog shows, so an empty set means OK without changes. The
    // answer must be queued before the command opens the dialog.
    bool Run(HeadlessDialogHost::Values values)
    {
        Host.ExpectOk("CPreferencesDlg", std::move(values));
        CPreferencesDlg dialog;
        PreferencesContext context;
        context.Frame = Frame;
        // Passed by address because the command writes a newly typed folder back into it.
        context.CurrentFolder = &Folder;
        // Fixed, so that the SolverCPUs default stored on OK is 4 on every machine.
        context.ProcessorCount = 4;
        return RunPreferencesCommand(dialog, context);
    }
    static int TotalBuilt(const std::vector<LoggingView*>& views)
    {
        int n = 0;
        for (LoggingView* v : views)
            n += static_cast<int>(v->Built.size());
        return n;
    }

    ManualTimerClock Clock;
    // The folder the dialog shows, and where the command leaves the one typed in.
    CString Folder;
};

TEST_F(Preferences, AutoSaveWritesEveryModelEachPeriodAndStopsAtZero)
{
    CMainDoc* a = NewModel();
    CMainDoc* b = NewModel();
    const std::string copyA = AutoSavePath(*a), copyB = AutoSavePath(*b);
    EXPECT_EQ(copyA, a->ModelBasePath + ".trv.trv");
    ASSERT_TRUE(Run({{"AutoSave", "5"}}));
    // The period is in minutes: 5 gives 300000 ms, so this stops 1 ms short and the next advance
    // reaches it exactly.
    Clock.Advance(std::chrono::milliseconds(299999));
    FireDueTimers();
    EXPECT_FALSE(std::filesystem::exists(copyA));
    Clock.Advance(std::chrono::milliseconds(1));
    FireDueTimers();
    EXPECT_TRUE(std::filesystem::exists(copyA));
    EXPECT_TRUE(std::filesystem::exists(copyB));
    CMainDoc reread;
    std::ifstream in(copyA);
    EXPECT_TRUE(reread.ReadModelFile(in));
    EXPECT_FALSE(a->IsModified()) << "auto-save leaves the model's own state alone";

    ASSERT_TRUE(Run({{"AutoSave", "0"}}));
    // With the old copy gone, a file found here could only come from a new save; ten minutes would
    // cover two of the former periods.
    std::filesystem::remove(copyA);
    Clock.Advance(std::chrono::minutes(10));
    FireDueTimers();
    EXPECT_FALSE(std::filesystem::exists(copyA));
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(Registry().GetInt("Preferences", "AutoSave", -1), 0);
}

TEST_F(Preferences, AFailingCopyIsShownOnceThenOnlyInTheStatusBar)
{
    CMainDoc* a = NewModel();
    const std::string copy = AutoSavePath(*a);
    std::filesystem::create_directories(copy);  // a folder where the copy should go
    const int boxes = MessageBoxes();
    // The handler is called directly, so neither a period nor the clock matters. The first failure
    // raises the box, the second only writes the pane.
    Frame->OnTimer(0);
    Frame->OnTimer(0);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_NE(Frame->Panes[PANE_MESSAGE].str().find("Error opening file " + copy), std::string::npos)
        << Frame->Panes[PANE_MESSAGE].str();
    // The folder is empty, so remove deletes it and the next save can open its file. That success
    // is what allows the box to appear again.
    std::filesystem::remove(copy);
    Frame->OnTimer(0);
    EXPECT_TRUE(std::filesystem::is_regular_file(copy));
    std::filesystem::remove(copy);
    std::filesystem::create_directories(copy);
    Frame->OnTimer(0);
    EXPECT_EQ(MessageBoxes(), boxes + 2) << "after a good copy, a new failure is shown again";
    std::filesystem::remove(copy);
}

TEST_F(Preferences, OkWithoutChangesStoresEveryValueAndRebuildsNothing)
{
    CMainDoc* a = NewModel();
    // The first paint builds the lists; clearing the log after it leaves only rebuilds caused by
    // OK.
    Grab(ViewOf(a));
    ViewOf(a)->Built.clear();
    ASSERT_TRUE(Run({}));
    Registry r;
    EXPECT_EQ(r.GetInt("Preferences", "GraphicsFontSize", -1), 16);
    EXPECT_EQ(r.GetString("Preferences", "MomentAndShearFillTransparency").str(), "0.5");
    EXPECT_EQ(r.GetString("Preferences", "AnimationDuration").str(), "0.2");
    EXPECT_EQ(r.GetInt("Preferences", "SolverCPUs", -1), 4);
    EXPECT_EQ(r.GetInt("Preferences", "RubberBanding", -1), 1);
    EXPECT_EQ(r.GetString("Preferences", "GraphicsFontName").str(), "Arial");
    EXPECT_TRUE(ViewOf(a)->Built.empty());
}

TEST_F(Preferences, FontAndFillChangesReachEveryView)
{
    CMainDoc* a = NewModel();
    CMainDoc* b = NewModel();
    std::vector<LoggingView*> views = {ViewOf(a), ViewOf(b)};
    for (LoggingView* v : views) {
        Grab(v);
        v->Built.clear();
    }
    const pqFont2d* oldFont = views[0]->TextFont2d;
    ASSERT_NE(oldFont, nullptr);
    // Measured before the command runs, because the view's font is fetched again afterwards and
    // may be another object.
    const int lineHeight = Font2dLineHeight(oldFont);
    ASSERT_TRUE(Run({{"GraphicsFontSize", "30"}}));
    EXPECT_GT(Font2dLineHeight(views[0]->TextFont2d), lineHeight);
    EXPECT_GT(Font2dLineHeight(views[1]->TextFont2d), lineHeight);
    EXPECT_FALSE(views[0]->Built.empty());
    EXPECT_FALSE(views[1]->Built.empty());

    // Cleared again, so the rebuild seen next is due to the transparency and not to the font.
    for (LoggingView* v : views)
        v->Built.clear();
    ASSERT_TRUE(Run({{"MomentAndShearFillTransparency", "0.3"}}));
    EXPECT_EQ(Registry().GetString("Preferences", "MomentAndShearFillTransparency").str(), "0.3");
    EXPECT_FALSE(views[0]->Built.empty());
    EXPECT_FALSE(views[1]->Built.empty());
    EXPECT_FALSE(a->IsModified()) << "a preference is no model change";
}

// The folder shown is where the program stands (its own "examples" folder when a model was
// opened from the command line): OK keeps it out of the settings, and keeps a folder the user
// stored earlier; only a folder typed into the dialog is stored.
TEST_F(Preferences, OkStoresOnlyAFolderTheUserTyped)
{
    // The command changes the current directory of the whole process, so it is put back at the end
    // for the tests that follow.
    const auto old = std::filesystem::current_path();
    Registry().Delete("Preferences", "Data Folder");
    const CString shown = Folder;
    ASSERT_TRUE(Run({{"AutoSave", "0"}}));
    EXPECT_EQ(Registry().GetString("Preferences", "Data Folder", "<none>").str(), "<none>");
    EXPECT_EQ(Folder.str(), shown.str());

    // Differs from the folder shown, so storing the shown one on OK would be noticed.
    Registry().WriteString("Preferences", "Data Folder", "/home/eng/models");
    ASSERT_TRUE(Run({}));
    EXPECT_EQ(Registry().GetString("Preferences", "Data Folder").str(), "/home/eng/models");

    const auto typed = trelvo::test::SandboxEnvironment::Current().Folder("typed");
    ASSERT_TRUE(Run({{"DataFolder", typed.string().c_str()}}));
    EXPECT_EQ(Registry().GetString("Preferences", "Data Folder").str(), typed.string());
    EXPECT_EQ(Folder.str(), typed.string());
    std::filesystem::current_path(old);
}

TEST_F(Preferences, TheFolderBecomesTheCurrentDirectory)
{
    const auto old = std::filesystem::current_path();
    const auto target = trelvo::test::SandboxEnvironment::Current().Folder("models");
    ASSERT_TRUE(Run({{"DataFolder", target.string().c_str()}}));
    // A typed folder must arrive in three places: the process's current directory, the caller's
    // Folder and the registry.
    EXPECT_EQ(std::filesystem::current_path(), target);
    EXPECT_EQ(Folder.str(), target.string());
    EXPECT_EQ(Registry().GetString("Preferences", "Data Folder").str(), target.string());
    std::filesystem::current_path(old);

    // Cancel changes nothing.
    Host.ExpectCancel("CPreferencesDlg");
    CPreferencesDlg dialog;
    PreferencesContext context;
    context.CurrentFolder = &Folder;
    EXPECT_FALSE(RunPreferencesCommand(dialog, context));
}

}  // namespace
