// The member splitter: pieces and numbering, what follows the pieces, the loads it keeps, and
// the analysis that must not notice the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/zelFEM/member_split_fixture.h"

namespace {

using trelvo::test::SetKnM;
using trelvo::test::Ids;

// Member 5 of length 10 from node 1 at the origin to node 2 along X, inclined members 4 and 6 to
// node 3 that stay whole; point and line loads of both distance kinds on member 5.
void BuildLoadedMember(CpqStruct& m)
{
    SetKnM(m);
    m.VerticalAxis = 1;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, 10, 0, 0);
    b.Node(3, 5, 4, 0);
    b.Material(1, 200e6, 78.5).Poisson = 0.3;
    b.Section(1, 1e4, 8e7, 2e7, 1e7);  // mm
    b.Beam(4, 1, 3);
    b.Beam(5, 1, 2).Beta = 0.25;
    b.Beam(6, 3, 2);
    b.Support(1);
    b.Support(2, "111000");
    b.LoadCase("A");
    pqCaseLoad& c = m.CaseLoads[0];
    c.PointLoads = {{4, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Z, 0.5, -1},
                    {5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Z, 0.1, -3},
                    {5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.6, 2},
                    {5, 0, COORD_LOCAL, DISTANCE_ABSOLUTE, DIR_Z, 8.5, -4}};
    c.LineLoads = {{5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Z, {0.1, 0.9}, {-1, -5}},
                   {5, 0, COORD_GLOBAL, DISTANCE_ABSOLUTE, DIR_Y, {9, 2.5}, {1, 2}}};
    b.Combination("A", {{"A", 1.0}});
}

// Force per global direction of member 5's descendants (point loads plus line-load areas).
std::array<double, 3> TotalLoad(const CpqStruct& m, const std::vector<int>& members)
{
    std::array<double, 3> total{0, 0, 0};
    auto on = [&](int id) { return std::find(members.begin(), members.end(), id) != members.end(); };
    auto lengthOf = [&](int id) {
        pqBm b;
        FindBeamById(b, m.Beams, id, true);
        pqNd e[2];
        FindBeamNodes(e, m.Nodes, b);
        return std::hypot(e[1].x - e[0].x, e[1].y - e[0].y, e[1].z - e[0].z);
    };
    for (const pqPtLoad& p : m.CaseLoads[0].PointLoads)
        if (on(p.Id))
            total[p.Direction - DIR_X] += p.Value;
    for (const pqLnLoad& l : m.CaseLoads[0].LineLoads)
        if (on(l.Id)) {
            const double scale = pqIsAbsoluteDistance(l.DistanceType) ? 1.0 : lengthOf(l.Id);
            total[l.Direction - DIR_X] += 0.5 * (l.Value[0] + l.Value[1]) * std::fabs(l.Distance[1] - l.Distance[0]) * scale;
        }
    return total;
}

