// Undo right after a run: the run left the input as it found it, so the restored input is the
// one the results were computed from and the model stays solved.
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"

TEST(UndoAfterRun, AStaticRunSurvivesUndoAndRedo)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use{host};
    TestDoc doc;
    BuildPortalFrame(doc);
    doc.ModelBasePath = (folder.Dir / "portal").string();
    doc.CheckPoint();  // as opening the model does

    ASSERT_TRUE(RunStaticAnalysis(&doc, true));
    ASSERT_TRUE(doc.HasStaticSolution());
    doc.Undo();
    EXPECT_TRUE(doc.HasStaticSolution());
    doc.Redo();
    EXPECT_TRUE(doc.HasStaticSolution());

    // An edit after the run: undoing it restores the solved input, but its results were
    // dropped by the edit and stay dropped.
    doc.Nodes[0].x += 0.5;
    doc.NotifyModelChanged(0);
    EXPECT_FALSE(doc.HasStaticSolution());
    doc.Undo();
    EXPECT_FALSE(doc.HasStaticSolution());
    StopSolverWindow(&doc);
}
