// What a program with the solver does as it starts under a limit of the process (ulimit -v, -d,
// -u). Part of every program that loads the BLAS, never of a shared library: the loader runs a
// program's pre-initialisers only.
//
// OpenBLAS starts a thread for every core it may use as it loads, before any of our code runs,
// and each takes a buffer of 128 MiB. Under an address-space or data limit a thread whose
// buffer does not fit retries for ever, and so does everything that waits for it; under a
// limit on threads a thread that does not start ends the process with SIGINT. The library
// counts the cores it may use as it loads and starts no thread beyond them: under such a limit
// the process sees one core until the libraries have started, and gets the others back before
// main. The solvers add threads to the BLAS later, within the limits (FeThreadPolicy.h).
//
// Under an address-space or data limit, each thread's heap (the C library's arena) also holds
// 64 MiB of the address space as it starts: eight threads of the solver took 512 MiB before
// storing anything. The heaps are kept to one for every 512 MiB of the limit.
//
// Without a limit nothing changes. The pre-initialiser runs before the C library (and a
// sanitizer's run-time) has started: raw system calls only.

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Threads of other processes may start beside ours; a limit on threads closer than this to the
// threads already running is taken as binding.
constexpr unsigned long kSpareThreads = 64;

cpu_set_t allCores;
bool narrowed = false;

bool Limit(int resource, rlimit& r)
{
    return syscall(SYS_prlimit64, 0, resource, nullptr, &r) == 0;
}

bool Finite(int resource)
{
    rlimit r;
    return Limit(resource, r) && r.rlim_cur != RLIM_INFINITY;
}

// The threads running on the machine, an upper bound of the user's (the fourth field of
// /proc/loadavg: "running/total"); 0 when unknown.
unsigned long RunningThreads()
{
    char text[128];
    const long fd = syscall(SYS_openat, AT_FDCWD, "/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const long got = syscall(SYS_read, fd, text, sizeof text - 1);
    syscall(SYS_close, fd);
    if (got <= 0)
        return 0;
    text[got] = 0;
    const char* p = text;
    while (*p && *p != '/')
        ++p;
    if (*p != '/')
        return 0;
    unsigned long total = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p)
        total = total * 10 + static_cast<unsigned long>(*p - '0');
    return total;
}

bool ThreadLimitBinds(int cores)
{
    rlimit r;
    if (!Limit(RLIMIT_NPROC, r) || r.rlim_cur == RLIM_INFINITY)
        return false;
    const unsigned long running = RunningThreads();
    return running == 0 || r.rlim_cur < running + static_cast<unsigned long>(cores) + kSpareThreads;
}

void OneCoreWhileLoading(int, char**, char**)
{
    // The raw call answers the size of the kernel's mask, and fills no more of ours.
    CPU_ZERO(&allCores);
    if (syscall(SYS_sched_getaffinity, 0, sizeof allCores, &allCores) <= 0)
        return;
    const int cores = CPU_COUNT(&allCores);
    if (cores <= 1)
        return;
    if (!Finite(RLIMIT_AS) && !Finite(RLIMIT_DATA) && !ThreadLimitBinds(cores))
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allCores)) {
            CPU_SET(c, &one);
            break;
        }
    narrowed = syscall(SYS_sched_setaffinity, 0, sizeof one, &one) == 0;
}

__attribute__((section(".preinit_array"), used)) void (*oneCoreWhileLoading)(int, char**, char**) = OneCoreWhileLoading;

void FewerHeaps()
{
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES"))
        return;
    rlimit as, data;
    rlim_t limit = RLIM_INFINITY;
    if (Limit(RLIMIT_AS, as))
        limit = std::min(limit, as.rlim_cur);
    if (Limit(RLIMIT_DATA, data))
        limit = std::min(limit, data.rlim_cur);
    if (limit == RLIM_INFINITY)
        return;
    constexpr rlim_t kLimitPerHeap = 512ULL << 20;
    const rlim_t heaps = std::max<rlim_t>(1, limit / kLimitPerHeap);
    // The C library's own bound: eight for every core.
    if (heaps < 8 * static_cast<rlim_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))))
        mallopt(M_ARENA_MAX, static_cast<int>(heaps));
}

// The shared libraries have started: before the program's own static objects, which may
// start threads.
__attribute__((constructor(101))) void AfterTheLibraries()
{
    if (narrowed)
        syscall(SYS_sched_setaffinity, 0, sizeof allCores, &allCores);
    FewerHeaps();
}

}  // namespace
