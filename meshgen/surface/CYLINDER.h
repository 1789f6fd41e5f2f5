#pragma once
// CYLINDER subregions: the boundary unrolled into a (u,v) plane (u around the axis, v along
// it), meshed there and wrapped back. cylin_ar finds the boundary's circular arcs and moves
// points onto their radius, CYLIN_BI refines the boundary with Hermite points, cylin_23 maps
// (u,v) nodes back to 3D, CYLIN_PA is the mesher. All tables 1-based.

#include <cstdint>
#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline::surface {

// The generator input could not be allocated; REV2 reports its own failure with this text too.
inline constexpr const char* QUAD_GEN_INPUT_NO_MEMORY =
    "  In process_cylinder_patch(): Patch %s : \n  insufficient memory for QUAD-GEN input    data structures.\n";

// One arc of the boundary about the axis: the boundary positions just before and just after
// the run of its generated points.
struct CylinderArc {
    int curve = 0;
    int ipstart = 0;
    int ipend = 0;
};
constexpr int MAX_CYLINDER_ARCS = MAX_CURVES_PER_EDGE * MAX_EDGES_PER_SUBREGION;

// The arcs of the subregion being meshed; rebuilt by find_cylinder_arcs.
std::vector<CylinderArc>& cylinder_arcs();

// A point of the refined boundary: boundary points carry their new_points index, the Hermite
// points between them 0.
struct BoundaryRecord {
    double x, y, z, u, v;
    int32_t point_id;
};

int find_cylinder_arcs(const Patch& patch, int n, const Point* new_points, const Curve* curves);
int cylindrical_surface_radius_adjustment_of_boundary_points(const Patch& patch, int n, Point* new_points,
                                                             const Curve* curves);
int cylindrical_surface_radius_adjustment_of_nodes(const Patch& patch, int n, const Point* new_points,
                                                   const Curve* curves, int num_nodes, Point* nodes3d);
// Every local node still at 1e32 gets its 3D position: a boundary point's saved coordinates
// when it sits on one in (u,v), else the blend of the refined boundary above and below it.
int convert_UV_mesh_to_XYZ(const Patch& patch, int n, const Point* new_points, const double* Xsave, const double* Ysave,
                           const double* Zsave, int N, const BoundaryRecord* xyzuv, int num_nodes,
                           const QuadGenNode* nodes, Point* nodes3d);

// records[1..N+1]: each boundary segment split into `substeps` Hermite pieces; N returned.
int boundary_interpolation(int substeps, const Point* new_points, const Patch& patch, const Curve* curves,
                           int msize_xyzuv, BoundaryRecord* xyzuv, int* N, double* chord_last);

// The repetition of the unrolling: the angle below which the projected boundary counts as
// turning back, and the projection tolerance, raised after each failed attempt.
class CylinderRetrySchedule {
public:
    enum class Step { Retry, ToleranceRaised, Fail };
    double margin() const { return margin_; }
    double tolerance() const { return tolerance_; }
    int ireason() const { return ireason_; }
    // The unrolled boundary did not close: a larger margin, past 88 degrees a larger tolerance.
    Step closure_failed();
    // A distorted element or the same mesh again: a larger margin; past 89 degrees the end.
    Step distorted();

private:
    void raise_margin();
    double margin_ = 1.0;
    double tolerance_ = 1e-9;
    int ireason_ = 0;
};

int process_cylinder_patch(MesherCall& call);

}  // namespace tessaline::surface
