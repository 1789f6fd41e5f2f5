#pragma once
// Picking in window pixels: the pickers compare the projected nodes (a copy of the node list
// with x, y the window position counted from the top left and z the window depth) and the
// outlines of the elements built from them with a click square, a dragged rectangle or a
// dragged line, and change the selection marks of what they catch. Frozen records are never
// looked at. An element whose node is missing raises pqException from the node look-up; the
// marks changed before it stay.

#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// Kind bits of a pick's update hint; each carries the labels family (0x40000).
constexpr int32_t PICK_HINT_NODES = 0x40001;
constexpr int32_t PICK_HINT_BEAMS = 0x40002;
constexpr int32_t PICK_HINT_SHELL3S = 0x40004;
constexpr int32_t PICK_HINT_SHELL4S = 0x40008;
constexpr int32_t PICK_HINT_BRICKS = 0x40010;
// The seven result families (bits 19 to 25), which every selection update refreshes.
constexpr int32_t PICK_HINT_RESULTS = 0x3F80000;

// 0 sets the selection mark, 1 clears it, any other value toggles it.
void ApplySelectOperation(uint32_t& flags, int op);

// The square of a point pick: 5 pixels each way around the click.
CRect PickSquare(CPoint p);

// Half-open (left and top in, right and bottom out), on the truncated window position.
bool PointInPickRect(const CRect& r, double x, double y);

// Nodes: 'projected' holds one entry per node of 'nodes', in the same order.
bool BoxSelectNodes(const std::vector<pqNd>& projected, IdSortedRecordVector<pqNd>& nodes, CRect rect, int op);
int PickNearestNode(const std::vector<pqNd>& projected, IdSortedRecordVector<pqNd>& nodes, CRect square, int op);

// The rectangle as dragged: dragged right to left, it also catches what it crosses.
bool BoxSelectBeams(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CRect rect, int op);
bool BoxSelectShell3s(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CRect rect, int op);
bool BoxSelectShell4s(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CRect rect, int op);
bool BoxSelectBricks(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CRect rect, int op);

// The nearest hit element (smallest mean depth, the earlier one on a tie) gets the operation;
// its id, or -1.
int PointPickBeam(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CRect square, int op);
int PointPickShell3(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CRect square, int op);
int PointPickShell4(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CRect square, int op);
int PointPickBrick(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CRect square, int op);

// Elements with an edge crossing the line a-b; nodes are never caught by a line.
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CPoint a, CPoint b,
                         int op);
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CPoint a,
                         CPoint b, int op);
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CPoint a,
                         CPoint b, int op);
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CPoint a,
                         CPoint b, int op);

// Nothing is marked: the index (not the id) of the nearest member crossing the square, or -1.
int PickNearestBeam(const std::vector<pqNd>& projected, const IdSortedRecordVector<pqBm>& list, CRect square);

// Where each member's two end nodes stand in the node list (and so in the projected list), -1
// for a node that is not there: made once per model change, it spares the mouse moves a node
// look-up per member.
using BeamEndIndexList = std::vector<std::array<int32_t, 2>>;
BeamEndIndexList BeamEndIndices(const IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqBm>& list);
// PickNearestBeam over those indices: the same answer and the same failure.
int PickNearestBeam(const std::vector<pqNd>& projected, const IdSortedRecordVector<pqBm>& list, CRect square,
                    const BeamEndIndexList& ends);

// Index of the nearest entry (x, y window position, z depth) in the square, or -1.
template <class Point>
int PickNearestProjectedPoint(const std::vector<Point>& points, CRect square)
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        if (!PointInPickRect(square, points[i].x, points[i].y))
            continue;
        if (best < 0 || points[i].z < points[best].z)
            best = i;
    }
    return best;
}

// The lists one selection pick works on.
struct PickLists {
    std::vector<pqNd> Projected;
    IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqBm>* Beams = nullptr;
    IdSortedRecordVector<pqShell3>* Shell3s = nullptr;
    IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    IdSortedRecordVector<pqBrick>* Bricks = nullptr;
};

// The selection mode's steps; each gives the update hint.
// A box of nodes and all element kinds.
int SelectByBox(PickLists& lists, CRect asDragged, int op);
// Node, member, Shell3, Shell4, brick: the first kind hit ends the search.
int SelectByPoint(PickLists& lists, CPoint p, int op);
// Members, Shell3s, Shell4s and bricks crossed by the line.
int SelectByLine(PickLists& lists, CPoint a, CPoint b, int op);
// A drag wider or higher than 10 pixels is a box, anything else a point pick at the press.
int SelectByDrag(PickLists& lists, CRect asDragged, bool dragged, int op);
// A line longer than 5 pixels is a line, anything else a point pick at the press.
int SelectByLineDrag(PickLists& lists, CPoint a, CPoint b, bool dragged, int op);
