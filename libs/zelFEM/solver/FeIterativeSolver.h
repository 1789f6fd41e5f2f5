#pragma once
// Conjugate gradients preconditioned by smoothed-aggregation multigrid (FeElasticMultigrid.h),
// for solid models: a direct factor of a 3D mesh grows as the square of its equations, the
// multigrid levels about as the matrix. The matrix is copied once (all of it: the upper triangle
// the assembly gives and its mirror), so that the caller may free its copy before the solves.
//
// Failures: running out of memory or a matrix the multigrid cannot take throws fe::Error; an
// iteration that does not reach the tolerance is not an exception but the answer of Solve.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fe {

class IterativeSolver {
public:
    struct Outcome {
        bool converged = false;
        int iterations = 0;
        double relativeResidual = 0;
    };

    IterativeSolver();
    ~IterativeSolver();
    IterativeSolver(const IterativeSolver&) = delete;
    IterativeSolver& operator=(const IterativeSolver&) = delete;

    // Stops at this residual relative to the right-hand side (2-norm, of the equations scaled to
    // a unit diagonal), or after maxIterations.
    void SetLimits(double tolerance, int maxIterations, int threads);

    // Where each equation lives: its node, its direction there (0-2 translations x, y, z, 3-5
    // rotations), and the node's place; the multigrid's coarse levels carry the rigid-body
    // motions these give.
    struct Equation {
        int node = 0;
        int direction = 0;
        std::array<double, 3> at {};
    };

    // The matrix as SparseCholesky holds it before its factorisation: upper triangle in
    // compressed columns, rows ascending; one Equation for each. `copied`, where given, is called
    // as soon as the triangle has been read, so that the caller can free it before the copy's
    // rows are grouped (the grouping holds a second column list for a moment).
    void SetMatrix(long n, const long* colStart, const long* rows, const double* values,
                   const std::vector<Equation>& equations, const std::function<void()>& copied = {});

    // Solves in place (b becomes the solution); builds the multigrid hierarchy at the first call.
    Outcome Solve(std::vector<double>& b);
    // The same for several right-hand sides, kTogether at a time in one iteration that reads the
    // matrix once for them all; an Outcome for each.
    static constexpr int kTogether = 4;
    std::vector<Outcome> SolveAll(std::vector<std::vector<double>>& rhs);

    // Frees the matrix and the hierarchy.
    void Release();

    std::size_t MatrixEntries() const;  // of the whole matrix, both triangles
    int Threads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fe
