#pragma once
// Concrete Design > Perform Design and Steel Design > Perform Design.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnPerformConcreteDesign(CMainDoc& document);
void OnPerformSteelDesign(CMainDoc& document);

std::vector<CommandMap::Entry> DesignRunCommandEntries();
