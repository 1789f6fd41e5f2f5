// The geometry commands through the document's routing with scripted dialogs: generation by
// node increments, nodes from the grid, nodes at member crossings, drift marks, rigid links
// and offsets, a new origin and the stiffness factors; and every command's keyword and alias.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/GeometryCommands.h"
#include "document/CommandIds.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::DocumentCommandFixture;
using Values = HeadlessDialogHost::Values;

// Keeps the order of the list, so comparing the result checks where new records were placed as
// well as their ids.
template <class Record>
std::vector<int> Ids(const std::vector<Record>& list)
{
    std::vector<int> ids;
    for (const Record& r : list)
        ids.push_back(r.Id);
    return ids;
}

// Each pair is start node then end node, so a reversed member does not compare equal.
std::vector<std::pair<int, int>> Ends(const std::vector<pqBm>& members)
{
    std::vector<std::pair<int, int>> ends;
    for (const pqBm& m : members)
        ends.emplace_back(m.Nodes[0], m.Nodes[1]);
    return ends;
}

class GeometryCommands : public DocumentCommandFixture {};

// Seventeen significant digits are enough for any double to survive the trip through text and
// back. Fewer would round the point passed to the dialog and could break the 1e-9 check on the
// angle.
CString Exact(double v)
{
    CString text;
    text.Format("%.17g", v);
    return text;
}

}  // namespace

