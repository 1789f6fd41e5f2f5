// Lock, Undo, Redo, Clear Undo & Redo, Clear Results and the two integrity commands through the
// document's routing.
#include <filesystem>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/HintView.h"
#include "tests/support/Sandbox.h"

namespace {

// Keeps the hints in the order they arrive, so a test can tell whether a command refreshed the
// views, how often, and with which hint came last. The name is local to this file;
// trelvo::test::HintView is a separate class, used below where the shown-case flags matter.
class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Each test gets a new fixture object with its own copy of the example model. Member order
// matters: Host exists before Use is built on it, and Box outlives Doc, whose open file lies
// inside it.
class ModelStateCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        const auto path = std::filesystem::path(Box.Root()) / "frame3d.trv";
        // Works on a copy, so the example in the source tree stays as it is. copy_file fails when
        // the target exists, so the sandbox root has to start without one.
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
        // Attached only after the open, so hints sent during loading are not recorded. The Clear
        // test relies on this when it expects exactly one hint.
        Doc.AddView(&View);
        Doc.SetModifiedFlag(FALSE);
    }
    // View is declared after Doc and so is destroyed first; without this call Doc would still hold
    // its pointer while being torn down.
    void TearDown() override { Doc.RemoveView(&View); }

    // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failure and
    // the streamed id tells which command it was.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // Runs the command's update routing against the document and returns the filled object, whose
    // m_enabled and m_text show what the menu item would look like.
    CCmdUI State(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui;
    }
    void Solve() { Run(ID_RUN); ASSERT_TRUE(Doc.HasStaticSolution()); }
    // One edit as a command ends it.
    void MoveLastNode(double x)
    {
        Doc.Nodes.back().x = x;
        // This call closes the edit as one undo step: after moves to 7 and 8, a single Undo gives
        // 7.
        Doc.NotifyModelChanged(-1);
    }
    int Boxes() const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::MessageBox;
        return n;
    }

    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    HintView View;
};

}  // namespace

TEST_F(ModelStateCommands, LockAsksOnlyWhenItUnlocksASolvedModel)
{
    // The rows run in order on one document. The text is the caption after the command and names
    // what the next call would do, so a locked model shows "Unlock Model".
    struct Case {
        bool solved;
        int lockedBefore;
        int answer;  // 0: no box expected
        int lockedAfter;
        const char* text;
    } cases[] = {
        {false, 0, 0, 1, "Unlock Model"},
        {true, 0, 0, 1, "Unlock Model"},
        {false, 1, 0, 0, "Lock Model"},
        {true, 1, IDNO, 1, "Unlock Model"},
        {true, 1, IDYES, 0, "Lock Model"},
    };
    for (const Case& c : cases) {
        // The IDNO row leaves the results in place, so the IDYES row goes on with them instead of
        // running the analysis again.
        if (c.solved && !Doc.HasStaticSolution())
            Solve();
        if (!c.solved)
            Doc.ClearResult();
        // Set directly rather than through the command, so preparing a row cannot raise a box.
        Doc.ModelLocked = c.lockedBefore;
        Doc.SetModifiedFlag(FALSE);
        // Read after Solve, because a run adds a checkpoint of its own that must not be counted
        // against the lock.
        const int states = Doc.GetStateCount();
        Host.ClearRecords();
        // The answer has to be queued first, since the box opens and is answered inside Run.
        if (c.answer)
            Host.ExpectMessageBox(c.answer);
        Run(ID_LOCK);
        EXPECT_EQ(Boxes(), c.answer ? 1 : 0) << c.solved << c.lockedBefore;
        EXPECT_EQ(Doc.ModelLocked, c.lockedAfter);
        // Locking is not an edit: the document stays unmodified and no undo state is added.
        EXPECT_FALSE(Doc.IsModified());
        EXPECT_EQ(Doc.GetStateCount(), states);
        EXPECT_EQ(State(ID_LOCK).m_text, CString(c.text));
    }
}

TEST_F(ModelStateCommands, UndoAndRedoFollowTheLockAndKeepResultsOnTheirInput)
{
    const double x0 = Doc.Nodes.back().x;
    MoveLastNode(x0 + 1);
    // The history now holds the opened model, the moved node and the run's checkpoint, so two Undo
    // steps lead back to x0.
    Solve();
    Doc.ModelLocked = 1;
    // Both commands are off while locked although there are steps to undo; the same query after
    // unlocking gives true for Undo.
    EXPECT_FALSE(State(ID_UNDO).m_enabled);
    EXPECT_FALSE(State(ID_REDO).m_enabled);
    Doc.ModelLocked = 0;
    ASSERT_TRUE(State(ID_UNDO).m_enabled);
    EXPECT_FALSE(State(ID_REDO).m_enabled);

    // A picked node stands for a drawing command in progress. Undo has to drop it, while the Redo
    // half below expects it to survive.
    Doc.CommandState.PickedNodes.resize(1);
    Run(ID_UNDO);  // back over the run's checkpoint: the input they were computed from
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_TRUE(Doc.CommandState.PickedNodes.empty());
    EXPECT_EQ(View.Hints.back(), -1);
    Run(ID_UNDO);
    EXPECT_EQ(Doc.Nodes.back().x, x0);
    EXPECT_FALSE(Doc.HasStaticSolution()) << "another input";
    EXPECT_TRUE(Doc.IsModified());

    Doc.CommandState.PickedNodes.resize(1);
    // The first Redo brings back the moved node and the second the run's checkpoint, after which
    // nothing is left to redo.
    Run(ID_REDO);
    Run(ID_REDO);
    EXPECT_EQ(Doc.Nodes.back().x, x0 + 1);
    EXPECT_EQ(Doc.CommandState.PickedNodes.size(), 1u) << "Redo leaves the drawing command alone";
    EXPECT_FALSE(State(ID_REDO).m_enabled);
}

