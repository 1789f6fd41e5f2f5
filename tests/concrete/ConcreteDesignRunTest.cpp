// The concrete design run on a model: envelopes, beam flexure and shear stations, support
// faces, refusals and bad input, units, and the result files. Member forces are set by hand
// (lb, in) so that every expected value is a hand calculation; one case runs the static solver
// for its sign.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/ResultFiles.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ConcreteChecks.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"

namespace {

constexpr int kN = 1, kVy = 2, kT = 4, kMz = 6;

pqNd Nd(int id, double x, double y, double z)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

pqBm Bm(int id, int a, int b, int sect, char type = 'B')
{
    pqBm m;
    m.Id = id;
    m.Nodes[0] = a;
    m.Nodes[1] = b;
    m.Sect = sect;
    m.RcDesignType = type;
    return m;
}

pqSect Rect(int id, const char* label, double b, double h)
{
    pqSect s;
    s.Id = id;
    s.Label = label;
    s.Width = b;
    s.Depth = h;
    return s;
}

pqLoadComb Comb(const char* label, int concrete)
{
    pqLoadComb c;
    c.Label = label;
    c.ConcreteDesign = concrete;
    return c;
}

// A 240 in beam (member 1, 12 x 20 in, covers 2.5 in so d = 17.5 in) in lb and in, with five
// stations per combination: x, N, Vy, Vz, T, My, Mz.
struct BeamModel {
    CpqStruct m;
    BeamModel(int combinations = 2)
    {
        m.Nodes = {Nd(1, 0, 0, 0), Nd(2, 240, 0, 0), Nd(3, 0, -120, 0)};
        m.Materials.resize(1);
        m.Materials[0].Id = 1;
        m.Sections = {Rect(1, "B12x20", 12, 20), Rect(2, "C24x24", 24, 24)};
        m.BeamRcCriteria.resize(1);
        m.BeamRcCriteria[0].Id = 1;
        m.ColumnRcCriteria.resize(1);
        m.ColumnRcCriteria[0].Id = 1;
        m.Beams = {Bm(1, 1, 2, 1)};
        for (int c = 0; c < combinations; ++c)
            m.LoadCombinations.push_back(Comb(("C" + std::to_string(c + 1)).c_str(), 1));
        m.CombinationResults.assign(m.LoadCombinations.size(), pqCombResult{});
        for (pqCombResult& r : m.CombinationResults) {
            // Results carry the ids of their model's records, as a run writes them.
            r.NodalDisplacements.resize(m.Nodes.size());
            for (size_t i = 0; i < m.Nodes.size(); ++i)
                r.NodalDisplacements[i].Id = m.Nodes[i].Id;
            r.MemberForces.resize(1);
            r.MemberForces[0].Id = 1;
            r.MemberEndValues.resize(1);
            r.MemberEndValues[0].Id = 1;
            r.MemberForces[0].Stations.resize(5);
            for (int k = 0; k < 5; ++k)
                r.MemberForces[0].Stations[k].Values[0] = 0.25 * k;
        }
    }
    // Sets one force component of one combination at the five stations.
    void Set(size_t comb, int component, std::initializer_list<double> values)
    {
        int k = 0;
        for (double v : values)
            m.CombinationResults[comb].MemberForces[0].Stations[k++].Values[component] = v;
    }
    // A concrete column under node 1, 24 in deep: the beam's support face is 12 in from node 1.
    void AddColumn()
    {
        m.Beams.push_back(Bm(2, 3, 1, 2, 'C'));
        for (pqCombResult& r : m.CombinationResults) {
            r.MemberForces.resize(2);
            r.MemberForces[1].Id = 2;
            r.MemberEndValues.resize(2);
            r.MemberEndValues[1].Id = 2;
        }
    }
};

void ExpectWithin(double actual, double expected, double relative = 0.005)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << "expected " << expected;
}

std::string ThrownBy(CpqStruct& m)
{
    try {
        m.ExecuteConcreteDesign();
    } catch (const pqException& e) {
        return e.what();
    }
    return "";
}

