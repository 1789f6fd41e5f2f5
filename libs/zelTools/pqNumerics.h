#pragma once

// Numerical helpers shared by the result views and the report: Numerical-Recipes style
// matrices (indices from a chosen lowest index), the cyclic Jacobi eigen solver, principal
// values of plane tensors and the extremes of member stations.

#include "libs/zelTools/pqPointMath.h"
#include "libs/zelTools/pqResultRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A matrix of doubles addressed m[low..rows][low..columns]: one block of row pointers and one
// contiguous data block; the entries are not initialised. low must be 0 or more. Throws std::bad_alloc.
double** alloc_matrix(int32_t rows, int32_t columns, int32_t low);
// Releases a matrix of alloc_matrix (the data block m[low], then the pointer block).
void free_matrix(double** m, int32_t low);

// Eigenvalues d[1..n] and unit eigenvectors (columns of v[1..n][1..n]) of the symmetric matrix
// a[1..n][1..n] by the cyclic Jacobi method; the part of a above the diagonal is destroyed.
// Returns false when 50 sweeps did not converge, with d and v as they stand; the caller tells
// the user.
bool jacobi(double** a, int32_t n, double* d, double** v, int32_t* rotations);

// Sorts d[1..n] into descending order, moving the columns of v along; of equal values the later
// one comes first.
void sort_eigen_pairs(double* d, double** v, int32_t n);

// 0 when |value| < rounding (a negative zero becomes 0 too), else the value unchanged.
double round_off(double value, double rounding);

// The larger and the smaller principal value of the plane tensor (xx, yy, xy), and the
// direction of the larger one from local x in degrees, in (-90, 90].
void Calc_Principal_Stress_2D(double& first, double& second, double& angle, double xx, double yy, double xy);
// The resultant of (x, y) and its direction from local x in degrees.
void Calc_Result_Stress_2D(double& resultant, double& angle, double x, double y);


// For each component Fx..Mz (station values 1..6): values1/indices1 the first maximum,
// values2/indices2 the first minimum. An empty list gives values 0 and indices -1.
void get_max_segmental_vmd_info(double* values1, double* values2, int* indices1, int* indices2,
                                const std::vector<pqVMD>& segments);
// The first station of the largest |Dy| (values[0], indices[0]) and of the largest |Dz|
// (values[1], indices[1]). An empty list gives values 0 and indices -1.
void get_max_segmental_deflection_info(double* values, int* indices, const std::vector<pqVMD>& segments);

// printf "%.*g".
std::string format_number(double value, int digits);
