#pragma once
// What a planar subregion's mesh must cover: its outline less its holes, as the input draws
// them. The check compares the mesh's area (its elements all wound one way, so no element's
// area cancels another's) with the area of the outline's and holes' own nodes, each loop's
// nodes taken in order along its curves: a hole meshed over, elements lying over one another
// or a gap shows as a difference. Every tolerance is relative to the loop it judges.

#include <string>
#include <vector>

#include "meshgen/mesh_records.h"

namespace tessaline {

// One curve of a loop, as drawn: a straight piece (or a polyline's corners) or an arc.
struct BoundaryPiece {
    std::vector<Point> corners;  // lines: every corner; arcs: first, middle, last point
    bool arc = false;
};

struct RegionOutline {
    std::string name;
    std::vector<std::vector<BoundaryPiece>> loops;  // the outline first, then each hole
};

// The planar subregions of the input as read (before any stage changes the patches). A
// subregion whose loops cannot be followed end to end is left out: the reader's own checks
// judge its input.
std::vector<RegionOutline> outlines_from_input(int num_points, const Point* points, int num_curves,
                                               const Curve* curves, int num_patches, const Patch* patches);

// Empty when the region's elements cover its outline less its holes; else what differs.
std::string coverage_fault(const RegionOutline& outline, const std::vector<int>& elements, const Point* nodes,
                           const Quad4Element* element_table);

// The area difference above which coverage fails, over the outline's area.
constexpr double COVERAGE_TOLERANCE = 1e-7;

}  // namespace tessaline