TEST(ConcreteEnvelope, MaximaMinimaAndGoverningCombinations)
{
    BeamModel t(3);
    t.Set(0, kMz, {-10, 5, 20, 5, -10});
    t.Set(1, kMz, {-30, 2, 10, 8, -5});
    t.Set(0, kVy, {4, 2, 0, -2, -4});
    t.Set(1, kVy, {6, 3, 0, -3, -7});
    t.Set(0, kT, {1, 1, 1, 1, 1});
    t.Set(1, kT, {-2, -2, -2, -2, -2});
    t.Set(2, kMz, {-99, 99, 99, 99, -99});  // not for concrete design
    t.m.LoadCombinations[2].ConcreteDesign = 0;
    t.m.CalcRcBeamEnvelop();
    ASSERT_EQ(t.m.BeamRcEnvelopes.size(), 1u);
    const pqMaxBmVMD& e = t.m.BeamRcEnvelopes[0];
    EXPECT_EQ(e.Id, 1);
    ASSERT_EQ(e.Stations.size(), 5u);
    const double* s0 = e.Stations[0].Values;
    EXPECT_EQ(s0[0], 0.0);
    EXPECT_EQ(s0[6], -10);     // max Mz
    EXPECT_EQ(s0[12], -30);    // min Mz
    EXPECT_EQ(s0[2], 6);       // max Vy
    EXPECT_EQ(s0[8], 4);       // min Vy
    EXPECT_EQ(s0[4], 1);       // max T
    EXPECT_EQ(s0[10], -2);     // min T
    // Governing combinations, 0-based: max Mz, min Mz, max Vy, min Vy, max T, min T.
    const double at0[6] = {0, 1, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s0[13 + i], at0[i]) << i;
    const double* s3 = e.Stations[3].Values;
    EXPECT_EQ(s3[0], 0.75);
    EXPECT_EQ(s3[6], 8);
    EXPECT_EQ(s3[13], 1);
    EXPECT_EQ(s3[14], 0);

    // With no combination marked, every combination counts.
    for (pqLoadComb& c : t.m.LoadCombinations)
        c.ConcreteDesign = 0;
    t.m.CalcRcBeamEnvelop();
    EXPECT_EQ(t.m.BeamRcEnvelopes[0].Stations[2].Values[6], 99);
    EXPECT_EQ(t.m.BeamRcEnvelopes[0].Stations[2].Values[13], 2);
    EXPECT_EQ(t.m.BeamRcEnvelopes[0].Stations[0].Values[14], 2);

    // The envelopes go with the static results, not with the design's.
    t.m.ClearConcreteResult();
    EXPECT_EQ(t.m.BeamRcEnvelopes.size(), 1u);
    t.m.ClearStaticResult();
    EXPECT_TRUE(t.m.BeamRcEnvelopes.empty());
    t.m.CombinationResults = BeamModel(3).m.CombinationResults;
    t.m.CombinationResults[0].MemberForces[0].Stations[2].Values[kMz] = 99;

    // An inactive member keeps its record without stations.
    t.m.Beams[0].Inactive = 1;
    t.m.CalcRcBeamEnvelop();
    ASSERT_EQ(t.m.BeamRcEnvelopes.size(), 1u);
    EXPECT_TRUE(t.m.BeamRcEnvelopes[0].Stations.empty());
}

TEST(ConcreteDesignRun, BeamFlexureAndShearStations)
{
    BeamModel t;
    t.m.ConcreteDesignOptions.DesignCode = 2;  // ACI 318-14
    // 150 kip-ft at mid-span in the first combination; 50 kips at the ends.
    t.Set(0, kMz, {-0.6e6, 0.9e6, 1.8e6, 0.9e6, -0.6e6});
    t.Set(1, kMz, {-1.0e6, 0.4e6, 0.9e6, 0.4e6, -0.3e6});
    t.Set(0, kVy, {50000, 25000, 0, -25000, -50000});
    t.Set(1, kVy, {20000, 10000, 0, -10000, -20000});
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.BeamRcResults.size(), 1u);
    ASSERT_EQ(t.m.RcShearResults.size(), 1u);
    const pqBmRcResult& f = t.m.BeamRcResults[0];
    EXPECT_EQ(f.Id, 1);
    EXPECT_EQ(f.Values[0], 0.0);  // no column: no support face
    ASSERT_EQ(f.Stations.size(), 5u);
    // Mid-span: As = 2.088 in^2 at the bottom (positive Mz), nothing at the top.
    EXPECT_EQ(f.Stations[2].Values[0], 0.5);
    EXPECT_EQ(f.Stations[2].Values[1], 0.0);
    EXPECT_EQ(f.Stations[2].Values[2], 1.8e6);
    EXPECT_EQ(f.Stations[2].Values[3], 0.0);
    ExpectWithin(f.Stations[2].Values[4], 2.088);
    // Start: Mu- = -1.0e6 lb-in (second combination). Mn = 1.1111e6, a = 17.5 - sqrt(306.25 - 54.47)
    // = 1.6321 in, As = 40800 (1.6321) / 60000 = 1.1098 in^2 at the top (> As,min 0.70).
    EXPECT_EQ(f.Stations[0].Values[1], -1.0e6);
    ExpectWithin(f.Stations[0].Values[3], 1.1098);
    EXPECT_EQ(f.Stations[0].Values[4], 0.0);
    // Quarter point: Mu+ = 0.9e6, a = 17.5 - sqrt(306.25 - 49.02) = 1.4616 in, As = 0.9939 in^2.
    ExpectWithin(f.Stations[1].Values[4], 0.9939);
    EXPECT_EQ(f.Status & 0x7, 0);

    const pqRcShearResult& s = t.m.RcShearResults[0];
    ASSERT_EQ(s.Stations.size(), 5u);
    const double* v0 = s.Stations[0].Values;
    ExpectWithin(v0[1], 0.03819);
    EXPECT_EQ(v0[2], 50000);
    EXPECT_EQ(v0[3], 20000);
    ExpectWithin(v0[4], 19922.0);
    EXPECT_DOUBLE_EQ(v0[5], 8.75);
    EXPECT_EQ(v0[6], 0.0);
    EXPECT_EQ(v0[7], 0.0);
    // Mid-span: no shear, no stirrups needed: the spacing is the code maximum.
    EXPECT_EQ(s.Stations[2].Values[1], 0.0);
    EXPECT_DOUBLE_EQ(s.Stations[2].Values[5], 8.75);
    EXPECT_EQ(s.Status, 0);
    // The envelopes come with the design.
    ASSERT_EQ(t.m.BeamRcEnvelopes.size(), 1u);
}

