// Groups, Shell4 nodal resultant groups and slab strips through the document's routing with
// scripted dialogs; the group geometry helpers they rely on.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqGroupGeometry.h"
#include "tests/support/DocumentCommandFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SelectionMarks.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;
using trelvo::test::HintView;
using trelvo::test::SelectedIds;

// Keeps the order of the list, so a comparison checks where each group was put as well as what it
// is called.
std::vector<std::string> GroupNames(const CMainDoc& doc)
{
    std::vector<std::string> names;
    for (const pqNamedSelection& g : doc.GroupList)
        names.push_back(g.Name);
    return names;
}

// Nodes come first, then shells, then beams, so a group with beams but no shells needs an explicit
// empty list in between, as B has in the select-by-groups test. The result serves both as input
// for the document and as the expected value in whole-group comparisons.
pqNamedSelection Group(const std::string& name, std::vector<int32_t> nodes, std::vector<int32_t> shells = {},
                       std::vector<int32_t> beams = {})
{
    pqNamedSelection g;
    g.Name = name;
    g.Nodes = std::move(nodes);
    g.Shell4s = std::move(shells);
    g.Beams = std::move(beams);
    return g;
}

// Taken before and after a command and compared as text. A refused or undone command is then
// caught changing anything the model file holds, even a field that no expectation names.
std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

// A slab in the X-Y plane on three strip lines x = 0, 5, 10: Shell4 1 a trapezoid from x = 0
// to 5 (its area centroid is not the mean of its corners), Shell4 2 a rectangle from 5 to 10.
//   node 1 (0,0)  2 (5,0)  3 (10,0)  4 (0,2)  5 (5,4)  6 (10,4); members 1-2 and 2-3.
class GroupCommands : public ::testing::Test {
protected:
    // DeleteContents runs before the builder because Restart calls this on a document that is
    // already filled. The modified flag, the hints and the dialog records are cleared after
    // building, and the state count is read last, so tests measure from here: States + 1 means one
    // recorded change since the model was built.
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
        StructBuilder b(Doc);
        const double xy[6][2] = {{0, 0}, {5, 0}, {10, 0}, {0, 2}, {5, 4}, {10, 4}};
        for (int i = 0; i < 6; ++i)
            b.Node(i + 1, xy[i][0], xy[i][1], 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        // The corners go round the outline: 1, 2, 5, 4 is (0,0), (5,0), (5,4), (0,2). Written as
        // 1, 2, 4, 5 the sides would cross and the shape would no longer be the trapezoid whose
        // centroid the tests expect.
        AddShell(1, {1, 2, 5, 4});
        AddShell(2, {2, 3, 6, 5});
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
        Host.ClearRecords();
        States = Doc.GetStateCount();
    }
    // View is declared after Doc and so is destroyed first; removing it here keeps the document
    // from holding a pointer to a dead view. It also lets Restart add the same view again without
    // listing it twice.
    void TearDown() override { Doc.RemoveView(&View); }
    // The fixture's model afresh.
    void Restart()
    {
        // SetUp reads States again as well, so a loop over cases can compare with it after each
        // restart.
        TearDown();
        SetUp();
    }

