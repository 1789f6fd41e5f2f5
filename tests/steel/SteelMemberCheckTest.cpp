// The AISC 360-16 member check against published design examples and hand calculations.
// E = 29000 ksi, G = 11200 ksi throughout; kips and inches.
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqException.h"
#include "tests/steel/SteelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace steel;

namespace {

SteelCheckInput Input(const pqSect_AISC& s, double Lc, double Fy = 50.0)
{
    SteelCheckInput in;
    in.section = &s;
    in.Fy = Fy;
    in.Fu = 65.0;
    in.E = 29000.0;
    in.G = 11200.0;
    in.Lcx = in.Lcy = in.Lcz = Lc;
    in.Cb = 1.0;
    return in;
}

void ExpectWithin(double actual, double expected, double share, const char* what)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * share) << what;
}

}  // namespace

// Design Examples E.1A (W14X132, Lc = 30 ft) and F.1-1A (W18X50 braced continuously).
TEST(SteelMemberCheck, PublishedDesignExamples)
{
    const pqSect_AISC col = steeltest::W14X132();
    SteelCheckInput in = Input(col, 360.0);
    in.Pr = 100.0;
    ExpectWithin(CheckSteelMember(in).compression.available, 892.0, 0.005, "phi Pn");
    EXPECT_EQ(CheckSteelMember(in).compression.limitState, "Flexural buckling");
    in.method = METHOD_ASD;
    ExpectWithin(CheckSteelMember(in).compression.available, 594.0, 0.005, "Pn / Omega");

    const pqSect_AISC beam = steeltest::W18X50();
    SteelCheckInput b = Input(beam, 120.0);
    b.Lb = 0.0;
    b.Mrx = 100.0;
    ExpectWithin(CheckSteelMember(b).flexureX.available / 12.0, 379.0, 0.005, "phi Mn");
    EXPECT_EQ(CheckSteelMember(b).flexureX.limitState, "Yielding");
    b.method = METHOD_ASD;
    ExpectWithin(CheckSteelMember(b).flexureX.available / 12.0, 252.0, 0.005, "Mn / Omega");
}

// W18X50, Fy = 50: Lp = 1.76 ry √(E/Fy) = 1.76·1.65·24.083 = 69.94 in (F2-5);
// Jc/(Sx ho) = 1.24/(88.9·17.4) = 8.016e-4, Lr = 1.95·1.98·29000/35 ·
// √(8.016e-4 + √(8.016e-4² + 6.76·(35/29000)²)) = 203.3 in (F2-6); Mp = 50·101 = 5050 kip-in.
TEST(SteelMemberCheck, LateralTorsionalBucklingOfW18X50)
{
    const pqSect_AISC s = steeltest::W18X50();
    struct Case {
        double Lb, Cb;
        std::vector<double> moments;
        double Mn;
        const char* state;
    };
    // uniform load over Lb: M at the quarter points 0.75, 1.0, 0.75 of Mmax, Cb = 12.5/11 (F1-1)
    std::vector<double> parabola;
    for (int i = 0; i <= 8; ++i) parabola.push_back(4.0 * (i / 8.0) * (1.0 - i / 8.0) * 1000.0);
    const Case cases[] = {
        // Lb ≤ Lp: Mn = Mp (F2-1)
        {60.0, 1.0, {}, 5050.0, "Yielding"},
        // F2-2: 5050 - (5050 - 0.7·50·88.9)(120 - 69.94)/(203.3 - 69.94) = 4322.3
        {120.0, 1.0, {}, 4322.3, "Lateral-torsional buckling"},
        // Cb from the moments: 1.1364·4322.3 = 4911.7 ≤ Mp
        {120.0, 0.0, parabola, 4911.7, "Lateral-torsional buckling"},
        // F2-4: Lb/rts = 240/1.98 = 121.21; Fcr = π²·29000/121.21² ·
        // √(1 + 0.078·8.016e-4·121.21²) = 19.481·1.3851 = 26.98 ksi; Mn = 26.98·88.9 = 2399
        {240.0, 1.0, {}, 2399.0, "Lateral-torsional buckling"},
        // Cb = 1.3 given: 1.3·2399 = 3118.7 ≤ Mp
        {240.0, 1.3, {}, 3118.7, "Lateral-torsional buckling"},
        // a large Cb is capped at Mp
        {120.0, 2.0, {}, 5050.0, "Yielding"},
    };
    for (const Case& c : cases) {
        SteelCheckInput in = Input(s, 120.0);
        in.Lb = c.Lb;
        in.Cb = c.Cb;
        in.momentsAlongLb = c.moments;
        in.Mrx = 1000.0;
        const SteelCheckResult r = CheckSteelMember(in);
        ExpectWithin(r.flexureX.nominal, c.Mn, 0.005, "Mn");
        ExpectWithin(r.flexureX.available, 0.9 * c.Mn, 0.005, "phi Mn");
        EXPECT_EQ(r.flexureX.limitState, c.state) << "Lb " << c.Lb << " Cb " << c.Cb;
    }
    EXPECT_NEAR(ComputeCb(parabola), 12.5 / 11.0, 1e-9);
    EXPECT_NEAR(ComputeCb({1.0, 1.0, 1.0, 1.0, 1.0}), 1.0, 1e-12);   // uniform moment
}

