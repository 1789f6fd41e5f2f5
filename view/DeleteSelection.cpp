/*
 * Deletes the selected records of the model in 19 ordered steps, then clears the selection.
 * DeleteSelection collects the choices from the dialog or sets them all,
 * DeleteSelectionWithChoices runs the deletion inside RunModelEngine, and Deletion does the work
 * on the lists. Dependents go before the nodes and elements they refer to, because the propagate
 * calls read the selection of those owners while they still exist. A step whose choice is off
 * leaves the lists alone but still counts as a step.
 */
#include "view/DeleteSelection.h"

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/RecordSelection.h"
#include "document/SharedTables.h"
#include "document/ViewSetting.h"
#include "view/MainView.h"

namespace {

// Positions in LoadKindShown.
enum LoadKind {
    KIND_NODAL = 0,
    KIND_POINT = 1,
    KIND_LINE = 2,
    KIND_SURFACE = 3,
    KIND_MASS = 4,
    KIND_AREA = 5,
    // One display switch serves the member, Shell4 and brick thermal steps alike.
    KIND_THERMAL = 6
};

// Clears only the selection bit and keeps the other flags. A frozen record keeps its bit.
template <class Element>
void ClearUnfrozenSelection(std::vector<Element>& list)
{
    for (Element& e : list)
        if (!IsRecordFrozen(e))
            e.Flags &= ~RECORD_SELECTED;
}

// Holds references to the caller's model, view settings and choices, so all three must outlive
// Run. The steps share no other state: what one step passes to the next is the content of the
// lists and the selection flags in them.
class Deletion {
public:
    Deletion(CpqStruct& m, const ViewSetting& v, const int* c) : M(m), View(v), D(c) { }

    // Calls the steps through a table of member pointers, so the table order is the execution
    // order and also the number handed to afterStep. An exception from a step or from afterStep
    // ends the run with the earlier removals already made.
    void Run(const std::function<void(int)>& afterStep)
    {
        void (Deletion::*steps[])() = {
            &Deletion::Supports,     &Deletion::Diaphragms,     &Deletion::Constraints,
            &Deletion::NodalSprings, &Deletion::CoupledSprings, &Deletion::NodalLoads,
            &Deletion::AreaLoads,    &Deletion::Masses,         &Deletion::PointLoads,
            &Deletion::LineLoads,    &Deletion::MemberThermal,  &Deletion::ReleasesAndSprings,
            &Deletion::SurfaceLoads, &Deletion::Shell4Thermal,  &Deletion::SurfaceSprings,
            &Deletion::BrickThermal, &Deletion::Elements,       &Deletion::ClearElements,
            &Deletion::NodesWithAll,
        };
        // Counts from 1: Supports reports 1 and NodesWithAll reports 19, whatever the choices are.
        int k = 0;
        for (auto step : steps) {
            (this->*step)();
            if (afterStep)
                afterStep(++k);
        }
        // Comes last because every earlier step depends on the selection flags.
        M.SelectAll(0, 0);
    }

private:
    bool Displayed(std::size_t caseIndex, int kind) const
    {
        // A case index beyond the end of LoadCaseShown counts as hidden. Both the case and the
        // load kind must be switched on.
        return caseIndex < View.LoadCaseShown.size() && View.LoadCaseShown[caseIndex] != 0
               && View.LoadKindShown[kind] != 0;
    }
    // `step(case loads)` for every case that is forced or displayed for `kind`.
    template <class Step>
    void ForCases(bool force, int kind, Step step)
    {
        // With force, hidden cases are visited too. For example, with three cases, LoadCaseShown
        // {1, 0} and the kind shown, an unforced call visits case 0 only: case 1 is off and case 2
        // lies past the end. A forced call visits all three.
        for (std::size_t i = 0; i < M.CaseLoads.size(); ++i)
            if (force || Displayed(i, kind))
                step(M.CaseLoads[i]);
    }

