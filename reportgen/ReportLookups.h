#pragma once
// The report's record lookups and its selection filter. A missing id is always an error here:
// a report never shows a record whose node or element does not exist.

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqRecords.h"

#include <cstdint>

// Copies the record with the id into out; throws "error finding <name> <id>" when there is none,
// whatever the record type's own miss policy.
template <class Record>
void FindReportRecord(Record& out, const IdSortedRecordVector<Record>& list, int32_t id)
{
    if (!FindRecordById(out, list, id, true))
        throw pqException::Format("error finding %s %ld", Record::name(), static_cast<long>(id));
}

// The node records of an element, in its node order; the first missing one throws
// "error finding node <id>".
inline void FindReportElementNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBm& e)
{
    FindBeamNodes(out, nodes, e);
}
inline void FindReportElementNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell3& e)
{
    FindShell3Nodes(out, nodes, e);
}
inline void FindReportElementNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqShell4& e)
{
    FindShell4Nodes(out, nodes, e);
}
inline void FindReportElementNodes(pqNd* out, const IdSortedRecordVector<pqNd>& nodes, const pqBrick& e)
{
    FindBrickNodes(out, nodes, e);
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
