#pragma once
// PLANE subregions: plane recognition and frames, meshing through Quad_Gen, internal points
// with their refinement squares, and the extra subdivisions of curves on multiply connected
// boundaries and trees. The pipeline reaches these through register_planar_stages and the
// mesher registry; tests call them directly.
//
// Module state (pointUV, ip_verts, chain_uv, fine_polygon, refinement_points, the tree cut
// flag) belongs to the unit that fills it; each is sized from the patch it serves and cleared
// at the start of the call that fills it, so two runs in one process give the same mesh.

#include <memory>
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

// ------------------------------------------------------------------ holes: MULT_CON and its units

constexpr int MAX_DIVISION_CANDIDATES = 899;
constexpr int MAX_NEW_POINTS_LOCAL_ = 501;
constexpr int MAX_POSSIBLE_CONNECTION_PAIRS = 10000;

// A possible connector from a hole corner to a corner of the outer boundary.
struct DivisionCandidate {
    int32_t ip_bound_prev = 0, ip_bound = 0, ip_bound_next = 0;
    int32_t ip_hole_prev = 0, ip_hole = 0, ip_hole_next = 0;
    int32_t id_curve_hole = 0, id_curve_bound = 0;
    double step_start = 0, step_end = 0;
    double angle_hole_next = 0, angle_hole_prev = 0, angle_bound_next = 0, angle_bound_prev = 0;
    int32_t num_connector_points = 0;
    std::vector<Point> connector_points;  // 1-based
    std::unique_ptr<Curve> curve;
    int32_t km1_id_curve_prev = 0, k_id_curve = 0, n_ibound_curve = 0;
    int32_t valid = 0;
    double length = 0;
};

struct ConnectorPair {
    int32_t iconn1 = 0, iconn2 = 0;
    int32_t num_points_after = 0, num_curves_after = 0;
    double sum_len = 0;
};

// The working storage of hole removal, grown to what a run uses and released by reset().
struct HoleRemovalState {
    std::vector<std::unique_ptr<DivisionCandidate>> DK;  // 1-based; entry 0 unused
    std::vector<ConnectorPair> PCP;                      // 1-based
    std::vector<Hole> save_holes;
    std::unique_ptr<Tree[]> save_trees;  // 1 .. MAX_TREES_PER_SUBREGION
    std::unique_ptr<Patch> spare_patch;
    std::vector<PointUV> uv;  // the inside tests' table
    DivisionCandidate& candidate(int k);  // grows DK to hold entry k
    Tree* trees();
    Patch& spare();
    void reset();
};
HoleRemovalState& hole_removal_state();

// Points of one patch to test connector clearance against, bucketed for near-point queries.
class ClearanceGrid;
std::shared_ptr<const ClearanceGrid> make_clearance_grid(int num_leading, const Point* points, const Curve* curves,
                                                         const Patch& patch);

// The start point of a signed curve in its direction of traversal, the point after it, and
// the last-but-one point (the point before the next curve's start).
// A new one-edged piece split off `from` at slot `index`: its name, and what it keeps of
// `from` (original name, type, REF, axis, plane, preprocessing mark); no curves, corners,
// holes or trees yet.
void start_split_piece(Patch& piece, const Patch& from, int index, const char* name);
int corner_point(const Curve* curves, int signed_curve);
int point_after_corner(const Curve* curves, int signed_curve);
int point_before_end(const Curve* curves, int signed_curve);

int sequnce_unit_vector(int n, const int32_t* curve_ids, const Point* new_points, const Curve* curves, double* nx,
                        double* ny, double* nz);
int restore_correct_order_of_curves_for_all_holes(int patch, Patch* patches, const Curve* curves,
                                                  const Point* new_points, double nx, double ny, double nz);
int build_possible_connectors(const Point* new_points, int patch, int num_patches, Patch* patches, int hole,
                              const Curve* curves, int* num_division_candidates, HoleRemovalState& state);
int identify_connector_pairs(int num_division_candidates, int* num_possible_connector_pairs, HoleRemovalState& state);

// The first pair (i < j, in index order) of points 1..n closer than 1e-6, PINT points left out.
// Points 1..known_points are bucketed once and reused while the table and that count stay.
bool first_coincident_pair(int n, const Point* points, int* first, int* second, int known_points = 0);
void reset_coincidence_cache();
int transform_segment_to_QL_lin_step(int patch, int start, int end, double step_start, double step_end,
                                     int* num_points, Point* points, int curve_a, int curve_b, int* num_curves,
                                     Curve* curves, Patch* patches, int known_points = 0);
int check_connector_against_distances(int num_leading, const Point* points, const Curve* curves, int patch,
                                      const Patch* patches, int curve, double factor, int bound_prev, int bound,
                                      int bound_next, int hole_prev, int hole, int hole_next, int* reason,
                                      const ClearanceGrid* grid = nullptr);
