// Split Members in the model: equal pieces or cuts at distances, positions outside a member
// passed over and counted, and a split cantilever that deflects exactly as before.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/zelFEM/member_split_fixture.h"

namespace {

using trelvo::test::SetKnM;

// A 10 m cantilever along X, fixed at node 1, with 10 kN down at 7 m and 2 kN/m down along
// its whole length (besides its self-weight, which is off).
void LoadedCantilever(CpqStruct& m)
{
    SetKnM(m);
    m.VerticalAxis = 1;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, 10, 0, 0);
    b.Material(1, 200e6, 0).Poisson = 0.3;
    b.Section(1, 1e4, 8e7, 2e7, 1e7);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    b.Support(1);
    const int lc = b.LoadCase("Live");
    pqPtLoad p;
    p.Id = 1, p.DistanceType = DISTANCE_ABSOLUTE, p.Direction = DIR_Z, p.Distance = 7, p.Value = -10;
    m.CaseLoads[lc].PointLoads.push_back(p);
    pqLnLoad l;
    l.Id = 1, l.Direction = DIR_Z, l.Value[0] = l.Value[1] = -2;
    m.CaseLoads[lc].LineLoads.push_back(l);
    b.Combination("Live", {{"Live", 1.0}});
}

std::vector<pqResult6Val> Displacements(CpqStruct& m)
{
    m.ExecuteStatic();
    return m.CombinationResults.at(0).NodalDisplacements;
}

double TotalLoad(const CpqStruct& m, int lc)
{
    double total = 0;
    for (const pqPtLoad& p : m.CaseLoads[lc].PointLoads)
        total += p.Value;
    for (const pqLnLoad& l : m.CaseLoads[lc].LineLoads) {
        const pqBm& b = *std::find_if(m.Beams.begin(), m.Beams.end(), [&](const pqBm& x) { return x.Id == l.Id; });
        const double length = std::fabs(m.Nodes[b.Nodes[1] - 1].x - m.Nodes[b.Nodes[0] - 1].x);
        const double span = l.DistanceType == DISTANCE_RELATIVE ? (l.Distance[1] - l.Distance[0]) * length
                                                                 : l.Distance[1] - l.Distance[0];
        total += (l.Value[0] + l.Value[1]) / 2 * span;
    }
    return total;
}

}  // namespace

TEST(ExplodeBeam, SplitAtFourAndEightKeepsTheLoadsAndTheDeflections)
{
    CpqStruct whole, split;
    LoadedCantilever(whole);
    LoadedCantilever(split);
    const int lc = int(split.LoadCases.size()) - 1;
    const double totalBefore = TotalLoad(split, lc);
    EXPECT_EQ(split.ExplodeBeam({8, 4}, 0), 0);

    ASSERT_EQ(split.Beams.size(), 3u);
    ASSERT_EQ(split.Nodes.size(), 4u);
    EXPECT_EQ(split.Nodes[2].x, 4.0);
    EXPECT_EQ(split.Nodes[3].x, 8.0);
    EXPECT_EQ(split.Beams[0].Nodes[1], 3);
    ASSERT_EQ(split.CaseLoads[lc].PointLoads.size(), 1u);
    const pqPtLoad& p = split.CaseLoads[lc].PointLoads[0];
    EXPECT_EQ(p.Id, split.Beams[1].Id);
    EXPECT_NEAR(p.Distance, 3.0, 1e-12);
    EXPECT_EQ(split.CaseLoads[lc].LineLoads.size(), 3u);
    EXPECT_NEAR(TotalLoad(split, lc), totalBefore, 1e-9);

    const auto before = Displacements(whole);
    const auto after = Displacements(split);
    int compared = 0;
    for (const pqResult6Val& a : before)
        for (const pqResult6Val& b : after)
            if (a.Id == b.Id) {
                for (int k = 0; k < 6; ++k)
                    EXPECT_NEAR(b.Values[k], a.Values[k], 1e-9) << a.Id << " " << k;
                ++compared;
            }
    EXPECT_EQ(compared, 2);
    // The tip really moves: the comparison would see a lost load.
    EXPECT_LT(before[1].Values[2], -1e-4);
}

TEST(ExplodeBeam, EqualPiecesOrPositionsPassedOverPerMember)
{
    struct Case {
        std::vector<double> positions;
        int count;
        std::size_t members;  // after, from two selected members of 10 m and 5 m and one unselected
        int dropped;
    } cases[] = {
        {{}, 3, 3 + 3 + 1, 0},
        {{}, 1, 3, 0},
        {{2.5}, 0, 2 + 2 + 1, 0},
        // 7 lies beyond the 5 m member, 0 and 10 are ends, 12 beyond both; 2.5 twice is one cut.
        {{7, 0, 10, 2.5, 2.5, 12}, 0, 3 + 2 + 1, 1 + 2 + 2 + 2},
    };
    for (const Case& c : cases) {
        CpqStruct m;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0), b.Node(2, 10, 0, 0), b.Node(3, 10, 5, 0), b.Node(4, 0, 5, 0);
        b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
        b.Beam(2, 2, 3).Flags = RECORD_SELECTED;
        b.Beam(3, 3, 4);
        EXPECT_EQ(m.ExplodeBeam(c.positions, c.count), c.dropped) << c.count;
        EXPECT_EQ(m.Beams.size(), c.members) << c.count << " " << c.positions.size();
    }
}
