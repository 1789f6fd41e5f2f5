#pragma once
// The factor and its workspace are hundreds of MB that the kernel would otherwise fault in
// 4 KiB at a time (a 240,000-equation plate: 360,000 faults, a third of its factorisation on a
// virtual machine). Large blocks of CHOLMOD's are marked for transparent huge pages, which the
// kernel gives only on request ("madvise" mode, the usual default). The values are untouched.

namespace fe {

// Installs the allocator for CHOLMOD, once per process; call before cholmod_l_start.
void UseLargePagesForCholmod();

}  // namespace fe
