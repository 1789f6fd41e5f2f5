#include "libs/zelFEM/solver/shell_principal.h"

#include "libs/zelFEM/solver/jacobi_sweeps.h"

#include <cmath>
#include <utility>

namespace fe {
namespace {
constexpr double kDeg = 57.29577951308232;
}

Principal2D principal2D(double xx, double yy, double xy) {
    const double c = 0.5 * (xx + yy), h = 0.5 * (xx - yy);
    const double r = std::sqrt(h * h + xy * xy);
    Principal2D p;
    p.first = c + r;
    p.second = c - r;
    p.angle = (r > 0) ? 0.5 * std::atan2(xy, h) * kDeg : 0.0;
    if (p.angle <= -90) p.angle += 180;
    return p;
}

Resultant2D resultant2D(double x, double y) {
    return {std::hypot(x, y), (x != 0 || y != 0) ? std::atan2(y, x) * kDeg : 0.0};
}

bool jacobiEigen(double a[3][3], double d[3], double v[3][3], int* rotations) {
    double b[3], z[3] = {0, 0, 0};
    return detail::jacobiSweeps(a, 0, 2, d, v, b, z, rotations);
}

void sortEigenPairs(double d[3], double v[3][3]) { detail::sortEigenPairsOver(d, v, 0, 2); }

Principal3D principal3D(const double s[6]) {
    double a[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
    double d[3], v[3][3];
    Principal3D p;
    p.converged = jacobiEigen(a, d, v);
    sortEigenPairs(d, v);
    for (int k = 0; k < 3; ++k) {
        p.s[k] = d[k];
        for (int r = 0; r < 3; ++r) p.dir[k][r] = v[r][k];
    }
    p.vonMises = std::sqrt(0.5 * ((d[0] - d[1]) * (d[0] - d[1]) + (d[1] - d[2]) * (d[1] - d[2]) +
                                  (d[0] - d[2]) * (d[0] - d[2])));
    return p;
}

double shellVonMises(double s1, double s2) {
    return std::sqrt(0.5 * ((s1 - s2) * (s1 - s2) + s2 * s2 + s1 * s1));
}

}  // namespace fe
