// Sub-Mesh Shell4s and Merge All through the document's routing: the numbering of the new
// nodes and shells, what the new shells inherit (spring, surface and thermal loads, in order),
// the merge after the sub-mesh, and the commands that change nothing.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/SplitCommands.h"
#include "document/CommandIds.h"
#include "document/ModelRegistry.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::DocumentCommandFixture;
using Values = HeadlessDialogHost::Values;

// Keeps the list's order and repeats duplicates, so a comparison with an expected list checks
// order and count as well as membership.
template <class Record>
std::vector<int> Ids(const std::vector<Record>& list)
{
    std::vector<int> ids;
    for (const Record& r : list)
        ids.push_back(r.Id);
    return ids;
}

// Both ends are included: Range(1, 60) holds 60 ids. A last below first gives an empty list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int i = first; i <= last; ++i)
        ids.push_back(i);
    return ids;
}

// Nodes 1..100 on a 10 x 10 grid (node i at x = (i - 1) % 10, y = (i - 1) / 10); Shell4s
// 1..50 on the squares of that grid, row by row.
class SplitCommands : public DocumentCommandFixture {
protected:
    // The base fixture is set up first, since the grid is built into its Doc.
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        StructBuilder b(Doc);
        // Integer division gives the row: node 12 has 11 % 10 = 1 and 11 / 10 = 1, so it stands at
        // (1, 1).
        for (int i = 1; i <= 100; ++i)
            b.Node(i, (i - 1) % 10, (i - 1) / 10, 0);
        for (int k = 1; k <= 50; ++k) {
            // Ten nodes in a row bound only nine squares, so the shells count in nines and the
            // nodes in tens. Shell 9 starts at node 9; shell 10 gives 1 * 10 + 0 + 1 = 11, passing
            // over node 10, which ends its row.
            const int first = ((k - 1) / 9) * 10 + (k - 1) % 9 + 1;
            pqShell4 s;
            s.Id = k;
            // The corners run round the square: shell 1 gets nodes 1, 2, 12, 11.
            s.Nodes[0] = first, s.Nodes[1] = first + 1, s.Nodes[2] = first + 11, s.Nodes[3] = first + 10;
            Doc.Shell4s.push_back(s);
        }
    }
    // The dialog's answer has to be queued before the command runs, because the command asks for
    // it while running. Merging is off unless a test requests it, so node counts include
    // coincident nodes.
    void SubMesh(const char* m, const char* n, const char* merge = "0")
    {
        Host.ExpectOk("CSubmeshShell4Dlg", {{"M", m}, {"N", n}, {"Merge", merge}});
        Run(ID_SUBMESH);
    }
    // A load names its shell through its own Id, so several loads with the same Id act on one
    // shell.
    pqShellLoad SurfaceLoad(int shell, double value)
    {
        pqShellLoad l;
        l.Id = shell;
        l.Direction = DIR_Z;
        l.Value = value;
        return l;
    }
};

}  // namespace

// 2 x 3 parts make six shells of each selected one: the original id plus five new, so 50 + 2 * 5 =
// 60. Each shell has 3 * 4 = 12 grid points, four of them existing corners, so 100 + 2 * 8 = 116
// nodes.
TEST_F(SplitCommands, SubMeshNumbersNewShellsAndNodesShellByShell)
{
    // Shells 7 and 9 have the unselected shell 8 between them, so they share no edge and no new
    // nodes coincide.
    Doc.Shell4s[6].Flags = RECORD_SELECTED;
    Doc.Shell4s[8].Flags = RECORD_SELECTED;
    Doc.CaseLoads[0].Shell4Loads.push_back(SurfaceLoad(7, -2));
    Settle();
    SubMesh("2", "3");
    ExpectOneEdit(0x4250D);
    EXPECT_EQ(Ids(Doc.Shell4s), Range(1, 60));
    EXPECT_EQ(Ids(Doc.Nodes), Range(1, 116));
    // Shell 7 keeps its id; its load goes to 51..55, shell 9 carries none.
    EXPECT_EQ(Ids(Doc.CaseLoads[0].Shell4Loads), (std::vector<int>{7, 51, 52, 53, 54, 55}));
    // Indexes 50 to 54 are shells 51 to 55, the new parts of shell 7. They may use old grid nodes
    // or the first eight new ones; 109 to 116 belong to shell 9, which is divided afterwards.
    for (int k = 50; k < 55; ++k)
        for (int corner = 0; corner < 4; ++corner) {
            const int node = Doc.Shell4s[k].Nodes[corner];
            EXPECT_TRUE(node <= 100 || (node >= 101 && node <= 108)) << node;
        }
    // The parts of shell 9 cover its square: corners within it.
    for (int k = 55; k < 60; ++k)
        for (int corner = 0; corner < 4; ++corner) {
            // Id minus one serves as the index because the check above found the node ids to be 1
            // to 116 in order.
            const pqNd& n = Doc.Nodes[Doc.Shell4s[k].Nodes[corner] - 1];
            // Shell 9 has nodes 9, 10, 20 and 19, so its square spans x from 8 to 9 and y from 0
            // to 1. The margin allows for rounding in the interpolated points.
            EXPECT_GE(n.x, 8.0 - 1e-12);
            EXPECT_LE(n.x, 9.0 + 1e-12);
            EXPECT_GE(n.y, 0.0 - 1e-12);
            EXPECT_LE(n.y, 1.0 + 1e-12);
        }
    EXPECT_TRUE(IsRecordSelected(Doc.Shell4s[6]));
}

