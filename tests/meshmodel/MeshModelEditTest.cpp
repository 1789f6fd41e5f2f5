// The mesh model commands beyond building the example: the members deleted by Add Region and
// brought back by one Undo, the limits of holes, trees and internal points at their values and
// one past them, internal point names in a model of 20000 nodes, the edit, delete, activate and
// clear commands (the .SUR text before and after), and the dialogs' refusals.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/MeshModelCommands.h"
#include "analysis/MeshSurFile.h"
#include "libs/zelTrelvoDlgs/MeshModelDialogs.h"
#include "tests/meshmodel/MeshModelFixture.h"
#include "view/DeleteSelection.h"
#include "document/ViewSetting.h"

namespace {

using trelvo::test::SlabOutlineSurBody;

// Sur and Golden both put "slab" on the first line, so the written model and the expected text
// compare as whole strings, title included.
class MeshModelEdits : public trelvo::test::MeshModelFixture {
protected:
    std::string Sur() { return MakeMeshSurText(Doc.MeshModel, "slab"); }
    static std::string Golden() { return std::string("slab\n") + SlabOutlineSurBody; }
};

// `text` with each `from` replaced by its `to`, in turn; every `from` must be there.
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& changes)
{
    // The changes build on one another: each search runs over the text as the earlier replacements
    // left it and takes the first match. A `from` that is meant for a later place must therefore
    // be long enough to be found nowhere before it.
    for (const auto& [from, to] : changes) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // The check above only records a failure and goes on, and std::string::replace throws when
        // its position is npos, so a missing `from` is skipped.
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// A closed polygon of `count` members (ids from `firstMember`) on a circle about (3, 2) of
// radius 1, nodes from `firstNode`; or an open chain of them when `closed` is false.
std::vector<int> AddPolygon(CMainDoc& doc, int firstNode, int firstMember, int count, bool closed)
{
    StructBuilder b(doc);
    // An open chain needs one node more than it has members. With count 150 and firstNode 100 the
    // nodes are 100 to 250, while a closed polygon of 200 has nodes 100 to 299.
    const int nodes = closed ? count : count + 1;
    for (int i = 0; i < nodes; ++i) {
        // The circle is divided by the number of nodes in both forms, so no two nodes fall on the
        // same place. In the open chain the last step of the circle stays empty.
        const double a = 2 * std::numbers::pi * i / (closed ? count : count + 1);
        b.Node(firstNode + i, 3 + std::cos(a), 2 + std::sin(a), 0);
    }
    std::vector<int> members;
    for (int i = 0; i < count; ++i) {
        // The remainder matters only for the closed form, where the last of 200 members joins node
        // 299 back to node 100. In the open form i + 1 is at most count, which is below nodes, so
        // nothing wraps.
        b.Beam(firstMember + i, firstNode + i, firstNode + (i + 1) % nodes);
        members.push_back(firstMember + i);
    }
    return members;
}

}  // namespace

