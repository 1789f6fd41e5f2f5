#include <gtest/gtest.h>

#include <cmath>

#include "libs/zelTools/pqVectorMath.h"

namespace {

struct V {
    double c[3];
    const double* p() const { return c; }
    double x() const { return c[0]; }
    double y() const { return c[1]; }
    double z() const { return c[2]; }
};

}  // namespace

// The product is right-handed: swapping the operands would flip every sign below.
TEST(VectorMath, CrossIsRightHandedAndMayOverwriteAnInput)
{
    const struct {
        V u, v, want;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 0, 0}, {-4, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        double out[3];
        cross(out, c.u.p(), c.v.p());
        EXPECT_DOUBLE_EQ(out[0], c.want.x());
        EXPECT_DOUBLE_EQ(out[1], c.want.y());
        EXPECT_DOUBLE_EQ(out[2], c.want.z());
        double u[3] = {c.u.x(), c.u.y(), c.u.z()};
        cross(u, u, c.v.p());
        EXPECT_DOUBLE_EQ(u[2], c.want.z());
    }
}

// Angles in radians; rounding that pushes the cosine past ±1 still gives 0 or π, never NaN.
TEST(VectorMath, AnglesAndParallelTests)
{
    const double nearly = 1e-12;
    const struct {
        V u, v;
        double angle;
        bool same, line;
    } cases[] = {
        {{1, 0, 0}, {3, 0, 0}, 0, true, true},
        {{1, 0, 0}, {-2, 0, 0}, M_PI, false, true},
        {{1, 0, 0}, {0, 5, 0}, M_PI / 2, false, false},
        {{1, 1, 0}, {1, 0, 0}, M_PI / 4, false, false},
        {{0.1, 0.7, 0.3}, {0.1, 0.7, 0.3}, 0, true, true},
        {{1, 0, 0}, {1, nearly, 0}, 0, true, true},
        {{1, 0, 0}, {1, 1e-6, 0}, 1e-6, false, false},
        {{0, 0, 0}, {1, 0, 0}, 0, false, false},
    };
    for (const auto& c : cases) {
        const double a = calc_angle(c.u.p(), c.v.p());
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.angle, 1e-9) << c.u.x() << " " << c.u.y() << " " << c.v.x() << " " << c.v.y();
        EXPECT_EQ(is_parallel(c.u.p(), c.v.p()), c.same);
        EXPECT_EQ(is_parallel_two_ways(c.u.p(), c.v.p()), c.line);
    }
}

TEST(VectorMath, VectorNormalizeAndTolerances)
{
    const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
    double v[3];
    calc_vector(v, a, b);  // from a to b
    EXPECT_DOUBLE_EQ(v[0], 3);
    EXPECT_DOUBLE_EQ(v[1], 4);
    EXPECT_DOUBLE_EQ(normalize(v), 5);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(normalize(zero), 0);
    EXPECT_EQ(zero[0], 0);  // not NaN

    EXPECT_TRUE(is_equal(0, 4e-7));
    EXPECT_FALSE(is_equal(0, 6e-7));
    EXPECT_FALSE(is_equal(1e7, 1e7 + 1));
    EXPECT_TRUE(is_equal_accurate(0, -4e-7));
    EXPECT_FALSE(is_equal_accurate(0, 6e-7));
    EXPECT_TRUE(is_equal_accurate(1e7, 1e7 + 1));  // relative for large values
}

// The distance from a point to the line through two others, not to the segment between them.
TEST(VectorMath, PointToLineDistance)
{
    const struct {
        V p, a, b;
        double want;
    } cases[] = {
        {{0, 3, 0}, {0, 0, 0}, {10, 0, 0}, 3},
        {{20, 0, 4}, {0, 0, 0}, {10, 0, 0}, 4},   // beyond b: still the line
        {{5, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0},    // on the line
        {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 0},
        {{0, 0, 5}, {1, 1, 1}, {1, 1, 1}, std::sqrt(1 + 1 + 16.0)},  // a = b: the distance to a
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(calc_distance(c.p.p(), c.a.p(), c.b.p()), c.want, 1e-12);
}
