// The column and slab parts of the concrete design run on a model (lb, in): bar selection,
// slenderness by combination, the stored sections and P-M data and their file, the Mux-Muy
// contour, Wood-Armer envelopes, and a simply supported slab run through the static solver.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "document/BatchText.h"
#include "document/ResultFiles.h"
#include "libs/zelFEM/CpqRcManager.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelRC/ColumnInteraction.h"
#include "libs/zelTools/pqText.h"

namespace {

// Indices into a station's Values, whose element 0 holds the position along the member. Axial
// force is negative in compression: -400e3 here is reported as a Pu of 400e3.
constexpr int kN = 1, kMy = 5, kMz = 6;

pqNd Nd(int id, double x, double y, double z)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

// Collects the solver's messages; Has matches a whole line, not a part of it. The model is given a
// pointer to it, so it must live through the runs that report to it.
struct Lines : ISolverMessageSink {
    std::vector<std::string> lines;
    void ShowMessage(const std::string& text, const std::string&) override { lines.push_back(text); }
    bool Has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
};

// One 144 in column (member 1, 16 x 16 in) whose three force stations are set by hand.
struct ColumnModel {
    CpqStruct m;
    // Fills in the combination results by hand, so the design can run without a static analysis
    // and each test controls the forces exactly.
    explicit ColumnModel(int combinations = 1, double b = 16, double h = 16)
    {
        m.Nodes = {Nd(1, 0, 0, 0), Nd(2, 0, 0, 144)};
        m.Materials.resize(1);
        m.Materials[0].Id = 1;
        pqSect s;
        s.Id = 1;
        s.Label = "Col";
        s.Width = b;
        s.Depth = h;
        m.Sections = {s};
        m.ColumnRcCriteria.resize(1);
        m.ColumnRcCriteria[0].Id = 1;
        // With the kLu/r of 50 at 240 in used below, 40 in gives about 8.3, too stocky for moment
        // magnification.
        m.ColumnRcCriteria[0].Lu[0] = m.ColumnRcCriteria[0].Lu[1] = 40;  // short unless a case says
        pqBm c;
        // Differs from the member's index 0, so a result or message that mixed up Id and index
        // would show.
        c.Id = 7;
        c.Nodes[0] = 1;
        c.Nodes[1] = 2;
        // Has the member designed as a column, with its outcome in ColumnRcResults.
        c.RcDesignType = 'C';
        m.Beams = {c};
        for (int i = 0; i < combinations; ++i) {
            pqLoadComb lc;
            lc.Label = "C" + std::to_string(i + 1);
            m.LoadCombinations.push_back(lc);
        }
        // One result per combination in the same order; CombinationIndex in the design results
        // refers to this order.
        m.CombinationResults.assign(m.LoadCombinations.size(), pqCombResult {});
        for (pqCombResult& r : m.CombinationResults) {
            r.NodalDisplacements = {pqResult6Val {}, pqResult6Val {}};
            r.NodalDisplacements[0].Id = 1;
            r.NodalDisplacements[1].Id = 2;
            r.MemberForces.resize(1);
            r.MemberForces[0].Id = 7;
            r.MemberEndValues.resize(1);
            r.MemberEndValues[0].Id = 7;
            // Stations at 0, 0.5 and 1: both ends and the middle.
            r.MemberForces[0].Stations.resize(3);
            for (int k = 0; k < 3; ++k)
                r.MemberForces[0].Stations[k].Values[0] = 0.5 * k;
        }
    }
    // Writes one force component from the first station onwards. There are three stations and no
    // bounds check, so a list may hold at most three values.
    void Set(size_t comb, int component, std::initializer_list<double> values)
    {
        int k = 0;
        for (double v : values)
            m.CombinationResults[comb].MemberForces[0].Stations[k++].Values[component] = v;
    }
    pqColRcCrit& Crit() { return m.ColumnRcCriteria[0]; }
};

// Leaves the materials and other settings at the library's defaults. Comparing with a run to 1e-12
// therefore works only while the model's own defaults describe the same column.
aci::ColumnInput LibraryInput(const aci::Shape& s, const std::vector<aci::Bar>& bars)
{
    aci::ColumnInput in;
    in.shape = s;
    in.bars = bars;
    return in;
}

TEST(ColumnDesignRun, CountsGrowUntilTheColumnHolds)
{
    ColumnModel t;
    // 400 kips and 150 kip-ft about local z, 50 kip-ft about local y.
    t.Set(0, kN, {-400e3, -400e3, -400e3});
    // 150 kip-ft = 1.8e6 lb-in, with opposite signs at the two ends and zero in the middle; the
    // moment about y is constant over the height.
    t.Set(0, kMz, {1.8e6, 0, -1.8e6});
    t.Set(0, kMy, {0.6e6, 0.6e6, 0.6e6});
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.ColumnRcResults.size(), 1u);
    const pqColRcResult& r = t.m.ColumnRcResults[0];
    EXPECT_EQ(r.Id, 7);
    EXPECT_EQ(r.CombinationIndex, 0);
    EXPECT_DOUBLE_EQ(r.Pu, 400e3);
    EXPECT_LE(r.UnityCheck, 1.0);
    EXPECT_GT(r.UnityCheck, 0.5);
    ASSERT_EQ(t.m.ConcreteSections.size(), 1u);
    ASSERT_EQ(t.m.PMSections.size(), 1u);
    const pqConcreteSection& s = t.m.ConcreteSections[0];
    const int bar = s.Ints[RC_SECT_BAR_INDEX];
    const pqBar& db = t.m.RebarDatabaseList[0].Bars[static_cast<size_t>(bar)];
    EXPECT_EQ(pqGetFixedText(s.Name), "C16x16-" + std::to_string(s.BarCount) + db.Label);
    EXPECT_EQ(pqGetFixedText(r.SectionName), pqGetFixedText(s.Name));
    EXPECT_EQ(r.SectionData[RC_COL_SECTION_POSITION], 0.0);
    // Each corner bar belongs to a width row and a depth row, so four are taken off: 3 and 3 give
    // 6 + 6 - 4 = 8 bars.
    EXPECT_EQ(s.BarCount, 2 * s.Ints[RC_SECT_WIDTH_BARS] + 2 * s.Ints[RC_SECT_DEPTH_BARS] - 4);
    // c.c. cover = cover + tie (#4) + db / 2.
    EXPECT_DOUBLE_EQ(s.Dimensions[RC_SECT_CC_COVER], 1.5 + 0.5 + db.Diameter / 2);
    EXPECT_DOUBLE_EQ(s.Dimensions[RC_SECT_AS], s.BarCount * db.Area);
    EXPECT_EQ(s.Lists[1].size(), static_cast<size_t>(s.BarCount));
    EXPECT_EQ(s.Bars.size(), 4u);

