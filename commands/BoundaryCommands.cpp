#include "commands/BoundaryCommands.h"

#include <algorithm>
#include <unordered_set>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/RecordAssignCopy.h"
#include "libs/zelTrelvoDlgs/BoundaryDialogs.h"

namespace {

constexpr int SupportHint = 0x801;
constexpr int SpringHint = 0x200F;
constexpr int ReleaseHint = 0x1003;
constexpr int ConstraintHint = 0x8001;

constexpr int SpringKindNodal = 0;
constexpr int SpringKindLine = 1;
constexpr int SpringKindSurface = 2;

// Positions of the rotational components in a release code.
constexpr int TorsionCharacter = 3;
constexpr int MomentYCharacter = 4;
constexpr int MomentZCharacter = 5;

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
    if (selected.size() != 2)
        return;
    std::sort(selected.begin(), selected.end());
    dialog.Node1 = selected[0];
    dialog.Node2 = selected[1];
}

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

void UpdateLockedOnly(CCmdUI* ui, const CMainDoc& document)
{
    if (document.ModelLocked != 0)
        ui->Enable(FALSE);
    else
        ui->ContinueRouting();
}

CommandMap::Entry LockRule(UINT id)
{
    return {id, id, CommandMap::Kind::UpdateUI, [](CCmdTarget& target, UINT, CCmdUI* ui) {
                auto* document = dynamic_cast<CMainDoc*>(&target);
                if (!document || !ui)
                    return false;
                UpdateLockedOnly(ui, *document);
                return true;
            }};
}

}  // namespace

std::string MakeConstraintName(const pqMultiDofConstraint& c)
{
    return "Node-" + std::to_string(c.Nodes[0]) + "_DOF-" + DofName(c.Dofs[0]) + "___Node-"
           + std::to_string(c.Nodes[1]) + "_DOF-" + DofName(c.Dofs[1]);
}

void MergeMultiDofConstraints(CMainDoc& document, const std::vector<pqMultiDofConstraint>& added)
{
    std::unordered_set<std::string> names;
    names.reserve(added.size());
    for (const pqMultiDofConstraint& c : added)
        names.insert(MakeConstraintName(c));
    std::vector<pqMultiDofConstraint> merged;
    merged.reserve(document.MultiDofConstraints.size() + added.size());
    for (const pqMultiDofConstraint& c : document.MultiDofConstraints)
        if (!names.count(MakeConstraintName(c)))
            merged.push_back(c);
    merged.insert(merged.end(), added.begin(), added.end());
    int32_t id = 1;
    for (pqMultiDofConstraint& c : merged)
        c.Id = id++;
    document.MultiDofConstraints = std::move(merged);
}

void OnSupports(CMainDoc& document)
{
    RunDialogCommand<CSuptDlg>(
        document, [&](CSuptDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CSuptDlg& d) {
            pqSupt support;
            support.Id = -1;
            for (int i = 0; i < 6; ++i) {
                support.Restraint[i] = Flag(d.Restraint[i]);
                support.Displacement[i] = d.Displacement[i];
            }
            support.Restraint[6] = '\0';
            AssignSupportToSelectedNodes(document.Supports, document.Nodes, support);
        },
        ModelChange::Model, SupportHint);
}

void OnSprings(CMainDoc& document)
{
    RunDialogCommand<CSpringDlg>(
        document, [&](CSpringDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CSpringDlg& d) {
            pqSpring spring;
            spring.Id = -1;
            for (int i = 0; i < 6; ++i) {
                spring.K[i] = d.Stiffness[i];
                spring.Nonlinear[i] = static_cast<char>('0' + d.NonLinear[i]);
            }
            spring.Nonlinear[6] = '\0';
            switch (d.SpringKind) {
            case SpringKindNodal:
                AssignSpringToSelectedNodes(document.NodalSprings, document.Nodes, spring);
                break;
            case SpringKindLine:
                AssignSpringToSelectedBeams(document.LineSprings, document.Beams, spring);
                break;
            case SpringKindSurface:
                AssignSpringToSelectedShell3s(document.Shell3Springs, document.Shell3s, spring);
                AssignSpringToSelectedShell4s(document.Shell4Springs, document.Shell4s, spring);
                break;
            default:
                break;
            }
        },
        ModelChange::Model, SpringHint);
}

void OnCoupledSprings(CMainDoc& document)
{
    RunDialogCommand<CCoupledSpringDlg>(
        document, [&](CCoupledSpringDlg& d) { d.UnitIds = document.Units.UnitIds; },
        [&](CCoupledSpringDlg& d) {
            pqCoupledSpring spring;
            spring.Id = -1;
            std::copy(std::begin(d.K), std::end(d.K), std::begin(spring.K));
            AssignCoupledSpringToSelectedNodes(document.CoupledSprings, document.Nodes, spring);
        },
        ModelChange::Model, SpringHint);
}

void OnMomentReleases(CMainDoc& document)
{
    RunDialogCommand<CMomentReleasesDlg>(
        document, [](CMomentReleasesDlg&) {},
        [&](CMomentReleasesDlg& d) {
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
        },
        ModelChange::Model, ReleaseHint);
}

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

std::vector<CommandMap::Entry> BoundaryCommandEntries()
{
    return {
        DocumentCommandEntry<&OnSupports>(ID_SUPPORT),
        DocumentCommandEntry<&OnSprings>(ID_SPRING),
        DocumentCommandEntry<&OnCoupledSprings>(ID_CSPRING),
        DocumentCommandEntry<&OnMomentReleases>(ID_RELEASE),
        DocumentCommandEntry<&OnEqualConstraints>(ID_EQUALCONSTRAINT),
        DocumentCommandEntry<&OnGenericConstraints>(ID_GENERICCONSTRAINT),
        LockRule(ID_CSPRING),
        LockRule(ID_EQUALCONSTRAINT),
        LockRule(ID_GENERICCONSTRAINT),
    };
}
