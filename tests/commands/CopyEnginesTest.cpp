// The duplicate and mirror engines on a bare model: what they copy with the selection, the ids
// the copies take and where they land, as golden texts of the model's lists.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "commands/CopyEngines.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "tests/support/ModelListText.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::ModelListText;

// Adds to the flags already set, so earlier selections stay; an id that no node has is passed over
// silently.
void Select(IdSortedRecordVector<pqNd>& nodes, std::initializer_list<int> ids)
{
    for (pqNd& n : nodes)
        for (int id : ids)
            if (n.Id == id)
                n.Flags |= RECORD_SELECTED;
}

pqDiaphragm Diaphragm(int id, int a, int b, int c, int d)
{
    pqDiaphragm r;
    r.Id = id;
    r.Nodes[0] = a, r.Nodes[1] = b, r.Nodes[2] = c, r.Nodes[3] = d;
    return r;
}

// The load's Id is the number of the member it acts on, not a number of its own, which is why a
// copied load is listed under the new member's id.
pqLnLoad LineLoad(int member)
{
    pqLnLoad l;
    l.Id = member;
    l.Direction = DIR_Y;
    l.Value[0] = l.Value[1] = -2;
    return l;
}

// One row of the table: setUp builds and selects, run calls the engine, and expected is the whole
// list text afterwards. In that text a trailing * marks a selected record, and L1 or L2 is the
// load case counted from one.
struct EngineCase {
    const char* name;
    std::function<void(CpqStruct&)> setUp;
    std::function<void(CpqStruct&)> run;
    const char* expected;
};

}  // namespace

