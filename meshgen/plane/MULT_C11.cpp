// introduce_refinement_square_subregion: the square around an internal point becomes a hole
// of its subregion and a PLANE subregion of its own; corners too near a boundary convert the
// point instead.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

bool starts(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

// Q-curves other than straight lines count by their step rather than their sample spacing.
bool q_not_ql(const FinePolygonPoint& r)
{
    return r.curve > 0 && r.curve_name[0] == 'Q' && !starts(r.curve_name, "QL");
}

}  // namespace

int activate_conversion_of_points_near_boundary(int point, double qu, double qv, const FinePolygonPoint* polygon,
                                                int n, const Curve* curves, Point* points, int* too_close)
{
    int a = 0;
    double dmin = 1e32;
    for (int k = 1; k <= n; ++k) {
        double dk = std::hypot(polygon[k].u - qu, polygon[k].v - qv);
        if (dk < dmin) {
            dmin = dk;
            a = k;
        }
    }
    *too_close = 0;
    if (a == 0)
        return 1;
    const int p = a == 1 ? n : a - 1;
    const int q = a == n ? 0 : a + 1;
    const FinePolygonPoint& ra = polygon[a];
    auto length = [&](const FinePolygonPoint& other) {
        double e = std::hypot(other.u - ra.u, other.v - ra.v);
        if (q_not_ql(other))
            e = 0.8 * curves[other.curve].step;
        if (q_not_ql(ra))
            e = 0.8 * curves[ra.curve].step;
        return e;
    };
    double e = length(polygon[p]);
    double f = length(polygon[q]);
    if (dmin < 1.8 * (e + f) / 2) {
        drop_refinement_point(points[point]);
        print_message("Too close : conversion to zero-point performed\n in "
                      "activate_conversion_of_points_near_boundary().\n");
        print_message(" ('too_close'=TRUE)\n");
        *too_close = 1;
    }
    return 1;
}