TEST_F(ModelStateCommands, UndoAndRedoBringTheCaseColoursAndShownCasesToTheCaseCount)
{
    trelvo::test::HintView modelView;
    Doc.AddView(&modelView);
    // Brings the colour list to the case count before element 0 is written below.
    Doc.OnLoadCasesChanged();
    const std::size_t cases = Doc.LoadCases.size();
    Doc.CaseColorList[0] = 0x123456;
    auto added = Doc.LoadCases.front();
    // The new case is a copy of the first, so it needs a label of its own.
    added.Label = "Added";
    Doc.LoadCases.push_back(added);
    // Colours and shown flags grow before the notification that closes the edit.
    Doc.OnLoadCasesChanged();
    Doc.NotifyModelChanged(-1);

    Run(ID_UNDO);
    EXPECT_EQ(Doc.LoadCases.size(), cases);
    EXPECT_EQ(Doc.CaseColorList.size(), cases);
    EXPECT_EQ(modelView.Settings.LoadCaseShown.size(), cases);
    Run(ID_REDO);
    EXPECT_EQ(Doc.LoadCases.size(), cases + 1);
    EXPECT_EQ(Doc.CaseColorList.size(), cases + 1);
    EXPECT_EQ(modelView.Settings.LoadCaseShown.size(), cases + 1) << "the redone case needs its flag";
    EXPECT_EQ(Doc.CaseColorList[0], 0x123456u) << "colours of the cases kept";
    // modelView is a local and dies before Doc, so it must be detached here.
    Doc.RemoveView(&modelView);
}

TEST_F(ModelStateCommands, ClearUndoRedoEmptiesTheHistoryUntilTheNextEdit)
{
    MoveLastNode(7);
    MoveLastNode(8);
    Run(ID_UNDO);
    ASSERT_TRUE(State(ID_REDO).m_enabled);
    // Cleared in the middle of the history, with 7 current and 8 still to redo. The current model
    // stays and becomes the new base, which is why undoing the later move to 9 gives 7.
    Run(ID_CLEARUNDO);
    EXPECT_FALSE(State(ID_UNDO).m_enabled);
    EXPECT_FALSE(State(ID_REDO).m_enabled);
    EXPECT_EQ(Doc.Nodes.back().x, 7);
    EXPECT_EQ(Doc.GetUndoLevels(), Doc.DataOptions.UndoLevels);
    MoveLastNode(9);
    Run(ID_UNDO);
    EXPECT_EQ(Doc.Nodes.back().x, 7);
}

TEST_F(ModelStateCommands, ResultsAndIntegrity)
{
    struct Case {
        UINT id;
        bool keepsResults;
        bool takesCheckpoint;
        int boxes;
        bool enabledWhileLocked;
    } cases[] = {
        {ID_CLEARRESULT, false, true, 0, false},
        {ID_INTEGRITY, true, false, 0, false},
        {ID_CHECK_MODEL_INTEGRITY, true, true, 1, true},  // nothing to repair: the input stands
    };
    for (const Case& c : cases) {
        // Solved afresh in each row, as the first row throws the results away.
        Solve();
        Doc.ModelLocked = 1;
        EXPECT_EQ(State(c.id).m_enabled, c.enabledWhileLocked) << c.id;
        Doc.ModelLocked = 0;
        Doc.SetModifiedFlag(FALSE);
        const int states = Doc.GetStateCount();
        const int undoable = Doc.CanUndo();
        Host.ClearRecords();
        View.Hints.clear();
        Run(c.id);
        EXPECT_EQ(Doc.HasStaticSolution(), c.keepsResults) << c.id;
        EXPECT_EQ(Doc.IsModified() != FALSE, c.takesCheckpoint) << c.id;
        if (c.takesCheckpoint)
            EXPECT_TRUE(Doc.CanUndo()) << c.id;
        else
            EXPECT_EQ(Doc.GetStateCount(), states) << c.id;
        (void)undoable;
        EXPECT_EQ(Boxes(), c.boxes) << c.id;
        // Must stop the test here on failure, since back() on an empty vector is undefined.
        ASSERT_FALSE(View.Hints.empty()) << c.id;
        EXPECT_EQ(View.Hints.back(), -1) << c.id;
    }
}

TEST_F(ModelStateCommands, ClearEverythingLeavesTheStartingModelAndCanBeUndone)
{
    const std::size_t nodes = Doc.Nodes.size();
    ASSERT_GT(nodes, 0u);
    Doc.ModelLocked = 1;
    EXPECT_FALSE(State(ID_CLEAR).m_enabled);
    Doc.ModelLocked = 0;
    ASSERT_TRUE(State(ID_CLEAR).m_enabled);
    Host.ClearRecords();
    Run(ID_CLEAR);
    EXPECT_EQ(Boxes(), 0) << "asks nothing";
    EXPECT_TRUE(Doc.Nodes.empty());
    // The cleared model is not quite empty: one load case and its matching entry in CaseLoads
    // remain.
    ASSERT_EQ(Doc.LoadCases.size(), 1u);
    EXPECT_EQ(Doc.CaseLoads.size(), 1u);
    ASSERT_EQ(View.Hints.size(), 1u);
    EXPECT_EQ(View.Hints[0], -1);
    Run(ID_UNDO);
    EXPECT_EQ(Doc.Nodes.size(), nodes);
}
