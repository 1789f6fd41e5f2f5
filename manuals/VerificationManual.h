#pragma once
// The verification manual: for each model its problem, its reference values and what this build
// computed, the error and whether it passed. Throws dw::DocError when the file cannot be written.

#include <string>
#include <vector>

#include "manuals/VerificationRun.h"

void WriteVerificationManual(const std::vector<CaseOutcome>& outcomes, const std::string& path);