    // Appends straight to the document's list, without checking that the id is new or that the
    // nodes exist. The corner order is kept as given.
    void AddShell(int id, std::array<int, 4> nodes)
    {
        pqShell4 s;
        s.Id = id;
        for (int k = 0; k < 4; ++k)
            s.Nodes[k] = nodes[k];
        Doc.Shell4s.push_back(s);
    }
    // Sets the flag bits directly instead of running a selection command, so the selecting itself
    // adds no hint and no state to what a test counts. Beams are left as they are.
    void SelectAllNodesAndShells()
    {
        for (pqNd& n : Doc.Nodes)
            n.Flags |= RECORD_SELECTED;
        for (pqShell4& s : Doc.Shell4s)
            s.Flags |= RECORD_SELECTED;
    }
    // TRUE means that the command was routed to a handler, not that it did its work: refused
    // commands and the failing node lookup pass here too. ASSERT_TRUE leaves only this helper, so
    // the calling test carries on after a failure.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // The host records dialogs as well, so those are filtered out. An empty result means that no
    // message box appeared, even if a dialog did.
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name);
        return texts;
    }

    // Members are built in this order and destroyed in reverse. The sandbox therefore stands
    // before the document exists and until it is gone, and Host outlives Use, which refers to it.
    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST_F(GroupCommands, GroupGeometryExtentsAndCentroids)
{
    // The last argument is the axis, 0 for x and 1 for y. Shell 1 reaches from 0 to 5 in x and up
    // to 4 in y, at node 5.
    EXPECT_EQ(get_min_coordinate(Doc.Nodes, Doc.Shell4s[0], 0), 0.0);
    EXPECT_EQ(get_max_coordinate(Doc.Nodes, Doc.Shell4s[0], 1), 4.0);
    EXPECT_EQ(get_min_coordinate(Doc.Nodes, Doc.Shell4s[1], 0), 5.0);
    double c[3];
    // The trapezoid's area is (2 + 4) / 2 * 5 = 15. Its height 2 + 0.4x gives a first moment of
    // 125/3 over x = 0 to 5, and dividing by 15 gives 125/45, about 2.78. The group's nodes 1 and
    // 2 have no say once there is a shell: both lie at y = 0, yet y comes out as 70/45.
    calculate_group_centroid(Group("A", {1, 2}, {1}), Doc.Nodes, Doc.Shell4s, c);
    EXPECT_NEAR(c[0], 125.0 / 45.0, 1e-12) << "area-weighted, not the corners' mean 2.5";
    EXPECT_NEAR(c[1], 70.0 / 45.0, 1e-12);
    // Shell 2 has area 20 and its centroid at x = 7.5, so the sum is (41.67 + 150) / 35, about
    // 5.48. A plain mean of the two centroids would give about 5.14.
    calculate_group_centroid(Group("AB", {}, {1, 2}), Doc.Nodes, Doc.Shell4s, c);
    EXPECT_NEAR(c[0], (15 * 125.0 / 45.0 + 20 * 7.5) / 35, 1e-12);
    // Node 99 does not exist and is left out of both the sum and the count: (0 + 10) / 2 = 5.
    // Dividing by three would give 3.33.
    calculate_group_centroid(Group("nodes", {1, 3, 99}), Doc.Nodes, Doc.Shell4s, c);
    EXPECT_DOUBLE_EQ(c[0], 5.0) << "no Shell4: the mean of the nodes there are";
    EXPECT_DOUBLE_EQ(c[1], 0.0);
    // A missing corner is an error when a shell's extent is taken, unlike the missing node in a
    // group's own list above.
    Doc.Shell4s[0].Nodes[2] = 99;
    EXPECT_THROW(get_max_coordinate(Doc.Nodes, Doc.Shell4s[0], 0), pqException);
}

