#pragma once
// Selection by what an element is: tension- or compression-only members, elements with their
// self weight excluded or inactive, elements on the selected nodes, members by their design
// unity ratio, and poorly shaped Shell4s. They change only selection marks and take no undo
// checkpoint; they stay enabled in a locked model.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Add to the selection, never clear it; frozen records are passed over.
void OnSelectTensionOnly(CMainDoc& document);
void OnSelectCompressionOnly(CMainDoc& document);
void OnSelectSelfWeightExcluded(CMainDoc& document);
void OnSelectInactive(CMainDoc& document);
void OnSelectConnectedElements(CMainDoc& document);
// A member's ratio is the largest of 0, its steel ratio and its concrete ratio (999.9 for a
// failed concrete design).
void OnSelectByUnityRatios(CMainDoc& document);
// Frozen Shell4s too; a Shell4 that names a missing node counts as poorly shaped.
void OnSelectPoorlyShapedShells(CMainDoc& document);

std::vector<CommandMap::Entry> SelectionStateCommandEntries();
