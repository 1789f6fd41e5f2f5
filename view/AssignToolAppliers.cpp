// The assign tool's appliers: the input of one assign dialog written into the records of the
// selected entities, then one change notification.
#include <algorithm>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/RecordAssignCopy.h"
#include "framework/core/WinApp.h"
#include "view/AssignTool.h"
#include "view/AssignToolLoads.h"
#include "view/DeleteSelection.h"
#include "view/MainView.h"

namespace {

template <class List>
bool ValidIndex(const List& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

template <class Element, class Write>
void ForSelected(std::vector<Element>& list, Write write)
{
    for (Element& e : list)
        if (IsRecordSelected(e))
            write(e);
}

// Choice 1 or 3 releases the start, 2 or 3 the end; `dof` counts from 0.
void ReleaseByChoice(pqRels& r, int dof, int choice, bool bothAllowed)
{
    if (choice == 1 || (bothAllowed && choice == 3))
        r.StartRelease[dof] = '1';
    if (choice == 2 || (bothAllowed && choice == 3))
        r.EndRelease[dof] = '1';
}

constexpr const char* RigidLinkNotice = "A new section called 'RIGID_LINK' will be created.\nYou should not modify "
                                        "its properties.\nThis section will then be assigned to the rigid offset "
                                        "members.";

}  // namespace

void PruneEmptyReleases(IdSortedRecordVector<pqRels>& releases)
{
    auto releasesSomething = [](const pqRels& r) {
        return std::count(r.StartRelease, r.StartRelease + 6, '1') + std::count(r.EndRelease, r.EndRelease + 6, '1')
               > 0;
    };
    std::erase_if(releases, [&](const pqRels& r) { return !releasesSomething(r); });
    std::stable_sort(releases.begin(), releases.end(), [](const pqRels& a, const pqRels& b) { return a.Id < b.Id; });
}

void AssignTool::AssignSupports(CMainDoc& doc)
{
    pqSupt support;
    support.Id = -1;
    for (int i = 0; i < 6; ++i) {
        support.Restraint[i] = SupportDlg.Fixity[i] ? '1' : '0';
        support.Displacement[i] = SupportDlg.Displacement[i];
    }
    support.Restraint[6] = '\0';
    AssignSupportToSelectedNodes(doc.Supports, doc.Nodes, support);
    doc.NotifyModelChanged(0x801);
}

void AssignTool::AssignSprings(CMainDoc& doc)
{
    pqSpring spring;
    spring.Id = -1;
    for (int i = 0; i < 6; ++i) {
        spring.Nonlinear[i] = static_cast<char>('0' + SpringDlg.SpringType[i]);
        spring.K[i] = SpringDlg.Stiffness[i];
    }
    spring.Nonlinear[6] = '\0';
    switch (SpringDlg.SpringKind) {
    case SPRING_KIND_NODAL:
        AssignSpringToSelectedNodes(doc.NodalSprings, doc.Nodes, spring);
        break;
    case SPRING_KIND_LINE:
        AssignSpringToSelectedBeams(doc.LineSprings, doc.Beams, spring);
        break;
    case SPRING_KIND_SURFACE:
        AssignSpringToSelectedShell3s(doc.Shell3Springs, doc.Shell3s, spring);
        AssignSpringToSelectedShell4s(doc.Shell4Springs, doc.Shell4s, spring);
        break;
    default:
        break;
    }
    doc.NotifyModelChanged(0x200F);
}

void AssignTool::AssignMemberProperties(CMainDoc& doc)
{
    const CAssignMemberPropertiesDlg& d = MemberPropertiesDlg;
    if (d.UseMaterial && ValidIndex(doc.Materials, d.MaterialIndex)) {
        const int32_t id = doc.Materials[d.MaterialIndex].Id;
        ForSelected(doc.Beams, [&](pqBm& b) { b.Mat = id; });
    }
    if (d.UseSection && ValidIndex(doc.Sections, d.SectionIndex)) {
        const int32_t id = doc.Sections[d.SectionIndex].Id;
        ForSelected(doc.Beams, [&](pqBm& b) { b.Sect = id; });
    }
    if (d.UseAngle)
        ForSelected(doc.Beams, [&](pqBm& b) { b.Beta = d.Angle * DegreesToRadians; });
    if (d.UseMomentZRelease || d.UseMomentYRelease || d.UseTorsionRelease) {
        pqRels release;
        release.Id = -1;
        if (d.UseMomentZRelease)
            ReleaseByChoice(release, 5, d.MomentZRelease, true);
        if (d.UseMomentYRelease)
            ReleaseByChoice(release, 4, d.MomentYRelease, true);
        if (d.UseTorsionRelease)
            ReleaseByChoice(release, 3, d.TorsionRelease, false);
        AssignReleaseToSelectedBeams(doc.Releases, doc.Beams, release);
        PruneEmptyReleases(doc.Releases);
    }
    if (d.UseNonlinear)
        ForSelected(doc.Beams, [&](pqBm& b) { b.Nonlinear = d.Nonlinear; });
    if (d.UseOffsetI || d.UseOffsetJ) {
        const double offsetI = d.UseOffsetI ? d.OffsetI : 0.0;
        const double offsetJ = d.UseOffsetJ ? d.OffsetJ : 0.0;
        // A failure puts this step back alone; the other properties are still assigned.
        RunModelStep(doc, [&] {
            if (doc.SafeCreateRigidLinkSection())
                AfxMessageBox(RigidLinkNotice, MB_OK);
            const pqSect link = doc.GetRigidLinkSection();
            doc.CreateBeamRigidOffset(offsetI, offsetJ, link.Id);
            if (d.MergeAfterOffsets)
                doc.Merge(0);
        });
    }
    if (d.UseInactive)
        ForSelected(doc.Beams, [&](pqBm& b) { b.Inactive = d.Inactive != 0; });
    if (d.UseSelfWeightExcluded)
        ForSelected(doc.Beams, [&](pqBm& b) { b.SelfWeightExcluded = d.SelfWeightExcluded != 0; });
    for (int i = 0; i < BM_STIFFNESS_FACTOR_COUNT; ++i)
        if (d.UseFactor[i])
            ForSelected(doc.Beams, [&](pqBm& b) { b.StiffnessFactors[i] = d.Factor[i]; });
    doc.SelectAll(0, 0);
    doc.NotifyModelChanged(0x4434C3);
}

void AssignTool::AssignShellProperties(CMainDoc& doc)
{
    const CAssignShellPropertiesDlg& d = ShellPropertiesDlg;
    auto both = [&](auto write) {
        ForSelected(doc.Shell3s, write);
        ForSelected(doc.Shell4s, write);
    };
    if (d.UseMaterial && ValidIndex(doc.Materials, d.MaterialIndex)) {
        const int32_t id = doc.Materials[d.MaterialIndex].Id;
        both([&](auto& s) { s.Mat = id; });
    }
    if (d.UseThickness && ValidIndex(doc.Thicknesses, d.ThicknessIndex)) {
        const int32_t id = doc.Thicknesses[d.ThicknessIndex].Id;
        both([&](auto& s) { s.Thick = id; });
    }
    if (d.UseAngle)
        both([&](auto& s) { s.Angle = d.Angle * DegreesToRadians; });
    if (d.UseInactive)
        ForSelected(doc.Shell4s, [&](pqShell4& s) { s.Inactive = d.Inactive != 0; });
    if (d.UseSelfWeightExcluded)
        ForSelected(doc.Shell4s, [&](pqShell4& s) { s.SelfWeightExcluded = d.SelfWeightExcluded != 0; });
    for (int i = 0; i < SH_STIFFNESS_FACTOR_COUNT; ++i)
        if (d.UseFactor[i])
            ForSelected(doc.Shell4s, [&](pqShell4& s) { s.StiffnessFactors[i] = d.Factor[i]; });
    doc.SelectAll(0, 0);
    doc.NotifyModelChanged(0x4250C);
}

void AssignTool::AssignNodalLoads(CMainDoc& doc)
{
    const CAssignNodalLoadDlg& d = NodalLoadDlg;
    if (!CheckLoadCase(doc, d.LoadCase))
        return;
    doc.CurrentLoadCase = d.LoadCase;
    AppendLoadsToSelected(doc.Nodes, doc.CaseLoads[d.LoadCase].NodalLoads, [&](int32_t id, auto& list) {
        list.push_back(pqNdLoad {id, 0, d.Direction, d.Value});
    });
    doc.NotifyModelChanged(0x21);
}

void AssignTool::AssignNodalMasses(CMainDoc& doc)
{
    const CAssignNodalMassDlg& d = NodalMassDlg;
    AppendLoadsToSelected(doc.Nodes, doc.Masses, [&](int32_t id, auto& list) {
        AppendMasses(list, id, d.Directions, d.TranslationalMass, d.RotationalMass);
    });
    doc.NotifyFrequencyInputChanged(0x21);
}

void AssignTool::AssignPointLoads(CMainDoc& doc)
{
    const CAssignPtLoadDlg& d = PointLoadDlg;
    if (!CheckLoadCase(doc, d.LoadCase))
        return;
    doc.CurrentLoadCase = d.LoadCase;
    AppendLoadsToSelected(doc.Beams, doc.CaseLoads[d.LoadCase].PointLoads, [&](int32_t id, auto& list) {
        for (const PointLoadDistance& at : d.Distances)
            list.push_back(pqPtLoad {id, 0, d.CoordSystem, d.DistanceType, d.Direction, at.Distance, d.Value});
    });
    doc.NotifyModelChanged(0x42);
}

void AssignTool::AssignLineLoads(CMainDoc& doc)
{
    const CAssignLnLoadDlg& d = LineLoadDlg;
    if (!CheckLoadCase(doc, d.LoadCase))
        return;
    doc.CurrentLoadCase = d.LoadCase;
    AppendLoadsToSelected(doc.Beams, doc.CaseLoads[d.LoadCase].LineLoads, [&](int32_t id, auto& list) {
        list.push_back(pqLnLoad {
            id, 0, d.CoordSystem, d.DistanceType, d.Direction, {d.Distance1, d.Distance2}, {d.Value1, d.Value2}});
    });
    doc.NotifyModelChanged(0x82);
}

void AssignTool::AssignSurfaceLoads(CMainDoc& doc)
{
    const CAssignSurfaceLoadDlg& d = SurfaceLoadDlg;
    if (!CheckLoadCase(doc, d.LoadCase))
        return;
    doc.CurrentLoadCase = d.LoadCase;
    AppendLoadsToSelected(doc.Shell4s, doc.CaseLoads[d.LoadCase].Shell4Loads, [&](int32_t id, auto& list) {
        list.push_back(pqShellLoad {id, 0, d.CoordSystem, d.Direction, d.Value});
    });
    doc.NotifyModelChanged(0x108);
}

void AssignTool::AssignDeletion(CMainDoc& doc, CMainView& view)
{
    DeleteSelectionWithChoices(doc, view.Settings, DeleteDlg.Choices);
}

void AssignTool::AssignSteelDesignProperties(CMainDoc& doc)
{
    const CAssignSteelMemberDesignPropertiesDlg& d = SteelDesignDlg;
    if (d.UseCriteria && ValidIndex(doc.SteelCriteria, d.CriteriaIndex)) {
        const int32_t id = doc.SteelCriteria[d.CriteriaIndex].Id;
        ForSelected(doc.Beams, [&](pqBm& b) { b.SteelCrit = id; });
    }
    if (d.UseExclusion && (d.Exclusion == 0 || d.Exclusion == 1))
        ForSelected(doc.Beams, [&](pqBm& b) { b.SteelExcluded = d.Exclusion == 1; });
    doc.SelectAll(0, 0);
    doc.NotifyModelChanged(0x440002);
}

void AssignTool::AssignBeamConcreteDesign(CMainDoc& doc, char kind, int criteriaCount, int criteriaIndex,
                                          int criteriaId, int useExclusion, int exclusion, int useCracking,
                                          double cracking)
{
    if (criteriaIndex < 0 || criteriaIndex >= criteriaCount)
        return;
    ForSelected(doc.Beams, [&](pqBm& b) {
        b.RcDesignType = kind;
        b.RcCrit = criteriaId;
    });
    if (useExclusion && (exclusion == 0 || exclusion == 1))
        ForSelected(doc.Beams, [&](pqBm& b) { b.RcExcluded = exclusion == 1; });
    const bool crackingWritten = useCracking && cracking > 0 && cracking <= 1;
    if (crackingWritten)
        ForSelected(doc.Beams, [&](pqBm& b) { b.CrackingFactor = cracking; });
    doc.SelectAll(0, 0);
    doc.NotifyModelChanged(crackingWritten ? -1 : 0x2040002);
}

void AssignTool::AssignConcreteBeamDesign(CMainDoc& doc)
{
    const auto& d = ConcreteBeamDlg;
    const int count = static_cast<int>(doc.BeamRcCriteria.size());
    AssignBeamConcreteDesign(doc, 'B', count, d.CriteriaIndex,
                             ValidIndex(doc.BeamRcCriteria, d.CriteriaIndex) ? doc.BeamRcCriteria[d.CriteriaIndex].Id
                                                                             : 0,
                             d.UseExclusion, d.Exclusion, d.UseCrackingFactor, d.CrackingFactor);
}

void AssignTool::AssignConcreteColumnDesign(CMainDoc& doc)
{
    const auto& d = ConcreteColumnDlg;
    const int count = static_cast<int>(doc.ColumnRcCriteria.size());
    AssignBeamConcreteDesign(
        doc, 'C', count, d.CriteriaIndex,
        ValidIndex(doc.ColumnRcCriteria, d.CriteriaIndex) ? doc.ColumnRcCriteria[d.CriteriaIndex].Id : 0,
        d.UseExclusion, d.Exclusion, d.UseCrackingFactor, d.CrackingFactor);
}

void AssignTool::AssignConcretePlateDesign(CMainDoc& doc)
{
    const auto& d = ConcretePlateDlg;
    if (d.UseCriteria && ValidIndex(doc.PlateRcCriteria, d.CriteriaIndex)) {
        const int32_t id = doc.PlateRcCriteria[d.CriteriaIndex].Id;
        ForSelected(doc.Shell4s, [&](pqShell4& s) { s.PlateRcCrit = id; });
    }
    if (d.UseExclusion && (d.Exclusion == 0 || d.Exclusion == 1))
        ForSelected(doc.Shell4s, [&](pqShell4& s) { s.RcExcluded = d.Exclusion == 1; });
    const bool crackingWritten = d.UseCrackingFactor && d.CrackingFactor > 0 && d.CrackingFactor <= 1;
    if (crackingWritten)
        ForSelected(doc.Shell4s, [&](pqShell4& s) { s.CrackingFactor = d.CrackingFactor; });
    doc.SelectAll(0, 0);
    doc.NotifyModelChanged(crackingWritten ? -1 : 0x204000C);
}
