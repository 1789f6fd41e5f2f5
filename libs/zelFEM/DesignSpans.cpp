#include "libs/zelFEM/DesignSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/ElementGroups.h"

namespace {

// Members count as in line when their axes differ by less than about 0.1 degree, and as
// bending about the same axes when their local y axes differ by less than about 1 degree.
constexpr double kInLine = 1e-6, kSameAxes = 2e-4;
// A restraint, spring, shell or member acts in a direction when that direction lies within
// about 45 degrees of what it holds.
constexpr double kHolds = 0.7;
// Nodes visited for one question before it is answered on the safe side (not held): enough
// for a column of hundreds of storeys, and a floor held sideways by nothing is given up soon.
constexpr int kBudget = 400;

using Vec = std::array<double, 3>;

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// What holds a node besides members: translations and rotations restrained (global axes) by
// supports and springs, bricks, and the normals of the shells there.
struct NodeHold {
    bool fixed[6] = {false, false, false, false, false, false};
    bool brick = false;
    std::vector<Vec> shellNormals;
};

// The share of unit direction d that the restrained axes (first of three at `from`) hold.
bool Restrains(const NodeHold& h, int from, const double* d)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        if (h.fixed[from + i])
            s += d[i] * d[i];
    return std::sqrt(s) >= kHolds;
}

struct Chain {
    std::vector<size_t> members;
    std::vector<bool> reversed;
    std::vector<int32_t> nodes;  // members.size() + 1
};

