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

// What the automatic choice of the iterative solver looks at in a linear model.
struct IterativeSolverCase {
    long equations = 0;
    long bricks = 0, elements = 0;  // elements of every kind, members and springs too
    double worstAspect = 1;         // of the bricks: longest edge over shortest
    double largestPoisson = 0;      // of the bricks' materials
};

// Measured against the direct solver (bench/solids): the iterative one wins on large models of
// bricks alone (cubes of 40^3 and 50^3 bricks, 201,720 and 390,150 equations: 0.73 and 0.58 of
// the time, 0.29 and 0.23 of the memory), loses below (30^3: 1.2-1.4 times the time), and
// converges slowly or not at all on bricks of 50:1 and on materials of Poisson's ratio 0.49.
constexpr long kIterativeEquations = 200000;
constexpr double kIterativeAspect = 5;
constexpr double kIterativePoisson = 0.45;
bool IterativeSolverSuits(const IterativeSolverCase& model);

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
