#pragma once
// The response spectra library and the response spectrum analysis, which checks the model's
// spectra against that library, then chains the frequency run, the modal responses and the
// static run.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Loads > Response Spectra Library: edits the user's library file; OK clears the results.
void OnResponseSpectraLibrary(CMainDoc& document);

// Analysis > Response Spectrum Analysis. Stops without running when the model has no modes,
// the library cannot be read, a spectrum is not in the library or the frequency step fails.
void OnResponseSpectrumAnalysis(CMainDoc& document);

std::vector<CommandMap::Entry> ResponseSpectrumCommandEntries();