// 2 x 2 parts add three shells, 51 to 53, and each must receive a copy of everything shell 1
// carries.
TEST_F(SplitCommands, SubMeshCopiesSpringSurfaceAndThermalLoadsInOrder)
{
    Doc.Shell4s[0].Flags = RECORD_SELECTED;
    pqSpring spring;
    spring.Id = 1;
    spring.K[2] = 500;
    Doc.Shell4Springs.push_back(spring);
    // Shell 1 has two loads so that their relative order can be checked; the load on the
    // unselected shell 2 must stay single.
    Doc.CaseLoads[0].Shell4Loads = {SurfaceLoad(1, -1), SurfaceLoad(1, -3), SurfaceLoad(2, -9)};
    pqThermalLoad t;
    t.Id = 1;
    t.Temperature = 20;
    Doc.CaseLoads[0].Shell4ThermalLoads.push_back(t);
    Settle();
    SubMesh("2", "2");
    ExpectOneEdit(0x4250D);
    EXPECT_EQ(Ids(Doc.Shell4Springs), (std::vector<int>{1, 51, 52, 53}));
    EXPECT_EQ(Doc.Shell4Springs[3].K[2], 500.0);
    const auto& loads = Doc.CaseLoads[0].Shell4Loads;
    // The existing loads stay in front. The copies follow shell by shell, each shell taking both
    // loads before the next one starts.
    EXPECT_EQ(Ids(loads), (std::vector<int>{1, 1, 2, 51, 51, 52, 52, 53, 53}));
    std::vector<double> values;
    // The first three entries are the originals, so the values are read from the copies only.
    for (std::size_t k = 3; k < loads.size(); ++k)
        values.push_back(loads[k].Value);
    EXPECT_EQ(values, (std::vector<double>{-1, -3, -1, -3, -1, -3}));
    EXPECT_EQ(Ids(Doc.CaseLoads[0].Shell4ThermalLoads), (std::vector<int>{1, 51, 52, 53}));
}

// Two ways to make nothing: a selected shell divided 1 x 1, and a 3 x 3 division with no shell
// selected. Neither may count as an edit.
TEST_F(SplitCommands, SubMeshThatMakesNothingChangesNothing)
{
    struct Case {
        bool select;
        const char* m;
        const char* n;
    } cases[] = {{true, "1", "1"}, {false, "3", "3"}};
    for (const Case& c : cases) {
        // The flag is written in both cases, because the selection from the first pass would
        // otherwise remain for the second.
        Doc.Shell4s[0].Flags = c.select ? RECORD_SELECTED : 0;
        Settle();
        SubMesh(c.m, c.n);
        ExpectNoEdit();
    }
}

// Each 2 x 2 division adds five nodes, four edge midpoints and a centre, giving 110. The midpoint
// of the shared edge, (1, 0.5), is made twice, and merging leaves 109. The shell count is 50 + 2 *
// 3 = 56 either way.
TEST_F(SplitCommands, SubMeshWithMergeJoinsTheSharedEdge)
{
    // Shells 1 and 2 share the edge of nodes 2 and 12.
    Doc.Shell4s[0].Flags = RECORD_SELECTED;
    Doc.Shell4s[1].Flags = RECORD_SELECTED;
    struct Case {
        const char* merge;
        std::size_t nodes;
    } cases[] = {{"0", 110}, {"1", 109}};
    for (const Case& c : cases) {
        // The second case needs the untouched grid of 100 nodes again, so the fixture is rebuilt
        // within the test and the selection set anew.
        TearDown();
        SetUp();
        Doc.Shell4s[0].Flags = RECORD_SELECTED;
        Doc.Shell4s[1].Flags = RECORD_SELECTED;
        Settle();
        SubMesh("2", "2", c.merge);
        ExpectOneEdit(0x4250D);
        EXPECT_EQ(Doc.Nodes.size(), c.nodes) << c.merge;
        EXPECT_EQ(Doc.Shell4s.size(), 56u);
    }
}

// The plain grid has no coincident nodes, yet the command must still report one edit.
TEST_F(SplitCommands, MergeAllAlwaysNotifiesAndJoinsCoincidentNodes)
{
    Settle();
    Run(ID_MERGE);
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Nodes.size(), 100u);

    // Node 101 lies on node 1 at the origin. Shell 1 is moved to it, so the merge must both drop
    // the node and return the shell's corner to the lower id.
    StructBuilder(Doc).Node(101, 0, 0, 0);
    Doc.Shell4s[0].Nodes[0] = 101;
    Settle();
    Run(ID_MERGE);
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Nodes.size(), 100u);
    EXPECT_EQ(Doc.Shell4s[0].Nodes[0], 1);
}

