#pragma once
// The Edit commands that sweep the selection into higher entities (extrude along a global axis,
// revolve about one) and split selected members where nodes lie on them. Each runs its model
// part in the document's engine frame: a failure puts the model back, notes the reason in the
// command history and takes no checkpoint.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnExtrudeNodes(CMainDoc& document);
void OnExtrudeMembers(CMainDoc& document);
void OnExtrudeShell4s(CMainDoc& document);
void OnExplodeMembersAtNodes(CMainDoc& document);
// The nodes of the selected elements are selected before the dialog and stay so after Cancel.
void OnRevolveMembers(CMainDoc& document);
void OnRevolveShell4s(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> ExtrudeCommandEntries();
