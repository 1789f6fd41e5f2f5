/*
 * Turns the boundary dialogs into records in the document: supports, nodal, line, surface and
 * coupled springs, member releases and multi-DOF constraints. The assign commands hand
 * RunAssignCommand one function that fills the dialog and one that checks the selection, builds a
 * record with id -1 and assigns it to the selected entities. The constraint commands build their
 * records with NewConstraint and pass them through MergeMultiDofConstraints, which replaces by
 * name and renumbers the whole list. Inclined rollers take their reference point from a pick and
 * then use the same merge. BoundaryCommandEntries binds the handlers to their command ids.
 */
#include "commands/BoundaryCommands.h"

#include <algorithm>
#include <unordered_set>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "commands/PickPoint.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/RecordAssignCopy.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqPointMath.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqVectorMath.h"
#include "libs/zelTrelvoDlgs/BoundaryDialogs.h"

namespace {

// Hints that accompany ModelChange::Model in the notification. OnSprings and OnCoupledSprings
// share the spring hint; the equal, generic and inclined commands share the constraint hint, since
// all three change the same list.
constexpr int SupportHint = 0x801;
constexpr int SpringHint = 0x200F;
constexpr int ReleaseHint = 0x1003;
constexpr int ConstraintHint = 0x8001;

// OnSprings switches on these values, so they have to agree with what CSpringDlg stores in
// SpringKind.
constexpr int SpringKindNodal = 0;
constexpr int SpringKindLine = 1;
constexpr int SpringKindSurface = 2;

// Positions of the rotational components in a release code.
constexpr int TorsionCharacter = 3;
constexpr int MomentYCharacter = 4;
constexpr int MomentZCharacter = 5;

// Restraint codes are text, one character per DOF, so any nonzero dialog value is reduced to the
// single character '1'.
char Flag(int set)
{
    return set ? '1' : '0';
}

// Both node fields start from the selection when it is exactly two nodes.
template <class Dialog>
void PresetSelectedNodePair(const CMainDoc& document, Dialog& dialog)
{
    std::vector<int32_t> selected;
    for (const pqNd& n : document.Nodes)
        if (n.Flags & RECORD_SELECTED)
            selected.push_back(n.Id);
    // With none, one or more than two nodes selected, the dialog keeps the values it came with.
    if (selected.size() != 2)
        return;
    // Sorting puts the smaller id first whatever order the scan found them in: nodes 12 and 7 give
    // Node1 = 7 and Node2 = 12.
    std::sort(selected.begin(), selected.end());
    dialog.Node1 = selected[0];
    dialog.Node2 = selected[1];
}

// Builds one relation between two node DOFs. Both nodes may be the same, as for an inclined
// roller. The id of -1 is a placeholder that MergeMultiDofConstraints overwrites.
pqMultiDofConstraint NewConstraint(int node1, int node2, int dof1, int dof2, double c1, double c2)
{
    pqMultiDofConstraint c;
    c.Id = -1;
    c.Flags = 0;
    c.Nodes[0] = node1;
    c.Nodes[1] = node2;
    c.Dofs[0] = dof1;
    c.Dofs[1] = dof2;
    c.Values[0] = c1;
    c.Values[1] = c2;
    return c;
}

// A DOF outside 0..5 (a hand-edited file) is named by its number rather than read past the table.
std::string DofName(int32_t dof)
{
    if (dof >= 0 && dof < 6)
        return DofNameTable[dof];
    return std::to_string(dof);
}

// The two DOFs a roller of each plane choice couples, the components whose ratio is the
// coefficient, and the message of a direction along a global axis.
struct RollerPlane {
    int Dof1, Dof2;
    const char* Axes;
};
// Indexed by the plane choice, so the order of the rows is fixed: 0 is XY, 1 is YZ and 2 is XZ. A
// new row also needs the range check in ApplyInclinedRollers widened.
constexpr RollerPlane RollerPlanes[3] = {{0, 1, "X or Y"}, {1, 2, "Y or Z"}, {0, 2, "X or Z"}};

// Used both for the distance from the reference point, in model length, and for the direction
// components, which are tested after normalizing.
constexpr double RollerTolerance = 5e-7;

}  // namespace

