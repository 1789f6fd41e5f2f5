// The (u,v) frame of a plane subregion: its boundary and internal points mapped into the
// plane, and the mesh mapped back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/output_files.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// Maps a plane boundary and the points named PINT into a two-dimensional frame, and maps mesh
// nodes back to space. The frame starts at the first boundary point, with u towards the second and
// v to the left of it when the normal points at the viewer. parameterize_plane_patch fills this
// table and the count below, which the accessors hand out and rotate_UV_mesh_to_3D reads, so it
// has to run first. The next patch overwrites both, so one patch must be finished before another
// is begun.
std::vector<PointUV> point_uv_table;
// Number of internal points kept. With n boundary points they occupy entries n + 1 to n +
// pint_count.
int pint_count = 0;

// The sine of the angle at A below which a point lies on the line AB.
constexpr double ZERO_CROSS_PRODUCT_RECOGNITION_TOL = 1e-6;
constexpr double PINT_PLANE_ANGLE = 0.10471975511965977;  // 6 degrees
constexpr double SIDE_ANGLE = 0.017453292519943295;       // 1 degree
// Limit for the last used table index, boundary and PINT entries together, tested as each PINT is
// added.
constexpr int MAX_POINT_UV = 30000;

// "plane_uv.err" goes where the log goes: beside the input.
std::string error_file_path()
{
    // An infile of "runs/a.dat" gives "runs/plane_uv.err"; without a slash the bare file name is
    // used.
    std::string path = infile;
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("plane_uv.err") : path.substr(0, slash + 1) + "plane_uv.err";
}

int unsuccessful()
{
    print_message("Plane patch parameterization unsuccessful.\n");
    return 0;
}

}  // namespace

// (u,v) of P in the frame with origin A, u along AB and the unit normal n.
void plane_frame_uv(const Vec3& A, const Vec3& B, const Vec3& n, const Vec3& P, double* u, double* v)
{
    // Polar coordinates about A are turned into u and v, and the cross product then decides the
    // sign of v. For A = (0,0,0), B = (2,0,0), n = (0,0,1) and P = (1,-1,0), alpha is 45 degrees
    // and u = v = 1; s is (0,0,-2), opposite to n, so v becomes -1.
    double J = (P - A).length();
    double alpha = angle_at(A, B, P);
    // The side of AB is settled further down, so v has to start non-negative; an angle outside 0
    // to PI would give a negative sine.
    if (alpha > PI)
        alpha = PI;
    if (alpha < 0)
        alpha = 0;
    *u = std::cos(alpha) * J;
    *v = std::sin(alpha) * J;
    Vec3 s = (B - A).cross(P - A);
    double ls = s.length();
    // The sine of the angle at A: on the line AB, whatever the unit and the length of AB.
    if (ls < 1e-7 * J * (B - A).length()) {
        *v = 0;
        return;
    }
    // Within 1 degree of n, v stays positive; within 1 degree of the opposite direction it is
    // negated; otherwise it becomes 0. A NaN fails both comparisons and also ends at 0.
    double beta = anglexyz(0, 0, 0, s.x / ls, s.y / ls, s.z / ls, n.x, n.y, n.z);
    if (std::fabs(beta - PI) <= SIDE_ANGLE)
        *v = -*v;
    else if (!(beta <= SIDE_ANGLE))
        *v = 0;
}

// Returns the table itself, not a copy. Entries 1 to n follow patch.points_id and entry 0 repeats
// entry n; a later parameterization may invalidate references to single entries.
std::vector<PointUV>& pointUV() { return point_uv_table; }
int num_pint_points() { return pint_count; }

