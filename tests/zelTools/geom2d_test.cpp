#include <gtest/gtest.h>

#include "libs/zelTools/pqGeom2d.h"

// Rectangle (10, 10)-(20, 20); segments inside, crossing, touching, passing by.
TEST(Geom2d, ClipLineCountsTouchingSegments)
{
    struct Case {
        double ax, ay, bx, by;
        bool hit;
    } cases[] = {
        {12, 12, 18, 18, true},  // inside
        {0, 15, 30, 15, true},   // through
        {0, 0, 10, 10, true},    // ends on a corner
        {0, 20, 30, 20, true},   // runs along the bottom edge
        {0, 21, 30, 21, false},  // just below
        {0, 0, 9, 30, false},    // left of it
        {0, 25, 25, 0, true},    // cuts a corner
        {0, 45, 45, 0, false},   // misses the far corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipLine(10, 10, 20, 20, c.ax, c.ay, c.bx, c.by), c.hit) << c.ax << "," << c.ay;
        // Corners in any order.
        EXPECT_EQ(clipLine(20, 20, 10, 10, c.bx, c.by, c.ax, c.ay), c.hit);
    }
}

TEST(Geom2d, InPolygonCountsItsEdges)
{
    const double xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
    EXPECT_TRUE(inpolygon(xs, ys, 4, 5, 5));
    EXPECT_TRUE(inpolygon(xs, ys, 4, 10, 5));  // on the right edge
    EXPECT_TRUE(inpolygon(xs, ys, 4, 0, 0));   // a corner
    EXPECT_FALSE(inpolygon(xs, ys, 4, 10.5, 5));
    EXPECT_FALSE(inpolygon(xs, ys, 4, -1, 5));
    // A concave L: its notch is outside.
    const double lx[6] = {0, 10, 10, 5, 5, 0}, ly[6] = {0, 0, 5, 5, 10, 10};
    EXPECT_FALSE(inpolygon(lx, ly, 6, 8, 8));
    EXPECT_TRUE(inpolygon(lx, ly, 6, 2, 8));
    EXPECT_FALSE(inpolygon(xs, ys, 2, 5, 0)); // no area
}

TEST(Geom2d, SegmentIntersection)
{
    double x = -1, y = -1;
    EXPECT_TRUE(line_intersect2d(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_TRUE(line_intersect2d(0, 0, 10, 0, 10, 0, 10, 5, &x, &y)); // touching ends
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_TRUE(line_intersect2d(0, 0, 10, 0, 5, 0, 20, 0, &x, &y)); // collinear overlap
    EXPECT_FALSE(line_intersect2d(0, 0, 10, 0, 11, 0, 20, 0, &x, &y)); // collinear apart
    EXPECT_FALSE(line_intersect2d(0, 0, 10, 0, 0, 1, 10, 1, &x, &y));  // parallel
    EXPECT_FALSE(line_intersect2d(0, 0, 10, 10, 0, 10, 4, 6.5, &x, &y)); // stops short
}

TEST(Geom2d, PerpendicularFootMustLieOnTheSegment)
{
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    double foot[3] = {-7, -7, -7};
    const double above[3] = {4, 3, 2};
    ASSERT_TRUE(perperdicularPtPointSegment(above, a, b, foot));
    EXPECT_DOUBLE_EQ(foot[0], 4);
    EXPECT_DOUBLE_EQ(foot[1], 0);
    EXPECT_DOUBLE_EQ(foot[2], 0);
    const double atEnd[3] = {10, 5, 0};
    EXPECT_TRUE(perperdicularPtPointSegment(atEnd, a, b, foot));
    EXPECT_DOUBLE_EQ(foot[0], 10);
    double untouched[3] = {-7, -7, -7};
    const double beyond[3] = {10.5, 5, 0};
    EXPECT_FALSE(perperdicularPtPointSegment(beyond, a, b, untouched));
    EXPECT_DOUBLE_EQ(untouched[0], -7);
    EXPECT_FALSE(perperdicularPtPointSegment(above, a, a, untouched)); // no segment
}
