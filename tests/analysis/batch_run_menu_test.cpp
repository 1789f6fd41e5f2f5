// File > Batch Run over the open models.
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/BatchRunMenu.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"

// Runs the static and steel batch commands over two portal models at once and checks that trouble
// in one stays with that one. Dialogs go to a headless host, so the message boxes it recorded
// stand for what a user would see. Each model's state is read back afterwards: its results, its
// checkpoint count, its log file and its solver thread id, which has to be 0 once the batch is
// over.
TEST(BatchRunMenu, StaticRunSkipsAModelThatNeedsResponseSpectrumAndAnalysesTheOthers)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc spectrum, plain;
    for (TestDoc* d : {&spectrum, &plain})
        BuildPortalFrame(*d);
    spectrum.ModelBasePath = (folder.Dir / "spectrum").string();
    plain.ModelBasePath = (folder.Dir / "plain").string();
    // One combination with a nonzero factor is enough to have this model skipped with a message;
    // the other model keeps its factors as built.
    spectrum.LoadCombinations[0].RsFactor = 1.0;
    const int states = plain.GetStateCount();

    BatchStaticAnalysis({&spectrum, &plain});

    const auto boxes = MessageBoxTexts(host);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Left(71), "The model contains load combinations that have non-zero Response Spectr");
    EXPECT_FALSE(spectrum.HasStaticSolution());
    EXPECT_TRUE(plain.HasStaticSolution());
    EXPECT_EQ(plain.GetStateCount(), states + 1);
    // No solver window is left after a batch run.
    EXPECT_EQ(spectrum.SolverThreadId, 0u);
    EXPECT_EQ(plain.SolverThreadId, 0u);
}

TEST(BatchRunMenu, AFailingModelDoesNotStopTheOthers)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc first, second;
    BuildPortalFrame(first);
    BuildPortalFrame(second);
    first.ModelBasePath = (folder.Dir / "missing folder" / "first").string();  // its log cannot be opened
    second.ModelBasePath = (folder.Dir / "second").string();
    BatchStaticAnalysis({&first, &second});
    EXPECT_EQ(MessageBoxTexts(host).size(), 1u);
    EXPECT_TRUE(second.HasStaticSolution());
    EXPECT_EQ(first.SolverThreadId, 0u);

    host.ClearRecords();
    // Only the second model has static results by now, yet it gets a box too, so two boxes show
    // that the batch went on after the first failure.
    BatchSteelDesign({&first, &second});
    EXPECT_EQ(MessageBoxTexts(host).size(), 2u);  // the log of one, the design of the other
    EXPECT_EQ(second.SolverThreadId, 0u);
}

TEST(BatchRunMenu, ASteelBatchOverUnsolvedModelsNamesEachAndKeepsEveryLog)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc first, second;
    const std::pair<TestDoc*, const char*> models[] = {{&first, "frame3d"}, {&second, "modal_frame"}};
    for (const auto& [doc, name] : models) {
        BuildPortalFrame(*doc);
        doc->ModelBasePath = (folder.Dir / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the batch starts.
        std::ofstream(doc->ModelBasePath + ".log") << "the log of " << name << "\n";
    }
    BatchSteelDesign({&first, &second});
    EXPECT_EQ(MessageBoxTexts(host),
              (std::vector<CString> {"frame3d: Run the static analysis before the steel design.",
                                     "modal_frame: Run the static analysis before the steel design."}));
    for (const auto& [doc, name] : models) {
        std::ifstream in(doc->ModelBasePath + ".log");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A refused design must leave the earlier log byte for byte, not truncated or appended to.
        EXPECT_EQ(text, std::string("the log of ") + name + "\n");
        EXPECT_EQ(doc->SolverThreadId, 0u);
    }
}
