// trv_rewrite IN.trv OUT.trv: reads a model file and writes it again.
#include <cstdio>
#include <new>

#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"

// Returns 0 after a successful rewrite, 1 when it fails and 2 for a wrong number of arguments, so
// a calling script can tell misuse from a failed file.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.trv OUT.trv\n", argv[0]);
        return 2;
    }
    try {
        RewriteModelFile(argv[1], argv[2]);
    } catch (const pqException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: not enough memory\n", argv[1]);
        return 1;
    }
    return 0;
}
