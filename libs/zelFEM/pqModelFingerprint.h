#pragma once

#include <cstdint>
#include <optional>

// What an analysis of a model was made from: a hash of the lines of the sections that hold the
// structure, properties, design criteria, supports, springs, constraints, combinations, loads,
// masses and the analysis and design settings (see CpqStructFile.h, ModelFingerprintOf).
struct pqModelFingerprint {
    uint64_t Words[2] = {0, 0};
    bool operator==(const pqModelFingerprint&) const = default;
};

// The fingerprint of the model each family of results was computed from (or read with), set
// when they are made and dropped when they are cleared: a save writes it with the results, so
// that results kept across a change to their model are never sealed as the new state's.
struct pqResultStamps {
    std::optional<pqModelFingerprint> Static;
    std::optional<pqModelFingerprint> Frequency;
    std::optional<pqModelFingerprint> Concrete;
    std::optional<pqModelFingerprint> Steel;
};
