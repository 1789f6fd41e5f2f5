#pragma once
// Conjugate gradients preconditioned by algebraic multigrid (hypre's BoomerAMG), for solid
// models: a direct factor of a 3D mesh grows as the square of its equations, the multigrid
// hierarchy about as the matrix. The matrix is copied once into the library's own storage (all
// of it: the upper triangle the assembly gives and its mirror), so that the caller may free its
// copy before the solves.
//
// The library runs in one process of its message-passing layer, in a module loaded and started
// on first use (FeHypreModule.h) and ended at the exit of the program.
//
// Failures: running out of memory or the library refusing the matrix throws fe::Error; an
// iteration that does not reach the tolerance is not an exception but the answer of Solve.

#include <cstddef>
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

    // Why the library cannot be used (it is loaded and started at the first call); empty when
    // it can.
    static std::string Unavailable();

    IterativeSolver();
    ~IterativeSolver();
    IterativeSolver(const IterativeSolver&) = delete;
    IterativeSolver& operator=(const IterativeSolver&) = delete;

    // Stops at this residual relative to the right-hand side (2-norm, of the equations scaled to
    // a unit diagonal), or after maxIterations.
    void SetLimits(double tolerance, int maxIterations);

    // The matrix as SparseCholesky holds it before its factorisation: upper triangle in
    // compressed columns, rows ascending. function[i] (0 ..) is the direction of equation i:
    // the multigrid couples only equations of the same direction, as elasticity asks.
    void SetMatrix(long n, const long* colStart, const long* rows, const double* values,
                   const std::vector<int>& function);

    // Solves in place (b becomes the solution); builds the multigrid hierarchy at the first call.
    Outcome Solve(std::vector<double>& b);

    // Frees the matrix and the hierarchy.
    void Release();

    std::size_t MatrixEntries() const;  // of the whole matrix, both triangles

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fe
