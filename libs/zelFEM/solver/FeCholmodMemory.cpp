#include "libs/zelFEM/solver/FeCholmodMemory.h"

#include <SuiteSparse_config.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace fe {
namespace {

// Below this a block gains little and each call would split the heap's mapping.
constexpr std::size_t kLargeBlock = std::size_t(4) << 20;
constexpr std::uintptr_t kPage = 4096;

void* Advise(void* p, std::size_t bytes) {
    if (p && bytes >= kLargeBlock) {
        const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
        // A hint only: refused (old kernel, huge pages off) the block is as before.
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return p;
}

void* Malloc(std::size_t bytes) { return Advise(std::malloc(bytes), bytes); }

void* Calloc(std::size_t count, std::size_t size) {
    // calloc has checked count * size for overflow when it returns a block.
    return Advise(std::calloc(count, size), count * size);
}

void* Realloc(void* p, std::size_t bytes) { return Advise(std::realloc(p, bytes), bytes); }

}  // namespace

void UseLargePagesForCholmod() {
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