// Suffix _1 stands for the shells on the side of larger x and _2 for those on the side of smaller
// x, and a side without shells makes no group. The line x = 0 has no _2 and the line x = 10 no _1,
// which leaves four groups from three lines.
TEST_F(GroupCommands, SlabStripsMakeTwoSidesPerLineWithCentroidsAndFollowingIds)
{
    SelectAllNodesAndShells();
    // This earlier pair shows that new groups go after the existing ones and that ids continue
    // from 7, giving 8 to 11, rather than from the length of the list.
    pqResultantGroup earlier;
    earlier.Id = 7;
    earlier.Name = "Earlier";
    Doc.ResultantGroupList.push_back(earlier);
    Doc.GroupList.push_back(Group("Earlier", {1}, {1}));
    // One empty result is enough to see whether the command clears the list.
    Doc.EigenResults.resize(1);
    Host.ExpectOk("CGenerateSlabStripGroupsDlg", {{"Prefix", "Strip"}, {"Plane", "0"}, {"Direction", "0"}});
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    EXPECT_EQ(GroupNames(Doc),
              (std::vector<std::string>{"Earlier", "Strip00001_1", "Strip00002_1", "Strip00002_2", "Strip00003_2"}));
    // Both groups of the line x = 5 hold nodes 2 and 5 but opposite shells. The reference point
    // follows the shells and not the nodes: Strip00001_1 has its nodes at x = 0 and its point at
    // about 2.78.
    struct Expected {
        std::vector<int32_t> nodes, shells;
        int id;
        double x, y;
    } expected[] = {{{1, 4}, {1}, 8, 125.0 / 45.0, 70.0 / 45.0},
                    {{2, 5}, {2}, 9, 7.5, 2.0},
                    {{2, 5}, {1}, 10, 125.0 / 45.0, 70.0 / 45.0},
                    {{3, 6}, {2}, 11, 7.5, 2.0}};
    ASSERT_EQ(Doc.ResultantGroupList.size(), 5u);
    // Index i + 1 steps over the Earlier pair. A named group and its resultant group stand at the
    // same index and share a name.
    for (int i = 0; i < 4; ++i) {
        const pqNamedSelection& g = Doc.GroupList[i + 1];
        const pqResultantGroup& r = Doc.ResultantGroupList[i + 1];
        EXPECT_EQ(g.Nodes, expected[i].nodes) << g.Name;
        EXPECT_EQ(g.Shell4s, expected[i].shells) << g.Name;
        EXPECT_EQ(r.Id, expected[i].id) << g.Name;
        EXPECT_EQ(r.Name, g.Name);
        EXPECT_EQ(r.RefPointOption, 0);
        EXPECT_NEAR(r.x, expected[i].x, 1e-12) << g.Name;
        EXPECT_NEAR(r.y, expected[i].y, 1e-12) << g.Name;
        EXPECT_EQ(r.z, 0.0);
    }
    EXPECT_EQ(Messages(), (std::vector<CString>{"4 shell4 groups are generated."}));
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
    EXPECT_TRUE(Doc.EigenResults.empty()) << "an unlocked model's results go with the change";
    // One hint for the whole command, not one for each group made.
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{-1}));
}

TEST_F(GroupCommands, SlabStripsAlongTheOtherAxisOfAnotherPlane)
{
    // The same slab stood up in the Y-Z plane at x = 0.5 (plane 2), its lines across z
    // (direction 1).
    for (pqNd& n : Doc.Nodes) {
        // z has to take the old x before x is overwritten. The other way round every node would
        // end at z = 0.5 and the three strip lines would fall into one.
        n.z = n.x;
        n.x = 0.5;
    }
    SelectAllNodesAndShells();
    Host.ExpectOk("CGenerateSlabStripGroupsDlg", {{"Prefix", "P"}, {"Plane", "2"}, {"Direction", "1"}});
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    EXPECT_EQ(GroupNames(Doc), (std::vector<std::string>{"P00001_1", "P00002_1", "P00002_2", "P00003_2"}));
    Host.ClearRecords();
    // The first run's groups start with P, so Q passes the name check, and the shells are still
    // selected. What is left to refuse is the plane, since z runs from 0 to 10.
    Host.ExpectOk("CGenerateSlabStripGroupsDlg", {{"Prefix", "Q"}, {"Plane", "0"}});
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    EXPECT_EQ(Messages(), (std::vector<CString>{"Some shells are not in the strip plane"})) << "X-Y: z varies";
}

