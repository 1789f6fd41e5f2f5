#pragma once
// The verification manual: on its title page the program's version, the date it was written and
// a summary of every check; then for each model its problem, its reference values and what this
// build computed, the error and whether it passed. Throws dw::DocError when the file cannot be
// written.

#include <string>
#include <vector>

#include "manuals/VerificationRun.h"

// modelFolder: the name of the folder beside the manual that holds the models, as the text names it.
void WriteVerificationManual(const std::vector<CaseOutcome>& outcomes, const std::string& path,
                             const std::string& modelFolder = "verification");

// The program's version, as the build names it.
std::string ProgramVersion();