TEST(GenerateByNodeIncrements, RepetitionsSkipMissingNodesAndKeepTheirTotals)
{
    IdSortedRecordVector<pqNd> nodes;
    // Nodes 22 and 23 are absent while 21 is present, so the second repetition is tested both with
    // one end missing and with both.
    for (int id : {1, 2, 3, 11, 12, 13, 21, 31, 32, 33}) {
        pqNd n;
        n.Id = id;
        nodes.push_back(n);
    }
    IdSortedRecordVector<pqBm> members(3);
    // Members 1 and 4 are selected, the second of them also frozen; member 5 is not selected and
    // must produce nothing.
    members[0].Id = 1, members[0].Nodes[0] = 1, members[0].Nodes[1] = 2, members[0].Flags = RECORD_SELECTED;
    members[1].Id = 4, members[1].Nodes[0] = 2, members[1].Nodes[1] = 3, members[1].Flags = RECORD_SELECTED | RECORD_FROZEN;
    members[2].Id = 5, members[2].Nodes[0] = 1, members[2].Nodes[1] = 3;
    members[0].Sect = 7;

    std::vector<pqBm> made;
    // Repetition r adds r * 10 to both ends. Member 1 gives 11-12, 21-22 and 31-32, member 4 gives
    // 12-13, 22-23 and 32-33, and in each the middle one is dropped. The third still uses 30, so a
    // skipped repetition does not shift the later ones.
    ASSERT_TRUE(GenerateMembersByNodeIncrements(made, members, nodes, {10, 10}, 3));
    // Node 22 is missing: member 1's second repetition and member 4's first make nothing.
    EXPECT_EQ(Ends(made), (std::vector<std::pair<int, int>>{{11, 12}, {31, 32}, {12, 13}, {32, 33}}));
    // Numbering goes on from the highest id, 5, and counts only members really made, so the
    // skipped repetitions leave no gaps.
    EXPECT_EQ(Ids(made), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(made[0].Sect, 7);
    // A copy takes the source's section and its frozen flag but not its selection.
    EXPECT_EQ(made[0].Flags, 0u);
    EXPECT_EQ(made[2].Flags, RECORD_FROZEN);

    for (pqBm& m : members)
        m.Flags = 0;
    // The list is emptied so that the check below shows the call itself added nothing when no
    // member is selected.
    made.clear();
    EXPECT_FALSE(GenerateMembersByNodeIncrements(made, members, nodes, {10, 10}, 3));
    EXPECT_TRUE(made.empty());
}

TEST_F(GeometryCommands, ElementsByNodesAppendWithTheirHintOrRefuseWithoutSelection)
{
    StructBuilder b(Doc);
    // Sixteen nodes are exactly what the shells need: one on nodes 1 to 4 and three repetitions in
    // steps of 4.
    for (int id = 1; id <= 16; ++id)
        b.Node(id, id, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    pqShell4 s;
    s.Id = 1;
    s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
    s.Flags = RECORD_SELECTED;
    Doc.Shell4s.push_back(s);
    pqBrick k;
    k.Id = 1;
    for (int i = 0; i < 8; ++i)
        k.Nodes[i] = i + 1;
    // The brick is added without the selected flag, so it exists but gives its command nothing to
    // work on.
    Doc.Bricks.push_back(k);
    Settle();

    Host.ExpectOk("CGenerateMembersByNodesDlg", {{"Increment1", "1"}, {"Increment2", "1"}, {"Repeat", "2"}});
    Run(ID_GENMEMBERSBYNODES);
    ExpectOneEdit(0x2);
    EXPECT_EQ(Ends(Doc.Beams), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
    // The source member stays selected, so the command could be run again on it.
    EXPECT_TRUE(IsRecordSelected(Doc.Beams[0]));

    Settle();
    Host.ExpectOk("CGenerateShellsByNodesDlg", {{"Increment1", "4"}, {"Increment2", "4"}, {"Increment3", "4"},
                                                {"Increment4", "4"}, {"Repeat", "3"}});
    Run(ID_GENSHELLSBYNODES);
    ExpectOneEdit(0x8);
    EXPECT_EQ(Ids(Doc.Shell4s), (std::vector<int>{1, 2, 3, 4}));
    // The fourth corner starts at node 4, and the third repetition adds 3 * 4, giving 16.
    EXPECT_EQ(Doc.Shell4s[3].Nodes[3], 16);

    Settle();
    // No dialog is scripted here: the selection is tested first, and the message is all the user
    // gets to see.
    Run(ID_GENBRICKSBYNODES);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No bricks are selected"});
    ExpectNoEdit();
}

TEST_F(GeometryCommands, NodesFromGridTwiceMakesEveryPointTwice)
{
    StructBuilder(Doc).Node(5, 0, 0, 0);
    // "2@3" gives three positions in X, "4" gives two in Y and an empty text leaves a single one
    // in Z, hence 3 * 2 * 1 = 6 grid nodes.
    Doc.DrawingGridSettings.SpanX = "2@3";
    Doc.DrawingGridSettings.SpanY = "4";
    Doc.DrawingGridSettings.SpanZ = "";
    Doc.BuildDrawingGrid();
    ASSERT_EQ(Doc.DrawingGridNodes.size(), 6u);
    Settle();
    Run(ID_GENNODESFROMGRID);
    ExpectOneEdit(0x4EA21);
    // The command does not look for nodes already at a grid point, so a second run adds the same
    // six positions again: 1 + 6 + 6 = 13 nodes, with ids 6 to 11 and then 12 to 17.
    Run(ID_GENNODESFROMGRID);
    ASSERT_EQ(Doc.Nodes.size(), 13u);
    EXPECT_EQ(Doc.Nodes[1].Id, 6);
    EXPECT_EQ(Doc.Nodes[12].Id, 17);
    // Index 0 is the node that was there before, so the first batch starts at 1 and the second at
    // 7, both in the order of the grid.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Doc.Nodes[1 + k].x, Doc.DrawingGridNodes[k].x);
        EXPECT_EQ(Doc.Nodes[7 + k].x, Doc.DrawingGridNodes[k].x);
        EXPECT_EQ(Doc.Nodes[7 + k].y, Doc.DrawingGridNodes[k].y);
    }
    // Each run is an edit of its own, so two undos are needed to get back to the starting text.
    Doc.Undo();
    Doc.Undo();
    EXPECT_EQ(ModelText(), Before);
}

TEST_F(GeometryCommands, IntersectionsOfSelectedMembers)
{
    // A crossing must lie inside both members to count: in the "meet at an end" and "tee" rows it
    // falls on an end, and no node is made. A gap of 0.0004 counts as touching and 0.01 does not.
    // Three members through one point form three pairs but give one node. In rows that make
    // nothing, the point is not used.
    struct Case {
        const char* name;
        std::vector<std::array<double, 6>> members;  // x1 y1 z1 x2 y2 z2
        std::size_t made;
        std::array<double, 3> at;
    } cases[] = {
        {"X", {{0, 0, 0, 4, 4, 0}, {0, 4, 0, 4, 0, 0}}, 1, {2, 2, 0}},
        // Skew lines within the tolerance: the midpoint of the closest points.
        {"near miss", {{0, 0, 0, 4, 0, 0}, {2, -1, 0.0004, 2, 1, 0.0004}}, 1, {2, 0, 0.0002}},
        {"apart", {{0, 0, 0, 4, 0, 0}, {2, -1, 0.01, 2, 1, 0.01}}, 0, {}},
        {"parallel", {{0, 0, 0, 4, 0, 0}, {0, 1, 0, 4, 1, 0}}, 0, {}},
        {"collinear overlap", {{0, 0, 0, 4, 0, 0}, {2, 0, 0, 6, 0, 0}}, 0, {}},
        {"meet at an end", {{0, 0, 0, 4, 0, 0}, {4, 0, 0, 4, 4, 0}}, 0, {}},
        {"tee", {{0, 0, 0, 4, 0, 0}, {2, 0, 0, 2, 4, 0}}, 0, {}},
        {"three through one point", {{0, 0, 0, 4, 4, 0}, {0, 4, 0, 4, 0, 0}, {2, 0, 0, 2, 4, 0}}, 1, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        // Gives each case an empty document, so node ids start at 1 again and nothing from the
        // previous case can cross the new members.
        TearDown();
        SetUp();
        StructBuilder b(Doc);
        int node = 0;
        for (std::size_t m = 0; m < c.members.size(); ++m) {
            const auto& e = c.members[m];
            // Each member gets two nodes of its own, even where members touch, so member m (from
            // 0) runs from node 2m + 1 to 2m + 2.
            b.Node(++node, e[0], e[1], e[2]);
            b.Node(++node, e[3], e[4], e[5]);
            b.Beam(int(m) + 1, node - 1, node).Flags = RECORD_SELECTED;
        }
        // A tee's end lies on the other member: the node is there already.
        Settle();
        Run(ID_INTERSECTION);
        const std::size_t before = 2 * c.members.size();
        // The wording is the same for every count, so a single node also reads "1 new nodes".
        const std::string count = std::to_string(c.made) + " new nodes are inserted at member intersections";
        // With no crossing found, the count is still reported, but no edit is recorded and the
        // hint about exploding members is left out.
        if (c.made == 0) {
            EXPECT_EQ(Messages(), std::vector<std::string>{count}) << c.name;
            ExpectNoEdit();
            continue;
        }
        ASSERT_EQ(Doc.Nodes.size(), before + c.made) << c.name;
        const pqNd& n = Doc.Nodes.back();
        // New nodes are numbered on from the highest id, which here equals the number of nodes
        // built.
        EXPECT_EQ(n.Id, int(before) + 1);
        EXPECT_NEAR(n.x, c.at[0], 1e-9) << c.name;
        EXPECT_NEAR(n.y, c.at[1], 1e-9) << c.name;
        EXPECT_NEAR(n.z, c.at[2], 1e-9) << c.name;
        ExpectOneEdit(0x44FEE3);
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[0], count);
        EXPECT_EQ(Messages()[1],
                  "You may want to explode members at nodes.\nTo do that, go to Edit | Explode Members at Nodes");
    }

    // A fresh document with one selected member: the command stops at the lack of a pair and does
    // not go on to report a count of zero.
    TearDown();
    SetUp();
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0), b.Node(2, 1, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    Settle();
    Run(ID_INTERSECTION);
    EXPECT_EQ(Messages(), std::vector<std::string>{"At least two members need to be selected"});
    ExpectNoEdit();
}

TEST_F(GeometryCommands, DriftNodesMarkTheSelectionWithoutClearingResults)
{
    StructBuilder b(Doc);
    for (int id = 1; id <= 3; ++id)
        b.Node(id, id, 0, 0);
    Settle();
    // The modified flag is lowered after building the nodes, so that IsModified below answers for
    // the command alone.
    Doc.SetModifiedFlag(FALSE);
    Run(ID_DRIFTNODES);
    EXPECT_EQ(Messages(), std::vector<std::string>{"0 nodes are assigned as drift nodes.\nYou may view all the "
                                                   "drift nodes from Input Data -> Drift Nodes."});
    ExpectNoEdit();
    EXPECT_FALSE(Doc.IsModified());

    Doc.Nodes[0].Flags = RECORD_SELECTED;
    Doc.Nodes[2].Flags = RECORD_SELECTED;
    // Starts above zero to show that the command adds one to the mark instead of setting it: 0
    // becomes 1 and 4 becomes 5.
    Doc.Nodes[2].StoryDrift = 4;
    Host.ClearRecords();
    Run(ID_DRIFTNODES);
    EXPECT_EQ(Messages()[0].substr(0, 2), "2 ");
    ExpectOneEdit(0x1);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.Nodes[0].StoryDrift, 1);
    EXPECT_EQ(Doc.Nodes[1].StoryDrift, 0);
    EXPECT_EQ(Doc.Nodes[2].StoryDrift, 5);
    // The nodes lose their selection, so running the command again straight away would not raise
    // the marks a second time.
    EXPECT_FALSE(IsRecordSelected(Doc.Nodes[0]));
}

TEST_F(GeometryCommands, RigidLinksTellOnlyWhenTheSectionIsNew)
{
    StructBuilder b(Doc);
    for (int id = 1; id <= 4; ++id)
        b.Node(id, id, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    // A frozen member is passed over even when selected and must keep section 1.
    b.Beam(2, 2, 3).Flags = RECORD_SELECTED | RECORD_FROZEN;
    b.Beam(3, 3, 4);
    Settle();
    Run(ID_RIGIDLINK);
    ExpectOneEdit(0x4434C2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("assigned to the selected members."), std::string::npos);
    // The section the model starts with plus the new rigid link section.
    ASSERT_EQ(Doc.Sections.size(), 2u);
    const int link = Doc.GetRigidLinkSection().Id;
    EXPECT_EQ(Doc.Beams[0].Sect, link);
    EXPECT_EQ(Doc.Beams[1].Sect, 1);
    // Unlike the offset and drift commands, this one leaves the selection in place, so member 1 is
    // handled again in the second run without harm.
    EXPECT_TRUE(IsRecordSelected(Doc.Beams[0]));

    Doc.Beams[2].Flags = RECORD_SELECTED;
    Host.ClearRecords();
    Run(ID_RIGIDLINK);
    // The section now exists and is used again: no message is shown, and the section count stays
    // at 2.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Doc.Beams[2].Sect, link);
    EXPECT_EQ(Doc.Sections.size(), 2u);
}

TEST_F(GeometryCommands, RigidOffsetSplitsTheEndsAndClearsTheSelection)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0), b.Node(2, 10, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    Settle();
    // The member is 10 long, so offsets of 0.5 and 1 leave 8.5 between them: three members, with
    // two new nodes where they join.
    Host.ExpectOk("CRigidOffsetDlg", {{"OffsetI", "0.5"}, {"OffsetJ", "1"}});
    Run(ID_RIGIDOFFSET);
    ExpectOneEdit(0x4434C3);
    EXPECT_NE(Messages().at(0).find("assigned to the rigid offset members."), std::string::npos);
    ASSERT_EQ(Doc.Beams.size(), 3u);
    EXPECT_EQ(Doc.Nodes.size(), 4u);
    for (const pqBm& m : Doc.Beams)
        EXPECT_FALSE(IsRecordSelected(m));

    // Offsets that reach the length: the model's refusal, nothing left behind.
    Doc.Beams[0].Flags = RECORD_SELECTED;
    Settle();
    Host.ExpectOk("CRigidOffsetDlg", {{"OffsetI", "5"}, {"OffsetJ", "5"}});
    Run(ID_RIGIDOFFSET);
    ExpectNoEdit();

    // Nothing selected: said, and neither the rigid link section nor an edit is made.
    Doc.SelectAll(0, 0);
    Settle();
    const std::size_t sections = Doc.Sections.size();
    Host.ExpectOk("CRigidOffsetDlg", {{"OffsetI", "0.5"}, {"OffsetJ", "1"}});
    Run(ID_RIGIDOFFSET);
    ExpectNoEdit();
    EXPECT_EQ(Doc.Sections.size(), sections);
    ASSERT_FALSE(Doc.CommandState.History.empty());
    // The reason goes to the command history, which is where a user can find out why nothing
    // changed.
    EXPECT_EQ(Doc.CommandState.History.back(), "No members are selected: no rigid offsets were made.");
}

TEST_F(GeometryCommands, NewOriginMovesEveryModelPositionByOneVector)
{
    StructBuilder b(Doc);
    b.Node(1, 1, 2, 3);
    b.Node(2, 5, 5, 5);
    pqMeshPoint p;
    p.x = 10, p.y = 20, p.z = 30;
    Doc.MeshModel.PointMap["P1"] = p;
    pqMeshInternalPoint ip;
    ip.x = 4, ip.y = 4, ip.z = 4;
    Doc.MeshModel.RegionMap[1].InternalPoints.push_back(ip);
    pqComment c;
    c.x = 7, c.y = 8, c.z = 9;
    Doc.CommentList.push_back(c);
    pqResultantGroup g;
    g.x = -1, g.y = -2, g.z = -3;
    Doc.ResultantGroupList.push_back(g);
    Doc.DrawingGridSettings.SpanX = "1";
    Doc.BuildDrawingGrid();
    // A copy of the grid from before the moves: the drawing grid is not part of the model's
    // geometry and must stay where it is.
    const auto grid = Doc.DrawingGridNodes;
    Settle();

    // The second case names node 2 as the origin. After the first move of (1, -2, 0.5) that node
    // is at (5, 5, 5) - (1, -2, 0.5) = (4, 7, 4.5), so this is the vector it must produce: the
    // node's present position, not its first one.
    struct Case {
        Values values;
        double ox, oy, oz;
    } cases[] = {{{{"X", "1"}, {"Y", "-2"}, {"Z", "0.5"}}, 1, -2, 0.5}, {{{"Node", "2"}}, 4, 7, 4.5}};
    // The moves add up, since the document is not reset between cases. After both, the total is
    // (5, 5, 5).
    double dx = 0, dy = 0, dz = 0;
    for (const Case& k : cases) {
        View.Hints.clear();
        Host.ExpectOk("COriginDlg", k.values);
        Run(ID_NEWORIGIN);
        ASSERT_EQ(View.Hints, std::vector<LPARAM>{-1});
        dx += k.ox, dy += k.oy, dz += k.oz;
        // Takes any record with x, y and z, and sees the running totals by reference, so callers
        // pass the positions from before the first move.
        auto expect = [&](const auto& q, double x, double y, double z) {
            EXPECT_DOUBLE_EQ(q.x, x - dx);
            EXPECT_DOUBLE_EQ(q.y, y - dy);
            EXPECT_DOUBLE_EQ(q.z, z - dz);
        };
        expect(Doc.Nodes[0], 1, 2, 3);
        expect(Doc.MeshModel.PointMap["P1"], 10, 20, 30);
        expect(Doc.MeshModel.RegionMap[1].InternalPoints[0], 4, 4, 4);
        expect(Doc.CommentList[0], 7, 8, 9);
        expect(Doc.ResultantGroupList[0], -1, -2, -3);
    }
    // Node 2 was chosen as the origin, so it must now lie exactly at zero.
    EXPECT_EQ(Doc.Nodes[1].x, 0.0);
    EXPECT_EQ(Doc.DrawingGridNodes, grid);

    // There is no node 9, so the dialog refuses the value, and the views are not told of any
    // change.
    Host.ExpectOk("COriginDlg", {{"Node", "9"}});
    View.Hints.clear();
    EXPECT_THROW(Doc.OnCmdMsg(ID_NEWORIGIN, CN_COMMAND, nullptr, nullptr), DialogScriptError);
    EXPECT_TRUE(View.Hints.empty());
}

TEST_F(GeometryCommands, StiffnessFactorsGoToTheSelectedElementsFrozenOnesToo)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0), b.Node(2, 1, 0, 0), b.Node(3, 1, 1, 0), b.Node(4, 0, 1, 0);
    // Frozen members do take stiffness factors, in contrast to the rigid link and orientation
    // commands, which pass them over.
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED | RECORD_FROZEN;
    b.Beam(2, 2, 3);
    pqShell4 s;
    s.Id = 1;
    s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
    s.Flags = RECORD_SELECTED;
    Doc.Shell4s.push_back(s);
    Settle();
    Host.ExpectOk("CMemberStiffnessModificationDlg", {{"FactorIz", "0.35"}, {"FactorAz", "0.5"}});
    Run(ID_MEMBERSTIFFNESSMODIFY);
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Beams[0].StiffnessFactors[BM_F_IZ], 0.35);
    EXPECT_EQ(Doc.Beams[0].StiffnessFactors[BM_F_AZ], 0.5);
    // A factor that is not scripted keeps its value of 1.
    EXPECT_EQ(Doc.Beams[0].StiffnessFactors[BM_F_IY], 1.0);
    EXPECT_EQ(Doc.Beams[1].StiffnessFactors[BM_F_IZ], 1.0);
    EXPECT_FALSE(IsRecordSelected(Doc.Beams[0]));

    // The shell is still selected at this point: the member command clears the selection of
    // members only.
    Host.ExpectOk("CShellStiffnessModificationDlg", {{"FactorMxx", "0.25"}, {"FactorVyy", "0.7"}});
    Run(ID_SHELLSTIFFNESSMODIFY);
    EXPECT_EQ(Doc.Shell4s[0].StiffnessFactors[SH_F_MXX], 0.25);
    EXPECT_EQ(Doc.Shell4s[0].StiffnessFactors[SH_F_VYY], 0.7);
    EXPECT_EQ(Doc.Shell4s[0].StiffnessFactors[SH_F_FXX], 1.0);

    Settle();
    // A negative factor is refused by the dialog itself, before the model is touched.
    Host.ExpectOk("CShellStiffnessModificationDlg", {{"FactorMxx", "-1"}});
    EXPECT_THROW(Doc.OnCmdMsg(ID_SHELLSTIFFNESSMODIFY, CN_COMMAND, nullptr, nullptr), DialogScriptError);
    ExpectNoEdit();
}

