// Column interaction by strain compatibility against hand calculations (lb, in, psi): a 16 x 16
// in tied column and a 20 in round spiral column, both with 8 #9 bars 2.5 in from the face
// (centres), f'c = 4000 psi, fy = 60000 psi.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "libs/zelRC/ColumnInteraction.h"

namespace {

using namespace aci;

constexpr double kFc = 4000.0, kFy = 60000.0, kEs = 29.0e6, kBar = 1.0;

void ExpectWithin(double actual, double expected, double relative = 0.005)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << "expected " << expected;
}

ColumnInput Square()
{
    ColumnInput in;
    in.shape = {false, 16.0, 16.0};
    in.mat = {kFc, kFy, kFy, 1.0};
    for (double x : {-5.5, 0.0, 5.5})
        for (double y : {-5.5, 0.0, 5.5})
            if (x != 0.0 || y != 0.0)
                in.bars.push_back({x, y, kBar, 1.128});
    return in;
}

ColumnInput Round()
{
    ColumnInput in;
    in.shape = {true, 20.0, 20.0};
    in.mat = {kFc, kFy, kFy, 1.0};
    in.spiral = true;
    for (int i = 0; i < 8; ++i) {
        const double t = std::numbers::pi / 2 + i * std::numbers::pi / 4;
        in.bars.push_back({7.5 * std::cos(t), 7.5 * std::sin(t), kBar, 1.128});
    }
    return in;
}

// The square column bent about x by hand: three layers of bars, the block 0.85 c deep.
struct Hand {
    double P = 0.0, M = 0.0;
};
Hand SquareByHand(double c)
{
    const double a = 0.85 * c;
    Hand r;
    const double cc = 0.85 * kFc * 16.0 * a;
    r.P = cc;
    r.M = cc * (8.0 - a / 2);
    const struct {
        double y;
        int n;
    } layers[] = {{5.5, 3}, {0.0, 2}, {-5.5, 3}};
    for (auto l : layers) {
        const double depth = 8.0 - l.y;
        double fs = std::clamp(kEs * 0.003 * (c - depth) / c, -kFy, kFy);
        if (depth <= a)
            fs -= 0.85 * kFc;
        r.P += l.n * kBar * fs;
        r.M += l.n * kBar * fs * l.y;
    }
    return r;
}

// The round column about x: a circular segment of height a and bars at their depths.
Hand RoundByHand(double c)
{
    const double a = std::min(0.85 * c, 20.0), r = 10.0;
    const double t = std::acos((r - a) / r);
    const double area = r * r * (t - std::sin(t) * std::cos(t));
    const double ybar = 2 * r * std::pow(std::sin(t), 3) / (3 * (t - std::sin(t) * std::cos(t)));
    Hand h;
    h.P = 0.85 * kFc * area;
    h.M = h.P * ybar;
    for (int i = 0; i < 8; ++i) {
        const double y = 7.5 * std::sin(std::numbers::pi / 2 + i * std::numbers::pi / 4);
        const double depth = r - y;
        double fs = std::clamp(kEs * 0.003 * (c - depth) / c, -kFy, kFy);
        if (depth <= a)
            fs -= 0.85 * kFc;
        h.P += kBar * fs;
        h.M += kBar * fs * y;
    }
    return h;
}

