/*
 * Tests a point against the box axis by axis, sorting the two corners' coordinates each time, and
 * tests an element by putting each of its nodes through the point test until one fails.
 */
#include "libs/zelTools/pqInCube.h"

#include <algorithm>

bool incube(const double first[3], const double second[3], const double point[3])
{
    for (int k = 0; k < 3; ++k) {
        const double low = std::min(first[k], second[k]);
        const double high = std::max(first[k], second[k]);
        // Written so that a NaN coordinate is outside.
        if (!(point[k] >= low && point[k] <= high))
            return false;
    }
    return true;
}

bool incube(const double first[3], const double second[3], const pqNd* nodes, int count)
{
    // Without this, an empty node list would pass the loop and count as inside.
    if (count <= 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const double point[3] = {nodes[i].x, nodes[i].y, nodes[i].z};
        if (!incube(first, second, point))
            return false;
    }
    return true;
}
