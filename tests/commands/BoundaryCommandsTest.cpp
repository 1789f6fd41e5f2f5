// Supports, springs, coupled springs, moment releases and the equal and generic constraints
// through the document's routing with scripted dialogs: what each writes and replaces, what
// stays selected, its hint and one checkpoint; Cancel and refused input change nothing.
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/BoundaryCommands.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;

bool Selected(uint32_t flags)
{
    return (flags & RECORD_SELECTED) != 0;
}

// Nodes 1..9 on a line; nodes 3 and 8 selected and node 3 already supported; members 1 (1-2,
// selected, with an old release) and 2 (2-3); a selected Shell3 and a selected Shell4.
class BoundaryCommands : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        StructBuilder b(Doc);
        for (int i = 1; i <= 9; ++i)
            b.Node(i, i, 0, 0);
        Doc.Nodes[2].Flags = RECORD_SELECTED;
        Doc.Nodes[7].Flags = RECORD_SELECTED;
        b.Support(3, "000111");
        b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
        b.Beam(2, 2, 3);
        pqRels old;
        old.Id = 1;
        std::string("111111").copy(old.StartRelease, 6);
        Doc.Releases.push_back(old);
        pqShell3 s3;
        s3.Id = 1;
        s3.Nodes[0] = 1, s3.Nodes[1] = 2, s3.Nodes[2] = 4;
        s3.Flags = RECORD_SELECTED;
        Doc.Shell3s.push_back(s3);
        pqShell4 s4;
        s4.Id = 1;
        s4.Nodes[0] = 1, s4.Nodes[1] = 2, s4.Nodes[2] = 5, s4.Nodes[3] = 4;
        s4.Flags = RECORD_SELECTED;
        Doc.Shell4s.push_back(s4);
        Settle();
    }
    // No update and no checkpoint; the selection may change.
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
    }
    std::vector<std::string> ConstraintNames() const
    {
        std::vector<std::string> names;
        for (const pqMultiDofConstraint& c : Doc.MultiDofConstraints)
            names.push_back(std::to_string(c.Id) + " " + MakeConstraintName(c));
        return names;
    }
};

}  // namespace

TEST_F(BoundaryCommands, SupportsReplaceTheOldRecordAndDeselectTheNodes)
{
    Host.ExpectOk("CSuptDlg", {{"RestraintY", "0"}, {"RestraintOZ", "0"}, {"DisplacementZ", "-0.01"}});
    Run(ID_SUPPORT);
    ExpectOneEdit(0x801);
    ASSERT_EQ(Doc.Supports.size(), 2u);
    for (const pqSupt& s : Doc.Supports) {
        EXPECT_STREQ(s.Restraint, "101110");
        EXPECT_EQ(s.Displacement[2], -0.01);
        EXPECT_EQ(s.Displacement[0], 0.0);
    }
    EXPECT_EQ(Doc.Supports[0].Id, 3);
    EXPECT_EQ(Doc.Supports[1].Id, 8);
    EXPECT_FALSE(Selected(Doc.Nodes[2].Flags));
    EXPECT_FALSE(Selected(Doc.Nodes[7].Flags));
}