template <class F>
double DepthAtZeroAxial(F byHand)
{
    double lo = 0.01, hi = 40.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (byHand(mid).P < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST(ColumnInteraction, TiedSquareColumnByHand)
{
    const Interaction d = BuildInteraction(Square(), 24, 30);
    ASSERT_EQ(d.design.size(), 24u);
    ASSERT_EQ(d.nominal.size(), 24u);
    // Po = 0.85 f'c (Ag - As) + fy As; phi Pn,max = 0.80 * 0.65 Po.
    const double Po = 0.85 * kFc * (256.0 - 8.0) + kFy * 8.0;
    ExpectWithin(d.Po, Po);
    ExpectWithin(d.phiPo, 0.65 * Po);
    ExpectWithin(d.phiPnMax, 0.80 * 0.65 * Po);
    ExpectWithin(d.phiPnt, 0.9 * kFy * 8.0);

    const PMCurve& n = d.nominal[0];
    const PMCurve& dz = d.design[0];
    const double epsY = kFy / kEs;
    // Balanced: c = 0.003 d / (0.003 + eps_y), d = 13.5 in.
    const double cb = 0.003 * 13.5 / (0.003 + epsY);
    const Hand b = SquareByHand(cb);
    ExpectWithin(n.fixed[PM_EPS_YIELD].c, cb);
    ExpectWithin(n.fixed[PM_EPS_YIELD].P, b.P);
    ExpectWithin(n.fixed[PM_EPS_YIELD].Mx, b.M);
    ExpectWithin(b.P, 358.4e3, 0.002);  // worked out on paper
    ExpectWithin(b.M, 3621e3, 0.002);
    EXPECT_NEAR(n.fixed[PM_EPS_YIELD].My, 0.0, 1e-6 * b.M);
    ExpectWithin(n.fixed[PM_EPS_YIELD].epsT, epsY);
    EXPECT_DOUBLE_EQ(dz.fixed[PM_EPS_YIELD].phi, 0.65);
    ExpectWithin(dz.fixed[PM_EPS_YIELD].P, 0.65 * b.P);

    // Tension-controlled limit, 318-19: eps_t = eps_y + 0.003, phi = 0.9.
    const double ct = 0.003 * 13.5 / (0.003 + epsY + 0.003);
    const Hand t = SquareByHand(ct);
    ExpectWithin(n.fixed[PM_TENSION_CONTROLLED].P, t.P);
    ExpectWithin(dz.fixed[PM_TENSION_CONTROLLED].Mx, 0.9 * t.M);
    EXPECT_NEAR(dz.fixed[PM_TENSION_CONTROLLED].phi, 0.9, 1e-9);

    // Pn = 0.
    const Hand z = SquareByHand(DepthAtZeroAxial(SquareByHand));
    EXPECT_NEAR(n.fixed[PM_ZERO_AXIAL].P, 0.0, 1.0);
    ExpectWithin(n.fixed[PM_ZERO_AXIAL].Mx, z.M);

    // phi Pn,max and the pure axial ends.
    ExpectWithin(dz.fixed[PM_MAX_AXIAL].P, 0.52 * Po);
    ExpectWithin(dz.fixed[PM_PURE_COMPRESSION].P, 0.65 * Po);
    ExpectWithin(n.fixed[PM_PURE_TENSION].P, -kFy * 8.0);
    EXPECT_NEAR(n.fixed[PM_EPS_ZERO].epsT, 0.0, 1e-12);
    ExpectWithin(n.fixed[PM_EPS_HALF_YIELD].epsT, 0.5 * epsY);
    // The design curve runs from -phi Pnt to the cap and never above it.
    EXPECT_DOUBLE_EQ(dz.points.front().P, -0.9 * kFy * 8.0);
    double top = -1e300;
    for (const PMPoint& p : dz.points)
        top = std::max(top, p.P);
    EXPECT_DOUBLE_EQ(top, d.phiPnMax);
}

TEST(ColumnInteraction, AciEditionsMoveTheEndOfTheTransition)
{
    ColumnInput in = Square();
    const double epsY = kFy / kEs;
    in.edition = Edition::Aci318_19;
    EXPECT_NEAR(StrengthReductionFactor(in, 0.004), 0.65 + 0.25 * (0.004 - epsY) / 0.003, 1e-12);
    EXPECT_NEAR(StrengthReductionFactor(in, epsY + 0.003), 0.9, 1e-12);
    in.edition = Edition::Aci318_14;
    EXPECT_NEAR(StrengthReductionFactor(in, 0.004), 0.65 + 0.25 * (0.004 - epsY) / (0.005 - epsY), 1e-12);
    EXPECT_NEAR(StrengthReductionFactor(in, 0.005), 0.9, 1e-12);
    in.spiral = true;
    EXPECT_NEAR(StrengthReductionFactor(in, 0.001), 0.75, 1e-12);
    EXPECT_NEAR(StrengthReductionFactor(in, 0.004), 0.75 + 0.15 * (0.004 - epsY) / (0.005 - epsY), 1e-12);
}

TEST(ColumnInteraction, SpiralRoundColumnByHand)
{
    const Interaction d = BuildInteraction(Round(), 24, 30);
    const double Ag = std::numbers::pi * 100.0;
    const double Po = 0.85 * kFc * (Ag - 8.0) + kFy * 8.0;
    ExpectWithin(d.phiPnMax, 0.85 * 0.75 * Po);
    const PMCurve& n = d.nominal[0];
    const double epsY = kFy / kEs;
    const double cb = 0.003 * 17.5 / (0.003 + epsY);
    const Hand b = RoundByHand(cb);
    ExpectWithin(n.fixed[PM_EPS_YIELD].P, b.P);
    ExpectWithin(n.fixed[PM_EPS_YIELD].Mx, b.M);
    EXPECT_DOUBLE_EQ(d.design[0].fixed[PM_EPS_YIELD].phi, 0.75);
    const double ct = 0.003 * 17.5 / (0.006 + epsY);
    ExpectWithin(n.fixed[PM_TENSION_CONTROLLED].Mx, RoundByHand(ct).M);
    const Hand z = RoundByHand(DepthAtZeroAxial(RoundByHand));
    ExpectWithin(n.fixed[PM_ZERO_AXIAL].Mx, z.M);
    // Turned by 45 degrees the round section has the same strength.
    ExpectWithin(std::hypot(d.nominal[3].fixed[PM_ZERO_AXIAL].Mx, d.nominal[3].fixed[PM_ZERO_AXIAL].My), z.M);
}

TEST(ColumnInteraction, AngleStepsTurnTheMomentAndTheContourIsSymmetric)
{
    const Interaction d = BuildInteraction(Square(), 24, 30);
    const PMPoint& p0 = d.design[0].fixed[PM_EPS_YIELD];
    const PMPoint& p6 = d.design[6].fixed[PM_EPS_YIELD];
    const PMPoint& p12 = d.design[12].fixed[PM_EPS_YIELD];
    const PMPoint& p18 = d.design[18].fixed[PM_EPS_YIELD];
    EXPECT_GT(p0.Mx, 0.0);                    // step 0: Mux(+)
    EXPECT_NEAR(p6.My, p0.Mx, 1e-6 * p0.Mx);  // n/4: Muy(+)
    EXPECT_NEAR(p12.Mx, -p0.Mx, 1e-6 * p0.Mx);
    EXPECT_NEAR(p18.My, -p0.Mx, 1e-6 * p0.Mx);  // 3n/4: Muy(-)
    EXPECT_NEAR(p18.Mx, 0.0, 1e-6 * p0.Mx);

    const Contour c = ContourAt(d.design, 200e3);
    ASSERT_EQ(c.points.size(), 24u);
    EXPECT_TRUE(c.inside);
    for (size_t k = 1; k < 24; ++k) {
        EXPECT_NEAR(c.points[k].x, c.points[24 - k].x, 1e-6 * p0.Mx) << k;
        EXPECT_NEAR(c.points[k].y, -c.points[24 - k].y, 1e-6 * p0.Mx) << k;
    }
    // A diagonal point is weaker than the face (the corner bars alone resist it).
    EXPECT_LT(std::hypot(c.points[3].x, c.points[3].y), c.points[0].x);
}

TEST(ColumnInteraction, UnityAlongTheMomentDirection)
{
    const Interaction d = BuildInteraction(Square(), 24, 30);
    const double P = 150e3;
    const Contour c = ContourAt(d.design, P);
    // On the contour, at a step point and halfway between two.
    EXPECT_NEAR(UnityCheck(d, P, c.points[0].x, c.points[0].y), 1.0, 1e-9);
    const double mx = (c.points[2].x + c.points[3].x) / 2, my = (c.points[2].y + c.points[3].y) / 2;
    EXPECT_NEAR(UnityCheck(d, P, mx, my), 1.0, 1e-9);
    EXPECT_NEAR(UnityCheck(d, P, 0.5 * c.points[20].x, 0.5 * c.points[20].y), 0.5, 1e-9);
    // No moment: the axial strengths.
    EXPECT_NEAR(UnityCheck(d, d.phiPnMax / 2, 0, 0), 0.5, 1e-12);
    EXPECT_NEAR(UnityCheck(d, -d.phiPnt / 4, 0, 0), 0.25, 1e-12);
    EXPECT_NEAR(UnityCheck(d, 1.5 * d.phiPnMax, 0, 0), 1.5, 1e-12);
    EXPECT_GE(UnityCheck(d, 1.5 * d.phiPnMax, 1000, 0), 1.5);

    // Above the diagram the contour of its top; flagged.
    const Contour above = ContourAt(d.design, 2 * d.phiPnMax);
    EXPECT_FALSE(above.inside);
    EXPECT_DOUBLE_EQ(above.P, d.phiPnMax);
    ExpectWithin(above.points[0].x, d.design[0].fixed[PM_MAX_AXIAL].Mx);
    const Contour below = ContourAt(d.design, -2 * d.phiPnt);
    EXPECT_FALSE(below.inside);
    EXPECT_DOUBLE_EQ(below.P, -d.phiPnt);
}

}  // namespace