TEST(ConcreteDesignRun, SupportFaceMoment)
{
    BeamModel t;
    t.AddColumn();
    t.Set(0, kMz, {-1.0e6, 0.0, 1.8e6, 0.0, -1.0e6});
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.BeamRcResults.size(), 1u);  // the column gets shear only
    ASSERT_EQ(t.m.RcShearResults.size(), 2u);
    const pqBmRcResult& f = t.m.BeamRcResults[0];
    EXPECT_EQ(f.Values[0], 12.0);  // half the 24 in column
    EXPECT_EQ(f.Values[1], 0.0);
    // The station at node 1 lies inside the column: it takes the moment at the face, x = 12/240 = 0.05,
    // interpolated between -1.0e6 at 0 and 0 at 0.25: -0.8e6.
    ExpectWithin(f.Stations[0].Values[1], -0.8e6, 1e-12);
    EXPECT_EQ(f.Stations[4].Values[1], -1.0e6);
    EXPECT_LT(f.Stations[0].Values[3], f.Stations[4].Values[3]);
}

TEST(ConcreteDesignRun, RefusalsLeaveNoResult)
{
    struct Case {
        const char* what;
        void (*change)(CpqStruct&);
        const char* message;
    } cases[] = {
        {"code 4", [](CpqStruct& m) { m.ConcreteDesignOptions.DesignCode = 4; },
         "Concrete design code 4 is not available."},
        {"no static results", [](CpqStruct& m) { m.CombinationResults.clear(); },
         "Run the static analysis before the concrete design."},
        {"no combination marked",
         [](CpqStruct& m) {
             for (pqLoadComb& c : m.LoadCombinations) c.ConcreteDesign = 0;
         },
         "No load combination is marked for concrete design."},
        {"stirrup bar outside the database", [](CpqStruct& m) { m.BeamRcCriteria[0].StirrupBarIndex = 11; },
         "Beam design criteria 1 (Default): the stirrup bar index 11 is not in the rebar database ASTM A615."},
        {"column bars outside the database", [](CpqStruct& m) { m.ColumnRcCriteria[0].ColBarEndIndex = -1; },
         "Column design criteria 1 (Default): the last column bar index -1 is not in the rebar database ASTM A615."},
    };
    for (const Case& c : cases) {
        BeamModel t;
        t.Set(0, kMz, {0, 1e6, 1e6, 1e6, 0});
        t.m.ExecuteConcreteDesign();
        ASSERT_FALSE(t.m.BeamRcResults.empty());
        c.change(t.m);
        EXPECT_EQ(ThrownBy(t.m), c.message) << c.what;
        // The results of the last run are gone: none stands for input it was not made from.
        EXPECT_TRUE(t.m.BeamRcResults.empty()) << c.what;
        EXPECT_TRUE(t.m.RcShearResults.empty()) << c.what;
    }
    // The default column bars #6 to #11 (3 to 8) run past the eight CSA sizes.
    BeamModel t;
    t.m.ConcreteDesignOptions.RebarDatabaseIndex = 2;  // CSA: 8 bars, index 8 is outside
    t.Set(0, kVy, {1, 1, 1, 1, 1});
    EXPECT_EQ(ThrownBy(t.m), "Column design criteria 1 (Default): the last column bar index 8 is not in the rebar "
                             "database CSA G30.18.");
}

TEST(ConcreteDesignRun, BadMemberInputIsReportedNotThrown)
{
    struct Case {
        const char* what;
        void (*change)(CpqStruct&);
    } cases[] = {
        {"criteria id outside its list", [](CpqStruct& m) { m.Beams[0].RcCrit = 3; }},
        {"f'c zero", [](CpqStruct& m) { m.Materials[0].fc = 0; }},
        {"fys negative", [](CpqStruct& m) { m.Materials[0].fys = -1; }},
        {"cover not less than the depth", [](CpqStruct& m) { m.BeamRcCriteria[0].BottomCover = 20; }},
    };
    for (const Case& c : cases) {
        BeamModel t;
        t.Set(0, kMz, {0, 1e6, 1e6, 1e6, 0});
        c.change(t.m);
        ASSERT_EQ(ThrownBy(t.m), "") << c.what;
        ASSERT_EQ(t.m.BeamRcResults.size(), 1u) << c.what;
        EXPECT_TRUE(t.m.BeamRcResults[0].Status & 0x4) << c.what;
        EXPECT_TRUE(t.m.RcShearResults[0].Status & 0x10000) << c.what;
    }
}

