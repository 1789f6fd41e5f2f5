#pragma once
// Selection and freezing without editing the model: by id range, by box, all except a plane or
// a level. None takes an undo checkpoint or clears results; they stay enabled in a locked model.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// View > Select by IDs: nodes, members, Shell4s, bricks. Marks the model modified when a record
// was affected.
void OnSelectNodesById(CMainDoc& document);
void OnSelectMembersById(CMainDoc& document);
void OnSelectShell4sById(CMainDoc& document);
void OnSelectBricksById(CMainDoc& document);
// View > Select by Properties > Coordinates: elements whose nodes all lie in the box. Beeps
// when done.
void OnSelectByCoordinates(CMainDoc& document);
// View > Freeze: everything outside a slab of twice the model tolerance is frozen, the
// selection is cleared. A level's slab is measured along the model's vertical axis.
void OnFreezeAllExceptPlane(CMainDoc& document);
void OnFreezeAllExceptLevel(CMainDoc& document);

// View > Select by Properties: members, shells or bricks by the chosen sections, thicknesses,
// materials, concrete criteria (beam criteria only on "B" members, column criteria only on "C"
// members) or orientations (exactly equal end coordinates). They update the views only.
void OnSelectBySections(CMainDoc& document);
void OnSelectByThicknesses(CMainDoc& document);
void OnSelectByMaterials(CMainDoc& document);
void OnSelectByOrientations(CMainDoc& document);
void OnSelectByConcreteBeamCriteria(CMainDoc& document);
void OnSelectByConcreteColumnCriteria(CMainDoc& document);
void OnSelectByConcretePlateCriteria(CMainDoc& document);
// View > Select by Properties > Groups: the members of the chosen groups (updates the views only).
void OnSelectByGroups(CMainDoc& document);

std::vector<CommandMap::Entry> SelectionCommandEntries();
