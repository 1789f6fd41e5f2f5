#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <SuiteSparse_config.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fe {
namespace {

constexpr std::uintptr_t kPage = 4096;

std::atomic<int> prefaultThreads {1};

void* PrefaultLarge(void* p, std::size_t bytes)
{
    const int threads = prefaultThreads.load(std::memory_order_relaxed);
    if (p && bytes >= kPrefaultBlock && threads > 1)
        Prefault(p, bytes, threads);
    return p;
}

// Faults the pages in by writing to them: what they hold stays.
void TouchPages(char* begin, char* end)
{
    for (char* q = begin; q < end; q += kPage) {
        volatile char* v = q;
        *v = *v;
    }
}

void* Malloc(std::size_t bytes)
{
    return PrefaultLarge(std::malloc(bytes), bytes);
}

void* Calloc(std::size_t count, std::size_t size) {
    // calloc has checked count * size for overflow when it returns a block.
    return PrefaultLarge(std::calloc(count, size), count * size);
}

void* Realloc(void* p, std::size_t bytes) { return std::realloc(p, bytes); }

}  // namespace

void SetPrefaultThreads(int threads)
{
    prefaultThreads.store(std::max(1, threads), std::memory_order_relaxed);
}

void Prefault(void* p, std::size_t bytes, int threads)
{
    const auto first = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (last <= first)
        return;
    // Pieces of whole huge pages, so that no two threads fault the same one.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t span = last - first;
    const int n = static_cast<int>(std::max<std::uintptr_t>(1, std::min<std::uintptr_t>(threads, span / kHuge)));
    const std::uintptr_t piece = ((span / n + kHuge - 1) & ~(kHuge - 1));
    ParallelFor(n, n, [&](long t) {
        const std::uintptr_t b = std::min(last, first + t * piece);
        const std::uintptr_t e = std::min(last, b + piece);
        if (e <= b)
            return;
        // The kernel's own population is cheaper than a trap per page; older kernels refuse it.
        if (madvise(reinterpret_cast<void*>(b), e - b, MADV_POPULATE_WRITE) != 0)
            TouchPages(reinterpret_cast<char*>(b), reinterpret_cast<char*>(e));
    });
}

void UsePrefaultingCholmodAllocator() {
    static std::once_flag once;
    // Blocks stay malloc's own, so ones allocated before the switch are freed alike.
    std::call_once(once, [] {
        SuiteSparse_config.malloc_func = Malloc;
        SuiteSparse_config.calloc_func = Calloc;
        SuiteSparse_config.realloc_func = Realloc;
        SuiteSparse_config.free_func = std::free;
    });
}

}  // namespace fe
