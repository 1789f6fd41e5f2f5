// Rigid member offsets: the stiff section, the split of members with their loads, and the
// cantilever an offset shortens.
#include <gtest/gtest.h>

#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "tests/support/KnMUnits.h"
#include "tests/support/TurkishLocale.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::SetKnM;

// A cantilever along X from node 1 (fixed) to node 2, a 10 kN tip load down.
void Cantilever(CpqStruct& m, double length)
{
    SetKnM(m);
    // The load below acts along DIR_Z, and TipDeflection reads the Z translation, so the model is
    // set up with Z as its vertical.
    m.VerticalAxis = 1;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, length, 0, 0);
    b.Material(1, 200e6, 78.5).Poisson = 0.3;
    b.Section(1, 1e4, 8e7, 2e7, 1e7);
    b.Beam(1, 1, 2);
    b.Support(1);
    b.NodalLoad("Tip", 2, DIR_Z, -10);
    // TipDeflection reads the first combination's results, so the load case has to appear in a
    // combination.
    b.Combination("Tip", {{"Tip", 1.0}});
}

// Solves the model in place and returns the global Z translation of node 2, negative when the tip
// moves down.
double TipDeflection(CpqStruct& m)
{
    m.ExecuteStatic();
    for (const auto& d : m.CombinationResults.at(0).NodalDisplacements)
        if (d.Id == 2)
            return d.Values[2];
    // ADD_FAILURE does not stop the test, so a value still has to be returned.
    ADD_FAILURE() << "no displacement of node 2";
    return 0;
}

TEST(RigidLink, AnOffsetAtTheSupportShortensTheCantilever)
{
    CpqStruct offset, shorter;
    Cantilever(offset, 5.0);
    Cantilever(shorter, 4.5);
    // The section has to exist before the split, because its Id is handed to
    // CreateBeamRigidOffset.
    ASSERT_TRUE(offset.SafeCreateRigidLinkSection());
    // Only members flagged as selected are split.
    offset.Beams[0].Flags |= RECORD_SELECTED;
    offset.CreateBeamRigidOffset(0.5, 0.0, offset.GetRigidLinkSection().Id);
    // Two members and not three: the zero offset at the far end adds no piece.
    ASSERT_EQ(offset.Beams.size(), 2u);
    const double expected = TipDeflection(shorter);
    const double got = TipDeflection(offset);
    EXPECT_LT(expected, 0);
    // The link is stiff but not infinitely so. In bending alone it adds (5^3 - 4.5^3) / 1000 /
    // 4.5^3, about 0.04% of the deflection, which fits within the 0.1% tolerance.
    EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-3);
    // Without the offset the tip moves (5 / 4.5)^3 as far: the test tells the two apart.
    CpqStruct plain;
    Cantilever(plain, 5.0);
    // (5 / 4.5)^3 is about 1.37, so a factor of 1.3 leaves some margin.
    EXPECT_GT(std::fabs(TipDeflection(plain)), std::fabs(expected) * 1.3);
}

TEST(RigidLink, TheSectionIsAThousandTimesTheStiffestAndMadeOnce)
{
    CpqStruct m;
    StructBuilder b(m);
    // Neither section is the largest in everything: Ix and J peak in section 1, A, Iy and Ax in
    // section 2. The expected values below therefore show that the maximum is taken property by
    // property.
    b.Section(1, 10, 200, 30, 4);
    b.Section(2, 20, 100, 60, 2).Ax = 500;
    ASSERT_TRUE(m.SafeCreateRigidLinkSection());
    ASSERT_EQ(m.Sections.size(), 3u);
    const pqSect& s = m.Sections[2];
    EXPECT_EQ(s.Id, 3);
    EXPECT_EQ(s.Label, "RIGID_LINK");
    EXPECT_DOUBLE_EQ(s.A, 20000);
    EXPECT_DOUBLE_EQ(s.Ix, 200000);
    EXPECT_DOUBLE_EQ(s.Iy, 60000);
    EXPECT_DOUBLE_EQ(s.J, 4000);
    EXPECT_DOUBLE_EQ(s.Ax, 500000);
    // False means that a rigid link section is already there and none was added.
    EXPECT_FALSE(m.SafeCreateRigidLinkSection());
    m.Sections[2].Label = "rigid_link";  // any case
    EXPECT_FALSE(m.SafeCreateRigidLinkSection());
    EXPECT_EQ(m.GetRigidLinkSection().Id, 3);
    {
        // Also where the user's locale does not pair 'I' with 'i'.
        trelvo::test::ScopedTurkishLocale turkish;
        ASSERT_TRUE(turkish.Ok()) << "the tests' Turkish locale could not be had";
        EXPECT_FALSE(m.SafeCreateRigidLinkSection());
        EXPECT_EQ(m.GetRigidLinkSection().Id, 3);
    }

    CpqStruct empty;
    // Asking for the section does not create it; without one the call throws.
    EXPECT_THROW(empty.GetRigidLinkSection(), pqException);
    ASSERT_TRUE(empty.SafeCreateRigidLinkSection());
    EXPECT_DOUBLE_EQ(empty.Sections[0].Ix, pqSect().Ix * 1000);  // a default model is in inches
}

