// ACI 318 beam flexure, shear and torsion against hand calculations (lb, in, psi).
// The section of most cases: 12 x 20 in, d = 17.5 in, f'c = 4000 psi, fy = fyt = 60000 psi.

#include <gtest/gtest.h>

#include <cmath>

#include "libs/zelRC/AciFlexure.h"
#include "libs/zelRC/AciShearTorsion.h"
#include "libs/zelRC/ConcreteCodes.h"
#include "libs/zelRC/RebarDatabase.h"

namespace {

using aci::Edition;

const aci::Materials kMat{4000.0, 60000.0, 60000.0, 1.0};
const aci::Shape kRect{false, 12.0, 20.0};

void ExpectWithin(double actual, double expected, double relative = 0.005)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << "expected " << expected;
}

TEST(AciFlexure, SinglyReinforcedIsTensionControlled)
{
    // Mu = 150 kip-ft = 1.8e6 lb-in; Mn = Mu / 0.9 (21.2.2) = 2.0e6 lb-in.
    // 22.2.2.4.1: a = d - sqrt(d^2 - 2 Mn / (0.85 f'c b)) = 17.5 - sqrt(306.25 - 98.04) = 3.0705 in
    // As = 0.85 f'c b a / fy = 2.088 in^2; c = a / 0.85 = 3.612 in; eps_t = 0.003 (d - c) / c = 0.0115.
    for (Edition e : {Edition::Aci318_19, Edition::Aci318_14}) {
        const aci::FlexureResult r = aci::DesignFlexure(e, kMat, kRect, {1.8e6, 17.5, 2.5, true});
        ExpectWithin(r.As, 2.088);
        EXPECT_EQ(r.AsComp, 0.0);
        EXPECT_GT(r.epsT, 0.005);
        ExpectWithin(r.epsT, 0.01153);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(AciFlexure, DoublyReinforcedByStrainCompatibility)
{
    // Mu = 400 kip-ft: Mn = 5.333e6 lb-in, d' = 2.5 in, displaced concrete deducted.
    // 318-14, eps_t = 0.005: c = 0.003 d / 0.008 = 6.5625 in, a = 0.85 c = 5.578 in,
    //   Cc = 0.85 f'c b a = 227588 lb, M1 = Cc (d - a/2) = 3.348e6 lb-in;
    //   eps_s' = 0.003 (c - d') / c = 0.001857, fs' = Es eps_s' = 53857 psi (< fy);
    //   A's = (Mn - M1) / ((fs' - 0.85 f'c)(d - d')) = 2.623 in^2;
    //   As = (Cc + (Mn - M1) / (d - d')) / fy = 5.999 in^2.
    // 318-19, eps_t = fy/Es + 0.003 = 0.005069 (21.2.2): c = 6.506 in, A's = 2.669, As = 5.992 in^2.
    struct Case {
        Edition e;
        double As, AsComp, c;
    } cases[] = {{Edition::Aci318_14, 5.999, 2.623, 6.5625}, {Edition::Aci318_19, 5.992, 2.669, 6.506}};
    for (const Case& k : cases) {
        const aci::FlexureResult r = aci::DesignFlexure(k.e, kMat, kRect, {4.8e6, 17.5, 2.5, true});
        ExpectWithin(r.As, k.As);
        ExpectWithin(r.AsComp, k.AsComp);
        ExpectWithin(r.c, k.c);
        EXPECT_EQ(r.status, aci::FLEXURE_COMPRESSION_STEEL);
    }
    // Without the deduction the compression steel works at fs' alone: A's = 1985463 / (53857 * 15).
    const aci::FlexureResult kept = aci::DesignFlexure(Edition::Aci318_14, kMat, kRect, {4.8e6, 17.5, 2.5, false});
    ExpectWithin(kept.AsComp, 1985463.0 / (53857.14 * 15.0));
}

TEST(AciFlexure, MinimumSteelGoverns)
{
    // 9.6.1.2: As,min = max(3 sqrt(f'c) / fy, 200 / fy) bw d = max(0.664, 0.700) = 0.700 in^2.
    // 9.6.1.3: it need not exceed 4/3 of the steel that strength needs.
    // Mu = 20 kip-ft: As = 0.2567, 4/3 As = 0.3423 governs. Mu = 50 kip-ft: As = 0.6528, 0.700 governs.
    struct Case {
        double Mu, As;
    } cases[] = {{20 * 12000.0, 0.3423}, {50 * 12000.0, 0.700}};
    for (const Case& k : cases) {
        const aci::FlexureResult r = aci::DesignFlexure(Edition::Aci318_19, kMat, kRect, {k.Mu, 17.5, 2.5, true});
        ExpectWithin(r.As, k.As);
        EXPECT_EQ(r.status, aci::FLEXURE_MINIMUM_GOVERNS);
    }
    // Mu = 150 kip-ft needs more than the minimum: no flag.
    EXPECT_EQ(aci::DesignFlexure(Edition::Aci318_19, kMat, kRect, {1.8e6, 17.5, 2.5, true}).status, 0);
}

TEST(AciFlexure, LimitsAndInvalidInput)
{
    // A compression steel that cannot reach 0.85 f'c (d' beyond the neutral axis) is not designable,
    // and so is one above 4 % of b d.
    EXPECT_TRUE(aci::DesignFlexure(Edition::Aci318_14, kMat, kRect, {4.8e6, 17.5, 7.0, true}).status &
                aci::FLEXURE_NOT_DESIGNABLE);
    EXPECT_TRUE(aci::DesignFlexure(Edition::Aci318_14, kMat, kRect, {20e6, 17.5, 2.5, true}).status &
                aci::FLEXURE_NOT_DESIGNABLE);
    aci::Materials bad = kMat;
    bad.fc = 0;
    EXPECT_EQ(aci::DesignFlexure(Edition::Aci318_14, bad, kRect, {1e6, 17.5, 2.5, true}).status,
              aci::FLEXURE_INVALID_INPUT);
    EXPECT_EQ(aci::DesignFlexure(Edition::Aci318_14, kMat, kRect, {1e6, 21.0, 2.5, true}).status,
              aci::FLEXURE_INVALID_INPUT);
}

// Flexure with axial tension at mid-depth, phi 0.9 on both (tension-controlled): Mn = Mu / 0.9,
// Tn = Tu / 0.9. 12 x 24 in, d = 21.5 in, Mu = 2400 kip-in, Tu = 50 kips: about the tension steel
// the block takes Mn - Tn (d - h/2) = 2.6667e6 - 55556 (9.5) = 2.1389e6 lb-in, a = 21.5 -
// sqrt(462.25 - 2 (2.1389e6) / 40800) = 2.5949 in, As = (40800 a + Tn) / fy = 2.6905 in^2 (2.2386
// without the tension). No moment: each face takes Tn (9.5 / 19) / fy = 0.4630 in^2.
// Every result is checked by its own equilibrium at the returned neutral axis as well.
TEST(AciFlexure, AxialTensionByStrainCompatibility)
{
    const aci::Shape deep{false, 12.0, 24.0};
    struct Case {
        aci::Shape shape;
        aci::FlexureInput in;
        double As, AsComp;  // negative: not checked by hand
    } cases[] = {
        {deep, {2.4e6, 21.5, 2.5, true, 0.0}, 2.2386, 0.0},
        {deep, {2.4e6, 21.5, 2.5, true, 50000.0}, 2.6905, 0.0},
        {deep, {0.0, 21.5, 2.5, true, 50000.0}, 0.4630, 0.4630},
        {deep, {0.3e6, 21.5, 2.5, true, 100000.0}, -1, -1},  // no compression zone left
        {kRect, {4.8e6, 17.5, 2.5, true, 20000.0}, -1, -1},  // doubly reinforced
        {kRect, {2.0e6, 17.5, 2.5, true, -50000.0}, -1, 0.0},  // compression is not taken
    };
    for (const Case& k : cases) {
        const aci::FlexureResult r = aci::DesignFlexure(Edition::Aci318_19, kMat, k.shape, k.in);
        EXPECT_EQ(r.status & (aci::FLEXURE_NOT_DESIGNABLE | aci::FLEXURE_MINIMUM_GOVERNS), 0) << k.in.Mu;
        if (k.As >= 0) ExpectWithin(r.As, k.As, 2e-4);
        if (k.AsComp >= 0) EXPECT_NEAR(r.AsComp, k.AsComp, 1e-4) << k.in.Mu;
        // Equilibrium: steel and concrete forces against Tn, their moment about mid-depth against Mn.
        const double Tn = std::max(k.in.Tu, 0.0) / 0.9, Mn = k.in.Mu / 0.9;
        const double yc = k.shape.h / 2;
        double force = r.As * kMat.fy, moment = r.As * kMat.fy * (k.in.d - yc);
        if (r.c > 0) {
            const double Cc = 0.85 * kMat.fc * k.shape.b * 0.85 * r.c;
            const double fsComp = std::min(aci::Es * 0.003 * (r.c - k.in.dComp) / r.c, kMat.fy) - 0.85 * kMat.fc;
            EXPECT_GE(0.003 * (k.in.d - r.c) / r.c, aci::TensionControlledStrain(Edition::Aci318_19, kMat.fy) - 1e-9);
            force -= Cc + r.AsComp * fsComp;
            moment += Cc * (yc - 0.85 * r.c / 2) + r.AsComp * fsComp * (yc - k.in.dComp);
        } else {
            force += r.AsComp * kMat.fy;
            moment -= r.AsComp * kMat.fy * (yc - k.in.dComp);
        }
        EXPECT_NEAR(force, Tn, 1e-6 * (Tn + 1e5)) << k.in.Mu;
        EXPECT_NEAR(moment, Mn, 1e-6 * (Mn + 1e6)) << k.in.Mu;
    }
}

TEST(AciFlexure, RoundSectionBlockIsACircularSegment)
{
    // A circle of diameter 20 in with a block to its centre: half the area, centroid 4r/(3 pi) above it.
    const aci::Shape round{true, 0.0, 20.0};
    double area = 0, depth = 0;
    round.Compressed(10.0, area, depth);
    ExpectWithin(area, M_PI * 100.0 / 2.0, 1e-9);
    ExpectWithin(depth, 10.0 - 40.0 / (3.0 * M_PI), 1e-9);
    // Equilibrium of the designed steel: As fy = 0.85 f'c A(a) and A(a) (d - y) 0.85 f'c = Mu / 0.9.
    const aci::FlexureResult r = aci::DesignFlexure(Edition::Aci318_19, kMat, round, {1.0e6, 17.0, 3.0, true});
    round.Compressed(r.c * 0.85, area, depth);
    ExpectWithin(0.85 * kMat.fc * area * (17.0 - depth), 1.0e6 / 0.9, 1e-6);
}

TEST(AciShear, StirrupsForShearAlone)
{
    // Vu = 50 kips. 22.5.5.1: Vc = 2 sqrt(f'c) bw d = 2 (63.246)(12)(17.5) = 26563 lb, phi Vc = 19922 lb.
    // 22.5.10.5.3: Av/s = (Vu/0.75 - Vc) / (fyt d) = (66667 - 26563) / 1.05e6 = 0.03819 in^2/in.
    // 9.7.6.2.2: Vs = 40104 <= 4 sqrt(f'c) bw d = 53126, so s <= d/2 = 8.75 in; #4 two legs: 0.4/0.03819
    // = 10.47 in, so d/2 governs. 318-19 (Table 22.5.5.1 (a), Av >= Av,min) gives the same.
    const pqBarDatabase& db = BuiltInRebarDatabases().front();
    for (Edition e : {Edition::Aci318_14, Edition::Aci318_19}) {
        const aci::ShearResult r = aci::DesignShearTorsion(e, kMat, kRect, {50000.0, 0.0, 0.0, 12.0, 17.5, 2.5, true});
        ExpectWithin(r.phiVc, 19922.0);
        ExpectWithin(r.AvOverS, 0.03819);
        EXPECT_DOUBLE_EQ(r.maxSpacing, 8.75);
        EXPECT_DOUBLE_EQ(aci::StirrupSpacing(2, db.Bars[1].Area, r.AvOverS, r.maxSpacing), 8.75);
        EXPECT_EQ(r.status, 0);
    }
    // Above the d/2 limit: Vu = 90 kips, Vs = 120000 - 26563 = 93437 > 53126: s <= d/4 = 4.375 in.
    EXPECT_DOUBLE_EQ(
        aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {90000.0, 0, 0, 12.0, 17.5, 2.5, true}).maxSpacing,
        4.375);
}

TEST(AciShear, MinimumAndAxialForce)
{
    // 9.6.3.1: Av,min where Vu > 0.5 phi Vc = 9961 lb (318-14) or phi sqrt(f'c) bw d = 9961 lb (318-19);
    // 9.6.3.3 / 9.6.3.4: Av,min/s = max(0.75 sqrt(f'c), 50) bw / fyt = 0.0100 in^2/in.
    for (Edition e : {Edition::Aci318_14, Edition::Aci318_19}) {
        EXPECT_EQ(aci::DesignShearTorsion(e, kMat, kRect, {9900.0, 0, 0, 12, 17.5, 2.5, true}).AvOverS, 0.0);
        ExpectWithin(aci::DesignShearTorsion(e, kMat, kRect, {10100.0, 0, 0, 12, 17.5, 2.5, true}).AvOverS, 0.0100);
    }
    // Axial compression Nu = 100 kips, Ag = 240 in^2:
    // 318-14 22.5.6.1: Vc = 2 (1 + Nu / (2000 Ag)) sqrt(f'c) bw d = 2 (1.2083)(13281.6) = 32097 lb.
    // 318-19 Table 22.5.5.1 (a): Vc = (2 sqrt(f'c) + Nu / (6 Ag)) bw d = (126.49 + 69.44) 210 = 41146 lb.
    // Axial tension Nu = -50 kips, 318-14 22.5.7.1: Vc = 2 (1 - 50000/120000)(13281.6) = 15495 lb.
    ExpectWithin(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {1, 100000, 0, 12, 17.5, 2.5, true}).phiVc,
                 0.75 * 32097.0);
    ExpectWithin(aci::DesignShearTorsion(Edition::Aci318_19, kMat, kRect, {1, 100000, 0, 12, 17.5, 2.5, true}).phiVc,
                 0.75 * 41146.0);
    ExpectWithin(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {1, -50000, 0, 12, 17.5, 2.5, true}).phiVc,
                 0.75 * 15495.0);
}

