#pragma once
// Natural frequencies and mode shapes: the lowest modes of K phi = lambda M phi with a lumped
// mass, by shift-invert Lanczos. The model is the static one (supports, springs, diaphragms,
// constraints, suppressed DOFs); tension/compression-only elements act both ways.

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "libs/zelFEM/solver/FeModel.h"

namespace fe {

struct EigenOptions {
    int modes = 3;
    int krylovSize = 0;   // 0 or too small: min(n, max(2k + 1, k + 20))
    int maxRestarts = 0;  // 0: 1000
    double tolerance = 1e-6;
    // Up to this many equations the reduced problem is solved densely.
    int denseLimit = 200;
    // The log shows masses times this factor, followed by the unit's name.
    double massFactor = 1;
    std::string massUnit;
};

struct EigenMode {
    double eigenvalue = 0;                   // (rad/s)^2
    double error = 0;                        // |K phi - lambda M phi| / |K phi|
    std::vector<double> shape;               // 6 per node, global axes; the largest translation (else rotation) +1
    std::array<double, 3> participation {};  // Gamma along global x, y, z
    std::array<double, 3> massRatio {};      // effective modal mass / total mass
};

struct EigenResults {
    std::vector<EigenMode> modes;        // ascending eigenvalue
    std::array<double, 3> totalMass {};  // mass free to move along x, y, z
};

struct EigenStatistics {
    int equations = 0;
    std::size_t factorEntries = 0;
    double assemblySeconds = 0;
    double factorSeconds = 0;
    double iterationSeconds = 0;
    double recoverySeconds = 0;
    long operations = 0;  // applications of the shift-inverted operator
    int restarts = 0;
    double checkSeconds = 0;  // the count of the eigenvalues below the highest mode, and any second search
    int sturmCount = 0;       // eigenvalues counted just below the highest modes found (0: no count)
    int missedModes = 0;      // modes the first search had missed below it
};

class EigenSolver {
public:
    // nodalMass: 6 per node (translations, then mass moments of inertia) added to the
    // elements' own lumped masses. An element's own mass comes from its material's mass
    // density unless its self weight is excluded.
    EigenSolver(const Model& model, std::vector<double> nodalMass);

    void SetLog(std::ostream* log) { log_ = log; }
    void SetProgress(std::function<void(int percent, const std::string&)> progress) { progress_ = std::move(progress); }

    // Throws fe::Error: no mass, an unstable structure, no convergence.
    EigenResults Run(const EigenOptions& options);
    // The lumped mass per DOF (6 per node) that Run uses, 0 where the DOF is held.
    std::vector<double> LumpedMass();

    const EigenStatistics& Statistics() const { return stats_; }

private:
    struct Impl;
    const Model& model_;
    std::vector<double> nodalMass_;
    std::ostream* log_ = nullptr;
    std::function<void(int, const std::string&)> progress_;
    EigenStatistics stats_;
};

}  // namespace fe
