#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace {

TEST(ThreadPolicy, ThreadsFollowSizeIdleCoresAndRequest) {
    struct Case {
        const char* what;
        long equations;
        int requested;
        double idle;
        int usable;
        int expected;
    } cases[] = {
        {"small model, quiet machine", 60000, 0, 8.0, 8, 1},
        {"large model, quiet machine: capped", 540000, 0, 8.0, 8, fe::kMaxBlasThreads},
        {"large model, two cores idle", 540000, 0, 2.9, 8, 2},
        {"large model, machine busy", 540000, 0, 0.3, 8, 1},
        {"large model, two usable cores", 540000, 0, 8.0, 2, 2},
        {"request wins over size", 1000, 3, 0.0, 8, 3},
        {"request within the usable cores", 540000, 16, 8.0, 6, 6},
        {"no usable core reported", 540000, 0, 4.0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fe::SolverThreadCount(c.equations, c.requested, c.idle, c.usable), c.expected) << c.what;
}

TEST(ThreadPolicy, EnvironmentOverridesTheSetting) {
    const char* old = std::getenv("TRELVO_SOLVER_THREADS");
    const std::string saved = old ? old : "";
    setenv("TRELVO_SOLVER_THREADS", "1", 1);
    EXPECT_EQ(fe::ApplySolverThreads(540000, 3), 1);
    setenv("TRELVO_SOLVER_THREADS", "not a number", 1);
    EXPECT_EQ(fe::ApplySolverThreads(1000, 1), 1);  // ignored: the setting holds
    unsetenv("TRELVO_SOLVER_THREADS");
    EXPECT_EQ(fe::ApplySolverThreads(1000, 0), 1);
    if (old) setenv("TRELVO_SOLVER_THREADS", saved.c_str(), 1);
}

}  // namespace

namespace {

TEST(ThreadPolicy, ParallelLoopVisitsEveryIndexAndRethrowsTheFirstFailure) {
    std::vector<int> visits(10000, 0);
    try {
        fe::ParallelFor(10000, 4, [&](long i) {
            ++visits[i];
            if (i == 7001 || i == 5003 || i == 9999) throw std::runtime_error(std::to_string(i));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "5003");
    }
    for (int v : visits) ASSERT_EQ(v, 1);
}

// A loop of a few long items (a chunk of text each) must not run on one thread: the first item
// waits for a second one to start, which only another thread can do.
TEST(ThreadPolicy, ParallelLoopOfFewItemsSpreadsOverThreads) {
    std::atomic<int> started{0};
    std::atomic<bool> overlapped{false};
    fe::ParallelFor(8, 4, [&](long i) {
        ++started;
        if (i != 0) return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started.load() < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        overlapped = started.load() >= 2;
    });
    EXPECT_TRUE(overlapped.load());
}

// The loop threads are kept from loop to loop: loops one after another, a loop inside a loop's
// item and loops started from two threads at once each visit every index once.
TEST(ThreadPolicy, LoopsAfterLoopsInsideLoopsAndSideBySideVisitEveryIndexOnce)
{
    auto loop = [](long n, int threads) {
        std::vector<std::atomic<int>> visits(n);
        fe::ParallelFor(n, threads, [&](long i) { ++visits[i]; });
        return std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v.load() == 1; });
    };
    for (int k = 0; k < 200; ++k)
        ASSERT_TRUE(loop(1 + k * 37 % 500, 2 + k % 7)) << k;

    std::vector<std::atomic<int>> inner(64 * 100);
    fe::ParallelFor(64, 4, [&](long i) { fe::ParallelFor(100, 3, [&](long j) { ++inner[100 * i + j]; }); });
    for (const auto& v : inner)
        ASSERT_EQ(v.load(), 1);

    bool first = false, second = false;
    std::thread other([&] {
        for (int k = 0; k < 50; ++k)
            second = loop(3000, 4) && (k == 0 || second);
    });
    for (int k = 0; k < 50; ++k)
        first = loop(3000, 4) && (k == 0 || first);
    other.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

}  // namespace
