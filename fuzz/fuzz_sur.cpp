// The mesh library on a mesh input file (.sur), as the program and the runner call it: reader,
// checks, meshing and writing, with small limits so that one input stays quick.
#include "fuzz/FuzzScratch.h"
#include "meshgen/tessaline_api.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Quiet(const char*) { }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        SetMessageCallback(&Quiet);
        SetMeshParameters(0, 10, 20, 100, 5000);
        return true;
    }();
    (void)ready;
    std::string path = fuzz::WriteInput("model.sur", data, size);
    char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    GenerateQuads(2, argv);
    return 0;
}
