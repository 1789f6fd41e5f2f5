#include "document/RecordAssignCopy.h"

#include <algorithm>

namespace {

template <class Target, class Entity>
void AssignToSelected(IdSortedRecordVector<Target>& target, IdSortedRecordVector<Entity>& entities,
                      const Target& templ, bool clearEntityMarks)
{
    IdSortedRecordVector<Target> working;
    Target record = templ;
    for (Entity& e : entities) {
        if (!(e.Flags & RECORD_SELECTED))
            continue;
        record.Id = e.Id;
        working.push_back(record);
        if (clearEntityMarks)
            e.Flags &= ~RECORD_SELECTED;
    }
    working.insert(working.end(), target.begin(), target.end());
    // Stable, so that an entity's new record stands before its old one and wins below.
    std::stable_sort(working.begin(), working.end(), [](const Target& a, const Target& b) { return a.Id < b.Id; });

    IdSortedRecordVector<Target> result;
    result.reserve(working.size());
    for (const Target& r : working)
        if (result.empty() || result.back().Id != r.Id)
            result.push_back(r);
    target.swap(result);
}

// Two's-complement addition, without the undefined behaviour of signed overflow.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

template <class Record>
void ShiftNodes(Record& r, int32_t nodeOffset)
{
    for (int i = 0; i < Record::NodeCount; ++i)
        r.Nodes[i] = Add32(r.Nodes[i], nodeOffset);
}

// Appended in place with the room reserved first, so that a target that is the source itself
// stays sound: the loop sees only the records that were there.
template <class Record, class Shift>
void CopySelected(IdSortedRecordVector<Record>& target, const IdSortedRecordVector<Record>& source, Shift shift)
{
    const std::size_t count = source.size();
    std::size_t selected = 0;
    for (const Record& r : source)
        selected += (r.Flags & RECORD_SELECTED) != 0;
    // Geometric growth: Array appends to the same lists once per copy.
    if (target.capacity() < target.size() + selected)
        target.reserve(std::max(target.size() + selected, 2 * target.capacity()));
    for (std::size_t i = 0; i < count; ++i) {
        if (!(source[i].Flags & RECORD_SELECTED))
            continue;
        target.push_back(source[i]);
        shift(target.back());
    }
}

template <class Record>
void CopyKeyShifted(IdSortedRecordVector<Record>& target, const IdSortedRecordVector<Record>& source, int32_t keyOffset)
{
    CopySelected(target, source, [keyOffset](Record& r) { r.Id = Add32(r.Id, keyOffset); });
}

template <class Record>
void CopyNodesShifted(IdSortedRecordVector<Record>& target, const IdSortedRecordVector<Record>& source,
                      int32_t nodeOffset)
{
    CopySelected(target, source, [nodeOffset](Record& r) { ShiftNodes(r, nodeOffset); });
}

template <class Record>
void CopyElementsShifted(IdSortedRecordVector<Record>& target, const IdSortedRecordVector<Record>& source,
                         int32_t keyOffset, int32_t nodeOffset)
{
    CopySelected(target, source, [keyOffset, nodeOffset](Record& r) {
        r.Id = Add32(r.Id, keyOffset);
        ShiftNodes(r, nodeOffset);
    });
}

} // namespace

void AssignSupportToSelectedNodes(IdSortedRecordVector<pqSupt>& supports, IdSortedRecordVector<pqNd>& nodes, const pqSupt& templ) { AssignToSelected(supports, nodes, templ, true); }
void AssignSpringToSelectedNodes(IdSortedRecordVector<pqSpring>& springs, IdSortedRecordVector<pqNd>& nodes, const pqSpring& templ) { AssignToSelected(springs, nodes, templ, true); }
void AssignCoupledSpringToSelectedNodes(IdSortedRecordVector<pqCoupledSpring>& springs, IdSortedRecordVector<pqNd>& nodes, const pqCoupledSpring& templ) { AssignToSelected(springs, nodes, templ, true); }
void AssignSpringToSelectedBeams(IdSortedRecordVector<pqSpring>& springs, IdSortedRecordVector<pqBm>& beams, const pqSpring& templ) { AssignToSelected(springs, beams, templ, true); }
void AssignSpringToSelectedShell3s(IdSortedRecordVector<pqSpring>& springs, IdSortedRecordVector<pqShell3>& shells, const pqSpring& templ) { AssignToSelected(springs, shells, templ, true); }
void AssignSpringToSelectedShell4s(IdSortedRecordVector<pqSpring>& springs, IdSortedRecordVector<pqShell4>& shells, const pqSpring& templ) { AssignToSelected(springs, shells, templ, true); }
void AssignReleaseToSelectedBeams(IdSortedRecordVector<pqRels>& releases, IdSortedRecordVector<pqBm>& beams, const pqRels& templ) { AssignToSelected(releases, beams, templ, false); }

