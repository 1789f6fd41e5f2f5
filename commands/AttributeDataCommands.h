#pragma once
// Input Data > Supports, Springs, Member Releases, Diaphragms, Constraints, Drift Nodes, Levels: keyed tables over the model's lists, each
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
void OnCoupledSpringData(CMainDoc& document);
// Diaphragms, multi-DOF constraints, story-drift nodes and levels; the last two keep the
// results (their change notification clears none).
void OnDiaphragmData(CMainDoc& document);
void OnMultiDofConstraintData(CMainDoc& document);
void OnDriftNodeData(CMainDoc& document);
void OnLevels(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> AttributeDataCommandEntries();
