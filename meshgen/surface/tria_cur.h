#pragma once
// Three-edged curved subregions (TRIANGULAR, three-edged SPHERE): meshed on a flat reference
// triangle whose sides have the edges' lengths; interior nodes are placed on the surface the
// three edges span by a blend of points on the edges. All tables 1-based.

#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/pipeline/curve_discretisation.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline::surface {

// One edge as a smooth space curve: cubic Hermite pieces through its points, each curve of the
// edge with its own tangents, parameterised by normalised length from 0 to 1.
struct EdgeCurve {
    int l = 0;                            // distinct points
    std::vector<int> ip;                  // 1..l, indexes into new_points
    std::vector<double> t;                // 1..l, t[1] = 0, t[l] = 1
    std::vector<SegmentVector> segments;  // 1..l-1
    std::vector<Tangent> start, end;      // per segment: tangent at its start and at its end
};

// Cumulative chord lengths along edge e (true lengths); the number of distinct points.
int computeTriangleEdgeLengths(const Point* new_points, const Curve* curves, const Patch& patch, int edge,
                               double* lengths);
int getEdgeDirectionalCos(const Point* new_points, const Curve* curves, const Patch& patch, int edge, EdgeCurve& curve);
// The point at parameter x, clamped to [0, 1]; where two segments meet the later one counts.
void evaluateEdgeCurve(double x, const Point* new_points, const EdgeCurve& curve, double* X, double* Y, double* Z);
// Interior nodes of the reference triangle ABC onto the surface spanned by the three edges.
int Project_2D_mesh_on_the_triangular_patch(int num_nodes, const QuadGenNode* nodes, const Point* new_points,
                                            const Curve* curves, const Patch& patch, const double* A, const double* B,
                                            const double* C, Point* nodes3d);

int meshTriangular(MesherCall& call);

}  // namespace tessaline::surface