    // Every lighter arrangement fails and this one holds, by the library's own check.
    aci::ArrangementRules rules;
    // These values repeat the default column criteria the run used; if they differed, the list
    // below would not be the one the run chose from.
    rules.tieCover = 1.5;
    rules.tieDiameter = 0.5;
    rules.firstBar = 3;
    rules.lastBar = 8;
    const aci::Shape shape {false, 16, 16};
    const std::vector<aci::BarArrangement> all = aci::ColumnArrangements(shape, t.m.RebarDatabaseList[0], rules);
    // The list's size serves as "not found", which the assertion after the loop catches.
    size_t chosen = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].barIndex == bar && all[i].total == s.BarCount)
            chosen = i;
    ASSERT_LT(chosen, all.size());
    // At least one lighter arrangement must exist, or the loop would not show that the run passed
    // over anything.
    ASSERT_GT(chosen, 0u);
    for (size_t i = 0; i <= chosen; ++i) {
        // The trailing counts must agree with the run's, as the unity of the chosen arrangement is
        // compared to 1e-12; 24 is also the number of angle steps stored with a section.
        const aci::Interaction d = aci::BuildInteraction(
            LibraryInput(shape, aci::ArrangementBars(shape, t.m.RebarDatabaseList[0], all[i])), 24, 30);
        // Checks the two ends, where Mz is +1.8e6 and -1.8e6, and takes the worse. The middle has
        // the same axial force and My but no Mz.
        const double u = std::max(aci::UnityCheck(d, 400e3, 1.8e6, 0.6e6), aci::UnityCheck(d, 400e3, -1.8e6, 0.6e6));
        if (i < chosen)
            EXPECT_GT(u, 1.0) << i;
        else
            EXPECT_NEAR(u, r.UnityCheck, 1e-12);
    }
}

TEST(ColumnDesignRun, NothingFitsOrNothingHolds)
{
    // An 8 x 8 column with #11 bars only: no room.
    ColumnModel t(1, 8, 8);
    // Cover and tie take 2 in from each side, leaving 4 in. Two #11 bars of 1.41 in leave 1.18 in
    // clear, less than the 1.5 bar diameters, about 2.1 in, that ACI 318 wants between column
    // bars.
    t.Crit().ColBarStartIndex = t.Crit().ColBarEndIndex = 8;
    t.Set(0, kN, {-10e3, -10e3, -10e3});
    Lines sink;
    t.m.set_solver_wnds(&sink);
    t.m.ExecuteConcreteDesign();
    EXPECT_TRUE(sink.Has("Member 7: no bar arrangement of #11–#11 fits the 8 × 8 section."));
    // A column without any arrangement leaves no partial record: no column or shear result and no
    // section. The summary still counts the member, both as handled and as failed.
    EXPECT_TRUE(t.m.ColumnRcResults.empty());
    EXPECT_TRUE(t.m.RcShearResults.empty());
    EXPECT_TRUE(t.m.ConcreteSections.empty());
    EXPECT_EQ(sink.lines.back(), "Concrete design completed: 1 members, 1 failed.");

    // Far too much load: the heaviest arrangement, unity above 1.
    ColumnModel u;
    u.Crit().ColBarStartIndex = 3;
    u.Crit().ColBarEndIndex = 4;
    // Out of reach for this section: even with 8 % steel, 0.8 x 0.65 (3.4 x 235.5 + 60 x 20.5) is
    // about 1055 kips against 2000.
    u.Set(0, kN, {-2e6, -2e6, -2e6});
    u.m.ExecuteConcreteDesign();
    ASSERT_EQ(u.m.ColumnRcResults.size(), 1u);
    EXPECT_GT(u.m.ColumnRcResults[0].UnityCheck, 1.0);
    aci::ArrangementRules rules;
    rules.tieCover = 1.5;
    rules.tieDiameter = 0.5;
    rules.firstBar = 3;
    rules.lastBar = 4;
    const auto all = aci::ColumnArrangements({false, 16, 16}, u.m.RebarDatabaseList[0], rules);
    // Arrangements come in order of growing steel area, so the last is the heaviest; it is stored
    // even though it fails, with the unity telling so.
    EXPECT_DOUBLE_EQ(u.m.ConcreteSections[0].Dimensions[RC_SECT_AS], all.back().As);
}

