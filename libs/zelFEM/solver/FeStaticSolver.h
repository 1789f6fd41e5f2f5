#pragma once
// Linear static analysis of a finite-element model: load cases and load combinations, with the
// tension/compression-only iteration and P-Delta where asked. One factorisation serves every
// load set of a linear model.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "libs/zelFEM/solver/FeModel.h"
#include "libs/zelFEM/solver/FeResults.h"

namespace fe {

struct SolveStatistics {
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
    std::function<void(const std::string&)> progress_;
    SolveStatistics stats_;
};

}  // namespace fe