TEST_F(GeometryCommands, ThreePointOrientationTurnsLocalYTowardsThePlaneOfThePoint)
{
    // Member 1 along X with Y vertical: at angle 0 its local y is +Y and local z is +Z. The
    // rule makes local y point from the member's line away from P, so P is placed opposite the
    // wanted direction.
    struct Case {
        double degrees;
        bool onLine;
    } cases[] = {{30, false}, {-30, false}, {150, false}, {0, true}};
    const double pi = std::acos(-1.0);
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        StructBuilder b(Doc);
        // The second member stands off the first and runs along Z, with nodes of its own, so
        // turning member 1 cannot affect it.
        b.Node(1, 0, 0, 0), b.Node(2, 10, 0, 0), b.Node(3, 0, 5, 0), b.Node(4, 0, 5, 10);
        b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
        b.Beam(2, 3, 4).Beta = 0.2;  // not selected
        // This replaces the flags with selected and frozen together, so the Beta of 0.2 checked
        // below shows that frozen members are skipped.
        Doc.Beams[1].Flags = RECORD_SELECTED | RECORD_FROZEN;
        Settle();
        const double t = c.degrees * pi / 180;
        // For 30 degrees P is (4, -1.732, -1), so the direction away from it is (0.866, 0.5) in Y
        // and Z and Beta becomes 0.5236. The 4 along the member has no influence on the angle. In
        // the last case P is (20, 0, 0), on the member's own line, where no plane is defined.
        const double p[3] = {c.onLine ? 20.0 : 4.0, c.onLine ? 0.0 : -2 * std::cos(t), c.onLine ? 0.0 : -2 * std::sin(t)};
        Host.ExpectOk("CThreePointMemberOrientationDlg", {{"PointX", Exact(p[0])}, {"PointY", Exact(p[1])},
                                                          {"PointZ", Exact(p[2])}});
        Run(ID_THREEPOINTORIENTATION);
        ExpectOneEdit(-1);
        // With P on its line the member keeps its angle and also stays selected, which shows the
        // user which members were not turned. The command still counts as an edit.
        if (c.onLine) {
            EXPECT_EQ(Doc.Beams[0].Beta, 0.0);
            EXPECT_TRUE(IsRecordSelected(Doc.Beams[0]));
        } else {
            EXPECT_NEAR(Doc.Beams[0].Beta, t, 1e-9) << c.degrees;
            EXPECT_FALSE(IsRecordSelected(Doc.Beams[0]));
        }
        EXPECT_EQ(Doc.Beams[1].Beta, 0.2);
        // The point kept in the command state must be back at zero, so a later use of the dialog
        // does not start from an old pick.
        for (double v : Doc.CommandState.PickedPoint)
            EXPECT_EQ(v, 0.0);
    }

    // A selected member with a missing node: the whole command is undone (the model's repair
    // then drops that member), no checkpoint, the reason kept.
    Doc.Beams[0].Flags = RECORD_SELECTED;
    // Member 1 comes before the faulty member in the list, so the command must not leave it
    // changed. Its selection is the telling sign, because a completed turn clears it, as the cases
    // above show.
    StructBuilder(Doc).Beam(3, 1, 99).Flags = RECORD_SELECTED;
    Settle();
    Host.ExpectOk("CThreePointMemberOrientationDlg", {{"PointY", "-3"}});
    Run(ID_THREEPOINTORIENTATION);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), States);
    EXPECT_EQ(Doc.Beams[0].Beta, 0.0);
    EXPECT_TRUE(IsRecordSelected(Doc.Beams[0]));
    ASSERT_FALSE(Doc.CommandState.History.empty());
    // The history entry has to name the missing node, 99, so that the user can find the member at
    // fault.
    EXPECT_NE(Doc.CommandState.History.back().Find("99"), -1);

    // Pick without a view to pick in: nothing happens.
    Settle();
    Host.ExpectResult("CThreePointMemberOrientationDlg", 4);
    Run(ID_THREEPOINTORIENTATION);
    ExpectNoEdit();
}