int finalize_connector_candidates(int* num_division_candidates, int num_points, Point* points, int num_curves,
                                  Curve* curves, int patch, int* num_patches, Patch* patches, double factor,
                                  HoleRemovalState& state);

int divide_PLANE_to_two_parts(int patch, int hole, const Hole* save_holes, Tree* save_trees, int* num_points,
                              Point* new_points, int* num_patches, Patch* patches, const Curve* curves, int km1_1,
                              int k1, int c1, int c2, int km1_2, int k2, int ib1, int ib2);
// A one-edged piece whose boundary passes twice through one point (a hole that touched the
// outline, or another hole, there) is two loops joined at that point: each becomes a subregion of
// its own, the piece's holes and trees going to the one that holds them; again until none does.
int split_at_pinch_points(int patch, const Point* new_points, int* num_patches, Patch* patches, const Curve* curves);
int PLANE_P4(const Patch& patch, const Hole* save_holes, int hole, const Point* new_points, const Curve* curves,
             std::vector<PointUV>& uv, int* inside);
int PLANE_PT(const Patch& patch, const Tree* save_trees, int tree, const Point* new_points, const Curve* curves,
             std::vector<PointUV>& uv, int* inside);

int MC_planar_processing(int* num_points, Point* new_points, int* num_curves, Curve* curves, int* num_patches,
                         Patch* patches, int* all_holes_processed);

// ------------------------------------------------------------------ trees: WALLTREE and its units

constexpr int NEIGHBOUR_AT_FIRST_POINT = 555;  // the neighbour touches with its own first point
constexpr int NEIGHBOUR_AT_LAST_POINT = 556;   // ... with its own last point
constexpr int END_EXAMINED = -1;    // examined in this connector loop; a chain slot being filled
constexpr int END_EMPTY_SLOT = -2;  // an empty slot of a tree chain
constexpr int END_ALONE = -5;       // no neighbour at either end after the connector loop
constexpr int END_STARTS_CHAIN = -100;  // a further chain starts here (branching only)
constexpr double TREE_CLEARANCE_FACTOR = 0.9;

// The trees code's working storage for one run: reset when the run's trees are merged.
struct TreeRunState {
    int iter_length = 2;
    std::unique_ptr<Tree> tree_being_separated;
    Tree* sequence_being_built = nullptr;
    int index_of_tree_separation_iteration = 0;
    std::unique_ptr<Patch> Patwrk;
    // One split (walltr_2) at a time.
    std::vector<Hole> save_holes;
    std::unique_ptr<Tree[]> save_trees;
    int num_saved_trees = 0;
    std::vector<PointUV> uv;
    int icstart = 0, icend = 0;
    int chain_curves = 0;          // curves of the chain, at the head of the new subregion's list
    int first_taken = 0, last_taken = 0;  // old boundary curves taken into the new subregion
    bool wrapped = false;
    std::vector<int> new_ids;      // the new subregion's signed curves, as built
    Tree& work_tree();
    Patch& work_patch();
    void release_split();
    void reset();
};
TreeRunState& tree_run_state();

int merge_trees(Curve* curves, int num_patches, Patch* patches);
int walltr_0(int* num_curves, Curve* curves, int* num_patches, Patch* patches);
int internal_segments_and_curves_processing(int* num_points, Point* new_points, int* num_curves, Curve* curves,
                                            int* num_patches, Patch* patches, int* all_trees_processed);
int boundary_loop_search(int call, int* num_points, Point* new_points, int curve, int position, int* num_curves,
                         Curve* curves, int patch, int* num_patches, Patch* patches, int tree, int free_end,
                         int other_end, double first_angle, int iter_length, int* built);
int walltr_2(int patch, int tree, int* num_points, Point* new_points, int* num_curves, Curve* curves,
             int* num_patches, Patch* patches);
int loop_tree(Patch* patches, int new_patch, int patch, int tree);
int rebuild_split_remainder(int patch, int new_patch, Patch* patches, const Curve* curves);
int redistribute_holes_after_split(int patch, int new_patch, Patch* patches, int num_points, const Point* new_points,
                                   const Curve* curves);
int redistribute_trees_after_split(int patch, int new_patch, int tree, Patch* patches, int num_points,
                                   const Point* new_points, const Curve* curves);
int branching_trees_common_case(int patch, const Point* new_points, Patch* patches, const Curve* curves, int tree);

// Boundary list of a one-edged patch from signed curves, started at its first forward curve
// (the plane recognition follows a one-edged boundary in its first curve's stored direction).
void rotate_to_first_forward(std::vector<int>& ids);
// The boundary list and points of a subregion made or rebuilt by a tree split.
bool store_tree_split_boundary(Patch& p, const std::vector<int>& ids, const Curve* curves, const char* zero_message);

}  // namespace tessaline
