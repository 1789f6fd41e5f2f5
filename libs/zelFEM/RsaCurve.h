#pragma once
// One response spectrum as the analysis reads it: points (period in s, spectral acceleration
// in g); valid with at least 2 points, finite periods >= 0 strictly increasing and finite
// ordinates >= 0. Between points the ordinate is linear in the period; outside them the end
// ordinate holds.

#include <string>

#include "libs/zelFEM/pqModelSettings.h"

// Empty when the spectrum is valid, else what is wrong, e.g. "periods must increase (point 3)"
// (points counted from 1).
std::string SpectrumFault(const pqSpectrum& spectrum);

// The ordinate at `period` of a valid spectrum; `outside` (when given) tells whether the end
// ordinate was taken.
double SpectrumOrdinate(const pqSpectrum& spectrum, double period, bool* outside = nullptr);

// The spectra a new library starts with: flat 1.0 g, and the two-period design shape with
// SDS 1.0 g, SD1 0.6 g and TL 8 s sampled from 0 to 10 s.
pqSpectrum FlatSpectrum();
pqSpectrum DesignShapeSpectrum();
