#pragma once
// Smoothed-aggregation multigrid for elasticity: the preconditioner of the iterative solver.
//
// The equations of a node are aggregated with those of its strongly coupled neighbours; each
// aggregate carries the rigid-body motions of its nodes (three translations, three rotations)
// as its coarse unknowns, so that the coarse levels represent bending and twisting as well as
// stretching; the tentative interpolation is smoothed by one damped Jacobi step. Smoothing on
// every level is a Chebyshev polynomial in the diagonally scaled matrix, which needs only
// products with the matrix and so runs on every thread given; the coarsest level is factorised.
//
// Failures: a coarsest matrix that is not positive definite throws fe::Error.

#include <array>
#include <memory>
#include <vector>

#include "libs/zelFEM/solver/FeGroupedRows.h"

namespace fe {

class ElasticMultigrid {
public:
    // Where each equation lives: its node (any numbering) and the values of the six rigid-body
    // motions there (translations x, y, z, rotations about x, y, z), in the matrix's scaling.
    struct Unknowns {
        std::vector<int> node;
        std::vector<std::array<double, 6>> rigid;
    };

    ElasticMultigrid();
    ~ElasticMultigrid();
    ElasticMultigrid(const ElasticMultigrid&) = delete;
    ElasticMultigrid& operator=(const ElasticMultigrid&) = delete;

    // Builds the levels from a symmetric matrix (both triangles stored); the matrix is shared, not
    // copied, and must outlive this.
    void Build(const GroupedRows<double>& a, const Unknowns& unknowns, int threads);

    void Release();

    // z = M^-1 r: one V-cycle from z = 0, for `count` (at most kMaxVectors) vectors stored
    // interleaved, as GroupedRows::Multiply takes them: the levels are read once for all.
    static constexpr int kMaxVectors = 4;
    void Apply(const double* r, double* z, int count = 1) const;

    struct Level;  // one level of the hierarchy

private:
    std::vector<std::unique_ptr<Level>> levels_;
    std::vector<double> coarseFactor_;  // dense Cholesky of the coarsest matrix
    mutable std::vector<double> coarseRhs_;
    long coarseN_ = 0;
    int threads_ = 1;

    void FactorCoarsest();
    void Cycle(std::size_t level, const double* b, double* x, int count) const;
    void SolveCoarsest(const double* b, double* x, int count) const;
};

}  // namespace fe
