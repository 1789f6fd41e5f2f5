/*
 * Copies the selected part of a model, with its supports, springs, releases, constraints and, on
 * request, loads, and gives the copies fresh ids. DuplicateSelection and MirrorSelection differ
 * only in how they move a node; both go through CopySelection. That engine checks the id range,
 * spreads the selection to dependents and element nodes, fixes one id offset per kind, builds the
 * copies in separate lists and appends them. CopyRefusal predicts the largest ids beforehand, so
 * callers can turn a copy down while the model is still untouched.
 */
#include "commands/CopyEngines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/RecordAssignCopy.h"
#include "document/RecordLookups.h"
#include "document/RecordSelection.h"
#include "libs/zelTools/pqException.h"

// Empty unless someone sets it. ProbeEditFailure calls it with the name of the step reached, and a
// function that throws makes the edit fail at that point.
std::function<void(const char* where)> EditFailureProbe;

void ProbeEditFailure(const char* where)
{
    if (EditFailureProbe)
        EditFailureProbe(where);
}

namespace {

// Held in 64 bits so that sums beyond the 32-bit range can be compared with it instead of
// overflowing.
constexpr int64_t LargestId = std::numeric_limits<int32_t>::max();

// Ids that a kind's selection spans once the nodes of selected elements count as selected.
struct IdSpan {
    int64_t smallest = 0, largest = 0;
    bool any = false;
    void Add(int64_t id)
    {
        // The first id sets both ends; comparing it with the initial 0 would pull the smallest
        // down to 0 and widen the span.
        smallest = any ? std::min(smallest, id) : id;
        largest = any ? std::max(largest, id) : id;
        any = true;
    }
};

template <class Record>
IdSpan SelectedSpan(const IdSortedRecordVector<Record>& list)
{
    IdSpan span;
    for (const Record& r : list)
        if (r.Flags & RECORD_SELECTED)
            span.Add(r.Id);
    return span;
}

// Widens the node span by the nodes that CopySelection will select through their elements. Ids
// with no node in the list are left out, since there is nothing to copy for them.
template <class Element>
void AddElementNodes(IdSpan& span, const IdSortedRecordVector<Element>& elements, const IdSortedRecordVector<pqNd>& nodes)
{
    for (const Element& e : elements) {
        if (!(e.Flags & RECORD_SELECTED))
            continue;
        for (int32_t id : e.Nodes) {
            pqNd n;
            if (FindNodeById(n, nodes, id, false))
                span.Add(id);
        }
    }
}

// The largest id the copies of one kind reach after `copies` runs: each run starts one above
// the last and spans the selection's range.
bool PastLargestId(int64_t largestExisting, const IdSpan& span, int64_t copies)
{
    // Without a selection of this kind no copies arise, however large the existing ids are.
    if (!span.any)
        return false;
    // Gaps in the range count as used. With largest id 100, a selection from 11 to 20 and 3
    // copies, the runs take 101 to 110, 111 to 120 and 121 to 130, which is 100 + 3 * 10.
    return largestExisting + copies * (span.largest - span.smallest + 1) > LargestId;
}

// The largest id of a list, 0 when it is empty.
template <class Record>
int32_t LargestId32(const IdSortedRecordVector<Record>& list)
{
    int32_t largest = 0;
    for (const Record& r : list)
        largest = std::max(largest, r.Id);
    return largest;
}

template <class Record>
int64_t CountSelected(const IdSortedRecordVector<Record>& list)
{
    return std::count_if(list.begin(), list.end(), [](const Record& r) { return (r.Flags & RECORD_SELECTED) != 0; });
}

// True when every node the record names exists and is selected. The binary search needs the nodes
// sorted by id; a missing node counts as not selected.
template <class Record>
bool AllNodesSelected(const Record& r, const IdSortedRecordVector<pqNd>& nodes)
{
    for (int32_t id : r.Nodes) {
        auto it = std::lower_bound(nodes.begin(), nodes.end(), id, [](const pqNd& n, int32_t v) { return n.Id < v; });
        if (it == nodes.end() || it->Id != id || !(it->Flags & RECORD_SELECTED))
            return false;
    }
    return true;
}

// Numbered records copied with their nodes: a list with `added` more ids after its largest.
template <class Record>
bool NumberedCopiesPastLargestId(const IdSortedRecordVector<Record>& list, int64_t added)
{
    // A list that gains no copies passes even if its largest id is already at the limit.
    return added > 0 && static_cast<int64_t>(LargestId32(list)) + added > LargestId;
}

// Counts records already selected together with those whose nodes are all selected, the ones
// CopySelection is expected to copy.
template <class Record>
int64_t CountWithAllNodes(const IdSortedRecordVector<Record>& list, const IdSortedRecordVector<pqNd>& nodes)
{
    return std::count_if(list.begin(), list.end(), [&](const Record& r) { return (r.Flags & RECORD_SELECTED) || AllNodesSelected(r, nodes); });
}

// Copies of diaphragms, constraints and area loads keep distinct ids: after the list's largest,
// in order.
template <class Record>
void RenumberAfterLargest(IdSortedRecordVector<Record>& copies, const IdSortedRecordVector<Record>& list)
{
    // The largest id is read from the target list, so this must run before the copies are appended
    // to it. With a largest id of 4, two copies become 5 and 6.
    int32_t next = LargestId32(list);
    for (Record& r : copies)
        r.Id = ++next;
}

template <class Record>
void Append(IdSortedRecordVector<Record>& list, IdSortedRecordVector<Record>& copies)
{
    list.insert(list.end(), copies.begin(), copies.end());
}

// Marks what hangs on the selected nodes and elements, so that the copy functions can go by the
// selected flag alone. Load cases and masses are passed over unless loads are wanted.
void PropagateToDependents(CpqStruct& m, bool copyLoads)
{
    PropagateSelectionToSupports(m.Supports, m.Nodes);
    PropagateSelectionToDiaphragmsAllNodes(m.Diaphragms, m.Nodes);
    PropagateSelectionToConstraintsAllNodes(m.MultiDofConstraints, m.Nodes);
    PropagateSelectionToNodalSprings(m.NodalSprings, m.Nodes);
    PropagateSelectionToCoupledSprings(m.CoupledSprings, m.Nodes);
    PropagateSelectionToLineSprings(m.LineSprings, m.Beams);
    PropagateSelectionToReleases(m.Releases, m.Beams);
    PropagateSelectionToShell3Springs(m.Shell3Springs, m.Shell3s);
    PropagateSelectionToShell4Springs(m.Shell4Springs, m.Shell4s);
    if (!copyLoads)
        return;
    for (pqCaseLoad& c : m.CaseLoads) {
        PropagateSelectionToNodalLoads(c.NodalLoads, m.Nodes);
        PropagateSelectionToPointLoads(c.PointLoads, m.Beams);
        PropagateSelectionToLineLoads(c.LineLoads, m.Beams);
        PropagateSelectionToMemberThermalLoads(c.MemberThermalLoads, m.Beams);
        PropagateSelectionToShell3Loads(c.Shell3Loads, m.Shell3s);
        PropagateSelectionToShell4Loads(c.Shell4Loads, m.Shell4s);
        PropagateSelectionToShell4ThermalLoads(c.Shell4ThermalLoads, m.Shell4s);
        PropagateSelectionToBrickThermalLoads(c.BrickThermalLoads, m.Bricks);
        PropagateSelectionToAreaLoadsAllNodes(c.AreaLoads, m.Nodes);
    }
    PropagateSelectionToNodalLoads(m.Masses, m.Nodes);
}

void SelectNodesOfSelectedElements(CpqStruct& m)
{
    SelectNodesOfSelectedBeams(m.Nodes, m.Beams);
    SelectNodesOfSelectedShell3s(m.Nodes, m.Shell3s);
    SelectNodesOfSelectedShell4s(m.Nodes, m.Shell4s);
    SelectNodesOfSelectedBricks(m.Nodes, m.Bricks);
}

// The shift that puts the smallest selected id just after the largest existing one: largest 100
// and smallest 11 give 90, so 11 becomes 101 and 20 becomes 110. The sum is done in 64 bits
// because largest + 1 overflows when the largest id is 2147483647.
int32_t Offset(int32_t largest, int32_t smallestSelected)
{
    return static_cast<int32_t>(static_cast<int64_t>(largest) + 1 - smallestSelected);
}

// A reflection turns the node order around as seen from a given side. Listing the nodes backwards,
// 1 2 3 4 as 4 3 2 1, restores the sense of rotation.
template <class Shell>
void ReverseNodes(IdSortedRecordVector<Shell>& shells)
{
    for (Shell& s : shells)
        std::reverse(std::begin(s.Nodes), std::end(s.Nodes));
}

// The engine of Duplicate and Mirror: `place` moves a node copy, `mirrored` reverses the shells.
template <class Place>
void CopySelection(CpqStruct& m, bool copyLoads, bool mirrored, Place place)
{
    // Repeated here although the commands ask first, so that a direct caller is held to the same
    // limit. It throws before any flag or list has changed.
    const std::string refusal = CopyRefusal(m, copyLoads);
    if (!refusal.empty())
        throw pqException(refusal);

    // The order matters: dependents follow the nodes selected so far, and only then are the nodes
    // of selected elements added. The other way round, a support on a node that merely belongs to
    // a selected beam would be taken along, and CopyRefusal, which counts diaphragms and
    // constraints by the nodes selected beforehand, would count too few.
    PropagateToDependents(m, copyLoads);
    SelectNodesOfSelectedElements(m);

    // All offsets are taken before anything is appended, because appending raises the largest ids.
    // One offset per kind keeps the references consistent: a copied beam finds its copied nodes by
    // adding the node offset to the old node ids.
    const int32_t nodeOffset = Offset(LargestNodeId(m.Nodes), SmallestSelectedNodeId(m.Nodes));
    const int32_t beamOffset = Offset(LargestBeamId(m.Beams), SmallestSelectedBeamId(m.Beams));
    const int32_t shell3Offset = Offset(LargestShell3Id(m.Shell3s), SmallestSelectedShell3Id(m.Shell3s));
    const int32_t shell4Offset = Offset(LargestShell4Id(m.Shell4s), SmallestSelectedShell4Id(m.Shell4s));
    const int32_t brickOffset = Offset(LargestBrickId(m.Bricks), SmallestSelectedBrickId(m.Bricks));

    // The copies are gathered apart, since growing the node list while looping over it would
    // invalidate the loop.
    IdSortedRecordVector<pqNd> nodes;
    nodes.reserve(CountSelected(m.Nodes));
    for (const pqNd& n : m.Nodes)
        if (n.Flags & RECORD_SELECTED) {
            // Everything but the id and the position carries over, including the selected flag, so
            // originals and copies are both selected when the engine returns.
            pqNd c = n;
            c.Id = n.Id + nodeOffset;
            place(c);
            nodes.push_back(c);
        }
    Append(m.Nodes, nodes);
    ProbeEditFailure("copy: nodes appended");

    IdSortedRecordVector<pqBm> beams;
    IdSortedRecordVector<pqShell3> shell3s;
    IdSortedRecordVector<pqShell4> shell4s;
    IdSortedRecordVector<pqBrick> bricks;
    beams.reserve(CountSelected(m.Beams));
    shell4s.reserve(CountSelected(m.Shell4s));
    // Elements take two offsets, one for their own id and one for the nodes they refer to.
    CopySelectedBeamsWithOffset(beams, m.Beams, beamOffset, nodeOffset);
    CopySelectedShell3sWithOffset(shell3s, m.Shell3s, shell3Offset, nodeOffset);
    CopySelectedShell4sWithOffset(shell4s, m.Shell4s, shell4Offset, nodeOffset);
    CopySelectedBricksWithOffset(bricks, m.Bricks, brickOffset, nodeOffset);
    if (mirrored) {
        ReverseNodes(shell3s);
        ReverseNodes(shell4s);
    }
    IdSortedRecordVector<pqSupt> supports;
    CopySelectedSupportsWithOffset(supports, m.Supports, nodeOffset);
    IdSortedRecordVector<pqDiaphragm> diaphragms;
    CopySelectedDiaphragmsWithOffset(diaphragms, m.Diaphragms, nodeOffset);
    // Diaphragms and constraints refer to nodes but have a numbering of their own, so the node
    // offset cannot supply their ids.
    RenumberAfterLargest(diaphragms, m.Diaphragms);
    IdSortedRecordVector<pqMultiDofConstraint> constraints;
    CopySelectedConstraintsWithOffset(constraints, m.MultiDofConstraints, nodeOffset);
    RenumberAfterLargest(constraints, m.MultiDofConstraints);
    IdSortedRecordVector<pqSpring> nodalSprings, lineSprings, shell3Springs, shell4Springs;
    IdSortedRecordVector<pqCoupledSpring> coupledSprings;
    IdSortedRecordVector<pqRels> releases;
    // Springs and releases move by the offset of whatever carries them: a node, a beam or a shell.
    CopySelectedSpringsWithOffset(nodalSprings, m.NodalSprings, nodeOffset);
    CopySelectedCoupledSpringsWithOffset(coupledSprings, m.CoupledSprings, nodeOffset);
    CopySelectedSpringsWithOffset(lineSprings, m.LineSprings, beamOffset);
    CopySelectedReleasesWithOffset(releases, m.Releases, beamOffset);
    CopySelectedSpringsWithOffset(shell3Springs, m.Shell3Springs, shell3Offset);
    CopySelectedSpringsWithOffset(shell4Springs, m.Shell4Springs, shell4Offset);

    // Appended only after all these copies are built, so each copy function above has read the
    // original element and dependent lists.
    Append(m.Beams, beams);
    Append(m.Shell3s, shell3s);
    Append(m.Shell4s, shell4s);
    Append(m.Bricks, bricks);
    Append(m.Supports, supports);
    Append(m.Diaphragms, diaphragms);
    Append(m.MultiDofConstraints, constraints);
    Append(m.NodalSprings, nodalSprings);
    Append(m.CoupledSprings, coupledSprings);
    Append(m.LineSprings, lineSprings);
    Append(m.Releases, releases);
    Append(m.Shell3Springs, shell3Springs);
    Append(m.Shell4Springs, shell4Springs);
    if (!copyLoads)
        return;
    for (pqCaseLoad& c : m.CaseLoads) {
        // A fresh holder for each load case keeps the copies of a load within the case it came
        // from.
        pqCaseLoad copies;
        CopySelectedNodalLoadsWithOffset(copies.NodalLoads, c.NodalLoads, nodeOffset);
        CopySelectedPointLoadsWithOffset(copies.PointLoads, c.PointLoads, beamOffset);
        CopySelectedLineLoadsWithOffset(copies.LineLoads, c.LineLoads, beamOffset);
        CopySelectedThermalLoadsWithOffset(copies.MemberThermalLoads, c.MemberThermalLoads, beamOffset);
        CopySelectedNodalLoadsWithOffset(copies.Shell3Loads, c.Shell3Loads, shell3Offset);
        CopySelectedNodalLoadsWithOffset(copies.Shell4Loads, c.Shell4Loads, shell4Offset);
        CopySelectedThermalLoadsWithOffset(copies.Shell4ThermalLoads, c.Shell4ThermalLoads, shell4Offset);
        CopySelectedThermalLoadsWithOffset(copies.BrickThermalLoads, c.BrickThermalLoads, brickOffset);
        CopySelectedAreaLoadsWithOffset(copies.AreaLoads, c.AreaLoads, nodeOffset);
        // Area loads are numbered separately within each case, so the largest id is taken from
        // this case's list.
        RenumberAfterLargest(copies.AreaLoads, c.AreaLoads);
        Append(c.NodalLoads, copies.NodalLoads);
        Append(c.PointLoads, copies.PointLoads);
        Append(c.LineLoads, copies.LineLoads);
        Append(c.MemberThermalLoads, copies.MemberThermalLoads);
        Append(c.Shell3Loads, copies.Shell3Loads);
        Append(c.Shell4Loads, copies.Shell4Loads);
        Append(c.Shell4ThermalLoads, copies.Shell4ThermalLoads);
        Append(c.BrickThermalLoads, copies.BrickThermalLoads);
        Append(c.AreaLoads, copies.AreaLoads);
    }
    // Masses are kept outside the load cases but use the nodal load record, and they are copied
    // only along with the loads.
    IdSortedRecordVector<pqNdLoad> masses;
    CopySelectedNodalLoadsWithOffset(masses, m.Masses, nodeOffset);
    Append(m.Masses, masses);
}

}  // namespace

