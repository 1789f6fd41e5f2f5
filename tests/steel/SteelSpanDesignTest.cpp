// The steel design over spans of several members and at the member loads: Cb and the free-end
// rule per unbraced segment, deflections relative to the supports, stations at point loads,
// single angles' Cb, each by hand from the code's equations, through the design run and the
// member report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "libs/zelFEM/SteelMemberDesign.h"
#include "tests/steel/steel_run_fixture.h"

namespace {

// F2-3 by hand (Lb beyond Lr), kip and in.
double ElasticLtb(const pqSect_AISC& s, double Lb, double Cb)
{
    const double E = 29000.0, Fy = 50.0;
    const double r = Lb / s.rts;
    const double Fcr = Cb * std::numbers::pi * std::numbers::pi * E / (r * r)
                       * std::sqrt(1.0 + 0.078 * s.J / (s.Sx * s.ho) * r * r);
    return std::min(Fy * s.Zx, Fcr * s.Sx);
}

const steel::CalculationStep* Step(const std::vector<steel::CalculationStep>& steps, const std::string& text)
{
    for (const steel::CalculationStep& s : steps)
        if (s.text == text)
            return &s;
    ADD_FAILURE() << "no step " << text;
    return nullptr;
}

// W18X50 cantilever of two members 120 + 120 in, fixed at node 1, 10 kips down at the tip, Lb
// 240 in, Cb computed. The unbraced segment runs from the support through node 2, where
// nothing braces it, to the free tip: Cb = 1.0 (F1) for both members, and F2-3 at Lb = 240 (>
// Lr = 203.35) gives phi Mn = 0.9 Fcr Sx = 2159.0 kip-in: the root member's ratio is 2400 /
// 2159.0 = 1.112, it fails (F1-1 over its own moments, 2400 to 1200, gave 1.25 and 0.889); the
// tip member's 1200 / 2159.0 = 0.556. The span's direction does not matter: the tip member
// drawn from the tip, or first in the list.
TEST(SteelSpanDesign, TwoMemberCantileverTakesCbOneOverItsWholeSegment)
{
    const struct {
        bool tipReversed, tipFirst;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    const double phiMn = 0.9 * ElasticLtb(Shape("W18X50"), 240.0, 1.0);
    EXPECT_NEAR(phiMn, 2159.0, 0.05);
    for (const auto& c : cases) {
        SteelModel t;
        const int w = t.Section("W18X50");
        t.b.Node(1, 0, 0, 0);
        t.b.Node(2, 120, 0, 0);
        t.b.Node(3, 240, 0, 0);
        const int root = c.tipFirst ? 2 : 1, tip = c.tipFirst ? 1 : 2;
        if (c.tipFirst)
            t.b.Beam(tip, 2, 3).Sect = w;
        t.b.Beam(root, 1, 2).Sect = w;
        if (!c.tipFirst)
            t.b.Beam(tip, c.tipReversed ? 3 : 2, c.tipReversed ? 2 : 3).Sect = w;
        t.b.Support(1, "111111");
        t.b.NodalLoad("P", 3, DIR_Y, -10000.0);
        t.Combination("P", {{"P", 1.0}});
        t.m.SteelCriteria[0].Lb = 240.0;
        t.m.SteelCriteria[0].Cb = 0.0;
        t.Solve();
        t.Design();
        const std::string which = std::to_string(c.tipReversed) + std::to_string(c.tipFirst);
        const pqSteelResult& r = t.Result(root);
        EXPECT_DOUBLE_EQ(r.Cb, 1.0) << which;
        EXPECT_EQ(r.Lb, 240.0);
        ExpectWithin(r.Sections[0].Values[SV_MCX], phiMn * 1000.0, 1e-6);
        ExpectWithin(r.UnityRatio, 2400.0 / phiMn, 1e-6);
        EXPECT_NEAR(r.UnityRatio, 1.112, 5e-4) << which;
        EXPECT_EQ(r.Passes, 0);
        EXPECT_DOUBLE_EQ(t.Result(tip).Cb, 1.0) << which;
        ExpectWithin(t.Result(tip).UnityRatio, 1200.0 / phiMn, 1e-6);

        // The member report says the same.
        const steel::SteelTrace trace = TraceSteelCheck(t.m, root, "W18X50");
        const steel::CalculationStep* cb = Step(trace.majorFlexure, "Cb");
        ASSERT_TRUE(cb);
        EXPECT_EQ(cb->value, 1.0);
        // the rule named, not F1-1's equation
        EXPECT_EQ(cb->equation, "Cb = 1.0: the segment reaches an unbraced free end (F1)");
        EXPECT_EQ(cb->note, "free end");
        if (c.tipReversed || c.tipFirst)
            continue;

        // In kN and m, and in N and mm: the same ratio, phi Mn in the model's moment unit.
        const double kipIn = 0.1129848290276167;  // kN-m
        DesignIn(t, Metric(false));
        EXPECT_NEAR(t.Result(root).UnityRatio, 2400.0 / phiMn, 1e-6);
        ExpectWithin(t.Result(root).Sections[0].Values[SV_MCX], phiMn * kipIn, 1e-6);
        DesignIn(t, Metric(true));
        EXPECT_NEAR(t.Result(root).UnityRatio, 2400.0 / phiMn, 1e-6);
        ExpectWithin(t.Result(root).Sections[0].Values[SV_MCX], phiMn * kipIn * 1e6, 1e-6);
        EXPECT_DOUBLE_EQ(t.Result(root).Cb, 1.0);
    }
}

// A simple span of two W18X50 members 120 + 120 in under 0.3 kip/in, Lb 240 in, Cb computed:
// F1-1 over the whole span, 12.5 / (2.5 + 3 (0.75) + 4 + 3 (0.75)) = 1.1364 (over a half span,
// 1.2987, the member alone). phi Mn = 1.1364 (2159.0) = 2453.4 kip-in against wL^2/8 = 2160:
// 0.8804. With Lb 120 in the criteria brace the mid-span: each half takes its own 1.2987.
TEST(SteelSpanDesign, SimpleSpanOfTwoMembersTakesCbOfTheWholeSpan)
{
    for (const double Lb : {240.0, 120.0}) {
        SteelModel t;
        const int w = t.Section("W18X50");
        t.b.Node(1, 0, 0, 0);
        t.b.Node(2, 120, 0, 0);
        t.b.Node(3, 240, 0, 0);
        t.b.Beam(1, 1, 2).Sect = w;
        t.b.Beam(2, 2, 3).Sect = w;
        t.b.Support(1, "111100");
        t.b.Support(3, "011000");
        t.b.LineLoad("W", 1, DIR_Y, -300.0);
        t.b.LineLoad("W", 2, DIR_Y, -300.0);
        t.Combination("W", {{"W", 1.0}});
        t.m.SteelCriteria[0].Lb = Lb;
        t.m.SteelCriteria[0].Cb = 0.0;
        t.Solve();
        t.Design();
        const double cb = Lb == 240.0 ? 12.5 / 11.0 : 27000.0 / 20790.0;
        for (int id : {1, 2}) {
            const pqSteelResult& r = t.Result(id);
            EXPECT_NEAR(r.Cb, cb, 2e-4) << Lb << " " << id;
            const double phiMn = Lb == 240.0 ? 0.9 * ElasticLtb(Shape("W18X50"), 240.0, cb)
                                             : 0.9 * InelasticLtb(Shape("W18X50"), 120.0, cb);
            ExpectWithin(r.UnityRatio, 2160.0 / phiMn, 2e-4);
        }
        if (Lb == 240.0) {
            EXPECT_NEAR(t.Result(1).UnityRatio, 0.8804, 5e-4);
        }
    }
}

// Deflections relative to the supports, W18X50 (Ix 800 in^4), L/240 of the span or the
// cantilever:
// - a cantilever of 120 in, 20 kips at the tip: P L^3 / (3 E I) = 0.4966 in against 0.5, 0.993;
// - an overhang of 120 in beside a span of 240 in, 10 kips at its tip: P a^2 (L + a) / (3 E I)
//   = 0.7448 in against 0.5: 1.490, it fails;
// - a simple span of two members 120 + 120 in under 0.3 kip/in: 5 w L^4 / (384 E I) = 0.5586 in
//   at mid-span against 240 / 240 = 1.0.
// The member report names the rule, its length and the nodes measured from.
TEST(SteelSpanDesign, DeflectionsAreMeasuredFromTheSupports)
{
    enum Kind { Cantilever, Overhang, SplitSpan };
    const struct {
        Kind kind;
        int member;
        double deflection, length;
        const char *lengthText, *note;
    } cases[] = {{Cantilever, 1, 0.49655, 120.0, "Cantilever length",
                  "deflection relative to the support at node 1 (cantilever or overhang)"},
                 {Overhang, 2, 0.74483, 120.0, "Cantilever length",
                  "deflection relative to the support at node 2 (cantilever or overhang)"},
                 {SplitSpan, 1, 0.55862, 240.0, "Span length",
                  "deflection from the line through the supports at nodes 1 and 3"}};
    for (const auto& c : cases) {
        SteelModel t;
        const int w = t.Section("W18X50");
        t.b.Node(1, 0, 0, 0);
        t.b.Node(2, c.kind == Cantilever ? 120 : c.kind == Overhang ? 240 : 120, 0, 0);
        if (c.kind != Cantilever)
            t.b.Node(3, c.kind == Overhang ? 360 : 240, 0, 0);
        t.b.Beam(1, 1, 2).Sect = w;
        if (c.kind != Cantilever)
            t.b.Beam(2, 2, 3).Sect = w;
        switch (c.kind) {
        case Cantilever:
            t.b.Support(1, "111111");
            t.b.NodalLoad("P", 2, DIR_Y, -20000.0);
            break;
        case Overhang:
            t.b.Support(1, "111100");
            t.b.Support(2, "011000");
            t.b.NodalLoad("P", 3, DIR_Y, -10000.0);
            break;
        case SplitSpan:
            t.b.Support(1, "111100");
            t.b.Support(3, "011000");
            t.b.LineLoad("P", 1, DIR_Y, -300.0);
            t.b.LineLoad("P", 2, DIR_Y, -300.0);
            break;
        }
        t.Combination("P", {{"P", 1.0}}).TotalDeflectionCheck = 1;
        t.Solve();
        t.Design();
        const pqSteelSectionResult& s = t.Result(c.member).Sections.at(0);
        const double allowed = c.length / 240.0;
        ExpectWithin(s.Values[SV_TOTAL_DEFLECTION], c.deflection, 1e-4);
        ExpectWithin(s.Values[SV_RATIO_FIRST + 6], c.deflection / allowed, 1e-4);
        const steel::SteelTrace trace = TraceSteelCheck(t.m, c.member, "W18X50");
        ASSERT_FALSE(trace.totalDeflection.empty());
        const steel::CalculationStep& rule = trace.totalDeflection.front();
        EXPECT_EQ(rule.text, c.lengthText);
        EXPECT_EQ(rule.value, c.length);
        EXPECT_EQ(rule.note, c.note);
        ExpectWithin(Step(trace.totalDeflection, "Allowed deflection")->value, allowed, 1e-12);
        if (c.kind == Cantilever) {
            EXPECT_NEAR(s.UnityRatio, 0.993, 5e-4);
            EXPECT_EQ(s.Values[SV_CHECK], STEEL_CHECK_TOTAL_DEFLECTION);
        }
        if (c.kind == Overhang) {
            const double ratio = s.UnityRatio;
            EXPECT_NEAR(ratio, 1.490, 5e-4);
            EXPECT_EQ(t.Result(2).Passes, 0);
            // In N and mm: the deflection in mm, the same ratio.
            DesignIn(t, Metric(true));
            const pqSteelSectionResult& mm = t.Result(2).Sections.at(0);
            ExpectWithin(mm.Values[SV_TOTAL_DEFLECTION], c.deflection * 25.4, 1e-4);
            EXPECT_NEAR(mm.UnityRatio, ratio, 1e-9);
        }
    }
}

// A W18X50 simple beam of 240 in, 40 kips at 0.25 L, Lb 60 in (below Lp = 69.94: phi Mp = 4545
// kip-in), Cb 1: the moment under the load is P a b / L = 1800 kip-in, ratio 0.3960, at x = 60
// in, whatever the number of output segments (10: stations at 48 and 72 in saw 1680).
TEST(SteelSpanDesign, PointLoadBetweenStationsIsDesignedFor)
{
    for (const unsigned segments : {10u, 7u, 4u}) {
        SteelModel t;
        t.Beam(1, 0, 240.0, t.Section("W18X50"), {});
        t.b.PointLoad("P", 1, DIR_Y, 0.25, -40000.0);
        t.Combination("P", {{"P", 1.0}});
        t.m.SteelCriteria[0].Lb = 60.0;
        t.m.SteelCriteria[0].Cb = 1.0;
        t.m.AnalysisOptions.NumberOfSegmentsForBeamOutput = segments;
        t.Solve();
        t.Design();
        const pqSteelSectionResult& s = t.Result(1).Sections.at(0);
        EXPECT_NEAR(s.Values[SV_STATION], 60.0, 1e-9) << segments;
        ExpectWithin(s.Values[SV_MRX], 1.8e6, 1e-9);
        ExpectWithin(std::abs(s.Values[SV_VRX]), 30000.0, 1e-9);  // the larger side of the load
        EXPECT_NEAR(s.UnityRatio, 1800.0 / 4545.0, 1e-6) << segments;
        const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "W18X50");
        EXPECT_NE(trace.loading.find("at 60 in from node 11"), std::string::npos) << trace.loading;
        if (segments != 10u)
            continue;
        DesignIn(t, Metric(false));
        const pqSteelSectionResult& kn = t.Result(1).Sections.at(0);
        EXPECT_NEAR(kn.Values[SV_STATION], 60.0 * 0.0254, 1e-9);
        ExpectWithin(kn.Values[SV_MRX], 1800.0 * 0.1129848290276167, 1e-6);
        EXPECT_NEAR(kn.UnityRatio, 1800.0 / 4545.0, 1e-6);
        DesignIn(t, Metric(true));
        const pqSteelSectionResult& nmm = t.Result(1).Sections.at(0);
        EXPECT_NEAR(nmm.Values[SV_STATION], 60.0 * 25.4, 1e-6);
        ExpectWithin(nmm.Values[SV_MRX], 1800.0 * 0.1129848290276167e6, 1e-6);
        EXPECT_NEAR(nmm.UnityRatio, 1800.0 / 4545.0, 1e-6);
    }
}

// F10.2: a single angle takes Cb at most 1.5 in F10-4. L4X4X1/2, a simple beam of 240 in with
// 60 kip-in at one end only: F1-1 gives 12.5 (60) / (2.5 (60) + 3 (45) + 4 (30) + 3 (15)) =
// 1.667; with 1.5, Mcr = 296.68 kip-in, phi Mnw = 155.96 and H2-1 = 0.7376 (with 1.667:
// 329.65, 162.65 and 0.7264).
TEST(SteelSpanDesign, SingleAngleTakesCbAtMostOneAndAHalf)
{
    SteelModel t;
    t.b.Node(1, 0, 0, 0);
    t.b.Node(2, 240, 0, 0);
    t.b.Beam(1, 1, 2).Sect = t.Section("L4X4X1/2");
    t.b.Support(1, "111100");
    t.b.Support(2, "011100");
    t.b.NodalLoad("M", 1, DIR_OZ, 60000.0);
    t.Combination("M", {{"M", 1.0}});
    t.m.SteelCriteria[0].Cb = 0.0;
    t.Solve();
    t.Design();
    const pqSteelResult& r = t.Result(1);
    EXPECT_NEAR(r.Cb, 12.5 / 7.5, 1e-3);
    EXPECT_NEAR(r.UnityRatio, 0.7376, 5e-4);
    EXPECT_NEAR(r.Sections[0].Values[SV_MCX], 155.96e3, 10.0);
    const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "L4X4X1/2");
    const steel::CalculationStep* cb = Step(trace.principalW, "Cb of a single angle");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->value, 1.5);
    const steel::CalculationStep* mcr = Step(trace.principalW, "Elastic LTB moment");
    ASSERT_TRUE(mcr);
    EXPECT_NEAR(mcr->value, 296.68, 0.01);

    // In kN and m: the same ratio, phi Mnw in kN-m.
    const double ratio = r.UnityRatio;
    DesignIn(t, Metric(false));
    EXPECT_NEAR(t.Result(1).UnityRatio, ratio, 1e-9);
    EXPECT_NEAR(t.Result(1).Sections[0].Values[SV_MCX], 155.96 * 0.1129848290276167, 2e-3);
}