void CopySelectedSupportsWithOffset(IdSortedRecordVector<pqSupt>& target, const IdSortedRecordVector<pqSupt>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedSpringsWithOffset(IdSortedRecordVector<pqSpring>& target, const IdSortedRecordVector<pqSpring>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedCoupledSpringsWithOffset(IdSortedRecordVector<pqCoupledSpring>& target, const IdSortedRecordVector<pqCoupledSpring>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedReleasesWithOffset(IdSortedRecordVector<pqRels>& target, const IdSortedRecordVector<pqRels>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedNodalLoadsWithOffset(IdSortedRecordVector<pqNdLoad>& target, const IdSortedRecordVector<pqNdLoad>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedNodalLoadsWithOffset(IdSortedRecordVector<pqShellLoad>& target, const IdSortedRecordVector<pqShellLoad>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedPointLoadsWithOffset(IdSortedRecordVector<pqPtLoad>& target, const IdSortedRecordVector<pqPtLoad>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedLineLoadsWithOffset(IdSortedRecordVector<pqLnLoad>& target, const IdSortedRecordVector<pqLnLoad>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }
void CopySelectedThermalLoadsWithOffset(IdSortedRecordVector<pqThermalLoad>& target, const IdSortedRecordVector<pqThermalLoad>& source, int32_t keyOffset) { CopyKeyShifted(target, source, keyOffset); }

void CopySelectedDiaphragmsWithOffset(IdSortedRecordVector<pqDiaphragm>& target, const IdSortedRecordVector<pqDiaphragm>& source, int32_t nodeOffset) { CopyNodesShifted(target, source, nodeOffset); }
void CopySelectedConstraintsWithOffset(IdSortedRecordVector<pqMultiDofConstraint>& target, const IdSortedRecordVector<pqMultiDofConstraint>& source, int32_t nodeOffset) { CopyNodesShifted(target, source, nodeOffset); }
void CopySelectedAreaLoadsWithOffset(IdSortedRecordVector<pqAreaload>& target, const IdSortedRecordVector<pqAreaload>& source, int32_t nodeOffset) { CopyNodesShifted(target, source, nodeOffset); }

void CopySelectedBeamsWithOffset(IdSortedRecordVector<pqBm>& target, const IdSortedRecordVector<pqBm>& source, int32_t beamOffset, int32_t nodeOffset) { CopyElementsShifted(target, source, beamOffset, nodeOffset); }
void CopySelectedShell3sWithOffset(IdSortedRecordVector<pqShell3>& target, const IdSortedRecordVector<pqShell3>& source, int32_t shellOffset, int32_t nodeOffset) { CopyElementsShifted(target, source, shellOffset, nodeOffset); }
void CopySelectedShell4sWithOffset(IdSortedRecordVector<pqShell4>& target, const IdSortedRecordVector<pqShell4>& source, int32_t shellOffset, int32_t nodeOffset) { CopyElementsShifted(target, source, shellOffset, nodeOffset); }
void CopySelectedBricksWithOffset(IdSortedRecordVector<pqBrick>& target, const IdSortedRecordVector<pqBrick>& source, int32_t brickOffset, int32_t nodeOffset) { CopyElementsShifted(target, source, brickOffset, nodeOffset); }

void CopySelectedBeams(IdSortedRecordVector<pqBm>& target, const IdSortedRecordVector<pqBm>& source) { CopySelected(target, source, [](pqBm&) {}); }
void CopySelectedShell4s(IdSortedRecordVector<pqShell4>& target, const IdSortedRecordVector<pqShell4>& source) { CopySelected(target, source, [](pqShell4&) {}); }
