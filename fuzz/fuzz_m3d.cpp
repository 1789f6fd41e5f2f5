// The mesh library's result file (.m3d) as the program reads it back. What it accepts must keep
// the reader's promise (every element's nodes are in the file), and a refusal leaves nothing.
#include "analysis/M3dImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    M3dMesh mesh;
    std::string message;
    if (!ReadM3dStream(in, "fuzz.m3d", mesh, &message)) {
        if (!mesh.Nodes.empty() || !mesh.Elements.empty())
            std::abort();
        return 0;
    }
    std::set<int32_t> nodes;
    for (const M3dNode& n : mesh.Nodes)
        nodes.insert(n.Number);
    for (const M3dElement& e : mesh.Elements)
        for (int32_t node : e.Nodes)
            if (!nodes.count(node))
                std::abort();
    return 0;
}