TEST(ColumnDesignRun, SlendernessByCombination)
{
    // Lu = 240 in, kLu/r = 50; single curvature 50 kip-ft at both ends, 150 kips.
    ColumnModel t(2);
    t.Crit().Lu[0] = t.Crit().Lu[1] = 240;
    t.Crit().Cm[0] = t.Crit().Cm[1] = 0;  // from the end moments
    // Both combinations get the same forces, so the sustained factor set below is the only thing
    // that can decide which one governs.
    for (size_t c = 0; c < 2; ++c) {
        t.Set(c, kN, {-150e3, -150e3, -150e3});
        t.Set(c, kMz, {0.6e6, 0.6e6, 0.6e6});
    }
    t.m.LoadCombinations[1].SustainedFactor = 0.5;
    t.m.ExecuteConcreteDesign();
    const pqColRcResult& r = t.m.ColumnRcResults[0];
    // The sustained load of the second combination lowers Pc and governs.
    EXPECT_EQ(r.CombinationIndex, 1);
    EXPECT_DOUBLE_EQ(r.BetaD, 0.5);
    EXPECT_DOUBLE_EQ(r.Cmx, 1.0);
    const double Ig = std::pow(16.0, 4) / 12;
    // The divisor 1.5 is 1 + BetaD. The 1.2463 expected in the next test implies Pc of about 1349
    // kips without it, so here Pc is about 900 kips and delta 1 / (1 - 150 / 675), close to 1.286.
    const double Pc = M_PI * M_PI * 0.4 * t.m.Materials[0].E * Ig / 1.5 / (240.0 * 240.0);
    // Cm does not appear because equal end moments in single curvature give 0.6 + 0.4 = 1.0.
    const double delta = 1.0 / (1.0 - 150e3 / (0.75 * Pc));
    EXPECT_NEAR(r.DeltaX, delta, 1e-9);
    EXPECT_NEAR(r.Mux, delta * 0.6e6, 1e-3);
    // About y only the minimum moment Pu (0.6 + 0.03 h) is magnified.
    EXPECT_NEAR(std::abs(r.Muy), r.DeltaY * 150e3 * (0.6 + 0.03 * 16), 1e-3);

    // Sway: P-Delta combinations take delta_s = 1, others the member's own 1 / (1 - Pu / 0.75 Pc).
    ColumnModel s;
    s.Crit().Sway[0] = s.Crit().Sway[1] = 1;
    s.Crit().Lu[0] = s.Crit().Lu[1] = 240;
    s.Set(0, kN, {-150e3, -150e3, -150e3});
    s.Set(0, kMz, {0.6e6, 0, -0.6e6});
    // Stays at 10 for both runs below, so the combination's PDelta flag alone makes the difference
    // between them.
    s.m.AnalysisOptions.MaximumPDeltaIterations = 10;
    s.m.LoadCombinations[0].PDelta = 1;
    s.m.ExecuteConcreteDesign();
    EXPECT_DOUBLE_EQ(s.m.ColumnRcResults[0].DeltaX, 1.0);
    EXPECT_NEAR(s.m.ColumnRcResults[0].Mux, 0.6e6, 1e-6);
    s.m.LoadCombinations[0].PDelta = 0;
    // Designing again replaces the earlier results, so index 0 now holds the new ones.
    s.m.ExecuteConcreteDesign();
    // No sustained load is set here, so the stiffness is not reduced: 0.75 Pc is about 1012 kips
    // and the factor 1 / (1 - 150 / 1012), about 1.174.
    const double Pcs = M_PI * M_PI * 0.4 * s.m.Materials[0].E * Ig / (240.0 * 240.0);
    EXPECT_NEAR(s.m.ColumnRcResults[0].DeltaX, 1.0 / (1.0 - 150e3 / (0.75 * Pcs)), 1e-9);
}

