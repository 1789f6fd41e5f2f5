#include "document/RecordSelection.h"

#include "document/RecordSearch.h"

#include <algorithm>

namespace {

template <class Dependent, class Referenced>
void PropagateByKey(IdSortedRecordVector<Dependent>& dependents, const IdSortedRecordVector<Referenced>& referenced)
{
    for (Dependent& d : dependents)
        if (IsReferenceSelected(referenced, d.Id))
            d.Flags |= RECORD_SELECTED;
}

template <class Dependent>
bool AnyNodeSelected(const Dependent& d, const IdSortedRecordVector<pqNd>& nodes)
{
    for (int i = 0; i < Dependent::NodeCount; ++i)
        if (IsReferenceSelected(nodes, d.Nodes[i]))
            return true;
    return false;
}

template <class Dependent>
bool AllNodesSelected(const Dependent& d, const IdSortedRecordVector<pqNd>& nodes)
{
    for (int i = 0; i < Dependent::NodeCount; ++i)
        if (!IsReferenceSelected(nodes, d.Nodes[i]))
            return false;
    return true;
}

template <class Dependent>
void PropagateAny(IdSortedRecordVector<Dependent>& dependents, const IdSortedRecordVector<pqNd>& nodes)
{
    for (Dependent& d : dependents)
        if (AnyNodeSelected(d, nodes))
            d.Flags |= RECORD_SELECTED;
}

template <class Dependent>
void PropagateAll(IdSortedRecordVector<Dependent>& dependents, const IdSortedRecordVector<pqNd>& nodes)
{
    for (Dependent& d : dependents)
        if (AllNodesSelected(d, nodes))
            d.Flags |= RECORD_SELECTED;
}

template <class Element>
void SelectNodesOf(IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<Element>& elements)
{
    for (const Element& e : elements) {
        if (!(e.Flags & RECORD_SELECTED))
            continue;
        for (int i = 0; i < Element::NodeCount; ++i)
            if (pqNd* node = FindRecordPointer(nodes, e.Nodes[i]))
                node->Flags |= RECORD_SELECTED;
    }
}

template <class Record>
void RemoveSelected(IdSortedRecordVector<Record>& list)
{
    // In place, so nothing is allocated; the survivors keep their order, and a list that was
    // sorted (the rule) needs no sort, which on big lists costs more than the whole removal.
    auto byId = [](const Record& a, const Record& b) { return a.Id < b.Id; };
    list.erase(std::remove_if(list.begin(), list.end(), [](const Record& r) { return (r.Flags & RECORD_SELECTED) != 0; }),
               list.end());
    if (!std::is_sorted(list.begin(), list.end(), byId))
        std::stable_sort(list.begin(), list.end(), byId);
}

} // namespace

void PropagateSelectionToSupports(IdSortedRecordVector<pqSupt>& supports, const IdSortedRecordVector<pqNd>& nodes) { PropagateByKey(supports, nodes); }
void PropagateSelectionToNodalSprings(IdSortedRecordVector<pqSpring>& springs, const IdSortedRecordVector<pqNd>& nodes) { PropagateByKey(springs, nodes); }
void PropagateSelectionToCoupledSprings(IdSortedRecordVector<pqCoupledSpring>& springs, const IdSortedRecordVector<pqNd>& nodes) { PropagateByKey(springs, nodes); }
void PropagateSelectionToNodalLoads(IdSortedRecordVector<pqNdLoad>& loads, const IdSortedRecordVector<pqNd>& nodes) { PropagateByKey(loads, nodes); }
void PropagateSelectionToPointLoads(IdSortedRecordVector<pqPtLoad>& loads, const IdSortedRecordVector<pqBm>& beams) { PropagateByKey(loads, beams); }
void PropagateSelectionToLineLoads(IdSortedRecordVector<pqLnLoad>& loads, const IdSortedRecordVector<pqBm>& beams) { PropagateByKey(loads, beams); }
void PropagateSelectionToMemberThermalLoads(IdSortedRecordVector<pqThermalLoad>& loads, const IdSortedRecordVector<pqBm>& beams) { PropagateByKey(loads, beams); }
void PropagateSelectionToReleases(IdSortedRecordVector<pqRels>& releases, const IdSortedRecordVector<pqBm>& beams) { PropagateByKey(releases, beams); }
void PropagateSelectionToLineSprings(IdSortedRecordVector<pqSpring>& springs, const IdSortedRecordVector<pqBm>& beams) { PropagateByKey(springs, beams); }
void PropagateSelectionToShell3Loads(IdSortedRecordVector<pqShellLoad>& loads, const IdSortedRecordVector<pqShell3>& shells) { PropagateByKey(loads, shells); }
void PropagateSelectionToShell3Springs(IdSortedRecordVector<pqSpring>& springs, const IdSortedRecordVector<pqShell3>& shells) { PropagateByKey(springs, shells); }
void PropagateSelectionToShell4Loads(IdSortedRecordVector<pqShellLoad>& loads, const IdSortedRecordVector<pqShell4>& shells) { PropagateByKey(loads, shells); }
void PropagateSelectionToShell4ThermalLoads(IdSortedRecordVector<pqThermalLoad>& loads, const IdSortedRecordVector<pqShell4>& shells) { PropagateByKey(loads, shells); }
void PropagateSelectionToShell4Springs(IdSortedRecordVector<pqSpring>& springs, const IdSortedRecordVector<pqShell4>& shells) { PropagateByKey(springs, shells); }
void PropagateSelectionToBrickThermalLoads(IdSortedRecordVector<pqThermalLoad>& loads, const IdSortedRecordVector<pqBrick>& bricks) { PropagateByKey(loads, bricks); }

