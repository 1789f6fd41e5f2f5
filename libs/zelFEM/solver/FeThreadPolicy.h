#pragma once
// How many threads the factorisation may use. On a busy machine threads that wait for a core
// spin (the BLAS in sched_yield, OpenMP in its barriers) and a factorisation of seconds takes
// minutes; on a quiet one a few threads pay on large models only. So: one thread below
// kThreadedEquations, above it the cores that are idle right now (at most four, at least one),
// and OpenMP regions in dynamic mode, so that the runtime gives them idle cores only.
//
// Override: AnalysisOptions::solverThreads, or the environment variable TRELVO_SOLVER_THREADS
// (a count; 0 or unset: automatic), the environment taking precedence.

namespace fe {

constexpr long kThreadedEquations = 150000;
constexpr int kMaxSolverThreads = 4;

// The rule itself: requested > 0 wins (within the usable cores); otherwise by size and by
// idle cores (fractional, as measured).
int SolverThreadCount(long equations, int requested, double idleCores, int usableCores);

// Measures the idle cores, applies the rule to the BLAS and OpenMP of this process and
// returns the count chosen.
int ApplySolverThreads(long equations, int requested);

}  // namespace fe
