#pragma once
// Nodal averaging of shell and brick stress records: each corner value becomes the mean of
// the corner values of every element of the same family that meets at that node. Centre
// values and nodal resultants are left as they are.
//
// Shells: each corner's forces, moments and stresses are turned into a frame common to the
// node before they are averaged and back into the element's own axes afterwards, so that
// neighbours whose local axes differ (another node order, another angle, a reversed normal)
// agree. Only elements whose planes are within kFoldDegrees of each other at the node are
// averaged together: across a fold (a wall meeting a slab) each side keeps its own mean. A
// neighbour folded back onto the same side (a V whose legs are a few degrees apart) is a fold
// too: it is told from one across the shared edge by where it lies, its corner at the node
// overlapping another's when both are laid into the node's plane (this needs the corners'
// positions; without them only the angle counts).
// Bricks: the stresses are in global axes already and are averaged as they stand.

#include <cstdint>
#include <vector>

namespace fe {

struct StressCorners {
    const int32_t* nodes;  // node ids of the element, in corner order
    int count;             // 3 or 4 for shells, 8 for bricks
    double* values;        // the record's values (120 for a shell, 78 for a brick)
    const double* axes = nullptr;  // shells: local x, y, z in global axes, a row each (9 values)
    const double* points = nullptr;  // shells: the corners' positions, x, y, z a corner
};

// Normals further apart than this (either way round) meet at a fold.
constexpr double kFoldDegrees = 20.0;

void averageShellStresses(const std::vector<StressCorners>& shells);
void averageBrickStresses(const std::vector<StressCorners>& bricks);

}  // namespace fe
