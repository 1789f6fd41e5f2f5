// The pickers over hand-made projected node lists (window pixels, y down, z the depth).
#include <gtest/gtest.h>

#include "libs/zelTools/pqException.h"
#include "view/MainView.h"
#include "view/Picking.h"

namespace {

pqNd Nd(int id, double x, double y, double z = 0.5, uint32_t flags = 0)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    n.Flags = flags;
    return n;
}

pqBm Bm(int id, int a, int b, uint32_t flags = 0)
{
    pqBm e;
    e.Id = id;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    e.Flags = flags;
    return e;
}

pqShell4 Sh4(int id, int a, int b, int c, int d)
{
    pqShell4 e;
    e.Id = id;
    e.Nodes[0] = a, e.Nodes[1] = b, e.Nodes[2] = c, e.Nodes[3] = d;
    return e;
}

// The model's nodes; the projected list is the same here (the window positions are given).
struct Model {
    std::vector<pqNd> Nodes;
    std::vector<pqBm> Beams;
    std::vector<pqShell3> Shell3s;
    std::vector<pqShell4> Shell4s;
    std::vector<pqBrick> Bricks;
    PickLists Lists()
    {
        PickLists l;
        l.Projected = Nodes;
        l.Nodes = &Nodes;
        l.Beams = &Beams;
        l.Shell3s = &Shell3s;
        l.Shell4s = &Shell4s;
        l.Bricks = &Bricks;
        return l;
    }
};

bool Sel(const auto& r) { return IsRecordSelected(r); }

} // namespace

// A member poking out of the box on the right: only a box dragged right to left catches it;
// its node inside is caught either way.
TEST(Picking, BoxDirectionDecidesCrossing)
{
    struct Case {
        CRect asDragged;
        bool member;
    } cases[] = {
        {{10, 10, 100, 100}, false}, // left to right
        {{100, 10, 10, 100}, true},  // right to left
        {{100, 100, 10, 10}, true},  // right to left, bottom up
        {{10, 100, 100, 10}, false}, // left to right, bottom up
    };
    for (const Case& c : cases) {
        Model m;
        m.Nodes = {Nd(1, 50, 50), Nd(2, 150, 50)};
        m.Beams = {Bm(7, 1, 2)};
        PickLists l = m.Lists();
        const int hint = SelectByBox(l, c.asDragged, 2);
        EXPECT_EQ(Sel(m.Beams[0]), c.member) << c.asDragged.left << "," << c.asDragged.right;
        EXPECT_TRUE(Sel(m.Nodes[0]));
        EXPECT_FALSE(Sel(m.Nodes[1]));
        EXPECT_EQ(hint, PICK_HINT_RESULTS | PICK_HINT_NODES | (c.member ? PICK_HINT_BEAMS : 0));
    }
}

// Left and top in, right and bottom out, on truncated positions.
TEST(Picking, BoxEdgesFollowHalfOpenRule)
{
    std::vector<pqNd> nodes = {Nd(1, 10, 10), Nd(2, 19.9, 19.9), Nd(3, 20, 15), Nd(4, 15, 20), Nd(5, 9.9, 15)};
    const std::vector<pqNd> projected = nodes;
    EXPECT_TRUE(BoxSelectNodes(projected, nodes, CRect {20, 20, 10, 10}, 0));
    const bool expected[] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sel(nodes[i]), expected[i]) << nodes[i].Id;
}

