// The assign appliers on a selection: the records each writes, what stays selected and the
// hint of its notification.
#include "tests/view/AssignFixture.h"

#include <cmath>

#include "libs/zelTools/pqException.h"

namespace assigntest {
namespace {

using AssignAppliers = AssignFixture;

// The tests fill the tool's dialog members directly, mark records as selected by id and call one
// applier, with no dialog shown and no mouse used. They then compare the document's records, the
// selection that is left and the last hint the view received. Dialog values, records and leftover
// selections carry over from step to step inside a test, so later steps lean on earlier ones and
// cannot be reordered freely. The function below counts the message boxes the headless host
// recorded, which shows whether an applier stopped to ask something.
int MessageBoxCount(const HeadlessDialogHost& host)
{
    int n = 0;
    for (const auto& r : host.Records())
        n += r.kind == HeadlessDialogHost::Record::Kind::MessageBox;
    return n;
}

// Node 2 starts with a support and node 8 without one, so a single call covers both replacing and
// adding. The spring half selects one record of each kind to show which of them the surface kind
// touches.
TEST_F(AssignAppliers, SupportsAndSpringsFromTheirTemplates)
{
    AssignTool& tool = View->Assign;
    const int fixity[6] = {1, 0, 1, 0, 1, 0};
    // The six flags become the restraint text digit by digit: 1, 0, 1, 0, 1, 0 is written as
    // "101010".
    std::copy(fixity, fixity + 6, tool.SupportDlg.Fixity);
    tool.SupportDlg.Displacement[2] = -0.01;
    Doc->Supports = {pqSupt {2, 0, "111111", {}}};
    Select(Doc->Nodes, {2, 8});
    tool.AssignSupports(*Doc);
    ASSERT_EQ(Ids(Doc->Supports), (std::vector<int> {2, 8}));
    EXPECT_STREQ(Doc->Supports[0].Restraint, "101010");  // replaced, not added
    EXPECT_EQ(Doc->Supports[1].Displacement[2], -0.01);
    EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
    EXPECT_EQ(View->Hints.back(), 0x801);

    // Spring kind 2: one spring to each selected Shell3 and Shell4, none to nodes or members.
    tool.SpringDlg.SpringKind = SPRING_KIND_SURFACE;
    // The types are also written one digit per direction, so 0, 1, 2, 0, 0, 0 reads back as
    // "012000".
    const int types[6] = {0, 1, 2, 0, 0, 0};
    std::copy(types, types + 6, tool.SpringDlg.SpringType);
    tool.SpringDlg.Stiffness[1] = 500;
    Select(Doc->Nodes, {1});
    Select(Doc->Beams, {1});
    Select(Doc->Shell3s, {1});
    Select(Doc->Shell4s, {1});
    tool.AssignSprings(*Doc);
    EXPECT_TRUE(Doc->NodalSprings.empty());
    EXPECT_TRUE(Doc->LineSprings.empty());
    ASSERT_EQ(Ids(Doc->Shell3Springs), std::vector<int> {1});
    ASSERT_EQ(Ids(Doc->Shell4Springs), std::vector<int> {1});
    EXPECT_STREQ(Doc->Shell4Springs[0].Nonlinear, "012000");
    EXPECT_EQ(Doc->Shell4Springs[0].K[1], 500);
    // A record the applier does not handle keeps its selection: the node was picked but got no
    // spring, so it is still selected.
    EXPECT_EQ(SelectedIds(Doc->Nodes), std::vector<int> {1});
    EXPECT_EQ(View->Hints.back(), 0x200F);
}

// Every value in the dialog counts only when its own Use flag is set. Unchecked values are filled
// in on purpose, so that an applier ignoring a flag would change the section or the area factor
// and fail here.
TEST_F(AssignAppliers, MemberPropertiesEachUnderItsCheckBox)
{
    AssignTool& tool = View->Assign;
    auto& d = tool.MemberPropertiesDlg;
    pqMat steel;
    steel.Id = 2;
    Doc->Materials.push_back(steel);
    Doc->Beams[0].Sect = 1;
    d.UseMaterial = 1;
    // The index is a zero-based position in the material list, not an id: position 1 holds the
    // material with Id 2, and the member receives that 2.
    d.MaterialIndex = 1;
    d.SectionIndex = 5;  // not checked
    d.UseAngle = 1;
    d.Angle = 90;
    d.UseFactor[2] = 1;
    d.Factor[2] = 0.35;
    d.Factor[3] = 0.5;  // not checked
    d.UseNonlinear = 1;
    d.Nonlinear = NONLINEAR_TENSION_ONLY;
    Select(Doc->Beams, {1});
    tool.AssignMemberProperties(*Doc);
    const pqBm& b = Doc->Beams[0];
    EXPECT_EQ(b.Mat, 2);
    EXPECT_EQ(b.Sect, 1);
    // Degrees are converted with the rounded factor 0.017453293, and the exact comparison pins it.
    // 90 degrees gives 1.57079637, about 4e-8 more than M_PI / 2, so switching to the exact
    // constant would fail both this check and the next.
    EXPECT_EQ(b.Beta, 90 * 0.017453293);
    EXPECT_NE(b.Beta, M_PI / 2);
    EXPECT_NEAR(b.Beta, 1.57079637, 1e-9);
    EXPECT_EQ(b.StiffnessFactors[BM_F_J], 0.35);
    EXPECT_EQ(b.StiffnessFactors[BM_F_A], 1.0);
    EXPECT_EQ(b.Nonlinear, NONLINEAR_TENSION_ONLY);
    EXPECT_EQ(Doc->Beams[1].Beta, 0.0);
    EXPECT_TRUE(SelectedIds(Doc->Beams).empty());
    EXPECT_EQ(View->Hints.back(), 0x4434C3);
}

// A choice of 1 releases the start, 2 the end and 3 both, while 0 releases nothing. Torsion is the
// fourth character, moment Y the fifth and moment Z the sixth. The second row has Z at 3 and Y at
// 2, which gives "000001" at the start and "000011" at the end.
TEST_F(AssignAppliers, ReleasesByGroupAndNothingChosenRemovesThem)
{
    AssignTool& tool = View->Assign;
    auto& d = tool.MemberPropertiesDlg;
    struct Row {
        int UseZ, Z, UseY, Y, UseT, T;
        const char* Start;
        const char* End;
    };
    // The first row carries a Y choice of 3 with its box unchecked, and the expected texts show
    // that it is ignored. A null Start marks a row after which member 2 must have no release
    // record left.
    const Row rows[] = {
        {1, 1, 0, 3, 0, 0, "000001", "000000"}, {1, 3, 1, 2, 0, 0, "000001", "000011"},
        {0, 0, 1, 3, 1, 2, "000010", "000110"}, {0, 0, 0, 0, 1, 1, "000100", "000000"},
        {0, 0, 0, 0, 1, 3, nullptr, nullptr},  // torsion 3 releases nothing
        {1, 0, 0, 0, 0, 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        // Both members begin with a release. Member 2's old record must be replaced as a whole: in
        // the third row its former start release "000001" becomes "000010" and is not merged into
        // "000011".
        Doc->Releases = {pqRels {1, 0, "000000", "000001", {}, {}}, pqRels {2, 0, "000001", "000000", {}, {}}};
        d.UseMomentZRelease = row.UseZ, d.MomentZRelease = row.Z;
        d.UseMomentYRelease = row.UseY, d.MomentYRelease = row.Y;
        d.UseTorsionRelease = row.UseT, d.TorsionRelease = row.T;
        Select(Doc->Beams, {2});
        tool.AssignMemberProperties(*Doc);
        ASSERT_FALSE(Doc->Releases.empty());
        EXPECT_EQ(Doc->Releases[0].Id, 1);  // not picked: kept
        if (row.Start) {
            ASSERT_EQ(Doc->Releases.size(), 2u);
            EXPECT_STREQ(Doc->Releases[1].StartRelease, row.Start);
            EXPECT_STREQ(Doc->Releases[1].EndRelease, row.End);
        } else {
            EXPECT_EQ(Doc->Releases.size(), 1u);
        }
    }
}

// The offset and the activation stay checked for all three calls. Each successful split adds one
// member, so member 1 yields member 3 and member 2 yields member 4, which the last step then tries
// to split.
TEST_F(AssignAppliers, RigidOffsetsAskOnceAndAFailurePutsBackOnlyThatStep)
{
    AssignTool& tool = View->Assign;
    auto& d = tool.MemberPropertiesDlg;
    d.UseOffsetI = 1;
    d.OffsetI = 1;
    d.UseInactive = 1;
    d.Inactive = 1;
    Select(Doc->Beams, {1});
    tool.AssignMemberProperties(*Doc);
    // The rigid section does not exist yet, so the first split brings up one message box and adds
    // the section to the end of the list.
    ASSERT_EQ(MessageBoxCount(Host), 1);
    EXPECT_EQ(Doc->Sections.back().Label, "RIGID_LINK");
    ASSERT_EQ(Ids(Doc->Beams), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(Doc->Beams[2].Sect, Doc->Sections.back().Id);
    EXPECT_EQ(Doc->Beams[0].Inactive, 1);
    // The activation goes to the picked member only; the rigid piece split off from it stays
    // active.
    EXPECT_EQ(Doc->Beams[2].Inactive, 0);

    Select(Doc->Beams, {2});
    tool.AssignMemberProperties(*Doc);
    EXPECT_EQ(MessageBoxCount(Host), 1);  // the section is there already
    EXPECT_EQ(Doc->Beams.size(), 4u);

    // An offset past the member: the split is put back, the activation still assigned.
    d.OffsetI = 100;
    // The copy of the whole node list lets the failed split be checked for leftovers: a node added
    // before the failure and not taken back would make the lists differ. The offset of 100 is far
    // beyond the model, whose members span 8 along x.
    const auto nodes = Doc->Nodes;
    Select(Doc->Beams, {4});
    tool.AssignMemberProperties(*Doc);
    EXPECT_EQ(Doc->Nodes, nodes);
    EXPECT_EQ(Doc->Beams.size(), 4u);
    EXPECT_EQ(Doc->Beams[3].Inactive, 1);
    EXPECT_NE(LastHistory().Find("member 4"), -1) << LastHistory().c_str();
    EXPECT_EQ(View->Hints.back(), 0x4434C3);
}

// The steps share one document, so the current load case set by the first step is still 1 when the
// refused load is checked.
TEST_F(AssignAppliers, LoadsAppendAndAnInvalidCaseChangesNothing)
{
    AssignTool& tool = View->Assign;
    tool.NodalLoadDlg.LoadCase = 1;
    tool.NodalLoadDlg.Direction = DIR_Z;
    tool.NodalLoadDlg.Value = -5;
    // The same picks are applied twice, because loads accumulate instead of replacing each other
    // as supports do. The result is ordered by node id, 1, 1, 3, 3, and not by the order of the
    // calls.
    for (int twice = 0; twice < 2; ++twice) {
        Select(Doc->Nodes, {3, 1});
        tool.AssignNodalLoads(*Doc);
    }
    const auto& loads = Doc->CaseLoads[1].NodalLoads;
    ASSERT_EQ(Ids(loads), (std::vector<int> {1, 1, 3, 3}));
    EXPECT_EQ(loads[0], (pqNdLoad {1, 0, DIR_Z, -5}));
    EXPECT_EQ(Doc->CurrentLoadCase, 1);
    EXPECT_EQ(View->Hints.back(), 0x21);

    // A load case that is not there: nothing written, the picks stay selected, no notice.
    tool.PointLoadDlg.LoadCase = 2;
    // The model has two load cases, at indices 0 and 1, so 2 is the first index past the end.
    Select(Doc->Beams, {2});
    View->Hints.clear();
    tool.AssignPointLoads(*Doc);
    EXPECT_TRUE(View->Hints.empty());
    EXPECT_EQ(SelectedIds(Doc->Beams), std::vector<int> {2});
    EXPECT_EQ(LastHistory(), "No load added: no valid load case is chosen.");
    EXPECT_EQ(Doc->CurrentLoadCase, 1);

    // An empty distance list: the members are deselected, nothing added.
    tool.PointLoadDlg.LoadCase = 0;
    tool.PointLoadDlg.Distances.clear();
    // Member 2 is still selected from the refused call above, which is why it is not selected
    // again here.
    tool.AssignPointLoads(*Doc);
    EXPECT_TRUE(Doc->CaseLoads[0].PointLoads.empty());
    EXPECT_TRUE(SelectedIds(Doc->Beams).empty());
    EXPECT_EQ(View->Hints.back(), 0x42);

    // Each distance makes a load of its own with the same value, so two distances on one member
    // give two records.
    tool.PointLoadDlg.Distances = {{0.25}, {0.75}};
    tool.PointLoadDlg.CoordSystem = COORD_LOCAL;
    tool.PointLoadDlg.DistanceType = DISTANCE_ABSOLUTE;
    tool.PointLoadDlg.Direction = DIR_OY;
    tool.PointLoadDlg.Value = 7;
    Select(Doc->Beams, {2});
    tool.AssignPointLoads(*Doc);
    ASSERT_EQ(Doc->CaseLoads[0].PointLoads.size(), 2u);
    EXPECT_EQ(Doc->CaseLoads[0].PointLoads[1], (pqPtLoad {2, 0, COORD_LOCAL, DISTANCE_ABSOLUTE, DIR_OY, 0.75, 7}));

    tool.LineLoadDlg.Value1 = 1, tool.LineLoadDlg.Value2 = 2, tool.LineLoadDlg.Distance1 = 0.1;
    tool.LineLoadDlg.Distance2 = 0.9;
    Select(Doc->Beams, {1});
    tool.AssignLineLoads(*Doc);
    EXPECT_EQ(Doc->CaseLoads[0].LineLoads.at(0),
              (pqLnLoad {1, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, {0.1, 0.9}, {1, 2}}));
    EXPECT_EQ(View->Hints.back(), 0x82);

    tool.SurfaceLoadDlg.CoordSystem = COORD_GLOBAL;
    tool.SurfaceLoadDlg.Direction = DIR_Y;
    tool.SurfaceLoadDlg.Value = -3;
    Select(Doc->Shell4s, {1});
    // The Shell3 is selected as well to show that surface loads go to Shell4 records only; it gets
    // no load and remains selected.
    Select(Doc->Shell3s, {1});
    tool.AssignSurfaceLoads(*Doc);
    EXPECT_EQ(Doc->CaseLoads[0].Shell4Loads.at(0), (pqShellLoad {1, 0, COORD_GLOBAL, DIR_Y, -3}));
    EXPECT_TRUE(Doc->CaseLoads[0].Shell3Loads.empty());
    EXPECT_EQ(SelectedIds(Doc->Shell3s), std::vector<int> {1});
    EXPECT_EQ(View->Hints.back(), 0x108);

    // Masses in the order of the checked directions.
    const int directions[6] = {1, 0, 1, 0, 0, 1};
    // The first three directions take the translational mass and the last three the rotational
    // one. The flags 1, 0, 1, 0, 0, 1 therefore give three records on node 8: 2, 2 and 9.
    std::copy(directions, directions + 6, tool.NodalMassDlg.Directions);
    tool.NodalMassDlg.TranslationalMass = 2;
    tool.NodalMassDlg.RotationalMass = 9;
    Select(Doc->Nodes, {8});
    tool.AssignNodalMasses(*Doc);
    ASSERT_EQ(Doc->Masses.size(), 3u);
    EXPECT_EQ(Doc->Masses[1], (pqNdLoad {8, 0, DIR_Z, 2}));
    EXPECT_EQ(Doc->Masses[2], (pqNdLoad {8, 0, DIR_OZ, 9}));
    EXPECT_EQ(View->Hints.back(), 0x21);
    EXPECT_EQ(MessageBoxCount(Host), 0);
}

TEST_F(AssignAppliers, ConcreteAndSteelDesignProperties)
{
    AssignTool& tool = View->Assign;
    // A copy of the first criteria under Id 2 makes position and id differ, so index 1 must be
    // written as 2.
    Doc->BeamRcCriteria.push_back(Doc->BeamRcCriteria.front());
    Doc->BeamRcCriteria.back().Id = 2;
    auto& beam = tool.ConcreteBeamDlg;
    beam.CriteriaIndex = 1;
    beam.UseCrackingFactor = 1;
    struct Row {
        double Factor;
        double Written;
        int Hint;
    };
    // A factor of 0 or 1.5 is refused and the member keeps its 1.0, while 1.0 itself is accepted.
    // The hint tells the cases apart: -1 when the factor was written, 0x2040002 when it was not.
    for (const Row& row :
         {Row {1.0, 1.0, -1}, Row {1.5, 1.0, 0x2040002}, Row {0.0, 1.0, 0x2040002}, Row {0.35, 0.35, -1}}) {
        Doc->Beams[0].CrackingFactor = 1.0;
        beam.CrackingFactor = row.Factor;
        Select(Doc->Beams, {1});
        tool.AssignConcreteBeamDesign(*Doc);
        EXPECT_EQ(Doc->Beams[0].CrackingFactor, row.Written) << row.Factor;
        EXPECT_EQ(View->Hints.back(), row.Hint) << row.Factor;
    }
    EXPECT_EQ(Doc->Beams[0].RcCrit, 2);
    EXPECT_EQ(Doc->Beams[0].RcDesignType, 'B');

    // A criteria index past the list: nothing, and the picks stay selected.
    tool.ConcreteColumnDlg.CriteriaIndex = 3;
    // Two criteria exist, so index 3 is out of range. The members stay selected, and the corrected
    // call below works on that same selection.
    Select(Doc->Beams, {2});
    View->Hints.clear();
    tool.AssignConcreteColumnDesign(*Doc);
    EXPECT_TRUE(View->Hints.empty());
    EXPECT_EQ(SelectedIds(Doc->Beams), std::vector<int> {2});
    tool.ConcreteColumnDlg.CriteriaIndex = 0;
    tool.ConcreteColumnDlg.UseExclusion = 1;
    tool.ConcreteColumnDlg.Exclusion = 1;
    tool.AssignConcreteColumnDesign(*Doc);
    EXPECT_EQ(Doc->Beams[1].RcDesignType, 'C');
    EXPECT_EQ(Doc->Beams[1].RcExcluded, 1);
    EXPECT_EQ(View->Hints.back(), 0x2040002);

    tool.SteelDesignDlg.UseExclusion = 1;
    tool.SteelDesignDlg.Exclusion = 2;  // neither included nor excluded: nothing
    // Starting from 1 makes a wrong write visible, whether the applier stored the 2 or cleared the
    // flag. The notification is sent even though nothing changed.
    Doc->Beams[1].SteelExcluded = 1;
    Select(Doc->Beams, {2});
    tool.AssignSteelDesignProperties(*Doc);
    EXPECT_EQ(Doc->Beams[1].SteelExcluded, 1);
    EXPECT_EQ(View->Hints.back(), 0x440002);

    tool.ConcretePlateDlg.UseExclusion = 1;
    tool.ConcretePlateDlg.Exclusion = 1;
    Select(Doc->Shell4s, {1});
    tool.AssignConcretePlateDesign(*Doc);
    EXPECT_EQ(Doc->Shell4s[0].RcExcluded, 1);
    EXPECT_EQ(View->Hints.back(), 0x204000C);
}

// The angle reaches both shell kinds, but the activation and the stiffness factors are written to
// the Shell4 only. Both shells are selected in one call so that the difference shows side by side.
TEST_F(AssignAppliers, ShellPropertiesShell4OnlyItems)
{
    AssignTool& tool = View->Assign;
    auto& d = tool.ShellPropertiesDlg;
    d.UseAngle = 1;
    d.Angle = 45;
    d.UseInactive = 1;
    d.Inactive = 1;
    d.UseFactor[SH_F_MXX] = 1;
    d.Factor[SH_F_MXX] = 0.25;
    Select(Doc->Shell3s, {1});
    Select(Doc->Shell4s, {1});
    tool.AssignShellProperties(*Doc);
    EXPECT_EQ(Doc->Shell3s[0].Angle, 45 * 0.017453293);
    EXPECT_EQ(Doc->Shell4s[0].Angle, 45 * 0.017453293);
    EXPECT_EQ(Doc->Shell3s[0].Inactive, 0);
    EXPECT_EQ(Doc->Shell4s[0].Inactive, 1);
    EXPECT_EQ(Doc->Shell4s[0].StiffnessFactors[SH_F_MXX], 0.25);
    EXPECT_EQ(Doc->Shell3s[0].StiffnessFactors[SH_F_MXX], 1.0);
    EXPECT_EQ(View->Hints.back(), 0x4250C);
}

}  // namespace
}  // namespace assigntest