// Adding a region can also delete its boundary members. Region, members and loads must then share
// one checkpoint, or a single Undo would bring back only part of them.
TEST_F(MeshModelEdits, DeletingTheMembersAndOneUndoBringsBackMembersLoadsAndMeshModel)
{
    // The mesh command deletes members through this callback. Here it hands the document to the
    // ordinary delete routine with every choice set to 1.
    SetMeshMemberDeleter([](CMainDoc& document) {
        int choices[DeleteChoiceCount];
        std::fill(std::begin(choices), std::end(choices), 1);
        DeleteSelectedRecords(document, ViewSetting {}, choices);
    });
    StructBuilder b(Doc);
    const int dead = b.LoadCase("Dead");
    pqLnLoad load;
    load.Direction = DIR_Z;
    load.Value[0] = load.Value[1] = -5;
    // Members 1 and 3 belong to the boundary and member 5 does not, so after the deletion exactly
    // one of the three loads, that of member 5, must be left.
    for (int member : {1, 3, 5}) {
        load.Id = member;
        Doc.CaseLoads[dead].LineLoads.push_back(load);
    }
    Doc.NotifyModelChanged(-1);
    // Taken after the loads are in and before the region is added, so it is the state that one
    // Undo has to reach, character for character.
    const std::string before = ModelText();

    Select({1, 2, 3, 4});
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}, {"AfterBoundaryOption", "2"}});
    const int states = Doc.GetStateCount();
    // The ids and the dialogs go crosswise: ID_MESHEDITREGION opens the dialog that adds a region,
    // and ID_MESHADDREGION the one that edits it. Holes, trees and internal points follow the same
    // pattern.
    Run(ID_MESHEDITREGION);
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(Doc.MeshModel.RegionMap.size(), 1u);
    // Ten members less the four of the boundary leave six, and member 5 moves up to index 0. The
    // twelve nodes stay, even those that carried only deleted members.
    ASSERT_EQ(Doc.Beams.size(), 6u);
    EXPECT_EQ(Doc.Beams[0].Id, 5);
    ASSERT_EQ(Doc.CaseLoads[dead].LineLoads.size(), 1u);
    EXPECT_EQ(Doc.CaseLoads[dead].LineLoads[0].Id, 5);
    EXPECT_EQ(Doc.Nodes.size(), 12u);

    Run(ID_UNDO);
    EXPECT_TRUE(Doc.MeshModel.RegionMap.empty());
    EXPECT_EQ(ModelText(), before);
    // The deleter is set through a free function and is not a member of the fixture, so it does
    // not end with Doc and is emptied here.
    SetMeshMemberDeleter({});
}

TEST_F(MeshModelEdits, HoleTreeAndInternalPointLimitsHoldAtTheirValuesAndRefuseOnePast)
{
    struct Case {
        const char* what;
        UINT id;
        // How many members or nodes the case selects. For internal points this is one less than
        // the total, because the example mesh already has one: 9998 selected nodes make 9999
        // points.
        int count;
        std::string message;  // "" accepted
    } cases[] = {
        {"hole of 200", ID_MESHEDITHOLE, 200, ""},
        {"hole of 201", ID_MESHEDITHOLE, 201, "A hole cannot contain more than 200 curves"},
        {"tree of the maximum", ID_MESHEDITTREE, 150, ""},
        {"tree past the maximum", ID_MESHEDITTREE, 151,
         "The number of selected members (151) exceeds the maximum curves per tree (150)"},
        {"9999 internal points", ID_MESHEDITINTERNALPOINTS, 9998, ""},
        {"10000 internal points", ID_MESHEDITINTERNALPOINTS, 9999,
         "The number of internal points (9999) cannnot exceed 9999"},
    };
    // The two tree cases are written for a limit of 150. If the default changes, the test stops
    // here instead of failing in the table.
    ASSERT_EQ(Doc.MeshParameters.MaxCurvesPerTree, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework calls SetUp once per test, so the loop calls it again to give each
        // case the plain frame, without the polygon or nodes of the case before.
        SetUp();
        Doc.MeshModel.clear();
        BuildExampleMesh();  // one internal point already
        std::vector<int> members, nodes;
        if (c.id == ID_MESHEDITINTERNALPOINTS) {
            StructBuilder b(Doc);
            for (int i = 0; i < c.count; ++i) {
                // The nodes lie 0.0001 apart, so each has its own place. In the accepted case they
                // are numbered 100 to 10097, and the 98 from 10000 up cannot use their own number
                // in a point name of at most 8 characters.
                b.Node(100 + i, 0.5 + i * 1e-4, 0.5, 0);
                nodes.push_back(100 + i);
            }
        } else {
            // Only a hole gets the closed polygon, since a closed one is refused as a tree.
            // Numbering from 100 keeps clear of the example's nodes 1 to 12 and members 1 to 10.
            members = AddPolygon(Doc, 100, 100, c.count, c.id == ID_MESHEDITHOLE);
        }
        const pqMesh before = Doc.MeshModel;
        Select(members, nodes);
        // Building the example also goes through the host. Clearing its records leaves Boxes with
        // what the command under test shows.
        Host.ClearRecords();
        // A dialog is scripted only for the accepted cases. For the others the message box is
        // expected in place of the dialog, and the mesh model must stay equal to the copy.
        if (c.message.empty())
            Host.ExpectOk(c.id == ID_MESHEDITHOLE           ? "CMeshAddHoleDlg"
                          : c.id == ID_MESHEDITTREE         ? "CMeshAddTreeDlg"
                                                            : "CMeshAddInternalPointsDlg",
                          c.id == ID_MESHEDITINTERNALPOINTS ? HeadlessDialogHost::Values {}
                                                            : HeadlessDialogHost::Values {{"Name", "MANY"}});
        Run(c.id);
        const pqMeshRegion& region = Doc.MeshModel.RegionMap.at(1);
        if (!c.message.empty()) {
            EXPECT_EQ(Boxes(), std::vector<std::string> {c.message});
            EXPECT_EQ(Doc.MeshModel, before);
            continue;
        }
        EXPECT_TRUE(Boxes().empty());
        // The example's own hole and tree have id 1, so the new one is found under id 2.
        if (c.id == ID_MESHEDITHOLE)
            EXPECT_EQ(region.Holes.at(2).CurveNames.size(), 200u);
        else if (c.id == ID_MESHEDITTREE)
            EXPECT_EQ(region.Trees.at(2).CurveNames.size(), 150u);
        else
            EXPECT_EQ(region.InternalPoints.size(), 9999u);
        // The limits checked by the command and those checked over the whole model have to agree:
        // what was just accepted at its maximum must pass here too.
        EXPECT_TRUE(CheckMeshLimits(Doc));
    }
}

