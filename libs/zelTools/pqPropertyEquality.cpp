/*
 * Compares property records field by field, with a relative tolerance for real numbers and exact
 * equality for integers. Each is_equal joins its field tests with &&, so the first difference ends
 * the comparison. The fields are listed by hand, unlike in the records' defaulted operator==, so a
 * field added to a record is ignored here until it is added to its is_equal too.
 */
#include "libs/zelTools/pqPropertyEquality.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative to the larger magnitude alone: a property's size is its unit's (a torsion constant of
// 2.43e-7 m^4 is 2.43e5 mm^4), so only the ratio tells the same in every unit system; a 0 equals
// only a 0.
bool Near(double a, double b, double tolerance)
{
    // Equal infinities need this shortcut, because their difference is NaN and would fail the test
    // below.
    if (a == b)
        return true;
    // With tolerance 0.001, 100 and 99.95 match, since 0.05 is within 0.1; a NaN on either side
    // never matches.
    return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

template <std::size_t N>
bool Near(const double (&a)[N], const double (&b)[N], double tolerance)
{
    // Each pair is judged by its own magnitude, so a large entry cannot hide a difference in a
    // small one.
    for (std::size_t i = 0; i < N; ++i)
        if (!Near(a[i], b[i], tolerance))
            return false;
    return true;
}

template <std::size_t N>
bool Same(const int32_t (&a)[N], const int32_t (&b)[N])
{
    // Both arrays share the length N, so a mismatch in size does not compile.
    return std::equal(a, a + N, b);
}

}  // namespace

bool is_equal(const pqMat& a, const pqMat& b, double t)
{
    return Near(a.E, b.E, t) && Near(a.Poisson, b.Poisson, t) && Near(a.Density, b.Density, t)
           && Near(a.Alpha, b.Alpha, t) && Near(a.fc, b.fc, t) && Near(a.fy, b.fy, t) && Near(a.fys, b.fys, t);
}

bool is_equal(const pqSect& a, const pqSect& b, double t)
{
    return Near(a.A, b.A, t) && Near(a.Ax, b.Ax, t) && Near(a.Ay, b.Ay, t) && Near(a.Ix, b.Ix, t) && Near(a.Iy, b.Iy, t)
           && Near(a.J, b.J, t) && Near(a.Cw, b.Cw, t) && Near(a.Width, b.Width, t) && Near(a.Depth, b.Depth, t);
}

bool is_equal(const pqThick& a, const pqThick& b, double t)
{
    return Near(a.fThick, b.fThick, t);
}

bool is_equal(const pqBmRcCrit& a, const pqBmRcCrit& b, double t)
{
    // Bar indices and leg counts are choices rather than measurements, so no tolerance applies to
    // them.
    return Near(a.TopCover, b.TopCover, t) && Near(a.BottomCover, b.BottomCover, t) && a.StirrupLegs == b.StirrupLegs
           && a.StirrupBarIndex == b.StirrupBarIndex;
}

bool is_equal(const pqColRcCrit& a, const pqColRcCrit& b, double t)
{
    // An unbraced length of 0 stands for the member length, so it differs from the same length
    // typed out.
    return Same(a.Sway, b.Sway) && Near(a.Lu, b.Lu, t) && Near(a.K, b.K, t) && Near(a.Cm, b.Cm, t)
           && Near(a.Cover, b.Cover, t) && a.StirrupLegs == b.StirrupLegs && a.StirrupBarIndex == b.StirrupBarIndex
           && a.BarLayout == b.BarLayout && a.ColBarStartIndex == b.ColBarStartIndex
           && a.ColBarEndIndex == b.ColBarEndIndex && a.Confinement == b.Confinement;
}

bool is_equal(const pqPlateRcCrit& a, const pqPlateRcCrit& b, double t)
{
    return Near(a.CoverXBottom, b.CoverXBottom, t) && Near(a.CoverYBottom, b.CoverYBottom, t)
           && Near(a.CoverXTop, b.CoverXTop, t) && Near(a.CoverYTop, b.CoverYTop, t);
}

bool is_equal(const pqSteelCrit& a, const pqSteelCrit& b, double t)
{
    return Same(a.Sway, b.Sway) && Near(a.Lb, b.Lb, t) && Near(a.Cb, b.Cb, t) && Near(a.Lu, b.Lu, t)
           && Near(a.K, b.K, t) && Near(a.Cm, b.Cm, t);
}
