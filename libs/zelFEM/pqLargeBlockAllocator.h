#pragma once
// An allocator for large record lists that are written once and then kept (the snapshots of
// the undo history): blocks of 2 MB and more are aligned to 2 MB and marked for transparent
// huge pages, so that writing a copy of a 100 MB list takes some fifty page faults instead of
// tens of thousands (each fault costs microseconds, far more than the copy itself). Smaller
// blocks come from operator new as usual.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace large_block_detail {

constexpr std::size_t HugePage = std::size_t(2) << 20;

inline void* Allocate(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* p = std::aligned_alloc(HugePage, rounded);
    if (!p)
        throw std::bad_alloc();
    // Only advice: without huge pages the block works the same, at the usual cost.
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

inline void Free(void* p, std::size_t bytes)
{
    if (bytes < HugePage)
        ::operator delete(p);
    else
        std::free(p);
}

}  // namespace large_block_detail

template <class T>
struct pqLargeBlockAllocator {
    using value_type = T;

    pqLargeBlockAllocator() = default;
    template <class U>
    pqLargeBlockAllocator(const pqLargeBlockAllocator<U>&) noexcept
    { }

    T* allocate(std::size_t n) { return static_cast<T*>(large_block_detail::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { large_block_detail::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const pqLargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
