#pragma once
// The model's data tables: nodes, members, Shell4s, bricks, load cases, load combinations,
// materials (and their concrete strengths), sections and thicknesses. Each shows its dialog on
// the model's own lists and ends, when accepted, with one change notification.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Input Data > Nodes, Members, Shell4s, Bricks. A shortened list takes the loads, supports and
// other attributes of the deleted records with it; the dialogs refuse to delete a node that an
// element still uses.
void OnNodeData(CMainDoc& document);
void OnMemberData(CMainDoc& document);
void OnShellData(CMainDoc& document);
void OnBrickData(CMainDoc& document);

// Loads > Load Cases. Loads stay with their case: a renamed case keeps its loads and the
// combination terms that named it take the new name; a new case takes the loads of a case that
// had its name (in any letter case) before; a deleted case's loads go. Colours and the views'
// shown flags stay with their case too.
void OnLoadCases(CMainDoc& document);
// Loads > Load Combinations. Anything but OK puts the combinations back as they were.
void OnLoadCombinations(CMainDoc& document);

// Geometry > Materials, Sections, Thicknesses. A shortened list sets every reference past it to
// 1 (with a message); the chosen property may be given to the selected elements.
void OnMaterials(CMainDoc& document);
void OnSections(CMainDoc& document);
void OnThicknesses(CMainDoc& document);
// Concrete Design > RC Materials: clears the concrete design only.
void OnRcMaterials(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> DataCommandEntries();