// A point name has at most 8 characters and "PINT" uses four of them, which leaves room for ids up
// to 9999.
TEST_F(MeshModelEdits, InternalPointsAtNodesPast9999TakeIdsWhoseNamesFit)
{
    BuildExampleMesh();  // PINT12
    StructBuilder b(Doc);
    // Nodes 9998 to 20000 run along y = 1 from x = 1 to x = 2.0002, each at its own place.
    for (int id = 9998; id <= 20000; ++id)
        b.Node(id, 1 + (id - 9998) * 1e-4, 1, 0);
    // Two ids that fit and three that do not: 9998 and 9999 are kept, while 10000, 15000 and 20000
    // become 1, 2 and 3 in the order of the selection.
    Select({}, {9998, 9999, 10000, 15000, 20000});
    Host.ExpectOk("CMeshAddInternalPointsDlg", {{"STEP", "0.5"}});
    Run(ID_MESHEDITINTERNALPOINTS);
    std::vector<std::string> names;
    // The points are read in stored order, so the example's PINT12 comes first and the new ones
    // follow.
    for (const pqMeshInternalPoint& p : Doc.MeshModel.RegionMap.at(1).InternalPoints)
        names.push_back(p.Name);
    // The node's own id while it fits, then the smallest free ones.
    EXPECT_EQ(names, (std::vector<std::string> {"PINT12", "PINT9998", "PINT9999", "PINT1", "PINT2", "PINT3"}));
    EXPECT_TRUE(CheckMeshLimits(Doc));
    EXPECT_TRUE(Boxes().empty());
}