    void Supports()
    {
        if (!D[DELETE_SUPPORTS])
            return;
        PropagateSelectionToSupports(M.Supports, M.Nodes);
        RemoveSelectedSupports(M.Supports);
    }
    void Diaphragms()
    {
        // This choice alone deletes nothing: it also needs the node deletion or displayed
        // diaphragms. With both, the second pass works on what the first one left.
        if (!D[DELETE_DIAPHRAGMS])
            return;
        if (D[DELETE_NODES]) {
            PropagateSelectionToDiaphragms(M.Diaphragms, M.Nodes);
            RemoveSelectedDiaphragms(M.Diaphragms);
        }
        if (View.ShowDiaphragms) {
            PropagateSelectionToDiaphragmsAllNodes(M.Diaphragms, M.Nodes);
            RemoveSelectedDiaphragms(M.Diaphragms);
        }
    }
    void Constraints()
    {
        if (!D[DELETE_CONSTRAINTS])
            return;
        // The pass tied to the node deletion comes first. The AllNodes pass below then runs in
        // either case, without a display condition, unlike the one for the diaphragms.
        if (D[DELETE_NODES]) {
            PropagateSelectionToConstraints(M.MultiDofConstraints, M.Nodes);
            RemoveSelectedConstraints(M.MultiDofConstraints);
        }
        PropagateSelectionToConstraintsAllNodes(M.MultiDofConstraints, M.Nodes);
        RemoveSelectedConstraints(M.MultiDofConstraints);
    }
    void NodalSprings()
    {
        if (!D[DELETE_NODAL_SPRINGS])
            return;
        PropagateSelectionToNodalSprings(M.NodalSprings, M.Nodes);
        RemoveSelectedSprings(M.NodalSprings);
    }
    void CoupledSprings()
    {
        if (!D[DELETE_COUPLED_SPRINGS])
            return;
        PropagateSelectionToCoupledSprings(M.CoupledSprings, M.Nodes);
        RemoveSelectedCoupledSprings(M.CoupledSprings);
    }
    void NodalLoads()
    {
        if (!D[DELETE_NODAL_LOADS])
            return;
        // When the nodes themselves go, their loads go in every case. Otherwise only the loads the
        // user can see are touched.
        ForCases(D[DELETE_NODES], KIND_NODAL, [&](pqCaseLoad& c) {
            PropagateSelectionToNodalLoads(c.NodalLoads, M.Nodes);
            RemoveSelectedNodalLoads(c.NodalLoads);
        });
    }
    void AreaLoads()
    {
        if (!D[DELETE_AREA_LOADS])
            return;
        // Does not use ForCases because the two conditions call different propagate functions:
        // node deletion applies one to every case, display applies the AllNodes one to the shown
        // cases. A shown case can get both.
        for (std::size_t i = 0; i < M.CaseLoads.size(); ++i) {
            pqCaseLoad& c = M.CaseLoads[i];
            if (D[DELETE_NODES]) {
                PropagateSelectionToAreaLoads(c.AreaLoads, M.Nodes);
                RemoveSelectedAreaLoads(c.AreaLoads);
            }
            if (Displayed(i, KIND_AREA)) {
                PropagateSelectionToAreaLoadsAllNodes(c.AreaLoads, M.Nodes);
                RemoveSelectedAreaLoads(c.AreaLoads);
            }
        }
    }
    void Masses()
    {
        if (!D[DELETE_NODAL_MASSES])
            return;
        // Masses go through the nodal load functions, but form one list of the model rather than
        // one per case, so no display filter applies.
        PropagateSelectionToNodalLoads(M.Masses, M.Nodes);
        RemoveSelectedNodalLoads(M.Masses);
    }
    void PointLoads()
    {
        if (!D[DELETE_POINT_LOADS])
            return;
        // For member loads the forcing choice is the deletion of the members, not of the nodes.
        ForCases(D[DELETE_MEMBERS], KIND_POINT, [&](pqCaseLoad& c) {
            PropagateSelectionToPointLoads(c.PointLoads, M.Beams);
            RemoveSelectedPointLoads(c.PointLoads);
        });
    }
    void LineLoads()
    {
        if (!D[DELETE_LINE_LOADS])
            return;
        ForCases(D[DELETE_MEMBERS], KIND_LINE, [&](pqCaseLoad& c) {
            PropagateSelectionToLineLoads(c.LineLoads, M.Beams);
            RemoveSelectedLineLoads(c.LineLoads);
        });
    }
    void MemberThermal()
    {
        if (!D[DELETE_MEMBER_THERMAL_LOADS])
            return;
        ForCases(D[DELETE_MEMBERS], KIND_THERMAL, [&](pqCaseLoad& c) {
            PropagateSelectionToMemberThermalLoads(c.MemberThermalLoads, M.Beams);
            RemoveSelectedThermalLoads(c.MemberThermalLoads);
        });
    }
    void ReleasesAndSprings()
    {
        // Two independent choices share this step, so neither may return early and skip the other.
        if (D[DELETE_RELEASES]) {
            PropagateSelectionToReleases(M.Releases, M.Beams);
            RemoveSelectedReleases(M.Releases);
        }
        if (D[DELETE_LINE_SPRINGS]) {
            PropagateSelectionToLineSprings(M.LineSprings, M.Beams);
            RemoveSelectedSprings(M.LineSprings);
        }
    }
    void SurfaceLoads()
    {
        if (!D[DELETE_SURFACE_LOADS])
            return;
        // One choice covers the loads of both shell types, each matched against its own element
        // list.
        ForCases(D[DELETE_SHELLS], KIND_SURFACE, [&](pqCaseLoad& c) {
            PropagateSelectionToShell3Loads(c.Shell3Loads, M.Shell3s);
            RemoveSelectedNodalLoads(c.Shell3Loads);
            PropagateSelectionToShell4Loads(c.Shell4Loads, M.Shell4s);
            RemoveSelectedNodalLoads(c.Shell4Loads);
        });
    }
    void Shell4Thermal()
    {
        if (!D[DELETE_SHELL4_THERMAL_LOADS])
            return;
        ForCases(D[DELETE_SHELLS], KIND_THERMAL, [&](pqCaseLoad& c) {
            PropagateSelectionToShell4ThermalLoads(c.Shell4ThermalLoads, M.Shell4s);
            RemoveSelectedThermalLoads(c.Shell4ThermalLoads);
        });
    }
    void SurfaceSprings()
    {
        if (!D[DELETE_SURFACE_SPRINGS])
            return;
        // Springs belong to the model and not to a load case, so they are removed whether or not
        // loads are displayed.
        PropagateSelectionToShell3Springs(M.Shell3Springs, M.Shell3s);
        RemoveSelectedSprings(M.Shell3Springs);
        PropagateSelectionToShell4Springs(M.Shell4Springs, M.Shell4s);
        RemoveSelectedSprings(M.Shell4Springs);
    }
    void BrickThermal()
    {
        if (!D[DELETE_BRICK_THERMAL_LOADS])
            return;
        ForCases(D[DELETE_BRICKS], KIND_THERMAL, [&](pqCaseLoad& c) {
            PropagateSelectionToBrickThermalLoads(c.BrickThermalLoads, M.Bricks);
            RemoveSelectedThermalLoads(c.BrickThermalLoads);
        });
    }
    void Elements()
    {
        // Runs after the steps that find dependents through selected elements. Removed earlier,
        // the elements would no longer be there to pass their selection on.
        if (D[DELETE_MEMBERS])
            RemoveSelectedBeams(M.Beams);
        if (D[DELETE_SHELLS]) {
            RemoveSelectedShell3s(M.Shell3s);
            RemoveSelectedShell4s(M.Shell4s);
        }
        if (D[DELETE_BRICKS])
            RemoveSelectedBricks(M.Bricks);
    }
    void ClearElements()
    {
        // Elements that are still selected because their own choice was off must not enter the
        // node step, which removes selected elements without asking for their choices. The node
        // selection stays, since that step starts from it.
        ClearUnfrozenSelection(M.Beams);
        ClearUnfrozenSelection(M.Shell3s);
        ClearUnfrozenSelection(M.Shell4s);
        ClearUnfrozenSelection(M.Bricks);
    }
    // The selected nodes with every element on them and everything that refers to either.
    void NodesWithAll()
    {
        if (!D[DELETE_NODES])
            return;
        // Marks the elements first, as everything below takes its selection either from them or
        // from the nodes. The step looks at no other choice and no display setting, so loads of
        // hidden cases go as well.
        SelectBeamsOnSelectedNodes(M.Beams, M.Nodes);
        SelectShell3sOnSelectedNodes(M.Shell3s, M.Nodes);
        SelectShell4sOnSelectedNodes(M.Shell4s, M.Nodes);
        SelectBricksOnSelectedNodes(M.Bricks, M.Nodes);
        for (pqCaseLoad& c : M.CaseLoads) {
            PropagateSelectionToPointLoads(c.PointLoads, M.Beams);
            RemoveSelectedPointLoads(c.PointLoads);
            PropagateSelectionToLineLoads(c.LineLoads, M.Beams);
            RemoveSelectedLineLoads(c.LineLoads);
            PropagateSelectionToMemberThermalLoads(c.MemberThermalLoads, M.Beams);
            RemoveSelectedThermalLoads(c.MemberThermalLoads);
        }
        PropagateSelectionToReleases(M.Releases, M.Beams);
        RemoveSelectedReleases(M.Releases);
        PropagateSelectionToLineSprings(M.LineSprings, M.Beams);
        RemoveSelectedSprings(M.LineSprings);
        for (pqCaseLoad& c : M.CaseLoads) {
            PropagateSelectionToShell3Loads(c.Shell3Loads, M.Shell3s);
            RemoveSelectedNodalLoads(c.Shell3Loads);
            PropagateSelectionToShell4Loads(c.Shell4Loads, M.Shell4s);
            RemoveSelectedNodalLoads(c.Shell4Loads);
            PropagateSelectionToShell4ThermalLoads(c.Shell4ThermalLoads, M.Shell4s);
            RemoveSelectedThermalLoads(c.Shell4ThermalLoads);
        }
        PropagateSelectionToShell3Springs(M.Shell3Springs, M.Shell3s);
        RemoveSelectedSprings(M.Shell3Springs);
        PropagateSelectionToShell4Springs(M.Shell4Springs, M.Shell4s);
        RemoveSelectedSprings(M.Shell4Springs);
        for (pqCaseLoad& c : M.CaseLoads) {
            PropagateSelectionToBrickThermalLoads(c.BrickThermalLoads, M.Bricks);
            RemoveSelectedThermalLoads(c.BrickThermalLoads);
        }
        // From here the selection comes from the nodes directly, so the node list must still be
        // complete.
        PropagateSelectionToSupports(M.Supports, M.Nodes);
        RemoveSelectedSupports(M.Supports);
        PropagateSelectionToNodalSprings(M.NodalSprings, M.Nodes);
        RemoveSelectedSprings(M.NodalSprings);
        PropagateSelectionToCoupledSprings(M.CoupledSprings, M.Nodes);
        RemoveSelectedCoupledSprings(M.CoupledSprings);
        for (pqCaseLoad& c : M.CaseLoads) {
            PropagateSelectionToNodalLoads(c.NodalLoads, M.Nodes);
            RemoveSelectedNodalLoads(c.NodalLoads);
            PropagateSelectionToAreaLoads(c.AreaLoads, M.Nodes);
            RemoveSelectedAreaLoads(c.AreaLoads);
        }
        PropagateSelectionToNodalLoads(M.Masses, M.Nodes);
        RemoveSelectedNodalLoads(M.Masses);
        PropagateSelectionToDiaphragms(M.Diaphragms, M.Nodes);
        RemoveSelectedDiaphragms(M.Diaphragms);
        PropagateSelectionToConstraints(M.MultiDofConstraints, M.Nodes);
        RemoveSelectedConstraints(M.MultiDofConstraints);
        // Elements and nodes go last, once no propagate call needs them. A beam marked through its
        // node, for instance, first loses its loads, releases and line springs, then is removed,
        // and the node follows.
        RemoveSelectedBeams(M.Beams);
        RemoveSelectedShell3s(M.Shell3s);
        RemoveSelectedShell4s(M.Shell4s);
        RemoveSelectedBricks(M.Bricks);
        RemoveSelectedNodes(M.Nodes);
    }

