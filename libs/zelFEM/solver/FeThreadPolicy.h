#pragma once
// How many threads the solvers may use.
//
// The static factorisation (FeSupernodalFactor.h) and the loops over the elements hand out
// their work piece by piece, so a thread that waits for a core holds back only its own piece:
// they take up to kMaxSolverThreads of the usable cores whatever the load (on a machine with a
// busy loop on every core, four threads still factorise a plate twice as fast as one, and
// eight faster again).
//
// Multi-threaded BLAS calls are another matter: their threads wait for each other at every
// call, and on a busy machine a factorisation of seconds takes minutes. Where the BLAS carries
// the threads (the eigen solver's factorisation, the Sturm count): one thread below
// kThreadedEquations, above it the cores idle right now (the median of a few short looks, at
// most kMaxBlasThreads, at least one), and OpenMP regions in dynamic mode. OpenBLAS's threads are
// restarted once to sleep when idle.
//
// Override: AnalysisOptions::solverThreads, or the environment variable TRELVO_SOLVER_THREADS
// (a count; 0 or unset: automatic), the environment taking precedence.

#include "libs/zelFEM/solver/FeLoopThreads.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace fe {

constexpr long kThreadedEquations = 150000;
constexpr int kMaxSolverThreads = 8;  // work handed out piece by piece
constexpr int kMaxBlasThreads = 4;    // threads inside the BLAS

// The rule for BLAS-threaded work: requested > 0 wins (within the usable cores); otherwise by
// size and by idle cores (fractional, as measured).
int SolverThreadCount(long equations, int requested, double idleCores, int usableCores);

// Measures the idle cores, applies the rule to the BLAS and OpenMP of this process and
// returns the count chosen.
int ApplySolverThreads(long equations, int requested);

// The static factorisation's own threads: requested > 0 wins (within the usable cores); one
// below kFactorThreadedEquations, where starting threads costs about what they save; else up
// to kMaxSolverThreads. FactorThreads applies the override and sets the BLAS to one thread,
// since every thread makes its own calls.
constexpr long kFactorThreadedEquations = 20000;
int FactorThreadCount(long equations, int requested, int usableCores);
int FactorThreads(long equations, int requested);

// Threads of this process's BLAS (OpenBLAS; nothing with another library), within the
// process's limits (BlasThreadsWithinLimits).
void SetBlasThreads(int threads);

// Limits of the process (ulimit -v, -d, -u). The BLAS keeps a buffer of 128 MiB for every
// thread that calls it at once, and one for each of its own threads, made as the thread starts;
// a buffer that does not fit is waited for for ever, and a thread of its own that does not start
// ends the process. So, under such a limit:
// - BlasThreadsWithinLimits: the BLAS's own threads go beyond those it has only where the
//   threads and a quarter of the address space left have room for them (the program keeps it
//   to one thread as it loads, FeLimitsAtStart.cpp);
// - BlasCallersWithinMemory: how many threads may call the BLAS at once (at most `threads`),
//   each also needing bytesPerThread of its own, in the address space left; the calling thread's
//   buffer is made at once, and std::bad_alloc thrown where even that does not fit.
// Without a limit both give `threads`.
int BlasThreadsWithinLimits(int threads);
int BlasCallersWithinMemory(int threads, std::size_t bytesPerThread = 0);

// Threads for a loop over `items` independent elements (forming stiffnesses, recovering
// results): one for small models, else up to kMaxSolverThreads of the usable cores; the same
// override.
constexpr long kThreadedItems = 4000;
int ElementLoopThreads(long items, int requested);

// Calls body(i) for i in [0, n) on `threads` threads. Every index runs even when one throws;
// afterwards the exception of the lowest index is rethrown, so that a model with several bad
// elements names the same one as a serial loop would.
template <class Body>
void ParallelFor(long n, int threads, Body body) {
    if (threads <= 1 || n < 2) {
        for (long i = 0; i < n; ++i) body(i);
        return;
    }
    std::atomic<long> next{0};
    std::vector<std::exception_ptr> failure(threads);
    std::vector<long> failedAt(threads, n);
    // Several pieces a thread even for short loops of long items, so that every thread gets some.
    const long chunk = std::clamp(n / (4L * threads), 1L, 64L);
    auto work = [&](int t) {
        for (;;) {
            const long first = next.fetch_add(chunk);
            if (first >= n) return;
            for (long i = first; i < std::min(n, first + chunk); ++i) {
                try {
                    body(i);
                } catch (...) {
                    if (i < failedAt[t]) {
                        failedAt[t] = i;
                        failure[t] = std::current_exception();
                    }
                }
            }
        }
    };
    if (!RunOnLoopThreads(threads, work)) {
        std::vector<std::thread> pool = StartThreads(threads, work);
        work(0);
        for (std::thread& t : pool)
            t.join();
    }
    const auto first = std::min_element(failedAt.begin(), failedAt.end()) - failedAt.begin();
    if (failure[first]) std::rethrow_exception(failure[first]);
}

// work(t, begin, end) over [0, n) in pieces of at least smallestPiece, handed out as threads come
// free (t: the thread, for scratch of its own); the first exception is rethrown.
template <class Work>
void ForRanges(long n, int threads, const Work& work, long smallestPiece = 256) {
    if (threads <= 1 || n < 8 * smallestPiece) {
        work(0, 0L, n);
        return;
    }
    const long piece = std::max(smallestPiece, n / (8L * threads));
    std::atomic<long> next {0};
    std::vector<std::exception_ptr> failure(threads);
    auto run = [&](int t) {
        try {
            for (long first; (first = next.fetch_add(piece)) < n;)
                work(t, first, std::min(n, first + piece));
        } catch (...) {
            failure[t] = std::current_exception();
            next = n;
        }
    };
    if (!RunOnLoopThreads(threads, run)) {
        std::vector<std::thread> pool = StartThreads(threads, run);
        run(0);
        for (auto& th : pool)
            th.join();
    }
    for (auto& f : failure)
        if (f)
            std::rethrow_exception(f);
}

}  // namespace fe
