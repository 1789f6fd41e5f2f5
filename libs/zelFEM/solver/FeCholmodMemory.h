#pragma once
// The kernel zeroes each fresh page at its first touch, and on a virtual machine whose host
// backs memory lazily that touch costs far more than the zeroing (40 % of a plate's
// factorisation when one thread touches the factor as it goes). So CHOLMOD's blocks of
// kPrefaultBlock and more are faulted in at once, spread over the threads of the work at hand,
// when it has several. (Transparent huge pages were tried for the factor: their 2 MiB first
// touches made a plate's factorisation a third slower on such a machine.)

#include <cstddef>

namespace fe {

constexpr std::size_t kPrefaultBlock = std::size_t(32) << 20;

// Installs the allocator for CHOLMOD, once per process; call before cholmod_l_start.
void UsePrefaultingCholmodAllocator();

// Threads that fault in a fresh large block (FeThreadPolicy sets it with the work's count;
// 1: none, the work touches the pages itself).
void SetPrefaultThreads(int threads);

// Faults in the pages of [p, p + bytes) on `threads` threads; the contents stay as they are.
void Prefault(void* p, std::size_t bytes, int threads);

}  // namespace fe
