#pragma once
// Generators of regular structures. They fill the empty lists they are given with records
// numbered from 1; the caller offsets the ids and places the result in the model.
#include <vector>

#include "libs/zelTools/pqRecords.h"

// A rectangular frame. Each span list gives the span lengths along its axis; the grid
// coordinates along an axis are 0 and the running sums of its spans, so an empty list puts
// every node at 0 along that axis. Nodes are numbered x fastest, then y, then z. With
// makeMembers, members join neighbouring nodes along the three axes (x lines first, then y,
// then z); with makeSupports, every node of the base level gets a support (the first
// coordinate along the vertical axis: 1 for Y, 2 for Z).
void GenerateFrame(std::vector<pqNd>& nodes, std::vector<pqSupt>& supports, std::vector<pqBm>& members,
                   const std::vector<double>& spansX, const std::vector<double>& spansY,
                   const std::vector<double>& spansZ, bool makeMembers, bool makeSupports,
                   int verticalAxis = 1);

// A cylindrical frame about the vertical Y axis. `radii` are the ring radii (absolute values;
// a radius of 0 is one centre node per level), `angles` the angles of the frame lines in
// degrees (absolute, measured from +X towards +Z), `levelSpans` the storey heights. Node
// (r, a, level) lies at x = r cos a, y = level height, z = r sin a; nodes run angle fastest,
// then radius, then level. Members: rings (joined back to the first angle when `closed`),
// radial lines, then columns. Supports on the nodes of the first level.
void GenerateCircularFrame(std::vector<pqNd>& nodes, std::vector<pqSupt>& supports, std::vector<pqBm>& members,
                           const std::vector<double>& radii, const std::vector<double>& angles,
                           const std::vector<double>& levelSpans, bool closed, bool makeSupports);

// Members along a circular arc in the XY plane about the origin: `count` equal members from
// `startAngle` to `endAngle` (degrees, from +X towards +Y) at `radius`.
void GenerateArcBeam(std::vector<pqNd>& nodes, std::vector<pqBm>& members, double radius, double startAngle,
                     double endAngle, int count);

// A rectangular field of shells in the XY plane: the spans of the first list along X, of the
// second along Y. shellType 4 gives Shell4s (nodes counter-clockwise from the lower left
// corner); 3 gives two Shell3s per field. Nodes run x fastest.
void GenerateShell(std::vector<pqNd>& nodes, std::vector<pqShell3>& shell3s, std::vector<pqShell4>& shell4s,
                   const std::vector<double>& spansX, const std::vector<double>& spansY, int shellType);

// Shell4s between rings of points (only their coordinates are read), each ring as long as the
// first: nodes ring by ring from 1, then for each pair of consecutive rings and each point j the
// Shell4 (ring i, j), (ring i + 1, j), (ring i + 1, j + 1), (ring i, j + 1), counter-clockwise
// about +z for rings of growing radius that run counter-clockwise. With closed, the last point
// of each ring joins its first. Rings shorter than the first, or fewer than two, give nothing.
void GenerateShell(std::vector<pqNd>& nodes, std::vector<pqShell4>& shell4s,
                   const std::vector<std::vector<pqNd>>& rings, bool closed);

// Divides one Shell4 into m by n Shell4s by bilinear interpolation of its corners (m along
// its first edge, n along its last). `shell` becomes the field at its first corner and keeps
// its id; the m * n - 1 other fields are appended to newShells with consecutive ids from
// firstShellId, copying the shell's other fields; the (m + 1) * (n + 1) - 4 new nodes are
// appended to newNodes with consecutive ids from firstNodeId. m or n below 1 changes nothing.
void submesh_shell4(std::vector<pqNd>& newNodes, std::vector<pqShell4>& newShells, const pqNd corners[4],
                    pqShell4& shell, int m, int n, int firstNodeId, int firstShellId);