// Each case runs its command twice on a fresh example, first cancelled and then accepted, and
// compares the whole written text. A change that reaches a line it should not touch therefore
// shows up as well.
TEST_F(MeshModelEdits, EditDeleteActivateAndClearChangeTheSurTextAsChosen)
{
    // Every expected text in the table is derived from this one, so a row states only the lines
    // its command changes. Deleting a hole or tree removes its curve lines too, because the writer
    // lists only curves that an active region uses, although the curves stay in the map.
    const std::string golden = Golden();
    struct Case {
        const char* what;
        UINT id;
        const char* dialog;  // nullptr: a Yes/No box
        HeadlessDialogHost::Values values;
        // The text after OK. A row that expects the golden text itself also says that no
        // checkpoint may be taken. The row for the inactive region cuts out whole sections: its
        // curve block starts 7 characters after the start of "CURVES\n", hence the + 7 and the
        // matching - 7 in the length.
        std::string expected;
    } cases[] = {
        {"edit region", ID_MESHADDREGION, "CMeshEditRegionDlg", {{"STEP", "0.75"}, {"REF", "0.2"}},
         Edited(golden, {{"QL1 P1 P2 STEP 0.5", "QL1 P1 P2 STEP 0.75"},
                         {"QL2 P2 P3 STEP 0.5", "QL2 P2 P3 STEP 0.75"},
                         {"QL3 P3 P4 STEP 0.5", "QL3 P3 P4 STEP 0.75"},
                         {"QL4 P4 P1 STEP 0.5", "QL4 P4 P1 STEP 0.75"},
                         {"REF 0.1", "REF 0.2"}})},
        {"edit hole", ID_MESHADDHOLE, "CMeshEditHoleDlg", {{"ItemIndex", "0"}, {"STEP", "0.3"}},
         Edited(golden, {{"QL5 P5 P6 STEP 0.25", "QL5 P5 P6 STEP 0.3"},
                         {"QL6 P6 P7 STEP 0.25", "QL6 P6 P7 STEP 0.3"},
                         {"QL7 P7 P8 STEP 0.25", "QL7 P7 P8 STEP 0.3"},
                         {"QL8 P8 P5 STEP 0.25", "QL8 P8 P5 STEP 0.3"}})},
        {"edit one tree", ID_MESHADDTREE, "CMeshEditTreeDlg", {{"ItemIndex", "0"}, {"STEP", "0.4"}},
         Edited(golden, {{"QL10 P10 P11 STEP 0.25", "QL10 P10 P11 STEP 0.4"},
                         {"QL9 P9 P10 STEP 0.25", "QL9 P9 P10 STEP 0.4"}})},
        {"edit all trees", ID_MESHADDTREE, "CMeshEditTreeDlg", {{"All", "1"}, {"STEP", "0.4"}},
         Edited(golden, {{"QL10 P10 P11 STEP 0.25", "QL10 P10 P11 STEP 0.4"},
                         {"QL9 P9 P10 STEP 0.25", "QL9 P9 P10 STEP 0.4"}})},
        {"edit one internal point", ID_MESHADDINTERNALPOINTS, "CMeshEditInternalPointsDlg",
         {{"ItemIndex", "0"}, {"STEP", "0.6"}, {"RAD", "0.3"}},
         Edited(golden, {{"STEP 0.5 RAD 0.25", "STEP 0.6 RAD 0.3"}})},
        {"delete the hole", ID_MESHDELETEHOLE, "CMeshDeleteHoleDlg", {{"Rows[0].Ticked", "1"}},
         Edited(golden, {{"QL5 P5 P6 STEP 0.25\nQL6 P6 P7 STEP 0.25\nQL7 P7 P8 STEP 0.25\nQL8 P8 P5 STEP 0.25\n", ""},
                         {"*** hole: OPENING\nH1 QL5 QL6 QL7 QL8 \n", ""}})},
        {"delete the tree", ID_MESHDELETETREE, "CMeshDeleteTreeDlg", {{"Rows[0].Ticked", "1"}},
         Edited(golden, {{"QL10 P10 P11 STEP 0.25\n", ""}, {"QL9 P9 P10 STEP 0.25\n", ""},
                         {"*** tree: BEAM\nT1 QL9 QL10 \n", ""}})},
        {"delete the internal point", ID_MESHDELETEINTERNALPOINTS, "CMeshDeleteInternalPointsDlg",
         {{"Rows[0].Ticked", "1"}},
         Edited(golden, {{"*** internal points in region REGION 1\nPINT12 1 3 0 R1 STEP 0.5 RAD 0.25\n", ""}})},
        {"delete nothing ticked", ID_MESHDELETEHOLE, "CMeshDeleteHoleDlg", {}, golden},
        {"deactivate the region", ID_MESHACTIVATE, "CMeshActivateRegionsDlg", {{"Rows[0].Ticked", "0"}},
         Edited(golden, {{"*** internal points in region REGION 1\nPINT12 1 3 0 R1 STEP 0.5 RAD 0.25\n", ""},
                         {golden.substr(golden.find("CURVES\n") + 7,
                                        golden.find("SUBREGIONS\n") - golden.find("CURVES\n") - 7),
                          ""},
                         {golden.substr(golden.find("*** region"), golden.find("END\n") - golden.find("*** region")),
                          ""}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Doc.MeshModel.clear();
        BuildExampleMesh();
        // The rows are edits of the golden text, so they mean something only if the model starts
        // from exactly that text.
        ASSERT_EQ(Sur(), golden);
        const pqMesh before = Doc.MeshModel;
        // Read after the example is built, because building it goes through commands that take
        // checkpoints of their own.
        const int states = Doc.GetStateCount();
        // Cancel first: nothing changes and no checkpoint is taken.
        Host.ExpectCancel(c.dialog);
        Run(c.id);
        EXPECT_EQ(Doc.MeshModel, before);
        EXPECT_EQ(Doc.GetStateCount(), states);
        Host.ExpectOk(c.dialog, c.values);
        Run(c.id);
        // Both the cancelled and the accepted dialog must have been used up. A command that opened
        // no dialog would leave its entry in the script.
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_EQ(Sur(), c.expected);
        // An OK that changes nothing takes no checkpoint.
        const bool changed = c.expected != golden;
        EXPECT_EQ(Doc.GetStateCount(), states + (changed ? 1 : 0));
        // Deleting leaves every point and curve in the maps.
        EXPECT_EQ(Doc.MeshModel.PointMap.size(), before.PointMap.size());
        EXPECT_EQ(Doc.MeshModel.CurveMap.size(), before.CurveMap.size());
        // Without a change there is no checkpoint to go back to, and Undo would take back the last
        // step of building the example instead.
        if (changed)
            Run(ID_UNDO);
        EXPECT_EQ(Doc.MeshModel, before);
    }
}

// Removing a region leaves its points and curves in the maps, so a later region on the same
// members finds them again under the same names.
TEST_F(MeshModelEdits, DeleteRegionKeepsPointsAndCurvesForTheSameMembersLater)
{
    BuildExampleMesh();
    const pqMesh built = Doc.MeshModel;
    // OK without values accepts what the dialog starts with, which is the example's single region.
    Host.ExpectOk("CMeshDeleteRegionDlg");
    Run(ID_MESHDELETEREGION);
    EXPECT_TRUE(Doc.MeshModel.RegionMap.empty());
    EXPECT_EQ(Doc.MeshModel.PointMap, built.PointMap);
    EXPECT_EQ(Doc.MeshModel.CurveMap, built.CurveMap);
    // With no region the edit commands and Save are greyed, the add commands are not.
    EXPECT_FALSE(Enabled(ID_MESHADDREGION));
    EXPECT_FALSE(Enabled(ID_MESHSAVEFILE));
    EXPECT_TRUE(Enabled(ID_MESHEDITREGION));

    Select({1, 2, 3, 4});
    // STEP and REF repeat the example's values. The region writes its STEP into the curves it
    // reuses, so another value would make the comparison of the curve maps fail.
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}, {"REF", "0.1"}});
    Run(ID_MESHEDITREGION);
    EXPECT_EQ(Doc.MeshModel.RegionMap.at(1).BoundaryCurves, built.RegionMap.at(1).BoundaryCurves);
    EXPECT_EQ(Doc.MeshModel.PointMap, built.PointMap);
    EXPECT_EQ(Doc.MeshModel.CurveMap, built.CurveMap);
}

