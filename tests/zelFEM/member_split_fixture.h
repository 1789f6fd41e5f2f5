#pragma once
// What the member splitting tests share: kN and m units (tests/support), and the ids of a record list.
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "tests/support/KnMUnits.h"

namespace trelvo::test {

inline std::vector<int> Ids(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        ids.push_back(r.Id);
    return ids;
}

}  // namespace trelvo::test
