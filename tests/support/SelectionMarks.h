#pragma once
// What a selection command left: the ids of the selected or visible records of a list, and a
// view that records the update hints it was sent.
#include <vector>

#include "tests/support/HintView.h"
#include "libs/zelTools/pqRecord.h"

namespace trelvo::test {

template <class T>
std::vector<int> SelectedIds(const std::vector<T>& list)
{
    std::vector<int> ids;
    for (const T& r : list)
        if (r.Flags & RECORD_SELECTED)
            ids.push_back(r.Id);
    return ids;
}

template <class T>
std::vector<int> VisibleIds(const std::vector<T>& list)
{
    std::vector<int> ids;
    for (const T& r : list)
        if (!(r.Flags & RECORD_FROZEN))
            ids.push_back(r.Id);
    return ids;
}

}  // namespace trelvo::test