// A 16 x 16 in column, Pu 200 kips, no end moments, slender about both axes (kLu/r = 50): both
// axes are designed for M2,min = 216 kip-in magnified with Cm = 1.0, delta 1.2463, 269.2 kip-in.
TEST(ColumnDesignRun, MinimumMomentMagnifiedAboutBothAxes)
{
    ColumnModel t;
    t.Crit().Lu[0] = t.Crit().Lu[1] = 240;
    t.Crit().Cm[0] = t.Crit().Cm[1] = 0;  // left to the program
    // The minimum moment is 200 (0.6 + 0.03 x 16) = 216 kip-in. With 0.75 Pc near 1012 kips, delta
    // is 1 / (1 - 200 / 1012) = 1.2463.
    t.Set(0, kN, {-200e3, -200e3, -200e3});
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.ColumnRcResults.size(), 1u);
    const pqColRcResult& r = t.m.ColumnRcResults[0];
    EXPECT_DOUBLE_EQ(r.Cmx, 1.0);
    EXPECT_DOUBLE_EQ(r.Cmy, 1.0);
    EXPECT_NEAR(r.DeltaX, 1.2463, 5e-5);
    EXPECT_NEAR(r.DeltaY, 1.2463, 5e-5);
    // Compared by size, as the check does not depend on which sign a minimum moment is given.
    EXPECT_NEAR(std::abs(r.Mux), 269.2e3, 0.05e3);
    EXPECT_NEAR(std::abs(r.Muy), 269.2e3, 0.05e3);
}