// This text is the key by which MergeMultiDofConstraints recognizes a constraint. The coefficients
// are left out of it, so a constraint with new coefficients on the same node DOFs replaces the old
// one. The order of the two ends counts: node 3 to node 5 and node 5 to node 3 give different
// names.
std::string MakeConstraintName(const pqMultiDofConstraint& c)
{
    return "Node-" + std::to_string(c.Nodes[0]) + "_DOF-" + DofName(c.Dofs[0]) + "___Node-"
           + std::to_string(c.Nodes[1]) + "_DOF-" + DofName(c.Dofs[1]);
}

// Works in three steps: collect the names of the new constraints, keep the old ones whose name is
// not among them, then append the new ones and number everything from 1. With old ids 1, 2, 3 and
// one new constraint named like 2, the old 1 and 3 become 1 and 2 and the new one gets 3. An id
// held from before the call may therefore point to another constraint afterwards. An empty `added`
// drops nothing and only renumbers.
void MergeMultiDofConstraints(CMainDoc& document, const std::vector<pqMultiDofConstraint>& added)
{
    std::unordered_set<std::string> names;
    names.reserve(added.size());
    for (const pqMultiDofConstraint& c : added)
        names.insert(MakeConstraintName(c));
    // The result is built aside and moved in at the end, so the document's list stays whole while
    // it is being read.
    std::vector<pqMultiDofConstraint> merged;
    merged.reserve(document.MultiDofConstraints.size() + added.size());
    for (const pqMultiDofConstraint& c : document.MultiDofConstraints)
        if (!names.count(MakeConstraintName(c)))
            merged.push_back(c);
    // New constraints are not compared with one another, so two of the same name in `added` would
    // both be kept.
    merged.insert(merged.end(), added.begin(), added.end());
    int32_t id = 1;
    for (pqMultiDofConstraint& c : merged)
        c.Id = id++;
    document.MultiDofConstraints = std::move(merged);
}

void OnSupports(CMainDoc& document)
{
    RunAssignCommand<CSuptDlg>(
        document, [&](CSuptDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CSuptDlg& d) {
            // Checked before a record is built, so an empty selection leaves the support list
            // alone and leads to the message given below.
            if (CountSelectedNodes(document.Nodes) == 0)
                return AssignOutcome::NothingSelected;
            pqSupt support;
            support.Id = -1;
            for (int i = 0; i < 6; ++i) {
                support.Restraint[i] = Flag(d.Restraint[i]);
                support.Displacement[i] = d.Displacement[i];
            }
            // Six flags and a terminating zero: the code is read as a string, so the seventh
            // character has to be set.
            support.Restraint[6] = '\0';
            AssignSupportToSelectedNodes(document.Supports, document.Nodes, support);
            return AssignOutcome::Changed;
        },
        ModelChange::Model, SupportHint, "No nodes are selected: no supports were assigned.");
}

// One dialog serves three kinds of spring. The same six stiffnesses and nonlinearity codes are
// built first, and SpringKind then decides which selection is checked and which list receives
// them.
void OnSprings(CMainDoc& document)
{
    // Filled by the branch that finds its selection empty, because the wording depends on the kind
    // of spring chosen in the dialog.
    CString nothing;
    RunAssignCommand<CSpringDlg>(
        document, [&](CSpringDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CSpringDlg& d) {
            pqSpring spring;
            spring.Id = -1;
            for (int i = 0; i < 6; ++i) {
                spring.K[i] = d.Stiffness[i];
                // Each choice becomes one digit character, 2 becoming '2', so the value must stay
                // within 0 to 9 to remain a digit.
                spring.Nonlinear[i] = static_cast<char>('0' + d.NonLinear[i]);
            }
            spring.Nonlinear[6] = '\0';
            switch (d.SpringKind) {
            case SpringKindNodal:
                if (CountSelectedNodes(document.Nodes) == 0) {
                    nothing = "No nodes are selected: no springs were assigned.";
                    return AssignOutcome::NothingSelected;
                }
                AssignSpringToSelectedNodes(document.NodalSprings, document.Nodes, spring);
                break;
            case SpringKindLine:
                if (CountSelectedBeams(document.Beams) == 0) {
                    nothing = "No members are selected: no line springs were assigned.";
                    return AssignOutcome::NothingSelected;
                }
                AssignSpringToSelectedBeams(document.LineSprings, document.Beams, spring);
                break;
            case SpringKindSurface:
                // Triangular and quadrilateral shells live in separate lists, so the command gives
                // up only when neither has a selected shell. Both assignments then run, and a
                // mixed selection is served in one go.
                if (CountSelectedShell3s(document.Shell3s) == 0 && CountSelectedShell4s(document.Shell4s) == 0) {
                    nothing = "No shells are selected: no surface springs were assigned.";
                    return AssignOutcome::NothingSelected;
                }
                AssignSpringToSelectedShell3s(document.Shell3Springs, document.Shell3s, spring);
                AssignSpringToSelectedShell4s(document.Shell4Springs, document.Shell4s, spring);
                break;
            // An unknown kind assigns nothing and is reported as no change.
            default:
                return AssignOutcome::Unchanged;
            }
            return AssignOutcome::Changed;
        },
        ModelChange::Model, SpringHint, nothing);
}

