// The steel design run on solved models (lb and in): the published and hand-calculated
// member checks, deflections, the pool, refusals, the result records and their file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "document/ResultFiles.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "libs/zelFEM/SteelMemberDesign.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSteelTable.h"
#include "tests/steel/steel_run_fixture.h"
#include "tests/support/HingedBracedFrame.h"

namespace {

// 12 ft W18X50 under 0.5 kip/ft dead and 1.0 kip/ft live, Lb = L, Cb from F1-1.
TEST(SteelDesignRun, BeamFlexureByHandGovernsAtMidSpanInTheRightCombination)
{
    SteelModel t;
    const double span = 144.0;
    t.Beam(1, 0, span, t.Section("W18X50"), {{"D", 500.0 / 12}, {"L", 1000.0 / 12}});
    t.m.SteelCriteria[0].Cb = 0.0;
    t.m.SteelCriteria[0].Cm[0] = 0.0;
    t.Combination("1.4D", {{"D", 1.4}});
    t.Combination("1.2D+1.6L", {{"D", 1.2}, {"L", 1.6}});
    t.Solve();
    t.Design();
    ASSERT_EQ(t.m.SteelResults.size(), 1u);
    const pqSteelResult& r = t.Result(1);
    EXPECT_NEAR(r.Cb, 1.136, 0.005);  // 12.5 / (2.5 + 3·0.75 + 4 + 3·0.75)
    const double wu = 2.2 / 12.0;     // kip/in
    const double Mu = wu * span * span / 8.0;
    const double phiMn = 0.9 * InelasticLtb(Shape("W18X50"), span, 12.5 / 11.0);
    ASSERT_EQ(r.Sections.size(), 1u);
    const pqSteelSectionResult& s = r.Sections[0];
    ExpectWithin(s.UnityRatio, Mu / phiMn);
    EXPECT_EQ(r.UnityRatio, s.UnityRatio);
    EXPECT_EQ(s.Values[SV_CHECK], STEEL_CHECK_MAJOR_FLEXURE);
    EXPECT_EQ(s.Values[SV_COMBINATION], 1);
    EXPECT_NEAR(s.Values[SV_STATION], span / 2, 1e-6);
    ExpectWithin(s.Values[SV_MCX], phiMn * 1000.0);  // lb-in
    ExpectWithin(std::abs(s.Values[SV_MRX]), Mu * 1000.0);
    EXPECT_GT(s.Values[SV_MRX], 0.0);  // sagging: a tee stem below the flange in tension
    EXPECT_EQ(s.Values[SV_FLEXURE_STATE], STEEL_FLEX_LTB);
    EXPECT_NEAR(s.Values[SV_WEIGHT], 50.0 / 12.0, 1e-9);  // lb/in
    EXPECT_EQ(r.Passes, s.UnityRatio <= 1.0 ? 1 : 0);
    EXPECT_EQ(r.PoolOutcome, STEEL_POOL_NOT_ASKED);
    EXPECT_EQ(r.Length, span);
    EXPECT_EQ(r.Lb, span);
    const pqSect_AISC w = Shape("W18X50");
    ExpectWithin(s.Values[SV_LP], 1.76 * w.ry * std::sqrt(29000.0 / 50.0), 1e-6);
    ExpectWithin(s.Values[SV_MP], 50000.0 * w.Zx, 1e-6);
    EXPECT_EQ(s.Values[SV_CLASS], STEEL_WEB_SLENDER);  // h/tw = 45.2 > 1.49 √(E/Fy) in compression
    EXPECT_EQ(s.Values[SV_RATIO_FIRST + static_cast<int>(STEEL_CHECK_MAJOR_FLEXURE) - 1], s.UnityRatio);

    // The given Cb is used as it stands.
    t.m.SteelCriteria[0].Cb = 1.0;
    t.Design();
    ExpectWithin(t.Result(1).Sections[0].UnityRatio, Mu / (0.9 * InelasticLtb(w, span, 1.0)));
}

// The published example: W14X132, Fy 50, Lc 30 ft: φcPn = 892 kips.
TEST(SteelDesignRun, PinnedColumnMatchesThePublishedStrength)
{
    SteelModel t;
    t.b.Node(1, 0, 0, 0);
    t.b.Node(2, 0, 360, 0);
    t.b.Beam(1, 1, 2).Sect = t.Section("W14X132");
    t.b.Support(1, "111010");
    t.b.Support(2, "101000");
    t.b.NodalLoad("P", 2, DIR_Y, -840000.0);
    t.Combination("P", {{"P", 1.0}});
    t.Solve();
    t.Design();
    const pqSteelSectionResult& s = t.Result(1).Sections.at(0);
    ExpectWithin(s.UnityRatio, 840.0 / 892.0);
    EXPECT_EQ(s.Values[SV_CHECK], STEEL_CHECK_AXIAL);
    ExpectWithin(s.Values[SV_PR], 840000.0, 1e-6);  // compression positive
    ExpectWithin(s.Values[SV_PC], 892000.0);
    EXPECT_EQ(s.Values[SV_COMPRESSION_STATE], STEEL_COMP_FLEXURAL);
    const pqSect_AISC w = Shape("W14X132");
    ExpectWithin(s.Values[SV_SLENDERNESS], 360.0 / w.ry, 1e-9);
    const double Fe = std::numbers::pi * std::numbers::pi * 29.0e6 / std::pow(360.0 / w.ry, 2);
    ExpectWithin(s.Values[SV_FE], Fe, 1e-6);
    ExpectWithin(s.Values[SV_FCR], std::pow(0.658, 50000.0 / Fe) * 50000.0, 1e-6);
    ExpectWithin(s.Values[SV_TC], 0.9 * 50000.0 * w.A, 1e-9);
    EXPECT_EQ(s.Values[SV_AE_RATIO], 1.0);
    const pqSteelResult& r = t.Result(1);
    EXPECT_EQ(r.Lc[0], 360.0);
    EXPECT_EQ(r.Lc[1], 360.0);
    EXPECT_EQ(r.K[0], 1.0);

    // K = 2 about y only: the minor axis buckles at twice the length.
    t.m.SteelCriteria[0].K[1] = 2.0;
    t.Design();
    EXPECT_EQ(t.Result(1).Lc[1], 720.0);
    EXPECT_EQ(t.Result(1).Lc[0], 360.0);
    EXPECT_GT(t.Result(1).UnityRatio, 1.5);
    // ... which the direct analysis method sets back to 1.
    t.m.SteelDesignOptions.Setting2 = 1;
    t.Design();
    EXPECT_EQ(t.Result(1).K[1], 1.0);
    ExpectWithin(t.Result(1).UnityRatio, 840.0 / 892.0);
}

// δ = 5 w L⁴ / (384 E I) against L/240 (total) and L/360 (live).
TEST(SteelDesignRun, DeflectionsOfTheFlaggedCombinationsCountInTheUnityRatio)
{
    SteelModel t;
    const double span = 360.0, wD = 500.0 / 12, wL = 1000.0 / 12;
    t.Beam(1, 0, span, t.Section("W18X50"), {{"D", wD}, {"L", wL}});
    t.Combination("1.2D+1.6L", {{"D", 1.2}, {"L", 1.6}});
    t.Combination("D+L", {{"D", 1.0}, {"L", 1.0}}, 0).TotalDeflectionCheck = 1;
    t.Combination("L", {{"L", 1.0}}, 0).LiveDeflectionCheck = 1;
    t.Solve();
    t.Design();
    const double I = Shape("W18X50").Ix;
    auto delta = [&](double w) { return 5.0 * w * std::pow(span, 4) / (384.0 * 29.0e6 * I); };
    const pqSteelSectionResult& s = t.Result(1).Sections.at(0);
    ExpectWithin(s.Values[SV_TOTAL_DEFLECTION], delta(wD + wL), 0.01);  // shear deformation adds a little
    ExpectWithin(s.Values[SV_LIVE_DEFLECTION], delta(wL), 0.01);
    ExpectWithin(s.Values[SV_RATIO_FIRST + 6], s.Values[SV_TOTAL_DEFLECTION] / (span / 240), 1e-9);
    ExpectWithin(s.Values[SV_RATIO_FIRST + 7], s.Values[SV_LIVE_DEFLECTION] / (span / 360), 1e-9);
    EXPECT_GE(s.UnityRatio, s.Values[SV_RATIO_FIRST + 6]);

    // A tight live-load limit makes the live-load deflection govern.
    t.m.SteelDesignOptions.Setting8 = 2000.0;
    t.Design();
    const pqSteelSectionResult& tight = t.Result(1).Sections.at(0);
    EXPECT_EQ(tight.Values[SV_CHECK], STEEL_CHECK_LIVE_DEFLECTION);
    ExpectWithin(tight.UnityRatio, tight.Values[SV_LIVE_DEFLECTION] / (span / 2000.0), 1e-9);
    EXPECT_EQ(t.Result(1).Passes, 0);
}

TEST(SteelDesignRun, PoolSectionsPassingAreListedLightestFirstAndCounted)
{
    SteelModel t;
    t.Beam(1, 0, 144.0, t.Section("W18X50"), {{"D", 500.0 / 12}});
    t.Beam(2, 200, 144.0, t.Section("HSS6X6X1/2"), {{"D", 100.0 / 12}});
    t.Combination("1.4D", {{"D", 1.4}});
    for (const char* name : {"W10X12", "W12X26", "W14X22", "W16X26", "W18X35", "W99X1", "hss6x6x3/8"})
        t.m.SteelSectionPool[name] = name;
    t.m.SteelDesignOptions.Setting6 = 1;
    t.m.SteelDesignOptions.Setting5 = 10;
    t.Solve();
    const std::string log = t.Design();
    const pqSteelResult& all = t.Result(1);
    ASSERT_GE(all.Sections.size(), 3u);
    EXPECT_EQ(Name(all.Sections[0]), "W18X50");
    EXPECT_EQ(all.PoolOutcome, STEEL_POOL_FOUND);
    double weight = 0.0;
    for (size_t i = 1; i < all.Sections.size(); ++i) {
        EXPECT_LE(all.Sections[i].UnityRatio, 1.0);
        EXPECT_GE(all.Sections[i].Values[SV_WEIGHT], weight);
        weight = all.Sections[i].Values[SV_WEIGHT];
        EXPECT_EQ(Name(all.Sections[i]).substr(0, 1), "W");
    }
    const std::vector<pqSteelSectionResult> kept = all.Sections;
    EXPECT_NE(log.find("Pool section W99X1 is not in the steel section table."), std::string::npos) << log;
    EXPECT_NE(log.find("Pool section HSS6X6X3/8 (square HSS) is skipped for 1 member of another shape family."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Pool section W10X12 (W) is skipped for 1 member of another shape family."), std::string::npos)
        << log;
    EXPECT_NE(log.find("rerun the analysis after adopting sections"), std::string::npos);
    // The HSS member's only candidate of its family.
    EXPECT_EQ(t.Result(2).Sections.size(), 2u);

    // Setting 5 keeps the lightest ones.
    t.m.SteelDesignOptions.Setting5 = 2;
    t.Design();
    ASSERT_EQ(t.Result(1).Sections.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Name(t.Result(1).Sections[i]), Name(kept[i]));
        EXPECT_EQ(t.Result(1).Sections[i].UnityRatio, kept[i].UnityRatio);
    }

    // The pool not asked for.
    t.m.SteelDesignOptions.Setting6 = 0;
    t.Design();
    EXPECT_EQ(t.Result(1).Sections.size(), 1u);
    EXPECT_EQ(t.Result(1).PoolOutcome, STEEL_POOL_NOT_ASKED);

    // No candidate, and a load that nothing in the pool carries.
    t.m.SteelDesignOptions.Setting6 = 1;
    t.m.SteelSectionPool = {{"W10X12", "W10X12"}};
    t.m.CaseLoads[0].LineLoads[0].Value[0] = t.m.CaseLoads[0].LineLoads[0].Value[1] = -20000.0 / 12;
    t.Solve();
    t.Design();
    EXPECT_EQ(t.Result(1).PoolOutcome, STEEL_POOL_NONE_PASSES);
    EXPECT_EQ(t.Result(2).PoolOutcome, STEEL_POOL_NO_CANDIDATE);
}

TEST(SteelDesignRun, RefusalsAndMembersThatAreNotDesigned)
{
    SteelModel t;
    t.Beam(1, 0, 144.0, t.Section("W18X50"), {{"D", 500.0 / 12}});
    t.Beam(2, 200, 144.0, 1, {{"D", 500.0 / 12}});
    t.Beam(3, 400, 144.0, 1, {{"D", 500.0 / 12}});
    pqSect concrete;
    concrete.Id = 2;
    concrete.Label = "R12X24";
    t.m.Sections.push_back(concrete);
    t.b.Node(41, 600, 0, 0);
    t.b.Node(42, 744, 0, 0);
    t.b.Beam(4, 41, 42).Sect = 2;
    t.b.Support(41, "111111");
    t.b.Node(51, 800, 0, 0);
    t.b.Beam(5, 42, 51).Sect = 2;
    t.m.Beams[1].SteelExcluded = 1;
    t.m.Beams[2].Inactive = 1;
    t.m.Beams[0].SteelCrit = 7;
    t.Combination("1.4D", {{"D", 1.4}}, 0);

    auto message = [&] {
        try {
            t.m.ExecuteSteelDesign();
        } catch (const pqException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(), "Run the static analysis before the steel design.");
    t.Solve();
    t.m.SteelResults.resize(1);
    EXPECT_EQ(message(), "No load combination is marked for steel design.");
    EXPECT_TRUE(t.m.SteelResults.empty());  // cleared first
    t.m.LoadCombinations[0].SteelDesign = 1;
    t.m.SteelSectionTablePath = (t.box.Root() / "missing.tbl").string();
    EXPECT_EQ(message(), "Error opening file " + t.m.SteelSectionTablePath);
    t.m.SteelSectionTablePath = TablePath;
    t.m.SteelDesignOptions.DesignCode = 2;
    EXPECT_EQ(message(), "Steel design code 2 is not defined.");
    t.m.SteelDesignOptions.DesignCode = 0;

    const std::string log = t.Design();
    ASSERT_EQ(t.m.SteelResults.size(), 1u);
    EXPECT_EQ(t.m.SteelResults[0].Id, 1);
    EXPECT_NE(log.find("Section R12X24 is not in the steel section table: 2 members not designed."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Member 1: steel criteria 7 does not exist; criteria 1 is used."), std::string::npos);
    EXPECT_NE(log.find("Member 1 (W18X50): unity ratio"), std::string::npos);
}

TEST(SteelDesignRun, UnityRatiosTheTraceAndTheResultFile)
{
    SteelModel t;
    const int w = t.Section("W18X50");
    t.Beam(1, 0, 144.0, w, {{"D", 500.0 / 12}});
    t.Beam(2, 200, 144.0, w, {{"D", 20000.0 / 12}});
    t.Combination("1.4D", {{"D", 1.4}});
    t.m.SteelSectionPool = {{"W16X26", "W16X26"}, {"W21X44", "W21X44"}};
    t.m.SteelDesignOptions.Setting6 = 1;
    t.Solve();
    t.Design();
    ASSERT_EQ(t.m.SteelResults.size(), 2u);
    const auto ratios = SteelUnityRatios(t.m);
    EXPECT_EQ(ratios.at(1), t.Result(1).Sections[0].UnityRatio);
    EXPECT_EQ(ratios.at(2), t.Result(2).Sections[0].UnityRatio);
    EXPECT_FALSE(SteelRatioFails(ratios.at(1)));
    EXPECT_TRUE(SteelRatioFails(ratios.at(2)));
    EXPECT_FALSE(SteelRatioFails(1.0));
    EXPECT_TRUE(SteelRatioFails(1.0001));

    // The trace reruns the governing station: its available strength is the record's.
    const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "w18x50");
    ASSERT_FALSE(trace.majorFlexure.empty());
    double available = 0.0;
    for (const auto& step : trace.majorFlexure)
        if (step.text == "Available major flexural strength")
            available = step.value;
    ExpectWithin(available * 1000.0, t.Result(1).Sections[0].Values[SV_MCX], 1e-9);
    EXPECT_FALSE(TraceSteelCheck(t.m, 1, Name(t.Result(1).Sections.back())).interaction.empty());
    EXPECT_THROW(TraceSteelCheck(t.m, 1, "W44X335"), pqException);
    EXPECT_THROW(TraceSteelCheck(t.m, 9, "W18X50"), pqException);

    // Saved and read back, record for record.
    const std::string path = (t.box.Root() / "m.rsd").string();
    ASSERT_TRUE(WriteSteelResults(t.m, path));
    CpqStruct back;
    ASSERT_TRUE(ReadSteelResults(back, path, 2026.07));
    ASSERT_EQ(back.SteelResults.size(), t.m.SteelResults.size());
    for (size_t i = 0; i < back.SteelResults.size(); ++i) {
        const pqSteelResult &a = t.m.SteelResults[i], &b = back.SteelResults[i];
        EXPECT_EQ(a.Id, b.Id);
        EXPECT_EQ(a.UnityRatio, b.UnityRatio);
        EXPECT_EQ(a.Length, b.Length);
        EXPECT_EQ(a.Lb, b.Lb);
        EXPECT_EQ(a.Passes, b.Passes);
        EXPECT_EQ(a.PoolOutcome, b.PoolOutcome);
        EXPECT_EQ(0, std::memcmp(a.Lc, b.Lc, sizeof a.Lc));
        EXPECT_EQ(0, std::memcmp(a.K, b.K, sizeof a.K));
        EXPECT_EQ(a.Cb, b.Cb);
        EXPECT_EQ(a.Cmx, b.Cmx);
        EXPECT_EQ(a.Cmy, b.Cmy);
        EXPECT_EQ(a.B1, b.B1);
        ASSERT_EQ(a.Sections.size(), b.Sections.size());
        for (size_t k = 0; k < a.Sections.size(); ++k)
            EXPECT_EQ(0, std::memcmp(&a.Sections[k], &b.Sections[k], sizeof(pqSteelSectionResult)));
    }
    // Written again for the same model: the records and the model's fingerprint after them.
    const std::string again = (t.box.Root() / "again.rsd").string();
    back.ResultStamps.Steel = t.m.ResultStamps.Steel;
    ASSERT_TRUE(WriteSteelResults(back, again, nullptr, std::string()));
    std::ifstream f1(path, std::ios::binary), f2(again, std::ios::binary);
    std::stringstream s1, s2;
    s1 << f1.rdbuf();
    s2 << f2.rdbuf();
    EXPECT_EQ(s1.str(), s2.str());
}

}  // namespace

namespace {

// A member under moments of both signs and axial forces of both signs in several combinations.
struct MixedMember : SteelModel {
    MixedMember()
    {
        Beam(1, 0, 240.0, Section("W18X50"), {{"D", 300.0 / 12}, {"L", -600.0 / 12}});
        b.NodalLoad("P", 12, DIR_X, 40000.0);
        Combination("D", {{"D", 1.4}});
        Combination("L+P", {{"L", 1.6}, {"P", 1.0}});
        Combination("D-P", {{"D", 1.2}, {"P", -1.0}});
        Combination("D+L", {{"D", 1.2}, {"L", 1.0}, {"P", 0.5}});
        Combination("L-P", {{"L", 1.0}, {"P", -1.0}});
        m.SteelCriteria[0].Cb = 0.0;
        m.SteelCriteria[0].Lb = 80.0;  // three unbraced segments, each with its own Cb
    }
};

}  // namespace

// Stations that share Cb and force signs share their strengths: the ratios must be the ones
// that checking every station from the start gives, for every family.
TEST(SteelDesignRun, SharedStrengthsGiveTheRatiosOfAFullCheck)
{
    MixedMember t;
    t.Solve();
    const steel::DesignSettings settings;
    const std::vector<int32_t> combos = {0, 1, 2, 3, 4};
    // Cb computed per segment and combination, then one Cb given for all stations.
    for (const double cb : {0.0, 1.0})
        for (const char* name : {"W18X50", "WT4X20", "C10X20", "HSS6X6X1/2", "L4X4X1/2", "Pipe8XS"}) {
            t.m.SteelCriteria[0].Cb = cb;
            const pqSect_AISC s = Shape(name);
            steel::MemberDesignInput d =
                steel::ReadMemberDesign(t.m, t.m.Beams[0], t.m.Materials[0], t.m.Sections[0], s, t.m.SteelCriteria[0],
                                        combos, settings, pqUnitScale(t.m.Units, steel::SteelWorkingUnits()));
            const steel::SectionCheck shared = steel::CheckSection(d, s, false, 0, false);
            d.reuseStrengths = false;
            const steel::SectionCheck full = steel::CheckSection(d, s, false, 0, false);
            EXPECT_EQ(shared.error, full.error) << name;
            EXPECT_NEAR(shared.unity, full.unity, 1e-12 * full.unity) << name;
            EXPECT_EQ(shared.station, full.station) << name;
            EXPECT_EQ(shared.kind, full.kind) << name;
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(shared.worst[k], full.worst[k], 1e-12 + 1e-12 * full.worst[k]) << name;
        }
}

// Cm by Appendix 8 from the end moments of each combination: single curvature 1.0, one end
// 0.6, reverse curvature 0.2; a sway axis or a given Cm wins; a point load exactly at an end is
// no load between the ends. B1 then magnifies the moment.
TEST(SteelDesignRun, CmFromTheEndMomentsAndB1)
{
    struct Case {
        double m1, m2;  // applied at node 1 and node 2, lb-in about z
        int sway;
        double given, cm;
        double endLoad = -1.0;  // a member point load across at this end (0 or 1): no load between the ends
    } cases[] = {
        {200000, -200000, 0, 0.0, 1.0}, {200000, 0, 0, 0.0, 0.6},        {200000, 200000, 0, 0.0, 0.2},
        {200000, 200000, 1, 0.0, 1.0},  {200000, 200000, 0, 0.85, 0.85}, {200000, 200000, 0, 0.0, 0.2, 0.0},
        {200000, 200000, 0, 0.0, 0.2, 1.0},
    };
    for (const Case& c : cases) {
        SteelModel t;
        t.Beam(1, 0, 240.0, t.Section("W14X132"), {});
        if (c.endLoad >= 0.0)
            t.b.PointLoad("M", 1, DIR_Y, c.endLoad, -50000.0);
        t.b.NodalLoad("M", 11, DIR_OZ, c.m1);
        if (c.m2 != 0.0)
            t.b.NodalLoad("M", 12, DIR_OZ, c.m2);
        t.b.NodalLoad("M", 12, DIR_X, -300000.0);  // compression for B1
        t.Combination("M", {{"M", 1.0}});
        t.m.SteelCriteria[0].Cm[0] = c.given;
        t.m.SteelCriteria[0].Sway[0] = c.sway;
        t.m.SteelDesignOptions.Setting3 = 1;  // B1
        t.Solve();
        t.Design();
        const pqSteelResult& r = t.Result(1);
        EXPECT_NEAR(r.Cmx, c.cm, 1e-6) << c.m1 << " " << c.m2;
        const pqSect_AISC w = Shape("W14X132");
        // direct analysis off: EI* = EI
        auto Pe1 = [&](double I) { return std::numbers::pi * std::numbers::pi * 29.0e6 * I / (240.0 * 240.0); };
        const double B1x = std::max(1.0, c.cm / (1.0 - 300000.0 / Pe1(w.Ix)));
        const double B1y = 1.0 / (1.0 - 300000.0 / Pe1(w.Iy));  // Cmy 1.0 as the criteria give it
        EXPECT_NEAR(r.Sections[0].Values[SV_B1X], B1x, 1e-6) << c.m1 << " " << c.m2;
        EXPECT_NEAR(r.Sections[0].Values[SV_B1Y], B1y, 1e-6);
        EXPECT_NEAR(r.B1, std::max(B1x, B1y), 1e-6);
    }
}

// Cb = 1.0 where an unbraced segment reaches a free end (F1), unless the criteria give Cb.
// W18X50, 120 in, fixed at one end, 20 kips at the free tip: Mu = 2400 kip-in; Lp = 69.94 <
// Lb = 120 < Lr = 203.35 (F2-2): phi Mn = 0.9 Cb (5050 - 1938.5 (50.06 / 133.41)) = 3890.3 Cb
// kip-in, capped at phi Mp = 4545: ratio 2400 / 3890.3 = 0.6169. F1-1 would give 1.6667 and
// phi Mp (0.5281). Members: 1 free at node 2, 2 free at node 1 (an overhang drawn from its tip),
// 3 with its tip braced sideways and against twist (a support in z and about x): F1-1.
TEST(SteelDesignRun, CantileverWithAnUnbracedFreeEndTakesCbOne)
{
    SteelModel t;
    const int w = t.Section("W18X50");
    const struct {
        int member, fixed, tip;
    } members[] = {{1, 11, 12}, {2, 22, 21}, {3, 31, 32}};
    for (const auto& c : members) {
        // Node ids ascending: the tip of member 2 at x = 0 first.
        const double y = 100.0 * c.member;
        const int first = std::min(c.fixed, c.tip), second = std::max(c.fixed, c.tip);
        t.b.Node(first, 0, y, 0);
        t.b.Node(second, 120, y, 0);
        t.b.Beam(c.member, c.member == 2 ? c.tip : c.fixed, c.member == 2 ? c.fixed : c.tip).Sect = w;
        t.b.Support(c.fixed, "111111");
        t.b.NodalLoad("P", c.tip, DIR_Y, -20000.0);
    }
    t.b.Support(32, "001100");
    t.Combination("P", {{"P", 1.0}});
    t.m.SteelCriteria[0].Cb = 0.0;  // left to the program
    t.Solve();
    t.Design();
    const double phiMn = 0.9 * InelasticLtb(Shape("W18X50"), 120.0, 1.0);
    ExpectWithin(phiMn, 3890.3, 2e-5);
    for (int id : {1, 2}) {
        const pqSteelResult& r = t.Result(id);
        EXPECT_DOUBLE_EQ(r.Cb, 1.0) << id;
        ExpectWithin(r.Sections[0].Values[SV_MCX], phiMn * 1000.0, 1e-6);
        ExpectWithin(r.UnityRatio, 2400.0 / phiMn, 1e-6);
        EXPECT_NEAR(r.UnityRatio, 0.6169, 5e-5);
    }
    EXPECT_NEAR(t.Result(3).Cb, 12.5 / 7.5, 1e-3);
    ExpectWithin(t.Result(3).Sections[0].Values[SV_MCX], 0.9 * 50000.0 * 101.0, 1e-6);

    // A Cb in the criteria holds at a free end too: 1.1 (3890.3) = 4279.3 kip-in.
    t.m.SteelCriteria[0].Cb = 1.1;
    t.Design();
    EXPECT_DOUBLE_EQ(t.Result(1).Cb, 1.1);
    ExpectWithin(t.Result(1).UnityRatio, 2400.0 / (1.1 * phiMn), 1e-6);
}

// Appendix 8: a member loaded between its ends takes Cm = 1.0 (A-8-4(b)) unless the criteria
// give one. W14X68, 240 in, fixed at node 11, pinned at node 12 (braced about y and in torsion
// at 96 in), 600 kips and 20 kips across at mid-length, B1 on (EI* = EI): base moment 3PL/16 =
// 900 kip-in; Pe1 = pi^2 (29000) 722 / 240^2 = 3587.6 kips, B1 = 1 / (1 - 600 / 3587.6) =
// 1.2008; Pc = 0.9 (44.49) 20.0 = 800.9 kips (strong-axis buckling, KL/r 39.93), Mc = phi Mp =
// 5175 kip-in (Cb by F1-1, 1.70); H1-1a = 600 / 800.9 + 8/9 (1.2008 (900) / 5175) = 0.9347. With the end
// moments alone (M1/M2 = 0) Cm would be 0.6 and B1 1.0: 0.9037.
TEST(SteelDesignRun, MemberLoadedBetweenItsEndsTakesCmOne)
{
    for (const double given : {0.0, 0.85}) {
        SteelModel t;
        t.b.Node(11, 0, 0, 0);
        t.b.Node(12, 240, 0, 0);
        t.b.Beam(1, 11, 12).Sect = t.Section("W14X68");
        t.b.Support(11, "111111");
        t.b.Support(12, "011100");
        t.b.NodalLoad("P", 12, DIR_X, -600000.0);
        pqPtLoad p;
        p.Id = 1;
        p.Direction = DIR_Y;
        p.Distance = 0.5;
        p.Value = -20000.0;
        t.m.CaseLoads[t.b.LoadCase("P")].PointLoads.push_back(p);
        t.Combination("P", {{"P", 1.0}});
        t.m.SteelCriteria[0].Cm[0] = given;
        t.m.SteelCriteria[0].Cb = 0.0;  // F1-1: 1.70, which lifts F2-2 above Mp
        t.m.SteelCriteria[0].Lu[1] = t.m.SteelCriteria[0].Lu[2] = 96.0;
        t.m.SteelDesignOptions.Setting3 = 1;  // B1
        t.Solve();
        t.Design();
        const pqSteelResult& r = t.Result(1);
        const pqSteelSectionResult& s = r.Sections[0];
        const double cm = given > 0 ? given : 1.0;
        EXPECT_DOUBLE_EQ(r.Cmx, cm);
        const double b1 = std::max(1.0, cm / (1.0 - 600.0 / 3587.6));
        EXPECT_NEAR(s.Values[SV_B1X], b1, 1e-4);
        EXPECT_NEAR(s.Values[SV_STATION], 0.0, 1e-9);
        ExpectWithin(std::abs(s.Values[SV_MRX]), 900e3, 2e-3);
        ExpectWithin(s.Values[SV_PC], 800.9e3, 2e-4);
        ExpectWithin(s.Values[SV_MCX], 5175e3, 1e-6);
        // H1-1a from the record's own figures, then against the hand value.
        const double h11a = 600e3 / s.Values[SV_PC] + 8.0 / 9.0 * b1 * std::abs(s.Values[SV_MRX]) / s.Values[SV_MCX];
        ExpectWithin(r.UnityRatio, h11a, 1e-6);
        if (given == 0.0) {
            EXPECT_NEAR(b1, 1.2008, 5e-5);
            EXPECT_NEAR(r.UnityRatio, 0.9347, 2e-3);
        }
    }
}

// The member report shows each check at the station of its own largest ratio: a uniformly
// loaded W18X50 governed by flexure at mid-span shows its shear at the support, where wL/2 =
// 0.6656 (144) / 2 = 47.93 kips against phi Vn = 0.6 (50) 18 (0.355) = 191.7 kips: 0.25.
TEST(SteelDesignRun, ReportShowsEachCheckWhereItGoverns)
{
    SteelModel t;
    t.Beam(1, 0, 144.0, t.Section("W18X50"), {{"D", 0.25 * 191.7e3 * 2 / 144.0}});
    t.Combination("D", {{"D", 1.0}});
    t.Solve();
    t.Design();
    const pqSteelSectionResult& s = t.Result(1).Sections[0];
    EXPECT_EQ(s.Values[SV_CHECK], STEEL_CHECK_MAJOR_FLEXURE);
    EXPECT_NEAR(s.Values[SV_STATION], 72.0, 1e-6);
    const steel::SteelTrace trace = TraceSteelCheck(t.m, 1, "W18X50");
    auto step = [](const std::vector<steel::CalculationStep>& list, const std::string& text) {
        for (const steel::CalculationStep& st : list)
            if (st.text == text)
                return st;
        ADD_FAILURE() << "no step " << text;
        return steel::CalculationStep {};
    };
    ASSERT_FALSE(trace.majorShear.empty());
    const steel::CalculationStep& where = trace.majorShear.front();
    EXPECT_EQ(where.text, "Station of the largest major shear ratio");
    EXPECT_EQ(where.value, 0.0);
    EXPECT_EQ(where.note, "D at 0 in from node 11 (node 11)");
    EXPECT_NEAR(step(trace.majorShear, "major shear ratio").value, 0.25, 1e-4);
    EXPECT_EQ(trace.majorFlexure.front().text, "Station of the largest major flexural ratio");
    EXPECT_NEAR(trace.majorFlexure.front().value, 72.0, 1e-9);
    EXPECT_EQ(trace.interaction.front().note, "D at 72 in from node 11");
    EXPECT_NE(trace.loading.find("at 72 in"), std::string::npos);
}

// A model in kN, m and mm designs as the same model in lb and in, its results in its units.
TEST(SteelDesignRun, ResultsInTheModelsUnits)
{
    SteelModel t;
    const double span = 144.0;
    t.Beam(1, 0, span, t.Section("W18X50"), {{"D", 500.0 / 12}, {"L", 1000.0 / 12}});
    t.Combination("1.2D+1.6L", {{"D", 1.2}, {"L", 1.6}});
    t.Combination("D+L", {{"D", 1.0}, {"L", 1.0}}, 0).TotalDeflectionCheck = 1;
    t.Solve();
    t.Design();
    const pqSteelResult lbIn = t.Result(1);

    pqUnit kn;
    kn.UnitIds[UNIT_LENGTH] = 4;         // m
    kn.UnitIds[UNIT_DIMENSION] = 2;      // mm
    kn.UnitIds[UNIT_FORCE] = 18;         // kN
    kn.UnitIds[UNIT_LINEAR_FORCE] = 46;  // kN/m
    kn.UnitIds[UNIT_MOMENT] = 30;        // kN-m
    kn.UnitIds[UNIT_TRANSLATION] = 2;    // mm
    kn.UnitIds[UNIT_MODULUS] = 73;       // N/mm^2
    kn.UnitIds[UNIT_STRESS] = 73;
    for (int& o : kn.UnitOptions)
        o = 1;
    t.m.ConvertUnits(pqUnit(), kn);
    t.m.Units = kn;
    t.Design();
    const pqSteelResult& si = t.Result(1);
    const pqSteelSectionResult &a = lbIn.Sections.at(0), &b = si.Sections.at(0);
    EXPECT_NEAR(b.UnityRatio, a.UnityRatio, 1e-9 * a.UnityRatio);
    EXPECT_EQ(t.m.UnitsConverted, 0);
    const double m = 0.0254, kN = 4.4482216152605e-3, mpa = 6.894757293168e-3;
    EXPECT_NEAR(si.Length, span * m, 1e-12);
    EXPECT_NEAR(si.Lb, span * m, 1e-12);
    EXPECT_NEAR(si.Lc[0], span * m, 1e-12);
    const struct {
        int value;
        double factor;
    } slots[] = {{SV_STATION, m},
                 {SV_PR, kN},
                 {SV_MRX, kN * m},
                 {SV_VRX, kN},
                 {SV_PC, kN},
                 {SV_MCX, kN * m},
                 {SV_TOTAL_DEFLECTION, 25.4},
                 {SV_WEIGHT, kN / m},
                 {SV_FCR, mpa},
                 {SV_FE, mpa},
                 {SV_LP, m},
                 {SV_LR, m},
                 {SV_MP, kN * m},
                 {SV_SLENDERNESS, 1.0},
                 {SV_CHECK, 1.0}};
    for (const auto& slot : slots)
        EXPECT_NEAR(b.Values[slot.value], a.Values[slot.value] * slot.factor,
                    1e-6 * std::abs(a.Values[slot.value] * slot.factor) + 1e-12)
            << slot.value;
    EXPECT_NEAR(b.Values[SV_WEIGHT], 0.7297, 1e-4);  // 50 lb/ft
}

// The braced bay under 1.2D + 1.6W with P-Delta, its braces HSS2X2X1/8 hinged at both ends:
// the design reads the braces' own moments, none, so brace 4 is checked in tension alone
// (T / phi Pn with phi Pn = 0.9 Fy Ag, D2-1) and brace 5, slack, carries nothing.
TEST(SteelDesignRun, HingedBraceUnderPDeltaIsCheckedInTensionAlone)
{
    trelvo::test::HingedBracedFrame frame(TablePath, "HSS2X2X1/8");
    CpqStruct& m = frame.m;
    trelvo::test::Sandbox box {"steel-braced"};
    m.ExecuteStatic();
    ASSERT_TRUE(m.HasStaticSolution());
    m.ExecuteSteelDesign();
    auto result = [&](int id) -> const pqSteelResult& {
        for (const pqSteelResult& r : m.SteelResults)
            if (r.Id == id)
                return r;
        ADD_FAILURE() << "no result for member " << id;
        static pqSteelResult none;
        return none;
    };
    const pqSteelResult& brace = result(4);
    ASSERT_FALSE(brace.Sections.empty());
    const pqSteelSectionResult& s = brace.Sections.front();
    const pqSect_AISC hss = Shape("HSS2X2X1/8");
    const double area = hss.A * 0.0254 * 0.0254;  // m^2
    const double phiPn = 0.9 * 50000.0 * 6.894757293168 * area;  // kN: Fy 50 ksi in kN/m^2
    const double tension = std::abs(s.Values[SV_PR]);
    EXPECT_NEAR(tension, 1.6 * 30 * std::hypot(6.0, 4.0) / 6, 0.05 * tension);
    EXPECT_NEAR(brace.UnityRatio, tension / phiPn, 0.01 * tension / phiPn);
    EXPECT_NEAR(brace.UnityRatio, 0.36, 0.02);
    EXPECT_NE(s.Values[SV_CHECK], STEEL_CHECK_INTERACTION);
    EXPECT_NEAR(s.Values[SV_MRX], 0, 1e-6);
}