    CpqStruct& M;
    const ViewSetting& View;
    // The caller's array, indexed by DeleteChoiceIndex. It is not copied, and any nonzero entry
    // means yes.
    const int* D;
};

}  // namespace

void DeleteSelectedRecords(CpqStruct& model, const ViewSetting& shown, const int choices[DeleteChoiceCount],
                           const std::function<void(int)>& afterStep)
{
    // Nothing is undone here when a step throws; a caller that needs the earlier state back has to
    // run this inside RunModelEngine, as the function below does.
    Deletion(model, shown, choices).Run(afterStep);
}

bool DeleteSelectionWithChoices(CMainDoc& doc, const ViewSetting& shown, const int choices[DeleteChoiceCount],
                                const std::function<void(int)>& afterStep)
{
    // The document serves both as the owner of the editing frame and as the model to change. The
    // lambda captures by reference, which holds because the result is returned only after it has
    // run.
    return RunModelEngine(
        doc, [&] { DeleteSelectedRecords(doc, shown, choices, afterStep); }, ModelChange::Model, -1);
}

void DeleteSelection(CMainView& view, bool askUser)
{
    CMainDoc* doc = view.GetDocument();
    if (!doc)
        return;
    CDeleteDlg dialog;
    dialog.ChoiceTexts = DeleteDependentsTable;
    // Any answer but OK leaves before the model is touched.
    if (askUser && dialog.DoModal() != IDOK)
        return;
    // Without the dialog its initial choices are overwritten. As nodes, members, shells and bricks
    // are then all chosen, the load steps are forced and reach hidden cases, except that the
    // AllNodes pass for area loads still needs a displayed case.
    if (!askUser)
        std::fill(std::begin(dialog.Choices), std::end(dialog.Choices), 1);
    DeleteSelectionWithChoices(*doc, view.Settings, dialog.Choices);
}
