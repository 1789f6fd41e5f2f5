// boundary_loop_search: a free end of a tree curve linked by a straight connector to the first
// boundary vertex, in the boundary's order, that it meets at open enough angles and keeps clear
// of everything else; the angle allowed falls by 5 degrees a sweep from 80 to 25.

#include <cmath>
#include <cstdlib>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

constexpr double ANGLE_DECREMENT = 0.08726646259971647;  // 5 degrees
constexpr double LAST_SWEEP_ABOVE = 0.5234259880023514;  // the sweeps stop once the angle is not above this
constexpr double DEGENERATE_ANGLE = 100000;

double distance(const Point& a, const Point& b) { return (Vec3::of(a) - Vec3::of(b)).length(); }

}  // namespace

int boundary_loop_search(int /*call*/, int* num_points, Point* new_points, int c, int w, int* num_curves,
                         Curve* curves, int i, int* /*num_patches*/, Patch* patches, int j, int P, int /*other_end*/,
                         double first_angle, int iter_length, int* built)
{
    const Patch& pt = patches[i];
    Curve& tree_curve = curves[std::abs(c)];
    double limit = first_angle + ANGLE_DECREMENT;
    int sweep = 0;
    do {
        *built = 0;
        ++sweep;
        print_formatted("'do' loop in WALLTR_1: iteration %5i\n", sweep);
        limit -= ANGLE_DECREMENT;
        for (int k = 1; k <= pt.num_curves; ++k) {
            const int id = pt.curves_id[k];
            const int prev = pt.curves_id[k == 1 ? pt.num_curves : k - 1];
            const int V = corner_point(curves, id), Hp = point_before_end(curves, prev), Kn = point_after_corner(curves, id);
            const double F = distance(new_points[P], new_points[V]);
            int R = 0;
            if (P == tree_curve.nodes_id[1])
                R = tree_curve.nodes_id[2];
            else if (P == tree_curve.nodes_id[tree_curve.num_nodes])
                R = tree_curve.nodes_id[tree_curve.num_nodes - 1];
            else {
                print_message("error in WALL_TR_1\n");
                return 0;
            }
            const Vec3 p = Vec3::of(new_points[P]), v = Vec3::of(new_points[V]);
            const double a1 = angle_at(p, Vec3::of(new_points[R]), v);
            const double a2 = angle_at(v, p, Vec3::of(new_points[Hp]));
            const double a3 = angle_at(v, p, Vec3::of(new_points[Kn]));
            const double angles[3] = {a1, a2, a3};
            for (int a = 0; a < 3; ++a)
                if (angles[a] > DEGENERATE_ANGLE) {
                    print_formatted("Returned to WALLTR_1   (%i)\n", a + 1);
                    return 0;
                }
            if (a1 < limit || a2 < limit || a3 < limit)
                continue;
            if (tree_curve.step > 0.500001 * tree_curve.length)
                tree_curve.step = 0.500001 * tree_curve.length;
            const double step_at_vertex = 0.500001 * (distance(new_points[Kn], new_points[V]) +
                                                      distance(new_points[Hp], new_points[V]));
            const int points_before = *num_points, curves_before = *num_curves;
            if (!transform_segment_to_QL_lin_step(i, P, V, tree_curve.step, step_at_vertex, num_points, new_points, c,
                                                  id, num_curves, curves, patches)) {
                print_message("Unsuccessful return from MULT_CL1 to WALLTREE \n");
                return 0;
            }
            const int conn = *num_curves;
            int reason = 0;
            const bool clear = check_connector_against_distances(*num_points, new_points, curves, i, patches, conn,
                                                                 TREE_CLEARANCE_FACTOR, Hp, V, Kn, R, P, R, &reason) == 1;
            bool too_long = false;
            if (iter_length == 1)
                too_long = F > 6 * curves[conn].step;
            else if (iter_length == 2)
                too_long = F > 12 * curves[conn].step;
            else if (iter_length != 3) {
                print_formatted("WALLTR_1 input data error: iter_length=%i (must be 1,2 or 3)\n", iter_length);
                return 0;
            }
            if (!clear || too_long) {
                *num_curves = curves_before;
                *num_points = points_before;
                continue;
            }
            print_message("connector acceptable after \n   check_connector_against_distances()\n");
            print_message("...this connector has been added; no further examined\n");
            *built = 1;
            for (int q = points_before + 1; q <= *num_points; ++q)
                new_points[q].name[2] = 'c';
            Tree& t = patches[i].trees[j];
            TreeCurveEnd& link = c > 0 ? t.curve_start_data[w] : t.curve_end_data[w];
            if (link.nneis > 0) {
                print_formatted(c > 0 ? "WALLTR_1 internal error: \nstart_point[icurtree=%i].nneis=%i > 0\n"
                                      : "WALLTR_1 internal error: \nend_point[icurtree=%i].nneis=%i > 0\n",
                                w, link.nneis);
                return 0;
            }
            const int n = t.num_curves + 1;
            if (n >= t.curve_slots()) {
                print_formatted("Increase MAX_CURVES_PER_TREE(currently=%i)\n", MAX_CURVES_PER_TREE);
                return 0;
            }
            link.nneis = 1;
            link.neis[1] = conn;
            link.neis_end[1] = NEIGHBOUR_AT_FIRST_POINT;
            copy_name(t.curves_name[n], curves[conn].name);
            t.id_curves_in_tree[n] = conn;
            TreeCurveEnd& s = t.curve_start_data[n];
            TreeCurveEnd& e = t.curve_end_data[n];
            s = TreeCurveEnd{};
            e = TreeCurveEnd{};
            s.nneis = 1;
            s.neis[1] = std::abs(c);
            s.neis_end[1] = c > 0 ? NEIGHBOUR_AT_FIRST_POINT : NEIGHBOUR_AT_LAST_POINT;
            e.boundary_point = V;
            e.connector_length = distance(new_points[curves[conn].nodes_id[curves[conn].num_nodes]],
                                          new_points[curves[conn].nodes_id[1]]);
            t.num_curves = n;
            print_message("WALLTR_1: connector successfully built\n");
            print_formatted(" with factual acceptable_min_angle=%6.2lf\n", limit * 180 / PI);
            print_formatted("WALLTR_1: Factual number of iterations: %5i\n", sweep);
            return 1;
        }
    } while (limit > LAST_SWEEP_ABOVE);
    print_message("WALLTR_1: connector NOT built;\n");
    print_formatted(" (ANGLE_MIN_PERMITTED currently =%6.2lf)\n", 25.0);
    return 0;
}

}  // namespace tessaline
