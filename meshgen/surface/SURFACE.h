#pragma once
// Curved four-edged subregions: the transfinite surface spanned by the four edges (surfer), the
// projections between that surface and the unit parameter square (tst, SURF_PRJ), the flat
// corners (QUAD_COR) and the mesher that ties them to QUAD-GEN (QUAD_CUR). All tables 1-based.

#include <cstdint>
#include <string>
#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline::surface {

struct GridPoint {
    double x, y, z;
};

// (u,v) of a boundary point or a grid point.
struct PointUV {
    double u, v;
    int32_t curve_id;  // |curve| of the boundary point, 0 on none
    char name[16];
};

struct TransfiniteCell {
    int vertex[4];  // grid indexes, split along vertex[0]-vertex[2]
    int border;     // 1 when the cell touches the grid's boundary
    double xmin, xmax, ymin, ymax, zmin, zmax;
};

// One triangle found under a boundary point.
struct FoundTriangle {
    int cell, triangle;
    double b[3];
    double foot[3];
    double distance;
};

constexpr int n_3_max_arrays_size = 1001;

// The mesher's state of the patch being meshed; overwritten by the next patch.
struct SurfaceState {
    std::vector<TransfiniteCell> cells_all;
    std::vector<int> border_cells;  // the cells with border 1, ascending
    double av_edge = 0;
    int corner_index[5] = {0, 0, 0, 0, 0};
    std::vector<FoundTriangle> found;  // 1-based, entry 0 unused
    int nTrias_adjacent = 0;
    int result = 0;
    long long full_scans = 0;  // plane-to-surface lookups that left their window
    long long lookups = 0;
};
SurfaceState& surface_state();

// surfer
void sortIndex(int n, const double* values, int* index);
int removeDuplicates(int n, int* out_count, const int* index, double* values);
int interpolateTransfiniteSurface(int N13, int N24, const GridPoint* coords1, const GridPoint* coords2,
                                  const GridPoint* coords3, const GridPoint* coords4, GridPoint* trf_coords);
void computeGridArcLengthCoords(int N13, int N24, const GridPoint* trf_coords, PointUV* trf_coordsUV);
void buildTransfiniteCells(const GridPoint* trf_coords, int N13, int N24);
void computeCellBoundingBoxes(int num_cells, const GridPoint* trf_coords, const PointUV* trf_coordsUV);

// tst
int testPointProjectionOnCell(double x, double y, double z, int num_cells, const TransfiniteCell* cells,
                              double inside_tolerance, const GridPoint* trf_coords, double av_edge);
int parameterize(int num_cells, const Point* new_points, int num_grid_points, const GridPoint* trf_coords,
                 PointUV* trf_coordsUV, const Patch& patch, PointUV* pointsUV);

// SURF_PRJ
int barycentricCoords2D(double x1, double x2, double x3, double y1, double y2, double y3, double px, double py,
                        double* b1, double* b2, double* b3);
int calcNodeXYZCoords(int N13, int N24, const GridPoint* trf_coords, const PointUV* trf_coordsUV, double u, double v,
                      double* x, double* y, double* z);
int project_2D_mesh_onto_transfinite_surface(int nn, const QuadGenNode* nodes, int N13, int N24,
                                             const GridPoint* trf_coords, const PointUV* trf_coordsUV, Point* nodes3d);

// QUAD_COR
void mark_flat_corners(const Point* new_points, const Curve* curves, Patch& patch);
void cut_flat_corners(const Patch& patch, const int* corner_index, int m, QuadGenPoint* input_points);
int generate_nodes_and_elements_in_corners(const Patch& patch, int* nn, QuadGenNode* nodes, int* ne,
                                           QuadGenElement* elements, const int* corner_index, int m,
                                           const QuadGenPoint* input_points, const PointUV* pointsUV);

// Shared by the curved meshers.
// Odd boundary entries 1, 3, .. become generator points, each pair of segments one straight
// entity named after the even entry with L in front; 0 with the message on an odd count.
int boundary_generator_input(const char* mesher, int n, const PointUV* boundary, std::vector<QuadGenPoint>& points,
                             std::vector<QuadGenEntity>& entities, std::vector<std::string>& entity_names);
// The naming passes after QUAD-GEN: entity nodes take back their boundary point's name and
// exact (u,v) (a missing one fails when fail_on_missing, else keeps its name), nodes on curve
// points the curve's name as read, nodes on cut points their curve's original name.
int restore_boundary_names(int n, const PointUV* boundary, int num_new_points, const Point* new_points,
                           const Curve* curves, int nn, QuadGenNode* nodes, bool fail_on_missing);
// Interior nodes (names beginning with R) pushed along the ray from the centre to the radius.
int push_onto_sphere(const double centre[3], double radius, int nn, Point* nodes3d);
// As push_onto_sphere, at the radius of the patch's first boundary point about its centre.
int push_onto_patch_sphere(const MesherCall& call, const Patch& patch, int nn, Point* nodes3d);
// The last step of every curved mesher: the local nodes keep their names as given and join
// the model's mesh; a failure prints add_to_global's line with the mesher's number.
int add_curved_patch_to_global(MesherCall& call, Patch& patch, int nn, QuadGenNode* nodes, Point* local, int ne,
                               const QuadGenElement* elements, int message_number);

// QUAD_CUR: the mesher; also callable with a Patch the caller built.
int meshPatch(MesherCall& call);

}  // namespace tessaline::surface
