#pragma once
// The user's library of response spectra, kept in spectra.txt in the user's data folder.
//
// The file is text, one block per spectrum:
//   the spectrum's name, quoted as labels in the model file ("Site A", or bare without blanks)
//   "builtin count": the built-in flag (0 or 1) and the number of points
//   count lines "period value": period in s, spectral acceleration in g
// Values carry 10 significant digits, as the model file writes a model's spectra, so that a
// spectrum copied from the library into a model still matches the library after reopening.
// Blank lines between blocks are allowed.

#include <string>
#include <vector>

#include "libs/zelFEM/pqModelSettings.h"

// Path of the user's spectra library: spectra.txt in the data folder ($TRELVO_DATA_DIR, else
// $XDG_DATA_HOME/Trelvo, else ~/.local/share/Trelvo).
std::string GetSpectrumFileName();

class CResponseSpectrumManager {
public:
    static CResponseSpectrumManager& Instance();

    // Non-zero when the file was read. A missing file is first written with the built-in
    // spectra. A damaged file leaves the library as it was; LastError() names the line.
    int LoadFile(const std::string& path);
    // Non-zero when the file was written (through a temporary file: the old one stays on failure).
    int SaveFile(const std::string& path) const;

    const std::vector<pqSpectrum>& GetSpectra() const { return m_spectra; }
    void SetSpectra(std::vector<pqSpectrum> spectra) { m_spectra = std::move(spectra); }

    // Index of the first spectrum of the same name (ignoring case) and exactly the same
    // points, else -1.
    int CheckSpectrum(const pqSpectrum& spectrum) const;
    // `name` when no spectrum of the list bears it (ignoring case), else name + " (2)",
    // " (3)" ... cut to fit 127 characters; empty when none up to " (9999)" is free.
    static std::string FindUniqueSpectrumName(const std::vector<pqSpectrum>& list, const std::string& name);

    const std::string& LastError() const { return m_error; }

    static std::vector<pqSpectrum> BuiltInSpectra();

private:
    std::vector<pqSpectrum> m_spectra;
    std::string m_error;
};
