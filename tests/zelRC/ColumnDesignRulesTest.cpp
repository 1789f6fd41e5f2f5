// Bar arrangements, slenderness and the slab rules of the concrete library against hand values
// (lb, in, psi).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "libs/zelRC/ColumnSection.h"
#include "libs/zelRC/ColumnSlenderness.h"
#include "libs/zelRC/PlateDesign.h"

namespace {

using namespace aci;

const pqBarDatabase& Astm()
{
    return BuiltInRebarDatabases().front();
}

TEST(ColumnSection, RectangleBarLinesShareTheirCorners)
{
    CConcRectCol c;
    c.SetDim(16, 24, 2.5);
    const std::vector<Point2> outline = c.GetRectPts();
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_DOUBLE_EQ(outline[2].x, 8.0);
    EXPECT_DOUBLE_EQ(outline[2].y, 12.0);
    // Three bars on each face: 8 bars, the four corners once.
    const std::vector<Point2> bars = PlaceBars(c.GetRectBars(6, 3, 3), 0.5);
    ASSERT_EQ(bars.size(), 8u);
    int corners = 0;
    for (const Point2& p : bars)
        corners += std::abs(std::abs(p.x) - 5.5) < 1e-12 && std::abs(std::abs(p.y) - 9.5) < 1e-12;
    EXPECT_EQ(corners, 4);
    // One bar on a line sits at its middle; none for a count of 0.
    EXPECT_EQ(PlaceBars({{0, 0, 2, 2, 0, 1}}, 0.1).front().x, 1.0);
    EXPECT_TRUE(PlaceBars({{0, 0, 2, 2, 0, 0}}, 0.1).empty());

    CConcRoundCol r;
    r.SetDim(10, 2.5, 1.5);
    const std::vector<BarLine> round = r.GetRoundBars(6, 6);
    ASSERT_EQ(round.size(), 6u);
    EXPECT_NEAR(round[0].y1, 7.5, 1e-12);  // the first bar on +y
    EXPECT_NEAR(round[0].x1, 0.0, 1e-12);
}

TEST(ColumnSection, ArrangementsGrowUntilTheRatioOrSpacingStops)
{
    const Shape sq {false, 16, 16};
    ArrangementRules rules;
    rules.tieCover = 1.5;
    rules.tieDiameter = 0.375;
    rules.firstBar = 5;  // #8
    rules.lastBar = 5;
    const std::vector<BarArrangement> list = ColumnArrangements(sq, Astm(), rules);
    ASSERT_FALSE(list.empty());
    // rho >= 1 %: 2.56 in^2, so 4 #8 (3.16) is the first; counts then grow face by face.
    EXPECT_EQ(list[0].total, 4);
    EXPECT_EQ(list[1].total, 8);
    EXPECT_NEAR(list[0].ccCover, 1.5 + 0.375 + 0.5, 1e-12);
    // Clear spacing >= 1.5 in: (16 - 2 * 2.375) / (n - 1) - 1 >= 1.5 holds up to n = 5.
    EXPECT_EQ(list.back().widthBars, 5);
    for (const BarArrangement& a : list)
        EXPECT_GE(a.clearSpacing, 1.5);
    // #6 bars stop at 6 a face on spacing (20 bars, 3.4 %), well below 8 %: heavier columns
    // move to the next size.
    rules.firstBar = rules.lastBar = 3;
    const std::vector<BarArrangement> small = ColumnArrangements(sq, Astm(), rules);
    EXPECT_EQ(small.back().widthBars, 6);
    EXPECT_LT(small.back().As, 0.08 * 256);
    // Least steel first over several sizes.
    rules.firstBar = 3;
    rules.lastBar = 8;
    const std::vector<BarArrangement> all = ColumnArrangements(sq, Astm(), rules);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].As, all[i].As);
    // In proportion to the face length: a 16 x 32 section gets more bars on its long face.
    rules.layout = 1;
    const std::vector<BarArrangement> tall = ColumnArrangements({false, 16, 32}, Astm(), rules);
    ASSERT_FALSE(tall.empty());
    EXPECT_GT(tall.front().depthBars, tall.front().widthBars);
    // A round section starts at 6 bars; an 8 x 8 column with #11 bars has no room at all.
    rules.layout = 0;
    EXPECT_GE(ColumnArrangements({true, 20, 20}, Astm(), rules).front().total, 6);
    rules.firstBar = rules.lastBar = 8;
    EXPECT_TRUE(ColumnArrangements({false, 8, 8}, Astm(), rules).empty());
}

SlendernessInput NonswayCase()
{
    // 16 x 16 in, Lu = 240 in, k = 1: kLu/r = 240 / 4.8 = 50.
    SlendernessInput in;
    in.Lu = 240;
    in.r = 0.3 * 16;
    in.h = 16;
    in.Ec = 57000 * std::sqrt(4000.0);
    in.Ig = std::pow(16.0, 4) / 12;
    in.betaDns = 0.6;
    in.Pu = 200e3;
    in.Mend1 = 400e3;
    in.Mend2 = 800e3;
    in.CmGiven = 0.0;
    return in;
}