// W10X12: bf/2tf = 3.96/0.42 = 9.429 between λpf = 0.38·24.083 = 9.152 and λrf = 24.083.
// F3-1: Mn = 630 - (630 - 0.7·50·10.9)(9.429 - 9.152)/(24.083 - 9.152) = 625.39 kip-in.
TEST(SteelMemberCheck, NoncompactFlangeOfW10X12)
{
    const pqSect_AISC s = steeltest::W10X12();
    SteelCheckInput in = Input(s, 60.0);
    in.Lb = 0.0;
    in.Mrx = 100.0;
    const SteelCheckResult r = CheckSteelMember(in);
    ExpectWithin(r.flexureX.nominal, 625.39, 0.005, "Mn");
    EXPECT_EQ(r.flexureX.limitState, "Flange local buckling");
}

// G2.1(a): h/tw = (18.0 - 2·0.972)/0.355 = 45.2 ≤ 2.24·24.083, so φv = 1.0 and Ωv = 1.5;
// Vn = 0.6·50·18.0·0.355 = 191.7 kips (Manual: φVn = 192, Vn/Ω = 128). G6 about y:
// Vn = 0.6·50·(2·7.50·0.570)·Cv2(b/t = 6.58 → 1.0) = 256.5 kips, φv = 0.9.
TEST(SteelMemberCheck, ShearOfRolledI)
{
    const pqSect_AISC s = steeltest::W18X50();
    SteelCheckInput in = Input(s, 120.0);
    in.Vrx = 50.0;
    SteelCheckResult r = CheckSteelMember(in);
    ExpectWithin(r.shearX.available, 191.7, 0.005, "phi Vn");
    ExpectWithin(r.shearY.available, 0.9 * 256.5, 0.005, "phi Vn about y");
    EXPECT_EQ(r.shearX.limitState, "Shear yielding");
    in.method = METHOD_ASD;
    r = CheckSteelMember(in);
    ExpectWithin(r.shearX.available, 191.7 / 1.5, 0.005, "Vn / Omega");
    ExpectWithin(r.shearY.available, 256.5 / 1.67, 0.005, "Vn / Omega about y");
}

// W14X132 at Lc = 30 ft: φcPn = 893.2 (Lc/ry = 95.74, Fe = 31.22, Fcr = 25.58 ksi); braced
// continuously, φbMn = 0.9·50·234 = 10530 kip-in. With Mrx = Mc/2 the equations part at 0.2.
TEST(SteelMemberCheck, InteractionSwitchesAtPointTwo)
{
    const pqSect_AISC s = steeltest::W14X132();
    const double Pc = 893.2, Mc = 10530.0;
    struct Case {
        double share;
        const char* eq;
        double ratio;
    };
    const Case cases[] = {
        {0.19, "H1-1b", 0.19 / 2.0 + 0.5},          // Pr/(2Pc) + Mr/Mc
        {0.21, "H1-1a", 0.21 + 8.0 / 9.0 * 0.5},    // Pr/Pc + 8/9 Mr/Mc
    };
    for (const Case& c : cases) {
        SteelCheckInput in = Input(s, 360.0);
        in.Lb = 0.0;
        in.Pr = c.share * Pc;
        in.Mrx = 0.5 * Mc;
        const SteelCheckResult r = CheckSteelMember(in);
        EXPECT_EQ(r.interactionEquation, c.eq);
        ExpectWithin(r.interaction, c.ratio, 0.005, c.eq);
    }
}

