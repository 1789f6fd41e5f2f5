#pragma once

#include <cstdint>
#include <optional>

// What a run of one family of results read of a model: a hash of those fields alone
// (AnalysisInputFingerprint.h lists them per family).
struct pqModelFingerprint {
    uint64_t Words[2] = {0, 0};
    bool operator==(const pqModelFingerprint&) const = default;
};

// The families of results, each made by its own run. A family later in the list may read one
// before it: the spectrum the modes, the static run the spectrum (through a combination's
// spectrum factor), the designs the static results.
enum class pqResultFamily : int { Frequency, Spectrum, Static, Concrete, Steel };
constexpr int pqResultFamilyCount = 5;
constexpr pqResultFamily pqResultFamilies[pqResultFamilyCount] = {
    pqResultFamily::Frequency, pqResultFamily::Spectrum, pqResultFamily::Static, pqResultFamily::Concrete,
    pqResultFamily::Steel};
// One bit per family, as CpqStruct::ClearStaleResults reports them.
constexpr unsigned pqResultFamilyBit(pqResultFamily f) { return 1u << static_cast<int>(f); }

// The fingerprint of what each family of results was computed from (or read with), set when
// they are made and dropped when they are cleared. A save writes it with the results; results
// whose stamp is not the fingerprint of the model as it now is are another state's and go
// (CpqStruct::ClearStaleResults).
struct pqResultStamps {
    std::optional<pqModelFingerprint> Static;
    std::optional<pqModelFingerprint> Frequency;
    std::optional<pqModelFingerprint> Spectrum;
    std::optional<pqModelFingerprint> Concrete;
    std::optional<pqModelFingerprint> Steel;

    std::optional<pqModelFingerprint>& operator[](pqResultFamily f)
    {
        switch (f) {
        case pqResultFamily::Frequency: return Frequency;
        case pqResultFamily::Spectrum: return Spectrum;
        case pqResultFamily::Static: return Static;
        case pqResultFamily::Concrete: return Concrete;
        case pqResultFamily::Steel: break;
        }
        return Steel;
    }
    const std::optional<pqModelFingerprint>& operator[](pqResultFamily f) const
    {
        return const_cast<pqResultStamps&>(*this)[f];
    }
};