// What holds a node for the deflection check, W18X50 (Ix 800 in^4, E 29000 ksi), L/240 (and
// L/360 for the live load): only a support in the direction or a member carrying to one.
// - a simple span of 480 in (two members) with a hanger from its mid-span node, 30 kips at the
//   hanger's free lower end: P L^3 / (48 E I) = 2.9793 in against 2.0: 1.4897 (live 2.2345);
// - two cantilevers of 120 in whose tips an edge member joins, 25 kips at each tip: P L^3 /
//   (3 E I) = 0.62069 in against 0.5: 1.2414;
// - a cantilever of 120 in whose tip a support holds sideways only, 25 kips there: the same;
// - a cantilever of 240 in with a hanger from its tip, 8 kips at the hanger's free end: 1.5890
//   in against 1.0.
// In kip-in (the model in lb and in) and again in kN and m: the same ratios.
TEST(SteelSpanDesign, OnlyWhatHoldsTheBeamIsASupportForItsDeflection)
{
    enum Kind { HangerAtMidSpan, CantileversJoinedAtTheTips, SidewaysSupportAtTheTip, HangerAtTheTip };
    const struct {
        Kind kind;
        double deflection, length;
        const char* note;
    } cases[] = {
        {HangerAtMidSpan, 2.97931, 480.0, "deflection from the line through the supports at nodes 1 and 3"},
        {CantileversJoinedAtTheTips, 0.620690, 120.0, "deflection relative to the support at node 1 (cantilever or overhang)"},
        {SidewaysSupportAtTheTip, 0.620690, 120.0, "deflection relative to the support at node 1 (cantilever or overhang)"},
        {HangerAtTheTip, 1.58897, 240.0, "deflection relative to the support at node 1 (cantilever or overhang)"},
    };
    for (const auto& c : cases) {
        SteelModel t;
        const int w = t.Section("W18X50");
        switch (c.kind) {
        case HangerAtMidSpan:
            t.b.Node(1, 0, 0, 0);
            t.b.Node(2, 240, 0, 0);
            t.b.Node(3, 480, 0, 0);
            t.b.Node(4, 240, -120, 0);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Beam(2, 2, 3).Sect = w;
            t.b.Beam(3, 2, 4).Sect = w;
            t.b.Support(1, "111100");
            t.b.Support(3, "011000");
            t.b.NodalLoad("P", 4, DIR_Y, -30000.0);
            break;
        case CantileversJoinedAtTheTips:
            t.b.Node(1, 0, 0, 0);
            t.b.Node(2, 120, 0, 0);
            t.b.Node(3, 0, 0, 120);
            t.b.Node(4, 120, 0, 120);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Beam(2, 3, 4).Sect = w;
            t.b.Beam(3, 2, 4).Sect = w;
            t.b.Support(1, "111111");
            t.b.Support(3, "111111");
            t.b.NodalLoad("P", 2, DIR_Y, -25000.0);
            t.b.NodalLoad("P", 4, DIR_Y, -25000.0);
            break;
        case SidewaysSupportAtTheTip:
            t.b.Node(1, 0, 0, 0);
            t.b.Node(2, 120, 0, 0);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Support(1, "111111");
            t.b.Support(2, "001000");
            t.b.NodalLoad("P", 2, DIR_Y, -25000.0);
            break;
        case HangerAtTheTip:
            t.b.Node(1, 0, 0, 0);
            t.b.Node(2, 240, 0, 0);
            t.b.Node(3, 240, -120, 0);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Beam(2, 2, 3).Sect = w;
            t.b.Support(1, "111111");
            t.b.NodalLoad("P", 3, DIR_Y, -8000.0);
            break;
        }
        pqLoadComb& comb = t.Combination("P", {{"P", 1.0}});
        comb.TotalDeflectionCheck = 1;
        comb.LiveDeflectionCheck = 1;
        t.Solve();
        t.Design();
        const pqSteelSectionResult& s = t.Result(1).Sections.at(0);
        ExpectWithin(s.Values[SV_TOTAL_DEFLECTION], c.deflection, 2e-4);
        const double total = c.deflection / (c.length / 240.0), live = c.deflection / (c.length / 360.0);
        ExpectWithin(s.Values[SV_RATIO_FIRST + 6], total, 2e-4);
        ExpectWithin(s.Values[SV_RATIO_FIRST + 7], live, 2e-4);
        EXPECT_EQ(t.Result(1).Passes, 0) << c.kind;
        const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "W18X50");
        ASSERT_FALSE(trace.totalDeflection.empty());
        EXPECT_EQ(trace.totalDeflection.front().note, c.note);
        EXPECT_EQ(trace.totalDeflection.front().value, c.length);

        DesignIn(t, Metric(false));
        const pqSteelSectionResult& kn = t.Result(1).Sections.at(0);
        ExpectWithin(kn.Values[SV_TOTAL_DEFLECTION], c.deflection * 25.4, 2e-4);
        ExpectWithin(kn.Values[SV_RATIO_FIRST + 6], total, 2e-4);
    }
}

