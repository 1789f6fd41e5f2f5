#pragma once
// Geometry > Supports, Springs, Coupled Springs, Moment Releases, and the equal and generic
// multi-DOF constraints. Supports, springs and releases go to every selected entity of their
// kind, replacing what it had; constraints merge into the model's list by the pair of node DOFs
// they join, so a new one on the same pair replaces the old.
#include <string>
#include <vector>

#include "framework/core/CmdTarget.h"
#include "libs/zelTools/pqAttributeRecords.h"

class CMainDoc;

void OnSupports(CMainDoc& document);
void OnSprings(CMainDoc& document);
void OnCoupledSprings(CMainDoc& document);
// The members stay selected.
void OnMomentReleases(CMainDoc& document);
// Node 1 and node 2 start as the two selected nodes (smaller id first) when exactly two are.
void OnEqualConstraints(CMainDoc& document);
void OnGenericConstraints(CMainDoc& document);

// Reference point, plane choice and a pick button: a roller on every selected node along the
// line from the point; nodes on the point or along a global axis are skipped and stay selected.
void OnInclinedRollers(CMainDoc& document);
// The rollers themselves, with the point given (0 XY, 1 YZ, 2 XZ plane).
void ApplyInclinedRollers(CMainDoc& document, const double point[3], int plane);

// "Node-<n1>_DOF-<name>___Node-<n2>_DOF-<name>": equal names join the same pair of node DOFs.
std::string MakeConstraintName(const pqMultiDofConstraint& constraint);
// Drops every old constraint that a new one names, appends the new ones in their order and
// numbers the whole list 1, 2, 3, ...
void MergeMultiDofConstraints(CMainDoc& document, const std::vector<pqMultiDofConstraint>& added);

// The table rows of these commands for the document's extension table, with the lock rule for
// those outside the document's own list of editing commands.
std::vector<CommandMap::Entry> BoundaryCommandEntries();
