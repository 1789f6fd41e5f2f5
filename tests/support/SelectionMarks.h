#pragma once
// What a selection command left: the ids of the selected or visible records of a list, and a
// view that records the update hints it was sent.
#include <vector>

#include "framework/core/View.h"
#include "libs/zelTools/pqRecord.h"

namespace trelvo::test {

class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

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
