#pragma once
// Surfaces of revolution: REV subregions meshed strip by strip through meshPatch and moved onto
// the surface their profile sweeps (REV_PA), REV2 subregions unrolled into a (u,v) plane of
// their own, meshed there in one piece and rotated back (rev2_pa). Both first sort the four
// edges into bottom arc, right profile, top arc and left profile (REV_PA_arcs). All tables
// 1-based.

#include <vector>

#include "meshgen/mesh_records.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline::surface {

// The circle that carries an arc curve; the plane is A x + B y + C z = D with (A, B, C) unit.
struct ArcParameters {
    double Xc, Yc, Zc, radius, A, B, C, D;
};

// One edge of a REV2 subregion: the circle of its first curve and its distinct point count.
struct EdgeData {
    ArcParameters arc;
    int num_new_points;
};

// What the REV and REV2 twins of the arc and edge routines do apart: tolerances and texts.
struct RevolutionTwin {
    double plane_tolerance;   // the sine of the angle at the arc's first point: points in line
    double radius_tolerance;  // of the model's size
    const char* plane_failure;     // %g anorm
    const char* init_failure;      // %i ierr
    const char* crout1_failure;    // %i ierr
    const char* entered;           // first line of the verification, nullptr for none
    const char* arc_failure;       // when the circle routine fails
    const char* check_point_2;     // %s subregion
    bool print_arcs_only;          // the four arcs_only values after check point 2
    const char* no_pair;           // %s subregion
    const char* cycling;           // %s subregion
    const char* no_memory_curves;  // rotation work space
    const char* no_memory_points;
    bool equal_profile_counts;  // REV: edges 2 and 4 must hold as many curves
};
extern const RevolutionTwin REV_TWIN;
extern const RevolutionTwin REV2_TWIN;

// The circle through the first, middle (n/2 + 1) and last placed points of a curve. 1, or 0
// after the messages; the solver's arrays are released on every path.
int geometric_parameters_of_arc(const RevolutionTwin& twin, const Curve& curve, const Point* new_points,
                                ArcParameters* out);
int geometricParametersOfArc(const Curve& curve, const Point* new_points, ArcParameters* out);
int geometricParametersOfArc_in_REV2(const Curve& curve, const Point* new_points, ArcParameters* out);
void report_w_crout1_error_REV(int ierr);
void report_w_crout1_error_REV2(int ierr);

// Arcs onto edges 1 and 3 (the patch turned by one edge in place when they were 2 and 4; the
// turn stays when a later step fails). edge_first_curve[1..5], arcs_only[1..4] as check point 1
// left them, the circle table's entries 1..4 preset to 1e32.
int verify_and_preprocess_REV_patch(const Point* new_points, const Curve* curves, Patch& patch, int* edge_first_curve,
                                    int* arcs_only, ArcParameters* arc_params);
int verify_and_preprocess_REV2_patch(const Point* new_points, const Curve* curves, Patch& patch, int* edge_first_curve,
                                     int* arcs_only, EdgeData* edge_data);

// edge_first_curve[1..5] of a patch: where each edge's curves begin in curves_id.
void build_edge_first_curve(const Patch& patch, int* edge_first_curve);
// Check point 1: arcs_only[e] is 1 when every curve of edge e is named C...; 0 with the
// message when the pairs 1-3 and 2-4 disagree.
int check_point_1(const Patch& patch, const Curve* curves, const int* edge_first_curve, int* arcs_only,
                  const char* routine);

// The REV mesher's state of the subregion being meshed; reset by process_REV_patch.
struct RevState {
    int edge_first_curve[6] = {};
    int arcs_only[5] = {};
    ArcParameters arc_params[5] = {};
    int num_new_arcs = 0;
    int last_adjusted_node = 0;
    int result = 0;
};
RevState& rev_state();

// The REV2 mesher's state; reset by process_REV2_patch.
struct Rev2State {
    int edge_first_curve[6] = {};
    int arcs_only[5] = {};
    EdgeData edge_data[5] = {};
    int result = 0;
};
Rev2State& rev2_state();

// REV_PA
int process_REV_patch(MesherCall& call);
// New arcs C~1 .. C~num_new_arcs where the profile curves meet, as curves num_curves + i; their
// points appended to new_points (the count given grows).
int add_new_arcs(const Patch& patch, const int* edge_first_curve, int num_curves, Curve* curves,
                 const ArcParameters* arc_params, Point* new_points, int* num_new_points);
// Interior nodes (names R...) after *last_adjusted_node onto the surface the patch's right
// profile sweeps about the axis; *last_adjusted_node advances to the node count.
int adjust_coordinates(const Point* new_points, const Curve* curves, const Patch& patch, const double axis[3],
                       int* last_adjusted_node, const int* num_nodes, Point* nodes3D);

// rev2_pa: a point of a boundary table.
struct BoundarySample {
    double x, y, z;
    double u, v;
    double theta;
    int point;  // new_points index, 0 for an interpolated sample
};

// The four boundary tables of a verified REV2 patch and the axis they were measured about.
struct Rev2Boundary {
    std::vector<BoundarySample> bottom, right, top, left;  // 1-based
    int N1 = 0, S2 = 0, N3 = 0, S4 = 0;
    double c1[3] = {0, 0, 0};
    double axis[3] = {0, 0, 0};  // n_b
};

// Profile segments by v, so that a node's segment is found without scanning the profile: each
// bucket lists, in segment order, every segment whose v range reaches into it.
class ProfileIndex {
public:
    void build(const std::vector<BoundarySample>& table, int S);  // samples 1..S
    // The segment k (samples k, k + 1) enclosing v, ends included, with the smallest (or
    // largest) theta at its start, the first of equals; 0 when none encloses v.
    int find(double v, bool smallest) const;

private:
    double low(int k) const;
    double high(int k) const;
    int bucket(double v) const;
    const std::vector<BoundarySample>* table_ = nullptr;
    int segments_ = 0, buckets_ = 1;
    double vmin_ = 0, vmax_ = 0, width_ = 0;
    std::vector<int> start_, list_;
};

// The boundary tables in the order bottom, right, top, left; 0 after the messages.
int build_REV2_boundary(const Point* new_points, const Curve* curves, const Patch& patch, const int* edge_first_curve,
                        EdgeData* edge_data, Rev2Boundary& b);
// Every 2D node to 3D: interior nodes between the profiles at their v, boundary nodes onto
// their table record. 0 after the message.
int deparameterize_REV2_mesh(int nn, const QuadGenNode* nodes, Point* nodes3d, const Rev2Boundary& b);
int process_REV2_patch(MesherCall& call);

// Rotation of p about the line through c with unit direction n by phi (right-handed).
void rotate_about_axis(const double c[3], const double n[3], double phi, const double p[3], double out[3]);

}  // namespace tessaline::surface
