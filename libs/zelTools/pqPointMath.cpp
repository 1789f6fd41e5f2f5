/*
 * Interpolates linearly between two points and measures their distance.
 */
#include "libs/zelTools/pqPointMath.h"

#include <cmath>

void pt_interpolate(double out[3], const double a[3], const double b[3], double t)
{
    double p[3];
    // t is not clamped, so values outside 0 to 1 extrapolate.
    for (int i = 0; i < 3; ++i)
        p[i] = a[i] + t * (b[i] - a[i]);
    for (int i = 0; i < 3; ++i)
        out[i] = p[i];
}

double calc_distance(const double a[3], const double b[3])
{
    return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}
