#pragma once
// The spans of the member design: members in line, bending about the same axes, joined end to
// end at nodes that nothing else holds (two members meet there and no other element, support,
// spring, constraint or diaphragm), as a beam split at a joint, a load point or a change of
// section is modelled. A member whose ends are both held is a span of its own. A span's end is
// free where one member ends there and nothing holds it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

struct DesignSpan {
    std::vector<size_t> members;  // positions in Beams, in walking order
    std::vector<bool> reversed;   // the member runs from its node 2 to its node 1 along the walk
    std::vector<double> starts;   // distance from the span's start to each member's first node on the walk
    double length = 0.0;          // model length units
    int32_t ends[2] = {0, 0};     // node ids at the start and at the end of the walk
    bool free[2] = {false, false};
};

struct DesignSpans {
    std::vector<DesignSpan> spans;
    std::vector<int> spanOf;   // per Beams entry; -1 for an inactive member
    std::vector<int> placeOf;  // per Beams entry, its position in its span's members

    // The span of Beams entry `beam`, or null.
    const DesignSpan* Of(size_t beam) const
    {
        return beam < spanOf.size() && spanOf[beam] >= 0 ? &spans[static_cast<size_t>(spanOf[beam])] : nullptr;
    }
};

// Each span walks in the direction of its first member in the list, so a member alone is a
// span from its node 1 to its node 2.
DesignSpans FindDesignSpans(const CpqStruct& m);

// The nodes that something besides members holds: other elements, supports with a restraint,
// springs, constraints, diaphragm nodes. Sorted by id.
std::vector<int32_t> HeldNodes(const CpqStruct& m);