TEST(CopyEngines, EdgeCasesGiveTheGoldenLists)
{
    const EngineCase cases[] = {
        {"selected nodes 4 and 6 of ten go to 11 and 13",
         [](CpqStruct& m) {
             StructBuilder b(m);
             for (int i = 1; i <= 10; ++i)
                 b.Node(i, i, 0, 0);
             // New ids are the old ones plus a common shift, the largest id less the lowest
             // selected id plus one: 10 - 4 + 1 = 7, so 4 becomes 11 and 6 becomes 13. The gap
             // between the two is kept, and 12 stays unused.
             Select(m.Nodes, {4, 6});
         },
         [](CpqStruct& m) { DuplicateSelection(m, {5, 0, 0, 0}); },
         "N 1 1 0 0\nN 2 2 0 0\nN 3 3 0 0\nN 4 4 0 0 *\nN 5 5 0 0\nN 6 6 0 0 *\nN 7 7 0 0\nN 8 8 0 0\n"
         "N 9 9 0 0\nN 10 10 0 0\nN 11 9 0 0 *\nN 13 11 0 0 *\n"},
        {"a member alone takes its nodes but not their support",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(5, 0, 0, 0);
             b.Node(9, 0, 3, 0);
             // Just the member is flagged. Its end nodes are copied and come out selected, with
             // the shift 9 - 5 + 1 = 5 giving 10 and 14. The support stays single because node 5
             // was not selected beforehand.
             b.Beam(3, 5, 9).Flags = RECORD_SELECTED;
             b.Support(5);
         },
         [](CpqStruct& m) { DuplicateSelection(m, {4, 0, 0, 0}); },
         "N 5 0 0 0 *\nN 9 0 3 0 *\nN 10 4 0 0 *\nN 14 4 3 0 *\nB 3: 5 9 *\nB 4: 10 14 *\nSU 5 111111\n"},
        {"a diaphragm on three selected nodes of four stays behind",
         [](CpqStruct& m) {
             StructBuilder b(m);
             for (int i = 1; i <= 4; ++i)
                 b.Node(i, i, 0, i % 2);
             m.Diaphragms.push_back(Diaphragm(1, 1, 2, 3, 4));
             // Node 4 is left out, so a copied diaphragm would have no copy to use as its fourth
             // corner. The three nodes are still copied, as 5, 6 and 7.
             Select(m.Nodes, {1, 2, 3});
         },
         [](CpqStruct& m) { DuplicateSelection(m, {0, 3, 0, 0}); },
         "N 1 1 0 1 *\nN 2 2 0 0 *\nN 3 3 0 1 *\nN 4 4 0 0\nN 5 1 3 1 *\nN 6 2 3 0 *\nN 7 3 3 1 *\n"
         "D 1: 1 2 3 4\n"},
        {"a diaphragm on four selected nodes is copied onto the copies, with the next id",
         [](CpqStruct& m) {
             StructBuilder b(m);
             for (int i = 1; i <= 4; ++i)
                 b.Node(i, i, 0, 0);
             m.Diaphragms.push_back(Diaphragm(1, 1, 2, 3, 4));
             // The ids 1 and 7 leave a gap, which shows that copies are numbered above the largest
             // id, as 8 and 9, and do not fill it. The repeated corner 3 must come out as a
             // repeated 7.
             m.Diaphragms.push_back(Diaphragm(7, 1, 2, 3, 3));
             Select(m.Nodes, {1, 2, 3, 4});
         },
         [](CpqStruct& m) { DuplicateSelection(m, {0, 3, 0, 0}); },
         "N 1 1 0 0 *\nN 2 2 0 0 *\nN 3 3 0 0 *\nN 4 4 0 0 *\nN 5 1 3 0 *\nN 6 2 3 0 *\nN 7 3 3 0 *\n"
         "N 8 4 3 0 *\nD 1: 1 2 3 4 *\nD 7: 1 2 3 3 *\nD 8: 5 6 7 8 *\nD 9: 5 6 7 7 *\n"},
        {"without the loads flag a member load stays behind",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(1, 0, 0, 0);
             b.Node(2, 1, 0, 0);
             b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
             b.LoadCase("D");
             b.LoadCase("L");
             // The load sits in the second case, so a copy put in the wrong case would be listed
             // under L1 and fail the comparison. The load itself is not flagged; its member is.
             m.CaseLoads[1].LineLoads.push_back(LineLoad(1));
         },
         [](CpqStruct& m) { DuplicateSelection(m, {0, 0, 2, 0}); },
         "N 1 0 0 0 *\nN 2 1 0 0 *\nN 3 0 0 2 *\nN 4 1 0 2 *\nB 1: 1 2 *\nB 2: 3 4 *\nL2 LL 1\n"},
        {"with the loads flag it lands in its own case on the new member",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(1, 0, 0, 0);
             b.Node(2, 1, 0, 0);
             b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
             b.LoadCase("D");
             b.LoadCase("L");
             m.CaseLoads[1].LineLoads.push_back(LineLoad(1));
         },
         [](CpqStruct& m) { DuplicateSelection(m, {0, 0, 2, 1}); },
         "N 1 0 0 0 *\nN 2 1 0 0 *\nN 3 0 0 2 *\nN 4 1 0 2 *\nB 1: 1 2 *\nB 2: 3 4 *\nL2 LL 1 *\nL2 LL 2 *\n"},
        {"mirror about y = 2 takes y = 5 to y = -1",
         [](CpqStruct& m) {
             StructBuilder b(m);
             // The mirrored coordinate is twice the plane's position less the old one: 2 · 2 - 5 =
             // -1. The other two coordinates stay.
             b.Node(1, 1, 5, 3).Flags = RECORD_SELECTED;
         },
         [](CpqStruct& m) { MirrorSelection(m, {MIRROR_PLANE_Y, 2, 0}); },
         "N 1 1 5 3 *\nN 2 1 -1 3 *\n"},
        {"mirror with a plane choice out of range copies in place",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(1, 1, 5, 3).Flags = RECORD_SELECTED;
         },
         [](CpqStruct& m) { MirrorSelection(m, {7, 2, 0}); },
         "N 1 1 5 3 *\nN 2 1 5 3 *\n"},
        {"mirrored shells take their nodes in reverse",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(1, 0, 0, 0), b.Node(2, 1, 0, 0), b.Node(3, 1, 1, 0), b.Node(4, 0, 1, 0);
             pqShell4 s4;
             s4.Id = 1, s4.Nodes[0] = 1, s4.Nodes[1] = 2, s4.Nodes[2] = 3, s4.Nodes[3] = 4;
             // Both shells are selected and share nodes 1 to 3, yet each node is copied once, as 5
             // to 8. Mirroring turns the sense of rotation round, so the copies list their corners
             // backwards: 1 2 3 4 becomes 8 7 6 5, and 1 2 3 becomes 7 6 5.
             s4.Flags = RECORD_SELECTED;
             m.Shell4s.push_back(s4);
             pqShell3 s3;
             s3.Id = 1, s3.Nodes[0] = 1, s3.Nodes[1] = 2, s3.Nodes[2] = 3;
             s3.Flags = RECORD_SELECTED;
             m.Shell3s.push_back(s3);
         },
         [](CpqStruct& m) { MirrorSelection(m, {MIRROR_PLANE_X, 2, 0}); },
         "N 1 0 0 0 *\nN 2 1 0 0 *\nN 3 1 1 0 *\nN 4 0 1 0 *\nN 5 4 0 0 *\nN 6 3 0 0 *\nN 7 3 1 0 *\n"
         "N 8 4 1 0 *\nS3 1: 1 2 3 *\nS3 2: 7 6 5 *\nS4 1: 1 2 3 4 *\nS4 2: 8 7 6 5 *\n"},
        {"nothing selected appends nothing",
         [](CpqStruct& m) {
             StructBuilder b(m);
             b.Node(1, 0, 0, 0);
             b.Support(1);
         },
         [](CpqStruct& m) { DuplicateSelection(m, {1, 1, 1, 1}); }, "N 1 0 0 0\nSU 1 111111\n"},
    };
    for (const EngineCase& c : cases) {
        // A fresh model for each row, so ids and selections from one case cannot reach the next.
        CpqStruct model;
        c.setUp(model);
        c.run(model);
        EXPECT_EQ(ModelListText(model), c.expected) << c.name;
    }
}

