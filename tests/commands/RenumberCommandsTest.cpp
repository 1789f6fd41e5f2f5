// Re-Number Selected and Auto Number All: the engine's targets and refusals, the commands
// through the document's routing with scripted dialogs (references follow, Undo restores the
// text, a refusal changes nothing), the sort orders of the automatic numberings and the lock.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/RenumberCommands.h"
#include "document/CommandIds.h"
#include "libs/zelTools/pqException.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::DocumentCommandFixture;
using Values = HeadlessDialogHost::Values;

// Builds the list in the order of ids, so callers pass them ascending. The order of selected has
// no effect: {7, 2, 9} marks the same records as {2, 7, 9}.
IdSortedRecordVector<pqNd> NodesWithIds(const std::vector<int>& ids, const std::vector<int>& selected)
{
    IdSortedRecordVector<pqNd> nodes;
    for (int id : ids) {
        pqNd n;
        n.Id = id;
        for (int s : selected)
            if (s == id)
                n.Flags = RECORD_SELECTED;
        nodes.push_back(n);
    }
    return nodes;
}

template <class Record>
std::vector<int> Ids(const std::vector<Record>& list)
{
    std::vector<int> ids;
    for (const Record& r : list)
        ids.push_back(r.Id);
    return ids;
}

}  // namespace

