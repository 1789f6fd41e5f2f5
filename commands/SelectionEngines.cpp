/*
 * Sets, clears or toggles the selected bit of nodes and elements by id range, id list or box, and
 * freezes whatever lies outside a box. The exported functions are thin typed wrappers around the
 * templates in the unnamed namespace, so one loop serves several record types. Each selection loop
 * passes over frozen records, sends hits through ApplyOperation and returns whether there was a
 * hit. The freeze path ignores the former state and rewrites both bits from the box test alone.
 * Refreshing views and marking the document modified are left to the caller.
 */
#include "commands/SelectionEngines.h"

#include <algorithm>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqInCube.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

// Reverse is an exclusive or, so applying it twice to one record restores the old state. The loops
// below therefore have to visit a record at most once per command.
void ApplyOperation(uint32_t& flags, int operation)
{
    if (operation == SELECT_OPERATION_SELECT)
        flags |= RECORD_SELECTED;
    else if (operation == SELECT_OPERATION_UNSELECT)
        flags &= ~RECORD_SELECTED;
    else
        flags ^= RECORD_SELECTED;
}

// Membership without building the id set; 64-bit so that no step wraps around.
struct IdRange {
    // Precondition: step is at least 1, because Contains divides by it; SelectByIdRange sees to
    // that.
    int64_t from;
    int64_t to;
    int64_t step;
    // The bounds are tested first, so id - from is not negative when the remainder is taken. With
    // from 1, to 10 and step 4 the remainder admits 1, 5 and 9, and the last test adds 10.
    bool Contains(int32_t id) const { return id >= from && id <= to && ((id - from) % step == 0 || id == to); }
};

template <class Record>
bool SelectByIdRange(IdSortedRecordVector<Record>& list, int32_t from, int32_t to, int32_t step, int operation)
{
    // A reversed range such as 9 to 3 holds no id, so the list is not walked at all.
    if (from > to)
        return false;
    // Raising a zero or negative step to 1 also keeps the remainder in Contains from dividing by
    // zero.
    const IdRange range{from, to, step < 1 ? 1 : step};
    bool affected = false;
    for (Record& r : list) {
        if (IsRecordFrozen(r) || !range.Contains(r.Id))
            continue;
        ApplyOperation(r.Flags, operation);
        affected = true;
    }
    return affected;
}

// Walks the records and looks each one up in the ids, not the other way round. That is why a
// repeated id does no harm: with ids 4, 4 and the reverse operation, record 4 is still toggled
// once. Ids without a record are simply never met.
template <class Record>
bool SelectByIdList(IdSortedRecordVector<Record>& list, const std::vector<int32_t>& ids, int operation)
{
    bool affected = false;
    for (Record& r : list) {
        if (IsRecordFrozen(r))
            continue;
        const auto at = std::lower_bound(ids.begin(), ids.end(), r.Id);
        if (at == ids.end() || *at != r.Id)
            continue;
        ApplyOperation(r.Flags, operation);
        affected = true;
    }
    return affected;
}

// Gives the different node lookups one name, so that ElementInBox can be written once. The general
// template has no body: a new element type needs its own specialization here, or the program will
// not link.
template <class Element>
void FetchNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const Element& element);
template <>
void FetchNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBm& e) { FindBeamNodes(out, nodes, e); }
template <>
void FetchNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell3& e) { FindShell3Nodes(out, nodes, e); }
template <>
void FetchNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell4& e) { FindShell4Nodes(out, nodes, e); }
template <>
void FetchNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBrick& e) { FindBrickNodes(out, nodes, e); }

// False when the element names a missing node: such an element is in no box.
template <class Element>
bool ElementInBox(const IdSortedRecordVector<pqNd>& nodes, const Element& element, const double first[3],
                  const double second[3])
{
    pqNd found[Element::NodeCount];
    // The lookup reports a missing node by throwing. Catching it per element lets the walk over
    // the remaining elements go on.
    try {
        FetchNodes(found, nodes, element);
    } catch (const pqException&) {
        return false;
    }
    return incube(first, second, found, Element::NodeCount);
}

template <class Element>
bool SelectElementsInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<Element>& elements,
                         const double first[3], const double second[3], int operation)
{
    bool affected = false;
    for (Element& e : elements) {
        // The frozen test comes first, which spares frozen elements the node lookups.
        if (IsRecordFrozen(e) || !ElementInBox(nodes, e, first, second))
            continue;
        ApplyOperation(e.Flags, operation);
        affected = true;
    }
    return affected;
}

bool NodeInBox(const pqNd& n, const double first[3], const double second[3])
{
    const double point[3] = {n.x, n.y, n.z};
    return incube(first, second, point);
}

