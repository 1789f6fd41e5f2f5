#pragma once
// Bulk geometry edits of the document: Drawing Grid, Split Members, Sub-Mesh Shell4s and Merge
// All Nodes & Elements. Split, sub-mesh and merge run in the frame's copy-and-restore, so a
// failure leaves the model as it was.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Edits the drawing grid's settings, keeps the spans for the next model when the preferences
// say so, and rebuilds the grid points. No analysis input changes, so the results stay.
void OnDrawingGrid(CMainDoc& document);
// Splits the selected members into equal pieces or at typed distances from their first node;
// distances outside a member are passed over and counted in the command history.
void OnSplitMembers(CMainDoc& document);
void OnSubMeshShell4s(CMainDoc& document);
// Also called after a DXF import.
void OnMergeAll(CMainDoc& document);

std::vector<CommandMap::Entry> SplitCommandEntries();