// Runs the engine alone, without document or dialogs. Mode 0 adds offset to each selected id; mode
// 1 gives the k-th selected record, counted from 0, the id start + k * increment. In the first
// case 2, 7 and 9 get 10, 15 and 20, while the unselected 1 keeps its own id as target.
TEST(RenumberSelected, TargetsAndRefusals)
{
    const char* negative = "Negative numbers encountered.\nRenumbering undone.";
    const char* duplicate = "Duplicate numbers encountered.\nRenumbering undone.";
    const char* tooLarge = "Numbers too large encountered.\nRenumbering undone.";
    // A zero target is refused like a negative one: start 0 for record 4 fails. A target is a
    // duplicate when an unselected record holds it or two selected ones get it: start 5 gives
    // record 2 the id 6, which the unselected 6 keeps, and increment 0 gives 5 twice.
    struct Case {
        std::vector<int> ids, selected;
        int mode, offset, start, increment;
        std::vector<int> targets;  // in id order; empty when refused
        const char* error;
    } cases[] = {
        // k follows the id order, not the order of selection.
        {{1, 2, 7, 9}, {7, 2, 9}, 1, 0, 10, 5, {1, 10, 15, 20}, nullptr},
        {{3}, {3}, 0, -4, 0, 0, {}, negative},
        {{2, 3, 5}, {3, 5}, 0, -2, 0, 0, {2, 1, 3}, nullptr},
        // A selected record may take the id of another selected one.
        {{1, 2}, {1, 2}, 0, 1, 0, 0, {2, 3}, nullptr},
        {{1, 2, 6}, {1, 2}, 1, 0, 5, 1, {}, duplicate},
        {{1, 2}, {1, 2}, 1, 0, 5, 0, {}, duplicate},
        {{4}, {4}, 1, 0, 0, 1, {}, negative},
        // The first failing record decides: 1 gives 0 (negative) before 2 gives 3 (taken).
        {{1, 2, 3}, {1, 2}, 0, -1, 0, 0, {}, negative},
        // Beyond the 32-bit range: no wrap-around into valid-looking ids.
        {{5}, {5}, 0, INT_MAX, 0, 0, {}, tooLarge},
        {{1, 2}, {1, 2}, 1, 0, INT_MAX, 1, {}, tooLarge},
        {{1, 2}, {1, 2}, 1, 0, 3, -1, {3, 2}, nullptr},
    };
    for (const Case& c : cases) {
        const auto input = NodesWithIds(c.ids, c.selected);
        const auto copy = input;
        // Both ways out are tested: returning demands a null error and throwing demands a text, so
        // a case cannot pass by taking the wrong branch.
        try {
            const auto result = RenumberSelectedNodes(input, c.mode, c.offset, c.start, c.increment);
            ASSERT_EQ(c.error, nullptr) << "accepted case " << c.ids.size();
            std::vector<int> targets;
            for (const pqNd& n : result)
                targets.push_back(n.RenumberTarget);
            EXPECT_EQ(targets, c.targets);
            // The engine records the new numbers in RenumberTarget and leaves the ids of the
            // result as they were; applying the targets is a separate step.
            EXPECT_EQ(Ids(result), c.ids);
        } catch (const pqException& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
        // Holds after a refusal as well as after success: the list passed in keeps its contents.
        EXPECT_EQ(input, copy);
    }
}

namespace {

// Nodes 1..6 on a line at x = 10 - id; members 1 (1-2), 2 (2-3), 3 (3-4); Shell4 1 and brick 1
// on the first nodes; support, spring, release, loads, mass and a constraint on nodes 1 and 2.
class RenumberCommands : public DocumentCommandFixture {
protected:
    // The base SetUp runs first, then Doc is filled. The Id of some records names what they belong
    // to: for the support, spring, load and mass it is the node, for the release the member.
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        StructBuilder b(Doc);
        for (int i = 1; i <= 6; ++i)
            b.Node(i, 10 - i, 0, 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        b.Beam(3, 3, 4);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
        Doc.Shell4s.push_back(s);
        pqBrick k;
        k.Id = 1;
        // Eight corners on six nodes: corners 6 and 7 wrap round to nodes 1 and 2, so one brick
        // refers to node 1 twice and a replacement must not stop at the first match.
        for (int i = 0; i < 8; ++i)
            k.Nodes[i] = i % 6 + 1;
        Doc.Bricks.push_back(k);
        b.Support(1);
        pqSpring spring;
        spring.Id = 2;
        Doc.NodalSprings.push_back(spring);
        pqRels release;
        release.Id = 1;
        Doc.Releases.push_back(release);
        b.NodalLoad("DL", 2, DIR_Y, -5);
        pqNdLoad mass;
        mass.Id = 2;
        mass.Value = 3;
        Doc.Masses.push_back(mass);
        pqMultiDofConstraint c;
        c.Id = 1;
        c.Nodes[0] = 1, c.Nodes[1] = 2;
        Doc.MultiDofConstraints.push_back(c);
    }
    // Finds a node at index id - 1, which holds while the ids run 1, 2, 3 without gaps, that is,
    // before a renumbering. Other flags of the node are kept.
    void Select(std::vector<pqNd>& nodes, std::initializer_list<int> ids)
    {
        for (int id : ids)
            nodes[id - 1].Flags |= RECORD_SELECTED;
    }
};

}  // namespace

TEST_F(RenumberCommands, ReNumberNodesCarriesEveryReferenceAndUndoGivesTheOldTextBack)
{
    Select(Doc.Nodes, {1, 2});
    Doc.Nodes[1].Flags |= RECORD_FROZEN;
    Settle();
    Host.ExpectOk("CRenumberDlg", {{"Mode", "0"}, {"Offset", "100"}});
    Run(ID_RENUMBERNODE);
    ExpectOneEdit(0x4EA21);
    // The list is in id order again after the command: the untouched 3 to 6 move to the front and
    // the former nodes 1 and 2 now sit at indexes 4 and 5.
    EXPECT_EQ(Ids(Doc.Nodes), (std::vector<int>{3, 4, 5, 6, 101, 102}));
    EXPECT_EQ(Doc.Beams[0].Nodes[0], 101);
    EXPECT_EQ(Doc.Beams[1].Nodes[0], 102);
    EXPECT_EQ(Doc.Shell4s[0].Nodes[1], 102);
    EXPECT_EQ(Doc.Bricks[0].Nodes[6], 101);
    EXPECT_EQ(Doc.Supports[0].Id, 101);
    EXPECT_EQ(Doc.NodalSprings[0].Id, 102);
    EXPECT_EQ(Doc.CaseLoads.back().NodalLoads[0].Id, 102);
    EXPECT_EQ(Doc.Masses[0].Id, 102);
    EXPECT_EQ(Doc.MultiDofConstraints[0].Nodes[0], 101);
    EXPECT_EQ(Doc.MultiDofConstraints[0].Nodes[1], 102);
    // Renumbered: only the frozen node keeps its mark.
    EXPECT_FALSE(IsRecordSelected(Doc.Nodes[4]));
    EXPECT_TRUE(IsRecordSelected(Doc.Nodes[5]));

    Doc.Undo();
    EXPECT_EQ(ModelText(), Before);
}

TEST_F(RenumberCommands, ReNumberElementsOfEachKind)
{
    // One record of each kind is marked, so in mode 1 each command has just k = 0 and gives id 50.
    // The kinds are numbered apart: the same 50 is no duplicate between them.
    Doc.Beams[1].Flags |= RECORD_SELECTED;
    Doc.Shell4s[0].Flags |= RECORD_SELECTED;
    Doc.Bricks[0].Flags |= RECORD_SELECTED;
    Settle();
    struct Case {
        UINT id;
        const char* kind;
        LPARAM hint;
    } cases[] = {{ID_RENUMBERMEMBER, "1", 0x4434C2}, {ID_RENUMBERSHELL, "2", 0x4250C}, {ID_RENUMBERBRICK, "3", 0x40410}};
    for (const Case& c : cases) {
        View.Hints.clear();
        Host.ExpectOk("CRenumberDlg", {{"Mode", "1"}, {"Start", "50"}, {"Increment", "1"}});
        Run(c.id);
        ASSERT_EQ(View.Hints.size(), 1u) << c.id;
        EXPECT_EQ(View.Hints[0], c.hint);
    }
    EXPECT_EQ(Ids(Doc.Beams), (std::vector<int>{1, 3, 50}));
    EXPECT_EQ(Doc.Releases.size(), 1u);
    EXPECT_EQ(Doc.Releases[0].Id, 1);
    EXPECT_EQ(Doc.Shell4s[0].Id, 50);
    EXPECT_EQ(Doc.Bricks[0].Id, 50);
    EXPECT_EQ(Doc.GetStateCount(), States + 3);
}

// Four ways to end without an edit: nothing selected, which gives a message and no dialog; offset
// 0, which ends silently; 3 - 4 = -1; and start 5 for nodes 1 and 2, whose targets 5 and 6 belong
// to unselected nodes.
TEST_F(RenumberCommands, RefusedOrEmptyReNumberChangesNothing)
{
    struct Case {
        std::vector<int> selected;
        Values values;  // empty: no dialog expected
        std::vector<std::string> messages;
    } cases[] = {
        {{}, {}, {"No nodes are selected."}},
        {{3}, {{"Mode", "0"}, {"Offset", "0"}}, {}},
        {{3}, {{"Mode", "0"}, {"Offset", "-4"}}, {"Negative numbers encountered.\nRenumbering undone."}},
        {{1, 2}, {{"Mode", "1"}, {"Start", "5"}, {"Increment", "1"}},
         {"Duplicate numbers encountered.\nRenumbering undone."}},
    };
    for (const Case& c : cases) {
        // The fixture is rebuilt by hand, so each case begins with the full model and unmarked
        // nodes.
        TearDown();
        SetUp();
        for (int id : c.selected)
            Doc.Nodes[id - 1].Flags |= RECORD_SELECTED;
        Settle();
        if (!c.values.empty())
            Host.ExpectOk("CRenumberDlg", c.values);
        Run(ID_RENUMBERNODE);
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_EQ(Messages(), c.messages);
        ExpectNoEdit();
        // Unlike a completed renumbering, which clears the mark, a refusal leaves the selection in
        // place.
        for (int id : c.selected)
            EXPECT_TRUE(IsRecordSelected(Doc.Nodes[id - 1]));
    }
}

// Axis values 0, 1 and 2 stand for x, y and z. In the first case z = 5 puts node 3 last; among z =
// 0 the nodes with x = 1 precede those with x = 2, and y then puts 4 and 6 ahead of 2, and 5 ahead
// of 1.
TEST_F(RenumberCommands, AutoNumberNodesSortsByTheChosenAxes)
{
    Doc.Nodes.clear();
    StructBuilder b(Doc);
    // id: x y z
    b.Node(1, 2, 1, 0);
    b.Node(2, 1, 9, 0);
    b.Node(3, 1, 2, 5);
    b.Node(4, 1, 2, 0);
    b.Node(5, 2, 0, 0);
    b.Node(6, 1, 2, 0);
    Doc.Beams.clear();
    Doc.Shell4s.clear();
    Doc.Bricks.clear();
    Doc.Supports.clear();
    Doc.NodalSprings.clear();
    Doc.CaseLoads.back().NodalLoads.clear();
    Doc.Masses.clear();
    Doc.MultiDofConstraints.clear();
    // Starts at node 3, the one node with z = 5, so the member's start can be recognised by its
    // height after the ids have changed.
    b.Beam(1, 3, 5);
    struct Case {
        const char* a1;
        const char* a2;
        const char* a3;
        std::vector<int> order;  // old ids in the new numbering 1, 2, 3 ...
    } cases[] = {
        // z first: equal z ordered by x, then y; 4 and 6 coincide and keep their id order.
        {"2", "0", "1", {4, 6, 2, 5, 1, 3}},
        // x three times: equal x keep their old order.
        {"0", "0", "0", {2, 3, 4, 6, 1, 5}},
    };
    const IdSortedRecordVector<pqNd> original = Doc.Nodes;
    for (const Case& c : cases) {
        // The previous pass has renumbered nodes and member ends alike, so both are put back;
        // restoring one alone would leave the member at other nodes.
        Doc.Nodes = original;
        Doc.Beams[0].Nodes[0] = 3, Doc.Beams[0].Nodes[1] = 5;
        Settle();
        Host.ExpectOk("CAutoRenumberNodeDlg", {{"Axis1", c.a1}, {"Axis2", c.a2}, {"Axis3", c.a3}});
        Run(ID_AUTONUMBERNODE);
        ExpectOneEdit(0x4EA21);
        ASSERT_EQ(Doc.Nodes.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            const pqNd& was = original[c.order[k] - 1];
            EXPECT_EQ(Doc.Nodes[k].Id, k + 1);
            EXPECT_EQ(Doc.Nodes[k].x, was.x) << k;
            EXPECT_EQ(Doc.Nodes[k].y, was.y) << k;
            EXPECT_EQ(Doc.Nodes[k].z, was.z) << k;
        }
        const pqNd& start = Doc.Nodes[Doc.Beams[0].Nodes[0] - 1];
        EXPECT_EQ(start.z, 5.0);
    }
}

TEST_F(RenumberCommands, AutoNumberElementsByFirstNodeWithoutGaps)
{
    // Sorted by first node, 7 (1-2) and 12 (1-6) come before 4 (3-4) and 9 (3-5). Between equal
    // first nodes, old id and second node give the same order here. This command shows no dialog
    // to script.
    Doc.Beams.clear();
    StructBuilder b(Doc);
    b.Beam(4, 3, 4);
    b.Beam(7, 1, 2);
    b.Beam(9, 3, 5);
    b.Beam(12, 1, 6);
    Settle();
    Run(ID_AUTO_NUMBER_MEMBERS);
    ExpectOneEdit(0x4434C2);
    struct Expect {
        int id, n1, n2;
    } expected[] = {{1, 1, 2}, {2, 1, 6}, {3, 3, 4}, {4, 3, 5}};
    ASSERT_EQ(Doc.Beams.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Doc.Beams[k].Id, expected[k].id);
        EXPECT_EQ(Doc.Beams[k].Nodes[0], expected[k].n1);
        EXPECT_EQ(Doc.Beams[k].Nodes[1], expected[k].n2);
    }
}

