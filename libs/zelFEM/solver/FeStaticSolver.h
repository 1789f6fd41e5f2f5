#pragma once
// Linear static analysis of a finite-element model: load cases and load combinations, with the
// tension/compression-only iteration and P-Delta where asked. One factorisation serves every
// load set of a linear model.
//
// Solvers: the direct sparse Cholesky factorisation, or, when AnalysisOptions::solver (or
// TRELVO_SOLVER) asks for it, conjugate gradients with a multigrid preconditioner, which needs a
// fraction of a 3D factor's memory; the automatic choice is the direct solver (IterativeSolverSuits).
// An iteration that does not converge, or a part the supports leave free, hands the equations to
// the direct solver; the log names the solver that ran. The iterative one is for linear models
// only: the nonlinear iterations refactorise.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "libs/zelFEM/solver/FeModel.h"
#include "libs/zelFEM/solver/FeResults.h"

namespace fe {

// The largest imbalance of loads and reactions (relative) accepted from the iterative solver.
constexpr double kIterativeEquilibrium = 1e-6;

// The automatic choice for a linear model of this many equations and elements: never the
// iterative solver. Measured against the direct one (bench/solids), it is no quicker on the
// solids where it converges (cubes of bricks: the same time on one core, where the direct solver
// takes up to eight), does not converge on slender ones (cantilevers, columns, thin plates),
// and runs on one core whatever it is given (the hypre of the distribution has no threads).
bool IterativeSolverSuits(long equations, long bricks, long elements);

struct SolveStatistics {
    bool iterative = false;  // the iterative solver gave the results
    int iterations = 0;      // of the iterative solver, over every solve
    int equations = 0;
    std::size_t factorEntries = 0;
    int factorizations = 0;
    int threads = 0;  // of the factorisation
    double assemblySeconds = 0;
    double factorSeconds = 0;
    double solveSeconds = 0;  // solves and recovery
};

class StaticSolver {
public:
    explicit StaticSolver(const Model& model);
    ~StaticSolver();

    void SetLog(std::ostream* log) { log_ = log; }
    // The units of the log's equilibrium sums: a force of the model times `force` is in
    // `forceUnit`, a moment times `moment` in `momentUnit`. Unset: the model's own, unnamed.
    struct LogUnits {
        double force = 1;
        std::string forceUnit;
        double moment = 1;
        std::string momentUnit;
    };
    void SetLogUnits(LogUnits units) { logUnits_ = std::move(units); }
    // Called with a short line at each step of a long run.
    void SetProgress(std::function<void(const std::string&)> progress) {
        progress_ = std::move(progress);
    }

    // Throws fe::Error for invalid input, an unstable structure or an iteration that does not
    // converge.
    StaticResults Run();

    const SolveStatistics& Statistics() const { return stats_; }

private:
    struct Impl;
    const Model& model_;
    std::ostream* log_ = nullptr;
    LogUnits logUnits_;
    std::function<void(const std::string&)> progress_;
    SolveStatistics stats_;
};

}  // namespace fe
