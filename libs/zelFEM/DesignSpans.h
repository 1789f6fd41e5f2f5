#pragma once
// The spans of the member design. Members in line, bending about the same axes and joined end
// to end (a beam split at a joint, a load point, a floor beam framing in or a change of section)
// form a chain; a chain is cut into spans at the nodes where something holds it in the sense
// concerned:
// - SPAN_BRACED, the unbraced segments and the free-end rule of Cb: a node held against moving
//   along the members' local y (a point of support), or held sideways (local z) with its twist
//   restrained by a support or spring;
// - SPAN_DEFLECTION_Y and SPAN_DEFLECTION_Z, the supports the deflections along local y and z
//   are measured from: a node held in that direction.
// A node inside a chain is held in a direction by a support or spring restraining it, a brick,
// a shell in whose plane it lies, or a member along it that carries to a node so held (a column
// under it, a hanger from a held node). A member framing in, a hanger whose other end is free or
// a support in another direction does not hold it. At a chain's end the beam rests, besides, on
// a chain it frames into between two nodes where that chain is held (a floor beam on a girder),
// never on a chain's end (an edge member joining the tips of two cantilevers). Whatever holds a
// node only through the beam itself does not count. A span's end is free where the chain ends
// there and nothing holds it.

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

enum DesignSpanKind { SPAN_BRACED = 0, SPAN_DEFLECTION_Y = 1, SPAN_DEFLECTION_Z = 2, SPAN_KINDS = 3 };

struct DesignSpans {
    struct Set {
        std::vector<DesignSpan> spans;
        std::vector<int> spanOf;   // per Beams entry; -1 for an inactive member
        std::vector<int> placeOf;  // per Beams entry, its position in its span's members
    };
    Set sets[SPAN_KINDS];

    // The span of Beams entry `beam` of the kind, or null.
    const DesignSpan* Of(size_t beam, int kind = SPAN_BRACED) const
    {
        const Set& s = sets[kind];
        return beam < s.spanOf.size() && s.spanOf[beam] >= 0 ? &s.spans[static_cast<size_t>(s.spanOf[beam])] : nullptr;
    }
    size_t PlaceOf(size_t beam, int kind = SPAN_BRACED) const
    {
        const Set& s = sets[kind];
        return beam < s.placeOf.size() ? static_cast<size_t>(s.placeOf[beam]) : 0;
    }
};

// Each chain walks in the direction of its first member in the list, so a member alone is a
// span from its node 1 to its node 2.
DesignSpans FindDesignSpans(const CpqStruct& m);
