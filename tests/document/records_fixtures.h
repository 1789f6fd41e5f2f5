#pragma once

#include "document/IdSortedRecordVector.h"
#include "libs/zelFEM/StructBuilder.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Record lists for the tests of the record helpers, made by the shared model builder's record
// makers with the defaults these tests use.

inline pqNd Node(int32_t id, double x = 0, double y = 0, double z = 0, uint32_t flags = 0)
{
    return StructBuilder::NodeRecord(id, x, y, z, flags);
}

// Nodes with the given ids; those in `selected` carry RECORD_SELECTED.
inline IdSortedRecordVector<pqNd> Nodes(std::initializer_list<int32_t> ids, std::initializer_list<int32_t> selected = {})
{
    IdSortedRecordVector<pqNd> nodes;
    for (int32_t id : ids) {
        uint32_t flags = 0;
        for (int32_t s : selected)
            if (s == id)
                flags = RECORD_SELECTED;
        nodes.push_back(Node(id, 0, 0, 0, flags));
    }
    return nodes;
}

inline pqBm Beam(int32_t id, int32_t n1, int32_t n2, uint32_t flags = 0)
{
    return StructBuilder::BeamRecord(id, n1, n2, flags);
}

inline pqShell4 Shell4(int32_t id, int32_t n1, int32_t n2, int32_t n3, int32_t n4, uint32_t flags = 0)
{
    return StructBuilder::Shell4Record(id, n1, n2, n3, n4, flags);
}

inline pqDiaphragm Diaphragm(int32_t id, int32_t n1, int32_t n2, int32_t n3, int32_t n4, uint32_t flags = 0)
{
    return StructBuilder::DiaphragmRecord(id, n1, n2, n3, n4, flags);
}

template <class Record>
Record Keyed(int32_t id, uint32_t flags = 0)
{
    Record r;
    r.Id = id;
    if constexpr (requires { r.Flags; })
        r.Flags = flags;
    return r;
}

template <class Record>
std::vector<int32_t> Ids(const std::vector<Record>& list)
{
    std::vector<int32_t> ids;
    for (const Record& r : list)
        ids.push_back(r.Id);
    return ids;
}

template <class Record>
std::vector<int32_t> SelectedIds(const std::vector<Record>& list)
{
    std::vector<int32_t> ids;
    for (const Record& r : list)
        if (r.Flags & RECORD_SELECTED)
            ids.push_back(r.Id);
    return ids;
}
