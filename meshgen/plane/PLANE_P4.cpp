// PLANE_P4: whether a hole of a subregion just split lies inside one of the two halves, tested
// in the half's own plane frame.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// The sine of the angle at A below which T lies on the line AB.
constexpr double ZERO_CROSS_PRODUCT_RECOGNITION_TOL = 1e-6;
// Largest tilt from the subregion's plane, in either direction, of the triangle formed by A, B and
// the test point.
constexpr double OFF_PLANE_ANGLE = 0.10471975511965977;  // 6 degrees

}  // namespace

// Maps the outline and one test point into the frame used for meshing, then asks polypoin where
// the point lies. The outline goes to entries 1 to n of the caller's table and the test point to n
// + 1. pt.plane and pt.points_id must be set beforehand. tree selects the wording of a message and
// adds a check for coinciding points.
PlaneVerdict locate_in_plane_patch(const Patch& pt, const Point* new_points, int test_point, std::vector<PointUV>& uv, bool tree,
               const char* what_name, double* tu, double* tv)
{
    const int n = pt.num_points;
    if (n < 3)
        return PlaneVerdict::failed;
    try {
        // The table grows when needed and is never shrunk, so one table can serve many calls. For
        // n = 8 it needs 11 entries, of which 0 to 9 are used; whatever an earlier call left there
        // is overwritten.
        if (uv.size() < static_cast<size_t>(n) + 3)
            uv.resize(static_cast<size_t>(n) + 3);
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for the (u,v) table in PLANE_P4\n");
        return PlaneVerdict::failed;
    }
    for (int m = 1; m <= n; ++m) {
        const Point& p = new_points[pt.points_id[m]];
        copy_name(uv[m].name, p.name);
        uv[m].curve_id = p.curve;
        uv[m].index_global_of_PINT = 0;
    }
    // The first two outline points carry the frame, as in parameterize_plane_patch, so both
    // functions give an outline point the same (u,v).
    const int ia = pt.points_id[1], ib = pt.points_id[2];
    const Vec3 A = Vec3::of(new_points[ia]), B = Vec3::of(new_points[ib]);
    const Vec3 T = Vec3::of(new_points[test_point]);
    const Vec3 normal{pt.plane[0], pt.plane[1], pt.plane[2]};
    const Vec3 q = (B - A).cross(T - A);
    // On the line AB there is no triangle normal to compare, so the plane test is skipped and the
    // message is a notice, not a failure.
    if (q.length() < ZERO_CROSS_PRODUCT_RECOGNITION_TOL * (B - A).length() * (T - A).length()) {
        print_formatted("The cross-product=%g < ZERO_CROSS_PRODUCT_RECOGNITION_TOL(=%g):\n", q.length(),
                        ZERO_CROSS_PRODUCT_RECOGNITION_TOL);
        print_formatted("point[iph=%i]=%s ", test_point, new_points[test_point].name);
        print_message("already belongs to the OU-axis\n");
    } else {
        // The angle may be near 0 or near PI, depending on the side of AB on which the point lies.
        double g = angle_between(q.x, q.y, q.z, normal.x, normal.y, normal.z);
        if (!(g <= OFF_PLANE_ANGLE || std::fabs(g - PI) <= OFF_PLANE_ANGLE)) {
            print_formatted("Input error: %s %s doesn't belong \nto the same plane as subregion %s\n",
                            tree ? "tree" : "hole", what_name, pt.name);
            return PlaneVerdict::off_plane;
        }
    }
    uv[1].u = uv[1].v = 0;
    uv[2].u = (B - A).length();
    uv[2].v = 0;
    // The round after the last outline point, m = n + 1, handles the test point through the same
    // code.
    for (int m = 3; m <= n + 1; ++m) {
        const int ip = m <= n ? pt.points_id[m] : test_point;
        const Vec3 Q = Vec3::of(new_points[ip]);
        // For a tree, a point that coincides with A or B ends the call with a listing of the
        // outline. This covers the outline points from the third on as well as the test point; for
        // a hole the check is left out.
        if (tree && ((Q - A).length() < model_length(1e-9) || (Q - B).length() < model_length(1e-9))) {
            const bool at_a = (Q - A).length() < model_length(1e-9);
            print_formatted(at_a ? "Error in PLANE_PT: dist between %s[ip1=%i] and %s[ipi=%i] =%g \n"
                                 : "Error in PLANE_PT: dist between %s[ip2=%i] and %s[ipi=%i] =%g \n",
                            new_points[at_a ? ia : ib].name, at_a ? ia : ib, new_points[ip].name, ip,
                            (Q - (at_a ? A : B)).length());
            print_formatted("Patch %s  num_points + 1=%i\n", pt.name, n + 1);
            print_formatted("Point[ip1=%i]  :   %s\n", ia, new_points[ia].name);
            print_formatted("Point[ip2=%i]  :   %s\n", ib, new_points[ib].name);
            for (int k = 1; k <= n + 1; ++k) {
                const int id = k <= n ? pt.points_id[k] : test_point;
                print_formatted("[%5i]=%s   ", id, new_points[id].name);
                if (k % 4 == 0)
                    print_message("\n");
            }
            return PlaneVerdict::failed;
        }
        plane_frame_uv(A, B, normal, Q, &uv[m].u, &uv[m].v);
    }
    *tu = uv[n + 1].u;
    *tv = uv[n + 1].v;
    // Entry 0 closes the polygon. The test point in entry n + 1 is no corner of it, since polypoin
    // is given n.
    uv[0] = uv[n];
    const double t[2] = {*tu, *tv};
    switch (polypoin(n, uv.data(), t)) {
    case 1:
        return PlaneVerdict::inside;
    case 3:
        return PlaneVerdict::outside;
    case 2:
        return PlaneVerdict::on_boundary;
    // A code other than 1, 2 or 3 means that no position was found, which is kept apart from
    // failed so that the caller can report it.
    default:
        return PlaneVerdict::undecided;
    }
}