TEST(AciShear, TorsionAboveTheThreshold)
{
    // Vu = 30 kips, Tu = 150 kip-in, stirrups 2.5 in inside each face.
    // 22.7.4.1: Tth = sqrt(f'c) Acp^2 / pcp = 63.246 (240^2 / 64) = 56921 lb-in; phi Tth = 42691 < Tu.
    // Aoh = 7 x 15 = 105 in^2, ph = 44 in, Ao = 0.85 Aoh = 89.25 in^2 (22.7.6.1.1).
    // 22.7.6.1: At/s = Tu / (phi 2 Ao fyt) = 150000 / 8032500 = 0.018674 in^2/in per leg.
    // Av/s = (30000/0.75 - 26563) / 1.05e6 = 0.012797; Av/s + 2 At/s = 0.050145 in^2/in.
    // Al = At/s ph fyt / fy = 0.8217 in^2; 9.6.4.3: 5 sqrt(f'c) Acp / fy - At/s ph = 0.4433, less.
    // 9.7.6.3.3: s <= min(ph/8, 12) = 5.5 in.
    // 22.7.7.1 (a): sqrt(142.86^2 + (150000*44 / (1.7*105^2))^2) = 380.0 <= 0.75 (126.49 + 505.96) = 474.3.
    const aci::ShearResult r =
        aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {30000.0, 0, 150000.0, 12, 17.5, 2.5, true});
    EXPECT_EQ(r.status, aci::SHEAR_TORSION_DESIGNED);
    ExpectWithin(r.AtOverS, 0.018674);
    ExpectWithin(r.AvOverS, 0.050145);
    ExpectWithin(r.Al, 0.8217);
    EXPECT_DOUBLE_EQ(r.maxSpacing, 5.5);

    // Tu = 40 kip-in is below phi Tth: no torsion steel. With torsion off, none either.
    EXPECT_EQ(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {30000.0, 0, 40000.0, 12, 17.5, 2.5, true}).status,
              0);
    const aci::ShearResult off =
        aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {30000.0, 0, 150000.0, 12, 17.5, 2.5, false});
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.Al, 0.0);
}

