// Clean-up operations of the model: removing nodes no element uses, and flipping the node
// order of the selected elements.
#include "libs/zelFEM/CpqStruct.h"

#include <algorithm>
#include <unordered_set>

namespace {

template <class Elements>
void MarkUsed(std::unordered_set<int32_t>& used, const Elements& elements)
{
    for (const auto& e : elements)
        used.insert(std::begin(e.Nodes), std::end(e.Nodes));
}

// Reverses the ring of node slots [first, first + count).
template <class Element>
void ReverseSlots(Element& e, int first, int count)
{
    std::reverse(e.Nodes + first, e.Nodes + first + count);
}

}  // namespace

std::vector<int32_t> CpqStruct::RemoveOrphanedNodes()
{
    std::unordered_set<int32_t> used;
    used.reserve(Nodes.size());
    MarkUsed(used, Beams);
    MarkUsed(used, Shell3s);
    MarkUsed(used, Shell4s);
    MarkUsed(used, Bricks);

    std::vector<int32_t> removed;
    for (const pqNd& n : Nodes)
        if (!used.count(n.Id))
            removed.push_back(n.Id);
    if (removed.empty())
        return removed;
    Nodes.erase(std::remove_if(Nodes.begin(), Nodes.end(), [&](const pqNd& n) { return !used.count(n.Id); }),
                Nodes.end());
    // Supports, springs, masses and loads of the removed nodes go with them.
    RepaireData();
    return removed;
}

void CpqStruct::ReverseNodeOrder()
{
    for (pqBm& b : Beams)
        if (b.Flags & RECORD_SELECTED)
            ReverseSlots(b, 0, 2);
    for (pqShell3& s : Shell3s)
        if (s.Flags & RECORD_SELECTED)
            ReverseSlots(s, 0, 3);
    for (pqShell4& s : Shell4s)
        if (s.Flags & RECORD_SELECTED)
            ReverseSlots(s, 0, 4);
    // A brick turns inside out by swapping its two faces, each keeping its own order.
    for (pqBrick& b : Bricks)
        if (b.Flags & RECORD_SELECTED)
            std::swap_ranges(b.Nodes, b.Nodes + 4, b.Nodes + 4);
}