// Returns an empty string when `copies` runs fit into 32-bit ids, otherwise the message to show.
// It only reads the model, working out in advance the selection that CopySelection would build.
std::string CopyRefusal(const CpqStruct& m, int copyLoads, int64_t copies)
{
    IdSpan nodes = SelectedSpan(m.Nodes);
    AddElementNodes(nodes, m.Beams, m.Nodes);
    AddElementNodes(nodes, m.Shell3s, m.Nodes);
    AddElementNodes(nodes, m.Shell4s, m.Nodes);
    AddElementNodes(nodes, m.Bricks, m.Nodes);
    const bool past = PastLargestId(LargestNodeId(m.Nodes), nodes, copies)
                      || PastLargestId(LargestBeamId(m.Beams), SelectedSpan(m.Beams), copies)
                      || PastLargestId(LargestShell3Id(m.Shell3s), SelectedSpan(m.Shell3s), copies)
                      || PastLargestId(LargestShell4Id(m.Shell4s), SelectedSpan(m.Shell4s), copies)
                      || PastLargestId(LargestBrickId(m.Bricks), SelectedSpan(m.Bricks), copies);
    // These kinds are numbered one after another instead of shifted, so the number of copies
    // matters and not the span: 3 selected constraints copied 10 times need 30 more ids.
    bool numberedPast = NumberedCopiesPastLargestId(m.Diaphragms, copies * CountWithAllNodes(m.Diaphragms, m.Nodes))
                        || NumberedCopiesPastLargestId(m.MultiDofConstraints,
                                                       copies * CountWithAllNodes(m.MultiDofConstraints, m.Nodes));
    if (copyLoads)
        for (const pqCaseLoad& c : m.CaseLoads)
            numberedPast = numberedPast
                           || NumberedCopiesPastLargestId(c.AreaLoads, copies * CountWithAllNodes(c.AreaLoads, m.Nodes));
    if (past || numberedPast)
        return "The copies would need ids above 2147483647. Renumber the model first.";
    return {};
}