TEST_F(GroupCommands, SlabStripRefusalsChangeNothing)
{
    // Two name rules meet here. The prefix must not occur inside an existing name, compared with
    // case, and an empty prefix occurs in any name. Besides that, no generated name may equal an
    // existing one when case is ignored: "Strip" is not inside "strip00002_1", but the generated
    // Strip00002_1 matches it.
    struct Case {
        const char* what;
        std::vector<std::string> groups;
        const char* prefix;
        bool selectShells;
        double nodeZ;  // of node 6
        const char* message;
    } cases[] = {
        {"empty prefix with any group", {"A"}, "", true, 0, "Strip name prefix is not valid because of an existing group name"},
        {"substring", {"MySlab"}, "S", true, 0, "Strip name prefix is not valid because of an existing group name"},
        {"a generated name taken without regard to case", {"strip00002_1"}, "Strip", true, 0,
         "Strip name prefix is not valid because of an existing group name"},
        {"no shell selected", {}, "Strip", false, 0, "No shells are selected"},
        {"off the plane by a hair", {}, "Strip", true, 1e-12, "Some shells are not in the strip plane"},
    };
    for (const Case& c : cases) {
        // The groups, flags and moved node of one case would otherwise carry over into the next.
        Restart();
        for (const std::string& name : c.groups)
            Doc.GroupList.push_back(Group(name, {1}));
        // Nodes are selected in every case, so the case without shells fails for the shells alone.
        for (pqNd& n : Doc.Nodes)
            n.Flags |= RECORD_SELECTED;
        if (c.selectShells)
            for (pqShell4& s : Doc.Shell4s)
                s.Flags |= RECORD_SELECTED;
        Doc.Nodes[5].z = c.nodeZ;
        // Taken after the case's own edits, so any difference can only come from the command.
        const std::string before = ModelText(Doc);
        Host.ExpectOk("CGenerateSlabStripGroupsDlg", {{"Prefix", c.prefix}});
        Run(ID_GENERATEDESIGNSTRIPGROUP);
        EXPECT_EQ(Messages(), (std::vector<CString>{c.message})) << c.what;
        EXPECT_EQ(ModelText(Doc), before) << c.what;
        EXPECT_EQ(Doc.GetStateCount(), States) << c.what;
        EXPECT_FALSE(Doc.IsModified()) << c.what;
    }
    Restart();
    // The existing group and the four generated ones make five. None of the generated names, such
    // as S00001_1, equals "slab" either.
    Doc.GroupList.push_back(Group("slab", {1}));
    SelectAllNodesAndShells();
    Host.ExpectOk("CGenerateSlabStripGroupsDlg", {{"Prefix", "S"}});
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    EXPECT_EQ(Doc.GroupList.size(), 5u) << "the test is case-sensitive: S is not in slab";
}

TEST_F(GroupCommands, SlabStripsWithoutLinesStillNotifyAndUndoPutsTheModelBack)
{
    // Strip lines come from the selected nodes, so with shells alone there are none. That is not
    // treated as an error: the command reports zero groups, marks the model modified and records a
    // state.
    for (pqShell4& s : Doc.Shell4s)
        s.Flags |= RECORD_SELECTED;
    Host.ExpectOk("CGenerateSlabStripGroupsDlg");
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    EXPECT_EQ(Messages(), (std::vector<CString>{"0 shell4 groups are generated."}));
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
    EXPECT_TRUE(Doc.IsModified());

    SelectAllNodesAndShells();
    // The line x = 0 is still found through node 4, so there are four groups as before, and only
    // the first one loses a node.
    Doc.Nodes[0].Flags &= ~RECORD_SELECTED;
    Doc.NotifyModelChanged(-1);  // a checkpoint to come back to, selection and all
    const std::string before = ModelText(Doc);
    Host.ExpectOk("CGenerateSlabStripGroupsDlg");
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    ASSERT_EQ(Doc.GroupList.size(), 4u);
    EXPECT_EQ(Doc.GroupList[0].Nodes, (std::vector<int32_t>{4})) << "only the selected nodes of the line";
    ASSERT_TRUE(Doc.CanUndo());
    // One step back takes away the named groups and the resultant groups together.
    Doc.Undo();
    EXPECT_TRUE(Doc.GroupList.empty());
    EXPECT_TRUE(Doc.ResultantGroupList.empty());
    EXPECT_EQ(ModelText(Doc), before);
}