TEST(ConcreteDesignRun, OnlyRectangularAndRoundConcreteSections)
{
    BeamModel t;
    t.m.Nodes.push_back(Nd(4, 480, 0, 0));
    t.m.Nodes.push_back(Nd(5, 720, 0, 0));
    t.m.Nodes.push_back(Nd(6, 960, 0, 0));
    t.m.Sections.push_back(Rect(3, "W12X26", 6.49, 12.2));
    t.m.Sections.push_back(Rect(4, "D20", 0, 20));  // round: Depth the diameter
    t.m.SteelSectionPool["W12X26"] = "W12X26";
    t.m.Beams.push_back(Bm(2, 2, 4, 3));
    t.m.Beams.push_back(Bm(3, 4, 5, 3));
    t.m.Beams.push_back(Bm(4, 5, 6, 4));
    for (pqCombResult& r : t.m.CombinationResults) {
        r.MemberForces.resize(4);
        for (int i = 1; i < 4; ++i) {
            r.MemberForces[i].Id = i + 1;
            r.MemberForces[i] = r.MemberForces[0];
            r.MemberForces[i].Id = i + 1;
        }
    }
    std::vector<std::string> lines;
    struct Sink : ISolverMessageSink {
        std::vector<std::string>* lines;
        void ShowMessage(const std::string& text, const std::string&) override { lines->push_back(text); }
    } sink;
    sink.lines = &lines;
    t.m.set_solver_wnds(&sink);
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.BeamRcResults.size(), 2u);
    EXPECT_EQ(t.m.BeamRcResults[0].Id, 1);
    EXPECT_EQ(t.m.BeamRcResults[1].Id, 4);
    int steel = 0;
    for (const std::string& l : lines)
        steel += l == "Section W12X26 is not a rectangular or round concrete section: its members are not designed.";
    EXPECT_EQ(steel, 1);  // one line per section, not per member
    EXPECT_EQ(lines.back(), "Concrete design completed: 2 members, 0 failed.");
}

TEST(ConcreteDesignRun, FailuresSetTheStatusThatChecksRead)
{
    BeamModel t;
    t.m.ConcreteDesignOptions.DesignCode = 2;
    t.Set(0, kMz, {0, 0, 20e6, 0, 0});         // beyond the compression steel limit
    t.Set(0, kVy, {100500, 0, 0, 0, -100500}); // beyond 22.5.1.2
    t.m.ExecuteConcreteDesign();
    const int32_t beam = t.m.BeamRcResults[0].Status;
    const int32_t shear = t.m.RcShearResults[0].Status;
    // Check colours and unity ratios count these as failures (999.9).
    EXPECT_TRUE(beam & RC_BEAM_FAILURE_BITS);
    EXPECT_TRUE(beam & 0x2);
    EXPECT_TRUE(shear & RC_SHEAR_FAILURE_BIT);

    // Torsion above the threshold: 150 kip-in with 30 kips (see the member design test).
    BeamModel u;
    u.m.ConcreteDesignOptions.DesignCode = 2;
    u.Set(0, kVy, {30000, 30000, 30000, 30000, 30000});
    u.Set(0, kT, {-150000, -150000, -150000, -150000, -150000});
    u.m.ExecuteConcreteDesign();
    const pqRcShearResult& s = u.m.RcShearResults[0];
    EXPECT_EQ(s.Status, 0x20000);
    ExpectWithin(s.Stations[0].Values[1], 0.050145);
    EXPECT_EQ(s.Stations[0].Values[6], 150000);
    ExpectWithin(s.Stations[0].Values[7], 0.8217);
    EXPECT_DOUBLE_EQ(s.Stations[0].Values[5], 5.5);
    // With torsion design off the same forces need shear steel only.
    u.m.ConcreteDesignOptions.DesignTorsion = 0;
    u.m.ExecuteConcreteDesign();
    EXPECT_EQ(u.m.RcShearResults[0].Status, 0);
    ExpectWithin(u.m.RcShearResults[0].Stations[0].Values[1], 0.012797);
}

TEST(ConcreteChecks, FailedDesignCountsAsRatio999)
{
    BeamModel t;
    t.AddColumn();
    t.Set(0, kMz, {0, 1e6, 1e6, 1e6, 0});
    t.m.ExecuteConcreteDesign();
    const pqBm beam = t.m.Beams[0];
    const pqBm column = t.m.Beams[1];
    // A designed beam passes with ratio 0 (no column result is looked up for it).
    EXPECT_EQ(ConcreteUnityRatio(t.m, beam), 0.0);
    // The column is designed; with its shear result but no column result it has no ratio.
    ASSERT_EQ(t.m.ColumnRcResults.size(), 1u);
    EXPECT_EQ(ConcreteUnityRatio(t.m, column), t.m.ColumnRcResults[0].UnityCheck);
    t.m.ColumnRcResults.clear();
    EXPECT_FALSE(ConcreteUnityRatio(t.m, column).has_value());
    pqColRcResult cr;
    cr.Id = 2;
    cr.UnityCheck = 1.2;
    t.m.ColumnRcResults.push_back(cr);
    EXPECT_EQ(ConcreteUnityRatio(t.m, column), 1.2);
    // Flexure bit 0x1 or 0x4, or shear bit 0x10000: 999.9, drawn red.
    for (int32_t bits : {0x1, 0x4}) {
        t.m.BeamRcResults[0].Status = bits | 0x8;
        EXPECT_EQ(ConcreteUnityRatio(t.m, beam), RC_FAILED_RATIO) << bits;
    }
    t.m.BeamRcResults[0].Status = 0x2 | 0x8;  // compression steel, minimum steel: not failures
    EXPECT_EQ(ConcreteUnityRatio(t.m, beam), 0.0);
    t.m.RcShearResults[1].Status = 0x10000;
    EXPECT_EQ(ConcreteUnityRatio(t.m, column), RC_FAILED_RATIO);
    // Excluded, inactive or frozen members, or a beam without its shear result, have none.
    pqBm excluded = beam;
    excluded.RcExcluded = 1;
    pqBm frozen = beam;
    frozen.Flags |= RECORD_FROZEN;
    EXPECT_FALSE(ConcreteUnityRatio(t.m, excluded).has_value());
    EXPECT_FALSE(ConcreteUnityRatio(t.m, frozen).has_value());
    t.m.RcShearResults.erase(t.m.RcShearResults.begin());
    EXPECT_FALSE(ConcreteUnityRatio(t.m, beam).has_value());
}