void OnCoupledSprings(CMainDoc& document)
{
    RunAssignCommand<CCoupledSpringDlg>(
        document, [&](CCoupledSpringDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CCoupledSpringDlg& d) {
            if (CountSelectedNodes(document.Nodes) == 0)
                return AssignOutcome::NothingSelected;
            pqCoupledSpring spring;
            spring.Id = -1;
            // Copies the dialog's whole K array; the record's K must have room for at least as
            // many values.
            std::copy(std::begin(d.K), std::end(d.K), std::begin(spring.K));
            AssignCoupledSpringToSelectedNodes(document.CoupledSprings, document.Nodes, spring);
            return AssignOutcome::Changed;
        },
        ModelChange::Model, SpringHint, "No nodes are selected: no coupled springs were assigned.");
}

void OnMomentReleases(CMainDoc& document)
{
    RunAssignCommand<CMomentReleasesDlg>(
        document, [](CMomentReleasesDlg&) {},
        [&](CMomentReleasesDlg& d) {
            if (CountSelectedBeams(document.Beams) == 0)
                return AssignOutcome::NothingSelected;
            // Only the released components are written below; the other characters keep the value
            // a new pqRels starts with.
            pqRels release;
            release.Id = -1;
            if (d.StartMz)
                release.StartRelease[MomentZCharacter] = '1';
            if (d.EndMz)
                release.EndRelease[MomentZCharacter] = '1';
            if (d.StartMy)
                release.StartRelease[MomentYCharacter] = '1';
            if (d.EndMy)
                release.EndRelease[MomentYCharacter] = '1';
            if (d.StartTorsion)
                release.StartRelease[TorsionCharacter] = '1';
            // Torsion free at both ends is a mechanism.
            if (d.EndTorsion && !d.StartTorsion)
                release.EndRelease[TorsionCharacter] = '1';
            AssignReleaseToSelectedBeams(document.Releases, document.Beams, release);
            // As after Supports: a member left selected would be unselected by the next click
            // on it, which the user takes for a click that did nothing.
            for (pqBm& beam : document.Beams)
                beam.Flags &= ~RECORD_SELECTED;
            return AssignOutcome::Changed;
        },
        ModelChange::Model, ReleaseHint, "No members are selected: no releases were assigned.");
}

// Writes one constraint for each ticked DOF, joining the same DOF of both nodes with coefficients
// 1 and 1. Nodes 7 and 12 with DOFs 0 and 2 ticked give two constraints. Each has its own name, so
// DOFs left unticked keep any constraint they already had.
void OnEqualConstraints(CMainDoc& document)
{
    RunDialogCommand<CEqualDisplacementConstraintDlg>(
        document,
        [&](CEqualDisplacementConstraintDlg& d) {
            d.Nodes = &document.Nodes;
            PresetSelectedNodePair(document, d);
        },
        [&](CEqualDisplacementConstraintDlg& d) {
            std::vector<pqMultiDofConstraint> added;
            for (int k = 0; k < 6; ++k)
                if (d.Dof[k])
                    added.push_back(NewConstraint(d.Node1, d.Node2, k, k, 1.0, 1.0));
            MergeMultiDofConstraints(document, added);
        },
        ModelChange::Model, ConstraintHint);
}

// Adds a single constraint that may join two different DOFs with two free coefficients, again
// replacing one of the same name.
void OnGenericConstraints(CMainDoc& document)
{
    RunDialogCommand<CGenericDisplacementConstraintDlg>(
        document,
        [&](CGenericDisplacementConstraintDlg& d) {
            d.Nodes = &document.Nodes;
            PresetSelectedNodePair(document, d);
        },
        [&](CGenericDisplacementConstraintDlg& d) {
            MergeMultiDofConstraints(document, {NewConstraint(d.Node1, d.Node2, d.Dof1, d.Dof2, d.Coefficient1,
                                                              d.Coefficient2)});
        },
        ModelChange::Model, ConstraintHint);
}

