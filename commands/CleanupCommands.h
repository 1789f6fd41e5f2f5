#pragma once
// The Edit commands that tidy the model: removing the nodes no element uses and flipping the
// node order of the selected elements.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Removes every node no element uses, with what hangs on them, and says how many went (also
// when none did); a failure puts the model back and shows nothing.
void OnRemoveOrphanedNodes(CMainDoc& document);
// Asks first, since loads and releases keep their codes; No changes and notifies nothing.
void OnReverseNodeOrder(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> CleanupCommandEntries();
