#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libs/zelTools/pqArc.h"
#include "libs/zelTools/pqPointMath.h"

TEST(PointMath, InterpolateAndDistance)
{
    const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    double p[3];
    pt_interpolate(p, a, b, 0.25);
    EXPECT_DOUBLE_EQ(p[0], 1.75);
    EXPECT_DOUBLE_EQ(p[1], 3.0);
    EXPECT_DOUBLE_EQ(calc_distance(a, b), 5.0);
}

// The arc passes through its middle point whichever side of the chord it lies on; three
// points on a line give the straight segment.
TEST(Arc, PolylineRunsFromStartThroughMiddleToEnd)
{
    const struct {
        double Middle[3];
        double Sweep;  // radians expected
    } cases[] = {
        {{0, 1, 0}, M_PI},           // half circle over the top
        {{0, -1, 0}, M_PI},          // the other half
        {{-1, 0, 0}, 3 * M_PI / 2},  // start (1,0), end (0,1) the long way round
    };
    const double start[3] = {1, 0, 0};
    for (const auto& c : cases) {
        const double end[3] = {c.Sweep > 3.5 ? 0.0 : -1.0, c.Sweep > 3.5 ? 1.0 : 0.0, 0};
        pqArc arc(start, c.Middle, end);
        ASSERT_TRUE(arc.IsCircular());
        EXPECT_NEAR(arc.Radius(), 1, 1e-12);
        std::vector<pqArc::Point> pts;
        arc.calculateArcPoints(pts, 50);
        ASSERT_EQ(pts.size(), 50u);
        EXPECT_DOUBLE_EQ(pts.back()[0], end[0]);
        double sweep = 0, nearest = 1e9;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            sweep += std::hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]);
            nearest = std::min(nearest, std::hypot(pts[i][0] - c.Middle[0], pts[i][1] - c.Middle[1]));
        }
        EXPECT_NEAR(sweep, c.Sweep, 0.01);
        EXPECT_LT(nearest, 0.1);
    }

    const double a[3] = {0, 0, 0}, m[3] = {1, 1, 1}, b[3] = {2, 2, 2};
    pqArc line(a, m, b);
    EXPECT_FALSE(line.IsCircular());
    std::vector<pqArc::Point> pts;
    line.calculateArcPoints(pts, 3);
    EXPECT_DOUBLE_EQ(pts[1][0], 1.0);
}
