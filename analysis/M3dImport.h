#pragma once
// The mesh result file (.m3d) that the mesh library writes: numbered nodes with coordinates and
// four-node elements. The whole file is read and checked before the model sees any of it, so a
// damaged file imports nothing.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct M3dNode {
    int32_t Number = 0;
    double x = 0, y = 0, z = 0;
};

struct M3dElement {
    int32_t Number = 0;
    int32_t Nodes[4] = {0, 0, 0, 0};
};

struct M3dMesh {
    std::vector<M3dNode> Nodes;
    std::vector<M3dElement> Elements;
};

// The result file beside `base` (the .SUR path without its extension): base + ".m3d" as the
// library names it, else the first of that name in another letter case; "" when there is none.
std::string FindM3dFile(const std::string& base);

// Reads the lines that hold "Node : " (node number, x, y, z) and "Element : " (element number,
// four node numbers); the title line and every other line are skipped, as is the name after
// the numbers. False with a message naming `name` and the line when a number does not parse
// or is not finite, node or element numbers are not positive and ascending, an element
// names a node the file lacks, or the mesh is broken (an element naming a node twice, not
// convex or degenerate in its own plane, or two elements of one plane overlapping: a fold or
// a stacked element; plates meeting on a line share an edge soundly); `mesh` is then left
// empty.
bool ReadM3dStream(std::istream& in, const std::string& name, M3dMesh& mesh, std::string* message);
// The same for a file; "Error opening file <path>" when it cannot be read.
bool ReadM3dFile(const std::string& path, M3dMesh& mesh, std::string* message);
