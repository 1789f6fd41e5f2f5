#pragma once
// Edit > Duplicate (Ctrl+C), Edit > Array and Edit > Mirror: the dialog, then the copy engine
// (CopyEngines.h) in the engine frame, deselect all, the merge when asked, one notification.
#include <vector>

#include "document/CMainDoc.h"
#include "framework/core/CmdTarget.h"

void OnDuplicate(CMainDoc& document);
void OnArray(CMainDoc& document);
void OnMirror(CMainDoc& document);

std::vector<CommandMap::Entry> CopyCommandEntries();
