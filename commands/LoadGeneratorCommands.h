#pragma once
// Loads > Generate Loads: pattern loads and moving loads. The dialog works out the new load
// cases (and combinations); the command adds them and brings the model's dependent lists in
// line. A model exception on the way puts the model back and redraws every view.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnPatternLoads(CMainDoc& document);
void OnMovingLoads(CMainDoc& document);

std::vector<CommandMap::Entry> LoadGeneratorCommandEntries();
