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
// A node inside a chain is held in a direction by a support or spring restraining it, a member
// along it that carries to a node so held (a column under it, a hanger from a held node), or a
// brick or a shell (in whose plane the direction lies) through which a path leads to a node so
// held. A member framing in, a hanger whose other end is free or a support in another direction
// does not hold it. At a chain's end the beam rests, besides, on a chain it frames into between
// two nodes where that chain is held (a floor beam on a girder), never on a chain's end (an edge
// member joining the tips of two cantilevers). Whatever holds a node only through the beam itself
// does not count. A span's end is free where the chain ends there and nothing holds it.
//
// Only what acts in the analysis holds: a tension-only or compression-only spring or member
// that the analysis of a combination left slack holds nothing in it, nor does a path through a
// member whose release frees it along the path. Of one combination's analysis, besides, a node
// that the beam carries more than it carries the beam is no support of its deflections: a
// spring, a post, a shell or a brick there holds it for them only where, in that analysis, the
// node moves by no more than kSupportMovement of the deflection measured from it on either side.
// A support restraining the direction holds always; so does the beam a chain's end rests on,
// whose own deflection its own check covers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

// A tenth: measured from a node that moves by a tenth of the deflection measured from it, the
// deflection differs by at most a tenth from the one measured from the ground, about the
// accuracy a serviceability limit has; a node that moves more goes with the beam.
constexpr double kSupportMovement = 0.1;

struct DesignSpan {
    std::vector<size_t> members;  // positions in Beams, in walking order
    std::vector<bool> reversed;   // the member runs from its node 2 to its node 1 along the walk
    std::vector<double> starts;   // distance from the span's start to each member's first node on the walk
    double length = 0.0;          // model length units
    int32_t ends[2] = {0, 0};     // node ids at the start and at the end of the walk
    bool free[2] = {false, false};
    int32_t restsOn[2] = {0, 0};  // the member id an end rests on (a floor beam's girder), else 0
    bool moves[2] = {false, false};  // free, though held, for it moves with the beam (deflections)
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

// The chains of a model, found once, and their spans as drawn or as one combination's analysis
// found them. Each chain walks in the direction of its first member in the list, so a member
// alone is a span from its node 1 to its node 2.
class DesignSpanFinder {
public:
    explicit DesignSpanFinder(const CpqStruct& m);
    ~DesignSpanFinder();
    DesignSpanFinder(const DesignSpanFinder&) = delete;
    DesignSpanFinder& operator=(const DesignSpanFinder&) = delete;

    // Without a result every spring and member acts and no node is judged by its movement.
    // The result must be one of the model as it stands (a node displacement and member forces
    // per node and member).
    DesignSpans Find(const pqCombResult* result = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

DesignSpans FindDesignSpans(const CpqStruct& m, const pqCombResult* result = nullptr);