// A cantilever of 240 in with a hanger from its tip (8 kips at the hanger's free lower end), Lb
// the member: the hanger braces nothing, so the tip stays free: Cb 1.0, phi Mn = 2159.0 kip-in
// (F2-3), ratio 1920 / 2159.0 = 0.889 (F1-1 over the member gave 1.6667). The same with a
// support at the tip holding it sideways alone (no twist restrained). A simple span of two
// members 120 + 120 in with an unloaded hanger at the joint, 0.3 kip/in, Lb 240: Cb over the
// whole span 1.1364, ratio 0.8804.
TEST(SteelSpanDesign, OnlyWhatHoldsTheBeamSidewaysAndAgainstTwistBracesIt)
{
    enum Kind { HangerAtTheTip, SidewaysSupportAtTheTip, HangerAtMidSpan };
    const struct {
        Kind kind;
        double cb, ratio;
    } cases[] = {{HangerAtTheTip, 1.0, 0.8893}, {SidewaysSupportAtTheTip, 1.0, 0.8893}, {HangerAtMidSpan, 12.5 / 11.0, 0.8804}};
    const double phiMn = 0.9 * ElasticLtb(Shape("W18X50"), 240.0, 1.0);
    for (const auto& c : cases) {
        SteelModel t;
        const int w = t.Section("W18X50");
        t.b.Node(1, 0, 0, 0);
        if (c.kind == HangerAtMidSpan) {
            t.b.Node(2, 120, 0, 0);
            t.b.Node(3, 240, 0, 0);
            t.b.Node(4, 120, -120, 0);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Beam(2, 2, 3).Sect = w;
            t.b.Beam(3, 2, 4).Sect = w;
            t.b.Support(1, "111100");
            t.b.Support(3, "011000");
            t.b.LineLoad("W", 1, DIR_Y, -300.0);
            t.b.LineLoad("W", 2, DIR_Y, -300.0);
            t.m.SteelCriteria[0].Lb = 240.0;
        } else {
            t.b.Node(2, 240, 0, 0);
            t.b.Beam(1, 1, 2).Sect = w;
            t.b.Support(1, "111111");
            if (c.kind == HangerAtTheTip) {
                t.b.Node(3, 240, -120, 0);
                t.b.Beam(2, 2, 3).Sect = w;
                t.b.NodalLoad("W", 3, DIR_Y, -8000.0);
            } else {
                t.b.Support(2, "001000");
                t.b.NodalLoad("W", 2, DIR_Y, -8000.0);
            }
        }
        t.Combination("W", {{"W", 1.0}});
        t.m.SteelCriteria[0].Cb = 0.0;
        t.Solve();
        t.Design();
        const pqSteelResult& r = t.Result(1);
        EXPECT_NEAR(r.Cb, c.cb, 2e-4) << c.kind;
        EXPECT_NEAR(r.UnityRatio, c.ratio, 5e-4) << c.kind;
        if (c.kind != HangerAtMidSpan)
            ExpectWithin(r.Sections[0].Values[SV_MCX], phiMn * 1000.0, 1e-6);
        EXPECT_NEAR(t.Result(c.kind == HangerAtMidSpan ? 2 : 1).Cb, c.cb, 2e-4);
        DesignIn(t, Metric(false));
        EXPECT_NEAR(t.Result(1).UnityRatio, c.ratio, 5e-4) << c.kind;
    }
}

