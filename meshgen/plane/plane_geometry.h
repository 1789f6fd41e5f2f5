#pragma once
// The steps that both plane recognitions share: three well spread chain points, the plane
// through them, the planarity test of a point and the orientation of the normal.

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/mesh_records.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

constexpr double PI = 3.141592653589793;
constexpr double COLLINEAR_LIMIT = 0.008726646259971648;  // 0.5 degrees
constexpr double PLANE_RECOGNITION_TOLERANCE = 1e-6;

struct Vec3 {
    double x = 0, y = 0, z = 0;
    static Vec3 of(const Point& p) { return {p.x, p.y, p.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
};

inline double angle_at(const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    return anglexyz(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
}

// (u,v) of P in the frame with origin A, u along AB and the unit normal n (the PLANE frame).
void plane_frame_uv(const Vec3& A, const Vec3& B, const Vec3& n, const Vec3& P, double* u, double* v);

// Where a test point lies against a plane patch's boundary (PLANE_P4, PLANE_PT); the tree test
// also refuses a point at the frame's first two boundary points.
enum class PlaneVerdict { inside, outside, on_boundary, undecided, off_plane, failed };
PlaneVerdict locate_in_plane_patch(const Patch& pt, const Point* new_points, int test_point, std::vector<PointUV>& uv,
                                   bool tree, const char* what_name, double* tu, double* tv);

struct SpreadPoints {
    int a = 0, b = 0, c = 0;  // chain positions
};

// A, B: the farthest pair (first in scan order wins); C: the greatest |CA| + |CB|.
template <class At>
bool choose_spread_points(int n, At at, SpreadPoints* out)
{
    double best = 0;
    int ia = 0, ib = 0;
    for (int i = 1; i <= n; ++i) {
        const Vec3 pi = at(i);
        for (int j = i + 1; j <= n; ++j) {
            double d = (at(j) - pi).length();
            if (d > best) {
                best = d;
                ia = i;
                ib = j;
            }
        }
    }
    if (ia == 0)
        return false;
    const Vec3 A = at(ia), B = at(ib);
    double best_c = -1;
    int ic = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == ia || i == ib)
            continue;
        const Vec3 P = at(i);
        double s = (P - A).length() + (P - B).length();
        if (s > best_c) {
            best_c = s;
            ic = i;
        }
    }
    if (ic == 0)
        return false;
    *out = {ia, ib, ic};
    return true;
}

// a x + b y + c z = d through A, B, C, not normalised.
inline void plane_through(const Vec3& A, const Vec3& B, const Vec3& C, double abcd[4])
{
    abcd[0] = A.y * (B.z - C.z) - B.y * (A.z - C.z) + C.y * (A.z - B.z);
    abcd[1] = -(A.x * (B.z - C.z) - B.x * (A.z - C.z) + C.x * (A.z - B.z));
    abcd[2] = (B.y - C.y) * A.x - (A.y - C.y) * B.x + (A.y - B.y) * C.x;
    abcd[3] = (B.y * C.z - C.y * B.z) * A.x - (A.y * C.z - C.y * A.z) * B.x + (A.y * B.z - B.y * A.z) * C.x;
}

// The plane through A, B, C kept on the patch as computed, and returned with a unit normal;
// false, with the message, when the three points span no plane.
inline bool store_unit_plane(const Vec3& A, const Vec3& B, const Vec3& C, Patch& patch, double abcd[4])
{
    plane_through(A, B, C, abcd);
    for (int k = 0; k < 4; ++k)
        patch.plane[k] = abcd[k];
    double anorm = std::sqrt(abcd[0] * abcd[0] + abcd[1] * abcd[1] + abcd[2] * abcd[2]);
    // The sine of the angle at A, whatever the unit.
    if (!(anorm >= SQRT_EPSILON * (B - A).length() * (C - A).length())) {
        print_formatted(" Error in plane_pa():  anorm=%g too small\n", anorm);
        return false;
    }
    for (int k = 0; k < 4; ++k)
        abcd[k] /= anorm;
    return true;
}

// Distance from the unit-normal plane, relative to the distance from the origin beyond about 1,
// but never to more than the model's own size: at a site's coordinates (1e5 to 1e6) the distance
// alone would take a sphere of a metre for a plane.
inline double plane_deviation(const double abcd[4], const Point& p)
{
    double e = std::fabs(abcd[0] * p.x + abcd[1] * p.y + abcd[2] * p.z - abcd[3]);
    double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return r >= 1.0 - 2.0 * SQRT_EPSILON ? e / std::min(r, std::max(model_extent, 1.0)) : e;
}
inline bool off_plane(const double abcd[4], const Point& p)
{
    return !(plane_deviation(abcd, p) <= PLANE_RECOGNITION_TOLERANCE);
}

// Turns the unit normal (and d) so that the chain runs counter-clockwise about it. wide_detail
// selects the detail format of the first recognition; the other prints lengths fixed-point.
template <class At>
bool orient_normal(int n, At at, const SpreadPoints& sp, double mean_segment, double abcd[4],
                   const char* disagreement_heading, const char* angle_heading, bool wide_detail = true)
{
    const Vec3 A = at(sp.a), B = at(sp.b);
    const double limit = 0.001 * mean_segment;
    double best = -1e32;
    int id = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == sp.a || i == sp.b)
            continue;
        const Vec3 P = at(i);
        double ang_a = angle_at(A, P, B);
        double dist_a = (P - A).length();
        double ort_a = std::sin(ang_a) * dist_a;
        if (!(ort_a >= limit))
            continue;
        double ang_b = angle_at(B, P, A);
        double dist_b = (P - B).length();
        double ort_b = std::sin(ang_b) * dist_b;
        if (!(ort_b >= limit))
            continue;
        if (std::fabs(ort_a - ort_b) / ((ort_a + ort_b) / 2) > 10 * SQRT_EPSILON) {
            print_message(disagreement_heading);
            print_formatted("dist_ort_A(=%20.14e) != dist_ort_B(=%20.14e)\n", ort_a, ort_b);
            print_message("Additional information:\n");
            if (wide_detail) {
                print_formatted("dist_i_A=%20.14e  angle_A=%6.2lf sin(angle_A)=%20.14e\n", dist_a, ang_a, std::sin(ang_a));
                print_formatted("dist_i_B=%20.14e  angle_B=%6.2lf sin(angle_B)=%20.14e\n", dist_b, ang_b, std::sin(ang_b));
            } else {
                print_formatted("dist_i_A=%20.14lf  angle_A=%6.2lf sin(angle_A)=%g\n", dist_a, ang_a, std::sin(ang_a));
                print_formatted("dist_i_B=%20.14lf  angle_B=%6.2lf sin(angle_B)=%g\n", dist_b, ang_b, std::sin(ang_b));
            }
            return false;
        }
        if (ort_a > best) {
            best = ort_a;
            id = i;
        }
    }
    // With no point off the line AB the chain has no area; the angle test below reports it.
    Vec3 w = id != 0 ? (B - A).cross(at(id) - A) : Vec3{};
    bool between = sp.a < sp.b ? (sp.a < id && id < sp.b) : (id > sp.a || id < sp.b);
    if (between)
        w = w * -1.0;
    double gamma = angle_between(abcd[0], abcd[1], abcd[2], w.x, w.y, w.z);
    if (std::fabs(gamma) > 0.01 && std::fabs(gamma - PI) > 0.01) {
        print_message(angle_heading);
        print_formatted("angle_unit_cross=%6.2lf - must be either 0. or 180. degrees.\n", gamma * 180.0 / PI);
        return false;
    }
    if (gamma > 0.99 * PI) {
        for (int k = 0; k < 4; ++k)
            abcd[k] = -abcd[k];
    } else {
        print_message("Unit normal vector has NOT been diverted\n because it has been originally correctly directed.\n");
    }
    return true;
}

}  // namespace tessaline