// Appendix 8, W18X50 with Lcx = 30 ft and Pr = 150 kips, Cm = 1:
// EI* = EI: Pe1 = π²·29000·800/360² = 1766.8, B1 = 1/(1 - 150/1766.8) = 1.0928;
// direct analysis, αPr/Py = 150/735 ≤ 0.5 so τb = 1: Pe1 = 1413.4, B1 = 1.1187;
// ASD, α = 1.6, EI* = EI: B1 = 1/(1 - 240/1766.8) = 1.1572.
TEST(SteelMemberCheck, B1MagnifiesTheMomentOfASlenderBeamColumn)
{
    const pqSect_AISC s = steeltest::W18X50();
    SteelCheckInput in = Input(s, 120.0);
    in.Lcx = 360.0;
    in.Pr = 150.0;
    in.Mrx = 1000.0;
    in.applyB1 = true;
    in.directAnalysis = false;
    ExpectWithin(CheckSteelMember(in).B1x, 1.0928, 0.002, "B1 effective length");
    in.directAnalysis = true;
    const SteelCheckResult dam = CheckSteelMember(in);
    ExpectWithin(dam.B1x, 1.1187, 0.002, "B1 direct analysis");
    ExpectWithin(dam.flexureX.ratio, 1.1187 * 1000.0 / dam.flexureX.available, 0.002, "magnified ratio");
    in.directAnalysis = false;
    in.method = METHOD_ASD;
    ExpectWithin(CheckSteelMember(in).B1x, 1.1572, 0.002, "B1 ASD");
    in.applyB1 = false;
    EXPECT_EQ(CheckSteelMember(in).B1x, 1.0);
}

TEST(SteelMemberCheck, TensionYieldingAndRupture)
{
    // W18X50: yielding 0.9·50·14.7 = 661.5; rupture with Ae = Ag 0.75·65·14.7 = 716.6
    const pqSect_AISC s = steeltest::W18X50();
    SteelCheckInput in = Input(s, 120.0);
    in.Pr = -300.0;
    SteelCheckResult r = CheckSteelMember(in);
    ExpectWithin(r.tension.available, 661.5, 0.005, "phi Pn");
    EXPECT_EQ(r.tension.limitState, "Tensile yielding");
    in.Fu = 55.0;   // 0.75·55·14.7 = 606.4 < 661.5
    r = CheckSteelMember(in);
    ExpectWithin(r.tension.available, 606.4, 0.005, "phi Pn rupture");
    EXPECT_EQ(r.tension.limitState, "Tensile rupture");
}

TEST(SteelMemberCheck, BadInputIsRefusedWithItsName)
{
    const pqSect_AISC s = steeltest::W18X50();
    auto message = [](SteelCheckInput in) {
        try {
            CheckSteelMember(in);
        } catch (const pqException& e) {
            return e.GetText();
        }
        return std::string("accepted");
    };
    SteelCheckInput missing = Input(s, 120.0);
    missing.section = nullptr;
    missing.sectionName = "W18X51";
    EXPECT_EQ(message(missing), "Section W18X51 is not in the steel section table.");
    SteelCheckInput fy = Input(s, 120.0, 0.0);
    EXPECT_EQ(message(fy), "Fy must be positive.");
    SteelCheckInput len = Input(s, 120.0);
    len.Lcy = 0.0;
    EXPECT_EQ(message(len), "Lcy must be positive.");
    SteelCheckInput nan = Input(s, 120.0);
    nan.Mrx = std::nan("");
    EXPECT_EQ(message(nan), "A required force is not a number.");
}

