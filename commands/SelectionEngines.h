#pragma once
// The engines of the selection and freeze commands. They change only the selected and frozen
// bits; frozen records are never touched by a selection. The operation is 0 select,
// 1 unselect, anything else reverse; a record counts as affected whatever its bit was before.
#include <cstdint>
#include <vector>

#include "document/IdSortedRecordVector.h"

class CpqStruct;

// 0 sets the selected bit, 1 clears it, anything else toggles it.
void ApplyOperationTo(uint32_t& flags, int operation);

enum SelectOperationCode : int { SELECT_OPERATION_SELECT = 0, SELECT_OPERATION_UNSELECT = 1, SELECT_OPERATION_REVERSE = 2 };

// Ids from, from + step, ... up to `to`, and `to` itself (when from <= to); a step below 1
// counts as 1. True when a record was affected.
bool SelectNodesByIdRange(IdSortedRecordVector<pqNd>& nodes, int32_t from, int32_t to, int32_t step, int operation);
bool SelectBeamsByIdRange(IdSortedRecordVector<pqBm>& beams, int32_t from, int32_t to, int32_t step, int operation);
bool SelectShell4sByIdRange(IdSortedRecordVector<pqShell4>& shells, int32_t from, int32_t to, int32_t step,
                            int operation);
bool SelectBricksByIdRange(IdSortedRecordVector<pqBrick>& bricks, int32_t from, int32_t to, int32_t step,
                           int operation);

// Records whose id is among `ids` (ascending; repeats do no harm). True when a record was
// affected.
bool SelectNodesByIdList(IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& ids, int operation);
bool SelectMembersByIdList(IdSortedRecordVector<pqBm>& beams, const std::vector<int32_t>& ids, int operation);
bool SelectShell4sByIdList(IdSortedRecordVector<pqShell4>& shells, const std::vector<int32_t>& ids, int operation);
bool SelectBricksByIdList(IdSortedRecordVector<pqBrick>& bricks, const std::vector<int32_t>& ids, int operation);

// Elements whose nodes all lie in the box. An element that names a missing node is passed over.
bool SelectNodesInBox(IdSortedRecordVector<pqNd>& nodes, const double first[3], const double second[3], int operation);
bool SelectBeamsInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqBm>& beams,
                      const double first[3], const double second[3], int operation);
bool SelectShell3sInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqShell3>& shells,
                        const double first[3], const double second[3], int operation);
bool SelectShell4sInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqShell4>& shells,
                        const double first[3], const double second[3], int operation);
bool SelectBricksInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqBrick>& bricks,
                       const double first[3], const double second[3], int operation);

// Nodes and elements in the box end visible and unselected, all others frozen and unselected;
// the former selection and frozen state of nodes and elements are lost. Other records keep
// their marks. An element that names a missing node is frozen.
void FreezeAllOutsideBox(CpqStruct& model, const double lower[3], const double upper[3]);