TEST(ColumnDesignRun, ContourOfAStoredSectionAndItsFile)
{
    namespace fs = std::filesystem;
    ColumnModel t;
    t.Set(0, kN, {-300e3, -300e3, -300e3});
    t.Set(0, kMz, {1.2e6, 0, -1.2e6});
    t.m.ExecuteConcreteDesign();
    ASSERT_EQ(t.m.ConcreteSections.size(), 1u);
    const std::string name = pqGetFixedText(t.m.ConcreteSections[0].Name);
    // A reference into the model, valid as long as the design is not run again on t.
    const P_M_Sect& pm = t.m.PMSections[0];
    ASSERT_EQ(pm.Lists[0].size(), 24u);  // the default angle steps
    ASSERT_EQ(pm.Lists[1].size(), 24u);
    EXPECT_TRUE(pm.Lists[2].empty());
    const double phiPnMax = t.m.ConcreteSections[0].Vector[1];
    // 24 steps are 15 degrees apart, so curve 0 bends towards +Mux and curve 18, at 270 degrees,
    // towards -Muy. Point 7 sits at the axial cap kept in the section's Vector[1].
    EXPECT_DOUBLE_EQ(pm.Lists[0][0].Fixed[7].Values[PM_P], phiPnMax);
    EXPECT_GT(pm.Lists[0][0].Fixed[0].Values[PM_MX], 0.0);   // Mux(+)
    EXPECT_LT(pm.Lists[0][18].Fixed[0].Values[PM_MY], 0.0);  // Muy(-)

    const CpqRcManager rc(t.m);
    // Cuts the stored curves at one axial load, giving one contour point per angle step.
    pqMxMyContour c = rc.GetMxMy(name, 300e3);
    ASSERT_TRUE(c.found);
    EXPECT_TRUE(c.inside);
    ASSERT_EQ(c.points.size(), 24u);
    // The result's unity is its moment over the contour along the moment's direction.
    EXPECT_NEAR(t.m.ColumnRcResults[0].UnityCheck, 1.2e6 / c.points[0].x, 1e-6);
    // A load beyond the section's range is brought back to the nearest limit and reported as not
    // inside. The tension limit in Vector[2] is stored as a positive number, hence the minus sign
    // below.
    c = rc.GetMxMy(name, 10 * phiPnMax);
    EXPECT_FALSE(c.inside);
    EXPECT_DOUBLE_EQ(c.P, phiPnMax);
    c = rc.GetMxMy(name, -1e9);
    EXPECT_FALSE(c.inside);
    EXPECT_DOUBLE_EQ(c.P, -t.m.ConcreteSections[0].Vector[2]);
    // A name that no stored section carries is answered with found = false rather than an error.
    EXPECT_FALSE(rc.GetMxMy("C1x1-4#4", 0).found);

    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("trelvo_columns_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "col.rcd").string();
    std::string error;
    ASSERT_TRUE(WriteConcreteResults(t.m, path, &error)) << error;
    ColumnModel r;
    ASSERT_TRUE(ReadConcreteResults(r.m, path, ModelFileVersion, &error)) << error;
    // Everything is in memory by now, so the directory goes before the comparisons, which may end
    // the test early.
    fs::remove_all(dir);
    ASSERT_EQ(r.m.ConcreteSections.size(), 1u);
    const pqConcreteSection& a = t.m.ConcreteSections[0];
    const pqConcreteSection& b = r.m.ConcreteSections[0];
    EXPECT_EQ(pqGetFixedText(b.Name), name);
    EXPECT_EQ(b.Shape, a.Shape);
    EXPECT_EQ(b.Option, a.Option);
    // Exact comparison is intended: the file has to return the same doubles, without rounding.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(b.Dimensions[i], a.Dimensions[i]) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.Ints[i], a.Ints[i]) << i;
    EXPECT_EQ(b.BarCount, a.BarCount);
    EXPECT_EQ(b.Vector[1], a.Vector[1]);
    ASSERT_EQ(b.Bars.size(), a.Bars.size());
    EXPECT_EQ(b.Bars[1].y1, a.Bars[1].y1);
    EXPECT_EQ(b.Bars[1].Count, a.Bars[1].Count);
    EXPECT_EQ(b.Bars[1].BarIndex, a.Bars[1].BarIndex);
    ASSERT_EQ(b.Lists[1].size(), a.Lists[1].size());
    ASSERT_EQ(r.m.PMSections.size(), 1u);
    for (int l = 0; l < 3; ++l) {
        // Sizes are asserted before the elements are read, since the loops index both models by
        // the first one's lengths.
        ASSERT_EQ(r.m.PMSections[0].Lists[l].size(), pm.Lists[l].size());
        for (size_t k = 0; k < pm.Lists[l].size(); ++k) {
            ASSERT_EQ(r.m.PMSections[0].Lists[l][k].Points.size(), pm.Lists[l][k].Points.size());
            EXPECT_EQ(r.m.PMSections[0].Lists[l][k].Fixed[5].Values[3], pm.Lists[l][k].Fixed[5].Values[3]);
            EXPECT_EQ(r.m.PMSections[0].Lists[l][k].Points.back().Values[2], pm.Lists[l][k].Points.back().Values[2]);
        }
    }
    ASSERT_EQ(r.m.ColumnRcResults.size(), 1u);
    EXPECT_EQ(r.m.ColumnRcResults[0].UnityCheck, t.m.ColumnRcResults[0].UnityCheck);
    EXPECT_EQ(pqGetFixedText(r.m.ColumnRcResults[0].SectionName), name);
}

// ---- slabs ------------------------------------------------------------------------------------

// Two Shell4s with hand-made stresses at their five points.
TEST(WoodArmerEnvelope, GoverningCombinationAndSkippedShells)
{
    CpqStruct m;
    // Two rows of three nodes: 1 to 3 at y = 0 and 4 to 6 at y = 1, so shell 1 runs round 1, 2, 5,
    // 4.
    for (int i = 1; i <= 6; ++i)
        m.Nodes.push_back(Nd(i, (i - 1) % 3, (i - 1) / 3, 0));
    pqShell4 a;
    a.Id = 1;
    const int na[4] = {1, 2, 5, 4};
    std::copy(na, na + 4, a.Nodes);
    pqShell4 b = a;
    b.Id = 2;
    b.Inactive = 1;
    m.Shell4s = {a, b};
    for (const char* label : {"A", "B", "Wind"}) {
        pqLoadComb c;
        c.Label = label;
        m.LoadCombinations.push_back(c);
    }
    // The moments of 90 would govern if this combination were counted, so leaving it out is
    // visible in the result.
    m.LoadCombinations[2].ConcreteDesign = 0;
    m.CombinationResults.assign(3, pqCombResult {});
    const double mxx[3] = {10, 20, 90}, myy[3] = {-10, 5, 90}, mxy[3] = {2, 3, 0};
    for (size_t c = 0; c < 3; ++c) {
        pqCombResult& r = m.CombinationResults[c];
        r.NodalDisplacements.resize(6);
        for (int s = 1; s <= 2; ++s) {
            pqShellStress st;
            st.Id = s;
            for (int p = 0; p < 5; ++p) {
                // Scaling by p + 1 gives each point values of its own, so a mix-up of points would
                // show; point 4 gets five times those of point 0.
                st.Values[pqShellStress::Bending(p, 0)] = mxx[c] * (p + 1);
                st.Values[pqShellStress::Bending(p, 1)] = myy[c] * (p + 1);
                st.Values[pqShellStress::Bending(p, 2)] = mxy[c] * (p + 1);
            }
            r.Shell4Stresses.push_back(st);
        }
    }
    m.CalcRcWoodArmerMoment();
    ASSERT_EQ(m.WoodArmerMoments.size(), 2u);
    // Moments run bottom x, bottom y, top x, top y, and Status gives the index of the governing
    // combination or -1 for none. In A, bottom y is -10 + 2, negative and so zero, which turns
    // bottom x into 10 + 2 x 2 / 10 = 10.4; B's 20 + 3 = 23 governs.
    const pqWoodArmerMoment& w = m.WoodArmerMoments[0];
    // A: bottom (12, 0 -> y rule: 10 + 4/10... x = 10 + 4/10), top (0, -12 -> x rule).
    // B: bottom (23, 8). Combination "Wind" is not a concrete combination.
    EXPECT_DOUBLE_EQ(w.Moments[0][0], 23);
    EXPECT_EQ(w.Status[0][0], 1);
    EXPECT_DOUBLE_EQ(w.Moments[0][1], 8);
    EXPECT_EQ(w.Status[0][1], 1);
    EXPECT_DOUBLE_EQ(w.Moments[0][2], 0);  // no top x in either
    EXPECT_EQ(w.Status[0][2], -1);
    EXPECT_DOUBLE_EQ(w.Moments[0][3], -(10 + 4.0 / 10));  // A: My - |Mxy| = -12, Mx - |Mxy| > 0
    EXPECT_EQ(w.Status[0][3], 0);
    EXPECT_DOUBLE_EQ(w.Moments[4][0], 5 * 23);
    // The inactive shell: zeros and -1.
    const pqWoodArmerMoment& z = m.WoodArmerMoments[1];
    EXPECT_EQ(z.Id, 2);
    EXPECT_EQ(z.Moments[0][0], 0.0);
    EXPECT_EQ(z.Status[2][1], -1);
    // With no concrete combination all three count.
    for (pqLoadComb& c : m.LoadCombinations)
        c.ConcreteDesign = 0;
    // The exclusion is ignored once it would leave nothing to design for, and then the third
    // combination governs with 90 + 0.
    m.CalcRcWoodArmerMoment();
    EXPECT_DOUBLE_EQ(m.WoodArmerMoments[0].Moments[0][0], 90);
    EXPECT_EQ(m.WoodArmerMoments[0].Status[0][0], 2);
    // They go with the static results.
    m.ClearStaticResult();
    EXPECT_TRUE(m.WoodArmerMoments.empty());
}

// A 240 x 240 in slab simply supported on its edges, 8 x 8 Shell4s, under 5 psi.
struct SlabModel {
    CpqStruct m;
    // Nine nodes per row, numbered along x first: NodeId(4, 4) = 1 + 4 + 36 = 41 is the middle of
    // the slab.
    static int NodeId(int i, int j) { return 1 + i + 9 * j; }
    // Builds the whole model and solves it, so a test starts with static results and only has to
    // run the design.
    explicit SlabModel(double t)
    {
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                m.Nodes.push_back(Nd(NodeId(i, j), 30.0 * i, 30.0 * j, 0));
                pqSupt s;
                s.Id = NodeId(i, j);
                const bool edge = i == 0 || j == 0 || i == 8 || j == 8;
                // The third flag holds z and is set on the edges only, which makes them simple
                // supports. In-plane movement and rotation about z are held at each node, as the
                // load causes bending alone.
                std::snprintf(s.Restraint, sizeof s.Restraint, "%s", edge ? "111001" : "110001");
                m.Supports.push_back(s);
            }
        pqMat mat;
        mat.Id = 1;
        // The 0.0479 used as the hand value below belongs to this Poisson's ratio.
        mat.Poisson = 0.3;
        m.Materials = {mat};
        pqThick th;
        th.Id = 1;
        th.fThick = t;
        m.Thicknesses = {th};
        m.PlateRcCriteria.resize(1);
        m.PlateRcCriteria[0].Id = 1;
        pqLoadCase lc;
        lc.Label = "D";
        m.LoadCases = {lc};
        m.CaseLoads.resize(1);
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                pqShell4 s;
                s.Id = 1 + i + 8 * j;
                const int n[4] = {NodeId(i, j), NodeId(i + 1, j), NodeId(i + 1, j + 1), NodeId(i, j + 1)};
                std::copy(n, n + 4, s.Nodes);
                m.Shell4s.push_back(s);
                pqShellLoad l;
                l.Id = s.Id;
                // Direction 2 is z, and the negative value pushes the slab down.
                l.Direction = 2;
                l.Value = -5.0;
                m.CaseLoads[0].Shell4Loads.push_back(l);
            }
        pqLoadComb c;
        c.Label = "D";
        // The term finds its load case by label, so it must match lc.Label.
        c.Terms = {{"D", 1.0}};
        m.LoadCombinations = {c};
        // Called after the combinations are replaced and before the solver uses them.
        m.OnLoadCombinationsChanged();
        m.ExecuteStatic();
    }
    // The plate's centre: corner 3 of the shell below and left of it.
    static constexpr int kCentreShell = 1 + 3 + 8 * 3;
    // Shell 28 has the nodes 31, 32, 41 and 40, and node 41 at (120, 120) is its third corner.
    static constexpr int kCentrePoint = 3;
};

