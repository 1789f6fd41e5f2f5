#include "libs/zelFEM/solver/shell_averaging.h"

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

// offsets[point - 1] lists the value indices of one corner point that take part.
void average(const std::vector<StressCorners>& elems, const std::vector<std::vector<int>>& offsets) {
    const size_t width = offsets.front().size();
    int slots = 0;
    const std::vector<int> slot = cornerSlots(elems, slots);
    std::vector<double> sum(width * static_cast<size_t>(slots), 0.0);
    std::vector<int> count(slots, 0);
    size_t k = 0;
    for (const StressCorners& e : elems)
        for (int c = 0; c < e.count; ++c, ++k) {
            double* s = sum.data() + width * static_cast<size_t>(slot[k]);
            for (size_t i = 0; i < width; ++i) s[i] += e.values[offsets[c][i]];
            ++count[slot[k]];
        }
    k = 0;
    for (const StressCorners& e : elems)
        for (int c = 0; c < e.count; ++c, ++k) {
            const double* s = sum.data() + width * static_cast<size_t>(slot[k]);
            for (size_t i = 0; i < width; ++i) e.values[offsets[c][i]] = s[i] / count[slot[k]];
        }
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