// An absent preference acts like "1" and stores the new spans; "0" leaves the old text. The
// document's own grid settings take the new spans in every case.
TEST_F(SplitCommands, DrawingGridKeepsItsSpansOnlyWhenThePreferencesSaySo)
{
    struct Case {
        const char* save;  // null: the preference absent
        const char* stored;
    } cases[] = {{nullptr, "4@2.5"}, {"1", "4@2.5"}, {"0", "old"}};
    for (const Case& c : cases) {
        ModelRegistry().WriteString("Preferences", "GridSpanX", "old");
        // The absent case comes first in the table, since a value written by a later pass would
        // stay in the registry.
        if (c.save)
            ModelRegistry().WriteInt("Preferences", "SaveDrawingGrid", std::atoi(c.save));
        Settle();
        Host.ExpectOk("CGenerateFrameDlg", {{"SpansX", "4@2.5"}, {"SpansY", "2"}, {"SpansZ", ""},
                                            {"OriginX", "1"}, {"Angle", "0"}});
        Run(ID_GRID);
        ExpectOneEdit(0x20000);
        EXPECT_EQ(ModelRegistry().GetString("Preferences", "GridSpanX", ""), c.stored);
        EXPECT_EQ(Doc.DrawingGridSettings.SpanX, "4@2.5");
        // Four spans of 2.5 give five x positions, the single Y span of 2 gives two, and the empty
        // Z text one level: 5 * 2 * 1 = 10. x runs fastest, so index 4 ends the first row at 1 + 4
        // * 2.5 = 11.
        ASSERT_EQ(Doc.DrawingGridNodes.size(), 10u);
        EXPECT_EQ(Doc.DrawingGridNodes[4].x, 11.0);
        EXPECT_EQ(Doc.DrawingGridNodes[9].y, 2.0);
    }
    Settle();
    Host.ExpectCancel("CGenerateFrameDlg");
    Run(ID_GRID);
    ExpectNoEdit();
}

TEST_F(SplitCommands, DrawingGridTurnsByTheDegreeFactorOfTheProgram)
{
    Settle();
    Host.ExpectOk("CGenerateFrameDlg", {{"SpansX", "10"}, {"SpansY", ""}, {"SpansZ", ""}, {"Angle", "90"},
                                        {"Axis", "2"}});
    Run(ID_GRID);
    ASSERT_EQ(Doc.DrawingGridNodes.size(), 2u);
    // 90 × 0.017453293 exceeds π/2 by about 4.3e-8: the far point misses the y axis by that.
    const double excess = 90 * 0.017453293 - std::acos(-1.0) / 2;
    EXPECT_NEAR(excess, 4.3e-8, 0.1e-8);
    // Just past a right angle the cosine is about minus the excess, so x is about -4.3e-7. The
    // sine differs from 1 only by half the excess squared, which is why y still reads 10.
    EXPECT_NEAR(Doc.DrawingGridNodes[1].x, -10 * excess, 1e-13);
    EXPECT_NEAR(Doc.DrawingGridNodes[1].y, 10.0, 1e-12);
}

// Three segments turn two members into six. By positions, the 10 m member is cut at 4 and 8 into
// three parts and the 5 m member at 4 into two, five in all; 12 on the first and 8 and 12 on the
// second are the three passed over.
TEST_F(SplitCommands, SplitMembersByCountOrByPositionsWithTheOthersPassedOver)
{
    struct Case {
        Values values;
        std::size_t members;  // from member 1 of 10 m and member 2 of 5 m, both selected
        const char* history;  // null: no line
    } cases[] = {
        // Without the flag the positions text is not read, however wrong.
        {{{"Segments", "3"}, {"UsePositions", "0"}, {"Positions", "4 8"}}, 6, nullptr},
        // With it the number of segments is ignored.
        {{{"Segments", "5"}, {"UsePositions", "1"}, {"Positions", "4 8 12"}}, 5,
         "3 split positions were not inside their members and were passed over."},
    };
    for (const Case& c : cases) {
        Doc.DeleteContents();
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0), b.Node(2, 10, 0, 0), b.Node(3, 10, 5, 0);
        b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
        b.Beam(2, 2, 3).Flags = RECORD_SELECTED;
        // Emptied so that any line found afterwards comes from this split.
        Doc.CommandState.History.clear();
        Settle();
        Host.ExpectOk("CExplodeBmDlg", c.values);
        Run(ID_SPLIT);
        ExpectOneEdit(0x4434C3);
        EXPECT_EQ(Doc.Beams.size(), c.members);
        // Original members and new parts alike end up deselected.
        for (const pqBm& m : Doc.Beams)
            EXPECT_FALSE(IsRecordSelected(m));
        if (c.history) {
            ASSERT_FALSE(Doc.CommandState.History.empty());
            EXPECT_EQ(Doc.CommandState.History.back(), c.history);
        } else {
            EXPECT_TRUE(Doc.CommandState.History.empty());
        }
        // A single undo must take back the whole split, for both members together.
        Doc.Undo();
        EXPECT_EQ(ModelText(), Before);
    }
}
