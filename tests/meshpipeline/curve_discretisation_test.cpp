#include "meshgen/pipeline/curve_discretisation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "meshgen/pipeline/edge_points.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

constexpr double PI = 3.141592653589793;

double dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

TEST(CurveDiscretisation, StepCountsOfStraightCurvesAndPolylines)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> pts;
        double step;
        int expected_points;
    };
    // Segments: round(L/step), at least 2 (straight) or 4 (polyline), raised to even.
    const Case cases[] = {
        {"QL1", {"PA", "PB"}, 0.3, 5},         // 3.83 -> 3 -> 4 segments
        {"QL1", {"PA", "PB"}, 2.0, 3},         // longer than the curve: 2 segments
        {"QL1", {"PA", "PB"}, 1.0, 3},         // exactly its length: 1 -> 2
        {"Q1", {"PA", "PM", "PN", "PB"}, 2.0, 5},  // polyline: at least 4 segments
        {"QL1", {"PA", "PB"}, 1.0 / 998, 999},  // 998 segments pass
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("PA", 0, 0);
        m.point("PM", 0.3, 0);
        m.point("PN", 0.6, 0);
        m.point("PB", 1, 0);
        int cv = m.curve(c.name, c.pts, c.step);
        ASSERT_EQ(m.discretise(), 1) << c.step << messages.text();
        const Curve& curve = m.curves[cv];
        EXPECT_EQ(curve.num_nodes, c.expected_points) << c.step;
        EXPECT_NEAR(curve.length, 1.0, 1e-12);
        double spacing = 1.0 / (c.expected_points - 1);
        for (int j = 1; j < curve.num_nodes; ++j)
            EXPECT_NEAR(dist(m.new_points[curve.nodes_id[j]], m.new_points[curve.nodes_id[j + 1]]), spacing, 1e-9);
        // Generated points are named after their place in the list; the ends are the input points.
        EXPECT_STREQ(m.new_points[curve.nodes_id[1]].name, "PA");
        EXPECT_STREQ(m.new_points[curve.nodes_id[curve.num_nodes]].name, "PB");
    }
}

TEST(CurveDiscretisation, TooManyPointsOnOneCurveAskForTheLimit)
{
    MeshModel m;
    MessageCapture messages;
    m.point("PA", 0, 0);
    m.point("PB", 1, 0);
    m.curve("QL1", {"PA", "PB"}, 1.0 / 1000);  // 1000 segments, 1001 points
    EXPECT_EQ(m.discretise(), 0);
    EXPECT_TRUE(messages.contains("Increase MAX_POINTS_PER_CURVE in tessalin.h (currently =1000)\n"));
}

TEST(CurveDiscretisation, InteriorInputPointKeepsItsNameWhereAPointFallsOnIt)
{
    MeshModel m;
    MessageCapture messages;
    m.point("PA", 0, 0);
    m.point("PM", 1, 0);
    m.point("PN", 2, 0);
    m.point("PB", 4, 0);
    int cv = m.curve("Q1", {"PA", "PM", "PN", "PB"}, 1.0);
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    const Curve& curve = m.curves[cv];
    ASSERT_EQ(curve.num_nodes, 5);
    EXPECT_STREQ(m.new_points[curve.nodes_id[2]].name, "PM");
    EXPECT_STREQ(m.new_points[curve.nodes_id[3]].name, "PN");
    EXPECT_EQ(m.points[m.find_point("PM")].new_point, curve.nodes_id[2]);
    EXPECT_STREQ(m.new_points[curve.nodes_id[4]].name, "P$000004");
}

TEST(CurveDiscretisation, ArcsRunFromTheFirstPointThroughTheMiddleOne)
{
    struct Case {
        double a[2], b[2], e[2];
        double theta;
    };
    const Case cases[] = {
        {{-1, 0}, {0, 1}, {1, 0}, PI},           // half circle, A opposite E
        {{1, 0}, {0, -1}, {0, 1}, 3 * PI / 2},  // the long way round
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("PA", c.a[0], c.a[1]);
        m.point("PB", c.b[0], c.b[1]);
        m.point("PE", c.e[0], c.e[1]);
        int cv = m.curve("C1", {"PA", "PB", "PE"}, 0.1);
        ASSERT_EQ(m.discretise(), 1) << messages.text();
        const Curve& curve = m.curves[cv];
        EXPECT_NEAR(curve.length, c.theta, 1e-12);
        EXPECT_NEAR(curve.radius, 1.0, 1e-12);
        EXPECT_NEAR(curve.centre[0], 0.0, 1e-12);
        // Every point on the circle, spaced evenly, and the middle input point is passed.
        bool passes_b = false;
        for (int j = 1; j <= curve.num_nodes; ++j) {
            const Point& p = m.new_points[curve.nodes_id[j]];
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
            passes_b |= std::hypot(p.x - c.b[0], p.y - c.b[1]) < 0.06;
        }
        EXPECT_TRUE(passes_b);
        EXPECT_EQ((curve.num_nodes - 1) % 2, 0);
    }
}

TEST(CurveDiscretisation, BadArcsAreRefused)
{
    struct Case {
        std::initializer_list<const char*> names;
        const char* message;
    };
    const Case cases[] = {
        {{"PA", "PM", "PE"}, "Probable reason: points of arc C1 inlined."},
        {{"PA", "PB", "PZ", "PE"}, "belong to one and the same plane."},
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("PA", -1, 0);
        m.point("PM", 0, 0);  // on the chord: collinear with PA and PE
        m.point("PB", 0, 1);
        m.point("PZ", 0.5, 0.5, 0.1);
        m.point("PE", 1, 0);
        m.curve("C1", c.names, 0.1);
        EXPECT_EQ(m.discretise(), 0);
        EXPECT_TRUE(messages.contains(c.message)) << messages.text();
    }
}

