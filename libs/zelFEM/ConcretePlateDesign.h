#pragma once
// The slab part of the concrete design: Wood-Armer moments of the Shell4s, enveloped over the
// concrete combinations, and the steel of each layer at each of the five points.
#include <functional>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelRC/AciSection.h"

// One record per Shell4 in id order: bottom moments the largest (>= 0), top moments the least
// (<= 0) over the combinations; Status the governing combination's index, -1 where none
// governs. Inactive and excluded shells get zeros and -1.
std::vector<pqWoodArmerMoment> WoodArmerEnvelope(const CpqStruct& m, const std::vector<size_t>& combinations);

// One result per active Shell4 that takes part in concrete design; `failures` counts shells
// with a point that has no valid steel.
std::vector<pqPlateRcResult> DesignPlates(const CpqStruct& m, aci::Edition edition, const pqUnitScale& toWork,
                                          int& failures, const std::function<void(const std::string&)>& note);
