// The solver message window thread: start handshake, the window made on the starting thread,
// the stop step, and the document's fields between runs.
#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "analysis/ProgressWindow.h"
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"

TEST(SolverWindow, StartHandsTheWindowOverAndStopEndsTheThread)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc doc;
    // A known text, to tell a stop that does nothing from one that clears the counter.
    doc.CounterString() = "12 %";

    StopSolverWindow(&doc);  // no thread yet: nothing at all
    EXPECT_EQ(doc.CounterString(), "12 %");

    StartSolverWindow(&doc);
    ASSERT_NE(doc.SolverThreadId, 0u);
    EXPECT_NE(doc.SolverThreadId, GetCurrentThreadId());
    EXPECT_TRUE(doc.SolverThreadHandle.IsValid());
    // The ready event serves the start alone. Once StartSolverWindow returns, the event is gone
    // and the window exists, so the caller can use SolverWindow without waiting.
    EXPECT_FALSE(doc.SolverReadyEvent.IsValid());
    auto* window = dynamic_cast<CSolverDlg*>(doc.SolverWindow);
    ASSERT_NE(window, nullptr);
    // Windows live on the GUI thread: the thread had it made here.
    EXPECT_EQ(window->GetOwnerThreadId(), GetCurrentThreadId());
    EXPECT_EQ(window->GetWindowText(), "Solver");
    EXPECT_TRUE(window->IsWindowVisible());
    ASSERT_FALSE(host.Records().empty());
    EXPECT_EQ(host.Records().back().name, "CSolverDlg");

    doc.list_msg("Assembling", "...");
    // The two arguments of list_msg make one line, joined by a space.
    ASSERT_EQ(window->Lines().Count(), 1u);
    EXPECT_EQ(window->Lines().Line(0), "Assembling ...");

    // Only the quit message ends the thread.
    CThreadHandle thread = doc.SolverThreadHandle;
    // Waits on a copy of the handle, because the stop clears the document's own. False means that
    // the 50 ms ran out with the thread still running.
    EXPECT_FALSE(thread.Wait(50));

    StopSolverWindow(&doc);
    // A wait of 0 only polls, so true shows that the thread had already ended when
    // StopSolverWindow returned.
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(doc.SolverThreadId, 0u);
    EXPECT_EQ(doc.SolverWindow, nullptr);
    EXPECT_FALSE(doc.SolverThreadHandle.IsValid());
    EXPECT_TRUE(doc.CounterString().empty());

    // The model no longer writes to the window that has gone, and a second stop does nothing.
    doc.list_msg("after the stop", "");
    // The first stop emptied the counter. A text put in now must survive the second stop, which
    // finds no thread.
    doc.CounterString() = "x";
    StopSolverWindow(&doc);
    EXPECT_EQ(doc.CounterString(), "x");
}

TEST(SolverWindow, EachRunClosesTheLastWindowBeforeItsOwnAndLeavesItsOwnOpen)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc doc;
    BuildPortalFrame(doc);
    doc.ModelBasePath = (folder.Dir / "portal").string();
    std::vector<std::string> lines;
    // Gathers the solver's lines from both runs. It refers to the local vector, so it must be
    // taken out before that vector goes.
    SetSolverLineReceiver([&](const std::string& line) { lines.push_back(line); });

    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    // Id and handle are copied now, since the second run puts its own in the document.
    const DWORD firstId = doc.SolverThreadId;
    CThreadHandle first = doc.SolverThreadHandle;
    ASSERT_NE(firstId, 0u);
    auto* firstWindow = dynamic_cast<CSolverDlg*>(doc.SolverWindow);
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_FALSE(firstWindow->Lines().empty());  // still open, with the run's messages
    // The run has returned, yet its thread goes on and keeps the window open for reading.
    EXPECT_FALSE(first.Wait(0));

    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    // The first thread is over by the time the second run returns. From here firstWindow must not
    // be used, as its window has been closed.
    EXPECT_TRUE(first.Wait(0));
    EXPECT_NE(doc.SolverThreadId, 0u);
    EXPECT_NE(doc.SolverThreadId, firstId);
    EXPECT_NE(doc.SolverWindow, nullptr);
    SetSolverLineReceiver(nullptr);

    EXPECT_NE(std::find(lines.begin(), lines.end(), "Static analysis completed"), lines.end());
    StopSolverWindow(&doc);
}

TEST(SolverWindow, ClosingADocumentEndsItsWindowThread)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    // Lives outside the block, so the thread can still be asked about after the document is
    // destroyed.
    CThreadHandle thread;
    {
        TestDoc doc;
        StartSolverWindow(&doc);
        thread = doc.SolverThreadHandle;
        ASSERT_FALSE(thread.Wait(0));
    }
    // No stop was called: the document's destructor ended the thread, and did so before it
    // returned.
    EXPECT_TRUE(thread.Wait(0));
}

TEST(ProgressWindow, FirstProgressCallStartsTheWindowThreadAndTheDriverEndsIt)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    TestDoc doc;
    auto state = InstallProgressWindow(doc);
    // Installing only prepares the callback; no thread runs until progress is first reported.
    EXPECT_EQ(state->ThreadId, 0u);
    CProgressDlg* dialog = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The dialog may not exist yet when the first call returns, so the call is repeated until it
    // does, for 30 seconds at most. Each round sends the same 40 and text, so the checks below
    // hold whichever call reached the dialog.
    while (!dialog && std::chrono::steady_clock::now() < deadline) {
        doc.ProgressCallback(40, "Load case Wind");
        // Dialog is shared with the window thread and is read under the state's mutex.
        std::lock_guard lock(state->Mutex);
        dialog = state->Dialog;
        if (!dialog)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(state->ThreadId, 0u);
    EXPECT_EQ(dialog->GetOwnerThreadId(), GetCurrentThreadId());
    EXPECT_EQ(dialog->Percent, 40);
    EXPECT_EQ(dialog->Text, "Load case Wind");

    CThreadHandle thread = state->Thread;
    QuitProgressWindow(*state);
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(state->ThreadId, 0u);
    EXPECT_EQ(state->Dialog, nullptr);
    QuitProgressWindow(*state);  // nothing left to end
}

TEST(ProgressWindow, OnlySolverTwoRunsHaveOne)
{
    RunFolder folder;
    for (int solver : {SOLVER_SPARSE_64, SOLVER_DENSE_64}) {
        SCOPED_TRACE(solver);
        // A new host in each turn, so a progress dialog recorded for one solver can't be counted
        // for the other.
        HeadlessDialogHost host;
        ScopedDialogHost use(host);
        TestDoc doc;
        BuildPortalFrame(doc);
        doc.ModelBasePath = (folder.Dir / "portal").string();
        doc.AnalysisOptions.SolverType = solver;
        ASSERT_TRUE(RunStaticAnalysis(&doc, false));
        bool shown = false;
        for (const auto& r : host.Records())
            shown = shown || r.name == "CProgressDlg";
        EXPECT_EQ(shown, solver == SOLVER_SPARSE_64);
        // The callback is still set after the run with SOLVER_SPARSE_64 and was never set with
        // SOLVER_DENSE_64.
        EXPECT_EQ(static_cast<bool>(doc.ProgressCallback), solver == SOLVER_SPARSE_64);
        StopSolverWindow(&doc);
    }
}
