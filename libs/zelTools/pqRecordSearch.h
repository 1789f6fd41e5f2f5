#pragma once

// Binary search by key over an id-sorted list, shared by the record helpers.

#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"

#include <cstddef>
#include <cstdint>

// Position of the first record whose key is not less than id (signed comparison); the size of
// the list when there is none.
template <class Record>
std::size_t LowerBoundById(const IdSortedRecordVector<Record>& list, int32_t id)
{
    std::size_t first = 0;
    std::size_t length = list.size();
    while (length > 0) {
        const std::size_t half = length / 2;
        if (list[first + half].Id < id) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    return first;
}

// Position of the first record with the key, or the size of the list. Most lists are numbered
// without gaps, so the record is first looked for where that numbering puts it: a big model's
// drawing looks up every element's nodes, and a search costs a cache miss a step.
template <class Record>
std::size_t PositionOfId(const IdSortedRecordVector<Record>& list, int32_t id)
{
    if (list.empty())
        return 0;
    const int64_t guess = static_cast<int64_t>(id) - list[0].Id;
    if (guess >= 0 && guess < static_cast<int64_t>(list.size())) {
        const std::size_t g = static_cast<std::size_t>(guess);
        if (list[g].Id == id && (g == 0 || list[g - 1].Id < id))
            return g;
    }
    const std::size_t i = LowerBoundById(list, id);
    return i < list.size() && list[i].Id == id ? i : list.size();
}

// The record with the key, or null.
template <class Record>
Record* FindRecordPointer(IdSortedRecordVector<Record>& list, int32_t id)
{
    const std::size_t i = PositionOfId(list, id);
    return i < list.size() ? &list[i] : nullptr;
}

template <class Record>
const Record* FindRecordPointer(const IdSortedRecordVector<Record>& list, int32_t id)
{
    const std::size_t i = PositionOfId(list, id);
    return i < list.size() ? &list[i] : nullptr;
}

// A reference counts as selected when its id is in the list and that record is selected.
template <class Record>
bool IsReferenceSelected(const IdSortedRecordVector<Record>& list, int32_t id)
{
    const Record* r = FindRecordPointer(list, id);
    return r && (r->Flags & RECORD_SELECTED) != 0;
}
