#pragma once
// The process's loop threads: kept from one parallel loop to the next, for the solver's loops
// over the elements and for any other short loop of the program that would otherwise start
// threads of its own each time (the view's label drawing); and threads started for one piece of
// work, which the system may refuse.

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace fe {

// Runs work(t) for t in [0, threads), t = 0 on the calling thread, the others on the
// process's loop threads, which wait between loops instead of being started for each (a start
// and join of seven threads cost a third of a millisecond, and an analysis runs dozens of
// loops). False, with nothing run, when the loop threads are at another loop or this is one of
// them: the caller then starts threads of its own. Where the system does not start as many
// threads as asked (a limit on threads or on address space), t runs up to the count that did
// start: the work must hand out its pieces to whichever thread comes for them.
bool RunOnLoopThreads(int threads, const std::function<void(int)>& work);

// Starts body(t) on a thread of its own for t in [1, count) until the system refuses one: the
// threads that started, for the caller to join after running body(0) itself. Fewer threads,
// never a lost process: the work must be handed out to whichever thread comes for it.
std::vector<std::thread> StartThreads(int count, const std::function<void(int)>& body);

// f() on a thread of its own, as std::async(std::launch::async, f) runs it; where the system
// starts no thread, on the thread that takes the answer.
template <class F>
auto RunAside(F f)
{
    auto shared = std::make_shared<F>(std::move(f));
    try {
        return std::async(std::launch::async, [shared] { return (*shared)(); });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [shared] { return (*shared)(); });
    }
}

}  // namespace fe