TEST(PlateDesignRun, SimplySupportedSlabCentreSteelByHand)
{
    SlabModel s(8.0);
    ASSERT_TRUE(s.m.HasStaticSolution());
    // Made by the static run already, one per Shell4.
    ASSERT_EQ(s.m.WoodArmerMoments.size(), 64u);
    // Stresses and design results follow the order of the shells, so the index is the Id minus
    // one.
    const pqShellStress& st = s.m.CombinationResults[0].Shell4Stresses[SlabModel::kCentreShell - 1];
    const double mxx = st.Values[pqShellStress::Bending(SlabModel::kCentrePoint, 0)];
    const double mxy = st.Values[pqShellStress::Bending(SlabModel::kCentrePoint, 2)];
    // Sagging under a downward load: 0.0479 q a^2 (nu = 0.3) within the mesh's accuracy.
    EXPECT_NEAR(mxx, 0.0479 * 5 * 240 * 240, 0.05 * 0.0479 * 5 * 240 * 240);
    s.m.ExecuteConcreteDesign();
    ASSERT_EQ(s.m.PlateRcResults.size(), 64u);
    const pqPlateRcResult& r = s.m.PlateRcResults[SlabModel::kCentreShell - 1];
    EXPECT_EQ(r.Id, SlabModel::kCentreShell);
    const double M = mxx + std::abs(mxy);
    const double d = 8.0 - 1.0;  // bottom x bars 1 in from the face
    const double rn = M / (0.9 * d * d);
    // Solves the rectangular stress block for the steel. With M near 13795, rn is about 313 psi
    // and As about 0.038 in^2/in.
    const double As = 0.85 * 4000 / 60000 * d * (1 - std::sqrt(1 - 2 * rn / (0.85 * 4000)));
    const int p = SlabModel::kCentrePoint;
    EXPECT_NEAR(s.m.WoodArmerMoments[SlabModel::kCentreShell - 1].Moments[p][0], M, 1e-9 * M);
    EXPECT_NEAR(r.Reinforcement[p][0], As, 1e-9);
    EXPECT_EQ(r.Status[p][0], 0);
    // The minimum is 0.0144 in^2/in. Strength has to govern, or the formula above would not be
    // what the run stores.
    EXPECT_GT(As, 0.0018 * 8);
    // No top steel at the centre, and no added thickness anywhere.
    EXPECT_EQ(r.Reinforcement[p][2], 0.0);
    EXPECT_EQ(r.AddedThickness, 0.0);
}