void DuplicateSelection(CpqStruct& model, const CopyParameters& p)
{
    // Checked before the engine starts, since an infinite or undefined distance would spoil the
    // coordinates of every copied node.
    if (!std::isfinite(p.Dx) || !std::isfinite(p.Dy) || !std::isfinite(p.Dz))
        throw pqException("The translation must be a finite number.");
    CopySelection(model, p.CopyLoads != 0, false, [&](pqNd& n) {
        n.x += p.Dx;
        n.y += p.Dy;
        n.z += p.Dz;
    });
}

void MirrorSelection(CpqStruct& model, const MirrorParameters& p)
{
    if (!std::isfinite(p.C))
        throw pqException("The plane coordinate must be a finite number.");
    CopySelection(model, p.CopyLoads != 0, true, [&](pqNd& n) {
        switch (p.Plane) {
        case MIRROR_PLANE_Z:
            // Reflects about the plane at C: with C = 5 a node at 2 goes to 8, and a node lying on
            // the plane stays where it is, so its copy coincides with it.
            n.z = 2 * p.C - n.z;
            break;
        case MIRROR_PLANE_X:
            n.x = 2 * p.C - n.x;
            break;
        case MIRROR_PLANE_Y:
            n.y = 2 * p.C - n.y;
            break;
        default:
            break;
        }
    });
}