// Member 5 of length 10 along X, offsets 1 and 2: pieces [0,1] 6, [1,8] 5, [8,10] 7.
struct SplitModel {
    CpqStruct m;
    SplitModel()
    {
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, 10, 0, 0);
        b.Node(3, 0, 5, 0);
        b.Section(1, 10, 200, 30, 4);
        pqBm& member = b.Beam(5, 1, 2);
        member.Mat = 1;
        member.Beta = 0.5;
        member.Flags = RECORD_SELECTED;
        b.Beam(4, 1, 3);  // not selected: stays whole
        // Puts member 4 ahead of the selected member 5, so the split happens at index 1 and not at
        // the front of the list.
        std::swap(m.Beams[0], m.Beams[1]);
        b.LoadCase("A");
        pqCaseLoad& c = m.CaseLoads[0];
        // On the 10 long member the three loads of member 5 sit at 0.5, exactly on the cut at 1,
        // and at 9.5, so each piece receives one.
        c.PointLoads = {{4, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.5, 1},
                        {5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.05, 2},
                        {5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.1, 3},
                        {5, 0, COORD_GLOBAL, DISTANCE_ABSOLUTE, DIR_Y, 9.5, 4}};
        c.LineLoads = {{5, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, {0, 1}, {0, 10}},
                       {5, 0, COORD_LOCAL, DISTANCE_ABSOLUTE, DIR_Z, {9, 0.5}, {1, 2}}};
        c.MemberThermalLoads = {{5, 0, 30}};
        m.Releases = {pqRels {5, 0, "000001", "000000", {}, {}}};
    }
};

