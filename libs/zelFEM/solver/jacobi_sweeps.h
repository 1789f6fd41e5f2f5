#pragma once
// The cyclic Jacobi sweeps and the descending sort shared by the 3 x 3 principal-value routine
// (0-based fixed arrays) and the general n x n one (1-based row pointers): one routine, so the
// two give the same values to the bit.

#include <cmath>
#include <utility>

namespace fe::detail {

// Works on rows and columns lo..hi of a, d, v; b and z are workspaces indexed the same way, z
// zeroed by the caller. See jacobiEigen for what a, d and v hold afterwards.
template <typename Matrix, typename Vector, typename Work>
bool jacobiSweeps(Matrix& a, int lo, int hi, Vector& d, Matrix& v, Work& b, Work& z, int* rotations) {
    auto rotate = [](Matrix& m, int i, int j, int k, int l, double s, double tau) {
        const double g = m[i][j], h = m[k][l];
        m[i][j] = g - s * (h + g * tau);
        m[k][l] = h + s * (g - h * tau);
    };
    const double n = hi - lo + 1;
    for (int p = lo; p <= hi; ++p) {
        for (int q = lo; q <= hi; ++q) v[p][q] = p == q ? 1.0 : 0.0;
        b[p] = d[p] = a[p][p];
    }
    int nrot = 0;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0.0;
        for (int p = lo; p < hi; ++p)
            for (int q = p + 1; q <= hi; ++q) sm += std::fabs(a[p][q]);
        if (sm == 0.0) {
            if (rotations) *rotations = nrot;
            return true;
        }
        const double thresh = sweep < 4 ? 0.2 * sm / (n * n) : 0.0;
        for (int p = lo; p < hi; ++p)
            for (int q = p + 1; q <= hi; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > thresh) {
                    double h = d[q] - d[p], t;
                    if (std::fabs(h) + g == std::fabs(h)) {
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0) t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    for (int j = lo; j < p; ++j) rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j <= hi; ++j) rotate(a, p, j, q, j, s, tau);
                    for (int j = lo; j <= hi; ++j) rotate(v, j, p, j, q, s, tau);
                    ++nrot;
                }
            }
        for (int p = lo; p <= hi; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    if (rotations) *rotations = nrot;
    return false;
}

// Descending over lo..hi, the columns of v moving along; of equal values the later one first.
template <typename Vector, typename Matrix>
void sortEigenPairsOver(Vector& d, Matrix& v, int lo, int hi) {
    for (int i = lo; i < hi; ++i) {
        int k = i;
        for (int j = i + 1; j <= hi; ++j)
            if (d[j] >= d[k]) k = j;
        if (k != i) {
            std::swap(d[i], d[k]);
            for (int r = lo; r <= hi; ++r) std::swap(v[r][i], v[r][k]);
        }
    }
}

}  // namespace fe::detail
