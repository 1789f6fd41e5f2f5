/*
 * Answers hit questions on segments, rectangles and polygons, plus the foot of a perpendicular in
 * space. The plane tests rest on the sign of a cross product, and exact comparison with zero
 * decides what counts as touching, with no tolerance. Each function works only on its arguments
 * and keeps no state.
 */
#include "libs/zelTools/pqGeom2d.h"

#include <algorithm>
#include <cmath>

bool clipLine(int x1, int y1, int x2, int y2, double ax, double ay, double bx, double by)
{
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    // Liang-Barsky on the closed rectangle.
    const double dx = bx - ax, dy = by - ay;
    // Side i of the rectangle admits the parameters t with t * p[i] <= q[i]. For x from 0 to 10
    // and a segment from (-5, 5) to (5, 5), the left side gives t >= -5 / -10 = 0.5, the right
    // side t <= 15 / 10, so t0 = 0.5 and t1 stays 1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so there is nothing to divide by: the segment is wholly outside
        // it or the side sets no limit.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

namespace {

double Cross(double ox, double oy, double ax, double ay, double bx, double by)
{
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

bool OnSegment(double ax, double ay, double bx, double by, double px, double py)
{
    return Cross(ax, ay, bx, by, px, py) == 0.0 && px >= std::min(ax, bx) && px <= std::max(ax, bx) &&
           py >= std::min(ay, by) && py <= std::max(ay, by);
}

} // namespace

int inpolygon(const double* xs, const double* ys, int count, double px, double py)
{
    if (count < 3)
        return 0;
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        // Tested before the crossing count, which alone would treat points on opposite edges
        // differently.
        if (OnSegment(xs[j], ys[j], xs[i], ys[i], px, py))
            return 1;
        // Counts edges crossed by a ray towards larger x. The strict comparison on one side only
        // counts a corner the ray passes through consistently, and skips horizontal edges, so the
        // divisor is never zero.
        if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside ? 1 : 0;
}

int line_intersect2d(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     double* x, double* y)
{
    const double d1 = Cross(x3, y3, x4, y4, x1, y1), d2 = Cross(x3, y3, x4, y4, x2, y2);
    const double d3 = Cross(x1, y1, x2, y2, x3, y3), d4 = Cross(x1, y1, x2, y2, x4, y4);
    auto put = [&](double px, double py) {
        if (x)
            *x = px;
        if (y)
            *y = py;
        return 1;
    };
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        // The signs of d1 and d2 differ here, so the divisor is not zero. With d1 = 3 and d2 = -1,
        // t is 0.75, three quarters of the way from point 1 to point 2.
        const double t = d1 / (d1 - d2);
        return put(x1 + t * (x2 - x1), y1 + t * (y2 - y1));
    }
    // Touching ends and collinear overlaps.
    if (OnSegment(x3, y3, x4, y4, x1, y1))
        return put(x1, y1);
    if (OnSegment(x3, y3, x4, y4, x2, y2))
        return put(x2, y2);
    if (OnSegment(x1, y1, x2, y2, x3, y3))
        return put(x3, y3);
    if (OnSegment(x1, y1, x2, y2, x4, y4))
        return put(x4, y4);
    return 0;
}

bool perperdicularPtPointSegment(const double p[3], const double a[3], const double b[3], double foot[3])
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Negated so that a NaN length is refused along with a zero one.
    if (!(len2 > 0.0))
        return false;
    const double t = ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / len2;
    if (!(t >= 0.0 && t <= 1.0))
        return false;
    for (int i = 0; i < 3; ++i)
        foot[i] = a[i] + t * d[i];
    return true;
}
