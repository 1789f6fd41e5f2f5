#pragma once
// The check every mesh passes before a run calls it a success, region by region (a region is
// the set of elements that carry one subregion's name): four distinct nodes per element, every
// corner turning the region's way with a Jacobian above a small fraction of the element's
// largest (so convex and not degenerate), every edge used by at most two elements and by two
// in opposite directions, no gap inside the region (an edge used once has no interior node at
// its ends), and no two nodes closer than a small fraction of the local step, unless they lie
// at two points of the input (what the outline forces is never refused) or one element holds
// both and the input placed either (its Jacobian judges them); two nodes the mesher placed
// itself that close make a sliver. With the elements all wound alike and edges matched,
// the elements tile the region bounded by the edges used once, so no node lies outside it or
// in a hole. Given the input's outlines, a planar region must also cover its outline less its
// holes, no more and no less (`region_coverage.h`): a hole meshed over is a fault.
//
// Repairs, where sound: near-coincident nodes not joined by an edge are merged (never two at
// points of the input); an element that names a node twice is joined with the uncovered
// triangle beside it into one quadrilateral, or dropped when it has no area; interior nodes of
// a bad patch are smoothed (planar regions). What still fails ends the run with a message
// naming the region, the place and the sides whose steps to change.

#include <string>
#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/region_coverage.h"
#include "meshgen/steps_as_read.h"

namespace tessaline {

// A corner Jacobian at or below this fraction of the element's largest is degenerate.
constexpr double MIN_CORNER_JACOBIAN_FRACTION = 1e-3;
// A corner whose angle has a sine below this (about 1.7 degrees from 0 or 180) makes its
// element degenerate, whatever the element's size or the lengths of its sides: an element
// flat as a whole has all four corner Jacobians small alike, which their ratio cannot see.
// The outline's own sharp corners (both edges on the region's boundary, under a right angle)
// are what the input draws and are not judged.
constexpr double MIN_CORNER_SINE = 0.03;
// Nodes closer than this fraction of the local step (the mean length of the edges at the
// node) are one node; an edge this short beside its element's mean edge marks a place to mend.
constexpr double NEAR_NODE_FRACTION = 1e-2;

struct MeshFault {
    std::string region;
    std::string what;
    int element = 0;  // 1-based; 0 when the fault is a pair of nodes or an edge
    double x = 0, y = 0, z = 0;
};

struct MeshRepairCounts {
    int merged_nodes = 0;
    int joined_elements = 0;
    int dropped_elements = 0;
    int smoothed_nodes = 0;
    bool any() const { return merged_nodes + joined_elements + dropped_elements + smoothed_nodes > 0; }
};

// Every fault of the mesh, repairs left aside. points: the input's points (nodes that carry
// their names are placed by the input).
std::vector<MeshFault> find_mesh_faults(int num_nodes, const Point* nodes, int num_elements,
                                        const Quad4Element* elements, int num_points = 0,
                                        const Point* points = nullptr,
                                        const std::vector<RegionOutline>* outlines = nullptr);

// Repairs what it soundly can, then checks. 1 when the mesh passes (the counts may have
// shrunk; nodes and elements stay numbered from 1 without gaps); 0 after a message naming
// the region and what to change, with the steps the user gave its sides.
int check_and_repair_mesh(int* num_nodes, Point* nodes, int* num_elements, Quad4Element* elements, int num_points,
                          const Point* points, const StepsAsRead& steps, MeshRepairCounts* counts,
                          const std::vector<RegionOutline>* outlines = nullptr);

}  // namespace tessaline
