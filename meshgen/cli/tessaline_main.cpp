// tessaline: meshes a .sur file with libTessaline.so; the result and the log go beside it.
//   tessaline model.sur
// Exit status 0 when the .m3d file was written, 1 otherwise (the reason printed).

#include <csignal>

#include "meshgen/tessaline_api.h"

int main(int argc, char** argv)
{
    // Under a file-size limit a write fails with its reason (and the run with status 1) instead
    // of the signal ending the process without a word and leaving its temporary behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return GenerateQuads(argc, argv);
}
