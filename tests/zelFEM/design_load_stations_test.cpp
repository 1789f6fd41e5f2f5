// The design's stations at member loads: an inclined member under point forces and couples,
// partial, trapezoidal and projected line loads of two load cases in one combination, run with
// 10 output segments; the stations added at the loads against the analysis' own stations at
// the same places in a run with 100 segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/DesignLoadStations.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

constexpr int kN = 1, kVy = 2, kVz = 3, kT = 4, kMy = 5, kMz = 6;

pqPtLoad Point(int direction, int coord, double at, double value)
{
    pqPtLoad p;
    p.Id = 1;
    p.CoordSystem = coord;
    p.Direction = direction;
    p.Distance = at;
    p.Value = value;
    return p;
}

pqLnLoad Line(int direction, int coord, double a, double b, double v1, double v2)
{
    pqLnLoad l;
    l.Id = 1;
    l.CoordSystem = coord;
    l.Direction = direction;
    l.Distance[0] = a;
    l.Distance[1] = b;
    l.Value[0] = v1;
    l.Value[1] = v2;
    return l;
}

// Member 1 from (0, 0, 0) to (160, 120, 0), fixed at node 1, pinned with torsion held at node 2.
void Build(CpqStruct& m, unsigned segments)
{
    StructBuilder b {m};
    b.Material(1, 29.0e6, 0.0);
    b.Section(1, 20.0, 500.0, 200.0, 50.0);
    b.Node(1, 0, 0, 0);
    b.Node(2, 160, 120, 0);
    b.Beam(1, 1, 2);
    b.Support(1, "111111");
    b.Support(2, "111100");
    const int a = b.LoadCase("A"), c = b.LoadCase("B");
    m.CaseLoads[a].PointLoads = {Point(DIR_Y, COORD_GLOBAL, 0.37, -5000.0), Point(DIR_Z, COORD_LOCAL, 0.81, 2000.0),
                                 Point(DIR_OZ, COORD_LOCAL, 0.53, 30000.0), Point(DIR_OX, COORD_LOCAL, 0.66, 10000.0)};
    m.CaseLoads[c].LineLoads = {Line(DIR_Y, COORD_GLOBAL, 0.12, 0.45, -50.0, -80.0),
                                Line(DIR_Y, COORD_PROJECTED, 0.0, 1.0, -20.0, -20.0),
                                Line(DIR_Z, COORD_LOCAL, 0.23, 0.87, 30.0, 10.0)};
    b.Combination("AB", {{"A", 1.5}, {"B", 0.8}});
    m.AnalysisOptions.NumberOfSegmentsForBeamOutput = segments;
    m.ExecuteStatic();
    ASSERT_TRUE(m.HasStaticSolution());
}

const pqVMD* At(const std::vector<pqVMD>& list, double x)
{
    for (const pqVMD& v : list)
        if (std::abs(v.Values[0] - x) < 1e-9)
            return &v;
    return nullptr;
}

TEST(DesignLoadStations, StationsAtTheLoadsMatchTheAnalysisThere)
{
    CpqStruct coarse, fine;
    Build(coarse, 10);
    Build(fine, 100);
    const DesignLoadStations stations(coarse);
    const std::vector<double> added = stations.AddedPositions(0);
    const std::vector<double> expected {0.12, 0.23, 0.37, 0.45, 0.53, 0.66, 0.81, 0.87};
    for (double x : expected)
        EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](double a) { return std::abs(a - x) < 1e-12; })) << x;
    // besides the loads, the points where a moment peaks between stations
    EXPECT_GT(added.size(), expected.size());

    const std::vector<pqVMD> list = stations.Stations(0, 0);
    ASSERT_EQ(list.size(), 11u + added.size());  // 0.2 and 0.9 are no load positions; all added
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const pqVMD& p, const pqVMD& q) { return p.Values[0] < q.Values[0]; }));
    const std::vector<pqVMD>& reference = fine.CombinationResults[0].MemberForces[0].Stations;
    double scale[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const pqVMD& v : reference)
        for (int k = 1; k <= 6; ++k)
            scale[k] = std::max(scale[k], std::abs(v.Values[k]));
    for (double x : expected) {
        const pqVMD* got = At(list, x);
        const pqVMD* want = At(reference, x);
        ASSERT_TRUE(got && want) << x;
        // The analysis' station at a point load holds the side before it; the design takes the
        // larger side, so the value it stepped by shows on that component only.
        const bool force = x == 0.37 || x == 0.81, couple = x == 0.53, torque = x == 0.66;
        for (int k : {kN, kVy, kVz, kT, kMy, kMz}) {
            const double tol = 1e-9 * scale[k] + 1e-9;
            const bool stepped =
                (force && (k == kVy || k == kVz)) || (couple && k == kMz) || (torque && k == kT);
            if (stepped)
                EXPECT_GE(std::abs(got->Values[k]), std::abs(want->Values[k]) - tol) << x << " " << k;
            else
                EXPECT_NEAR(got->Values[k], want->Values[k], tol) << x << " " << k;
        }
    }
    // No moment of the analysis with 100 segments exceeds the largest the design sees.
    for (int k : {kT, kMy, kMz}) {
        double design = 0.0, analysis = 0.0;
        for (const pqVMD& v : list)
            design = std::max(design, std::abs(v.Values[k]));
        for (const pqVMD& v : reference)
            analysis = std::max(analysis, std::abs(v.Values[k]));
        EXPECT_GE(design, analysis - 1e-9 * analysis) << k;
    }
    // The output stations themselves pass through as they are.
    for (const pqVMD& v : coarse.CombinationResults[0].MemberForces[0].Stations) {
        const pqVMD* same = At(list, v.Values[0]);
        ASSERT_TRUE(same);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(same->Values[k], v.Values[k]);
    }
}

// A point load exactly at a member's end is no station of its own; the end station holds it on
// its outer side, which the design reads back as the end's point force.
TEST(DesignLoadStations, EndLoadsAreNamedNotAdded)
{
    CpqStruct m;
    StructBuilder b {m};
    b.Material(1, 29.0e6, 0.0);
    b.Section(1, 20.0, 500.0, 200.0, 50.0);
    b.Node(1, 0, 0, 0);
    b.Node(2, 200, 0, 0);
    b.Beam(1, 1, 2);
    b.Support(1, "111111");
    b.Support(2, "111100");
    b.PointLoad("P", 1, DIR_Y, 0.0, -3000.0);
    b.PointLoad("P", 1, DIR_Y, 1.0, -7000.0);
    b.Combination("P", {{"P", 2.0}});
    m.ExecuteStatic();
    ASSERT_TRUE(m.HasStaticSolution());
    const DesignLoadStations stations(m);
    EXPECT_TRUE(stations.AddedPositions(0).empty());
    EXPECT_EQ(stations.Stations(0, 0).size(), 11u);
    const DesignLoadStations::EndForces e = stations.EndPointForces(0, 0);
    EXPECT_NEAR(e.start[1], -6000.0, 1e-9);
    EXPECT_NEAR(e.end[1], -14000.0, 1e-9);
    EXPECT_EQ(e.start[0], 0.0);
}

}  // namespace
