// The SAP2000 text import into an N-mm model.
#include "fuzz/FuzzScratch.h"
#include "libs/zelFEM/CSap2000Importer.h"
#include "libs/zelFEM/CpqStruct.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The importer takes a path, so the bytes go to a scratch file first, each input overwriting
    // the one before it.
    const std::string path = fuzz::WriteInput("model.s2k", data, size);
    CpqStruct model;
    CSap2000Importer importer(path, model);
    importer.Process();
    return 0;
}
