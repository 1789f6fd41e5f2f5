#pragma once
// The model's groups: the Groups dialog, a Shell4 nodal resultant group from the selection,
// the table of resultant groups, and slab strips (one pair of groups per line of selected
// nodes across the selected Shell4s). They stay enabled in a locked model; there they keep
// the results the lock protects (modified, checkpoint and view update only).
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnGroups(CMainDoc& document);
void OnNewResultantGroup(CMainDoc& document);
void OnResultantGroups(CMainDoc& document);
void OnGenerateSlabStripGroups(CMainDoc& document);

std::vector<CommandMap::Entry> GroupCommandEntries();
