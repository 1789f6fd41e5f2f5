// Explode: selected members split where nodes lie on their lines, within the model tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/zelFEM/member_split_fixture.h"

namespace {

using trelvo::test::SetKnM;
using trelvo::test::Ids;

constexpr double L = 6, P = -10, W = -2, EI = 200e6 * 8e-5;

// Member 1, simply supported from node 1 to node 2 along X (6 m), a point load at 4.5 m and a
// line load over the whole length, both down; no shear deformation, equal inertias.
void SimplySupported(CpqStruct& m)
{
    SetKnM(m);
    m.VerticalAxis = 1;
    m.DataOptions.ModelTolerance = 1e-2;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, L, 0, 0);
    b.Material(1, 200e6, 0).Poisson = 0.3;
    pqSect& s = b.Section(1, 1e4, 8e7, 8e7, 1e7);  // mm
    s.Ax = s.Ay = 0;
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    b.Support(1, "111100");
    b.Support(2, "011000");
    b.LoadCase("A");
    m.CaseLoads[0].PointLoads = {{1, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Z, 0.75, P}};
    m.CaseLoads[0].LineLoads = {{1, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Z, {0, 1}, {W, W}}};
    b.Combination("A", {{"A", 1.0}});
}

double LoadOn(const CpqStruct& m)
{
    double total = 0;
    for (const pqPtLoad& p : m.CaseLoads[0].PointLoads)
        total += p.Value;
    for (const pqLnLoad& l : m.CaseLoads[0].LineLoads) {
        pqBm b;
        FindBeamById(b, m.Beams, l.Id, true);
        pqNd e[2];
        FindBeamNodes(e, m.Nodes, b);
        total += 0.5 * (l.Value[0] + l.Value[1]) * (l.Distance[1] - l.Distance[0]) * std::fabs(e[1].x - e[0].x);
    }
    return total;
}

TEST(Explode, OnlyNodesWithinTheToleranceOfTheLineAndAwayFromTheEndsSplit)
{
    CpqStruct m;
    SimplySupported(m);
    StructBuilder b(m);
    b.Node(3, L / 3, 0, 0);         // on the line: splits
    b.Node(4, L / 2, 1e-3, 0);      // 1e-3 off: splits
    b.Node(5, 2 * L / 3, 0.1, 0);   // 0.1 off: stays
    b.Node(6, L - 5e-3, 0, 0);      // within the tolerance of the end: stays
    b.Beam(2, 5, 6);                // not selected
    m.Releases = {pqRels {1, 0, "000010", "000001", {}, {}}};
    const double before = LoadOn(m);

    EXPECT_EQ(m.ExplodeSelectedBeamsAtNodes(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(Ids(m.Beams), (std::vector<int>{1, 2, 3, 4}));
    const int ends[][3] = {{1, 1, 3}, {3, 3, 4}, {4, 4, 2}, {2, 5, 6}};
    for (int i = 0; i < 4; ++i) {
        pqBm member;
        FindBeamById(member, m.Beams, ends[i][0], true);
        EXPECT_EQ(member.Nodes[0], ends[i][1]) << ends[i][0];
        EXPECT_EQ(member.Nodes[1], ends[i][2]) << ends[i][0];
    }
    EXPECT_EQ(Ids(m.Releases), (std::vector<int>{1, 4}));
    EXPECT_STREQ(m.Releases[0].StartRelease, "000010");
    EXPECT_STREQ(m.Releases[1].EndRelease, "000001");
    EXPECT_EQ(Ids(m.CaseLoads[0].PointLoads), (std::vector<int>{4}));
    EXPECT_EQ(Ids(m.CaseLoads[0].LineLoads), (std::vector<int>{1, 3, 4}));
    EXPECT_NEAR(LoadOn(m), before, 1e-12);

    // Nothing selected: nothing to do.
    m.SelectAll(0, 0);
    EXPECT_TRUE(m.ExplodeSelectedBeamsAtNodes().empty());
    EXPECT_EQ(m.Beams.size(), 4u);
}

std::array<double, 6> ResultOf(const std::vector<pqResult6Val>& values, int id)
{
    for (const auto& v : values)
        if (v.Id == id)
            return {v.Values[0], v.Values[1], v.Values[2], v.Values[3], v.Values[4], v.Values[5]};
    ADD_FAILURE() << "no result for " << id;
    return {};
}

TEST(Explode, TheSplitMemberCarriesAsTheWholeOne)
{
    CpqStruct whole, cut;
    SimplySupported(whole);
    SimplySupported(cut);
    StructBuilder(cut).Node(3, L / 3, 0, 0);
    EXPECT_EQ(cut.ExplodeSelectedBeamsAtNodes(), (std::vector<int32_t>{2}));
    ASSERT_EQ(whole.ExecuteStatic(), 0);
    ASSERT_EQ(cut.ExecuteStatic(), 0);
    for (int node : {1, 2}) {
        const auto a = ResultOf(whole.CombinationResults[0].SupportReactions, node);
        const auto b = ResultOf(cut.CombinationResults[0].SupportReactions, node);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(b[k], a[k], 1e-9 * 30) << node << " " << k;
    }
    // The deflection at a third of the span, as beam theory gives it for the whole member.
    const double x = L / 3, bp = L - 0.75 * L;
    const double expected = P * bp * x * (L * L - bp * bp - x * x) / (6 * L * EI)
                            + W * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * EI);
    const double got = ResultOf(cut.CombinationResults[0].NodalDisplacements, 3)[2];
    EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-9);
}

}  // namespace