TEST(SplitBeams, PiecesTakeIdsAfterTheLastAndTheLoadsFollowThem)
{
    CpqStruct m;
    BuildLoadedMember(m);
    m.Releases = {pqRels {5, 0, "000011", "000001", {0, 0, 0, 0, 0.5, 0}, {0, 0, 0, 0, 0, 0.25}}};
    m.LineSprings = {pqSpring {5, 0, {0, 7, 0, 0, 0, 0}, "000000"}};
    m.CaseLoads[0].MemberThermalLoads = {{5, 0, 30}};
    pqNamedSelection g;
    g.Name = "Floor";
    g.Beams = {5};
    m.GroupList = {g};
    const auto before = TotalLoad(m, {5});

    const auto made = m.SplitBeams({{5, {0.25, 0.6}, {}}});

    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Pieces, (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(made[0].NewNodes, (std::vector<int>{4, 5}));
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(m.Nodes[3].x, 2.5);
    EXPECT_DOUBLE_EQ(m.Nodes[4].x, 6);
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{4, 5, 6, 7, 8}));
    const int want[][3] = {{5, 1, 4}, {7, 4, 5}, {8, 5, 2}};
    for (const auto& w : want) {
        pqBm b;
        FindBeamById(b, m.Beams, w[0], true);
        EXPECT_EQ(b.Nodes[0], w[1]) << w[0];
        EXPECT_EQ(b.Nodes[1], w[2]) << w[0];
        EXPECT_EQ(b.Beta, 0.25) << w[0];
    }
    // Start release on the first piece, end release on the last, each with its own factors.
    ASSERT_EQ(m.Releases.size(), 2u);
    EXPECT_EQ(m.Releases[0].Id, 5);
    EXPECT_STREQ(m.Releases[0].StartRelease, "000011");
    EXPECT_STREQ(m.Releases[0].EndRelease, "000000");
    EXPECT_EQ(m.Releases[0].EndCoef[5], 0);
    EXPECT_EQ(m.Releases[1].Id, 8);
    EXPECT_STREQ(m.Releases[1].StartRelease, "000000");
    EXPECT_EQ(m.Releases[1].StartCoef[4], 0);
    EXPECT_STREQ(m.Releases[1].EndRelease, "000001");
    EXPECT_EQ(m.Releases[1].EndCoef[5], 0.25);
    EXPECT_EQ(Ids(m.LineSprings), (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(Ids(m.CaseLoads[0].MemberThermalLoads), (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(m.GroupList[0].Beams, (std::vector<int>{5, 7, 8}));

    // Point loads at 1 m and 8.5 m; the one at 6 m, on a cut, goes to the later piece.
    struct PointRow {
        int Id;
        double Distance, Value;
    };
    const PointRow points[] = {{4, 0.5, -1}, {5, 0.4, -3}, {8, 0, 2}, {8, 2.5, -4}};
    ASSERT_EQ(m.CaseLoads[0].PointLoads.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const pqPtLoad& p = m.CaseLoads[0].PointLoads[i];
        EXPECT_EQ(p.Id, points[i].Id) << i;
        EXPECT_NEAR(p.Distance, points[i].Distance, 1e-12) << i;
        EXPECT_EQ(p.Value, points[i].Value) << i;
    }
    // The relative ramp from 1 m to 9 m on all three pieces; the reversed absolute load from 9 m
    // to 2.5 m, which starts on the first cut, on the last two only.
    struct LineRow {
        int Id;
        double D0, D1, V0, V1;
    };
    auto ramp = [](double x) { return -1 - 4 * (x - 1) / 8; };
    auto back = [](double x) { return 1 + (9 - x) / 6.5; };
    const LineRow lines[] = {{5, 0.4, 1, -1, ramp(2.5)},    {7, 0, 1, ramp(2.5), ramp(6)},
                             {7, 3.5, 0, back(6), 2},       {8, 0, 0.75, ramp(6), -5},
                             {8, 3, 0, 1, back(6)}};
    ASSERT_EQ(m.CaseLoads[0].LineLoads.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const pqLnLoad& l = m.CaseLoads[0].LineLoads[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.Id, lines[i].Id);
        EXPECT_NEAR(l.Distance[0], lines[i].D0, 1e-12);
        EXPECT_NEAR(l.Distance[1], lines[i].D1, 1e-12);
        EXPECT_NEAR(l.Value[0], lines[i].V0, 1e-12);
        EXPECT_NEAR(l.Value[1], lines[i].V1, 1e-12);
    }
    const auto after = TotalLoad(m, {5, 7, 8});
    for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(after[d], before[d], 1e-12) << d;
}

TEST(SplitBeams, ExistingNodesEndThePiecesAndSeveralMembersNumberInCutOrder)
{
    CpqStruct m;
    BuildLoadedMember(m);
    StructBuilder(m).Node(9, 5, 0, 0);
    m.Releases = {pqRels {5, 0, "000000", "000001", {}, {}}};
    const auto made = m.SplitBeams({{6, {0.5}, {}}, {5, {0.5}, {9}}, {4, {}, {}}});
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].Pieces, (std::vector<int>{6, 7}));
    EXPECT_EQ(made[0].NewNodes, (std::vector<int>{10}));
    EXPECT_EQ(made[1].Pieces, (std::vector<int>{5, 8}));
    EXPECT_TRUE(made[1].NewNodes.empty());
    EXPECT_EQ(made[2].Pieces, (std::vector<int>{4}));
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 9, 10}));
    EXPECT_EQ(m.Beams[1].Nodes[1], 9);
    EXPECT_EQ(m.Beams[4].Nodes[0], 9);
    EXPECT_EQ(m.Beams[4].Nodes[1], 2);
    // A record without a start release has nothing left for the first piece.
    EXPECT_EQ(Ids(m.Releases), (std::vector<int>{8}));
}

TEST(SplitBeams, RefusesBadCutsBeforeChangingAnything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<pqBeamCut>> cases = {
        {{99, {0.5}, {}}},                       // no such member
        {{5, {0.5}, {}}, {5, {0.2}, {}}},        // twice
        {{5, {0.6, 0.3}, {}}},                   // not increasing
        {{5, {0.3, 0.3}, {}}},
        {{5, {0.0}, {}}},                        // at an end
        {{5, {1.0}, {}}},
        {{5, {nan}, {}}},
        {{5, {0.2, 0.4}, {3}}},                  // one node for two cuts
        {{5, {0.5}, {77}}},                      // no such node
        {{6, {0.5}, {}}, {7, {0.5}, {}}},        // the second has no length
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CpqStruct m;
        BuildLoadedMember(m);
        StructBuilder(m).Beam(7, 3, 3);
        CpqStruct copy;
        copy.copy_input(m);
        EXPECT_THROW(m.SplitBeams(cases[i]), pqException) << i;
        EXPECT_TRUE(m.HasSameInput(copy)) << i;
    }
}

// Displacements of nodes 1..3 in the combination.
std::vector<std::array<double, 6>> OldNodeDisplacements(CpqStruct& m)
{
    EXPECT_EQ(m.ExecuteStatic(), 0);
    std::vector<std::array<double, 6>> out;
    for (const auto& d : m.CombinationResults.at(0).NodalDisplacements)
        if (d.Id <= 3) {
            std::array<double, 6> v;
            std::copy(std::begin(d.Values), std::begin(d.Values) + 6, v.begin());
            out.push_back(v);
        }
    return out;
}

TEST(SplitBeams, TheAnalysisDoesNotNoticeTheCut)
{
    CpqStruct whole, cut;
    BuildLoadedMember(whole);
    BuildLoadedMember(cut);
    cut.SplitBeams({{5, {0.25, 0.6}, {}}, {4, {1.0 / 3}, {}}});
    const auto a = OldNodeDisplacements(whole);
    const auto b = OldNodeDisplacements(cut);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    double largest = 0;
    for (const auto& n : a)
        for (double v : n)
            largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 1e-6);
    for (int n = 0; n < 3; ++n)
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(b[n][k], a[n][k], 1e-9 * largest) << n << " " << k;
}

}  // namespace