// The everyday case: a girder of 240 in (two members of 120) with a floor beam framing in at
// right angles at mid-span, 60 in long, its far end pinned, 0.5 kip/in on it. The floor beam
// holds nothing up: the girder's deflection is its mid-span node's displacement in the
// analysis, measured from the supports at nodes 1 and 3 over 240 in. The floor beam rests on
// the girder between the girder's supports: its deflection is measured from the line through
// node 4 and node 2. Sideways, the floor beam holds the girder at mid-span: the report names
// that span too.
TEST(SteelSpanDesign, GirderWithAFloorBeamIsMeasuredFromItsSupports)
{
    SteelModel t;
    const int w = t.Section("W18X50");
    t.b.Node(1, 0, 0, 0);
    t.b.Node(2, 120, 0, 0);
    t.b.Node(3, 240, 0, 0);
    t.b.Node(4, 120, 0, 60);
    t.b.Beam(1, 1, 2).Sect = w;
    t.b.Beam(2, 2, 3).Sect = w;
    t.b.Beam(3, 4, 2).Sect = w;
    t.b.Support(1, "111100");
    t.b.Support(3, "011000");
    t.b.Support(4, "111000");
    t.b.LineLoad("W", 3, DIR_Y, -500.0);
    t.Combination("W", {{"W", 1.0}}).TotalDeflectionCheck = 1;
    t.Solve();
    t.Design();
    // node 2 is the second node of the list
    const double moved = std::abs(t.m.CombinationResults[0].NodalDisplacements.at(1).Values[1]);
    ExpectWithin(moved, 0.18617, 2e-4);  // about 15 kips / (48 E I / L^3) = 0.18621
    for (int id : {1, 2}) {
        const pqSteelSectionResult& s = t.Result(id).Sections.at(0);
        ExpectWithin(s.Values[SV_TOTAL_DEFLECTION], moved, 1e-6);
        ExpectWithin(s.Values[SV_RATIO_FIRST + 6], moved / 1.0, 1e-6);
        const steel::SteelTrace trace = TraceSteelCheck(t.m, id, "W18X50");
        ASSERT_FALSE(trace.totalDeflection.empty());
        EXPECT_EQ(trace.totalDeflection.front().note, "deflection from the line through the supports at nodes 1 and 3");
        EXPECT_EQ(trace.totalDeflection.front().value, 240.0);
        // sideways the floor beam, pinned at its far end, holds the girder at mid-span
        const steel::CalculationStep* side = Step(trace.totalDeflection, "Sideways span");
        ASSERT_TRUE(side);
        EXPECT_EQ(side->value, 120.0);
        EXPECT_EQ(side->note, id == 1 ? "Δz deflection from the line through the supports at nodes 1 and 2"
                                      : "Δz deflection from the line through the supports at nodes 2 and 3");
    }
    const steel::SteelTrace floor = TraceSteelCheck(t.m, 3, "W18X50");
    ASSERT_FALSE(floor.totalDeflection.empty());
    EXPECT_EQ(floor.totalDeflection.front().note,
              "deflection from the line through the supports at nodes 4 and 2, node 2 on member 2");
}

