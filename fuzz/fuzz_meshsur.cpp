// The mesh model's own .SUR reader (Load Mesh Model From File), and the writer over what it
// accepted.
#include "analysis/MeshSurFile.h"
#include "libs/zelTools/pqMeshRecords.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    pqMesh mesh;
    std::string message;
    if (!LoadMeshSurStream(mesh, in, &message))
        return 0;
    try {
        FindMeshLimitViolation(mesh, pqMeshParameters());
        MakeMeshSurText(mesh, "fuzz");
    } catch (const MeshModelError&) { }
    return 0;
}