TEST_F(MeshModelEdits, ClearAsksFirstAndKeepsTheParameters)
{
    BuildExampleMesh();
    // A value other than the default of 150, so that parameters reset by the clear command would
    // be noticed.
    Doc.MeshParameters.MaxCurvesPerTree = 77;
    const pqMesh built = Doc.MeshModel;
    // The first answer is No, and the model must still be whole before the same command runs again
    // with Yes.
    Host.ExpectMessageBox(IDNO);
    Run(ID_MESHCLEAR);
    EXPECT_EQ(Boxes(), std::vector<std::string> {"Do you really want to clear the mesh model?"});
    EXPECT_EQ(Doc.MeshModel, built);
    Host.ExpectMessageBox(IDYES);
    Run(ID_MESHCLEAR);
    EXPECT_TRUE(Doc.MeshModel.PointMap.empty());
    EXPECT_TRUE(Doc.MeshModel.CurveMap.empty());
    EXPECT_TRUE(Doc.MeshModel.RegionMap.empty());
    EXPECT_EQ(Doc.MeshParameters.MaxCurvesPerTree, 77);
    // The clear is one undoable step, and taking it back restores points, curves and regions
    // together.
    Run(ID_UNDO);
    EXPECT_EQ(Doc.MeshModel, built);
}