// The largest moment wherever it lies between stations: a braced W18X50 simple span of 240 in
// (Lb 60 in, phi Mp = 4545 kip-in), designed with 3, 4, 10 and 100 output segments:
// - 0.5 kip/in over its first half: zero shear at 90 in, 2025 kip-in, 0.4455;
// - 0.5 kip/in over its length: wL^2/8 = 3600 kip-in, 0.7921;
// - a load rising from 0 to 0.5 kip/in: w L^2 / (9 sqrt 3) = 1847.5 kip-in at L / sqrt 3, 0.4065;
// - 0.02 kip/in over its length sideways: 144 kip-in about y against phi Mpy = 0.9 (50) 16.6 =
//   747 kip-in (F6-1), 0.1928;
// - 0.5 kip/in over its first half, unbraced (Lb 240, Cb by F1-1 from Mmax 2025 at 90 in and
//   1800, 1800 and 900 kip-in at the quarter points: 12.5 (2025) / (2.5 (2025) + 3 (1800) + 4
//   (1800) + 3 (900)) = 1.2431; phi Mn = 1.2431 (2159.0) = 2683.9 kip-in by F2-3: 0.7545).
TEST(SteelSpanDesign, LargestMomentDoesNotDependOnTheOutputSegments)
{
    enum Kind { FirstHalf, Whole, Rising, Sideways, Unbraced };
    const struct {
        Kind kind;
        double moment, ratio;  // kip-in
    } cases[] = {{FirstHalf, 2025.0, 2025.0 / 4545.0},
                 {Whole, 3600.0, 3600.0 / 4545.0},
                 {Rising, 0.5 * 240.0 * 240.0 / (9.0 * std::sqrt(3.0)), 0.5 * 240.0 * 240.0 / (9.0 * std::sqrt(3.0)) / 4545.0},
                 {Sideways, 0.02 * 240.0 * 240.0 / 8.0, 0.02 * 240.0 * 240.0 / 8.0 / (0.9 * 50.0 * 16.6)},
                 {Unbraced, 2025.0, 2025.0 / (0.9 * ElasticLtb(Shape("W18X50"), 240.0, 12.5 * 2025.0 / 20362.5))}};
    for (const auto& c : cases)
        for (const unsigned segments : {3u, 4u, 10u, 100u}) {
            SteelModel t;
            t.Beam(1, 0, 240.0, t.Section("W18X50"), {});
            pqLnLoad& l = t.b.LineLoad("W", 1, c.kind == Sideways ? DIR_Z : DIR_Y, -500.0);
            if (c.kind == FirstHalf || c.kind == Unbraced)
                l.Distance[1] = 0.5;
            if (c.kind == Rising)
                l.Value[0] = 0.0;
            if (c.kind == Sideways)
                l.Value[0] = l.Value[1] = -20.0;
            t.Combination("W", {{"W", 1.0}});
            t.m.SteelCriteria[0].Lb = c.kind == Unbraced ? 240.0 : 60.0;
            t.m.SteelCriteria[0].Cb = c.kind == Unbraced ? 0.0 : 1.0;
            t.m.AnalysisOptions.NumberOfSegmentsForBeamOutput = segments;
            t.Solve();
            t.Design();
            const pqSteelSectionResult& s = t.Result(1).Sections.at(0);
            const int moment = c.kind == Sideways ? SV_MRY : SV_MRX;
            EXPECT_NEAR(std::abs(s.Values[moment]), c.moment * 1000.0, 1e-6 * c.moment * 1000.0) << c.kind << " " << segments;
            EXPECT_NEAR(t.Result(1).UnityRatio, c.ratio, 1e-6) << c.kind << " " << segments;
            if (segments != 4u)
                continue;
            DesignIn(t, Metric(false));
            EXPECT_NEAR(t.Result(1).UnityRatio, c.ratio, 1e-6) << c.kind;
        }
}

