#pragma once
// The process's loop threads: kept from one parallel loop to the next, for the solver's loops
// over the elements and for any other short loop of the program that would otherwise start
// threads of its own each time (the view's label drawing).

#include <functional>

namespace fe {

// Runs work(t) for t in [0, threads), t = 0 on the calling thread, the others on the
// process's loop threads, which wait between loops instead of being started for each (a start
// and join of seven threads cost a third of a millisecond, and an analysis runs dozens of
// loops). False, with nothing run, when the loop threads are at another loop or this is one of
// them: the caller then starts threads of its own.
bool RunOnLoopThreads(int threads, const std::function<void(int)>& work);

}  // namespace fe