// The dialogs are made directly and only OnAccept is called, so their checks are tested without
// the host or a command.
TEST_F(MeshModelEdits, DialogsRefuseUnsetIndexesAndValuesOutOfRange)
{
    BuildExampleMesh();
    // The edit and delete rows work on this example mesh, which has one region, one hole, one tree
    // and one internal point. Index 0 is thus the only valid one, and index 1 is just past the
    // list.
    const pqMesh mesh = Doc.MeshModel;
    struct Case {
        const char* what;
        // Makes a dialog with one setting wrong, or just right, and returns the answer of
        // OnAccept. The limits of REF are inclusive: 0.35 passes and 0.3500001 does not. All = 1
        // makes the item index unnecessary but does not skip the checks of the values.
        std::function<bool(CString*)> accept;
        const char* reason;  // nullptr: accepted
    } cases[] = {
        {"region STEP 0", [](CString* r) { CMeshAddRegionDlg d; d.Name = "A"; d.STEP = 0; return d.OnAccept(r); },
         "STEP must be greater than 0."},
        {"region REF 0.35", [](CString* r) { CMeshAddRegionDlg d; d.Name = "A"; d.REF = 0.35; return d.OnAccept(r); },
         nullptr},
        {"region REF past 0.35",
         [](CString* r) { CMeshAddRegionDlg d; d.Name = "A"; d.REF = 0.3500001; return d.OnAccept(r); },
         "REF must be from 0 to 0.35."},
        {"region REF below 0", [](CString* r) { CMeshAddRegionDlg d; d.Name = "A"; d.REF = -1e-9; return d.OnAccept(r); },
         "REF must be from 0 to 0.35."},
        {"region without a name", [](CString* r) { CMeshAddRegionDlg d; d.Name = "  "; return d.OnAccept(r); },
         "Enter a name."},
        {"hole without a region",
         [](CString* r) { CMeshAddHoleDlg d; d.Name = "H"; d.RegionIndex = 0; return d.OnAccept(r); },
         "Choose a region."},
        {"tree STEP below 0",
         [](CString* r) { CMeshAddTreeDlg d; d.RegionNames = {"R"}; d.Name = "T"; d.STEP = -1; return d.OnAccept(r); },
         "STEP must be greater than 0."},
        {"points RAD below 0",
         [](CString* r) { CMeshAddInternalPointsDlg d; d.RegionNames = {"R"}; d.RAD = -0.1; return d.OnAccept(r); },
         "RAD must not be negative."},
        {"points RAD 0", [](CString* r) { CMeshAddInternalPointsDlg d; d.RegionNames = {"R"}; return d.OnAccept(r); },
         nullptr},
        {"edit region past the list",
         [&](CString* r) { CMeshEditRegionDlg d; d.Mesh = mesh; d.RegionIndex = 1; return d.OnAccept(r); },
         "Choose a region."},
        {"edit hole unset",
         [&](CString* r) { CMeshEditHoleDlg d; d.Mesh = mesh; return d.OnAccept(r); }, "Choose a hole of the region."},
        {"edit hole past the list",
         [&](CString* r) { CMeshEditHoleDlg d; d.Mesh = mesh; d.ItemIndex = 1; return d.OnAccept(r); },
         "Choose a hole of the region."},
        {"edit tree unset", [&](CString* r) { CMeshEditTreeDlg d; d.Mesh = mesh; return d.OnAccept(r); },
         "Choose a tree of the region."},
        {"edit all trees", [&](CString* r) { CMeshEditTreeDlg d; d.Mesh = mesh; d.All = 1; return d.OnAccept(r); },
         nullptr},
        {"edit point unset", [&](CString* r) { CMeshEditInternalPointsDlg d; d.Mesh = mesh; return d.OnAccept(r); },
         "Choose an internal point of the region."},
        {"edit all points RAD below 0",
         [&](CString* r) { CMeshEditInternalPointsDlg d; d.Mesh = mesh; d.All = 1; d.RAD = -1; return d.OnAccept(r); },
         "RAD must not be negative."},
        {"edit region REF past 0.35",
         [&](CString* r) { CMeshEditRegionDlg d; d.Mesh = mesh; d.REF = 0.4; return d.OnAccept(r); },
         "REF must be from 0 to 0.35."},
        {"delete region of an empty model", [](CString* r) { CMeshDeleteRegionDlg d; return d.OnAccept(r); },
         "Choose a region."},
        {"delete holes of an unset region",
         [&](CString* r) { CMeshDeleteHoleDlg d; d.Mesh = mesh; d.RegionIndex = -1; return d.OnAccept(r); },
         "Choose a region."},
    };
    for (const Case& c : cases) {
        CString reason;
        const bool accepted = c.accept(&reason);
        // Acceptance and reason go together: a row without a reason must be accepted and every
        // other row refused.
        EXPECT_EQ(accepted, c.reason == nullptr) << c.what;
        // The text is compared only for a refusal, as an accepted row has no reason to compare
        // with.
        if (c.reason) {
            EXPECT_EQ(std::string(reason), c.reason) << c.what;
        }
    }
}

