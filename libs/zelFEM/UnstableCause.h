#pragma once
// The cause behind "The structure is unstable at node N, DOF D" where the model's values, not
// its supports, make it so: a material or section value outside physical bounds (a Poisson's
// ratio of -1 or beyond 0.5) or one that makes an element's stiffness over- or underflow (a
// modulus of 1e-308, an area of 1e308).

#include <string>

#include "libs/zelFEM/CpqStruct.h"

// `unstable` (the solver's message) led by the record and field that cause it: first among the
// elements at the node; then, since an overflowing stiffness spoils the whole factorisation,
// among every element. `unstable` as it is where no value is out of bounds. `model` holds the
// values as the user gave them, `work` the same model in the working units.
std::string ExplainInstability(const CpqStruct& model, const CpqStruct& work, int nodeId, const std::string& unstable);