// Everything outside the box ends frozen, everything inside visible; nothing stays selected.
template <class Record, class InBox>
void KeepOnlyInBox(IdSortedRecordVector<Record>& list, InBox inBox)
{
    // A record frozen earlier becomes visible again if it is inside, and a selected one loses its
    // mark on either side. The masks let all other flag bits through unchanged.
    for (Record& r : list)
        r.Flags = inBox(r) ? (r.Flags & ~(RECORD_SELECTED | RECORD_FROZEN))
                           : ((r.Flags & ~RECORD_SELECTED) | RECORD_FROZEN);
}

// A failed node lookup makes ElementInBox false, which means frozen here but merely passed over in
// a selection.
template <class Element>
void KeepElementsInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<Element>& elements,
                       const double lower[3], const double upper[3])
{
    KeepOnlyInBox(elements, [&](const Element& e) { return ElementInBox(nodes, e, lower, upper); });
}

}  // namespace

// Lets commands that find their records by a test of their own apply the same three operations as
// the engines here.
void ApplyOperationTo(uint32_t& flags, int operation)
{
    ApplyOperation(flags, operation);
}

bool SelectNodesByIdRange(IdSortedRecordVector<pqNd>& nodes, int32_t from, int32_t to, int32_t step, int operation)
{
    return SelectByIdRange(nodes, from, to, step, operation);
}
bool SelectBeamsByIdRange(IdSortedRecordVector<pqBm>& beams, int32_t from, int32_t to, int32_t step, int operation)
{
    return SelectByIdRange(beams, from, to, step, operation);
}
bool SelectShell4sByIdRange(IdSortedRecordVector<pqShell4>& shells, int32_t from, int32_t to, int32_t step,
                            int operation)
{
    return SelectByIdRange(shells, from, to, step, operation);
}
bool SelectBricksByIdRange(IdSortedRecordVector<pqBrick>& bricks, int32_t from, int32_t to, int32_t step,
                           int operation)
{
    return SelectByIdRange(bricks, from, to, step, operation);
}

bool SelectNodesByIdList(IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& ids, int operation)
{
    return SelectByIdList(nodes, ids, operation);
}
bool SelectMembersByIdList(IdSortedRecordVector<pqBm>& beams, const std::vector<int32_t>& ids, int operation)
{
    return SelectByIdList(beams, ids, operation);
}
bool SelectShell4sByIdList(IdSortedRecordVector<pqShell4>& shells, const std::vector<int32_t>& ids, int operation)
{
    return SelectByIdList(shells, ids, operation);
}
bool SelectBricksByIdList(IdSortedRecordVector<pqBrick>& bricks, const std::vector<int32_t>& ids, int operation)
{
    return SelectByIdList(bricks, ids, operation);
}

// Nodes carry their own coordinates, so this loop needs no lookup and does not go through
// SelectElementsInBox.
bool SelectNodesInBox(IdSortedRecordVector<pqNd>& nodes, const double first[3], const double second[3], int operation)
{
    bool affected = false;
    for (pqNd& n : nodes) {
        if (IsRecordFrozen(n) || !NodeInBox(n, first, second))
            continue;
        ApplyOperation(n.Flags, operation);
        affected = true;
    }
    return affected;
}
bool SelectBeamsInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqBm>& beams,
                      const double first[3], const double second[3], int operation)
{
    return SelectElementsInBox(nodes, beams, first, second, operation);
}
bool SelectShell3sInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqShell3>& shells,
                        const double first[3], const double second[3], int operation)
{
    return SelectElementsInBox(nodes, shells, first, second, operation);
}
bool SelectShell4sInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqShell4>& shells,
                        const double first[3], const double second[3], int operation)
{
    return SelectElementsInBox(nodes, shells, first, second, operation);
}
bool SelectBricksInBox(const IdSortedRecordVector<pqNd>& nodes, IdSortedRecordVector<pqBrick>& bricks,
                       const double first[3], const double second[3], int operation)
{
    return SelectElementsInBox(nodes, bricks, first, second, operation);
}

void FreezeAllOutsideBox(CpqStruct& model, const double lower[3], const double upper[3])
{
    // Elements first: their box test reads the nodes, whose flags do not matter to it.
    KeepElementsInBox(model.Nodes, model.Beams, lower, upper);
    KeepElementsInBox(model.Nodes, model.Shell3s, lower, upper);
    KeepElementsInBox(model.Nodes, model.Shell4s, lower, upper);
    KeepElementsInBox(model.Nodes, model.Bricks, lower, upper);
    // Nodes are judged on their own, not by their elements: a beam with one end inside the box is
    // frozen, while the node at that end stays visible.
    KeepOnlyInBox(model.Nodes, [&](const pqNd& n) { return NodeInBox(n, lower, upper); });
}