// Points are matched by their place and curves by their end points, not by the ids of nodes and
// members, so a second frame lying on the first adds nothing to either map.
TEST_F(MeshModelEdits, MembersOnNodesAtTheSamePlacesReuseThePointsAndCurves)
{
    StructBuilder b(Doc);
    const double corners[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
    // Nodes 21 to 24 repeat the coordinates of nodes 1 to 4, and members 21 to 24 below run
    // between them in the same order as members 1 to 4.
    for (int i = 0; i < 4; ++i)
        b.Node(21 + i, corners[i][0], corners[i][1], 0);
    for (int i = 0; i < 4; ++i)
        b.Beam(21 + i, 21 + i, 21 + (i + 1) % 4);
    Select({1, 2, 3, 4});
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}});
    Run(ID_MESHEDITREGION);
    Select({21, 22, 23, 24});
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.25"}});
    Run(ID_MESHEDITREGION);
    const pqMesh& mesh = Doc.MeshModel;
    ASSERT_EQ(mesh.RegionMap.size(), 2u);
    // Two regions share four points and four curves. Without the matching there would be eight of
    // each.
    EXPECT_EQ(mesh.PointMap.size(), 4u);
    EXPECT_EQ(mesh.CurveMap.size(), 4u);
    EXPECT_EQ(mesh.RegionMap.at(2).BoundaryCurves, (std::vector<std::string> {"QL1", "QL2", "QL3", "QL4"}));
    // A curve has a single STEP. The second region's 0.25 replaces the 0.5 of the first, for both
    // regions.
    EXPECT_EQ(mesh.CurveMap.at("QL3").STEP, 0.25);
}