// Only what acts in the analysis of a combination holds the beam. A simple span of two W18X50
// members 120 + 120 in (pinned at node 1, on a roller at node 3), 0.3 kip/in down, Lb 240 in,
// Cb computed, and at node 2 something the analysis leaves out: a tension-only spring of 1000
// kip/in (slack: the node moves down), a tension-only post to a fixed base (pushed), a post
// released along its axis at its top, a compression-only hanger from a support above (pulled).
// The span is the whole 240 in: 5 w L^4 / (384 E I) = 0.55862 in against 1.0, Cb over the span
// 1.1364, phi Mn = 1.1364 (2159.0) = 2453.4 kip-in against 2160: 0.88041. A tension-only spring
// of 10^6 kip/in under the load upwards is pulled and acts: the node holds the beam, each half a
// span of 120 in whose Cb, from the moments of a beam continuous over a support (0, 270, 270, 0
// and -540 kip-in at the support), is 12.5 (540) / (2.5 (540) + 3 (270) + 4 (270)) = 2.0833. A
// cantilever of 120 in on a slack tension-only spring, 5 kips down at its tip: Cb
// 1.0 and the tip's P L^3 / (3 E I) = 0.12414 in from its support.
TEST(SteelSpanDesign, OnlyWhatActsInTheAnalysisHoldsTheBeam)
{
    enum Kind { SlackSpring, PushedPost, ReleasedPost, PulledHanger, PulledSpring, Cantilever };
    const struct {
        Kind kind;
        double span, deflection, cb, ratio;
        const char* note;
    } cases[] = {
        {SlackSpring, 240.0, 0.55862, 12.5 / 11.0, 0.88041, "deflection from the line through the supports at nodes 1 and 3"},
        {PushedPost, 240.0, 0.55862, 12.5 / 11.0, 0.88041, "deflection from the line through the supports at nodes 1 and 3"},
        {ReleasedPost, 240.0, 0.55862, 12.5 / 11.0, 0.88041, "deflection from the line through the supports at nodes 1 and 3"},
        {PulledHanger, 240.0, 0.55862, 12.5 / 11.0, 0.88041, "deflection from the line through the supports at nodes 1 and 3"},
        {PulledSpring, 120.0, 0.0, 6750.0 / 3240.0, 0.0, "deflection from the line through the supports at nodes 1 and 2"},
        {Cantilever, 120.0, 0.12414, 1.0, 0.0, "deflection relative to the support at node 1 (cantilever or overhang)"},
    };
    auto spring = [](SteelModel& t, double k) {
        pqSpring s;
        s.Id = 2;
        s.K[1] = k;
        std::snprintf(s.Nonlinear, sizeof s.Nonlinear, "020000");
        t.m.NodalSprings.push_back(s);
    };
    for (const auto& c : cases) {
        SteelModel t;
        const int w = t.Section("W18X50");
        t.b.Node(1, 0, 0, 0);
        t.b.Node(2, 120, 0, 0);
        t.b.Beam(1, 1, 2).Sect = w;
        t.m.SteelCriteria[0].Cb = 0.0;
        if (c.kind == Cantilever) {
            t.b.Support(1, "111111");
            spring(t, 1.0e6);
            t.b.NodalLoad("W", 2, DIR_Y, -5000.0);
        } else {
            t.b.Node(3, 240, 0, 0);
            t.b.Beam(2, 2, 3).Sect = w;
            t.b.Support(1, "111100");
            t.b.Support(3, "011000");
            const double load = c.kind == PulledSpring ? 300.0 : -300.0;
            t.b.LineLoad("W", 1, DIR_Y, load);
            t.b.LineLoad("W", 2, DIR_Y, load);
            t.m.SteelCriteria[0].Lb = 240.0;
        }
        switch (c.kind) {
        case SlackSpring:
        case PulledSpring:
            spring(t, c.kind == SlackSpring ? 1.0e6 : 1.0e9);
            break;
        case PushedPost:
            t.b.Node(4, 120, -120, 0);
            t.b.Beam(3, 4, 2).Sect = w;
            t.m.Beams.back().Nonlinear = NONLINEAR_TENSION_ONLY;
            t.b.Support(4, "111111");
            break;
        case ReleasedPost: {
            t.b.Node(4, 120, -120, 0);
            t.b.Beam(3, 2, 4).Sect = w;
            t.b.Support(4, "111111");
            pqRels r;
            r.Id = 3;
            std::snprintf(r.StartRelease, sizeof r.StartRelease, "100000");
            t.m.Releases.push_back(r);
            break;
        }
        case PulledHanger:
            t.b.Node(4, 120, 120, 0);
            t.b.Beam(3, 2, 4).Sect = w;
            t.m.Beams.back().Nonlinear = NONLINEAR_COMPRESSION_ONLY;
            t.b.Support(4, "111111");
            break;
        case Cantilever:
            break;
        }
        t.Combination("W", {{"W", 1.0}}).TotalDeflectionCheck = 1;
        t.Solve();
        t.Design();
        const pqSteelResult& r = t.Result(1);
        // the spring of 10^6 kip/in gives a little
        const double cbWithin = c.kind == PulledSpring ? 2e-3 : 1e-4;
        EXPECT_NEAR(r.Cb, c.cb, cbWithin) << c.kind;
        const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "W18X50");
        ASSERT_FALSE(trace.totalDeflection.empty());
        EXPECT_EQ(trace.totalDeflection.front().value, c.span) << c.kind;
        EXPECT_EQ(trace.totalDeflection.front().note, c.note) << c.kind;
        const steel::CalculationStep* cb = Step(trace.majorFlexure, "Cb");
        ASSERT_TRUE(cb);
        EXPECT_NEAR(cb->value, c.cb, cbWithin) << c.kind;
        if (c.deflection > 0.0)
            ExpectWithin(r.Sections[0].Values[SV_TOTAL_DEFLECTION], c.deflection, 2e-5);
        if (c.ratio == 0.0)
            continue;
        EXPECT_NEAR(r.UnityRatio, c.ratio, 5e-5) << c.kind;
        DesignIn(t, Metric(false));
        EXPECT_NEAR(t.Result(1).UnityRatio, c.ratio, 5e-5) << c.kind;
        ExpectWithin(t.Result(1).Sections[0].Values[SV_TOTAL_DEFLECTION], c.deflection * 25.4, 2e-5);
    }
}