TEST(AciShear, SectionTooSmall)
{
    // 22.5.1.2: Vu <= phi (Vc + 8 sqrt(f'c) bw d) = 0.75 (26563 + 106253) = 99612 lb.
    EXPECT_EQ(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {99000.0, 0, 0, 12, 17.5, 2.5, true}).status, 0);
    EXPECT_EQ(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {100500.0, 0, 0, 12, 17.5, 2.5, true}).status,
              aci::SHEAR_SECTION_TOO_SMALL);
    // 22.7.7.1 (a) with Tu = 200 kip-in: sqrt(142.86^2 + 469.5^2) = 490.8 > 474.3.
    EXPECT_TRUE(aci::DesignShearTorsion(Edition::Aci318_14, kMat, kRect, {30000.0, 0, 200000.0, 12, 17.5, 2.5, true})
                    .status &
                aci::SHEAR_SECTION_TOO_SMALL);
}

TEST(ConcreteTables, CodesAndRebarDatabases)
{
    EXPECT_EQ(ConcreteDesignCodeName(1), "ACI 318-19");
    EXPECT_EQ(ConcreteDesignCodeName(2), "ACI 318-14");
    EXPECT_EQ(ConcreteDesignCodeName(4), "");

    const auto& list = BuiltInRebarDatabases();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Name, "ASTM A615");
    EXPECT_EQ(list[1].Name, "ASTM A615M");
    EXPECT_EQ(list[2].Name, "CSA G30.18");
    EXPECT_EQ(list[3].Name, "EN 10080");
    // The default criteria: stirrup index 1 is #4, column bars 3 to 8 are #6 to #11.
    EXPECT_EQ(list[0].Bars[1].Label, "#4");
    EXPECT_DOUBLE_EQ(list[0].Bars[1].Area, 0.20);
    EXPECT_EQ(list[0].Bars[3].Label, "#6");
    EXPECT_EQ(list[0].Bars[8].Label, "#11");
    EXPECT_EQ(list[0].Bars.back().Label, "#18");
    EXPECT_EQ(list[1].Bars.front().Label, "#10");
    EXPECT_EQ(list[1].Bars.back().Label, "#57");
    EXPECT_EQ(list[2].Bars.front().Label, "10M");
    EXPECT_EQ(list[2].Bars.back().Label, "55M");
    EXPECT_EQ(list[3].Bars.front().Label, "6");
    EXPECT_EQ(list[3].Bars.back().Label, "40");
    // Sizes in inches: 25M is 500 mm^2, 16 mm is 201.06 mm^2.
    EXPECT_NEAR(list[2].Bars[3].Area, 500.0 / 645.16, 1e-12);
    EXPECT_NEAR(list[3].Bars[5].Area, M_PI * 64.0 / 645.16, 1e-12);
    EXPECT_NEAR(list[3].Bars[5].Diameter, 16.0 / 25.4, 1e-12);
}

}  // namespace
