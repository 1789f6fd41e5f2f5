// The progress window thread across runs: only solver 2 starts one, and the run that started
// it, whichever it was, ends it.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "analysis/ProgressWindow.h"
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"

namespace {

std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// Threads started since `before`. A thread just joined can stay listed for a moment while the
// kernel finishes its exit, so a new one has to stay listed for seconds to count.
std::set<std::string> ThreadsLeftSince(const std::set<std::string>& before)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::set<std::string> left;
        for (const std::string& id : ThreadIds())
            if (!before.count(id))
                left.insert(id);
        if (left.empty() || std::chrono::steady_clock::now() > deadline)
            return left;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ProgressShown(const HeadlessDialogHost& host)
{
    for (const auto& r : host.Records())
        if (r.name == "CProgressDlg")
            return true;
    return false;
}

}  // namespace

TEST(ProgressThread, NoThreadIsLeftAfterRunsWithEachSolverAndAMassesRun)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc doc;
    BuildPortalFrame(doc);
    doc.ModelBasePath = (folder.Dir / "portal").string();
    doc.GravitySettings.Multiplier = -1;
    doc.FrequencyOptions.ConvertLoadToMass = 1;
    doc.BatchMode = 1;

    // Libraries may keep worker threads of their own from their first use on.
    doc.AnalysisOptions.SolverType = SOLVER_DENSE_64;
    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    ASSERT_TRUE(RunFrequencyAnalysis(&doc, false, false, true));
    StopSolverWindow(&doc);
    const std::set<std::string> before = ThreadIds();

    doc.AnalysisOptions.SolverType = SOLVER_SPARSE_64;
    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    EXPECT_TRUE(ProgressShown(host));
    ASSERT_TRUE(doc.ProgressWindow);
    EXPECT_EQ(doc.ProgressWindow->ThreadId, 0u);
    ASSERT_TRUE(RunFrequencyAnalysis(&doc, false, false, true));

    // The callback stays installed, but another solver never starts a thread.
    doc.AnalysisOptions.SolverType = SOLVER_DENSE_64;
    host.ClearRecords();
    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    EXPECT_FALSE(ProgressShown(host));
    EXPECT_EQ(doc.ProgressWindow->ThreadId, 0u);

    // The masses run installs nothing and ends what the model library may have started.
    doc.AnalysisOptions.SolverType = SOLVER_SPARSE_64;
    doc.ProgressCallback(10, "Masses");
    ASSERT_TRUE(RunFrequencyAnalysis(&doc, false, true, true));
    EXPECT_EQ(doc.ProgressWindow->ThreadId, 0u);

    StopSolverWindow(&doc);
    EXPECT_EQ(ThreadsLeftSince(before).size(), 0u) << "threads started by the runs are still running";
}
