#pragma once

// Read-only helpers over id-sorted lists: one record by key, the nodes of an element, counts
// and extreme keys. Records are copied out, never referenced, so callers may change the lists
// while they hold the copies.

#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"

#include <cstdint>

// One record by key, by binary search (the first record with the key where keys repeat).
// The sought id is written into out.Id first; a hit copies the whole record and returns true.
// On a miss the record type's policy decides: for nodes, members, Shell3s, Shell4s, bricks,
// materials, sections and result values mustExist throws or returns false; thicknesses, the
// four criteria kinds, member force records, stresses and Wood-Armer moments always throw;
// column concrete results never throw. The text thrown is "error finding <name> <id>".
template <class Record>
bool FindRecordById(Record& out, const IdSortedRecordVector<Record>& list, int32_t id, bool mustExist = true);

bool FindNodeById(pqNd& out, const IdSortedRecordVector<pqNd>& nodes, int32_t id, bool mustExist);
bool FindBeamById(pqBm& out, const IdSortedRecordVector<pqBm>& beams, int32_t id, bool mustExist);
bool FindShell3ById(pqShell3& out, const IdSortedRecordVector<pqShell3>& shells, int32_t id, bool mustExist);
bool FindShell4ById(pqShell4& out, const IdSortedRecordVector<pqShell4>& shells, int32_t id, bool mustExist);
bool FindBrickById(pqBrick& out, const IdSortedRecordVector<pqBrick>& bricks, int32_t id, bool mustExist);
bool FindMaterialById(pqMat& out, const IdSortedRecordVector<pqMat>& materials, int32_t id, bool mustExist);
bool FindSectionById(pqSect& out, const IdSortedRecordVector<pqSect>& sections, int32_t id, bool mustExist);
bool FindThicknessById(pqThick& out, const IdSortedRecordVector<pqThick>& thicknesses, int32_t id);
bool FindColumnRcCritById(pqColRcCrit& out, const IdSortedRecordVector<pqColRcCrit>& criteria, int32_t id);
bool FindBeamRcCritById(pqBmRcCrit& out, const IdSortedRecordVector<pqBmRcCrit>& criteria, int32_t id);
bool FindPlateRcCritById(pqPlateRcCrit& out, const IdSortedRecordVector<pqPlateRcCrit>& criteria, int32_t id);
bool FindSteelCritById(pqSteelCrit& out, const IdSortedRecordVector<pqSteelCrit>& criteria, int32_t id);
bool FindColumnRcResultById(pqColRcResult& out, const IdSortedRecordVector<pqColRcResult>& results, int32_t id);
bool FindWoodArmerMomentById(pqWoodArmerMoment& out, const IdSortedRecordVector<pqWoodArmerMoment>& moments,
                             int32_t id);

// The node records of one element, node 1 first, into out (as many entries as the element has
// nodes). The first node id missing from the list throws "error finding node <id>"; the entries
// before it are filled and the failing one holds only the missing id in its key.
void FindBeamNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBm& beam);
void FindShell3Nodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell3& shell);
void FindShell4Nodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell);
void FindBrickNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBrick& brick);

// Number of records with RECORD_SELECTED.
int CountSelectedNodes(const IdSortedRecordVector<pqNd>& nodes);
int CountSelectedBeams(const IdSortedRecordVector<pqBm>& beams);
int CountSelectedShell3s(const IdSortedRecordVector<pqShell3>& shells);
int CountSelectedShell4s(const IdSortedRecordVector<pqShell4>& shells);
int CountSelectedBricks(const IdSortedRecordVector<pqBrick>& bricks);

// The key of the last record (the list's order is trusted), 0 for an empty list.
int LargestNodeId(const IdSortedRecordVector<pqNd>& nodes);
int LargestBeamId(const IdSortedRecordVector<pqBm>& beams);
int LargestShell3Id(const IdSortedRecordVector<pqShell3>& shells);
int LargestShell4Id(const IdSortedRecordVector<pqShell4>& shells);
int LargestBrickId(const IdSortedRecordVector<pqBrick>& bricks);

// The smallest key among the selected records, 0 when none is selected.
int SmallestSelectedNodeId(const IdSortedRecordVector<pqNd>& nodes);
int SmallestSelectedBeamId(const IdSortedRecordVector<pqBm>& beams);
int SmallestSelectedShell3Id(const IdSortedRecordVector<pqShell3>& shells);
int SmallestSelectedShell4Id(const IdSortedRecordVector<pqShell4>& shells);
int SmallestSelectedBrickId(const IdSortedRecordVector<pqBrick>& bricks);