TEST(RigidLink, MembersSplitWithTheirLoads)
{
    SplitModel s;
    s.m.CreateBeamRigidOffset(1, 2, 9);
    CpqStruct& m = s.m;
    // The three original nodes plus one at each cut.
    ASSERT_EQ(m.Nodes.size(), 5u);
    EXPECT_EQ(m.Nodes[3].Id, 4);
    EXPECT_DOUBLE_EQ(m.Nodes[3].x, 1);
    EXPECT_EQ(m.Nodes[4].Id, 5);
    EXPECT_DOUBLE_EQ(m.Nodes[4].x, 8);
    ASSERT_EQ(m.Beams.size(), 4u);
    const pqBm& middle = m.Beams[1];
    EXPECT_EQ(middle.Id, 5);
    EXPECT_EQ(middle.Nodes[0], 4);
    EXPECT_EQ(middle.Nodes[1], 5);
    EXPECT_EQ(middle.Sect, 1);
    // The middle piece keeps the original Id, section and self weight; the end pieces take the
    // given section and carry no self weight.
    EXPECT_EQ(middle.SelfWeightExcluded, 0);
    for (int k : {2, 3}) {
        const pqBm& end = m.Beams[k];
        EXPECT_EQ(end.Sect, 9);
        EXPECT_EQ(end.SelfWeightExcluded, 1);
        EXPECT_EQ(end.Beta, 0.5);
        // The end pieces are not selected, although the member they were cut from was.
        EXPECT_EQ(end.Flags, 0u);
    }
    EXPECT_EQ(m.Beams[2].Id, 6);
    EXPECT_EQ(m.Beams[2].Nodes[0], 1);
    EXPECT_EQ(m.Beams[2].Nodes[1], 4);
    EXPECT_EQ(m.Beams[3].Id, 7);
    EXPECT_EQ(m.Beams[3].Nodes[0], 5);
    EXPECT_EQ(m.Beams[3].Nodes[1], 2);

    const pqCaseLoad& c = m.CaseLoads[0];
    // Each point load moves to a single piece, so the count stays at four. The loads come out
    // ordered by member Id. The load on the cut goes to the middle piece, not to the rigid one.
    ASSERT_EQ(c.PointLoads.size(), 4u);
    // At 0.5 m (rigid piece 6, half of it), at 1 m (the middle piece's start), at 9.5 m.
    EXPECT_EQ(c.PointLoads[0].Id, 4);
    EXPECT_EQ(c.PointLoads[1].Id, 5);
    EXPECT_DOUBLE_EQ(c.PointLoads[1].Distance, 0.0);
    EXPECT_EQ(c.PointLoads[1].Value, 3);
    EXPECT_EQ(c.PointLoads[2].Id, 6);
    EXPECT_DOUBLE_EQ(c.PointLoads[2].Distance, 0.5);
    EXPECT_EQ(c.PointLoads[3].Id, 7);
    EXPECT_DOUBLE_EQ(c.PointLoads[3].Distance, 1.5);
    EXPECT_EQ(c.PointLoads[3].DistanceType, DISTANCE_ABSOLUTE);

    // The full-length ramp in three pieces with the values at the cuts; the reversed absolute
    // load from 9 m to 0.5 m keeps its direction on each piece.
    struct Row {
        int Id;
        double D0, D1, V0, V1;
    };
    // The reversed load has the value 1 + (9 - x) / 8.5 at position x, which gives about 1.94 at
    // the cut x = 1 and 1.12 at x = 8.
    const double v1 = 1 + 8 / 8.5, v8 = 1 + 1 / 8.5;
    // Distances restart at each piece's own first node: the reversed load enters the middle piece
    // at 8 - 1 = 7 and the last piece at 9 - 8 = 1. Relative loads stay fractions of their piece.
    const Row want[] = {{5, 0, 1, 1, 8},    {5, 7, 0, v8, v1}, {6, 0, 1, 0, 1},
                        {6, 1, 0.5, v1, 2}, {7, 0, 1, 8, 10},  {7, 1, 0, 1, v8}};
    ASSERT_EQ(c.LineLoads.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.LineLoads[i].Id, want[i].Id);
        EXPECT_NEAR(c.LineLoads[i].Distance[0], want[i].D0, 1e-12);
        EXPECT_NEAR(c.LineLoads[i].Distance[1], want[i].D1, 1e-12);
        EXPECT_NEAR(c.LineLoads[i].Value[0], want[i].V0, 1e-12);
        EXPECT_NEAR(c.LineLoads[i].Value[1], want[i].V1, 1e-12);
    }
    // Thermal loads and releases stay with the middle piece.
    ASSERT_EQ(c.MemberThermalLoads.size(), 1u);
    EXPECT_EQ(c.MemberThermalLoads[0].Id, 5);
    ASSERT_EQ(m.Releases.size(), 1u);
    EXPECT_EQ(m.Releases[0].Id, 5);
}

TEST(RigidLink, OffsetsReachingTheLengthAreRefusedBeforeAnyChange)
{
    // Offsets of 4 + 6 use up the whole length of 10 and leave no middle piece, 11 exceeds it, and
    // -1 is negative.
    for (auto [i, j] : {std::pair {4.0, 6.0}, std::pair {11.0, 0.0}, std::pair {-1.0, 2.0}}) {
        SplitModel s;
        // Copies taken before the call, to compare with the model after the exception.
        const auto nodes = s.m.Nodes;
        const auto beams = s.m.Beams;
        try {
            s.m.CreateBeamRigidOffset(i, j, 9);
            ADD_FAILURE() << i << " " << j << " accepted";
        } catch (const pqException& e) {
            // The message must name the member when its length is the reason; for a negative
            // offset only the exception is required.
            if (i >= 0) {
                EXPECT_NE(e.GetText().find("member 5"), std::string::npos) << e.GetText();
            }
        }
        EXPECT_EQ(s.m.Nodes, nodes);
        EXPECT_EQ(s.m.Beams, beams);
    }
}

}  // namespace