TEST(ConcreteDesignRun, AxialForceSignAndColumnDirections)
{
    // N > 0 is tension in the static results: N = +50 kips lowers Vc (22.5.7.1, 318-14) to 15495 lb.
    BeamModel t;
    t.m.ConcreteDesignOptions.DesignCode = 2;
    t.Set(0, kN, {50000, 50000, 50000, 50000, 50000});
    t.Set(0, kVy, {1, 1, 1, 1, 1});
    t.m.ExecuteConcreteDesign();
    ExpectWithin(t.m.RcShearResults[0].Stations[0].Values[4], 0.75 * 15495.0);

    // A 12 x 20 column, cover 2.5: along y d = 17.5, bw = 12; along z d = 9.5, bw = 20. The same
    // 30 kips along z needs (40000 - 2 sqrt(4000) 20 (9.5)) / (60000 * 9.5) = 0.0285 in^2/in, along
    // y (40000 - 26563) / 1.05e6 = 0.0128: z governs.
    BeamModel c;
    c.m.ConcreteDesignOptions.DesignCode = 2;
    c.m.Beams[0].RcDesignType = 'C';
    c.m.ColumnRcCriteria[0].Cover = 2.5;
    c.Set(0, 3, {30000, 30000, 30000, 30000, 30000});  // Vz
    c.Set(0, kVy, {30000, 30000, 30000, 30000, 30000});
    c.m.ExecuteConcreteDesign();
    EXPECT_TRUE(c.m.BeamRcResults.empty());
    ASSERT_EQ(c.m.RcShearResults.size(), 1u);
    const double vcz = 2 * std::sqrt(4000.0) * 20 * 9.5;
    ExpectWithin(c.m.RcShearResults[0].Stations[0].Values[1], (40000 - vcz) / (60000 * 9.5));
    ExpectWithin(c.m.RcShearResults[0].Stations[0].Values[4], 0.75 * vcz);
}

// A beam in axial tension is designed for flexure and tension together: 12 x 24 in, d = 21.5 in,
// Mu = 2400 kip-in at mid-span with 50 kips of tension needs 2.6905 in^2 at the bottom (the
// library's test works it by hand), 2.2386 without the tension; a combination in compression
// keeps the flexure-only steel; with no moment the tension is shared by both faces. Mu = 5280
// kip-in needs compression steel: at the strain limit (c = 7.9936 in, a = 6.7946 in) the
// concrete takes Mn = 5018.4 kip-in and fs' = 59.79 ksi less 0.85 f'c, so As' = (5866.7 -
// 5018.4) / (56.39 (19)) = 0.7917 in^2 and As = 5.3644; the 50 kips of tension take Tn (21.5 -
// 12) = 527.8 kip-in off the compression zone: As' = 0.2991 (not the moment's own 0.7917), As =
// 5.8274.
TEST(ConcreteDesignRun, BeamInAxialTensionTakesItInFlexure)
{
    struct Case {
        double N, Mz;  // at every station; N > 0 tension
        double top, bottom;
    } cases[] = {
        {0, 2.4e6, 0.0, 2.2386},
        {50000, 2.4e6, 0.0, 2.6905},
        {-50000, 2.4e6, 0.0, 2.2386},
        {50000, 0.0, 0.4630, 0.4630},
        {50000, -2.4e6, 2.6905, 0.0},
        {0, 5.28e6, 0.7917, 5.3644},
        {50000, 5.28e6, 0.2991, 5.8274},
    };
    for (const Case& c : cases) {
        BeamModel t(1);
        t.m.Sections.push_back(Rect(3, "B12x24", 12, 24));
        t.m.Beams[0].Sect = 3;
        t.Set(0, kN, {c.N, c.N, c.N, c.N, c.N});
        t.Set(0, kMz, {c.Mz, c.Mz, c.Mz, c.Mz, c.Mz});
        t.m.ExecuteConcreteDesign();
        ASSERT_EQ(t.m.BeamRcResults.size(), 1u);
        const double* v = t.m.BeamRcResults[0].Stations[2].Values;
        EXPECT_NEAR(v[3], c.top, 1e-4) << c.N << " " << c.Mz;
        EXPECT_NEAR(v[4], c.bottom, 1e-4) << c.N << " " << c.Mz;
    }
}