// A plate hanging from the beam holds nothing up: the span of four W18X50 members of 60 in
// (pinned at node 1, on a roller at node 5, 0.3 kip/in) with a steel plate 0.5 in thick and 60
// in deep hanging below its middle half, its lower edge free. The deflection is measured from
// the supports over 240 in and is at least what the analysis moves the mid-span node by.
TEST(SteelSpanDesign, APlateHangingFromTheBeamHoldsNothingUp)
{
    SteelModel t;
    const int w = t.Section("W18X50");
    for (int i = 0; i < 5; ++i)
        t.b.Node(i + 1, 60.0 * i, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        t.b.Beam(i, i, i + 1).Sect = w;
        t.b.LineLoad("W", i, DIR_Y, -300.0);
    }
    t.b.Support(1, "111100");
    t.b.Support(5, "011000");
    pqThick th;
    th.Id = 1;
    th.fThick = 0.5;
    t.m.Thicknesses.push_back(th);
    for (int i = 0; i < 3; ++i)
        t.b.Node(10 + i, 60.0 + 60.0 * i, -60, 0);
    t.b.Shell4(1, 2, 3, 11, 10);
    t.b.Shell4(2, 3, 4, 12, 11);
    t.Combination("W", {{"W", 1.0}}).TotalDeflectionCheck = 1;
    t.m.SteelCriteria[0].Cb = 0.0;
    t.Solve();
    t.Design();
    const double moved = -t.m.CombinationResults[0].NodalDisplacements.at(2).Values[1];  // node 3
    EXPECT_GT(moved, 0.2);
    for (int id : {2, 3}) {
        const steel::SteelTrace trace = TraceSteelCheck(t.m, id, "W18X50");
        ASSERT_FALSE(trace.totalDeflection.empty());
        EXPECT_EQ(trace.totalDeflection.front().value, 240.0);
        EXPECT_EQ(trace.totalDeflection.front().note, "deflection from the line through the supports at nodes 1 and 5");
        EXPECT_GE(t.Result(id).Sections[0].Values[SV_TOTAL_DEFLECTION], moved * (1.0 - 1e-9));
    }
}