TEST_F(MeshModelEdits, LoadAsksBeforeOverridingAndSaveLeavesTheModelUnmodified)
{
    BuildExampleMesh();
    const std::string path = (Box.Root() / "outline.SUR").string();
    // Building the example modified the document. The flag is cleared so that the check after
    // saving tells whether the save sets it.
    Doc.SetModifiedFlag(FALSE);
    Host.ExpectOk("CFileDialog", {{"Paths", CString(path)}});
    Run(ID_MESHSAVEFILE);
    EXPECT_FALSE(Doc.IsModified());

    // Names with leading zeros and curves in lower case come back as the writer names them.
    {
        // The file names P6 without defining it, which works because loading adds to the model
        // already there. The block around the stream closes the file before the command reads it.
        std::ofstream out(path, std::ios::binary);
        out << "t\nPOINTS\nP0005 9 9 0\nCURVES\nql0005 p5 P6 STEP 0.125\nSUBREGIONS\nEND\n";
    }
    const pqMesh built = Doc.MeshModel;
    Host.ClearRecords();
    // After No the file dialog must not open, so none is scripted. After Yes the box comes first
    // and the file dialog second.
    Host.ExpectMessageBox(IDNO);
    Run(ID_MESHLOADFILE);
    EXPECT_EQ(Boxes(), std::vector<std::string> {
                           "The current mesh would be overridden by the content of the mesh file.\nDo you want to continue?"});
    EXPECT_EQ(Doc.MeshModel, built);
    EXPECT_TRUE(Host.ScriptDone());

    Host.ExpectMessageBox(IDYES);
    Host.ExpectOk("CFileDialog", {{"Paths", CString(path)}});
    Run(ID_MESHLOADFILE);
    EXPECT_TRUE(Doc.IsModified());
    // P0005 is read as P5 and ql0005 as QL5, so both replace existing entries. The number of
    // points stays the same, and the empty SUBREGIONS section leaves the regions alone.
    EXPECT_EQ(Doc.MeshModel.PointMap.at("P5").x, 9);
    EXPECT_EQ(Doc.MeshModel.CurveMap.at("QL5").STEP, 0.125);
    EXPECT_EQ(Doc.MeshModel.PointMap.size(), built.PointMap.size());
    EXPECT_EQ(Doc.MeshModel.RegionMap, built.RegionMap);
}

// The reader does not check the length of names. QL1000001 has 9 characters and loads, and the
// limit check afterwards refuses it.
TEST_F(MeshModelEdits, ANameTooLongForTheMeshLibraryReadFromAFileIsRefusedByTheLimits)
{
    BuildExampleMesh();
    // P1, P2 and the curves QL2 to QL4 are not defined in the text. They come from the example
    // mesh that the file is read into.
    std::istringstream in("t\nPOINTS\nCURVES\nQL1000001 P1 P2 STEP 0.5\nSUBREGIONS\n"
                          "R1 PLANE QL1000001 QL2 QL3 QL4 REF 0.1\nEND\n");
    std::string message;
    ASSERT_TRUE(LoadMeshSurStream(Doc.MeshModel, in, &message)) << message;
    Host.ClearRecords();
    EXPECT_FALSE(CheckMeshLimits(Doc));
    EXPECT_EQ(Boxes(), std::vector<std::string> {"The name QL1000001 in the mesh model is longer than 8 characters"});
}
