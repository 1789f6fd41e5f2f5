#pragma once
// The response spectrum part of the static run: the modes' inertia forces as extra load cases
// of the linear solution, their results combined over modes and directions, and the combined
// result added to every load combination by its response spectrum factor.

#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/solver/FeModel.h"

// Appends one linear load case per mode and direction (mode-major: mode m, direction d is
// first + 3 m + d) with the inertia forces in the units of `working`; -1 when the model has no
// response spectrum results.
int AddInertiaLoadCases(const CpqStruct& model, const pqUnit& working, fe::Model& fm);

// From the results of those load cases (model units, same order): the combined result and
// the base shears of the model.
void CombineResponseSpectrum(CpqStruct& model, const std::vector<pqCombResult>& modal);

// Adds RsFactor times the combined result to every combination with a non-zero factor; warns
// about such combinations when there is no combined result.
void AddResponseSpectrumPart(CpqStruct& model);
