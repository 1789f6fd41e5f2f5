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

// The record with the key, or null.
template <class Record>
Record* FindRecordPointer(IdSortedRecordVector<Record>& list, int32_t id)
{
    const std::size_t i = LowerBoundById(list, id);
    return i < list.size() && list[i].Id == id ? &list[i] : nullptr;
}

template <class Record>
const Record* FindRecordPointer(const IdSortedRecordVector<Record>& list, int32_t id)
{
    const std::size_t i = LowerBoundById(list, id);
    return i < list.size() && list[i].Id == id ? &list[i] : nullptr;
}

// A reference counts as selected when its id is in the list and that record is selected.
template <class Record>
bool IsReferenceSelected(const IdSortedRecordVector<Record>& list, int32_t id)
{
    const Record* r = FindRecordPointer(list, id);
    return r && (r->Flags & RECORD_SELECTED) != 0;
}