// Ties two DOFs of each selected node to each other, with the coefficient taken from the direction
// between the reference point and the node. For plane 0, a point at the origin and a node at (3,
// 4, 0), the direction is (0.6, 0.8, 0) and the coefficients are 1 and 0.6 / 0.8 = 0.75. Swapping
// the ends of the direction changes both signs and leaves the ratio alone.
void ApplyInclinedRollers(CMainDoc& document, const double point[3], int plane)
{
    std::vector<pqMultiDofConstraint> added;
    bool zeroDistance = false;
    CString skipped;
    for (pqNd& node : document.Nodes) {
        if (!(node.Flags & RECORD_SELECTED))
            continue;
        const double at[3] = {node.x, node.y, node.z};
        // Has to come before normalizing, because a vector of zero length has no direction.
        if (is_equal(calc_distance(point, at), 0, RollerTolerance)) {
            zeroDistance = true;
            continue;
        }
        // Guards the table lookup: a plane choice outside 0 to 2 produces no rollers.
        if (plane < 0 || plane > 2)
            continue;
        const RollerPlane& p = RollerPlanes[plane];
        double v[3];
        calc_vector(v, point, at);
        normalize(v);
        const double a = v[p.Dof1], b = v[p.Dof2];
        // A component b near zero would make a / b grow without bound, and a component a near zero
        // would make the coefficient vanish. A direction perpendicular to the plane has both near
        // zero and is skipped here too.
        if (is_equal_accurate(a, 0, RollerTolerance) || is_equal_accurate(b, 0, RollerTolerance)) {
            skipped.Format("Inclined support at node %d skipped due to inclined direction being parallel to "
                           "global %s axis.",
                           node.Id, p.Axes);
            continue;
        }
        added.push_back(NewConstraint(node.Id, node.Id, p.Dof1, p.Dof2, 1.0, a / b));
        // Finished nodes leave the selection while skipped ones stay in it, so another pick with a
        // different point or plane works on the remaining nodes only.
        node.Flags &= ~RECORD_SELECTED;
    }
    // The messages wait until the loop is over, so a large selection does not bring up a box for
    // every node.
    if (zeroDistance)
        AfxMessageBox("Zero distance is encountered between reference point and support location");
    if (!skipped.IsEmpty())
        AfxMessageBox(skipped.c_str());
    MergeMultiDofConstraints(document, added);
    NotifyChange(document, ModelChange::Model, ConstraintHint);
}

// The plane is read from the dialog when a point arrives, so the choice in force at the pick
// counts. Both functions hold the document by reference, so it must outlive the pick command.
void OnInclinedRollers(CMainDoc& document)
{
    RunPickPointCommand<CInclinedSupportDlg>(
        document, std::make_shared<CInclinedSupportDlg>(),
        {[&document](CInclinedSupportDlg& d) { d.UnitIds = document.Units.UnitIds; },
         [&document](CInclinedSupportDlg& d, const double point[3]) { ApplyInclinedRollers(document, point, d.Plane); }});
}

std::vector<CommandMap::Entry> BoundaryCommandEntries()
{
    // The lock rows cover the commands the document does not list itself as editing commands; a
    // new command of that sort needs both a command row and a lock row.
    return {
        DocumentCommandEntry<&OnSupports>(ID_SUPPORT),
        DocumentCommandEntry<&OnSprings>(ID_SPRING),
        DocumentCommandEntry<&OnCoupledSprings>(ID_CSPRING),
        DocumentCommandEntry<&OnMomentReleases>(ID_RELEASE),
        DocumentCommandEntry<&OnEqualConstraints>(ID_EQUALCONSTRAINT),
        DocumentCommandEntry<&OnGenericConstraints>(ID_GENERICCONSTRAINT),
        DocumentCommandEntry<&OnInclinedRollers>(ID_INCLINEDROLLER),
        ModelLockUpdateEntry(ID_INCLINEDROLLER),
        ModelLockUpdateEntry(ID_CSPRING),
        ModelLockUpdateEntry(ID_EQUALCONSTRAINT),
        ModelLockUpdateEntry(ID_GENERICCONSTRAINT),
    };
}