void PropagateSelectionToDiaphragms(IdSortedRecordVector<pqDiaphragm>& diaphragms, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(diaphragms, nodes); }
void PropagateSelectionToDiaphragmsAllNodes(IdSortedRecordVector<pqDiaphragm>& diaphragms, const IdSortedRecordVector<pqNd>& nodes) { PropagateAll(diaphragms, nodes); }
void PropagateSelectionToConstraints(IdSortedRecordVector<pqMultiDofConstraint>& constraints, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(constraints, nodes); }
void PropagateSelectionToConstraintsAllNodes(IdSortedRecordVector<pqMultiDofConstraint>& constraints, const IdSortedRecordVector<pqNd>& nodes) { PropagateAll(constraints, nodes); }
void PropagateSelectionToAreaLoads(IdSortedRecordVector<pqAreaload>& loads, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(loads, nodes); }
void PropagateSelectionToAreaLoadsAllNodes(IdSortedRecordVector<pqAreaload>& loads, const IdSortedRecordVector<pqNd>& nodes) { PropagateAll(loads, nodes); }

void SelectBeamsOnSelectedNodes(IdSortedRecordVector<pqBm>& beams, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(beams, nodes); }
void SelectShell3sOnSelectedNodes(IdSortedRecordVector<pqShell3>& shells, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(shells, nodes); }
void SelectShell4sOnSelectedNodes(IdSortedRecordVector<pqShell4>& shells, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(shells, nodes); }
void SelectBricksOnSelectedNodes(IdSortedRecordVector<pqBrick>& bricks, const IdSortedRecordVector<pqNd>& nodes) { PropagateAny(bricks, nodes); }

void SelectNodesOfSelectedBeams(IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqBm>& beams) { SelectNodesOf(nodes, beams); }
void SelectNodesOfSelectedShell3s(IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqShell3>& shells) { SelectNodesOf(nodes, shells); }
void SelectNodesOfSelectedShell4s(IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqShell4>& shells) { SelectNodesOf(nodes, shells); }
void SelectNodesOfSelectedBricks(IdSortedRecordVector<pqNd>& nodes, const IdSortedRecordVector<pqBrick>& bricks) { SelectNodesOf(nodes, bricks); }

void RemoveSelectedNodes(IdSortedRecordVector<pqNd>& nodes) { RemoveSelected(nodes); }
void RemoveSelectedBeams(IdSortedRecordVector<pqBm>& beams) { RemoveSelected(beams); }
void RemoveSelectedShell3s(IdSortedRecordVector<pqShell3>& shells) { RemoveSelected(shells); }
void RemoveSelectedShell4s(IdSortedRecordVector<pqShell4>& shells) { RemoveSelected(shells); }
void RemoveSelectedBricks(IdSortedRecordVector<pqBrick>& bricks) { RemoveSelected(bricks); }
void RemoveSelectedSupports(IdSortedRecordVector<pqSupt>& supports) { RemoveSelected(supports); }
void RemoveSelectedSprings(IdSortedRecordVector<pqSpring>& springs) { RemoveSelected(springs); }
void RemoveSelectedCoupledSprings(IdSortedRecordVector<pqCoupledSpring>& springs) { RemoveSelected(springs); }
void RemoveSelectedReleases(IdSortedRecordVector<pqRels>& releases) { RemoveSelected(releases); }
void RemoveSelectedDiaphragms(IdSortedRecordVector<pqDiaphragm>& diaphragms) { RemoveSelected(diaphragms); }
void RemoveSelectedConstraints(IdSortedRecordVector<pqMultiDofConstraint>& constraints) { RemoveSelected(constraints); }
void RemoveSelectedNodalLoads(IdSortedRecordVector<pqNdLoad>& loads) { RemoveSelected(loads); }
void RemoveSelectedNodalLoads(IdSortedRecordVector<pqShellLoad>& loads) { RemoveSelected(loads); }
void RemoveSelectedPointLoads(IdSortedRecordVector<pqPtLoad>& loads) { RemoveSelected(loads); }
void RemoveSelectedLineLoads(IdSortedRecordVector<pqLnLoad>& loads) { RemoveSelected(loads); }
void RemoveSelectedThermalLoads(IdSortedRecordVector<pqThermalLoad>& loads) { RemoveSelected(loads); }
void RemoveSelectedAreaLoads(IdSortedRecordVector<pqAreaload>& loads) { RemoveSelected(loads); }
