#pragma once
// A tree of axis-aligned boxes (one per element of a mesh), each node split at the median of
// the longest spread of its boxes' centres. It follows the boxes' own sizes, so a graded mesh
// (millimetre elements beside metre ones) costs no more per query than a uniform one, where
// one grid of cells would put thousands of small elements in one cell.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

class BoxTree {
public:
    struct Box {
        std::array<double, 3> lo, hi;
    };

    explicit BoxTree(std::vector<Box> boxes) : m_boxes(std::move(boxes)), m_order(m_boxes.size())
    {
        std::iota(m_order.begin(), m_order.end(), uint32_t(0));
        m_nodes.reserve(2 * m_boxes.size() / LeafSize + 2);
        m_nodes.resize(1);
        if (!m_boxes.empty())
            Build(0, 0, static_cast<uint32_t>(m_order.size()));
    }

    static bool Meet(const Box& a, const Box& b)
    {
        for (int k = 0; k < 3; ++k)
            if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k])
                return false;
        return true;
    }

    // The smallest index below `limit` whose box meets `query` (touching counts) and for which
    // `accept(index)` holds; `limit` when there is none.
    template <class Accept>
    std::size_t First(const Box& query, std::size_t limit, Accept&& accept) const
    {
        std::size_t best = limit;
        if (m_boxes.empty())
            return best;
        uint32_t stack[80];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            if (node.lowest >= best || !Meet(node.box, query))
                continue;
            if (node.left == 0) {
                for (uint32_t i = node.begin; i < node.end; ++i) {
                    const uint32_t index = m_order[i];
                    if (index < best && Meet(m_boxes[index], query) && accept(static_cast<std::size_t>(index)))
                        best = index;
                }
                continue;
            }
            stack[top++] = node.left + 1;
            stack[top++] = node.left;
        }
        return best;
    }

private:
    static constexpr uint32_t LeafSize = 4;

    struct Node {
        Box box;
        uint32_t begin = 0, end = 0;
        uint32_t left = 0;    // the children are left and left + 1; 0 in a leaf
        uint32_t lowest = 0;  // the smallest index below the node
    };

    // Every split halves its range, so the depth stays near log2 of the count.
    void Build(uint32_t slot, uint32_t begin, uint32_t end)
    {
        Node node;
        node.begin = begin;
        node.end = end;
        node.box = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
        node.lowest = UINT32_MAX;
        std::array<double, 3> cLo = node.box.lo, cHi = node.box.hi;
        for (uint32_t i = begin; i < end; ++i) {
            const Box& b = m_boxes[m_order[i]];
            node.lowest = std::min(node.lowest, m_order[i]);
            for (int a = 0; a < 3; ++a) {
                node.box.lo[a] = std::min(node.box.lo[a], b.lo[a]);
                node.box.hi[a] = std::max(node.box.hi[a], b.hi[a]);
                cLo[a] = std::min(cLo[a], b.lo[a] + b.hi[a]);
                cHi[a] = std::max(cHi[a], b.lo[a] + b.hi[a]);
            }
        }
        if (end - begin > LeafSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (cHi[a] - cLo[a] > cHi[axis] - cLo[axis])
                    axis = a;
            const uint32_t middle = begin + (end - begin) / 2;
            std::nth_element(
                m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end, [&](uint32_t x, uint32_t y) {
                    return m_boxes[x].lo[axis] + m_boxes[x].hi[axis] < m_boxes[y].lo[axis] + m_boxes[y].hi[axis];
                });
            node.left = static_cast<uint32_t>(m_nodes.size());
            m_nodes.resize(m_nodes.size() + 2);
            Build(node.left, begin, middle);
            Build(node.left + 1, middle, end);
        }
        m_nodes[slot] = node;
    }

    std::vector<Box> m_boxes;
    std::vector<uint32_t> m_order;
    std::vector<Node> m_nodes;
};
