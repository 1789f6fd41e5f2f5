#include "libs/zelTools/pqVectorMath.h"

#include <algorithm>
#include <cmath>

void calc_vector(double out[3], const double from[3], const double to[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = to[i] - from[i];
}

double vector_length(const double v[3])
{
    return std::hypot(v[0], v[1], v[2]);
}

double dot_product(const double u[3], const double v[3])
{
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

double normalize(double v[3])
{
    const double l = vector_length(v);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
    return l;
}

void cross(double out[3], const double u[3], const double v[3])
{
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int i = 0; i < 3; ++i)
        out[i] = w[i];
}

double calc_angle(const double u[3], const double v[3])
{
    if (vector_length(u) == 0 || vector_length(v) == 0)
        return 0;
    // From sine and cosine together: exact near 0 and π, where the arc cosine loses half the
    // digits, and never outside [0, π].
    double w[3];
    cross(w, u, v);
    return std::atan2(vector_length(w), dot_product(u, v));
}

namespace {

bool AlongOneLine(const double u[3], const double v[3])
{
    const double lu = vector_length(u), lv = vector_length(v);
    if (lu == 0 || lv == 0)
        return false;
    double w[3];
    cross(w, u, v);
    return vector_length(w) <= VectorParallelTolerance * lu * lv;
}

}  // namespace

bool is_parallel(const double u[3], const double v[3])
{
    return AlongOneLine(u, v) && dot_product(u, v) > 0;
}

bool is_parallel_two_ways(const double u[3], const double v[3])
{
    return AlongOneLine(u, v);
}

bool is_equal(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool is_equal_accurate(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

double calc_distance(const double p[3], const double a[3], const double b[3])
{
    double ab[3], ap[3], w[3];
    calc_vector(ab, a, b);
    calc_vector(ap, a, p);
    const double l = vector_length(ab);
    if (l == 0)
        return vector_length(ap);
    cross(w, ab, ap);
    return vector_length(w) / l;
}