// The report's equation pictures: every image a step names is one the report holds.
TEST(SteelMemberCheck, TraceOfABeamColumnFollowsTheReport)
{
    static const std::set<std::string> pictures = {
        "Eq.C2-2b.png", "Eq.E4-2.png", "Eq.E4-3.png", "Eq.E4-4.png", "Eq.E4-5.png", "Eq.E4-6.png",
        "Eq.E6-2b.png", "Eq.E7-14.png", "Eq.E7-3.png", "Eq.F10-2.png", "Eq.F10-3.png", "Eq.F10-4.png",
        "Eq.F10-5.png", "Eq.F10-5a.png", "Eq.F10-5b.png", "Eq.F10-6.png", "Eq.F10-6a.png",
        "Eq.F10-6b.png", "Eq.F10-7.png", "Eq.F11-2.png", "Eq.F11-3.png", "Eq.F13-8.png", "Eq.F13-9.png",
        "Eq.F2-2.png", "Eq.F2-4.png", "Eq.F2-6.png", "Eq.F2-8a.png", "Eq.F2-8b.png", "Eq.F3-1.png",
        "Eq.F4-13.png", "Eq.F4-16b.png", "Eq.F4-2.png", "Eq.F4-5.png", "Eq.F4-8.png", "Eq.F4-9b.png",
        "Eq.F5-3.png", "Eq.F5-6.png", "Eq.F5-8.png", "Eq.F6-2.png", "Eq.F7-10.png", "Eq.F7-2.png",
        "Eq.F7-4.png", "Eq.F7-5.png", "Eq.F7-6.png", "Eq.F7-8.png", "Eq.F9-10.png", "Eq.F9-14.png",
        "Eq.F9-4.png", "Eq.F9-6.png", "Eq.F9-9.png", "Eq.G2-12.png", "Eq.G2-13.png", "Eq.G2-15.png",
        "Eq.G2-6-with-notes.png", "Eq.G2-7.png", "Eq.G2-8.png", "Eq.G3-2.png", "Eq.H1-1a.png", "Eq.H1-1b.png",
        "Eq.H1-2.png", "Eq.H2-1.png"};
    const pqSect_AISC s = steeltest::W18X50();
    SteelCheckInput in = Input(s, 144.0);
    in.Lb = 120.0;
    in.Pr = 100.0;
    in.Mrx = 1500.0;
    in.Mry = 50.0;
    in.Vrx = 20.0;
    in.applyB1 = true;
    SteelTrace t;
    const SteelCheckResult r = CheckSteelMember(in, &t);
    EXPECT_FALSE(t.sectionProperties.empty());
    EXPECT_FALSE(t.designInputs.empty());
    for (const auto* list : {&t.axial, &t.moment, &t.majorFlexure, &t.minorFlexure, &t.interaction,
                             &t.majorShear, &t.minorShear})
        EXPECT_FALSE(list->empty());
    EXPECT_TRUE(t.principalW.empty());
    EXPECT_FALSE(t.momentTransformation);
    bool lateralTorsional = false;
    for (const auto* list : {&t.axial, &t.moment, &t.majorFlexure, &t.minorFlexure, &t.interaction,
                             &t.majorShear, &t.minorShear})
        for (const CalculationStep& step : *list) {
            if (!step.image.empty()) {
                EXPECT_TRUE(pictures.count(step.image)) << step.image;
            }
            lateralTorsional |= step.image == "Eq.F2-2.png";
        }
    EXPECT_TRUE(lateralTorsional);
    // the ratio steps carry the status of the value
    EXPECT_EQ(t.interaction.back().status, r.interaction > 1.0 ? STEP_FAILS : (r.interaction >= 0.95 ? STEP_NEAR : STEP_OK));
    // the same check without a trace gives the same numbers
    const SteelCheckResult plain = CheckSteelMember(in);
    EXPECT_EQ(plain.interaction, r.interaction);
}
