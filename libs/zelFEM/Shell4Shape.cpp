#include <algorithm>
#include <cmath>
#include <numbers>

#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/Shell4ShapeLimits.h"

namespace {

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
};

double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

double AngleDegrees(const Vec& a, const Vec& b)
{
    const double c = Dot(a, b) / (Length(a) * Length(b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// The angle between the normals of the triangles (a, b, c) and (a, c, d).
double WarpDegrees(const Vec& a, const Vec& b, const Vec& c, const Vec& d)
{
    return AngleDegrees(Cross(b - a, c - a), Cross(c - a, d - a));
}

}  // namespace

// The local angle turns the shell's axes only; it has no bearing on the shape.
bool CpqShell4Group::IsGoodQuadShape(const pqNd& c1, const pqNd& c2, const pqNd& c3, const pqNd& c4, double)
{
    const Vec p[4] = {{c1.x, c1.y, c1.z}, {c2.x, c2.y, c2.z}, {c3.x, c3.y, c3.z}, {c4.x, c4.y, c4.z}};
    for (const Vec& v : p)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return false;
    double sides[4];
    for (int i = 0; i < 4; ++i)
        sides[i] = Length(p[(i + 1) % 4] - p[i]);
    const double longest = *std::max_element(sides, sides + 4);
    const double shortest = *std::min_element(sides, sides + 4);
    if (longest <= 0.0 || shortest <= Shell4DegenerateFraction * longest)
        return false;
    if (longest > Shell4MaxSideRatio * shortest)
        return false;

    // The mean plane's normal: the cross product of the diagonals.
    const Vec normal = Cross(p[2] - p[0], p[3] - p[1]);
    if (Length(normal) <= Shell4DegenerateFraction * longest * longest)
        return false;
    // Convex in the mean plane: every corner turns the same way about the normal.
    for (int i = 0; i < 4; ++i) {
        const Vec in = p[i] - p[(i + 3) % 4];
        const Vec out = p[(i + 1) % 4] - p[i];
        if (Dot(Cross(in, out), normal) <= Shell4DegenerateFraction * longest * longest * Length(normal))
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        const double corner = AngleDegrees(p[(i + 1) % 4] - p[i], p[(i + 3) % 4] - p[i]);
        if (corner < Shell4MinCornerAngle || corner > Shell4MaxCornerAngle)
            return false;
    }
    const double warp = std::max(WarpDegrees(p[0], p[1], p[2], p[3]), WarpDegrees(p[1], p[2], p[3], p[0]));
    return warp <= Shell4MaxWarpAngle;
}
