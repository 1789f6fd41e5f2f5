#pragma once
// Sparse symmetric positive definite factorisation (supernodal, fill-reducing ordering; the
// analysis and the factor's storage are CHOLMOD's, the numeric step is FeSupernodalFactor's and
// the solves FeSupernodalSolve's, both on the same threads). The matrix is assembled in place
// into a fixed pattern (upper triangle, compressed columns), so that assembly needs no more
// memory than the matrix itself; the ordering and symbolic analysis are kept while the pattern
// stays.
//
// The first factorisation moves the values into the factor's own order (lower triangle), where
// the numeric step reads them column by column.
//
// Failures: running out of memory in the factorisation library throws fe::Error; a vanishing
// pivot is not an exception but Factorize's answer, for the caller to name the node.

#include "libs/zelFEM/solver/FeGroupAnalysis.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace fe {

class SparseCholesky {
public:
    SparseCholesky();
    ~SparseCholesky();
    SparseCholesky(const SparseCholesky&) = delete;
    SparseCholesky& operator=(const SparseCholesky&) = delete;

    // Upper-triangle pattern of an n x n matrix: colStart (n + 1 entries) and, per column, its
    // row indices in ascending order. Values start at zero; a new pattern drops the analysis.
    void SetPattern(int n, const std::vector<long>& colStart, const std::vector<long>& rows);
    // The same, the rows written by the caller into the storage returned (colStart[n] entries),
    // before the first Add.
    long* SetPatternColumns(int n, const std::vector<long>& colStart);
    // Starts ordering the equations on another thread, from the pattern alone, while the
    // values are added (large patterns only; Factorize waits for it). Call after the rows are
    // written, when a factorisation will follow; with the groups and their graph given (see
    // FeGroupAnalysis.h), as soon as the pattern's columns are set, before the rows.
    void StartOrdering(EquationGroups groups = {});
    void ClearValues();
    // Adds v to entry (row, col), row <= col; the entry must be in the pattern.
    void Add(long row, long col, double v);
    // Adds a whole element matrix k (column-major, leading dimension ld) whose rows and
    // columns k[local[a]] go to the equations eq[a], given ascending and distinct: entry
    // (local[a], local[b]), a <= b, is added to (eq[a], eq[b]).
    void AddSorted(const int* eq, const int* local, int n, const double* k, int ld);
    double Diagonal(long i) const;

    // The assembled matrix as it stands before the first factorisation (upper triangle in the
    // caller's numbering), for another solver to take; empty once factorised or released.
    struct UpperTriangle {
        long n = 0;
        const long* colStart = nullptr;
        const long* rows = nullptr;
        const double* values = nullptr;
    };
    UpperTriangle Upper() const;

    // Returns -1 on success, or the equation whose pivot vanished (pivot below
    // pivotTolerance times its diagonal, or not positive).
    int Factorize(double pivotTolerance);

    // Solves in place for one right-hand side per column (b holds n * count values).
    void Solve(std::vector<double>& b, int count = 1) const;

    // Frees the matrix and the factor (the memory of the results that follow); SetPattern
    // starts again.
    void Release();

    // Threads of the factorisation and the solves (see FeThreadPolicy.h): 0 automatic. Chosen once, at the
    // first factorisation; Threads() tells the choice (0 before).
    void SetThreadRequest(int threads);
    int Threads() const;

    std::size_t FactorEntries() const;
    // The entries the factor will have, once an ordering started by StartOrdering has ended
    // (it waits for it); 0 where none was started.
    std::size_t OrderedFactorEntries();
    // Frees the ordering and what it foretold, keeping the matrix (for Upper).
    void ForgetOrdering();
    std::size_t MatrixEntries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fe