TEST_F(BoundaryCommands, SpringsGoToTheEntitiesOfTheirKind)
{
    struct Case {
        const char* kind;
        std::size_t nodal, line, shell3, shell4;
    } cases[] = {{"0", 2, 0, 0, 0}, {"1", 0, 1, 0, 0}, {"2", 0, 0, 1, 1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Host.ExpectOk("CSpringDlg", {{"SpringKind", c.kind},
                                     {"NonLinearX", "1"},
                                     {"NonLinearZ", "2"},
                                     {"StiffnessX", "100"},
                                     {"StiffnessOZ", "7"}});
        Run(ID_SPRING);
        ExpectOneEdit(0x200F);
        EXPECT_EQ(Doc.NodalSprings.size(), c.nodal) << c.kind;
        EXPECT_EQ(Doc.LineSprings.size(), c.line) << c.kind;
        EXPECT_EQ(Doc.Shell3Springs.size(), c.shell3) << c.kind;
        EXPECT_EQ(Doc.Shell4Springs.size(), c.shell4) << c.kind;
        for (const auto* list : {&Doc.NodalSprings, &Doc.LineSprings, &Doc.Shell3Springs, &Doc.Shell4Springs})
            for (const pqSpring& s : *list) {
                EXPECT_STREQ(s.Nonlinear, "102000");
                EXPECT_EQ(s.K[0], 100.0);
                EXPECT_EQ(s.K[5], 7.0);
            }
    }
}

TEST_F(BoundaryCommands, CoupledSpringKeepsTheUpperTriangleRowByRow)
{
    Host.ExpectOk("CCoupledSpringDlg", {{"K11", "1"}, {"K12", "2"}, {"K16", "6"}, {"K22", "7"}, {"K66", "21"}});
    Run(ID_CSPRING);
    ExpectOneEdit(0x200F);
    ASSERT_EQ(Doc.CoupledSprings.size(), 2u);
    const double* k = Doc.CoupledSprings[0].K;
    EXPECT_EQ(k[0], 1.0);
    EXPECT_EQ(k[1], 2.0);
    EXPECT_EQ(k[5], 6.0);
    EXPECT_EQ(k[6], 7.0);
    EXPECT_EQ(k[20], 21.0);
    EXPECT_EQ(k[7], 0.0);
}

TEST_F(BoundaryCommands, MomentReleasesSetOnlyTheRotationsAndNeverTorsionAtBothEnds)
{
    struct Case {
        Values script;
        const char* start;
        const char* end;
    } cases[] = {
        {{{"StartMz", "1"}, {"EndMy", "1"}}, "000001", "000010"},
        {{{"StartTorsion", "1"}, {"EndTorsion", "1"}}, "000100", "000000"},
        {{{"EndTorsion", "1"}, {"EndMz", "1"}}, "000000", "000101"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Host.ExpectOk("CMomentReleasesDlg", c.script);
        Run(ID_RELEASE);
        ExpectOneEdit(0x1003);
        ASSERT_EQ(Doc.Releases.size(), 1u);  // the old release of member 1 is replaced
        EXPECT_EQ(Doc.Releases[0].Id, 1);
        EXPECT_STREQ(Doc.Releases[0].StartRelease, c.start);
        EXPECT_STREQ(Doc.Releases[0].EndRelease, c.end);
        // Deselected, as the nodes are after Supports: the next click on it selects it.
        EXPECT_FALSE(Selected(Doc.Beams[0].Flags));
    }
}

TEST_F(BoundaryCommands, CancelAndRefusedValuesWriteNothing)
{
    const std::vector<pqSupt> supports = Doc.Supports;
    for (const char* dialog : {"CSuptDlg", "CSpringDlg", "CCoupledSpringDlg", "CMomentReleasesDlg"}) {
        Host.ExpectCancel(dialog);
    }
    for (UINT id : {ID_SUPPORT, ID_SPRING, ID_CSPRING, ID_RELEASE})
        Run(id);
    ExpectNoEdit();
    EXPECT_EQ(Doc.Supports, supports);
    EXPECT_TRUE(Doc.NodalSprings.empty());
    EXPECT_TRUE(Doc.CoupledSprings.empty());
    EXPECT_TRUE(Selected(Doc.Nodes[2].Flags));

    struct Case {
        UINT id;
        const char* dialog;
        Values script;
        const char* reason;
    } refused[] = {
        {ID_SUPPORT, "CSuptDlg", {{"DisplacementX", "nan"}}, "not a number"},
        {ID_SPRING, "CSpringDlg", {{"StiffnessY", "inf"}}, "not a number"},
        {ID_CSPRING, "CCoupledSpringDlg", {{"K34", "nan"}}, "not a number"},
        {ID_EQUALCONSTRAINT, "CEqualDisplacementConstraintDlg", {{"Node2", "99"}, {"DofX", "1"}},
         "Node 99 is not in the model."},
        {ID_EQUALCONSTRAINT, "CEqualDisplacementConstraintDlg", {{"Node2", "3"}, {"DofX", "1"}}, "different nodes"},
        {ID_GENERICCONSTRAINT, "CGenericDisplacementConstraintDlg", {{"Node2", "3"}, {"Dof1", "2"}, {"Dof2", "2"}},
         "two different degrees of freedom"},
        {ID_GENERICCONSTRAINT, "CGenericDisplacementConstraintDlg", {{"Coefficient1", "0"}, {"Coefficient2", "0"}},
         "non-zero"},
        {ID_INCLINEDROLLER, "CInclinedSupportDlg", {{"PointY", "inf"}}, "not a number"},
        {ID_ALIGNY, "CAlignShellLocalyWithReferencePointDlg", {{"PointZ", "nan"}}, "not a number"},
    };
    for (const Case& c : refused) {
        Host.ExpectOk(c.dialog, c.script);
        try {
            Run(c.id);
            ADD_FAILURE() << c.dialog << " accepted";
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        Host.ClearScript();
    }
    ExpectNoEdit();
    EXPECT_EQ(Doc.Supports, supports);
    EXPECT_TRUE(Doc.MultiDofConstraints.empty());
}

TEST_F(BoundaryCommands, ConstraintsMergeByTheirPairOfNodeDofsAndRenumber)
{
    // Unrelated old constraint with id 7: kept, renumbered 1.
    pqMultiDofConstraint old;
    old.Id = 7;
    old.Nodes[0] = 1, old.Nodes[1] = 2;
    Doc.MultiDofConstraints.push_back(old);

    // Exactly nodes 3 and 8 selected: the dialog opens with them; typed nothing else.
    Host.ExpectOk("CEqualDisplacementConstraintDlg", {{"DofX", "1"}, {"DofY", "1"}});
    Run(ID_EQUALCONSTRAINT);
    ExpectOneEdit(0x8001);
    EXPECT_EQ(ConstraintNames(), (std::vector<std::string>{"1 Node-1_DOF-X___Node-2_DOF-X",
                                                           "2 Node-3_DOF-X___Node-8_DOF-X",
                                                           "3 Node-3_DOF-Y___Node-8_DOF-Y"}));
    EXPECT_EQ(Doc.MultiDofConstraints[1].Values[0], 1.0);
    EXPECT_EQ(Doc.MultiDofConstraints[1].Values[1], 1.0);

    // Again: both replaced (moved to the end), none added.
    View.Hints.clear();
    Host.ExpectOk("CEqualDisplacementConstraintDlg", {{"DofX", "1"}, {"DofY", "1"}});
    Run(ID_EQUALCONSTRAINT);
    EXPECT_EQ(Doc.MultiDofConstraints.size(), 3u);

    // DOFs 1 and 0 name another pair than X-Y: added, not replacing.
    Host.ExpectOk("CGenericDisplacementConstraintDlg",
                  {{"Dof1", "1"}, {"Dof2", "0"}, {"Coefficient1", "2"}, {"Coefficient2", "-0.5"}});
    Run(ID_GENERICCONSTRAINT);
    ASSERT_EQ(Doc.MultiDofConstraints.size(), 4u);
    const pqMultiDofConstraint& generic = Doc.MultiDofConstraints[3];
    EXPECT_EQ(MakeConstraintName(generic), "Node-3_DOF-Y___Node-8_DOF-X");
    EXPECT_EQ(generic.Id, 4);
    EXPECT_EQ(generic.Values[0], 2.0);
    EXPECT_EQ(generic.Values[1], -0.5);

    // No box ticked: only the renumbering (and the one notification).
    Doc.MultiDofConstraints[0].Id = 40;
    Host.ExpectOk("CEqualDisplacementConstraintDlg", {});
    Run(ID_EQUALCONSTRAINT);
    EXPECT_EQ(Doc.MultiDofConstraints.size(), 4u);
    EXPECT_EQ(Doc.MultiDofConstraints[0].Id, 1);
}

TEST_F(BoundaryCommands, NodePairIsPresetOnlyFromExactlyTwoSelectedNodes)
{
    Doc.Nodes[0].Flags = RECORD_SELECTED;  // three selected: the defaults 1 and 2 stay
    Host.ExpectOk("CGenericDisplacementConstraintDlg", {});
    Run(ID_GENERICCONSTRAINT);
    ASSERT_EQ(Doc.MultiDofConstraints.size(), 1u);
    EXPECT_EQ(MakeConstraintName(Doc.MultiDofConstraints[0]), "Node-1_DOF-X___Node-2_DOF-X");
}

TEST(ConstraintNames, AnUnknownDofIsNamedByItsNumber)
{
    pqMultiDofConstraint c;
    c.Nodes[0] = 5, c.Nodes[1] = 5;
    c.Dofs[0] = 5, c.Dofs[1] = 9;
    EXPECT_EQ(MakeConstraintName(c), "Node-5_DOF-OZ___Node-5_DOF-9");
}

TEST_F(BoundaryCommands, LockDisablesEveryOneOfThem)
{
    for (UINT id : {ID_SUPPORT, ID_SPRING, ID_CSPRING, ID_RELEASE, ID_EQUALCONSTRAINT, ID_GENERICCONSTRAINT,
                    ID_INCLINEDROLLER, ID_MATCHX, ID_MATCHZ, ID_ALIGNZ, ID_ALIGNY}) {
        Doc.ModelLocked = 1;
        EXPECT_FALSE(Enabled(id)) << id;
        Doc.ModelLocked = 0;
        EXPECT_TRUE(Enabled(id)) << id;
    }
}

TEST_F(BoundaryCommands, ALargeMergeUsesNameLookUp)
{
    std::vector<pqMultiDofConstraint> added;
    for (int i = 0; i < 100000; ++i) {
        pqMultiDofConstraint c;
        c.Nodes[0] = i, c.Nodes[1] = i + 1;
        added.push_back(c);
    }
    Doc.MultiDofConstraints = added;
    MergeMultiDofConstraints(Doc, added);
    ASSERT_EQ(Doc.MultiDofConstraints.size(), 100000u);
    EXPECT_EQ(Doc.MultiDofConstraints.back().Id, 100000);
}

namespace {

struct RollerCase {
    const char* name;
    std::vector<std::array<double, 3>> selected;  // positions of the selected nodes 11, 12, ...
    int plane;
    std::vector<std::string> constraints;        // "node dof1 dof2 coefficient 2"
    std::vector<int> stillSelected;
    std::vector<std::string> messages;
};

std::string Describe(const pqMultiDofConstraint& c)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %.4f", c.Nodes[0], c.Dofs[0], c.Dofs[1], c.Values[1]);
    EXPECT_EQ(c.Nodes[1], c.Nodes[0]);
    EXPECT_EQ(c.Values[0], 1.0);
    return text;
}

}  // namespace

// Rollers from the reference point (0, 0, 0) through the dialog: the couplings, the skipped
// nodes (still selected), the zero-distance message once and only the last skip named.
TEST_F(BoundaryCommands, InclinedRollersCoupleTheTwoDofsOfTheirPlane)
{
    const char* xy = "Inclined support at node %d skipped due to inclined direction being parallel to global X or Y axis.";
    auto skip = [](const char* format, int node) {
        char text[160];
        std::snprintf(text, sizeof text, format, node);
        return std::string(text);
    };
    const char* zero = "Zero distance is encountered between reference point and support location";
    const RollerCase cases[] = {
        {"xy", {{3, 4, 0}, {-6, 2, 0}}, 0, {"11 0 1 0.7500", "12 0 1 -3.0000"}, {}, {}},
        {"yz", {{1, 2, -4}}, 1, {"11 1 2 -0.5000"}, {}, {}},
        {"xz", {{2, 5, 8}}, 2, {"11 0 2 0.2500"}, {}, {}},
        {"above and along x", {{0, 0, 5}, {3, 4, 0}, {7, 0, 0}}, 0, {"12 0 1 0.7500"}, {11, 13}, {skip(xy, 13)}},
        {"two at the point", {{0, 0, 0}, {3, 4, 0}, {0, 0, 0}}, 0, {"12 0 1 0.7500"}, {11, 13}, {zero}},
        {"both kinds", {{0, 0, 0}, {0, 0, 5}}, 0, {}, {11, 12}, {zero, skip(xy, 12)}},
        {"yz along y", {{0, 3, 0}}, 1, {}, {11},
         {skip("Inclined support at node %d skipped due to inclined direction being parallel to global Y or Z axis.", 11)}},
        {"xz along z", {{0, 1, 3}}, 2, {}, {11},
         {skip("Inclined support at node %d skipped due to inclined direction being parallel to global X or Z axis.", 11)}},
    };
    for (const RollerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (pqNd& n : Doc.Nodes)
            n.Flags = 0;
        StructBuilder b(Doc);
        int id = 11;
        for (const auto& p : c.selected)
            b.Node(id++, p[0], p[1], p[2]).Flags = RECORD_SELECTED;
        Doc.CommandState.PickedPoint[0] = 0;
        Host.ClearRecords();
        Host.ExpectOk("CInclinedSupportDlg", {{"Plane", std::to_string(c.plane).c_str()}});
        Run(ID_INCLINEDROLLER);
        ExpectOneEdit(0x8001);
        std::vector<std::string> got;
        for (const pqMultiDofConstraint& k : Doc.MultiDofConstraints)
            got.push_back(Describe(k));
        EXPECT_EQ(got, c.constraints);
        std::vector<int> selected;
        for (const pqNd& n : Doc.Nodes)
            if (Selected(n.Flags))
                selected.push_back(n.Id);
        EXPECT_EQ(selected, c.stillSelected);
        std::vector<std::string> messages;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                messages.push_back(r.name.str());
        EXPECT_EQ(messages, c.messages);
    }
}

// The point typed in the dialog is used and PickedPoint goes back to 0; Cancel keeps it; the
// Pick button without an active view ends the command with nothing changed.
TEST_F(BoundaryCommands, InclinedRollersPointAndPickWithoutAView)
{
    for (pqNd& n : Doc.Nodes)
        n.Flags = 0;
    Doc.Nodes[4].Flags = RECORD_SELECTED;  // node 5 at (5, 0, 0)
    Doc.CommandState.PickedPoint[0] = 2;
    Host.ExpectCancel("CInclinedSupportDlg");
    Run(ID_INCLINEDROLLER);
    Host.ExpectResult("CInclinedSupportDlg", 4, {{"PointY", "3"}});
    Run(ID_INCLINEDROLLER);
    ExpectNoEdit();
    EXPECT_EQ(Doc.CommandState.PickedPoint[0], 2);
    EXPECT_TRUE(Doc.MultiDofConstraints.empty());

    Host.ExpectOk("CInclinedSupportDlg", {{"PointY", "3"}});  // from (2, 3, 0): v = (3, -3, 0)
    Run(ID_INCLINEDROLLER);
    ExpectOneEdit(0x8001);
    ASSERT_EQ(Doc.MultiDofConstraints.size(), 1u);
    EXPECT_DOUBLE_EQ(Doc.MultiDofConstraints[0].Values[1], -1.0);
    for (double v : Doc.CommandState.PickedPoint)
        EXPECT_EQ(v, 0.0);
}

// OK with nothing of the dialog's kind selected: the user is told that nothing was assigned, and
// the model stays as it was, with no checkpoint.
TEST_F(BoundaryCommands, NothingSelectedIsSaid)
{
    const struct {
        UINT id;
        const char* dialog;
        Values script;
        const char* said;
    } rows[] = {
        {ID_SUPPORT, "CSuptDlg", {}, "No nodes are selected: no supports were assigned."},
        {ID_SPRING, "CSpringDlg", {{"SpringKind", "1"}}, "No members are selected: no line springs were assigned."},
        {ID_CSPRING, "CCoupledSpringDlg", {}, "No nodes are selected: no coupled springs were assigned."},
        {ID_RELEASE, "CMomentReleasesDlg", {{"StartMz", "1"}}, "No members are selected: no releases were assigned."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialog);
        Doc.SelectAll(0, 0);
        // Another kind selected does not count.
        Doc.Shell4s[0].Flags = RECORD_SELECTED;
        const std::size_t lines = Doc.CommandState.History.size();
        const int states = Doc.GetStateCount();
        Host.ExpectOk(row.dialog, row.script);
        Run(row.id);
        ASSERT_GT(Doc.CommandState.History.size(), lines);
        EXPECT_EQ(Doc.CommandState.History.back(), row.said);
        EXPECT_EQ(Doc.GetStateCount(), states);
    }
    // Member 1 selected: the releases are assigned and nothing more is said.
    Doc.Beams[0].Flags = RECORD_SELECTED;
    const std::size_t lines = Doc.CommandState.History.size();
    Host.ExpectOk("CMomentReleasesDlg", {{"StartMz", "1"}});
    Run(ID_RELEASE);
    EXPECT_EQ(Doc.CommandState.History.size(), lines);
}
