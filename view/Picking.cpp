/*
 * Tests projected nodes and element outlines against a square, rectangle or line and changes the
 * selection bit of the records it catches. A selection enters through SelectByDrag or
 * SelectByLineDrag, which judge the size of the drag and pass it on to the box, line or point
 * step. That step goes through the lists in PickLists and gathers an update hint. The functions
 * per element kind forward to shared templates, which take the shape from NodeCount. The snap
 * search uses PickNearestBeam, which finds a member without marking it. Nothing is kept between
 * calls; projected nodes must stand in node-list order.
 */
#include "view/Picking.h"

#include "libs/zelTools/pqGeom2d.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "view/MainView.h"

#include <algorithm>
#include <cmath>

void ApplySelectOperation(uint32_t& flags, int op)
{
    if (op == 0)
        flags |= RECORD_SELECTED;
    else if (op == 1)
        flags &= ~RECORD_SELECTED;
    else
        flags ^= RECORD_SELECTED;
}

CRect PickSquare(CPoint p)
{
    return CRect {p.x - 5, p.y - 5, p.x + 5, p.y + 5};
}

bool PointInPickRect(const CRect& r, double x, double y)
{
    // The square around x = 100 runs from 95 to 105: 104.9 truncates to 104 and is in, 105.0 is
    // out.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    return ix >= r.left && ix < r.right && iy >= r.top && iy < r.bottom;
}