class HoldFinder {
public:
    HoldFinder(const CpqStruct& m, const std::vector<pqBmEx>& ex, const std::vector<bool>& known,
               const std::unordered_map<int32_t, std::vector<size_t>>& at, const std::vector<Chain>& chains,
               const std::vector<int>& chainOf)
        : m_ex(ex), m_known(known), m_at(at), m_chains(chains), m_chainOf(chainOf)
    {
        auto nodeAt = [&](int32_t id) -> const pqNd* {
            auto it = std::lower_bound(m.Nodes.begin(), m.Nodes.end(), id,
                                       [](const pqNd& n, int32_t v) { return n.Id < v; });
            return it != m.Nodes.end() && it->Id == id ? &*it : nullptr;
        };
        for (const pqSupt& s : m.Supports)
            for (int i = 0; i < 6; ++i)
                if (s.Restraint[i] == '1')
                    m_holds[s.Id].fixed[i] = true;
        for (const pqSpring& s : m.NodalSprings)
            for (int i = 0; i < 6; ++i)
                if (s.K[i] > 0.0)
                    m_holds[s.Id].fixed[i] = true;
        constexpr int diagonal[6] = {0, 6, 11, 15, 18, 20};  // of the upper triangle, row by row
        for (const pqCoupledSpring& s : m.CoupledSprings)
            for (int i = 0; i < 6; ++i)
                if (s.K[diagonal[i]] > 0.0)
                    m_holds[s.Id].fixed[i] = true;
        for (const auto& b : m.Bricks)
            if (!b.Inactive)
                for (int32_t n : b.Nodes)
                    m_holds[n].brick = true;
        auto shells = [&](const auto& list) {
            for (const auto& e : list) {
                if (e.Inactive)
                    continue;
                const int count = static_cast<int>(std::size(e.Nodes));
                const pqNd* p[4] = {nullptr, nullptr, nullptr, nullptr};
                for (int i = 0; i < count; ++i)
                    if (!(p[i] = nodeAt(e.Nodes[i])))
                        return;
                // the normal from the diagonals (a triangle: two sides)
                const pqNd* a = p[0];
                const pqNd* b = p[count == 4 ? 2 : 1];
                const pqNd* c = p[count == 4 ? 1 : 2];
                const pqNd* d = count == 4 ? p[3] : p[0];
                const Vec u {b->x - a->x, b->y - a->y, b->z - a->z}, v {d->x - c->x, d->y - c->y, d->z - c->z};
                Vec n {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                const double len = std::hypot(n[0], n[1], n[2]);
                if (!(len > 0.0))
                    continue;
                for (double& x : n)
                    x /= len;
                for (int i = 0; i < count; ++i)
                    m_holds[e.Nodes[i]].shellNormals.push_back(n);
            }
        };
        shells(m.Shell3s);
        shells(m.Shell4s);
    }

    // Whether something besides chain `own` holds `node` (at one end of `own` or inside it)
    // in direction d.
    bool Held(int32_t node, const double* d, int own, bool atEnd)
    {
        m_budget = kBudget;
        m_visited.clear();
        std::vector<int> excluded {own};
        return HeldBy(node, d, excluded, atEnd);
    }

    // Whether a support or spring restrains the rotation about unit axis a at `node`.
    bool TwistHeld(int32_t node, const double* a) const
    {
        const auto it = m_holds.find(node);
        return it != m_holds.end() && Restrains(it->second, 3, a);
    }

private:
    bool HeldBy(int32_t node, const double* d, std::vector<int>& excluded, bool atEnd)
    {
        // a node met again on another path counts as not held: the safe side
        if (--m_budget < 0 || !m_visited.insert(node).second)
            return false;
        if (const auto it = m_holds.find(node); it != m_holds.end()) {
            const NodeHold& h = it->second;
            if (h.brick || Restrains(h, 0, d))
                return true;
            for (const Vec& n : h.shellNormals) {
                const double c = Dot(n.data(), d);
                if (std::sqrt(std::max(0.0, 1.0 - c * c)) >= kHolds)
                    return true;
            }
        }
        const auto here = m_at.find(node);
        if (here == m_at.end())
            return false;
        for (size_t member : here->second) {
            const int chain = m_chainOf[member];
            if (chain < 0 || !m_known[member]
                || std::find(excluded.begin(), excluded.end(), chain) != excluded.end())
                continue;
            const Chain& c = m_chains[static_cast<size_t>(chain)];
            const size_t last = c.nodes.size() - 1;
            const size_t place = static_cast<size_t>(std::find(c.members.begin(), c.members.end(), member) - c.members.begin());
            const size_t i = c.nodes[place] == node ? place : place + 1;
            excluded.push_back(chain);
            bool held = false;
            if (std::abs(Dot(m_ex[member].Axes[0], d)) >= kHolds) {
                // a member along d carries to whatever holds its chain beyond the node
                const bool forward = i == place;
                for (size_t k = i; !held && (forward ? k < last : k > 0);) {
                    k = forward ? k + 1 : k - 1;
                    held = HeldBy(c.nodes[k], d, excluded, k == 0 || k == last);
                }
            } else if (atEnd && i > 0 && i < last) {
                // the beam ends on this chain between two of its held nodes
                bool before = false, after = false;
                for (size_t k = 0; k < i && !before; ++k)
                    before = HeldBy(c.nodes[k], d, excluded, k == 0);
                for (size_t k = last; before && k > i && !after; --k)
                    after = HeldBy(c.nodes[k], d, excluded, k == last);
                held = before && after;
            }
            excluded.pop_back();
            if (held)
                return true;
        }
        return false;
    }

    const std::vector<pqBmEx>& m_ex;
    const std::vector<bool>& m_known;
    const std::unordered_map<int32_t, std::vector<size_t>>& m_at;
    const std::vector<Chain>& m_chains;
    const std::vector<int>& m_chainOf;
    std::unordered_map<int32_t, NodeHold> m_holds;
    std::unordered_set<int32_t> m_visited;
    int m_budget = 0;
};

}  // namespace

