#include "libs/zelFEM/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"

namespace {

// Members count as in line when their axes differ by less than about 0.1 degree, and as
// bending about the same axes when their local y axes differ by less than about 1 degree.
constexpr double kInLine = 1e-6, kSameAxes = 2e-4;

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

std::vector<int32_t> HeldNodes(const CpqStruct& m)
{
    std::unordered_set<int32_t> held;
    auto hold = [&](const auto& list) {
        for (const auto& e : list)
            if (!e.Inactive)
                held.insert(std::begin(e.Nodes), std::end(e.Nodes));
    };
    hold(m.Shell3s);
    hold(m.Shell4s);
    hold(m.Bricks);
    for (const pqSupt& s : m.Supports)
        if (std::string_view(s.Restraint, 6).find('1') != std::string_view::npos)
            held.insert(s.Id);
    for (const pqSpring& s : m.NodalSprings)
        held.insert(s.Id);
    for (const pqCoupledSpring& s : m.CoupledSprings)
        held.insert(s.Id);
    for (const pqMultiDofConstraint& c : m.MultiDofConstraints)
        held.insert(std::begin(c.Nodes), std::end(c.Nodes));
    for (const pqDiaphragm& d : m.Diaphragms) {
        std::vector<int> nodes;
        int reference = -1, axis = 0;
        GetDiaphragmNodeIndices(m, d, nodes, reference, axis);
        for (int i : nodes)
            if (i >= 0 && static_cast<size_t>(i) < m.Nodes.size())
                held.insert(m.Nodes[static_cast<size_t>(i)].Id);
    }
    std::vector<int32_t> list(held.begin(), held.end());
    std::sort(list.begin(), list.end());
    return list;
}

DesignSpans FindDesignSpans(const CpqStruct& m)
{
    DesignSpans out;
    const size_t n = m.Beams.size();
    out.spanOf.assign(n, -1);
    out.placeOf.assign(n, 0);
    const std::vector<int32_t> held = HeldNodes(m);
    auto isHeld = [&](int32_t node) { return std::binary_search(held.begin(), held.end(), node); };

    std::vector<pqBmEx> ex(n);
    std::vector<bool> known(n, false);
    std::unordered_map<int32_t, std::vector<size_t>> at;
    for (size_t i = 0; i < n; ++i) {
        const pqBm& b = m.Beams[i];
        if (b.Inactive)
            continue;
        known[i] = CpqBmGroup::GetBeamEx(ex[i], b, m, 0) && ex[i].Length > 0.0;
        for (int32_t node : b.Nodes)
            at[node].push_back(i);
    }
    // The member that continues `from` through `node`, or n.
    auto across = [&](size_t from, int32_t node) {
        const std::vector<size_t>& here = at[node];
        if (here.size() != 2 || isHeld(node))
            return n;
        const size_t other = here[0] == from ? here[1] : here[0];
        if (other == from || !known[from] || !known[other])
            return n;
        const bool inLine = std::abs(Dot(ex[from].Axes[0], ex[other].Axes[0])) >= 1.0 - kInLine;
        const bool sameAxes = std::abs(Dot(ex[from].Axes[1], ex[other].Axes[1])) >= 1.0 - kSameAxes;
        return inLine && sameAxes ? other : n;
    };

    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (m.Beams[i].Inactive || taken[i])
            continue;
        taken[i] = true;
        std::deque<size_t> members {i};
        std::deque<bool> reversed {false};
        int32_t node = m.Beams[i].Nodes[1];
        for (size_t next = across(i, node); next < n && !taken[next]; next = across(members.back(), node)) {
            taken[next] = true;
            const bool back = m.Beams[next].Nodes[0] != node;
            members.push_back(next);
            reversed.push_back(back);
            node = m.Beams[next].Nodes[back ? 0 : 1];
        }
        const int32_t last = node;
        node = m.Beams[i].Nodes[0];
        for (size_t prev = across(i, node); prev < n && !taken[prev]; prev = across(members.front(), node)) {
            taken[prev] = true;
            const bool back = m.Beams[prev].Nodes[1] != node;
            members.push_front(prev);
            reversed.push_front(back);
            node = m.Beams[prev].Nodes[back ? 1 : 0];
        }
        DesignSpan span;
        span.members.assign(members.begin(), members.end());
        span.reversed.assign(reversed.begin(), reversed.end());
        span.ends[0] = node;
        span.ends[1] = last;
        for (int e = 0; e < 2; ++e)
            span.free[e] = at[span.ends[e]].size() == 1 && !isHeld(span.ends[e]);
        const int index = static_cast<int>(out.spans.size());
        for (size_t k = 0; k < span.members.size(); ++k) {
            span.starts.push_back(span.length);
            span.length += ex[span.members[k]].Length;
            out.spanOf[span.members[k]] = index;
            out.placeOf[span.members[k]] = static_cast<int>(k);
        }
        out.spans.push_back(std::move(span));
    }
    return out;
}