namespace {

// PointInPickRect finds nothing in a rectangle whose left exceeds its right, so a drag made
// leftwards or upwards has its sides swapped first.
CRect Normalized(CRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// These overloads give the templates one name for the four node look-ups. The caller's array must
// hold NodeCount entries.
void ElementCorners(pqNd* out, const std::vector<pqNd>& projected, const pqBm& e) { FindBeamNodes(out, projected, e); }
void ElementCorners(pqNd* out, const std::vector<pqNd>& projected, const pqShell3& e)
{
    FindShell3Nodes(out, projected, e);
}
void ElementCorners(pqNd* out, const std::vector<pqNd>& projected, const pqShell4& e)
{
    FindShell4Nodes(out, projected, e);
}
void ElementCorners(pqNd* out, const std::vector<pqNd>& projected, const pqBrick& e)
{
    FindBrickNodes(out, projected, e);
}

// The projected outline of an element as end-point pairs: a member's segment, a shell's sides
// in node order, a brick's twelve edges.
template <class Element>
int ElementEdges(const pqNd* c, double ends[24][3])
{
    // The shape is chosen at compile time. Callers provide 24 end points, enough for the twelve
    // edges of a brick; edge i takes rows 2i and 2i + 1.
    constexpr int n = Element::NodeCount;
    if constexpr (n == 8) {
        return GetBrickEdges(ends, c);
    } else {
        // The wrap-around closes a shell: the last side of a triangle joins corner 2 to corner 0.
        // For a member it would give the same segment a second time, hence the count of 1.
        const int count = n == 2 ? 1 : n;
        for (int i = 0; i < count; ++i) {
            const pqNd& a = c[i];
            const pqNd& b = c[(i + 1) % n];
            ends[2 * i][0] = a.x, ends[2 * i][1] = a.y, ends[2 * i][2] = a.z;
            ends[2 * i + 1][0] = b.x, ends[2 * i + 1][1] = b.y, ends[2 * i + 1][2] = b.z;
        }
        return count;
    }
}

// The average window depth of the corners; NearestHit and PickNearestBeam take the element with
// the smallest value as the one in front.
double MeanDepth(const pqNd* c, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += c[i].z;
    return sum / n;
}

template <class Element>
bool BoxSelect(const std::vector<pqNd>& projected, IdSortedRecordVector<Element>& list, CRect rect, int op)
{
    constexpr int n = Element::NodeCount;
    const CRect r = Normalized(rect);
    // Read from the rectangle as dragged, because Normalized loses the direction. A drag from x =
    // 300 to 120 has right < left and so also catches what it crosses; one from 120 to 300 needs
    // every corner inside.
    const bool crossing = rect.right < rect.left;
    bool any = false;
    for (Element& e : list) {
        if (IsRecordFrozen(e))
            continue;
        pqNd c[n];
        ElementCorners(c, projected, e);
        bool caught = true;
        for (int i = 0; i < n && caught; ++i)
            caught = PointInPickRect(r, c[i].x, c[i].y);
        // Reached when at least one corner is outside. Only edges are tested, so a shell that
        // surrounds the whole rectangle without an edge in it is not caught.
        if (!caught && crossing) {
            double ends[24][3];
            const int edges = ElementEdges<Element>(c, ends);
            for (int i = 0; i < edges && !caught; ++i)
                caught = clipLine(r.left, r.top, r.right, r.bottom, ends[2 * i][0], ends[2 * i][1], ends[2 * i + 1][0],
                                  ends[2 * i + 1][1]);
        }
        if (caught) {
            ApplySelectOperation(e.Flags, op);
            any = true;
        }
    }
    return any;
}

// Gathers the corners in the order given by the index list, which must go round the outline. At
// most four corners fit the local arrays.
bool CentreInPolygon(const pqNd* c, const int* corners, int count, double px, double py)
{
    double xs[4], ys[4];
    for (int i = 0; i < count; ++i) {
        xs[i] = c[corners[i]].x;
        ys[i] = c[corners[i]].y;
    }
    return inpolygon(xs, ys, count, px, py) != 0;
}

template <class Element>
bool PointHits(const pqNd* c, const CRect& s)
{
    constexpr int n = Element::NodeCount;
    if constexpr (n == 2) {
        // A member has no area to click into, so it is hit when its segment passes through the
        // square. Shells and bricks are tested at the centre alone.
        return clipLine(s.left, s.top, s.right, s.bottom, c[0].x, c[0].y, c[1].x, c[1].y);
    } else {
        // The integer division loses nothing for a square from PickSquare: 95 + 105 halves to 100,
        // the clicked pixel.
        const double px = (s.left + s.right) / 2, py = (s.top + s.bottom) / 2;
        if constexpr (n == 8) {
            // Each row goes round one face, with corners 0 to 3 opposite 4 to 7. Two indices
            // swapped within a row would make the outline cross itself and spoil the inside test.
            static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {1, 2, 6, 5},
                                                {0, 3, 7, 4}, {2, 3, 7, 6}, {0, 1, 5, 4}};
            // One face containing the click is enough, whether it is turned to the viewer or away;
            // the depth of the whole brick decides later which element is in front.
            for (const auto& f : faces)
                if (CentreInPolygon(c, f, 4, px, py))
                    return true;
            return false;
        } else {
            static constexpr int order[4] = {0, 1, 2, 3};
            return CentreInPolygon(c, order, n, px, py);
        }
    }
}

// Gives the position in the list, not the id. Frozen elements are passed over before their corners
// are looked up, so a missing node of a frozen element raises nothing.
template <class Element>
int NearestHit(const std::vector<pqNd>& projected, const IdSortedRecordVector<Element>& list, CRect square)
{
    constexpr int n = Element::NodeCount;
    int best = -1;
    double bestDepth = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const Element& e = list[i];
        if (IsRecordFrozen(e))
            continue;
        pqNd c[n];
        ElementCorners(c, projected, e);
        if (!PointHits<Element>(c, square))
            continue;
        const double depth = MeanDepth(c, n);
        // The test for best < 0 accepts the first hit whatever its depth, so the starting value of
        // bestDepth plays no part.
        if (best < 0 || depth < bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

template <class Element>
int PointPick(const std::vector<pqNd>& projected, IdSortedRecordVector<Element>& list, CRect square, int op)
{
    const int i = NearestHit(projected, list, square);
    if (i < 0)
        return -1;
    ApplySelectOperation(list[i].Flags, op);
    return list[i].Id;
}

template <class Element>
bool CrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<Element>& list, CPoint a, CPoint b,
                   int op)
{
    constexpr int n = Element::NodeCount;
    bool any = false;
    for (Element& e : list) {
        if (IsRecordFrozen(e))
            continue;
        pqNd c[n];
        ElementCorners(c, projected, e);
        double ends[24][3];
        const int edges = ElementEdges<Element>(c, ends);
        for (int i = 0; i < edges; ++i) {
            double x = 0, y = 0;
            if (line_intersect2d(ends[2 * i][0], ends[2 * i][1], ends[2 * i + 1][0], ends[2 * i + 1][1], a.x, a.y, b.x,
                                 b.y, &x, &y)) {
                // The operation is applied once per element, and the break is what ensures it: a
                // line through a shell usually crosses two sides, and a toggle done twice would
                // undo itself.
                ApplySelectOperation(e.Flags, op);
                any = true;
                break;
            }
        }
    }
    return any;
}

} // namespace

bool BoxSelectNodes(const std::vector<pqNd>& projected, IdSortedRecordVector<pqNd>& nodes, CRect rect, int op)
{
    const CRect r = Normalized(rect);
    bool any = false;
    // Nodes and projected points are paired by position; the shorter length keeps the loop inside
    // both lists.
    const size_t count = std::min(projected.size(), nodes.size());
    for (size_t i = 0; i < count; ++i) {
        if (IsRecordFrozen(nodes[i]) || !PointInPickRect(r, projected[i].x, projected[i].y))
            continue;
        ApplySelectOperation(nodes[i].Flags, op);
        any = true;
    }
    return any;
}

// Like PickNearestProjectedPoint, but it passes over frozen nodes, applies the operation and gives
// the id instead of the index.
int PickNearestNode(const std::vector<pqNd>& projected, IdSortedRecordVector<pqNd>& nodes, CRect square, int op)
{
    int best = -1;
    const int count = static_cast<int>(std::min(projected.size(), nodes.size()));
    for (int i = 0; i < count; ++i) {
        if (IsRecordFrozen(nodes[i]) || !PointInPickRect(square, projected[i].x, projected[i].y))
            continue;
        if (best < 0 || projected[i].z < projected[best].z)
            best = i;
    }
    if (best < 0)
        return -1;
    ApplySelectOperation(nodes[best].Flags, op);
    return nodes[best].Id;
}

// The typed functions from here on give callers outside this file access to the templates in the
// unnamed namespace.
bool BoxSelectBeams(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CRect rect, int op)
{
    return BoxSelect(projected, list, rect, op);
}
bool BoxSelectShell3s(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CRect rect, int op)
{
    return BoxSelect(projected, list, rect, op);
}
bool BoxSelectShell4s(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CRect rect, int op)
{
    return BoxSelect(projected, list, rect, op);
}
bool BoxSelectBricks(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CRect rect, int op)
{
    return BoxSelect(projected, list, rect, op);
}

int PointPickBeam(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CRect square, int op)
{
    return PointPick(projected, list, square, op);
}
int PointPickShell3(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CRect square, int op)
{
    return PointPick(projected, list, square, op);
}
int PointPickShell4(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CRect square, int op)
{
    return PointPick(projected, list, square, op);
}
int PointPickBrick(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CRect square, int op)
{
    return PointPick(projected, list, square, op);
}

bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBm>& list, CPoint a, CPoint b,
                         int op)
{
    return CrossedByLine(projected, list, a, b, op);
}
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell3>& list, CPoint a,
                         CPoint b, int op)
{
    return CrossedByLine(projected, list, a, b, op);
}
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqShell4>& list, CPoint a,
                         CPoint b, int op)
{
    return CrossedByLine(projected, list, a, b, op);
}
bool SelectCrossedByLine(const std::vector<pqNd>& projected, IdSortedRecordVector<pqBrick>& list, CPoint a,
                         CPoint b, int op)
{
    return CrossedByLine(projected, list, a, b, op);
}

