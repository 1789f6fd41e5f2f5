#pragma once
// Input Data > Supports, Springs and Member Releases: keyed tables over the model's lists, each
// ending, when accepted, with one change notification of its list family. They stay enabled
// while the model is locked; their tables then only show and end as cancelled.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnSupportData(CMainDoc& document);
void OnNodalSpringData(CMainDoc& document);
void OnLineSpringData(CMainDoc& document);
void OnSurfaceSpringData(CMainDoc& document);
void OnReleaseData(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> AttributeDataCommandEntries();
