// build_possible_connectors: every pair of a hole corner and an outer corner that a straight
// connector could join at angles above 15 degrees on both sides of both ends.

#include <cmath>
#include <cstdlib>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

constexpr double MIN_CONNECTOR_ANGLE = 0.2617993877991494;  // pi / 12

bool ends_a_tree_curve(int point, int num_patches, const Patch* patches, const Curve* curves)
{
    for (int p = 1; p <= num_patches; ++p)
        for (int t = 1; t <= patches[p].num_trees; ++t) {
            const Tree& tree = patches[p].trees[t];
            for (int k = 1; k <= tree.num_curves && k < tree.curve_slots(); ++k) {
                const int c = std::abs(tree.id_curves_in_tree[k]);
                if (c == 0)
                    continue;
                if (curves[c].nodes_id[1] == point || curves[c].nodes_id[curves[c].num_nodes] == point)
                    return true;
            }
        }
    return false;
}

// Whether a loop of the subregion other than `loop` (0 the outline, h the hole h) has the
// point as a corner: loops that touch there. A connector from such a point would run along the
// other loop or leave a piece of no width; the point itself joins them.
bool touching_point(int point, const Patch& pt, int loop, const Curve* curves)
{
    for (int l = 0; l <= pt.num_holes; ++l) {
        if (l == loop)
            continue;
        const int n = l == 0 ? pt.num_curves : pt.holes[l].num_curves;
        const int32_t* ids = l == 0 ? pt.curves_id : pt.holes[l].curves_id;
        for (int k = 1; k <= n; ++k)
            if (corner_point(curves, ids[k]) == point)
                return true;
    }
    return false;
}

}  // namespace

int build_possible_connectors(const Point* new_points, int patch, int num_patches, Patch* patches, int hole,
                              const Curve* curves, int* num_division_candidates, HoleRemovalState& state)
{
    print_message("--- Entered MULT_C12\n");
    const Patch& pt = patches[patch];
    const Hole& h = pt.holes[hole];
    const int nh = h.num_curves, nb = pt.num_curves;
    for (int k = 1; k <= nh; ++k) {
        const int id = h.curves_id[k];
        if (id == 0) {
            print_message("Internal error in MULT_C12:\n");
            print_formatted("id_curve=%i\n", id);
            return 0;
        }
        const int km1 = k == 1 ? nh : k - 1;
        const int ih = corner_point(curves, id);
        if (ends_a_tree_curve(ih, num_patches, patches, curves) || touching_point(ih, pt, hole, curves))
            continue;
        const int ih_next = point_after_corner(curves, id);
        const int ih_prev = point_before_end(curves, h.curves_id[km1]);
        const Vec3 H = Vec3::of(new_points[ih]);
        for (int ib = 1; ib <= nb; ++ib) {
            const int idb = pt.curves_id[ib];
            const int ibm1 = ib == 1 ? nb : ib - 1;
            const int b = corner_point(curves, idb);
            if (touching_point(b, pt, 0, curves))
                continue;
            const int b_next = point_after_corner(curves, idb);
            const int b_prev = point_before_end(curves, pt.curves_id[ibm1]);
            const Vec3 B = Vec3::of(new_points[b]);
            const double hole_next = angle_at(H, Vec3::of(new_points[ih_next]), B);
            const double hole_prev = angle_at(H, Vec3::of(new_points[ih_prev]), B);
            const double bound_next = angle_at(B, H, Vec3::of(new_points[b_next]));
            const double bound_prev = angle_at(B, H, Vec3::of(new_points[b_prev]));
            if (!(hole_next > MIN_CONNECTOR_ANGLE && hole_prev > MIN_CONNECTOR_ANGLE &&
                  bound_next > MIN_CONNECTOR_ANGLE && bound_prev > MIN_CONNECTOR_ANGLE))
                continue;
            if (++*num_division_candidates > MAX_DIVISION_CANDIDATES) {
                print_message("Warning: too many division candidates.\n");
                *num_division_candidates -= 3;
                goto done;
            }
            DivisionCandidate& d = state.candidate(*num_division_candidates);
            d.ip_bound_prev = b_prev;
            d.ip_bound = b;
            d.ip_bound_next = b_next;
            d.ip_hole_prev = ih_prev;
            d.ip_hole = ih;
            d.ip_hole_next = ih_next;
            d.id_curve_hole = id;
            d.id_curve_bound = idb;
            d.step_start = (curves[std::abs(id)].step + curves[std::abs(h.curves_id[km1])].step) / 2;
            d.step_end = (curves[std::abs(idb)].step + curves[std::abs(pt.curves_id[ibm1])].step) / 2;
            d.angle_hole_next = hole_next;
            d.angle_hole_prev = hole_prev;
            d.angle_bound_next = bound_next;
            d.angle_bound_prev = bound_prev;
            d.km1_id_curve_prev = km1;
            d.k_id_curve = k;
            d.n_ibound_curve = ib;
            d.num_connector_points = 0;
            d.valid = 0;
            d.length = 0;
        }
    }
done:
    print_formatted("Leaving build_possible_connectors(): num_division_candidates=%i\n", *num_division_candidates);
    return 1;
}

}  // namespace tessaline
