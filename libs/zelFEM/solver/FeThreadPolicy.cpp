#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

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

// Cores idle over a short look at the machine; the load average lags by a minute, too long
// for a job that starts beside ours.
double IdleCores(int machineCores) {
    double i0, t0, i1, t1;
    if (!CpuTimes(i0, t0)) return machineCores;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    if (!CpuTimes(i1, t1) || t1 <= t0) return machineCores;
    return machineCores * (i1 - i0) / (t1 - t0);
}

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

}  // namespace

int SolverThreadCount(long equations, int requested, double idleCores, int usableCores) {
    usableCores = std::max(1, usableCores);
    if (requested > 0) return std::min(requested, usableCores);
    if (equations < kThreadedEquations) return 1;
    const int idle = static_cast<int>(std::floor(idleCores));
    return std::clamp(idle, 1, std::min(kMaxSolverThreads, usableCores));
}

int ApplySolverThreads(long equations, int requested) {
    requested = RequestedFromEnvironment(requested);
    const int usable = UsableCores();
    double idle = usable;
    if (requested <= 0 && equations >= kThreadedEquations)
        idle = std::min<double>(usable, IdleCores(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))));
    const int threads = SolverThreadCount(equations, requested, idle, usable);
    static auto blas = Symbol<void (*)(int)>("openblas_set_num_threads");
    static auto ompDynamic = Symbol<void (*)(int)>("omp_set_dynamic");
    static auto ompThreads = Symbol<void (*)(int)>("omp_set_num_threads");
    if (blas) blas(threads);
    if (ompDynamic) ompDynamic(1);
    if (ompThreads) ompThreads(threads);
    return threads;
}

int ElementLoopThreads(long items, int requested) {
    requested = RequestedFromEnvironment(requested);
    const int usable = UsableCores();
    if (requested > 0) return std::min(requested, usable);
    if (items < kThreadedItems) return 1;
    const double idle = std::min<double>(usable, IdleCores(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))));
    return std::clamp(static_cast<int>(std::floor(idle)), 1, std::min(kMaxSolverThreads, usable));
}

}  // namespace fe
