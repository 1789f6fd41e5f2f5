#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include "libs/zelFEM/solver/FeCholmodMemory.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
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

// The threads OpenBLAS started as it loaded (the program's start keeps it to one under a
// limit), read before anything sets the count.
int BlasThreadsAtLoad()
{
    static const int count = [] {
        auto get = Symbol<int (*)()>("openblas_get_num_threads");
        return get ? std::max(1, get()) : 1;
    }();
    return count;
}

// OpenBLAS starts its threads as it loads, and they spin before they first sleep (seven
// threads for a tenth of a second on eight cores): they are told to sleep as soon as this
// library starts.
const bool blasThreadsAsleep = (BlasThreadsAtLoad(), LetBlasThreadsSleep(), true);

// What a thread that calls the BLAS takes of the address space: the BLAS's buffer (128 MiB), its
// stack (8 MiB) and the C library's heap for the thread (64 MiB).
constexpr long long kBlasBufferBytes = 128LL << 20;
constexpr long long kBlasThreadBytes = 200LL << 20;
// A limit on threads closer than this to the threads running is taken as binding: other
// processes of the user start threads too.
constexpr long kSpareThreads = 64;

bool Limit(int resource, long long& value)
{
    rlimit r;
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return false;
    value = static_cast<long long>(std::min<rlim_t>(r.rlim_cur, std::numeric_limits<long long>::max()));
    return true;
}

// Bytes the process may still map under its address-space and data limits; -1 without either.
long long AddressRoom()
{
    long long as = 0, data = 0;
    const bool hasAs = Limit(RLIMIT_AS, as), hasData = Limit(RLIMIT_DATA, data);
    if (!hasAs && !hasData)
        return -1;
    long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, dataPages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld %lld %lld %lld %lld", &size, &resident, &shared, &text, &lib, &dataPages) != 6)
            size = dataPages = 0;
        std::fclose(f);
    }
    const long long page = sysconf(_SC_PAGESIZE);
    long long room = std::numeric_limits<long long>::max();
    if (hasAs)
        room = std::min(room, as - size * page);
    if (hasData)
        room = std::min(room, data - dataPages * page);
    return std::max(0LL, room);
}

// Threads the user may still start under the limit on threads (an estimate from below: every
// thread running on the machine counted as the user's); -1 without a limit.
long ThreadRoom()
{
    long long limit = 0;
    if (!Limit(RLIMIT_NPROC, limit))
        return -1;
    long running = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        // The three load averages are skipped as words: a scanf of a real number takes the
        // decimal separator from the locale, and the kernel always writes a dot.
        long active = 0;
        if (std::fscanf(f, "%*s %*s %*s %ld/%ld", &active, &running) != 2)
            running = 0;
        std::fclose(f);
    }
    if (running <= 0)
        return 0;
    return static_cast<long>(std::max(0LL, limit - running));
}

// The BLAS's buffer for the calling thread, made by a call that takes one; the library keeps it.
void MakeCallerBlasBuffer()
{
    auto potrf = Symbol<void (*)(const char*, const int*, double*, const int*, int*)>("dpotrf_");
    if (!potrf)
        return;
    const int one = 1;
    double a = 1;
    int info = 0;
    potrf("L", &one, &a, &one, &info);
}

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
    LetBlasThreadsSleep();
    // Under a memory limit the calling thread's buffer is made before the factor takes the room.
    BlasCallersWithinMemory(1);
    const int threads = BlasThreadsWithinLimits(SolverThreadCount(equations, requested, idle, usable));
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
    if (blas)
        blas(BlasThreadsWithinLimits(threads));
}

int BlasThreadsWithinLimits(int threads)
{
    static std::mutex mutex;
    static int started = 0;  // that OpenBLAS has, or starts again after a shutdown
    threads = std::max(1, threads);
    std::lock_guard<std::mutex> lock(mutex);
    started = std::max(started, BlasThreadsAtLoad());
    if (threads <= started)
        return threads;
    long long more = threads - started;
    if (const long room = ThreadRoom(); room >= 0)
        more = std::min<long long>(more, std::max(0L, (room - kSpareThreads) / 2));  // and OpenMP's
    if (const long long room = AddressRoom(); room >= 0)
        more = std::min(more, room / 4 / kBlasThreadBytes);
    started += static_cast<int>(more);
    return started;
}

int BlasCallersWithinMemory(int threads, std::size_t bytesPerThread)
{
    static std::mutex mutex;
    static bool callerBuffer = false;  // one buffer made: the library reuses it
    threads = std::max(1, threads);
    long long room = AddressRoom();
    if (room < 0)
        return threads;
    const long long own = static_cast<long long>(bytesPerThread);
    std::lock_guard<std::mutex> lock(mutex);
    if (!callerBuffer) {
        if (room < kBlasBufferBytes + own)
            throw std::bad_alloc();
        MakeCallerBlasBuffer();
        callerBuffer = true;
        room = AddressRoom();
    }
    const long long more = std::max(0LL, room - own) / (kBlasThreadBytes + own);
    return static_cast<int>(std::min<long long>(threads, 1 + more));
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
