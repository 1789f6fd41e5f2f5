#include "libs/zelTools/pqNumerics.h"

#include "libs/zelFEM/solver/shell_principal.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

double** alloc_matrix(int32_t rows, int32_t columns, int32_t low)
{
    if (low < 0 || rows < low || columns < low) throw std::invalid_argument("alloc_matrix: bad index range");
    const std::size_t nr = static_cast<std::size_t>(rows - low + 1);
    const std::size_t nc = static_cast<std::size_t>(columns - low + 1);
    // Pointers 0..low-1 stay unused, so that m[low] is addressed without offsetting the block.
    double** m = new double*[static_cast<std::size_t>(rows) + 1]();
    try {
        m[low] = new double[nr * nc + 1];
    } catch (...) {
        delete[] m;
        throw;
    }
    for (int32_t r = low + 1; r <= rows; ++r) m[r] = m[r - 1] + nc;
    return m;
}

void free_matrix(double** m, int32_t low)
{
    if (!m) return;
    delete[] m[low];
    delete[] m;
}

namespace {

void rotate(double** m, int i, int j, int k, int l, double s, double tau)
{
    const double g = m[i][j], h = m[k][l];
    m[i][j] = g - s * (h + g * tau);
    m[k][l] = h + s * (g - h * tau);
}

} // namespace

bool jacobi(double** a, int32_t n, double* d, double** v, int32_t* rotations)
{
    std::vector<double> b(static_cast<std::size_t>(n) + 1), z(static_cast<std::size_t>(n) + 1, 0.0);
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) v[p][q] = p == q ? 1.0 : 0.0;
        b[p] = d[p] = a[p][p];
    }
    int32_t nrot = 0;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sm = 0.0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) sm += std::fabs(a[p][q]);
        if (sm == 0.0) {
            if (rotations) *rotations = nrot;
            return true;
        }
        const double thresh = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) {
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
                    for (int j = 1; j < p; ++j) rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j <= n; ++j) rotate(a, p, j, q, j, s, tau);
                    for (int j = 1; j <= n; ++j) rotate(v, j, p, j, q, s, tau);
                    ++nrot;
                }
            }
        for (int p = 1; p <= n; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    if (rotations) *rotations = nrot;
    return false;
}

void sort_eigen_pairs(double* d, double** v, int32_t n)
{
    for (int i = 1; i < n; ++i) {
        int k = i;
        for (int j = i + 1; j <= n; ++j)
            if (d[j] >= d[k]) k = j;
        if (k != i) {
            std::swap(d[i], d[k]);
            for (int r = 1; r <= n; ++r) std::swap(v[r][i], v[r][k]);
        }
    }
}

double round_off(double value, double rounding)
{
    return std::fabs(value) < rounding || value == 0.0 ? 0.0 : value;
}

void Calc_Principal_Stress_2D(double& first, double& second, double& angle, double xx, double yy, double xy)
{
    const fe::Principal2D p = fe::principal2D(xx, yy, xy);
    first = p.first;
    second = p.second;
    angle = p.angle;
}

void Calc_Result_Stress_2D(double& resultant, double& angle, double x, double y)
{
    const fe::Resultant2D r = fe::resultant2D(x, y);
    resultant = r.value;
    angle = r.angle;
}

void get_max_segmental_vmd_info(double* values1, double* values2, int* indices1, int* indices2,
                                const std::vector<pqVMD>& segments)
{
    for (int k = 0; k < 6; ++k) {
        values1[k] = values2[k] = 0.0;
        indices1[k] = indices2[k] = -1;
        for (std::size_t j = 0; j < segments.size(); ++j) {
            const double x = segments[j].Values[k + 1];
            if (indices1[k] < 0 || x > values1[k]) {
                values1[k] = x;
                indices1[k] = static_cast<int>(j);
            }
            if (indices2[k] < 0 || x < values2[k]) {
                values2[k] = x;
                indices2[k] = static_cast<int>(j);
            }
        }
    }
}

void get_max_segmental_deflection_info(double* values, int* indices, const std::vector<pqVMD>& segments)
{
    for (int k = 0; k < 2; ++k) {
        values[k] = 0.0;
        indices[k] = -1;
        for (std::size_t j = 0; j < segments.size(); ++j) {
            const double x = std::fabs(segments[j].Values[7 + k]);
            if (indices[k] < 0 || x > values[k]) {
                values[k] = x;
                indices[k] = static_cast<int>(j);
            }
        }
    }
}

std::string format_number(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*g", digits, value);
    return text;
}