DesignSpans FindDesignSpans(const CpqStruct& m)
{
    DesignSpans out;
    const size_t n = m.Beams.size();
    for (DesignSpans::Set& s : out.sets) {
        s.spanOf.assign(n, -1);
        s.placeOf.assign(n, 0);
    }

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
    auto inLine = [&](size_t a, size_t b) {
        return known[a] && known[b] && std::abs(Dot(ex[a].Axes[0], ex[b].Axes[0])) >= 1.0 - kInLine
               && std::abs(Dot(ex[a].Axes[1], ex[b].Axes[1])) >= 1.0 - kSameAxes;
    };
    // The one member that continues `from` in line through `node`, or n.
    auto across = [&](size_t from, int32_t node) {
        size_t found = n;
        for (size_t other : at[node]) {
            if (other == from || !inLine(from, other))
                continue;
            if (found != n)
                return n;
            found = other;
        }
        return found;
    };

    std::vector<Chain> chains;
    std::vector<int> chainOf(n, -1);
    std::vector<bool> taken(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (m.Beams[i].Inactive || taken[i])
            continue;
        taken[i] = true;
        std::deque<size_t> members {i};
        std::deque<bool> reversed {false};
        std::deque<int32_t> nodes {m.Beams[i].Nodes[0], m.Beams[i].Nodes[1]};
        int32_t node = m.Beams[i].Nodes[1];
        for (size_t next = across(i, node); next < n && !taken[next]; next = across(members.back(), node)) {
            taken[next] = true;
            const bool back = m.Beams[next].Nodes[0] != node;
            members.push_back(next);
            reversed.push_back(back);
            node = m.Beams[next].Nodes[back ? 0 : 1];
            nodes.push_back(node);
        }
        node = m.Beams[i].Nodes[0];
        for (size_t prev = across(i, node); prev < n && !taken[prev]; prev = across(members.front(), node)) {
            taken[prev] = true;
            const bool back = m.Beams[prev].Nodes[1] != node;
            members.push_front(prev);
            reversed.push_front(back);
            node = m.Beams[prev].Nodes[back ? 1 : 0];
            nodes.push_front(node);
        }
        Chain c;
        c.members.assign(members.begin(), members.end());
        c.reversed.assign(reversed.begin(), reversed.end());
        c.nodes.assign(nodes.begin(), nodes.end());
        for (size_t k : c.members)
            chainOf[k] = static_cast<int>(chains.size());
        chains.push_back(std::move(c));
    }

    HoldFinder holds(m, ex, known, at, chains, chainOf);
    for (size_t ci = 0; ci < chains.size(); ++ci) {
        const Chain& c = chains[ci];
        const size_t last = c.nodes.size() - 1;
        const pqBmEx& axes = ex[c.members.front()];
        std::vector<bool> held[SPAN_KINDS];
        for (size_t i = 0; i <= last; ++i) {
            const int32_t node = c.nodes[i];
            const bool end = i == 0 || i == last;
            const bool y = known[c.members.front()] && holds.Held(node, axes.Axes[1], static_cast<int>(ci), end);
            const bool z = known[c.members.front()] && holds.Held(node, axes.Axes[2], static_cast<int>(ci), end);
            held[SPAN_DEFLECTION_Y].push_back(y);
            held[SPAN_DEFLECTION_Z].push_back(z);
            held[SPAN_BRACED].push_back(y || (z && holds.TwistHeld(node, axes.Axes[0])));
        }
        for (int kind = 0; kind < SPAN_KINDS; ++kind) {
            DesignSpans::Set& set = out.sets[kind];
            DesignSpan span;
            size_t first = 0;
            for (size_t k = 0; k < c.members.size(); ++k) {
                const size_t member = c.members[k];
                span.starts.push_back(span.length);
                span.length += known[member] ? ex[member].Length : 0.0;
                span.members.push_back(member);
                span.reversed.push_back(c.reversed[k]);
                set.spanOf[member] = static_cast<int>(set.spans.size());
                set.placeOf[member] = static_cast<int>(k - first);
                if (k + 1 < c.members.size() && !held[kind][k + 1])
                    continue;
                span.ends[0] = c.nodes[first];
                span.ends[1] = c.nodes[k + 1];
                span.free[0] = first == 0 && !held[kind][0];
                span.free[1] = k + 1 == last && !held[kind][last];
                set.spans.push_back(std::move(span));
                span = DesignSpan();
                first = k + 1;
            }
        }
    }
    return out;
}
