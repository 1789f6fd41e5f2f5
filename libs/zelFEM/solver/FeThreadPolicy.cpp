#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include "libs/zelFEM/solver/FeCholmodMemory.h"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fe {
namespace {

int UsableCores() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Idle and total jiffies of all cores together.
bool CpuTimes(double& idle, double& total) {
    std::ifstream in("/proc/stat");
    std::string cpu;
    if (!(in >> cpu) || cpu != "cpu") return false;
    idle = total = 0;
    double v;
    for (int k = 0; k < 8 && in >> v; ++k) {
        total += v;
        if (k == 3 || k == 4) idle += v;  // idle, iowait
    }
    return total > 0;
}

// Cores idle over short looks at the machine; the load average lags by a minute, too long
// for a job that starts beside ours. One look of 60 ms caught a compiler's busy moment and
// ran a factorisation of ten seconds on one thread at a third of the speed: the median of
// several looks passes over such a moment (and over a moment of calm on a busy machine).
double IdleCores(int machineCores, int looks)
{
    std::vector<double> idle;
    double i0, t0, i1, t1;
    if (!CpuTimes(i0, t0)) return machineCores;
    for (int k = 0; k < looks; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        if (!CpuTimes(i1, t1) || t1 <= t0)
            return machineCores;
        idle.push_back(machineCores * (i1 - i0) / (t1 - t0));
        i0 = i1;
        t0 = t1;
    }
    std::nth_element(idle.begin(), idle.begin() + idle.size() / 2, idle.end());
    return idle[idle.size() / 2];
}

// Looks for the factorisation's choice: five of 40 ms, little beside the seconds of the
// factorisations that take threads.
constexpr int kFactorisationLooks = 5;

int RequestedFromEnvironment(int requested) {
    const char* s = std::getenv("TRELVO_SOLVER_THREADS");
    if (!s || !*s) return requested;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (*end || v < 0) return requested;
    return static_cast<int>(std::min(v, 1024L));
}

template <class F>
F Symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// OpenBLAS's idle threads spin (sched_yield) for about 0.1 s before they sleep, between every
// two BLAS calls of the factorisation: on a busy machine four threads then ran a plate nine
// times slower than one. With its shortest timeout they sleep at once and four threads run
// at one thread's speed or better at any load. The library reads the setting when it starts
// its threads, before main: so the threads are stopped and started again with it, once, unless
// the user set it.
void LetBlasThreadsSleep()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("OPENBLAS_THREAD_TIMEOUT"))
            return;
        auto readEnvironment = Symbol<void (*)()>("openblas_read_env");
        auto shutdown = Symbol<int (*)()>("blas_thread_shutdown_");
        if (!readEnvironment || !shutdown)
            return;
        setenv("OPENBLAS_THREAD_TIMEOUT", "4", 0);
        readEnvironment();
        shutdown();
    });
}

// OpenBLAS starts its threads as it loads, and they spin before they first sleep (seven
// threads for a tenth of a second on eight cores): they are told to sleep as soon as this
// library starts.
const bool blasThreadsAsleep = (LetBlasThreadsSleep(), true);

// The element loops' count of the run under way, for the factor's faulting in.
std::atomic<int> loopThreadsFound {1};

}  // namespace

int SolverThreadCount(long equations, int requested, double idleCores, int usableCores) {
    usableCores = std::max(1, usableCores);
    if (requested > 0) return std::min(requested, usableCores);
    if (equations < kThreadedEquations) return 1;
    const int idle = static_cast<int>(std::floor(idleCores));
    return std::clamp(idle, 1, std::min(kMaxBlasThreads, usableCores));
}

int ApplySolverThreads(long equations, int requested) {
    requested = RequestedFromEnvironment(requested);
    const int usable = UsableCores();
    double idle = usable;
    if (requested <= 0 && equations >= kThreadedEquations)
        idle = std::min<double>(usable, IdleCores(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                                                  kFactorisationLooks));
    const int threads = SolverThreadCount(equations, requested, idle, usable);
    LetBlasThreadsSleep();
    static auto ompDynamic = Symbol<void (*)(int)>("omp_set_dynamic");
    static auto ompThreads = Symbol<void (*)(int)>("omp_set_num_threads");
    SetBlasThreads(threads);
    if (ompDynamic) ompDynamic(1);
    if (ompThreads) ompThreads(threads);
    // A model below the threaded size may still fault its factor in on the cores the loops
    // over its elements found idle.
    SetPrefaultThreads(std::max(threads, loopThreadsFound.load(std::memory_order_relaxed)));
    return threads;
}

int FactorThreadCount(long equations, int requested, int usableCores) {
    usableCores = std::max(1, usableCores);
    if (requested > 0) return std::min(requested, usableCores);
    if (equations < kFactorThreadedEquations) return 1;
    return std::min(kMaxSolverThreads, usableCores);
}

int FactorThreads(long equations, int requested) {
    const int threads = FactorThreadCount(equations, RequestedFromEnvironment(requested), UsableCores());
    LetBlasThreadsSleep();
    SetBlasThreads(1);
    SetPrefaultThreads(std::max(threads, loopThreadsFound.load(std::memory_order_relaxed)));
    return threads;
}

void SetBlasThreads(int threads) {
    static auto blas = Symbol<void (*)(int)>("openblas_set_num_threads");
    if (blas) blas(std::max(1, threads));
}

int ElementLoopThreads(long items, int requested) {
    requested = RequestedFromEnvironment(requested);
    const int usable = UsableCores();
    int threads = 1;
    if (requested > 0)
        threads = std::min(requested, usable);
    else if (items >= kThreadedItems)
        threads = std::min(kMaxSolverThreads, usable);
    loopThreadsFound.store(threads, std::memory_order_relaxed);
    return threads;
}

}  // namespace fe
