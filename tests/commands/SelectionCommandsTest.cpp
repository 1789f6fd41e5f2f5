// Selection by id range and by box, and freezing all but a plane or a level, through the
// document's routing with scripted dialogs: what gets selected or frozen, the hints, the
// modified flag, and that no undo state is taken.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "commands/SelectionEngines.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelTools/pqInCube.h"
#include "tests/support/DocumentCommandFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SelectionMarks.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;
using trelvo::test::HintView;
using trelvo::test::SelectedIds;
using trelvo::test::VisibleIds;

// Nodes 1..12 on a column line: node i at (0, i - 1, 0) for i <= 6, and at (1, i - 7, 0) after;
// members join consecutive nodes of each line; node 12 has a support.
class SelectionCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        // Starts from an empty model, so the ids and array positions used by the tests come from
        // the builder calls below alone.
        Doc.DeleteContents();
        StructBuilder b(Doc);
        for (int i = 1; i <= 12; ++i)
            b.Node(i, i <= 6 ? 0 : 1, i <= 6 ? i - 1 : i - 7, 0);
        for (int i = 1; i <= 5; ++i)
            b.Beam(i, i, i + 1);
        // Member i joins nodes i + 1 and i + 2, so member 6 joins 7 and 8, and member 10 joins 11
        // and 12. Nodes 6 and 7 stay unjoined, which keeps the two lines separate.
        for (int i = 6; i <= 10; ++i)
            b.Beam(i, i + 1, i + 2);
        b.Support(12);
        // Building the model may leave the modified flag, hints and records behind. They are
        // cleared last, so each test sees just what its command did.
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
        Host.ClearRecords();
        // The undo count to compare against; the tests expect it to stay the same through each
        // selection or freeze command.
        States = Doc.GetStateCount();
    }
    // View is destroyed before Doc, being declared after it, so it must be detached first.
    void TearDown() override { Doc.RemoveView(&View); }
    // Clears the selection marks of nodes and members, the flag and the hints. Frozen marks and
    // the host's records stay, so a frozen member remains frozen from case to case and beeps keep
    // adding up.
    void Reset()
    {
        for (pqNd& n : Doc.Nodes)
            n.Flags &= ~RECORD_SELECTED;
        for (pqBm& m : Doc.Beams)
            m.Flags &= ~RECORD_SELECTED;
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
    }

    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    // Counts the beeps since the records were last cleared; each comparison adds 0 or 1.
    int Beeps() const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::Beep;
        return n;
    }

    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST(InCube, BoundsAreInclusiveCornersInEitherOrderAndElementsNeedEveryNode)
{
    const double a[3] = {0, 0, 0}, b[3] = {2, 3, 4};
    // A point on a face or corner is inside and there is no tolerance: 2.0000001 against 2 and
    // -1e-12 against 0 are both outside. 0.0 / 0.0 gives NaN, which must not pass as inside.
    struct Case {
        double p[3];
        bool inside;
    } cases[] = {{{1, 1, 1}, true}, {{2, 3, 4}, true}, {{0, 1.5, 4}, true}, {{2.0000001, 1, 1}, false},
                 {{1, -1e-12, 1}, false}, {{1, 1, 0.0 / 0.0}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(incube(a, b, c.p), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        // Swapping the corners must give the same answer, since a user may type the larger
        // coordinate first.
        EXPECT_EQ(incube(b, a, c.p), c.inside) << "swapped corners";
    }
    pqNd nodes[2];
    nodes[0].x = 1, nodes[0].y = 1, nodes[0].z = 1;
    nodes[1].x = 1, nodes[1].y = 1, nodes[1].z = 4;
    // This overload takes an element's nodes and their number. The second node lies on the face z
    // = 4 and still counts; at 4.5 it takes the whole element out.
    EXPECT_TRUE(incube(a, b, nodes, 2));
    nodes[1].z = 4.5;
    EXPECT_FALSE(incube(a, b, nodes, 2)) << "one node outside";
}

TEST(SelectByIdRange, StepsBoundsAndOperations)
{
    // The range visits from, from + step and so on, and then the end itself: 1 to 10 by 4 gives 1,
    // 5, 9, 10. Operation 0 selects, 1 unselects, anything else reverses. Unselecting 1 to 12 by 2
    // hits 1 and 3 but not 2, so 2 stays. With a step of INT_MAX, 1 + step would overflow an int,
    // so the walk must end without wrapping round.
    struct Case {
        const char* what;
        int from, to, step, operation;
        std::vector<int> selectedBefore;
        std::vector<int> selectedAfter;
        bool affected;
    } cases[] = {
        {"1 to 10 step 4 takes the end too", 1, 10, 4, 0, {}, {1, 5, 9, 10}, true},
        {"step 0 counts as 1", 3, 5, 0, 0, {}, {3, 4, 5}, true},
        {"a negative step counts as 1", 3, 5, -7, 0, {}, {3, 4, 5}, true},
        {"5 to 5", 5, 5, 3, 0, {}, {5}, true},
        {"6 to 5 is empty", 6, 5, 1, 0, {}, {}, false},
        {"unselect", 1, 12, 2, 1, {1, 2, 3}, {2}, true},
        {"reverse", 1, 3, 1, 2, {2}, {1, 3}, true},
        {"reverse by any other value", 1, 3, 1, 7, {2}, {1, 3}, true},
        {"a huge step does not wrap", 1, INT_MAX, INT_MAX, 0, {}, {1}, true},
        {"past the last id", 20, 30, 1, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        // Ids are given in rising order, as the container's sorting expects, so the node with a
        // given id sits at index id - 1.
        IdSortedRecordVector<pqNd> nodes(12);
        for (int i = 0; i < 12; ++i)
            nodes[i].Id = i + 1;
        for (int id : c.selectedBefore)
            nodes[id - 1].Flags |= RECORD_SELECTED;
        nodes[11].Flags |= RECORD_FROZEN;
        // The return value tells the caller whether the range touched a node; it is false for a
        // reversed range and for ids past the last one.
        EXPECT_EQ(SelectNodesByIdRange(nodes, c.from, c.to, c.step, c.operation), c.affected) << c.what;
        EXPECT_EQ(SelectedIds(nodes), c.selectedAfter) << c.what;
    }
}

TEST_F(SelectionCommands, SelectByIdsMarksModifiedUpdatesAndTakesNoUndoState)
{
    // The member case leaves Step out, which does not matter: from 2 to 3 with the end included
    // gives 2 and 3 for any step. The model has no shells, so that case ends like the empty range,
    // without a hint.
    struct Case {
        UINT id;
        Values script;
        std::vector<int> nodes, members;
        std::vector<LPARAM> hints;
    } cases[] = {
        {ID_SELECTNODE, {{"From", "1"}, {"To", "10"}, {"Step", "4"}}, {1, 5, 9, 10}, {}, {0x40001}},
        {ID_SELECTMEMBER, {{"From", "2"}, {"To", "3"}}, {}, {2, 3}, {0x3FC0002}},
        {ID_SELECTNODE, {{"From", "6"}, {"To", "5"}}, {}, {}, {}},
        {ID_SELECTSHELL, {{"From", "1"}, {"To", "9"}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts without marks, flag or hints, so what one command selected cannot
        // satisfy the check of the next.
        Reset();
        Host.ExpectOk("CSelectByIDsDlg", c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_EQ(SelectedIds(Doc.Nodes), c.nodes) << c.id;
        EXPECT_EQ(SelectedIds(Doc.Beams), c.members) << c.id;
        EXPECT_EQ(View.Hints, c.hints) << c.id;
        // The modified flag and the update go together: a command that changed nothing must cause
        // neither.
        EXPECT_EQ(Doc.IsModified(), !c.hints.empty()) << c.id;
        EXPECT_EQ(Doc.GetStateCount(), States) << c.id;
    }
}

TEST_F(SelectionCommands, CancelChangesNothing)
{
    // One dialog of each sort: by ids, by box and by plane. The checks come after the three, so a
    // change by any of them shows.
    Host.ExpectCancel("CSelectByIDsDlg");
    Run(ID_SELECTBRICK);
    Host.ExpectCancel("CSelect3dDlg");
    Run(ID_SELECTCOORDINATE);
    Host.ExpectCancel("CFreezeAllExeptPlaneDlg");
    Run(ID_FREEZEEXCEPT);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_FALSE(Doc.IsModified());
    // The box command beeps after OK, so silence here shows that Cancel leaves before that point.
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(VisibleIds(Doc.Nodes).size() == 12);
}

TEST_F(SelectionCommands, SelectByCoordinatesTakesWholeElementsSkipsFrozenAndBeeps)
{
    Doc.Nodes[2].Flags |= RECORD_FROZEN;  // node 3, inside the box
    Doc.Beams[0].Nodes[1] = 99;           // member 1 names a missing node
    // The X corners are given in reverse. The box is x from -0.5 to 0.5 and y from 0 to 3, which
    // holds nodes 1 to 4 of the first line and none of the line at x = 1.
    Host.ExpectOk("CSelect3dDlg", {{"X1", "0.5"}, {"X2", "-0.5"}, {"Y1", "0"}, {"Y2", "3"}, {"Z1", "-1"},
                                    {"Z2", "1"}});
    Run(ID_SELECTCOORDINATE);
    EXPECT_EQ(SelectedIds(Doc.Nodes), (std::vector<int>{1, 2, 4}));
    // Members 2 and 3 both end at the frozen node 3 and are still taken: an element is judged by
    // where its nodes are, not by their marks. Member 1 cannot be placed because of the missing
    // node and is passed over.
    EXPECT_EQ(SelectedIds(Doc.Beams), (std::vector<int>{2, 3})) << "member 4 ends at y = 4";
    // One update covers both kinds: 0x40001 for nodes combined with 0x3FC0002 for members gives
    // 0x3FC0003.
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{0x3FC0003}));
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.GetStateCount(), States);
    EXPECT_EQ(Beeps(), 1);

    // An empty box changes nothing yet still beeps.
    View.Hints.clear();
    // X alone is enough to miss the model, whose nodes lie at x = 0 and x = 1.
    Host.ExpectOk("CSelect3dDlg", {{"X1", "50"}, {"X2", "60"}});
    Run(ID_SELECTCOORDINATE);
    EXPECT_TRUE(View.Hints.empty());
    // The records were not cleared in between, so this is the first beep plus one more.
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(SelectionCommands, FreezeAllExceptPlaneKeepsTheSlabClearsTheSelectionAndDoesNotAccumulate)
{
    // The slab reaches the tolerance to each side of the plane: at coordinate 3 it runs from y =
    // 2.5 to 3.5. Node 10 lies at y = 3, node 4 is moved onto the face, and nodes 3, 5, 9 and 11
    // at y = 2 or 4 fall outside.
    Doc.DataOptions.ModelTolerance = 0.5;
    Doc.Nodes[3].y = 3.5;  // node 4 on the slab's face
    Doc.Nodes[0].Flags |= RECORD_SELECTED;
    Doc.Beams[0].Flags |= RECORD_SELECTED;
    Doc.Supports[0].Flags |= RECORD_SELECTED;
    Host.ExpectOk("CFreezeAllExeptPlaneDlg", {{"Plane", "0"}, {"Coordinate", "3"}});
    Run(ID_FREEZEEXCEPT);
    EXPECT_EQ(VisibleIds(Doc.Nodes), (std::vector<int>{4, 10}));
    EXPECT_TRUE(VisibleIds(Doc.Beams).empty()) << "no member lies in a horizontal slab";
    EXPECT_TRUE(SelectedIds(Doc.Nodes).empty());
    EXPECT_TRUE(SelectedIds(Doc.Beams).empty());
    EXPECT_EQ(SelectedIds(Doc.Supports).size(), 1u) << "records other than nodes and elements keep their marks";
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{-1}));
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.GetStateCount(), States);

    // Plane 1 is measured along x. Nodes 7, 8, 9, 11 and 12 were frozen by the first command and
    // must be visible again, so each command starts afresh and does not add to the last freeze.
    Host.ExpectOk("CFreezeAllExeptPlaneDlg", {{"Plane", "1"}, {"Coordinate", "1"}});
    Run(ID_FREEZEEXCEPT);
    EXPECT_EQ(VisibleIds(Doc.Nodes), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(VisibleIds(Doc.Beams), (std::vector<int>{6, 7, 8, 9, 10}));

    Host.ExpectOk("CFreezeAllExeptPlaneDlg", {{"Plane", "2"}, {"Coordinate", "0"}});
    Run(ID_FREEZEEXCEPT);
    EXPECT_EQ(VisibleIds(Doc.Nodes).size(), 12u) << "every node lies at z = 0";
}

TEST_F(SelectionCommands, FreezeAllExceptLevelMeasuresAlongTheVerticalAxis)
{
    // Without levels there is nothing to choose from, so the message must be the one record, with
    // no dialog after it.
    Run(ID_FREEZEEXCEPTLEVEL);
    ASSERT_EQ(Host.Records().size(), 1u);
    EXPECT_EQ(Host.Records()[0].name,
              CString("You must define levels first.\nYou can do so from the menu Geometry->Levels."));
    EXPECT_FALSE(Doc.IsModified());

    pqLevel ground, first;
    ground.Id = 1, first.Id = 2;
    first.fElevation = 2;
    Doc.Levels = {ground, first};
    // The choice counts from 0, so 1 is the second level, at elevation 2.
    Host.ExpectOk("CFreezeAllExeptLevelDlg", {{"Level", "1"}});
    Run(ID_FREEZEEXCEPTLEVEL);
    EXPECT_EQ(VisibleIds(Doc.Nodes), (std::vector<int>{3, 9})) << "Y up: the level is y = 2";

    // Z up: lift the second line to z = 2.
    Doc.VerticalAxis = 1;
    for (int i = 6; i < 12; ++i)
        Doc.Nodes[i].z = 2;
    Host.ExpectOk("CFreezeAllExeptLevelDlg", {{"Level", "1"}});
    Run(ID_FREEZEEXCEPTLEVEL);
    // Nodes 7, 8 and 10 to 12 were frozen by the previous level command and are back, so here too
    // a freeze replaces the last one.
    EXPECT_EQ(VisibleIds(Doc.Nodes), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(VisibleIds(Doc.Beams), (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST_F(SelectionCommands, EachCommandRunsFromItsKeywordAndAlias)
{
    struct Case {
        const char* keyword;
        const char* alias;
        UINT id;
        const char* dialog;
    } cases[] = {
        {"selectnode", "seln", ID_SELECTNODE, "CSelectByIDsDlg"},
        {"selectmember", "selm", ID_SELECTMEMBER, "CSelectByIDsDlg"},
        {"selectshell", "sels", ID_SELECTSHELL, "CSelectByIDsDlg"},
        {"selectbrick", "selb", ID_SELECTBRICK, "CSelectByIDsDlg"},
        {"selectcoordinate", "selcoord", ID_SELECTCOORDINATE, "CSelect3dDlg"},
        {"freezeexcept", "freezeex", ID_FREEZEEXCEPT, "CFreezeAllExeptPlaneDlg"},
    };
    // Cancelling each dialog leaves the model as it was, so the keyword and the alias can run one
    // after the other on the same document.
    for (const Case& c : cases) {
        for (const char* typed : {c.keyword, c.alias}) {
            const UINT id = trelvo::test::TypedCommand(typed);
            EXPECT_EQ(id, c.id) << typed;
            Host.ExpectCancel(c.dialog);
            Run(id);
            EXPECT_TRUE(Host.ScriptDone()) << typed;
        }
    }
}

TEST_F(SelectionCommands, SelectByPropertiesMatchesChosenKeysAndOnlyUpdatesTheViews)
{
    // Section 1 goes to members 1, 4, 7 and 10, section 3 to members 3, 6 and 9. Choosing both and
    // leaving out the frozen member 3 gives 1, 4, 6, 7, 9, 10.
    for (int i = 0; i < 10; ++i)
        Doc.Beams[i].Sect = i % 3 + 1;  // sections 1 2 3 1 2 3 ...
    // Three members share criterion number 2 but differ in design type. The number alone must not
    // match: a beam criterion takes type B in either case, a column criterion type C.
    Doc.Beams[0].RcCrit = 2, Doc.Beams[0].RcDesignType = 'C';
    Doc.Beams[1].RcCrit = 2, Doc.Beams[1].RcDesignType = 'b';
    Doc.Beams[2].RcCrit = 2, Doc.Beams[2].RcDesignType = 'B';
    Doc.Beams[2].Flags |= RECORD_FROZEN;
    // The dialog offers the records the document holds, so each list gets ids 1 to 3. Id and place
    // in the list agree here, which lets "Item2" stand for number 2.
    for (int i = 1; i <= 3; ++i) {
        pqSect s;
        s.Id = i;
        Doc.Sections.push_back(s);
        pqBmRcCrit b;
        b.Id = i;
        Doc.BeamRcCriteria.push_back(b);
        pqColRcCrit c;
        c.Id = i;
        Doc.ColumnRcCriteria.push_back(c);
    }
    struct Case {
        const char* what;
        UINT id;
        Values script;
        std::vector<int> members;
    } cases[] = {
        {"sections 1 and 3 (member 3 is frozen)", ID_SELECTSECTION, {{"Item3", "1"}, {"Item1", "1"}}, {1, 4, 6, 7, 9, 10}},
        {"beam criteria 2: lower-case b matches, C and frozen do not", ID_SELECTRCBEAM, {{"Item2", "1"}}, {2}},
        {"column criteria 2", ID_SELECTRCCOLUMN, {{"Item2", "1"}}, {1}},
        {"a criterion nobody uses", ID_SELECTRCCOLUMN, {{"Item3", "1"}}, {}},
    };
    for (const Case& c : cases) {
        Reset();
        Host.ExpectOk("CSelectByPropertiesDlg", c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone()) << c.what;
        EXPECT_EQ(SelectedIds(Doc.Beams), c.members) << c.what;
        EXPECT_EQ(View.Hints, c.members.empty() ? std::vector<LPARAM>{} : std::vector<LPARAM>{0x3FC0002}) << c.what;
        // Selecting by property leaves the document unmodified, unlike selecting by ids or by box.
        EXPECT_FALSE(Doc.IsModified()) << c.what;
        EXPECT_EQ(Doc.GetStateCount(), States) << c.what;
    }
}

// Member 20 runs exactly along z. The end of member 21 is off by 1e-12 in x, which is enough for
// it to match no axis, so neither Item3 nor Item1 takes it. The ten members of the fixture run
// along y and answer to Item2.
TEST_F(SelectionCommands, SelectByOrientationsNeedsExactlyEqualEnds)
{
    StructBuilder b(Doc);
    b.Node(20, 0, 0, 0);
    b.Node(21, 0, 0, 5);
    b.Node(22, 1e-12, 0, 5);
    b.Beam(20, 20, 21);
    b.Beam(21, 20, 22);
    struct Case {
        const char* item;
        std::vector<int> members;
    } cases[] = {{"Item3", {20}}, {"Item1", {}}, {"Item2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const Case& c : cases) {
        Reset();
        Host.ExpectOk("CSelectByPropertiesDlg", {{c.item, "1"}});
        Run(ID_SELECTORIENT);
        EXPECT_EQ(SelectedIds(Doc.Beams), c.members) << c.item;
        EXPECT_EQ(View.Hints, (std::vector<LPARAM>{0x3FC0002})) << "updates even when nothing matched";
    }
}
