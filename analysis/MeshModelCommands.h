#pragma once
// The mesh model commands of Geometry > Auto-Mesh Shell4s: add regions, holes, trees and
// internal points from the selected members or nodes, edit their element sizes, delete them,
// activate regions and clear the mesh model. Each runs in the editing frame: a failed
// precondition shows its box and changes nothing; an accepted dialog makes one checkpoint.
#include <functional>

class CMainDoc;

void OnMeshAddRegion(CMainDoc& document);
void OnMeshAddHole(CMainDoc& document);
void OnMeshAddTree(CMainDoc& document);
void OnMeshAddInternalPoints(CMainDoc& document);
void OnMeshEditRegion(CMainDoc& document);
void OnMeshEditHole(CMainDoc& document);
void OnMeshEditTree(CMainDoc& document);
void OnMeshEditInternalPoints(CMainDoc& document);
void OnMeshClear(CMainDoc& document);
void OnMeshDeleteRegion(CMainDoc& document);
void OnMeshDeleteHoles(CMainDoc& document);
void OnMeshDeleteTrees(CMainDoc& document);
void OnMeshDeleteInternalPoints(CMainDoc& document);
void OnMeshActivateRegions(CMainDoc& document);

// Deletes the selected entities with every dependent, as Delete All Selected does. The view
// library owns that deletion and sets this at start-up; the "delete the members" option of the
// add commands uses it inside their own edit.
void SetMeshMemberDeleter(std::function<void(CMainDoc&)> deleter);
