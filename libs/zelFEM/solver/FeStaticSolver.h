#pragma once
// Linear static analysis of a finite-element model: load cases and load combinations, with the
// tension/compression-only iteration and P-Delta where asked. One factorisation serves every
// load set of a linear model.
//
// Solvers: the direct sparse Cholesky factorisation, or, when AnalysisOptions::solver (or
// TRELVO_SOLVER) asks for it, conjugate gradients with a multigrid preconditioner, which needs a
// fraction of a 3D factor's memory; the automatic choice (IterativeSolverSuits) is made once the
// direct solver's ordering tells how large its factor would be.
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
    double slenderness = 1;         // of the whole model (Slenderness)
    // The direct solver's factor as its ordering foretells it (0: not ordered), and the
    // assembled upper triangle it would factorise.
    std::size_t factorEntries = 0, matrixEntries = 0;
};

// Measured against the direct solver (bench/solids): the iterative one wins on compact models of
// bricks alone, whose direct factor fills in most (cubes of 24^3 to 50^3 bricks: a factor 21 to 47
// times the matrix, 0.93 to 0.30 of the time), and on models of some 90,000 equations or more
// whose factor holds 18 times the matrix or more, unless they are long (cantilevers 8 to 20 times
// as long as wide and slabs of 92,000 to 230,000 equations: 0.77 to 0.97 of the time; 40 times as
// long: 1.02). Smaller ones at that fill tie or lose (a cube of 22^3: 0.94 to 1.07; 52,000
// equations of a cantilever four times as long as wide: 1.07 to 1.26), and so do slenderer ones
// (100 x 10 x 10: a factor 13 times the matrix, 1.2 to 1.5 of the time); bricks of 50:1 and
// materials of Poisson's ratio 0.49 converge slowly or not at all. Below kIterativeEquations the
// direct solver is quick whatever its fill, and its ordering, which the choice waits for, is not
// made ahead.
constexpr long kIterativeEquations = 30000;
constexpr double kIterativeFill = 20;
constexpr long kIterativeLargeEquations = 90000;
constexpr double kIterativeLargeFill = 18;
constexpr double kIterativeLargeSlenderness = 20;
constexpr double kIterativeAspect = 5;
constexpr double kIterativePoisson = 0.45;
// The fill from which the iterative solver is chosen for a model of this kind.
double IterativeFillBound(const IterativeSolverCase& model);
bool IterativeSolverSuits(const IterativeSolverCase& model);

// How long a cloud of points is for its width: the square root of the largest over the middle
// eigenvalue of its covariance (a bar L x W x W: L / W, however it lies; a square slab: 1).
double Slenderness(const std::vector<Vec3>& points);

struct SolveStatistics {
    bool iterative = false;  // the iterative solver gave the results
    int iterations = 0;      // of the iterative solver, over every solve
    int equations = 0;
    std::size_t factorEntries = 0;
    std::size_t matrixEntries = 0;  // the upper triangle's, as assembled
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
    // converge. A load case that stands only in its combinations (a mechanism on its own once
    // its tension/compression-only elements go slack) is no failure: its result is marked
    // unsolved (LoadSetResult::unsolved) and the log says why.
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