int parameterize_plane_patch(Patch& patch, int num_new_points, Point* new_points, double a, double b, double c)
{
    const int n = patch.num_points;
    // Old results go first, so a call refused for too few points leaves an empty table and a count
    // of 0.
    pint_count = 0;
    point_uv_table.clear();
    if (n < 3)
        return unsuccessful();
    int num_pint = 0;
    // PINT points of other planes are counted too, which gives an upper bound for the allocation.
    for (int i = 1; i <= num_new_points; ++i)
        num_pint += std::strncmp(new_points[i].name, "PINT", 4) == 0;
    try {
        point_uv_table.assign(static_cast<size_t>(n + std::min(num_pint, MAX_POINT_UV) + 12), PointUV{});
    } catch (const std::bad_alloc&) {
        print_message("Increase MAX_POINTS in TESSALIN\n (not enough memory for PINTs)\n");
        return unsuccessful();
    }
    auto& uv = point_uv_table;
    for (int i = 1; i <= n; ++i) {
        const Point& p = new_points[patch.points_id[i]];
        copy_name(uv[i].name, p.name);
        uv[i].curve_id = p.curve;
        uv[i].index_global_of_PINT = 0;
    }
    const Vec3 A = Vec3::of(new_points[patch.points_id[1]]);
    const Vec3 B = Vec3::of(new_points[patch.points_id[2]]);
    const Vec3 normal{a, b, c};
    uv[1].u = uv[1].v = 0;
    uv[2].u = (B - A).length();
    uv[2].v = 0;

    int last = n;
    for (int i = 1; i <= num_new_points; ++i) {
        const Point& p = new_points[i];
        if (std::strncmp(p.name, "PINT", 4) != 0)
            continue;
        Vec3 q = (B - A).cross(Vec3::of(p) - A);
        double lq = q.length();
        // A point on the line AB spans no triangle with it and so has no normal to compare, but it
        // lies in the plane anyway and is accepted. For the others, the triangle's normal may
        // point either way, as the point may be on either side of AB.
        if (lq < ZERO_CROSS_PRODUCT_RECOGNITION_TOL * (B - A).length() * (Vec3::of(p) - A).length()) {
            print_formatted("The cross-product=%g < ZERO_CROSS_PRODUCT_RECOGNITION_TOL(=%g):\n", lq,
                            ZERO_CROSS_PRODUCT_RECOGNITION_TOL);
        } else {
            double g = angle_between(q.x, q.y, q.z, a, b, c);
            if (!(g <= PINT_PLANE_ANGLE || std::fabs(g - PI) <= PINT_PLANE_ANGLE))
                continue;
        }
        if (last + 1 > MAX_POINT_UV || last + 1 >= static_cast<int>(uv.size()) - 1) {
            print_message("Increase MAX_POINTS in TESSALIN\n (not enough memory for PINTs)\n");
            return unsuccessful();
        }
        // The number in new_points is kept because the next loop reads the coordinates through it;
        // 0 marks a boundary entry.
        PointUV& e = uv[static_cast<size_t>(++last)];
        copy_name(e.name, p.name);
        e.index_global_of_PINT = i;
        e.curve_id = 0;
    }

    for (int k = 3; k <= last; ++k) {
        const Point& p = uv[k].index_global_of_PINT != 0 ? new_points[uv[k].index_global_of_PINT]
                                                          : new_points[patch.points_id[k]];
        plane_frame_uv(A, B, normal, Vec3::of(p), &uv[k].u, &uv[k].v);
    }

    uv[0] = uv[n];
    int kept = n;
    // Points strictly inside are packed in place, which works because kept never passes k. With n
    // = 8 and candidates 9, 10 and 11, of which 10 is outside, entry 11 moves to 10 and pint_count
    // becomes 2.
    for (int k = n + 1; k <= last; ++k) {
        const double q[2] = {uv[k].u, uv[k].v};
        int where = polypoin(n, uv.data(), q);
        if (where == 0) {
            print_message("Error in PLANE_P3 after polypoin()\n");
            return unsuccessful();
        }
        if (where == 1)
            uv[static_cast<size_t>(++kept)] = uv[k];
    }
    uv[0] = uv[n];
    pint_count = kept - n;

    double angle_sum = 0, angle_sum_ext = 0;
    // The angles on the inner side of a counter-clockwise boundary add up to less than those on
    // the outer side. A square gives 360 against 1080 degrees; walked clockwise, the sums change
    // places and the patch is refused.
    for (int i = 1; i <= n; ++i) {
        const PointUV& next = uv[i == n ? 1 : i + 1];
        const PointUV& prev = uv[i - 1];
        double theta = ccw_angle_2d(uv[i].u, uv[i].v, next.u, next.v, prev.u, prev.v);
        angle_sum += theta;
        angle_sum_ext += TWO_PI - theta;
    }
    if (angle_sum > angle_sum_ext) {
        print_message("Internal error: PLANE-patch boundary direction has been incorrect:\n");
        print_formatted("angle_sum=%16.12lf > angle_sum_ext=%16.12lf\n", angle_sum * 180.0 / PI,
                        angle_sum_ext * 180.0 / PI);
        print_formatted("Patch name: %s\n", patch.name);
        print_message("\nA likely reason: too large STEP size(s). Try to reduce.\n\n");
        std::string reason;
        // The dump is an aid to diagnosis: if the file can't be opened it is skipped, and the call
        // fails either way.
        if (std::FILE* f = open_output(error_file_path(), false, reason)) {
            for (int i = 1; i <= n; ++i)
                std::fprintf(f, "Point %i:  name=%s    (u,v)=(%g,%g)  index_global_of_PINT=%7i\n", i, uv[i].name,
                             uv[i].u, uv[i].v, uv[i].index_global_of_PINT);
            std::fclose(f);
        }
        return unsuccessful();
    }
    return 1;
}

// A + u e_u + v e_v: the rotation about the normal through the origin's foot point that the
// frame was built with comes to the same point, with less rounding.
void rotate_UV_mesh_to_3D(const Patch& patch, const Point* new_points, double a, double b, double c, double /*d*/,
                          const QuadGenNode* nodes, int num_nodes, Point* nodes3d)
{
    const Vec3 A = Vec3::of(new_points[patch.points_id[1]]);
    const Vec3 B = Vec3::of(new_points[patch.points_id[2]]);
    Vec3 eu = B - A;
    eu = eu * (1.0 / eu.length());
    Vec3 n{a, b, c};
    n = n * (1.0 / n.length());
    // This order of the product puts positive v on the side where plane_frame_uv makes it
    // positive: u along x and the normal along z give v along y.
    const Vec3 ev = n.cross(eu);
    const double u0 = point_uv_table.size() > 1 ? point_uv_table[1].u : 0.0;
    const double v0 = point_uv_table.size() > 1 ? point_uv_table[1].v : 0.0;
    for (int i = 1; i <= num_nodes; ++i) {
        double du = nodes[i].u - u0, dv = nodes[i].v - v0;
        Vec3 p = A + eu * du + ev * dv;
        double* out[3] = {&nodes3d[i].x, &nodes3d[i].y, &nodes3d[i].z};
        const double val[3] = {p.x, p.y, p.z};
        // Coordinates that are tiny for the model's size become exactly 0, so rounding leaves no
        // stray values about zero.
        for (int k = 0; k < 3; ++k)
            *out[k] = std::fabs(val[k]) < model_length(1e-10) ? 0.0 : val[k];
        copy_name(nodes3d[i].name, nodes[i].name);
        nodes3d[i].index = i;
    }
}

}  // namespace tessaline
