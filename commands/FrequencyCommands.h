#pragma once
// Analysis > Frequency Analysis.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Ends a response spectrum run's hold on the options, so the run driver asks for them again.
void OnFrequencyAnalysis(CMainDoc& document);

std::vector<CommandMap::Entry> FrequencyCommandEntries();