TEST_F(GroupCommands, SlabStripsOverAMissingNodeEndWithTheLookupErrorInTheHistory)
{
    SelectAllNodesAndShells();
    Doc.Shell4s[1].Nodes[2] = 99;
    Host.ExpectOk("CGenerateSlabStripGroupsDlg");
    Run(ID_GENERATEDESIGNSTRIPGROUP);
    // Shell 1 is intact, yet no group is left behind for it: the command adds all its groups or
    // none. The failure records no state and shows no message box, and Run still sees the command
    // as handled.
    EXPECT_TRUE(Doc.GroupList.empty());
    EXPECT_TRUE(Doc.ResultantGroupList.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Doc.GetStateCount(), States);
    ASSERT_FALSE(Doc.CommandState.History.empty());
    EXPECT_NE(Doc.CommandState.History.back().Find("error finding node 99"), -1);
}

TEST_F(GroupCommands, SelectByGroupsMergesTheChosenGroupsAndSkipsFrozen)
{
    // Item1 in the scripts below is A and Item2 is B. C is never chosen, so node 6 must stay
    // unselected throughout.
    Doc.GroupList = {Group("A", {1, 2}, {1}), Group("B", {2, 3}, {}, {2}), Group("C", {6})};
    Doc.Nodes[2].Flags |= RECORD_FROZEN;  // node 3
    // SelectOperation 1 unselects and 2 reverses; left out, it selects. In the reverse case node 1
    // starts selected and goes off, while node 2, in both A and B, goes on. Toggled once for each
    // group, it would end up off again. Choosing nothing sends no hint at all.
    struct Case {
        const char* what;
        Values script;
        std::vector<int> before;  // selected nodes
        std::vector<int> nodes, members, shells;
        std::vector<LPARAM> hints;
    } cases[] = {
        {"A and B share node 2; node 3 is frozen", {{"Item1", "1"}, {"Item2", "1"}}, {}, {1, 2}, {2}, {1}, {0x3F8000B}},
        {"reverse toggles a shared node once", {{"Item1", "1"}, {"Item2", "1"}, {"SelectOperation", "2"}}, {1},
         {2}, {2}, {1}, {0x3F8000B}},
        {"unselect B", {{"Item2", "1"}, {"SelectOperation", "1"}}, {2}, {}, {}, {}, {0x3F80003}},
        {"nothing chosen", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Only the selected bit is cleared, so node 3 stays frozen through all the cases.
        for (pqNd& n : Doc.Nodes)
            n.Flags &= ~RECORD_SELECTED;
        for (pqBm& m : Doc.Beams)
            m.Flags &= ~RECORD_SELECTED;
        for (pqShell4& s : Doc.Shell4s)
            s.Flags &= ~RECORD_SELECTED;
        for (int id : c.before)
            Doc.Nodes[id - 1].Flags |= RECORD_SELECTED;
        View.Hints.clear();
        Host.ExpectOk("CSelectByPropertiesDlg", c.script);
        Run(ID_SELECTNAME);
        EXPECT_TRUE(Host.ScriptDone()) << c.what;
        EXPECT_EQ(SelectedIds(Doc.Nodes), c.nodes) << c.what;
        EXPECT_EQ(SelectedIds(Doc.Beams), c.members) << c.what;
        EXPECT_EQ(SelectedIds(Doc.Shell4s), c.shells) << c.what;
        EXPECT_EQ(View.Hints, c.hints) << c.what;
        // Selecting is not an edit of the model: it neither marks the document modified nor adds a
        // step to undo.
        EXPECT_FALSE(Doc.IsModified()) << c.what;
        EXPECT_EQ(Doc.GetStateCount(), States) << c.what;
    }
}

TEST_F(GroupCommands, GroupsDialogEditsOnOkAndCancelPutsTheListBack)
{
    Doc.GroupList = {Group("A", {1, 2}), Group("B", {3}), Group("C", {4})};
    Doc.Nodes[1].Flags |= RECORD_SELECTED;  // node 2
    Doc.Nodes[4].Flags |= RECORD_SELECTED;  // node 5
    Doc.Shell4s[1].Flags |= RECORD_SELECTED;
    const auto kept = Doc.GroupList;

    Host.ExpectCancel("CNamedSelectionDlg");
    Run(ID_NAMEDSELECTION);
    EXPECT_EQ(Doc.GroupList, kept);
    EXPECT_EQ(Doc.GetStateCount(), States);

    // Duplicate names, even in another case, and empty or overlong names are refused.
    for (const std::string& bad : std::vector<std::string>{"b", "", std::string(128, 'x')}) {
        // "b" clashes with group B and 128 characters are too many. A refused OK surfaces as
        // DialogScriptError, and the script is cleared afterwards so that nothing of it reaches
        // the next dialog.
        Host.ExpectOk("CNamedSelectionDlg", {{"Groups[0].Name", CString(bad)}});
        EXPECT_THROW(Run(ID_NAMEDSELECTION), DialogScriptError) << bad;
        Host.ClearScript();
        EXPECT_EQ(Doc.GroupList, kept) << bad;
    }

    Doc.EigenResults.resize(1);
    // The selection is nodes 2 and 5 and shell 2. Action 2 takes it out of A, so {1, 2} becomes
    // {1}; action 1 adds it to B, so {3} becomes {2, 3, 5}; action 3 deletes C. The deleted row
    // still counts while the dialog is open, which is why the new one has index 3.
    Host.ExpectOk("CNamedSelectionDlg", {{"Groups[0].Name", "Renamed"},
                                         {"Groups[0].Action", "2"},
                                         {"Groups[1].Action", "1"},
                                         {"Groups[2].Action", "3"},
                                         {"Groups.rows", "4"},
                                         {"Groups[3].Name", "c"}});
    Run(ID_NAMEDSELECTION);
    ASSERT_EQ(Doc.GroupList.size(), 3u) << "a deleted group frees its name for a new one";
    EXPECT_EQ(Doc.GroupList[0], Group("Renamed", {1}));
    EXPECT_EQ(Doc.GroupList[1], Group("B", {2, 3, 5}, {2}));
    EXPECT_EQ(Doc.GroupList[2], Group("c", {2, 5}, {2})) << "a new row is the selection";
    EXPECT_TRUE(Doc.EigenResults.empty());
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{-1})) << "results cleared: everything redrawn";
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // Locked: the change is kept, the results too.
    Doc.ModelLocked = 1;
    Doc.EigenResults.resize(1);
    View.Hints.clear();
    // Cutting three rows down to two drops the last group.
    Host.ExpectOk("CNamedSelectionDlg", {{"Groups.rows", "2"}});
    Run(ID_NAMEDSELECTION);
    EXPECT_EQ(Doc.GroupList.size(), 2u);
    EXPECT_EQ(Doc.EigenResults.size(), 1u);
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{0x3F80000}));
    EXPECT_EQ(Doc.GetStateCount(), States + 2);
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(GroupCommands, NewResultantGroupTakesTheSelectionAndTheNextId)
{
    pqResultantGroup earlier;
    earlier.Id = 5;
    Doc.ResultantGroupList = {earlier};
    Host.ExpectOk("CShellNodalResultantGroup", {{"Name", "Edge"}});
    Run(ID_SHELL4NODALRESULTANTGROUP);
    EXPECT_EQ(Messages(), (std::vector<CString>{"Select the Shell4s and the nodes of the group first."}));
    EXPECT_TRUE(Doc.GroupList.empty());

    Doc.Nodes[1].Flags |= RECORD_SELECTED;
    Doc.Nodes[4].Flags |= RECORD_SELECTED;
    Doc.Shell4s[0].Flags |= RECORD_SELECTED;
    // Selected on purpose: the beam must not get into the new group and must be unselected
    // afterwards.
    Doc.Beams[0].Flags |= RECORD_SELECTED;
    Doc.GroupList = {Group("EDGE", {1})};
    Host.ExpectOk("CShellNodalResultantGroup", {{"Name", "Edge"}});
    EXPECT_THROW(Run(ID_SHELL4NODALRESULTANTGROUP), DialogScriptError) << "the name is taken without regard to case";
    Host.ClearScript();
    Doc.GroupList.clear();

    // Option 0 computes the centroid of shell 1, and option 1 takes the typed point as it stands.
    // "Edge 2" is accepted beside "Edge" because the whole name counts here, not a part of it as
    // with the strip prefix.
    struct Case {
        Values script;
        int option;
        double x, y, z;
    } cases[] = {{{{"Name", "Edge"}}, 0, 125.0 / 45.0, 70.0 / 45.0, 0},
                 {{{"Name", "Edge 2"}, {"Option", "1"}, {"X", "5"}, {"Y", "2"}, {"Z", "-1"}}, 1, 5, 2, -1}};
    for (const Case& c : cases) {
        Doc.Nodes[1].Flags |= RECORD_SELECTED;
        Doc.Nodes[4].Flags |= RECORD_SELECTED;
        Doc.Shell4s[0].Flags |= RECORD_SELECTED;
        Host.ExpectOk("CShellNodalResultantGroup", c.script);
        Run(ID_SHELL4NODALRESULTANTGROUP);
        const pqResultantGroup& r = Doc.ResultantGroupList.back();
        // There is an entry before the last one even in the first case, because the list starts
        // with the group of id 5.
        EXPECT_EQ(r.Id, Doc.ResultantGroupList[Doc.ResultantGroupList.size() - 2].Id + 1);
        EXPECT_EQ(r.Name, Doc.GroupList.back().Name);
        EXPECT_EQ(r.RefPointOption, c.option);
        EXPECT_NEAR(r.x, c.x, 1e-12);
        EXPECT_NEAR(r.y, c.y, 1e-12);
        EXPECT_NEAR(r.z, c.z, 1e-12);
        EXPECT_EQ(Doc.GroupList.back(), Group(r.Name, {2, 5}, {1}));
        EXPECT_EQ(SelectedIds(Doc.Nodes), (std::vector<int>{2, 5}));
        EXPECT_EQ(SelectedIds(Doc.Shell4s), (std::vector<int>{1}));
        EXPECT_TRUE(SelectedIds(Doc.Beams).empty()) << "everything else is unselected";
    }
    EXPECT_EQ(Doc.ResultantGroupList[1].Id, 6);
    EXPECT_EQ(Doc.ResultantGroupList[2].Id, 7);
    // Only the two successful runs count; the missing selection and the taken name recorded
    // nothing.
    EXPECT_EQ(Doc.GetStateCount(), States + 2);
}

