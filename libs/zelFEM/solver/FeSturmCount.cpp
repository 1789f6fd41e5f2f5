/*
 * Counts the negative pivots of a symmetric indefinite matrix by running one MUMPS instance
 * through its whole life: initialise, analyse and factorise, retry with more workspace, read the
 * pivot count, release. The matrix goes in as coordinate triplets, and a separate helper words the
 * warning for a count that exceeds the modes found.
 */
#include "libs/zelFEM/solver/FeSturmCount.h"
#include "libs/zelFEM/solver/FeFormat.h"

#include <dmumps_c.h>

#include <cstdio>
#include <vector>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {
namespace {

constexpr MUMPS_INT kHostOnly = -987654;  // the sequential library's stand-in communicator
constexpr int kOutOfMemory = -13;
// Workspace estimates too small once pivoting delays pivots: more room, factorise again.
bool WorkspaceTooSmall(int info)
{
    return info == -8 || info == -9 || info == -14 || info == -15 || info == -17 || info == -20;
}

}  // namespace

SturmCount CountEigenvaluesBelow(const Eigen::SparseMatrix<double, Eigen::ColMajor, long>& shifted, const long* order)
{
    using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, long>;
    const long n = shifted.rows();
    std::vector<MUMPS_INT> irn, jcn, perm;
    irn.reserve(static_cast<size_t>(shifted.nonZeros()));
    jcn.reserve(static_cast<size_t>(shifted.nonZeros()));
    for (long j = 0; j < n; ++j)
        for (Sparse::InnerIterator it(shifted, j); it; ++it) {
            // MUMPS indices are 1-based; this loop visits entries in storage order, so they line
            // up with the values copied below only if the matrix is compressed.
            irn.push_back(static_cast<MUMPS_INT>(it.row() + 1));
            jcn.push_back(static_cast<MUMPS_INT>(j + 1));
        }
    std::vector<double> a(shifted.valuePtr(), shifted.valuePtr() + shifted.nonZeros());

    DMUMPS_STRUC_C id {};
    id.comm_fortran = kHostOnly;
    id.par = 1;
    id.sym = 2;  // symmetric, indefinite
    id.job = -1;
    dmumps_c(&id);
    if (id.infog[0] < 0)
        throw Error("Not enough memory for the frequency analysis");
    id.icntl[0] = id.icntl[1] = id.icntl[2] = -1;  // no output
    id.icntl[3] = 0;
    id.n = static_cast<MUMPS_INT>(n);
    id.nnz = static_cast<MUMPS_INT8>(a.size());
    id.irn = irn.data();
    id.jcn = jcn.data();
    id.a = a.data();
    if (order) {
        perm.resize(static_cast<size_t>(n));
        // Inverts the order: order[k] is the equation eliminated k-th, perm holds each equation's
        // 1-based position. Order {2, 0, 1} gives perm {2, 3, 1}.
        for (long k = 0; k < n; ++k)
            perm[order[k]] = static_cast<MUMPS_INT>(k + 1);
        id.perm_in = perm.data();
        id.icntl[6] = 1;  // the order given
    }
    id.icntl[13] = 30;  // percent of workspace beyond the estimate
    id.icntl[30] = 1;   // only the pivots' signs are wanted: the factor is not kept
    id.job = 4;         // analyse and factorise
    dmumps_c(&id);
    // Job 2 repeats only the factorisation, keeping the analysis; the margin grows from 30 to 90,
    // 270 and at most 810 percent.
    for (int retry = 0; retry < 3 && WorkspaceTooSmall(id.infog[0]); ++retry) {
        id.icntl[13] *= 3;
        id.job = 2;
        dmumps_c(&id);
    }
    const int info = id.infog[0];
    SturmCount out;
    // Positive codes are warnings, so the count still stands.
    out.exact = info >= 0;
    out.negative = out.exact ? id.infog[11] : 0;
    id.job = -2;
    dmumps_c(&id);
    // Thrown only after job -2 has released the instance; other failures return with exact false.
    if (info == kOutOfMemory)
        throw Error("Not enough memory for the frequency analysis");
    return out;
}

std::string MissingModesWarning(long counted, long found, double shiftHz)
{
    const std::string where = FeFormat("%.6g Hz", shiftHz);
    return "Warning: " + std::to_string(counted) + " eigenvalue(s) lie below " + where + " but " + std::to_string(found)
           + " mode(s) were found there; modes may be missing. Raise the number of iteration vectors.";
}

}  // namespace fe
