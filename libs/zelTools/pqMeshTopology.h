#pragma once
// Shape tests and look-ups the mesh model commands make on members and mesh records.

#include <vector>

#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqMeshRecords.h"

// The members form one simple loop: each end node used by exactly two of them, all connected.
// No members is not a loop.
bool isClosed(const std::vector<pqBm>& members);
// The members form one connected graph through their end nodes (no members: false).
bool isConnected(const std::vector<pqBm>& members);
// The members hold a cycle (a loop of any size, or a member repeated between two nodes).
bool hasCycle(const std::vector<pqBm>& members);

// The id of the first point, in name order, at exactly these coordinates; -1 when none.
int FindMeshPointAt(const pqMesh& mesh, double x, double y, double z);
// The id of the first straight curve, in name order, between these two points (either way
// round); -1 when none.
int FindMeshCurveByPoints(const pqMesh& mesh, int pointA, int pointB);
