#include "libs/zelFEM/solver/shell_averaging.h"

#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace fe {
namespace {

// Slot of each corner's node among the distinct nodes, in order of first appearance; a table
// by id when the ids are the usual small indices, else a hash map.
std::vector<int> cornerSlots(const std::vector<StressCorners>& elems, int& slots) {
    std::vector<int> slot;
    int32_t low = std::numeric_limits<int32_t>::max(), high = std::numeric_limits<int32_t>::min();
    size_t corners = 0;
    for (const StressCorners& e : elems)
        for (int c = 0; c < e.count; ++c, ++corners) {
            low = std::min(low, e.nodes[c]);
            high = std::max(high, e.nodes[c]);
        }
    slot.reserve(corners);
    slots = 0;
    if (corners && static_cast<double>(high) - low < 16.0 * static_cast<double>(corners) + 1024) {
        std::vector<int> byId(static_cast<size_t>(high - low) + 1, -1);
        for (const StressCorners& e : elems)
            for (int c = 0; c < e.count; ++c) {
                int& s = byId[e.nodes[c] - low];
                if (s < 0) s = slots++;
                slot.push_back(s);
            }
    } else {
        std::unordered_map<int32_t, int> byId;
        byId.reserve(corners);
        for (const StressCorners& e : elems)
            for (int c = 0; c < e.count; ++c) {
                auto [it, added] = byId.try_emplace(e.nodes[c], slots);
                if (added) ++slots;
                slot.push_back(it->second);
            }
    }
    return slot;
}

// offsets[point - 1] lists the value indices of one corner point that take part. Each node's
// sum is taken over its corners in element order, whichever thread forms it, so the means are
// those of one thread; then every element writes its own corners.
void average(const std::vector<StressCorners>& elems, const std::vector<std::vector<int>>& offsets) {
    const size_t width = offsets.front().size();
    int slots = 0;
    const std::vector<int> slot = cornerSlots(elems, slots);
    // Where each corner k sits: element and corner, and the corners of each node in order.
    std::vector<size_t> firstCorner(elems.size() + 1, 0);
    for (size_t e = 0; e < elems.size(); ++e)
        firstCorner[e + 1] = firstCorner[e] + static_cast<size_t>(elems[e].count);
    std::vector<size_t> nodeStart(static_cast<size_t>(slots) + 1, 0);
    for (int s : slot)
        ++nodeStart[static_cast<size_t>(s) + 1];
    for (size_t s = 0; s < static_cast<size_t>(slots); ++s)
        nodeStart[s + 1] += nodeStart[s];
    std::vector<std::pair<int, int>> cornersOf(slot.size());  // (element, corner)
    {
        std::vector<size_t> next(nodeStart.begin(), nodeStart.end() - 1);
        for (size_t e = 0; e < elems.size(); ++e)
            for (int c = 0; c < elems[e].count; ++c)
                cornersOf[next[slot[firstCorner[e] + c]]++] = {static_cast<int>(e), c};
    }
    std::vector<double> sum(width * static_cast<size_t>(slots), 0.0);
    const int threads = ElementLoopThreads(static_cast<long>(elems.size()), 0);
    ParallelFor(slots, threads, [&](long s) {
        double* total = sum.data() + width * static_cast<size_t>(s);
        for (size_t j = nodeStart[s]; j < nodeStart[s + 1]; ++j) {
            const auto [e, c] = cornersOf[j];
            for (size_t i = 0; i < width; ++i)
                total[i] += elems[e].values[offsets[c][i]];
        }
    });
    ParallelFor(static_cast<long>(elems.size()), threads, [&](long e) {
        for (int c = 0; c < elems[e].count; ++c) {
            const size_t s = static_cast<size_t>(slot[firstCorner[e] + c]);
            const double* total = sum.data() + width * s;
            const double count = static_cast<double>(nodeStart[s + 1] - nodeStart[s]);
            for (size_t i = 0; i < width; ++i)
                elems[e].values[offsets[c][i]] = total[i] / count;
        }
    });
}

}  // namespace

void averageShellStresses(const std::vector<StressCorners>& shells) {
    static const std::vector<std::vector<int>> offsets = [] {
        std::vector<std::vector<int>> all;
        for (int p = 1; p <= 4; ++p) {
            std::vector<int> idx;
            for (int k = 0; k < 3; ++k) idx.push_back(3 * p + k);
            for (int k = 0; k < 5; ++k) idx.push_back(15 + 5 * p + k);
            for (int k = 0; k < 6; ++k) idx.push_back(40 + 6 * p + k);
            for (int k = 0; k < 6; ++k) idx.push_back(70 + 6 * p + k);
            all.push_back(idx);
        }
        return all;
    }();
    if (!shells.empty()) average(shells, offsets);
}

void averageBrickStresses(const std::vector<StressCorners>& bricks) {
    static const std::vector<std::vector<int>> offsets = [] {
        std::vector<std::vector<int>> all;
        for (int p = 1; p <= 8; ++p) {
            std::vector<int> idx;
            for (int k = 0; k < 6; ++k) idx.push_back(6 * p + k);
            all.push_back(idx);
        }
        return all;
    }();
    if (!bricks.empty()) average(bricks, offsets);
}

}  // namespace fe
