#pragma once
// The factor and its workspace are hundreds of MB that the kernel would otherwise fault in
// 4 KiB at a time (a 240,000-equation plate: 360,000 faults, a third of its factorisation on a
// virtual machine). Large blocks of CHOLMOD's are marked for transparent huge pages, which the
// kernel gives only on request ("madvise" mode, the usual default). The values are untouched.
//
// The kernel zeroes each fresh page at its first touch, and on a virtual machine whose host
// backs memory lazily that touch costs far more than the zeroing (40 % of a plate's
// factorisation): the factorisation touches the factor on one thread as it goes. So blocks of
// kPrefaultBlock and more are faulted in at once, spread over the factorisation's threads,
// when it has several.

#include <cstddef>

namespace fe {

constexpr std::size_t kPrefaultBlock = std::size_t(32) << 20;

// Installs the allocator for CHOLMOD, once per process; call before cholmod_l_start.
void UseLargePagesForCholmod();

// Threads that fault in a fresh large block (FeThreadPolicy sets it with the factorisation's
// count; 1: none, the factorisation touches the pages itself).
void SetPrefaultThreads(int threads);

// Faults in the pages of [p, p + bytes) on `threads` threads; the contents stay as they are.
void Prefault(void* p, std::size_t bytes, int threads);

}  // namespace fe