// A round HSS20.000X0.250 (A 14.4, D/t 85.84) of 240 in takes G5-2a with its shear span: under
// a uniform load on a simple span the shear runs from its largest at the supports to zero at
// mid-span, Lv = 120 in, and G5-2a reaches 0.6 Fy: phi Vn = 0.9 (30) 14.4 / 2 = 194.4 kips. A
// cantilever with a load at its tip keeps its shear along it: Lv is not known and G5-2b alone
// gives phi Vn = 0.9 (28.44) 7.2 = 184.31 kips.
TEST(SteelSpanDesign, RoundHssShearTakesItsShearSpan)
{
    for (const bool cantilever : {false, true}) {
        SteelModel t;
        t.b.Node(1, 0, 0, 0);
        t.b.Node(2, 240, 0, 0);
        t.b.Beam(1, 1, 2).Sect = t.Section("HSS20.000X0.250");
        if (cantilever) {
            t.b.Support(1, "111111");
            t.b.NodalLoad("W", 2, DIR_Y, -1000.0);
        } else {
            t.b.Support(1, "111100");
            t.b.Support(2, "011000");
            t.b.LineLoad("W", 1, DIR_Y, -10.0);
        }
        t.Combination("W", {{"W", 1.0}});
        t.Solve();
        t.Design();
        ExpectWithin(t.Result(1).Sections.at(0).Values[SV_VCX], cantilever ? 184310.0 : 194400.0, 2e-4);
        const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "HSS20.000X0.250");
        bool spanShown = false;
        for (const steel::CalculationStep& s : trace.majorShear)
            if (s.text == "Shear span") {
                spanShown = true;
                EXPECT_NEAR(s.value, 120.0, 1e-6);
            }
        EXPECT_EQ(spanShown, !cantilever);
    }
}

}  // namespace
