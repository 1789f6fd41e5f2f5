#pragma once
// The report's record lookups and its selection filter. A missing id is always an error here:
// a report never shows a record whose node or element does not exist.

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecords.h"

#include <algorithm>
#include <cstdint>

// Copies the record with the id into out; throws "error finding <name> <id>" when there is none.
template <class Record>
void FindReportRecord(Record& out, const IdSortedRecordVector<Record>& list, int32_t id)
{
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const Record& r, int32_t key) { return r.Id < key; });
    if (it == list.end() || it->Id != id)
        throw pqException::Format("error finding %s %ld", Record::name(), static_cast<long>(id));
    out = *it;
}

// The node records of an element, in its node order; the first missing one throws
// "error finding node <id>".
template <class Element>
void FindReportElementNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const Element& element)
{
    for (int k = 0; k < Element::NodeCount; ++k) {
        auto it = std::lower_bound(nodes.begin(), nodes.end(), element.Nodes[k],
                                   [](const pqNd& n, int32_t key) { return n.Id < key; });
        if (it == nodes.end() || it->Id != element.Nodes[k])
            throw pqException::Format("error finding node %ld", static_cast<long>(element.Nodes[k]));
        out[k] = *it;
    }
}

// The records, in source order, whose node or element (their leading id) is selected; a record
// whose entity is missing throws.
template <class Record, class Entity>
IdSortedRecordVector<Record> FilterBySelectedEntity(const IdSortedRecordVector<Record>& source,
                                                    const IdSortedRecordVector<Entity>& entities)
{
    IdSortedRecordVector<Record> kept;
    for (const Record& r : source) {
        Entity e;
        FindReportRecord(e, entities, r.Id);
        if (IsRecordSelected(e)) kept.push_back(r);
    }
    return kept;
}

// FilterBySelectedEntity when the selected-only flag is set, else the list unchanged.
template <class Record, class Entity>
IdSortedRecordVector<Record> ReportedRecords(const IdSortedRecordVector<Record>& source,
                                             const IdSortedRecordVector<Entity>& entities, bool selectedOnly)
{
    return selectedOnly ? FilterBySelectedEntity(source, entities) : source;
}
