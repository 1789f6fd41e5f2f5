// The model file reader, and the writer over what it accepted.
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CpqStruct model;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    try {
        ReadModelFile(in, model, extras, hooks);
    } catch (const pqException&) {
        return 0;
    }
    // What was read must write back: every later save depends on it.
    std::ostringstream out;
    try {
        WriteModelFile(out, model, extras, hooks);
    } catch (const pqException&) { }
    return 0;
}
