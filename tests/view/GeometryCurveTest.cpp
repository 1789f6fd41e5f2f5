// The deflected member curve: offsets along local y, local z or the resultant, the extreme
// station and the central run of positions the rendered members extrude.
#include <cmath>
#include <vector>

#include "tests/view/ViewFixture.h"

namespace {

// Runs the view's deflected-curve computation on a single member of length 10 along X and checks
// the points, the extreme, its index, the direction and the central run. Forces makes up the
// stations and Run collects the outputs; the curve mode and render ratio are read from the view's
// settings, so a test sets them before Run. The curve holds both member ends plus a point for each
// station, which puts station i at index i + 1.
class DeflectedCurve : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        CMainDoc* doc = NewModel();
        View = viewtest::ViewFixture::ViewOf(doc);
        pqNd a, b;
        a.Id = 1;
        b.Id = 2;
        b.x = 10;
        // The member's ends are looked up here by node id, not in the document's nodes.
        View->DeformedNodes = {a, b};
        Beam.Id = 7;
        Beam.Nodes[0] = 1;
        Beam.Nodes[1] = 2;
    }
    // Stations at x = 0, 0.25, 0.5, 0.75, 1 with the given local deflections.
    static pqBmVMD Forces(const std::vector<double>& dy, const std::vector<double>& dz)
    {
        pqBmVMD f;
        f.Id = 7;
        // The loop runs over dy and indexes dz with it, so dz must be at least as long.
        for (std::size_t i = 0; i < dy.size(); ++i) {
            pqVMD s;
            // The position is a fraction of the member's length: 0.5 here lies at x = 5.
            s.Values[0] = 0.25 * static_cast<double>(i);
            s.Values[7] = dy[i];
            s.Values[8] = dz[i];
            f.Stations.push_back(s);
        }
        return f;
    }
    struct Out {
        std::vector<CMainView::CurvePoint> curve;
        // The starting values of -1 are no valid index, so an output left unwritten fails the
        // comparison.
        int first = -1, last = -1, extremeIndex = -1;
        double extreme = -1, direction[3] = {};
    };
    Out Run(const pqBmVMD& forces, double scale)
    {
        Out o;
        View->ComputeDeflectedMemberCurve(o.curve, o.first, o.last, o.extremeIndex, o.extreme, o.direction, forces,
                                          Beam, scale);
        return o;
    }

    viewtest::LoggingView* View = nullptr;
    pqBm Beam;
};

// A member along X in a Y-up model: local y is global Y, local z global Z.
TEST_F(DeflectedCurve, OffsetsFollowTheChosenComponent)
{
    const pqBmVMD forces = Forces({0, 1, 3, 2, 0}, {0, 0, -4, 0, 0});
    // Station 2 deflects by 3 and -4. Scaled by 2 that gives offsets 6 and -8, while the extreme
    // stays unscaled: 3, -4 with its sign, or the resultant sqrt(9 + 16) = 5. The resultant's
    // direction is not taken from that station but from the last one, which has no deflection and
    // gives local y.
    struct Case {
        int mode;
        double extreme;
        double mid[3];  // the curve point of station 2 (x = 0.5) at scale 2
        double direction[3];
    } const cases[] = {
        {2, 3, {5, 6, 0}, {0, 1, 0}},
        {3, -4, {5, 0, -8}, {0, 0, 1}},
        // the resultant points along the actual deflection: dz below zero goes down in Z
        {0, 5, {5, 6, -8}, {0, 1, 0}},
        {1, 5, {5, 6, -8}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        View->Settings.DeflectionCurve = c.mode;
        const Out o = Run(forces, 2);
        ASSERT_EQ(o.curve.size(), 7u) << c.mode;
        EXPECT_DOUBLE_EQ(o.curve.front()[0], 0);
        EXPECT_DOUBLE_EQ(o.curve.back()[0], 10);
        EXPECT_DOUBLE_EQ(o.extreme, c.extreme) << c.mode;
        EXPECT_EQ(o.extremeIndex, 3) << c.mode;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o.curve[3][k], c.mid[k], 1e-12) << c.mode << " " << k;
            EXPECT_NEAR(o.direction[k], c.direction[k], 1e-12) << c.mode << " " << k;
        }
    }
}

TEST_F(DeflectedCurve, ResultantDirectionIsTheLastStations)
{
    View->Settings.DeflectionCurve = 0;
    // The last station deflects by (0, 2), which normalises to local z.
    const Out o = Run(Forces({0, 1, 0}, {0, 0, 2}), 1);
    EXPECT_NEAR(o.direction[1], 0, 1e-12);
    EXPECT_NEAR(o.direction[2], 1, 1e-12);
}

TEST_F(DeflectedCurve, StationZeroHoldingTheExtremeKeepsIndexZero)
{
    View->Settings.DeflectionCurve = 2;
    // Stations 0 and 3 tie at a magnitude of 5: the first one wins and keeps its sign. Its index
    // is 0, not the 1 that i + 1 would give.
    const Out o = Run(Forces({-5, 1, 0, 5, 0}, {0, 0, 0, 0, 0}), 1);
    EXPECT_DOUBLE_EQ(o.extreme, -5);
    EXPECT_EQ(o.extremeIndex, 0);
}

TEST_F(DeflectedCurve, NoStationsGiveTheStraightLine)
{
    View->Settings.DeflectionCurve = 2;
    View->Settings.MemberRenderRatio = 0.5;
    const Out o = Run(pqBmVMD {}, 3);
    ASSERT_EQ(o.curve.size(), 2u);
    EXPECT_DOUBLE_EQ(o.curve[1][0], 10);
    EXPECT_DOUBLE_EQ(o.extreme, 0);
    EXPECT_EQ(o.extremeIndex, 0);
    // With only the two ends to choose from, the run covers the whole line even at ratio 0.5.
    EXPECT_EQ(o.first, 0);
    EXPECT_EQ(o.last, 1);
}

// Positions 0, 0, 0.25, 0.5, 0.75, 1, 1.
TEST_F(DeflectedCurve, FirstAndLastIndexBoundTheCentralFraction)
{
    const pqBmVMD forces = Forces({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    struct Case {
        double ratio;
        // The run reaches to the nearest positions strictly outside the fraction. Ratio 0.5 spans
        // 0.25 to 0.75, so it starts at index 1 (position 0) and ends at 5 (position 1); ratio 0
        // spans only 0.5 and gives 2 and 4. Ratio 1 has nothing outside and takes both ends.
        int first, last;
    } const cases[] = {{0.5, 1, 5}, {0, 2, 4}, {1, 0, 6}, {0.8, 1, 5}};
    for (const Case& c : cases) {
        View->Settings.MemberRenderRatio = c.ratio;
        const Out o = Run(forces, 1);
        EXPECT_EQ(o.first, c.first) << c.ratio;
        EXPECT_EQ(o.last, c.last) << c.ratio;
    }
}

TEST_F(DeflectedCurve, AMissingNodeThrows)
{
    // No deformed node has id 9.
    Beam.Nodes[1] = 9;
    EXPECT_THROW(Run(Forces({0}, {0}), 1), pqException);
}

} // namespace
