#pragma once
// PLANE subregions: plane recognition and frames, meshing through Quad_Gen, internal points
// with their refinement squares, and the extra subdivisions of curves on multiply connected
// boundaries and trees. The pipeline reaches these through register_planar_stages and the
// mesher registry; tests call them directly.
//
// Module state (pointUV, ip_verts, chain_uv, fine_polygon, refinement_points, the tree cut
// flag) belongs to the unit that fills it; each is sized from the patch it serves and cleared
// at the start of the call that fills it, so two runs in one process give the same mesh.

#include <string>
#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline {

// ------------------------------------------------------------------ PLANE_P1 / PLANE_P3

// (u,v) of one boundary or internal point of the subregion being meshed.
struct PointUV {
    double u, v;
    int32_t curve_id;
    char name[9];
    int32_t index_global_of_PINT;  // 0 for boundary entries
};

// Entries 0 .. num_points + num_pint_points of the last parameterised subregion.
std::vector<PointUV>& pointUV();
int num_pint_points();

int recognize_plane_patch(int num_new_points, Point* new_points, int num_curves, Curve* curves, Patch& patch,
                          double plane[4], int* is_plane);
int parameterize_plane_patch(Patch& patch, int num_new_points, Point* new_points, double a, double b, double c);
void rotate_UV_mesh_to_3D(const Patch& patch, const Point* new_points, double a, double b, double c, double d,
                          const QuadGenNode* nodes, int num_nodes, Point* nodes3d);

// ------------------------------------------------------------------ PLANE_PA / PLANPINT

int process_plane_patch(MesherCall& call);
int insert_PINT_points_into_plane_mesh(const Patch& patch, int num_pint, int num_new_points, Point* new_points,
                                       const Curve* curves, int num_nodes, QuadGenNode* nodes, int num_elements,
                                       const QuadGenElement* elements);

// ------------------------------------------------------------------ MULT_C15 / MULT_C08

constexpr int CHAIN_CAPACITY = MAX_CONTROL_POINTS + 10;  // entries 0 .. n + 2 of one chain

struct BoundaryChain {
    int32_t num_vertices = 0;
    std::vector<int32_t> vertices;
    std::vector<std::string> vertices_and_curves;
    std::vector<int32_t> curves_indexes;
};

// Index 0: the outer boundary; 1 .. num_holes: the holes.
std::vector<BoundaryChain>& ip_verts();

int build_boundary_chains(Patch& patch, const Point* points, const Curve* curves);
int recognize_plane_patch_using_control_points(int num_points, Point* points, int num_curves, Curve* curves,
                                               Patch& patch, double plane[4], int* is_plane);

// ------------------------------------------------------------------ MULT_C17

struct ChainUV {
    double u, v;
    int32_t point;
};

struct FinePolygonPoint {
    double u, v;
    int32_t curve;
    char curve_name[9];
};

// [boundary][entry]; boundary 0 is the outer one.
std::vector<std::vector<ChainUV>>& chain_uv();
std::vector<std::vector<FinePolygonPoint>>& fine_polygon();
std::vector<int>& fine_polygon_count();

struct PlaneFrame {
    int origin = 0, axis = 0;  // indexes in points of O and X
    double e[3] = {0, 0, 0};   // X - O
    double normal[3] = {0, 0, 1};
    double d = 0;
};

void point_to_plane_uv(const Point* points, int o, int x, const Point& p, const double e[3], const double n[3],
                       double* u, double* v);
int parameterize_boundary_and_holes(const Point* points, const Patch& patch, double a, double b, double c,
                                    PlaneFrame* frame);
int small_step_boundaries_parameterization(const Point* points, const Patch& patch, const Curve* curves,
                                           int num_curves);
void plane_uv_to_xyz(Point* points, int target, const PlaneFrame& frame, double u, double v);

// ------------------------------------------------------------------ MULT_CO7 / MULT_C11

struct RefinementPoint {
    double u, v;
    int32_t point;
};
std::vector<RefinementPoint>& refinement_points();  // 1-based; entry 0 unused

int preprocess_nonzero_PINTs(int* num_points, Point* points, int* num_curves, Curve* curves, int* num_patches,
                             Patch* patches, int patch, const double plane[4]);
int introduce_refinement_square_subregion(int point, double u, double v, int* num_points, Point* points,
                                          int* num_curves, Curve* curves, int* num_patches, Patch* patches,
                                          int patch, double fraction, const PlaneFrame& frame);
int activate_conversion_of_points_near_boundary(int point, double qu, double qv, const FinePolygonPoint* polygon,
                                                int n, const Curve* curves, Point* points, int* too_close);
// A point whose square does not fit becomes a plain internal point.
void drop_refinement_point(Point& p);

// ------------------------------------------------------------------ QUAD_ESD / MULT_CO5 / MULT_CO6 / MULT_CL5

// Mesh step count of a curve of length L and step s (always even).
int curve_step_count(double length, double step);

int activate_entities_subdivisions(int* num_points, int* num_curves, Point* points, Curve* curves, int num_patches,
                                   Patch* patches);
int divide_line_to_2_on_MC_boundary(int patch, int curve, int* num_points, Point* points, int* num_curves,
                                    Curve* curves, int num_patches, Patch* patches, int boundary, int* divided);
int divide_arc_to_2_on_MC_boundary(int patch, int curve, int* num_points, Point* points, int* num_curves,
                                   Curve* curves, int num_patches, Patch* patches, int boundary, int* divided);
int divide_line_2_on_tree(int patch, int tree, int curve, int* num_points, Point* points, int* num_curves,
                          Curve* curves, int num_patches, Patch* patches);
int tree_curve_cut();  // 1 when the last divide_line_2_on_tree cut its curve

// Appends the new piece (the curve at *num_curves) to boundary `boundary` of the patch.
int append_piece_to_boundary(Patch& patch, int boundary, int signed_old, int new_curve, const Curve* curves);
int cut_straight_curve(int curve, int cut_above, int steps, const char* point_pattern, const char* point_limit_message,
                       int* num_points, Point* points, int* num_curves, Curve* curves, int* divided);

}  // namespace tessaline