TEST(ColumnSlenderness, NonswayMagnifierByHand)
{
    SlendernessInput in = NonswayCase();
    const double EI = 0.4 * in.Ec * in.Ig / 1.6;
    const double Pc = std::numbers::pi * std::numbers::pi * EI / (240.0 * 240.0);
    // Single curvature (same internal signs): M1/M2 = -0.5, Cm = 0.8, limit 28.
    SlendernessResult r = Magnification(in);
    EXPECT_TRUE(r.slender);
    EXPECT_DOUBLE_EQ(r.M1overM2, -0.5);
    EXPECT_DOUBLE_EQ(r.limit, 28.0);
    EXPECT_NEAR(r.Cm, 0.8, 1e-12);
    EXPECT_NEAR(r.Pc, Pc, 1e-6 * Pc);
    EXPECT_NEAR(r.delta, std::max(0.8 / (1 - 200e3 / (0.75 * Pc)), 1.0), 1e-9);
    EXPECT_GT(r.delta, 1.0);
    EXPECT_NEAR(MagnifiedMoment(in, r, -100e3), -r.delta * 800e3, 1e-6);

    // Double curvature: M1/M2 = +0.5, Cm = 0.4, the limit 40; delta stays at 1.
    in.Mend1 = -400e3;
    r = Magnification(in);
    EXPECT_DOUBLE_EQ(r.limit, 40.0);
    EXPECT_NEAR(r.Cm, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(r.delta, 1.0);
    // A given Cm wins; the minimum moment Pu (0.6 + 0.03 h) takes over small moments.
    in.CmGiven = 1.0;
    in.Mend1 = in.Mend2 = 1.0;
    r = Magnification(in);
    EXPECT_DOUBLE_EQ(r.Cm, 1.0);
    EXPECT_NEAR(r.M2, 200e3 * (0.6 + 0.03 * 16), 1e-6);
    // Short enough: nothing changes.
    in.Lu = 100;
    r = Magnification(in);
    EXPECT_FALSE(r.slender);
    EXPECT_DOUBLE_EQ(MagnifiedMoment(in, r, 123.0), 123.0);
    // Pu at 0.75 Pc: unstable.
    in = NonswayCase();
    in.Pu = 0.8 * Pc;
    r = Magnification(in);
    EXPECT_TRUE(r.unstable);
    EXPECT_DOUBLE_EQ(r.delta, 999.9);
}

// Where the minimum moment Pu (0.6 + 0.03 h) governs, or no end moment is computed, Cm is 1.0
// (ACI 318-19 6.6.4.5.4) unless the criteria give one. 16 x 16 in, kLu/r = 50, beta_dns 0,
// Pu 200 kips: Pc = pi^2 0.4 Ec Ig / 240^2 = 1349.4 kips, delta = 1 / (1 - 200 / (0.75 Pc))
// = 1.2463, M2,min = 200 (0.6 + 0.48) = 216 kip-in, Mc = 269.2 kip-in.
TEST(ColumnSlenderness, MinimumMomentIsMagnifiedWithCmOne)
{
    struct Case {
        double m1, m2, given, cm, delta, M2;
    } cases[] = {
        {0, 0, 0, 1.0, 1.2463, 216e3},               // no end moments
        {-50e3, 100e3, 0, 1.0, 1.2463, 216e3},       // both below M2,min, reverse curvature
        {0, 0, 0.7, 0.7, 1.0, 216e3},                // the criteria's Cm holds
        {-400e3, 800e3, 0, 0.4, 1.0, 800e3},         // the end moments govern: 0.6 - 0.4 (0.5)
    };
    for (const Case& c : cases) {
        SlendernessInput in = NonswayCase();
        in.betaDns = 0.0;
        in.Mend1 = c.m1;
        in.Mend2 = c.m2;
        in.CmGiven = c.given;
        const SlendernessResult r = Magnification(in);
        EXPECT_TRUE(r.slender);
        EXPECT_DOUBLE_EQ(r.Cm, c.cm) << c.m1 << " " << c.m2;
        EXPECT_NEAR(r.delta, c.delta, 5e-5) << c.m1 << " " << c.m2;
        EXPECT_NEAR(r.M2, c.M2, 1e-6);
        EXPECT_NEAR(MagnifiedMoment(in, r, 0.0), c.delta * c.M2, 2e-4 * c.M2);
    }
    SlendernessInput in = NonswayCase();
    in.betaDns = 0.0;
    in.Mend1 = in.Mend2 = 0.0;
    EXPECT_NEAR(MagnifiedMoment(in, Magnification(in), 0.0), 269.2e3, 0.05e3);
}

TEST(ColumnSlenderness, SwayMagnifierAndPDelta)
{
    SlendernessInput in = NonswayCase();
    in.sway = true;
    const double Pc = std::numbers::pi * std::numbers::pi * 0.4 * in.Ec * in.Ig / (240.0 * 240.0);
    SlendernessResult r = Magnification(in);
    EXPECT_DOUBLE_EQ(r.limit, 22.0);
    EXPECT_NEAR(r.delta, 1 / (1 - 200e3 / (0.75 * Pc)), 1e-9);
    EXPECT_NEAR(MagnifiedMoment(in, r, 500e3), r.delta * 500e3, 1e-6);
    in.pDelta = true;
    r = Magnification(in);
    EXPECT_DOUBLE_EQ(r.delta, 1.0);
}

// Wood-Armer: each rule against its closed form, bottom then top.
TEST(WoodArmer, EachRuleAgainstTheClosedForm)
{
    struct Case {
        double mx, my, mxy;
        WoodArmer expected;
    };
    const Case cases[] = {
        // Both sagging: M + |Mxy|; no top steel.
        {10, 6, 2, {12, 8, 0, 0}},
        // Mxy's sign does not matter.
        {10, 6, -2, {12, 8, 0, 0}},
        // Bottom x negative: x = 0, y = My + Mxy^2/|Mx|; top y positive: y = 0, x = Mx - Mxy^2/|My|.
        {-10, 6, 2, {0, 6 + 4.0 / 10, -10 - 4.0 / 6, 0}},
        // Bottom y negative: y = 0, x = Mx + Mxy^2/|My|.
        {6, -10, 2, {6 + 4.0 / 10, 0, 0, -10 - 4.0 / 6}},
        // Both hogging: no bottom; top M - |Mxy|.
        {-10, -6, 2, {0, 0, -12, -8}},
        // Twist alone: both faces both ways.
        {0, 0, 3, {3, 3, -3, -3}},
        // The corrected moment itself goes negative: 0.
        {-1, -10, 2, {0, 0, -3, -12}},
    };
    for (const Case& c : cases) {
        const WoodArmer w = WoodArmerMoments(c.mx, c.my, c.mxy);
        EXPECT_NEAR(w.bottomX, c.expected.bottomX, 1e-12) << c.mx << " " << c.my << " " << c.mxy;
        EXPECT_NEAR(w.bottomY, c.expected.bottomY, 1e-12) << c.mx << " " << c.my << " " << c.mxy;
        EXPECT_NEAR(w.topX, c.expected.topX, 1e-12) << c.mx << " " << c.my << " " << c.mxy;
        EXPECT_NEAR(w.topY, c.expected.topY, 1e-12) << c.mx << " " << c.my << " " << c.mxy;
    }
}

TEST(PlateDesign, LayerSteelMinimumAndLimits)
{
    const Materials m {4000.0, 60000.0, 60000.0, 1.0};
    // 8 in slab, d = 7 in, Mu = 30,000 lb-in/in: Rn = Mu / (0.9 d^2).
    const double rn = 30000.0 / (0.9 * 49.0);
    const double rho = 0.85 * 4000.0 / 60000.0 * (1 - std::sqrt(1 - 2 * rn / (0.85 * 4000.0)));
    PlateLayerResult r = DesignPlateLayer(Edition::Aci318_19, m, -30000.0, 8.0, 7.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.As, rho * 7.0, 1e-12);
    // A small moment: 0.0018 t governs (318-19); 318-14 with fy = 75 ksi: 0.0018 * 60 / 75.
    r = DesignPlateLayer(Edition::Aci318_19, m, 1000.0, 8.0, 7.0);
    EXPECT_EQ(r.status, PLATE_MINIMUM_GOVERNS);
    EXPECT_NEAR(r.As, 0.0018 * 8.0, 1e-12);
    const Materials high {4000.0, 75000.0, 60000.0, 1.0};
    EXPECT_NEAR(DesignPlateLayer(Edition::Aci318_14, high, 1000.0, 8.0, 7.0).As, 0.0018 * 0.8 * 8.0, 1e-12);
    EXPECT_NEAR(PlateMinimumRatio(Edition::Aci318_19, 40000.0), 0.0018, 1e-15);
    EXPECT_NEAR(PlateMinimumRatio(Edition::Aci318_14, 40000.0), 0.0020, 1e-15);
    // No moment, no steel.
    r = DesignPlateLayer(Edition::Aci318_19, m, 0.0, 8.0, 7.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.As, 0.0);
    // Too thin: not tension-controlled, and the d that would be.
    r = DesignPlateLayer(Edition::Aci318_19, m, 60000.0, 4.0, 3.0);
    EXPECT_EQ(r.status, PLATE_NOT_TENSION_CONTROLLED);
    EXPECT_EQ(r.As, -1.0);
    EXPECT_GT(r.dNeeded, 3.0);
    const PlateLayerResult at = DesignPlateLayer(Edition::Aci318_19, m, 60000.0, r.dNeeded + 1.0, r.dNeeded * 1.000001);
    EXPECT_EQ(at.status & PLATE_NOT_TENSION_CONTROLLED, 0);
    // The cover reaches the far face: invalid.
    r = DesignPlateLayer(Edition::Aci318_19, m, 60000.0, 4.0, 0.0);
    EXPECT_EQ(r.status, PLATE_INVALID_INPUT);
    EXPECT_EQ(r.As, -1.0);
}

}  // namespace