TEST_F(GeometryCommands, EachCommandRunsFromItsKeywordAndAlias)
{
    // Every command ends at its first dialog (cancelled) or message.
    struct Case {
        const char* keyword;
        const char* alias;
        UINT id;
        const char* dialog;  // null: a message box, or no dialog at all
    } cases[] = {
        {"autonumbernode", "auton", ID_AUTONUMBERNODE, "CAutoRenumberNodeDlg"},
        {"renumbernode", "ren", ID_RENUMBERNODE, nullptr},
        {"renumbermember", "rem", ID_RENUMBERMEMBER, nullptr},
        {"renumbershell", "res", ID_RENUMBERSHELL, nullptr},
        {"renumberbrick", "reb", ID_RENUMBERBRICK, nullptr},
        {"submesh", "submesh", ID_SUBMESH, "CSubmeshShell4Dlg"},
        {"split", "split", ID_SPLIT, "CExplodeBmDlg"},
        {"grid", "grid", ID_GRID, "CGenerateFrameDlg"},
        {"threepointorientation", "threepointorientation", ID_THREEPOINTORIENTATION,
         "CThreePointMemberOrientationDlg"},
        {"merge", "mg", ID_MERGE, nullptr},
        {"gennodesfromgrid", "genng", ID_GENNODESFROMGRID, nullptr},
        {"genmembersbynodes", "genmn", ID_GENMEMBERSBYNODES, nullptr},
        {"genshellsbynodes", "gensn", ID_GENSHELLSBYNODES, nullptr},
        {"genbricksbynodes", "genbn", ID_GENBRICKSBYNODES, nullptr},
        {"intersection", "inter", ID_INTERSECTION, nullptr},
        {"driftnodes", "driftnodes", ID_DRIFTNODES, nullptr},
        {"rigidlink", "rigidlink", ID_RIGIDLINK, nullptr},
        {"rigidoffset", "rigidoffset", ID_RIGIDOFFSET, "CRigidOffsetDlg"},
        {"neworigin", "neworg", ID_NEWORIGIN, "COriginDlg"},
        {"memberstiffnessmodify", "memberstiffnessmodify", ID_MEMBERSTIFFNESSMODIFY,
         "CMemberStiffnessModificationDlg"},
        {"shellstiffnessmodify", "shellstiffnessmodify", ID_SHELLSTIFFNESSMODIFY, "CShellStiffnessModificationDlg"},
    };
    // The document is not reset between rows, so each command runs on whatever the earlier ones
    // left. Where a command has no short form, the alias repeats the keyword and the row simply
    // runs twice.
    for (const Case& c : cases)
        for (const char* typed : {c.keyword, c.alias}) {
            EXPECT_EQ(Typed(typed), c.id) << typed;
            // Clears the messages of the previous run, so that the check for rows without a dialog
            // cannot be met by an old one.
            Host.ClearRecords();
            if (c.dialog)
                Host.ExpectCancel(c.dialog);
            Run(Typed(typed));
            // For rows with a dialog this is the real check: the script is used up only if that
            // dialog was opened.
            EXPECT_TRUE(Host.ScriptDone()) << typed;
            // A command that ends in a message or runs without a dialog was reached as well.
            if (!c.dialog) {
                EXPECT_TRUE(!Messages().empty() || !View.Hints.empty()) << typed;
            }
            // The hints are emptied for the same reason as the records above: one left over would
            // make the next row pass.
            View.Hints.clear();
        }
}
