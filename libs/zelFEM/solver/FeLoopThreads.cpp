#include "libs/zelFEM/solver/FeLoopThreads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace fe {
namespace {

// Threads that run the loops' pieces, kept from loop to loop. One loop at a time: Run holds
// `busy` for the whole loop, and the others find it taken. Never destroyed: a loop started by
// some other static's destructor at exit still finds it, and the waiting threads end with the
// process.
class LoopThreads {
public:
    static LoopThreads& Instance()
    {
        static LoopThreads* threads = new LoopThreads;
        return *threads;
    }

    bool Run(int threads, const std::function<void(int)>& work)
    {
        // A loop inside a loop: its thread may hold `busy_` already, which it must not try again.
        if (inLoop)
            return false;
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        inLoop = true;
        struct Leave {
            ~Leave() { inLoop = false; }
        } leave;
        const int helpers = Grow(threads - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            helpers_ = helpers;
            running_ = 0;
            closed_ = false;
            ++generation_;
        }
        wake_.notify_all();
        std::exception_ptr failure;
        try {
            work(0);
        } catch (...) {
            failure = std::current_exception();
        }
        // A helper that wakes after this has nothing left to take (a short loop is often done
        // before they are all up): only those already at work are waited for.
        std::unique_lock<std::mutex> lock(mutex_);
        closed_ = true;
        done_.wait(lock, [&] { return running_ == 0; });
        work_ = nullptr;
        if (!failure)
            failure = helperFailure_;
        helperFailure_ = nullptr;
        lock.unlock();
        if (failure)
            std::rethrow_exception(failure);
        return true;
    }

private:
    LoopThreads() = default;

    // Called with `busy_` held, so no loop is under way and the generation stands still. The
    // helpers that could be had: a thread the system refuses is asked for again at the next loop.
    int Grow(int helpers)
    {
        try {
            while (static_cast<int>(threads_.size()) < helpers) {
                const int index = static_cast<int>(threads_.size()) + 1;
                threads_.emplace_back(&LoopThreads::Serve, this, index, generation_);
            }
        } catch (...) { }
        return std::min(helpers, static_cast<int>(threads_.size()));
    }

    void Serve(int index, unsigned long seen)
    {
        inLoop = true;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (index > helpers_ || closed_)
                continue;
            const std::function<void(int)>* work = work_;
            ++running_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                (*work)(index);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !helperFailure_)
                helperFailure_ = failure;
            if (--running_ == 0 && closed_)
                done_.notify_one();
        }
    }

    static thread_local bool inLoop;  // a loop thread, or a caller inside its loop
    std::mutex busy_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* work_ = nullptr;
    int helpers_ = 0;
    int running_ = 0;      // helpers inside the loop's work
    bool closed_ = false;  // the caller is done: no helper may start on this loop
    unsigned long generation_ = 0;
    std::exception_ptr helperFailure_;
};

thread_local bool LoopThreads::inLoop = false;

}  // namespace

bool RunOnLoopThreads(int threads, const std::function<void(int)>& work)
{
    return threads > 1 && LoopThreads::Instance().Run(threads, work);
}

std::vector<std::thread> StartThreads(int count, const std::function<void(int)>& body)
{
    std::vector<std::thread> started;
    started.reserve(static_cast<std::size_t>(std::max(0, count - 1)));
    try {
        for (int t = 1; t < count; ++t)
            started.emplace_back(body, t);
    } catch (...) { }
    return started;
}

}  // namespace fe