TEST(ConcreteDesignRun, StaticSolverSignPutsSaggingSteelAtTheBottom)
{
    // A simply supported 240 in beam with 20 kips down at mid-span (Y up): M = PL/4 = 1.2e6 lb-in
    // sagging, which needs bottom steel: a = 17.5 - sqrt(306.25 - 2 (1.3333e6) / 40800) = 1.9794 in,
    // As = 40800 (1.9794) / 60000 = 1.3460 in^2.
    CpqStruct m;
    m.Nodes = {Nd(1, 0, 0, 0), Nd(2, 120, 0, 0), Nd(3, 240, 0, 0)};
    m.Materials.resize(1);
    m.Materials[0].Id = 1;
    pqSect s = Rect(1, "B12x20", 12, 20);
    s.A = 240;
    s.Ix = 8000;
    s.Iy = 2880;
    s.J = 5000;
    m.Sections = {s};
    m.BeamRcCriteria.resize(1);
    m.BeamRcCriteria[0].Id = 1;
    m.Beams = {Bm(1, 1, 2, 1), Bm(2, 2, 3, 1)};
    pqSupt a;
    a.Id = 1;
    for (int i = 0; i < 6; ++i) a.Restraint[i] = "111100"[i];
    pqSupt b = a;
    b.Id = 3;
    for (int i = 0; i < 6; ++i) b.Restraint[i] = "011100"[i];
    m.Supports = {a, b};
    pqLoadCase lc;
    lc.Id = 1;
    lc.Label = "P";
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
    pqNdLoad p;
    p.Id = 2;
    p.Direction = DIR_Y;
    p.Value = -20000;
    m.CaseLoads[0].NodalLoads = {p};
    pqLoadComb c = Comb("P", 1);
    c.Terms = {{"P", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.ExecuteStatic();
    ASSERT_EQ(m.BeamRcEnvelopes.size(), 2u);  // made by the static run
    m.ExecuteConcreteDesign();
    const pqBmRcStation& mid = m.BeamRcResults[0].Stations.back();
    EXPECT_EQ(mid.Values[0], 1.0);
    ExpectWithin(mid.Values[2], 1.2e6, 1e-6);
    ExpectWithin(mid.Values[4], 1.3460);
    EXPECT_EQ(mid.Values[3], 0.0);
}

// kN, m, with section dimensions in mm and stresses in N/mm^2.
pqUnit KnM()
{
    pqUnit u;
    u.UnitIds[UNIT_LENGTH] = 4;
    u.UnitIds[UNIT_DIMENSION] = 2;
    u.UnitIds[UNIT_FORCE] = 18;
    u.UnitIds[UNIT_LINEAR_FORCE] = 46;
    u.UnitIds[UNIT_MOMENT] = 30;
    u.UnitIds[UNIT_TRANSLATION] = 4;
    u.UnitIds[UNIT_MODULUS] = 73;
    u.UnitIds[UNIT_STRESS] = 73;
    for (int& o : u.UnitOptions) o = 1;
    return u;
}

// A 240 in simply supported beam, 12 x 24 in, with one empty load case `label` to load.
void BuildSimpleBeam240(CpqStruct& m, const char* label)
{
    m.Nodes = {Nd(1, 0, 0, 0), Nd(2, 240, 0, 0)};
    m.Materials.resize(1);
    m.Materials[0].Id = 1;
    pqSect s = Rect(1, "B12x24", 12, 24);
    s.A = 288;
    s.Ix = 13824;
    s.Iy = 3456;
    s.J = 8000;
    m.Sections = {s};
    m.BeamRcCriteria.resize(1);
    m.BeamRcCriteria[0].Id = 1;
    m.Beams = {Bm(1, 1, 2, 1)};
    pqSupt a;
    a.Id = 1;
    for (int i = 0; i < 6; ++i) a.Restraint[i] = "111100"[i];
    pqSupt b = a;
    b.Id = 2;
    for (int i = 0; i < 6; ++i) b.Restraint[i] = "011000"[i];
    m.Supports = {a, b};
    pqLoadCase lc;
    lc.Id = 1;
    lc.Label = label;
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
}

// A point load between the output stations is designed for: a 240 in beam, 12 x 24 in (d = 21.5
// in), 24 kips at 0.25 L, 10 output segments (stations at 48 and 72 in see 1008 kip-in): under
// the load Mu+ = P a b / L = 1080 kip-in, a = 21.5 - sqrt(21.5^2 - 2 (1.2e6) / 40800) = 1.41452
// in, As = 40800 (1.41452) / 60000 = 0.96187 in^2 (above the minimum 200 b d / fy = 0.86).
// The same in kN and m: 122.02 kN-m and 620.6 mm^2.
TEST(ConcreteDesignRun, PointLoadBetweenStationsIsDesignedFor)
{
    CpqStruct m;
    BuildSimpleBeam240(m, "P");
    pqPtLoad p;
    p.Id = 1;
    p.Direction = DIR_Y;
    p.Distance = 0.25;
    p.Value = -24000;
    m.CaseLoads[0].PointLoads = {p};
    pqLoadComb c = Comb("P", 1);
    c.Terms = {{"P", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.ExecuteStatic();
    m.ExecuteConcreteDesign();
    ASSERT_EQ(m.BeamRcResults.size(), 1u);
    auto under = [](const pqBmRcResult& r) -> const pqBmRcStation* {
        for (const pqBmRcStation& st : r.Stations)
            if (std::abs(st.Values[0] - 0.25) < 1e-12)
                return &st;
        return nullptr;
    };
    const pqBmRcStation* at = under(m.BeamRcResults[0]);
    ASSERT_TRUE(at);
    EXPECT_EQ(m.BeamRcResults[0].Stations.size(), 12u);
    ExpectWithin(at->Values[2], 1.08e6, 1e-9);
    ExpectWithin(at->Values[4], 0.96187, 2e-5);
    double largest = 0.0;
    for (const pqBmRcStation& st : m.BeamRcResults[0].Stations)
        largest = std::max(largest, st.Values[4]);
    EXPECT_EQ(largest, at->Values[4]);
    // The shear stations have the load's position too.
    ASSERT_EQ(m.RcShearResults.size(), 1u);
    EXPECT_EQ(m.RcShearResults[0].Stations.size(), 12u);

    const pqUnit to = KnM();
    m.ConvertUnits(pqUnit(), to);
    m.Units = to;
    m.ExecuteConcreteDesign();
    const pqBmRcStation* si = under(m.BeamRcResults[0]);
    ASSERT_TRUE(si);
    ExpectWithin(si->Values[2], 1080.0 * 0.1129848290276167, 1e-6);
    ExpectWithin(si->Values[4], 0.96187 * 645.16, 2e-5);
}

// The largest moment wherever it lies between stations: the same beam, 0.5 kip/in over its
// first half, designed with 3, 4, 10 and 100 output segments: the shear is zero at 90 in, Mu+ =
// 2025 kip-in there, a = 21.5 - sqrt(21.5^2 - 2 (2.25e6) / 40800) = 2.73950 in, As = 40800
// (2.73950) / 60000 = 1.86286 in^2, whatever the segments (4 segments saw 1800 kip-in).
TEST(ConcreteDesignRun, LargestMomentDoesNotDependOnTheOutputSegments)
{
    for (const unsigned segments : {3u, 4u, 10u, 100u}) {
        CpqStruct m;
        BuildSimpleBeam240(m, "W");
        pqLnLoad w;
        w.Id = 1;
        w.Direction = DIR_Y;
        w.Distance[1] = 0.5;
        w.Value[0] = w.Value[1] = -500;
        m.CaseLoads[0].LineLoads = {w};
        pqLoadComb c = Comb("W", 1);
        c.Terms = {{"W", 1.0}};
        m.LoadCombinations = {c};
        m.OnLoadCombinationsChanged();
        m.AnalysisOptions.NumberOfSegmentsForBeamOutput = segments;
        m.ExecuteStatic();
        m.ExecuteConcreteDesign();
        ASSERT_EQ(m.BeamRcResults.size(), 1u);
        double moment = 0.0, steel = 0.0, at = 0.0;
        for (const pqBmRcStation& st : m.BeamRcResults[0].Stations)
            if (st.Values[4] > steel) {
                steel = st.Values[4];
                moment = st.Values[2];
                at = st.Values[0];
            }
        EXPECT_NEAR(at, 90.0 / 240.0, 1e-9) << segments;
        ExpectWithin(moment, 2.025e6, 1e-9);
        ExpectWithin(steel, 1.86286, 2e-5);
    }
}

TEST(ConcreteDesignRun, SameDesignInKilonewtonsAndMetres)
{
    BeamModel lbIn;
    lbIn.AddColumn();
    lbIn.Set(0, kMz, {-1.0e6, 0.9e6, 1.8e6, 0.9e6, -0.6e6});
    lbIn.Set(0, kVy, {50000, 25000, 0, -25000, -50000});
    lbIn.Set(0, kT, {60000, 60000, 60000, 60000, 60000});
    BeamModel kn;
    kn.AddColumn();
    for (size_t i = 0; i < lbIn.m.CombinationResults.size(); ++i)
        kn.m.CombinationResults[i] = lbIn.m.CombinationResults[i];
    const pqUnit to = KnM();
    kn.m.ConvertUnits(pqUnit(), to);
    kn.m.Units = to;
    ASSERT_NEAR(kn.m.Sections[0].Depth, 508.0, 1e-9);
    lbIn.m.ExecuteConcreteDesign();
    kn.m.ExecuteConcreteDesign();

    const double mm = 25.4, kN = 4.4482216152605e-3, kNm = kN * 0.0254;
    const pqBmRcResult& a = lbIn.m.BeamRcResults[0];
    const pqBmRcResult& b = kn.m.BeamRcResults[0];
    EXPECT_EQ(a.Status, b.Status);
    ExpectWithin(b.Values[0], a.Values[0] * 0.0254, 1e-9);
    for (size_t k = 0; k < a.Stations.size(); ++k) {
        const double* x = a.Stations[k].Values;
        const double* y = b.Stations[k].Values;
        EXPECT_DOUBLE_EQ(y[0], x[0]);
        EXPECT_NEAR(y[1], x[1] * kNm, 1e-6 * std::abs(x[1] * kNm) + 1e-12);
        EXPECT_NEAR(y[3], x[3] * mm * mm, 1e-6 * x[3] * mm * mm + 1e-9);
        EXPECT_NEAR(y[4], x[4] * mm * mm, 1e-6 * x[4] * mm * mm + 1e-9);
    }
    const pqRcShearResult& c = lbIn.m.RcShearResults[0];
    const pqRcShearResult& d = kn.m.RcShearResults[0];
    EXPECT_EQ(c.Status, d.Status);
    EXPECT_TRUE(c.Status & 0x20000);
    for (size_t k = 0; k < c.Stations.size(); ++k) {
        const double* x = c.Stations[k].Values;
        const double* y = d.Stations[k].Values;
        const double f[8] = {1, mm, kN, kN, kN, mm, kNm, mm * mm};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(y[i], x[i] * f[i], 1e-6 * std::abs(x[i] * f[i]) + 1e-12) << k << " " << i;
    }
}

TEST(ConcreteResultFiles, EnvelopesRecomputedOnReadAndDesignRoundTrips)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("trelvo_concrete_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "beam").string();

    BeamModel t;
    t.AddColumn();
    t.Set(0, kMz, {-1.0e6, 0.9e6, 1.8e6, 0.9e6, -0.6e6});
    t.Set(1, kMz, {-0.5e6, 0.2e6, 2.0e6, 0.1e6, -0.1e6});
    t.Set(0, kVy, {50000, 25000, 0, -25000, -50000});
    t.m.ExecuteConcreteDesign();
    std::string error;
    ASSERT_TRUE(WriteStaticResults(t.m, base + ".rst", &error)) << error;
    ASSERT_TRUE(WriteConcreteResults(t.m, base + ".rcd", &error)) << error;

    BeamModel r;
    r.AddColumn();
    r.m.CombinationResults.clear();
    ASSERT_TRUE(ReadStaticResults(r.m, base + ".rst", ModelFileVersion, &error)) << error;
    ASSERT_TRUE(ReadConcreteResults(r.m, base + ".rcd", ModelFileVersion, &error)) << error;
    ASSERT_EQ(r.m.BeamRcEnvelopes.size(), t.m.BeamRcEnvelopes.size());
    for (size_t i = 0; i < t.m.BeamRcEnvelopes.size(); ++i) {
        ASSERT_EQ(r.m.BeamRcEnvelopes[i].Stations.size(), t.m.BeamRcEnvelopes[i].Stations.size());
        for (size_t k = 0; k < t.m.BeamRcEnvelopes[i].Stations.size(); ++k)
            for (int v = 0; v < 19; ++v)
                EXPECT_EQ(r.m.BeamRcEnvelopes[i].Stations[k].Values[v], t.m.BeamRcEnvelopes[i].Stations[k].Values[v]);
    }
    EXPECT_EQ(r.m.BeamRcEnvelopes[0].Stations[2].Values[13], 1);  // max Mz from the second combination
    ASSERT_EQ(r.m.BeamRcResults.size(), 1u);
    EXPECT_EQ(r.m.BeamRcResults[0].Status, t.m.BeamRcResults[0].Status);
    EXPECT_EQ(r.m.BeamRcResults[0].Values[0], 12.0);
    for (size_t k = 0; k < 5; ++k)
        for (int v = 0; v < 5; ++v)
            EXPECT_EQ(r.m.BeamRcResults[0].Stations[k].Values[v], t.m.BeamRcResults[0].Stations[k].Values[v]);
    ASSERT_EQ(r.m.RcShearResults.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(r.m.RcShearResults[i].Stations.size(), t.m.RcShearResults[i].Stations.size());
        for (size_t k = 0; k < t.m.RcShearResults[i].Stations.size(); ++k)
            for (int v = 0; v < 8; ++v)
                EXPECT_EQ(r.m.RcShearResults[i].Stations[k].Values[v], t.m.RcShearResults[i].Stations[k].Values[v]);
    }
    fs::remove_all(dir);
}

TEST(ConcreteSettings, DefaultsAndValuesThatReadAsDefault)
{
    pqConcreteDesignOptions o;
    EXPECT_EQ(o.DesignCode, 1);
    EXPECT_EQ(o.NeutralAxisSteps, 30);
    EXPECT_EQ(o.BiaxialAngleSteps, 24);
    EXPECT_EQ(o.RebarDatabaseIndex, 0u);
    EXPECT_EQ(o.ExcludeDisplacedConcrete, 1u);
    EXPECT_EQ(o.DesignTorsion, 1u);
    EXPECT_EQ(o.ColumnMinRatio, 0.01);
    EXPECT_EQ(o.ColumnMaxRatio, 0.08);
    EXPECT_EQ(o.LightweightFactor, 1.0);
    o.NeutralAxisSteps = 0;
    o.BiaxialAngleSteps = 10;
    o.ColumnMinRatio = -1;
    o.ColumnMaxRatio = 0;
    o.LightweightFactor = 0;
    EXPECT_EQ(o.NeutralAxisStepsOrDefault(), 30);
    EXPECT_EQ(o.BiaxialAngleStepsOrDefault(), 12);
    EXPECT_EQ(o.ColumnMinRatioOrDefault(), 0.01);
    EXPECT_EQ(o.ColumnMaxRatioOrDefault(), 0.08);
    EXPECT_EQ(o.LightweightFactorOrDefault(), 1.0);
    o.BiaxialAngleSteps = -3;
    EXPECT_EQ(o.BiaxialAngleStepsOrDefault(), 24);

    // Lightweight concrete scales Vc: lambda 0.75 gives 0.75 of 19922 lb.
    BeamModel t;
    t.m.ConcreteDesignOptions.LightweightFactor = 0.75;
    t.Set(0, kVy, {1, 1, 1, 1, 1});
    t.m.ExecuteConcreteDesign();
    ExpectWithin(t.m.RcShearResults[0].Stations[0].Values[4], 0.75 * 19922.0);
}

}  // namespace
