#pragma once
// The steel design run (CpqStruct::ExecuteSteelDesign) and what reads its results: the
// calculation of one designed section and the unity ratios that colour and select members.
//
// The run checks every active, not excluded member whose section is in the steel section
// table at every station of the steel design combinations (AISC 360-16 through
// design/steel), adds the deflection checks of the combinations flagged for them and, when
// the model asks, the passing sections of the pool. It works in kip and in and stores its
// results in the model's units. Failures: pqException for a run that cannot start (no static
// results, no steel combination, the table, the design code); a member that cannot be
// designed gets a log line and no result.

#include <cstdint>
#include <map>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/design/steel/SteelTrace.h"

// The calculation of the governing station (the largest strength ratio) of one section of a
// member's steel result, rerun with the current model and results. Throws pqException when
// the member has no result for that section or the model changed so that it cannot be rerun.
steel::SteelTrace TraceSteelCheck(const CpqStruct& model, int32_t memberId, const std::string& section);

// Member id to steel unity ratio: the ratio of the first section result of each steel result
// that has one; a later record of the same member replaces an earlier one.
std::map<int32_t, double> SteelUnityRatios(const CpqStruct& model);

// The check colours' rule: a ratio above 1 fails (red), anything else passes (blue).
inline bool SteelRatioFails(double ratio)
{
    return ratio > 1.0;
}
