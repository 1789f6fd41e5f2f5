/*
 * Provides matrix storage, eigenvalue, plane-stress and station-extreme helpers for result output.
 * The eigenvalue and plane-stress functions are thin adapters: they pass the work to the fe solver
 * routines and hand the results back through the caller's pointers or references. A matrix from
 * alloc_matrix belongs to the caller, who returns it to free_matrix with the same low. The extreme
 * searches scan the stations once for each component and report both value and position.
 */
#include "libs/zelTools/pqNumerics.h"

#include "libs/zelTools/pqFormat.h"
#include "libs/zelFEM/solver/jacobi_sweeps.h"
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
    // If the data block cannot be allocated, the pointer block is released before the exception
    // goes on.
    try {
        m[low] = new double[nr * nc + 1];
    } catch (...) {
        delete[] m;
        throw;
    }
    // The rows lie one after another in a single block, so deleting m[low] releases them all.
    for (int32_t r = low + 1; r <= rows; ++r) m[r] = m[r - 1] + nc;
    return m;
}

void free_matrix(double** m, int32_t low)
{
    if (!m) return;
    // The data goes first, because its address is stored in the pointer block.
    delete[] m[low];
    delete[] m;
}

bool jacobi(double** a, int32_t n, double* d, double** v, int32_t* rotations)
{
    // Both work vectors have n + 1 entries because the sweeps index from 1; entry 0 is spare.
    std::vector<double> b(static_cast<std::size_t>(n) + 1), z(static_cast<std::size_t>(n) + 1, 0.0);
    return fe::detail::jacobiSweeps(a, 1, n, d, v, b, z, rotations);
}

void sort_eigen_pairs(double* d, double** v, int32_t n)
{
    fe::detail::sortEigenPairsOver(d, v, 1, n);
}

double round_off(double value, double rounding)
{
    // With a rounding of 0 the first test is never true, so the second is what turns -0.0 into
    // 0.0. A magnitude equal to rounding is kept.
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
            // The negative index makes the first station the starting value, whatever its sign: -5
            // then -3 gives maximum -3 at index 1 and minimum -5 at index 0.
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
            // The sign is dropped from the reported value; a caller who needs it can read the
            // station at the returned index.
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
    // digits counts significant digits, not decimals: 1234.5678 with 6 gives 1234.57.
    return pqFormat("%.*g", digits, value);
}
