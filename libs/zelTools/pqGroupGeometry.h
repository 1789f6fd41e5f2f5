#pragma once

// Where a group of Shell4s lies: the extent of one Shell4 along an axis, and the point a
// group's resultants are taken about.

#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"

// Axis: 0 x, 1 y, 2 z. The smallest or largest coordinate of the Shell4's four nodes along it.
// Throws pqException when a node of the Shell4 is missing.
double get_min_coordinate(const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell, int axis);
double get_max_coordinate(const IdSortedRecordVector<pqNd>& nodes, const pqShell4& shell, int axis);

// The area-weighted centroid of the group's Shell4s (each split into two triangles along its
// 1-3 diagonal); for a group without Shell4s of any area, the mean of its nodes; the origin for
// a group with neither. Throws pqException when a Shell4, or one of its nodes, is missing.
void calculate_group_centroid(const pqNamedSelection& group, const IdSortedRecordVector<pqNd>& nodes,
                              const IdSortedRecordVector<pqShell4>& shells, double centroid[3]);
