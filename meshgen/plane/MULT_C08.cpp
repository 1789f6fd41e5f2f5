// recognize_plane_patch_using_control_points: the plane of a PLANE subregion found from its
// input points before holes and trees are processed, with the internal points declared in it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {
constexpr double NARROW_WARNING = 5.0 * PI / 180.0;
}

int recognize_plane_patch_using_control_points(int num_points, Point* points, int /*num_curves*/, Curve* curves,
                                               Patch& patch, double plane[4], int* is_plane)
{
    print_message("\n\n Processing in recognize_plane_patch_using_control_points() begins ...\n");
    if (patch.num_curves > MAX_CURVES_PER_EDGE) {
        print_formatted("Increase MAX_CURVES_PER_EDGE (currently =%i) to at least %i.\n", MAX_CURVES_PER_EDGE,
                        patch.num_curves + 10);
        return 0;
    }
    if (patch.num_holes < 0 || patch.num_holes > MAX_HOLES_PER_SUBREGION)
        return 0;
    auto& chains = ip_verts();
    chains.assign(static_cast<size_t>(patch.num_holes) + 1, BoundaryChain{});
    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        const int32_t* list = ih == 0 ? patch.curves_id : patch.holes[ih].curves_id;
        const int m = ih == 0 ? patch.num_curves : patch.holes[ih].num_curves;
        long long n = 0;
        for (int q = 1; q <= m; ++q)
            n += curves[std::abs(list[q])].num_points - 1;
        if (n > MAX_CONTROL_POINTS - 1) {
            print_formatted("Increase MAX_CONTROL_POINTS (currently %i)\n", MAX_CONTROL_POINTS);
            return 0;
        }
        chains[static_cast<size_t>(ih)].num_vertices = static_cast<int>(n);
    }
    try {
        if (!build_boundary_chains(patch, points, curves)) {
            print_message("Unsuccessful return from MULT_C15 into MULT_C08\n");
            return 0;
        }
    } catch (const std::bad_alloc&) {
        print_message("Unsuccessful return from MULT_C15 into MULT_C08\n");
        return 0;
    }
    const BoundaryChain& outer = chains[0];
    const int n = outer.num_vertices;
    auto pt = [&](int pos) { return Vec3::of(points[outer.vertices[static_cast<size_t>(pos)]]); };
    SpreadPoints spread;
    if (n < 1 || !choose_spread_points(n, pt, &spread)) {
        print_formatted(" Internal error in recognize_plane_patch_using_control_points():\n     ip_max=%i\n", 0);
        return 0;
    }
    double perimeter = 0;
    for (int k = 1; k <= n; ++k)
        perimeter += (pt(k) - pt(k - 1)).length();
    const Vec3 A = pt(spread.a), B = pt(spread.b), C = pt(spread.c);
    double angle = angle_at(A, B, C);
    if (angle < NARROW_WARNING || angle > PI - NARROW_WARNING) {
        print_formatted("Warning: subregion %s is too 'long-and-narrow':\n angle_between_abc=%6.2lf degs.\n Points could "
                        "be inlined or almost inlined, since\n ANGLE_BETWEEEN_3_INLINED_POINTS_RECOGNITION_TOLERANCE=%6.2lf "
                        "degs.\n",
                        patch.name, angle * 180.0 / PI, 5.0);
        if (angle < COLLINEAR_LIMIT || angle > PI - COLLINEAR_LIMIT) {
            print_message("Consider dividing the subregion\n to several 'shorter' parts.\n");
            return 0;
        }
    }
    double abcd[4];
    if (!store_unit_plane(A, B, C, patch, abcd))
        return 0;

    for (int q = 1; q <= patch.num_curves; ++q) {
        const Curve& c = curves[std::abs(patch.curves_id[q])];
        for (int k = 1; k <= c.num_points; ++k)
            if (off_plane(abcd, points[c.points_id[k]])) {
                *is_plane = 0;
                print_formatted("Patch %s is not plane.\n", patch.name);
                return 1;
            }
    }
    for (int i = 1; i <= num_points; ++i) {
        const Point& p = points[i];
        if (std::strncmp(p.name, "PINT", 4) != 0 || p.step == 0 || p.PINT_rad == 0 ||
            std::strcmp(p.subregion, patch.name) != 0)
            continue;
        if (off_plane(abcd, p)) {
            *is_plane = 0;
            print_formatted("Point %s doesn't belong to subregion %s\n   although declared as such.\n", p.name,
                            patch.name);
            print_formatted("  (X,Y,Z)=(%g,%g,%g): sum(=%g) against   PLANE_RECOGNITION_TOLERANCE(=%g)\n", p.x, p.y,
                            p.z, plane_deviation(abcd, p), PLANE_RECOGNITION_TOLERANCE);
            return 1;
        }
    }
    for (int k = 1; k <= n; ++k)
        patch.points_id[k] = outer.vertices[static_cast<size_t>(k)];
    if (!orient_normal(n, pt, spread, perimeter / n, abcd, "MULT_CO8 internal error :\n",
                       "Internal error in MULT_CO8:\n", false)) {
        char advice[300];
        std::snprintf(advice, sizeof advice,
                      "\nThe outline of subregion %s gives no clear turning sense in its plane: check that its points "
                      "lie in one plane and that no three of its corners stand nearly in line.\n",
                      patch.name_original[0] != '\0' ? patch.name_original : patch.name);
        set_failure_advice(advice);
        return 0;
    }
    for (int k = 0; k < 4; ++k)
        plane[k] = abcd[k];
    *is_plane = 1;
    return 1;
}

}  // namespace tessaline