// A drag of at most 10 pixels either way is a point pick at the press point; a 5-pixel line too.
TEST(Picking, SmallDragsArePointPicks)
{
    struct Case {
        CRect asDragged;
        bool dragged;
        bool caught; // the node at (55, 55)
    } cases[] = {
        {{50, 50, 60, 60}, true, false}, // 10 x 10: the square around (50, 50) leaves 55 out
        {{50, 50, 61, 60}, true, true},  // 11 wide: a box
        {{50, 50, 60, 61}, true, true},
        {{50, 50, 80, 80}, false, false}, // not dragged
        {{53, 53, 80, 80}, false, true},  // not dragged: point pick at the press point
    };
    for (const Case& c : cases) {
        Model m;
        m.Nodes = {Nd(1, 55, 55)};
        PickLists l = m.Lists();
        SelectByDrag(l, c.asDragged, c.dragged, 2);
        EXPECT_EQ(Sel(m.Nodes[0]), c.caught) << c.asDragged.right << "," << c.asDragged.bottom;
    }

    // A member crossing y = 2 and a node near the press point: a line picks the member only,
    // a line of 5 pixels or less is a point pick and takes the node.
    struct LineCase {
        CPoint end;
        bool node, member;
    } lines[] = {{{3, 4}, true, false}, {{3, 5}, false, true}};
    for (const LineCase& c : lines) {
        Model m;
        m.Nodes = {Nd(1, 1, 1), Nd(2, -10, 2), Nd(3, 10, 2)};
        m.Beams = {Bm(4, 2, 3)};
        PickLists l = m.Lists();
        SelectByLineDrag(l, CPoint {0, 0}, c.end, true, 2);
        EXPECT_EQ(Sel(m.Nodes[0]), c.node);
        EXPECT_EQ(Sel(m.Beams[0]), c.member);
    }
}

// Node before member before Shell3 before Shell4 before brick; the first kind hit ends it.
TEST(Picking, PointPickPriorityAndEmptyClick)
{
    Model m;
    // A Shell4 (0..100 square), a member across its middle, a node on the member.
    m.Nodes = {Nd(1, 0, 0), Nd(2, 100, 0), Nd(3, 100, 100), Nd(4, 0, 100), Nd(5, 20, 50), Nd(6, 80, 50),
               Nd(7, 50, 50)};
    m.Beams = {Bm(10, 5, 6)};
    m.Shell4s = {Sh4(20, 1, 2, 3, 4)};
    PickLists l = m.Lists();
    EXPECT_EQ(SelectByPoint(l, {50, 50}, 2), PICK_HINT_RESULTS | PICK_HINT_NODES);
    EXPECT_TRUE(Sel(m.Nodes[6]));
    EXPECT_FALSE(Sel(m.Beams[0]));
    EXPECT_EQ(SelectByPoint(l, {30, 52}, 2), PICK_HINT_RESULTS | PICK_HINT_BEAMS);
    EXPECT_FALSE(Sel(m.Shell4s[0]));
    EXPECT_EQ(SelectByPoint(l, {30, 80}, 2), PICK_HINT_RESULTS | PICK_HINT_SHELL4S);
    EXPECT_TRUE(Sel(m.Shell4s[0]));
    EXPECT_EQ(SelectByPoint(l, {300, 300}, 2), 0x3F80000);

    // Without Ctrl a second click toggles off, with Ctrl (operation 0) it stays selected.
    SelectByPoint(l, {50, 50}, 2);
    EXPECT_FALSE(Sel(m.Nodes[6]));
    SelectByPoint(l, {50, 50}, 0);
    SelectByPoint(l, {50, 50}, 0);
    EXPECT_TRUE(Sel(m.Nodes[6]));

    // A frozen node does not hide the member behind it; a frozen member is not picked.
    m.Nodes[6].Flags = RECORD_FROZEN;
    l = m.Lists();
    EXPECT_EQ(SelectByPoint(l, {50, 50}, 0), PICK_HINT_RESULTS | PICK_HINT_BEAMS);
    m.Beams[0].Flags = RECORD_FROZEN;
    EXPECT_EQ(SelectByPoint(l, {50, 50}, 1), PICK_HINT_RESULTS | PICK_HINT_SHELL4S);
    EXPECT_EQ(m.Beams[0].Flags, RECORD_FROZEN);
    EXPECT_EQ(m.Nodes[6].Flags, RECORD_FROZEN);
}

// The smaller mean depth wins; on a tie the earlier record.
TEST(Picking, DepthDecidesAndTiesGoToTheEarlier)
{
    struct Case {
        double depthA, depthB;
        int winner;
    } cases[] = {{0.6, 0.4, 21}, {0.4, 0.6, 20}, {0.5, 0.5, 20}};
    for (const Case& c : cases) {
        std::vector<pqNd> nodes;
        for (int k = 0; k < 2; ++k) {
            const double d = k ? c.depthB : c.depthA;
            const int base = 1 + 4 * k;
            nodes.push_back(Nd(base, 0, 0, d));
            nodes.push_back(Nd(base + 1, 100, 0, d));
            nodes.push_back(Nd(base + 2, 100, 100, d));
            nodes.push_back(Nd(base + 3, 0, 100, d));
        }
        std::vector<pqShell4> shells = {Sh4(20, 1, 2, 3, 4), Sh4(21, 5, 6, 7, 8)};
        EXPECT_EQ(PointPickShell4(nodes, shells, PickSquare({50, 50}), 0), c.winner);

        // Nodes: the same rule.
        std::vector<pqNd> twin = {Nd(1, 50, 50, c.depthA), Nd(2, 51, 51, c.depthB)};
        const std::vector<pqNd> projected = twin;
        EXPECT_EQ(PickNearestNode(projected, twin, PickSquare({50, 50}), 0), c.winner - 19);
    }
}