TEST(PlateDesignRun, ThinSlabNeedsMoreThicknessAndTheBatchTextSaysError)
{
    namespace fs = std::filesystem;
    // Only 2 in of depth remain. With M near 13795, rn is about 3832 psi and 2 rn / 3400 exceeds
    // 1, so the steel formula has no real root.
    SlabModel s(3.0);
    Lines sink;
    s.m.set_solver_wnds(&sink);
    s.m.ExecuteConcreteDesign();
    // Detached so that the repeated designs below do not report to it; sink is also destroyed
    // before s.
    s.m.set_solver_wnds(nullptr);
    // rfind with position 0 tests whether the line starts with this text.
    EXPECT_EQ(sink.lines.back().rfind("Plate design completed: 64 Shell4s, ", 0), 0u) << sink.lines.back();
    EXPECT_EQ(sink.lines.back().find(" 0 not"), std::string::npos);
    const pqPlateRcResult& r = s.m.PlateRcResults[SlabModel::kCentreShell - 1];
    const int p = SlabModel::kCentrePoint;
    EXPECT_TRUE(r.Status[p][0] & 0x1);
    // -1 marks a point for which no steel could be found, as opposed to 0 for none needed.
    EXPECT_EQ(r.Reinforcement[p][0], -1.0);
    EXPECT_GT(r.AddedThickness, 0.0);
    // The added thickness is the least that makes every point tension-controlled (the same
    // moments designed again in a thicker slab).
    double added = 0.0;
    for (const pqPlateRcResult& x : s.m.PlateRcResults)
        added = std::max(added, x.AddedThickness);
    // The centre is the shell that asks for the most, so its value can stand for the whole slab.
    EXPECT_EQ(added, r.AddedThickness);
    // Changes the thickness and designs again without a new static run, so the moments remain
    // those of the 3 in slab. It counts the failed layers over 64 shells, 5 points and 4 layers,
    // at most 1280.
    auto failedPoints = [&](double t) {
        CpqStruct& m = s.m;
        m.Thicknesses[0].fThick = t;
        m.ExecuteConcreteDesign();
        int failed = 0;
        for (const pqPlateRcResult& x : m.PlateRcResults)
            for (int q = 0; q < 5; ++q)
                for (int k = 0; k < 4; ++k)
                    failed += (x.Status[q][k] & 0x5) != 0;
        return failed;
    };
    // Brackets the answer: 0.01 % more than the added thickness clears every point, and 0.1 % less
    // leaves at least one failing.
    EXPECT_EQ(failedPoints(3.0 + added * 1.0001), 0);
    EXPECT_GT(failedPoints(3.0 + added * 0.999), 0);
    // Brings back the failing slab, because the text written below must contain an error.
    failedPoints(3.0);

    const fs::path dir = fs::temp_directory_path() / ("trelvo_slab_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "slab.trv.con.txt").string();
    std::string error;
    ASSERT_TRUE(WriteBatchConcreteText(s.m, path, &error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(dir);
    EXPECT_NE(text.str().find(",Error,"), std::string::npos);
}

// kN, m and mm against lb and in: the same bars, unity and slab steel, stored in the model's units.
pqUnit KnMmm()
{
    // A default pqUnit is the lb and in system the models start in. Lengths and section dimensions
    // are separate entries, so coordinates can be in m while sizes are in mm.
    pqUnit u;
    u.UnitIds[UNIT_LENGTH] = 4;          // m
    u.UnitIds[UNIT_DIMENSION] = 2;       // mm
    u.UnitIds[UNIT_FORCE] = 18;          // kN
    u.UnitIds[UNIT_LINEAR_FORCE] = 46;   // kN/m
    u.UnitIds[UNIT_MOMENT] = 30;         // kN-m
    u.UnitIds[UNIT_LINEAR_MOMENT] = 62;  // kN-m/m
    u.UnitIds[UNIT_SURFACE_PRESSURE] = 78;
    u.UnitIds[UNIT_TRANSLATION] = 4;
    u.UnitIds[UNIT_MODULUS] = 73;  // N/mm^2
    u.UnitIds[UNIT_STRESS] = 73;
    for (int& o : u.UnitOptions)
        o = 1;
    return u;
}

TEST(ConcreteDesignUnits, ColumnsAndSlabsInKilonewtonsMetresAndMillimetres)
{
    // Factors from lb to kN and from lb-in to kN-m. The local kN hides the index constant of the
    // same name, which is why the axial component is written as a plain 1 below.
    const double mm = 25.4, kN = 4.4482216152605e-3, kNm = kN * 0.0254;
    ColumnModel a, b;
    for (ColumnModel* t : {&a, &b}) {
        t->Set(0, 1, {-300e3, -300e3, -300e3});  // N
        t->Set(0, kMz, {1.2e6, 0, -1.2e6});
    }
    // Converts the stored numbers; the next line then tells the model which units they are in. The
    // design needs both to agree.
    b.m.ConvertUnits(pqUnit(), KnMmm());
    b.m.Units = KnMmm();
    a.m.ExecuteConcreteDesign();
    b.m.ExecuteConcreteDesign();
    ASSERT_EQ(b.m.ColumnRcResults.size(), 1u);
    const pqColRcResult& x = a.m.ColumnRcResults[0];
    const pqColRcResult& y = b.m.ColumnRcResults[0];
    EXPECT_NEAR(y.UnityCheck, x.UnityCheck, 1e-9);
    EXPECT_NEAR(y.Pu, x.Pu * kN, 1e-6 * x.Pu * kN);  // the unit table's factors, to 7 digits
    EXPECT_NEAR(y.Mux, x.Mux * kNm, 1e-6 * x.Mux * kNm);
    const pqConcreteSection& sa = a.m.ConcreteSections[0];
    const pqConcreteSection& sb = b.m.ConcreteSections[0];
    // 16 in is 406.4 mm, and substr(7) drops "C16x16-", leaving the bar count and size, which must
    // be the same in both systems.
    EXPECT_EQ(pqGetFixedText(sb.Name), "C406.4x406.4-" + pqGetFixedText(sa.Name).substr(7));
    EXPECT_NEAR(sb.Dimensions[RC_SECT_AS], sa.Dimensions[RC_SECT_AS] * mm * mm, 1e-6);
    EXPECT_NEAR(sb.Dimensions[RC_SECT_FC], 4000 * 0.00689475729, 1e-5);
    EXPECT_NEAR(sb.Vector[1], sa.Vector[1] * kN, 1e-6 * sa.Vector[1] * kN);
    const pqMxMyContour ca = CpqRcManager(a.m).GetMxMy(pqGetFixedText(sa.Name), 300e3);
    // The axial load has to be given in the units of the model that is asked.
    const pqMxMyContour cb = CpqRcManager(b.m).GetMxMy(pqGetFixedText(sb.Name), 300e3 * kN);
    EXPECT_NEAR(cb.points[5].x, ca.points[5].x * kNm, 1e-6 * std::abs(ca.points[5].x * kNm));

    SlabModel p(8.0), q(8.0);
    // The constructor has already solved the slab, so this also converts the static results the
    // design reads.
    q.m.ConvertUnits(pqUnit(), KnMmm());
    q.m.Units = KnMmm();
    p.m.ExecuteConcreteDesign();
    q.m.ExecuteConcreteDesign();
    const int s = SlabModel::kCentreShell - 1, k = SlabModel::kCentrePoint;
    // A moment per unit width, lb-in per in, is simply lb, so the force factor alone converts it
    // to kN-m per m.
    EXPECT_NEAR(q.m.WoodArmerMoments[s].Moments[k][0], p.m.WoodArmerMoments[s].Moments[k][0] * kN, 1e-4);
    // in^2/in to mm^2/m.
    const double f = mm * mm / 0.0254;
    // f is 645.16 / 0.0254 = 25400, so 0.038 in^2/in becomes about 970 mm^2/m. The status flags
    // must not change with the units.
    for (int layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(q.m.PlateRcResults[s].Status[k][layer], p.m.PlateRcResults[s].Status[k][layer]);
        EXPECT_NEAR(q.m.PlateRcResults[s].Reinforcement[k][layer], p.m.PlateRcResults[s].Reinforcement[k][layer] * f,
                    1e-6 * f);
    }
}

}  // namespace
