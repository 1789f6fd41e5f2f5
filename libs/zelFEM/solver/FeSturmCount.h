#pragma once
// The number of eigenvalues of K phi = lambda M phi below a shift: the negative pivots of
// K - shift M = L D L' (Sylvester's law of inertia). The matrix is indefinite, which CHOLMOD's
// supernodal factorisation does not take and its simplicial LDL' takes at four times the cost, so
// the factorisation is MUMPS's multifrontal LDL' (with pivoting), in an order the caller may give.

#include <Eigen/Sparse>

#include <string>

namespace fe {

struct SturmCount {
    long negative = 0;  // pivots below zero
    bool exact = true;  // false: the factorisation failed, the count is not to be trusted
};

// shifted: upper triangle of K - shift M, compressed. order: a fill-reducing permutation of its
// equations (nullptr: the library's own ordering). Throws fe::Error when memory runs out.
SturmCount CountEigenvaluesBelow(const Eigen::SparseMatrix<double, Eigen::ColMajor, long>& shifted, const long* order);

// The warning of a run whose modes below the shift (in Hz) fall short of the count there.
std::string MissingModesWarning(long counted, long found, double shiftHz);

}  // namespace fe