TEST(CopyEngines, ConstraintAndAreaLoadCopiesTakeNewIdsPerList)
{
    CpqStruct m;
    StructBuilder b(m);
    for (int i = 1; i <= 4; ++i)
        b.Node(i, i, 0, 0).Flags = RECORD_SELECTED;
    // Not selected, but its id still counts as the largest: the shift is 9 - 1 + 1 = 9, and nodes
    // 1 to 4 are copied to 10 to 13.
    b.Node(9, 9, 0, 0);
    pqMultiDofConstraint c;
    c.Id = 1, c.Nodes[0] = 1, c.Nodes[1] = 2;
    m.MultiDofConstraints.push_back(c);
    c.Id = 2, c.Nodes[0] = 1, c.Nodes[1] = 9;  // one node outside: stays
    m.MultiDofConstraints.push_back(c);
    b.LoadCase("A");
    b.LoadCase("B");
    // The area loads are not flagged themselves; having all four corners selected is what brings
    // them along. Numbering runs separately in each load case: 3 is followed by 4 in the first,
    // while 1 and 5 are followed by 6 and 7 in the second.
    pqAreaload a;
    a.Id = 3, a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 4;
    m.CaseLoads[0].AreaLoads.push_back(a);
    a.Id = 1;
    m.CaseLoads[1].AreaLoads.push_back(a);
    a.Id = 5;
    m.CaseLoads[1].AreaLoads.push_back(a);
    DuplicateSelection(m, {0, 0, 1, 1});
    EXPECT_EQ(ModelListText(m),
              "N 1 1 0 0 *\nN 2 2 0 0 *\nN 3 3 0 0 *\nN 4 4 0 0 *\nN 9 9 0 0\nN 10 1 0 1 *\nN 11 2 0 1 *\n"
              "N 12 3 0 1 *\nN 13 4 0 1 *\nC 1: 1 2 *\nC 2: 1 9\nC 3: 10 11 *\nL1 AL 3: 1 2 3 4 *\n"
              "L1 AL 4: 10 11 12 13 *\nL2 AL 1: 1 2 3 4 *\nL2 AL 5: 1 2 3 4 *\nL2 AL 6: 10 11 12 13 *\n"
              "L2 AL 7: 10 11 12 13 *\n");
}