TEST_F(RenumberCommands, EmptyListsAutoNumberNodesEndsQuietlyElementsStillNotify)
{
    Doc.DeleteContents();
    Settle();
    // The node command still asks for its axes on an empty model; accepting the dialog unchanged
    // ends without an edit.
    Host.ExpectOk("CAutoRenumberNodeDlg");
    Run(ID_AUTONUMBERNODE);
    ExpectNoEdit();

    struct Case {
        UINT id;
        LPARAM hint;
    } cases[] = {{ID_AUTO_NUMBER_MEMBERS, 0x4434C2}, {ID_AUTO_NUMBER_SHELL4S, 0x4250C}, {ID_AUTO_NUMBER_BRICKS, 0x40410}};
    for (const Case& c : cases) {
        Settle();
        Run(c.id);
        ExpectOneEdit(c.hint);
    }
}

TEST_F(RenumberCommands, LockedModelDisablesEveryCommandThatChangesTheInput)
{
    for (UINT id : {ID_AUTONUMBERNODE, ID_AUTO_NUMBER_MEMBERS, ID_AUTO_NUMBER_SHELL4S, ID_AUTO_NUMBER_BRICKS,
                    ID_RENUMBERNODE, ID_RENUMBERMEMBER, ID_RENUMBERSHELL, ID_RENUMBERBRICK,
                    ID_THREEPOINTORIENTATION, ID_MEMBERSTIFFNESSMODIFY, ID_SHELLSTIFFNESSMODIFY, ID_SPLIT,
                    ID_SUBMESH, ID_MERGE, ID_GENNODESFROMGRID, ID_GENMEMBERSBYNODES, ID_GENSHELLSBYNODES,
                    ID_GENBRICKSBYNODES, ID_INTERSECTION, ID_DRIFTNODES, ID_RIGIDLINK, ID_RIGIDOFFSET,
                    ID_NEWORIGIN}) {
        // Checked unlocked first, so that the refusal after it can be put down to the lock.
        // Nothing is selected here: the node renumbering is enabled without a selection and
        // reports the missing one when run.
        Doc.ModelLocked = 0;
        EXPECT_TRUE(Enabled(id)) << id;
        Doc.ModelLocked = 1;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // The drawing grid changes no analysis input.
    EXPECT_TRUE(Enabled(ID_GRID));
}