int introduce_refinement_square_subregion(int point, double u, double v, int* num_points, Point* points,
                                          int* num_curves, Curve* curves, int* num_patches, Patch* patches,
                                          int patch_index, double fraction, const PlaneFrame& frame)
{
    print_message("\nEntering MULT_C11\n\n");
    Patch& patch = patches[patch_index];
    Point& P = points[point];
    const double h = fraction * P.PINT_rad;
    const double corner_u[4] = {u - h, u + h, u + h, u - h};
    const double corner_v[4] = {v - h, v - h, v + h, v + h};
    auto& polys = fine_polygon();
    auto& counts = fine_polygon_count();
    if (*num_points + 4 > MAX_CONTROL_POINTS) {
        print_formatted("Increase MAX_CONTROL_POINTS (currently %i) in MULT_C11\n", MAX_CONTROL_POINTS);
        return 0;
    }
    if (*num_curves + 4 > MAX_CURVES) {
        print_formatted("Increase MAX_CURVES (currently %i) in MULT_C11\n", MAX_CURVES);
        return 0;
    }
    if (patch.num_holes + 1 > MAX_HOLES_PER_SUBREGION) {
        print_formatted("Increase MAX_HOLES_PER_SUBREGION (currently %i) in MULT_C11\n", MAX_HOLES_PER_SUBREGION);
        return 0;
    }
    if (*num_patches + 1 > MAX_SUBREGIONS) {
        print_formatted("Increase MAX_SUBREGIONS (currently %i) in MULT_C11\n", MAX_SUBREGIONS);
        return 0;
    }
    int corners[4];
    for (int k = 0; k < 4; ++k) {
        const int ip = ++*num_points;
        corners[k] = ip;
        Point& C = points[ip];
        C = Point{};
        char name[16];
        std::snprintf(name, sizeof name, "P**%05i", ip);
        copy_name(C.name, name);
        const double q[2] = {corner_u[k], corner_v[k]};
        bool out = polypoin(counts[0], polys[0].data(), q) != 1;
        for (int ih = 1; ih <= patch.num_holes_saved && !out; ++ih) {
            int r = polypoin(counts[static_cast<size_t>(ih)], polys[static_cast<size_t>(ih)].data(), q);
            if (r == 0) {
                if (k == 0)
                    print_formatted("Internal error in MULT_C11:   (1)\n  polypoin_hole_result==E for ihole=%i(%s)  "
                                    "ipolt_h=%i\n",
                                    ih, patch.holes[ih].name, counts[static_cast<size_t>(ih)] + 1);
                else if (k == 1)
                    print_formatted("Internal error in MULT_C11:   (2)\n  polypoin_hole_result==E for ihole=%i  "
                                    "ipolt_h=%i\n",
                                    ih, counts[static_cast<size_t>(ih)] + 1);
                else
                    print_formatted("Internal error in MULT_C11:   (1)\n  polypoin_hole_result==E for ihole=%i  "
                                    "ipolt_h=%i\n",
                                    ih, counts[static_cast<size_t>(ih)] + 1);
                *num_points -= k + 1;
                return 0;
            }
            out = r == 1 || r == 2;
        }
        if (out) {
            drop_refinement_point(P);
            *num_points -= k + 1;
            return 1;
        }
        for (int ih = 0; ih <= patch.num_holes_saved; ++ih) {
            const int n = counts[static_cast<size_t>(ih)];
            if (n < 1)
                continue;
            int too_close = 0;
            activate_conversion_of_points_near_boundary(point, corner_u[k], corner_v[k],
                                                        polys[static_cast<size_t>(ih)].data(), n, curves, points,
                                                        &too_close);
            if (too_close) {
                print_formatted("Too close to boundary (case %i).\n", k + 1);
                *num_points -= k + 1;
                return 1;
            }
            print_formatted("Not too close to boundary (case %i).\n", k + 1);
        }
        plane_uv_to_xyz(points, ip, frame, corner_u[k], corner_v[k]);
        copy_name(C.name_original, patch.name_original);
        C.index = ip;
    }
    int sides[4];
    for (int k = 0; k < 4; ++k) {
        const int ic = ++*num_curves;
        sides[k] = ic;
        Curve& c = curves[ic];
        std::memset(&c, 0, sizeof c);
        char name[16];
        std::snprintf(name, sizeof name, "QL*%05i", ic);
        copy_name(c.name, name);
        c.index = ic;
        c.num_points = 2;
        c.points_id[1] = corners[k];
        c.points_id[2] = corners[(k + 1) % 4];
        copy_name(c.points_name[1], points[corners[k]].name);
        copy_name(c.points_name[2], points[corners[(k + 1) % 4]].name);
        c.step = P.step;
        copy_name(c.name_original, P.subregion);
        c.centre.set({UNSET_COORDINATE, UNSET_COORDINATE, UNSET_COORDINATE});
        const Point& s = points[corners[(k + 1) % 4]];
        c.second_point[0] = s.x, c.second_point[1] = s.y, c.second_point[2] = s.z;
        copy_name(c.second_point_name, s.name);
    }
    const int hole = ++patch.num_holes;
    Hole& H = patch.holes[hole];
    H = Hole{};
    char name[16];
    std::snprintf(name, sizeof name, "HR@%05i", hole);
    copy_name(H.name, name);
    H.index = hole;
    H.num_curves = 4;
    for (int k = 0; k < 4; ++k)
        H.curves_id[k + 1] = sides[k];

    const int np = ++*num_patches;
    Patch& R = patches[np];
    // A slot beyond the patch count: every field the pipeline reads is set here.
    std::snprintf(name, sizeof name, "RH@%05i", np);
    copy_name(R.name, name);
    copy_name(R.name_original, patch.name_original);
    R.num_trees = 0;
    R.num_points = 0;
    R.preprocessed_mark = 0;
    R.num_holes_saved = 0;
    R.curves_per_edge[2] = R.curves_per_edge[3] = R.curves_per_edge[4] = 0;
    R.type = PATCH_PLANE;
    R.num_edges = 1;
    R.curves_per_edge[1] = 4;
    R.num_curves = 4;
    R.index = np;
    R.num_edges_original = 1;
    R.ref = 0;
    for (int k = 0; k < 4; ++k) {
        R.curves_id[k + 1] = sides[k];
        copy_name(R.curves_name[k + 1], curves[sides[k]].name);
    }
    R.num_holes = 0;
    for (int k = 0; k < 4; ++k)
        R.plane[k] = k < 3 ? frame.normal[k] : frame.d;

    P.subregion[0] = '\0';
    P.PINT_rad = 0;
    P.step = 0;
    P.is_PINT = 1;
    return 1;
}

}  // namespace tessaline