TEST(CopyEngines, MirroredShell4LocalZIsTheMirrorImageOfItsSource)
{
    CpqStruct m;
    StructBuilder b(m);
    // The quad is tilted so that its normal, along (-0.5, 0, 2), has both an x and a z part. A
    // mirror in X or Z must therefore turn over a nonzero component, while the Y component is zero
    // on both sides.
    b.Node(1, 0, 0, 0), b.Node(2, 2, 0, 0.5), b.Node(3, 2, 1, 0.5), b.Node(4, 0, 1, 0);
    pqShell4 s;
    s.Id = 1, s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
    s.Flags = RECORD_SELECTED;
    m.Shell4s.push_back(s);
    const struct {
        int plane;
        int flipped;  // the component the mirror turns over
    } planes[] = {{MIRROR_PLANE_Z, 2}, {MIRROR_PLANE_X, 0}, {MIRROR_PLANE_Y, 1}};
    for (const auto& p : planes) {
        CpqStruct model;
        // Each plane starts from the untouched source. Mirroring one model repeatedly would also
        // copy the earlier copies, which come out selected, and the count of two shells would
        // fail.
        model.copy_input(m);
        MirrorSelection(model, {p.plane, 3, 0});
        ASSERT_EQ(model.Shell4s.size(), 2u);
        pqLocalAxes source, copy;
        auto axes = [&](const pqShell4& shell, pqLocalAxes axesOut) {
            pqNd c[4];
            FindShell4Nodes(c, model.Nodes, shell);
            ASSERT_TRUE(CpqShell4Group::GetLocalAxis(axesOut, c[0], c[1], c[2], c[3], 0));
        };
        axes(model.Shell4s[0], source);
        axes(model.Shell4s[1], copy);
        // Row 2 of the axes is local z. Had the copy kept its source's corner order, this vector
        // would point the opposite way from the mirror image.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(copy[2][k], k == p.flipped ? -source[2][k] : source[2][k], 1e-12) << p.plane << " " << k;
    }
}

TEST(CopyEngines, IdsPastTheLargestAreRefusedBeforeAnythingChanges)
{
    CpqStruct m;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0).Flags = RECORD_SELECTED;
    // The shift is 2147483000, so the copy of node 1 would still fit at 2147483001, but this
    // node's copy would need 4294966000, past 2147483647. The engine has to find that out before
    // it appends the first node.
    b.Node(2147483000, 1, 0, 0).Flags = RECORD_SELECTED;
    const std::string before = ModelListText(m);
    EXPECT_THROW(DuplicateSelection(m, {1, 0, 0, 0}), pqException);
    EXPECT_EQ(ModelListText(m), before);
    // CopyRefusal returns the reason as text, and an empty text means the copy may go ahead.
    EXPECT_FALSE(CopyRefusal(m, 0).empty());

    CpqStruct small;
    StructBuilder s(small);
    s.Node(1, 0, 0, 0).Flags = RECORD_SELECTED;
    s.Node(2, 0, 0, 0).Flags = RECORD_SELECTED;
    // The last argument is the number of copies. Ids 1 and 2 rise by 2 with each copy, so 1000
    // copies end at 2002, while 1100000000 copies would need ids above 2200000000.
    EXPECT_TRUE(CopyRefusal(small, 0, 1000).empty());
    EXPECT_FALSE(CopyRefusal(small, 0, 1100000000).empty());
    // An offset or plane position that is not finite is refused as well, and the node count below
    // shows that nothing was appended before the throw.
    EXPECT_THROW(DuplicateSelection(small, {std::nan(""), 0, 0, 0}), pqException);
    EXPECT_THROW(MirrorSelection(small, {0, INFINITY, 0}), pqException);
    EXPECT_EQ(small.Nodes.size(), 2u);
}