TEST_F(GroupCommands, ResultantGroupsTableEditsDeletesAndShowsOnlyWhenLocked)
{
    Doc.GroupList = {Group("A", {1, 2}, {1}), Group("B", {3}, {2})};
    for (int i = 0; i < 2; ++i) {
        pqResultantGroup r;
        r.Id = i + 1;
        r.Name = Doc.GroupList[i].Name;
        r.RefPointOption = 1;
        Doc.ResultantGroupList.push_back(r);
    }
    // Two edits under one OK: row 0 goes from option 1 to option 0, and keeping one row drops the
    // entry of B. Together they record a single state.
    Host.ExpectOk("CShell4NamedSelectionDataDlg", {{"Groups[0].Option", "0"}, {"Groups.rows", "1"}});
    Run(ID_SHELL4NODALRESULTANTGROUPS);
    ASSERT_EQ(Doc.ResultantGroupList.size(), 1u);
    EXPECT_EQ(Doc.ResultantGroupList[0].RefPointOption, 0);
    EXPECT_NEAR(Doc.ResultantGroupList[0].x, 125.0 / 45.0, 1e-12) << "option 0 takes the group's centroid";
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    Doc.ModelLocked = 1;
    Host.ExpectOk("CShell4NamedSelectionDataDlg", {{"Groups[0].Option", "1"}});
    EXPECT_THROW(Run(ID_SHELL4NODALRESULTANTGROUPS), DialogScriptError) << "a locked table only shows";
    Host.ClearScript();
    // OK without an edit is accepted on a locked table and records nothing.
    Host.ExpectOk("CShell4NamedSelectionDataDlg");
    Run(ID_SHELL4NODALRESULTANTGROUPS);
    EXPECT_EQ(Doc.ResultantGroupList[0].RefPointOption, 0);
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST_F(GroupCommands, EachCommandRunsFromItsKeywordAndAlias)
{
    // A command without a separate alias repeats its keyword and simply runs twice. Where the
    // dialog is null nothing is scripted, so the check on the records is what shows that the
    // command answered.
    struct Case {
        const char* keyword;
        const char* alias;
        UINT id;
        const char* dialog;
    } cases[] = {
        {"namedselection", "namedsel", ID_NAMEDSELECTION, "CNamedSelectionDlg"},
        {"selectname", "selname", ID_SELECTNAME, "CSelectByPropertiesDlg"},
        {"shell4nodalresultantgroup", "shell4nodalresultantgroup", ID_SHELL4NODALRESULTANTGROUP,
         "CShellNodalResultantGroup"},
        {"shell4nodalresultantgroups", "shell4nodalresultantgroups", ID_SHELL4NODALRESULTANTGROUPS,
         "CShell4NamedSelectionDataDlg"},
        {"generatedesignstripgroup", "generatedesignstripgroup", ID_GENERATEDESIGNSTRIPGROUP,
         "CGenerateSlabStripGroupsDlg"},
        {"selectbyunitcheckratios", "selectbyunitcheckratios", ID_SELECTBYUNITCHECKRATIOS, "CSelectByUnityRatiosDlg"},
        {"selectconnectedelements", "selectconnectedelements", ID_SELECTCONNECTEDELEMENTS,
         "CSelectElementsByNodesDlg"},
        {"freezeexceptlevel", "freezeexceptlevel", ID_FREEZEEXCEPTLEVEL, nullptr},
        {"selectsection", "selsec", ID_SELECTSECTION, "CSelectByPropertiesDlg"},
        {"selectthickness", "selthick", ID_SELECTTHICKNESS, "CSelectByPropertiesDlg"},
        {"selectmaterial", "selmat", ID_SELECTMATERIAL, "CSelectByPropertiesDlg"},
        {"selectorient", "selorient", ID_SELECTORIENT, "CSelectByPropertiesDlg"},
        {"selectrcbeam", "selrcbeam", ID_SELECTRCBEAM, "CSelectByPropertiesDlg"},
        {"selectrccolumn", "selrccol", ID_SELECTRCCOLUMN, "CSelectByPropertiesDlg"},
        {"selectrcplate", "selrcplate", ID_SELECTRCPLATE, "CSelectByPropertiesDlg"},
    };
    for (const Case& c : cases) {
        for (const char* typed : {c.keyword, c.alias}) {
            const UINT id = trelvo::test::TypedCommand(typed);
            EXPECT_EQ(id, c.id) << typed;
            // Cleared for each run, so that a record left by the previous command cannot satisfy
            // the check below.
            Host.ClearRecords();
            if (c.dialog)
                Host.ExpectCancel(c.dialog);
            Run(id);
            EXPECT_TRUE(Host.ScriptDone()) << typed;
            EXPECT_FALSE(Host.Records().empty()) << typed << " showed nothing";
        }
    }
    EXPECT_EQ(Doc.GetStateCount(), States);
}