// Returns 1 with *inside set to 1 or 0, or returns 0 and leaves *inside untouched. One point
// stands for the whole hole, so the answer holds for a hole that does not cross the outline.
int PLANE_P4(const Patch& patch, const Hole* save_holes, int hole, const Point* new_points, const Curve* curves,
             std::vector<PointUV>& uv, int* inside)
{
    const Hole& h = save_holes[hole];
    // The test point: the first point of the hole's first curve, unless the subregion's own
    // boundary passes through it (a hole that touches the outline or another hole there shares
    // that point): then the first point of the next curve that it does not.
    int ip = curves[std::abs(h.curves_id[1])].nodes_id[1];
    // One past the last outline point: with 8 points, numbered from 1, the search covers
    // points_id[1] to points_id[8].
    const int32_t* boundary_end = patch.points_id + patch.num_points + 1;
    // Stops at the first candidate that is not an outline point. If each candidate is one, the
    // last stays and is tested as it is.
    for (int k = 1; k <= h.num_curves && std::find(patch.points_id + 1, boundary_end, ip) != boundary_end; ++k)
        ip = corner_point(curves, h.curves_id[k]);
    double u = 0, v = 0;
    PlaneVerdict verdict = locate_in_plane_patch(patch, new_points, ip, uv, false, h.name, &u, &v);
    if (verdict == PlaneVerdict::undecided)
        print_message("Error in PLANE_P4 after polypoin()\n");
    if (verdict == PlaneVerdict::on_boundary) {
        const Point& p = new_points[ip];
        print_formatted(" Error in PLANE_P4:\n point %s (x,y,z)=(%g,%g,%g) \n(u=%g, v=%g) is supposed to\n belong to a "
                        "hole, lies on the outer boundary of the subregion.\n",
                        p.name, p.x, p.y, p.z, u, v);
    }
    // Inside and outside are the two usable answers; a point on the outline, off the plane or
    // undecided makes the call fail.
    if (verdict != PlaneVerdict::inside && verdict != PlaneVerdict::outside) {
        print_message("Plane patch parameterization in PLANE_P4 unsuccessful.\n");
        return 0;
    }
    *inside = verdict == PlaneVerdict::inside ? 1 : 0;
    return 1;
}

}  // namespace tessaline