int PickNearestBeam(const std::vector<pqNd>& projected, const IdSortedRecordVector<pqBm>& list, CRect square)
{
    return NearestHit(projected, list, square);
}

BeamEndIndexList BeamEndIndices(const IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqBm>& list)
{
    // The binary search needs the nodes sorted by Id. With ids 1, 2 and 5, a member from 2 to 4
    // gives {1, -1}: the search for 4 stops at 5, which does not match.
    auto indexOf = [&nodes](int32_t id) {
        const auto it =
            std::lower_bound(nodes.begin(), nodes.end(), id, [](const pqNd& n, int32_t v) { return n.Id < v; });
        return it != nodes.end() && it->Id == id ? static_cast<int32_t>(it - nodes.begin()) : -1;
    };
    BeamEndIndexList ends(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        ends[i] = {indexOf(list[i].Nodes[0]), indexOf(list[i].Nodes[1])};
    return ends;
}

int PickNearestBeam(const std::vector<pqNd>& projected, const IdSortedRecordVector<pqBm>& list, CRect square,
                    const BeamEndIndexList& ends)
{
    int best = -1;
    double bestDepth = 0;
    // Members beyond the end of the index list are not looked at, so the indices should be made
    // from the same member list.
    const int count = static_cast<int>(std::min(list.size(), ends.size()));
    for (int i = 0; i < count; ++i) {
        const pqBm& e = list[i];
        if (IsRecordFrozen(e))
            continue;
        pqNd c[2];
        const auto& [a, b] = ends[i];
        // An index that is -1 or lies past the projected list cannot be used, so the look-up by id
        // takes over. As this comes after the frozen test, the failures match those of NearestHit.
        if (a < 0 || b < 0 || a >= static_cast<int>(projected.size()) || b >= static_cast<int>(projected.size()))
            FindBeamNodes(c, projected, e);  // raises for the missing node
        else
            c[0] = projected[a], c[1] = projected[b];
        if (!PointHits<pqBm>(c, square))
            continue;
        const double depth = MeanDepth(c, 2);
        if (best < 0 || depth < bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

// A null list leaves its kind out. The result families are in the hint even when nothing is
// caught; nodes and bricks caught together give 0x3F80000 | 0x40001 | 0x40010 = 0x3FC0011.
int SelectByBox(PickLists& l, CRect asDragged, int op)
{
    int hint = PICK_HINT_RESULTS;
    if (l.Nodes && BoxSelectNodes(l.Projected, *l.Nodes, asDragged, op))
        hint |= PICK_HINT_NODES;
    if (l.Beams && BoxSelectBeams(l.Projected, *l.Beams, asDragged, op))
        hint |= PICK_HINT_BEAMS;
    if (l.Shell3s && BoxSelectShell3s(l.Projected, *l.Shell3s, asDragged, op))
        hint |= PICK_HINT_SHELL3S;
    if (l.Shell4s && BoxSelectShell4s(l.Projected, *l.Shell4s, asDragged, op))
        hint |= PICK_HINT_SHELL4S;
    if (l.Bricks && BoxSelectBricks(l.Projected, *l.Bricks, asDragged, op))
        hint |= PICK_HINT_BRICKS;
    return hint;
}

// Depth is compared only within a kind, so a node in the square wins over a member lying in front
// of it. At most one record is changed per click.
int SelectByPoint(PickLists& l, CPoint p, int op)
{
    const CRect s = PickSquare(p);
    if (l.Nodes && PickNearestNode(l.Projected, *l.Nodes, s, op) != -1)
        return PICK_HINT_RESULTS | PICK_HINT_NODES;
    if (l.Beams && PointPickBeam(l.Projected, *l.Beams, s, op) != -1)
        return PICK_HINT_RESULTS | PICK_HINT_BEAMS;
    if (l.Shell3s && PointPickShell3(l.Projected, *l.Shell3s, s, op) != -1)
        return PICK_HINT_RESULTS | PICK_HINT_SHELL3S;
    if (l.Shell4s && PointPickShell4(l.Projected, *l.Shell4s, s, op) != -1)
        return PICK_HINT_RESULTS | PICK_HINT_SHELL4S;
    if (l.Bricks && PointPickBrick(l.Projected, *l.Bricks, s, op) != -1)
        return PICK_HINT_RESULTS | PICK_HINT_BRICKS;
    return PICK_HINT_RESULTS;
}

int SelectByLine(PickLists& l, CPoint a, CPoint b, int op)
{
    int hint = PICK_HINT_RESULTS;
    if (l.Beams && SelectCrossedByLine(l.Projected, *l.Beams, a, b, op))
        hint |= PICK_HINT_BEAMS;
    if (l.Shell3s && SelectCrossedByLine(l.Projected, *l.Shell3s, a, b, op))
        hint |= PICK_HINT_SHELL3S;
    if (l.Shell4s && SelectCrossedByLine(l.Projected, *l.Shell4s, a, b, op))
        hint |= PICK_HINT_SHELL4S;
    if (l.Bricks && SelectCrossedByLine(l.Projected, *l.Bricks, a, b, op))
        hint |= PICK_HINT_BRICKS;
    return hint;
}

int SelectByDrag(PickLists& l, CRect r, bool dragged, int op)
{
    // Moving exactly 10 pixels still counts as a click, 11 in either direction as a box. The
    // rectangle is passed on unsorted, because BoxSelect reads the direction of the drag from it.
    if (dragged && (std::abs(r.right - r.left) > 10 || std::abs(r.bottom - r.top) > 10))
        return SelectByBox(l, r, op);
    // In the unsorted rectangle left and top are the point where the button went down, even when
    // the drag went leftwards or upwards.
    return SelectByPoint(l, CPoint {r.left, r.top}, op);
}

int SelectByLineDrag(PickLists& l, CPoint a, CPoint b, bool dragged, int op)
{
    // The straight length counts here, not each direction by itself: a drag of 3 by 4 pixels is
    // exactly 5 and stays a click, 4 by 4 is about 5.66 and selects by line.
    if (dragged && std::hypot(double(b.x - a.x), double(b.y - a.y)) > 5.0)
        return SelectByLine(l, a, b, op);
    return SelectByPoint(l, a, op);
}
