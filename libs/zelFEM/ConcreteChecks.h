#pragma once
// The one rule by which check colours and unity-ratio selection judge a member's concrete
// design: a failed beam flexure or shear design counts 999.9, otherwise the column result's
// capacity ratio (0 for a beam, whose column result is never looked up).
#include <optional>

#include "libs/zelFEM/CpqStruct.h"

constexpr double RC_FAILED_RATIO = 999.9;

// No value for a member that is inactive, frozen, excluded from concrete design, or that has
// no result of its kind or no shear result.
std::optional<double> ConcreteUnityRatio(const CpqStruct& model, const pqBm& member);