// A brick is hit through any of its faces; its twelve edges are crossed by a line.
TEST(Picking, BricksByFaceAndEdge)
{
    std::vector<pqNd> nodes = {Nd(1, 0, 0), Nd(2, 40, 0), Nd(3, 40, 40), Nd(4, 0, 40),
                               Nd(5, 60, 20), Nd(6, 100, 20), Nd(7, 100, 60), Nd(8, 60, 60)};
    pqBrick b;
    b.Id = 9;
    for (int i = 0; i < 8; ++i)
        b.Nodes[i] = i + 1;
    std::vector<pqBrick> bricks = {b};
    EXPECT_EQ(PointPickBrick(nodes, bricks, PickSquare({80, 50}), 2), 9); // the back face only
    EXPECT_EQ(PointPickBrick(nodes, bricks, PickSquare({5, 55}), 2), -1);
    EXPECT_TRUE(SelectCrossedByLine(nodes, bricks, {70, 0}, {70, 10}, 2)); // crosses edge 2-6
    EXPECT_FALSE(Sel(bricks[0]));
    EXPECT_FALSE(SelectCrossedByLine(nodes, bricks, {110, 0}, {120, 90}, 2));
}

// The nearest-member helper gives the index and marks nothing; a missing node raises and
// keeps the marks made before it.
TEST(Picking, NearestBeamAndMissingNode)
{
    std::vector<pqNd> nodes = {Nd(1, 0, 10, 0.7), Nd(2, 100, 10, 0.7), Nd(3, 0, 12, 0.2), Nd(4, 100, 12, 0.2)};
    std::vector<pqBm> beams = {Bm(30, 1, 2), Bm(40, 3, 4)};
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 11})), 1);
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 40})), -1);
    EXPECT_FALSE(Sel(beams[1]));
    // The kept end indices give the same answers; a frozen member is passed over either way.
    const BeamEndIndexList ends = BeamEndIndices(nodes, beams);
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 11}), ends), 1);
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 40}), ends), -1);
    beams[1].Flags = RECORD_FROZEN;
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 11}), ends), 0);
    EXPECT_EQ(PickNearestBeam(nodes, beams, PickSquare({50, 11})), 0);
    beams[1].Flags = 0;
    std::vector<pqBm> missing = {Bm(60, 1, 99)};
    EXPECT_THROW(PickNearestBeam(nodes, missing, PickSquare({50, 11}), BeamEndIndices(nodes, missing)), pqException);

    beams.push_back(Bm(50, 1, 99));
    EXPECT_THROW(BoxSelectBeams(nodes, beams, CRect {-5, 0, 120, 20}, 0), pqException);
    EXPECT_TRUE(Sel(beams[0]));
    EXPECT_TRUE(Sel(beams[1]));
}

TEST(Picking, NearestProjectedGridPoint)
{
    std::vector<ProjectedGridPoint> grid(3);
    grid[0].x = 10, grid[0].y = 10, grid[0].z = 0.5;
    grid[1].x = 12, grid[1].y = 11, grid[1].z = 0.3;
    grid[2].x = 40, grid[2].y = 40, grid[2].z = 0.1;
    EXPECT_EQ(PickNearestProjectedPoint(grid, PickSquare({11, 11})), 1);
    EXPECT_EQ(PickNearestProjectedPoint(grid, PickSquare({6, 6})), 0); // 12 is outside the half-open square
    EXPECT_EQ(PickNearestProjectedPoint(grid, PickSquare({70, 70})), -1);
    EXPECT_EQ(PickNearestProjectedPoint(std::vector<ProjectedGridPoint> {}, PickSquare({0, 0})), -1);
}