TEST(CurveDiscretisation, NearlyCoincidentEndsOfTwoCurvesAreAnError)
{
    for (const char* far_name : {"PC", "PINT1"}) {
        MeshModel m;
        MessageCapture messages;
        m.point("PA", 0, 0);
        m.point("PB", 1, 0);
        m.point(far_name, 1 + 5e-7, 0);
        m.point("PD", 2, 0);
        m.curve("QL1", {"PA", "PB"}, 1.0);
        m.curve("QL2", {far_name, "PD"}, 1.0);
        bool pint = std::string(far_name) == "PINT1";
        EXPECT_EQ(m.discretise(), pint ? 1 : 0);
        EXPECT_EQ(messages.contains("In CURVE.C: two coincident points"), !pint);
    }
}

TEST(CurveDiscretisation, ArcHalvesMeetAtTheAngularMidpoint)
{
    MeshModel m;
    MessageCapture messages;
    m.point("PA", 1, 0);
    m.point("PB", 0, 1);
    m.point("PE", -1, 0);
    int c = m.curve("C1", {"PA", "PB", "PE"}, 0.2);
    ASSERT_EQ(divide_arc_to_2(0, c, &m.num_points, m.points, &m.num_curves, m.curves), 1) << messages.text();
    ASSERT_EQ(m.num_curves, 2);
    const Curve& first = m.curves[c];
    const Curve& second = m.curves[2];
    EXPECT_STREQ(second.name, "C@000002");
    EXPECT_EQ(first.num_points, second.num_points);
    // Half length pi/2 with step 0.2: round(7.85) = 8 segments per half.
    EXPECT_EQ(first.num_points, 9);
    // The middle input point PB sits at the midpoint and is reused there.
    EXPECT_STREQ(first.points_name[first.num_points], "PB");
    EXPECT_STREQ(second.points_name[1], "PB");
    EXPECT_STREQ(second.points_name[second.num_points], "PE");
    for (int k = 1; k <= m.num_points; ++k)
        EXPECT_NEAR(std::hypot(m.points[k].x, m.points[k].y), 1.0, 1e-12);
}

TEST(EdgePoints, LengthsRunForwardOnEdgeOneAndBackwardOnEdgeThree)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 1, 0);
    m.point("P3", 1, 1);
    m.point("P4", 0, 1);
    m.curve("QL1", {"P1", "P2"}, 0.25);
    m.curve("QL2", {"P2", "P3"}, 0.5);
    m.curve("QL3", {"P3", "P4"}, 0.25);
    m.curve("QL4", {"P4", "P1"}, 0.5);
    int p = m.patch("R1", PATCH_BILINEAR, {{"QL1"}, {"QL2"}, {"QL3"}, {"QL4"}});
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    double values[16];
    ASSERT_EQ(computeEdgeArcLengths(m.new_points.data(), m.curves, m.patches[p], 1, values), 5);
    ASSERT_EQ(computeEdgeArcLengths(m.new_points.data(), m.curves, m.patches[p], 1, values), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(values[i], 0.25 * (i - 1), 1e-15);
    ASSERT_EQ(computeEdgeArcLengths(m.new_points.data(), m.curves, m.patches[p], 3, values), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(values[i], 1 - 0.25 * (i - 1), 1e-15);

    // The same parameters give back the curve's own points.
    ASSERT_EQ(computeEdgeArcLengths(m.new_points.data(), m.curves, m.patches[p], 1, values), 5);
    Point out[6] = {};
    ASSERT_EQ(generatePointsOnEdge(m.patches[p], 1, m.new_points.data(), m.curves, 5, values, out), 1);
    const Curve& c1 = m.curves[1];
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(out[i].x, m.new_points[c1.nodes_id[i]].x);
}

TEST(EdgePoints, CurvesThatDoNotJoinAreReported)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 1, 0);
    m.point("P3", 2, 0);
    m.point("P4", 3, 0);
    m.curve("QL1", {"P1", "P2"}, 0.5);
    m.curve("QL2", {"P3", "P4"}, 0.5);
    int p = m.patch("R1", PATCH_BILINEAR, {{"QL1", "QL2"}});
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    double params[4] = {0, 0, 0.5, 1};
    Point out[4] = {};
    EXPECT_EQ(generatePointsOnEdge(m.patches[p], 1, m.new_points.data(), m.curves, 3, params, out), 0);
    EXPECT_TRUE(messages.contains(" Internal error in generatePointsOnEdge():\n icur=1  !=  nCurves=2\n"));
}

TEST(CurveDiscretisation, InternalPointReadWithStepAndRadTakesTheCurveWhateverTheValues)
{
    // The reader's flag decides, so STEP 0 and a negative STEP count as given.
    for (double step : {0.0, -1.0, 0.5}) {
        for (int read_with_parameters : {0, 1}) {
            MeshModel m;
            MessageCapture messages;
            m.point("PA", 0, 0);
            m.point("PM", 1, 0);
            m.point("PB", 4, 0);
            int pint = m.point("PINT1", 1, 0);
            m.points[pint].step = m.points[pint].step_input = step;
            m.points[pint].read_with_step_and_rad = read_with_parameters;
            tessaline::copy_name(m.points[pint].subregion_input, "R1");
            int cv = m.curve("Q1", {"PA", "PM", "PB"}, 1.0);
            ASSERT_EQ(m.discretise(), 1) << messages.text();
            EXPECT_EQ(m.points[pint].curve, read_with_parameters ? cv : 0) << "step " << step;
        }
    }
}
