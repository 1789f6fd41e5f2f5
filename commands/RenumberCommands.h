#pragma once
// Edit > Re-Number: Auto Number All (nodes by coordinates, elements by their first node) and
// Re-Number Selected. The commands only decide each record's RenumberTarget; the model's
// renumber operation then replaces the ids and every reference to them.
#include <vector>

#include "document/IdSortedRecordVector.h"
#include "framework/core/CmdTarget.h"

class CMainDoc;

// The new numbers of the selected records of one list: mode 0 id + offset, mode 1 start +
// k * increment for the k-th selected record in id order. Unselected records keep their ids.
// Returns the input in id order with every RenumberTarget filled in; throws pqException
// ("Negative numbers encountered.", "Numbers too large encountered." or "Duplicate numbers
// encountered.", each with "\nRenumbering undone.") at the first selected record that fails.
// The input is never changed.
template <class Record>
IdSortedRecordVector<Record> RenumberSelected(const IdSortedRecordVector<Record>& list, int mode, int offset,
                                              int start, int increment);

IdSortedRecordVector<pqNd> RenumberSelectedNodes(const IdSortedRecordVector<pqNd>& list, int mode, int offset,
                                                 int start, int increment);
IdSortedRecordVector<pqBm> RenumberSelectedBeams(const IdSortedRecordVector<pqBm>& list, int mode, int offset,
                                                 int start, int increment);
IdSortedRecordVector<pqShell4> RenumberSelectedShell4s(const IdSortedRecordVector<pqShell4>& list, int mode,
                                                       int offset, int start, int increment);
IdSortedRecordVector<pqBrick> RenumberSelectedBricks(const IdSortedRecordVector<pqBrick>& list, int mode,
                                                     int offset, int start, int increment);

void OnAutoNumberNodes(CMainDoc& document);
void OnAutoNumberMembers(CMainDoc& document);
void OnAutoNumberShell4s(CMainDoc& document);
void OnAutoNumberBricks(CMainDoc& document);
void OnRenumberNodes(CMainDoc& document);
void OnRenumberMembers(CMainDoc& document);
void OnRenumberShell4s(CMainDoc& document);
void OnRenumberBricks(CMainDoc& document);

// The table rows of the eight commands; the three element numberings also get the lock rule,
// since they change the analysis input that a locked model keeps.
std::vector<CommandMap::Entry> RenumberCommandEntries();
