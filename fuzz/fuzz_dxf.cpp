// The DXF reader, and the import of what it read into a model in feet (the unit that overflows
// soonest when converted).
#include "exchange/DxfFile.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        DxfImport read = ReadDxfEntities(in);
        CpqStruct model;
        const double offset[3] = {0, 0, 0};
        ImportDxfEntities(model, read.Entities, 304.8, offset);
    } catch (const pqException&) { }
    return 0;
}
