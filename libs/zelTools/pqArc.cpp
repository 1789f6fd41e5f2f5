/*
 * Builds the circle through three points and samples the arc from the first to the last by way of
 * the middle one. The constructor finds the centre, the radius, in-plane axes U and V, and the
 * sweep; calculateArcPoints steps through that sweep, or along the straight chord when there is no
 * circle.
 */
#include "libs/zelTools/pqArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Point = pqArc::Point;

Point Sub(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point Cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double Norm(const Point& a)
{
    return std::sqrt(Dot(a, a));
}

// The angle of 'p' about the centre in the plane (U, V), in 0 .. 2π.
double AngleOf(const Point& p, const Point& c, const Point& u, const Point& v)
{
    const Point d = Sub(p, c);
    double a = std::atan2(Dot(d, v), Dot(d, u));
    // atan2 gives -π to π; a negative angle gains a full turn, so -π/2 becomes 3π/2.
    if (a < 0)
        a += 2 * std::numbers::pi;
    return a;
}

}  // namespace

pqArc::pqArc(const double start[3], const double middle[3], const double end[3])
    : P0 {start[0], start[1], start[2]}, P1 {middle[0], middle[1], middle[2]}, P2 {end[0], end[1], end[2]}
{
    const Point a = Sub(P1, P0), b = Sub(P2, P0);
    const Point n = Cross(a, b);
    const double nn = Dot(n, n);
    const double scale = std::max(Dot(a, a), Dot(b, b));
    // Nearly collinear or coincident points give no usable circle. Both sides scale with the
    // fourth power of length, so the test does not depend on the unit; the negated form also
    // catches NaN.
    if (!(nn > 1e-24 * scale * scale))
        return;
    // Circumcentre of the triangle P0, P1, P2.
    const Point t1 = Cross(n, a), t2 = Cross(b, n);
    const double aa = Dot(a, a), bb = Dot(b, b);
    // For (1, 0, 0), (0, 1, 0), (-1, 0, 0), n is (0, 0, 2) and the centre comes out at the origin,
    // with a sweep of π.
    for (int i = 0; i < 3; ++i)
        C[i] = P0[i] + (bb * t1[i] + aa * t2[i]) / (2 * nn);
    R = Norm(Sub(P0, C));
    const Point r0 = Sub(P0, C);
    const double nl = std::sqrt(nn);
    for (int i = 0; i < 3; ++i)
        U[i] = r0[i] / R;
    const Point nz {n[0] / nl, n[1] / nl, n[2] / nl};
    V = Cross(nz, U);
    // Turning from the start towards the middle is positive about n by construction.
    Sweep = AngleOf(P2, C, U, V);
    if (Sweep == 0)
        Sweep = 2 * std::numbers::pi;
    Circular = true;
}

void pqArc::calculateArcPoints(std::vector<Point>& points, int count) const
{
    // At least two points, or count - 1 below would divide by zero.
    count = std::max(count, 2);
    points.clear();
    points.reserve(count);
    for (int k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / (count - 1);
        if (!Circular) {
            points.push_back({P0[0] + t * (P2[0] - P0[0]), P0[1] + t * (P2[1] - P0[1]), P0[2] + t * (P2[2] - P0[2])});
            continue;
        }
        const double a = t * Sweep, c = std::cos(a), s = std::sin(a);
        points.push_back(
            {C[0] + R * (c * U[0] + s * V[0]), C[1] + R * (c * U[1] + s * V[1]), C[2] + R * (c * U[2] + s * V[2])});
    }
    // Replaces the computed last point, so rounding cannot leave the arc short of its end.
    points.back() = P2;
}
