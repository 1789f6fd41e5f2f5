#include "libs/zelFEM/DesignSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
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
// Nodes visited along members for one question before it is answered on the safe side (not
// held): enough for a column of hundreds of storeys, and a floor held sideways by nothing is
// given up soon. Paths through shells and bricks visit a mesh node by node, so they have their
// own allowance.
constexpr int kBudget = 400;
constexpr int kElementBudget = 20000;
// Movements below this share of the largest one of the analysis are round-off.
constexpr double kRoundOff = 1e-6;

// Positions in a force station (pqVMD).
constexpr int kX = 0, kN = 1, kDy = 7;

using Vec = std::array<double, 3>;

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// How a node holds a chain in a direction: not at all, by a support restraining it, through
// something that gives (a spring, a member, a shell or brick), or by the chain it rests on.
enum HoldKind { HOLD_NONE = 0, HOLD_SUPPORT, HOLD_FLEXIBLE, HOLD_RESTS_ON };

struct Hold {
    HoldKind kind = HOLD_NONE;
    int32_t on = 0;  // the member rested on
};

// The springs and members the analysis of one combination left slack; empty lists: none.
struct Slack {
    std::vector<std::array<bool, 6>> springs;  // per NodalSprings entry, per DOF
    std::vector<bool> members;                 // per Beams entry
    bool operator<(const Slack& o) const
    {
        return std::tie(springs, members) < std::tie(o.springs, o.members);
    }
};

// What holds a node besides members, shells and bricks: translations and rotations restrained
// (global axes) by supports and by springs.
struct NodeHold {
    bool supported[6] = {false, false, false, false, false, false};
    bool sprung[6] = {false, false, false, false, false, false};
};

// The share of unit direction d that the restrained axes (first of three at `from`) hold.
bool Restrains(const bool* fixed, int from, const double* d)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        if (fixed[from + i])
            s += d[i] * d[i];
    return std::sqrt(s) >= kHolds;
}

struct Chain {
    std::vector<size_t> members;
    std::vector<bool> reversed;
    std::vector<int32_t> nodes;  // members.size() + 1
};

// A shell or brick that a path may run through: its nodes and, for a shell, its normal.
struct Solid {
    std::vector<int32_t> nodes;
    bool brick = false;
    Vec normal {0, 0, 0};
};

struct Model {
    const CpqStruct& m;
    std::vector<pqBmEx> ex;
    std::vector<bool> known;
    std::unordered_map<int32_t, std::vector<size_t>> at;  // members at a node
    std::vector<Chain> chains;
    std::vector<int> chainOf;
    std::vector<Solid> solids;
    std::unordered_map<int32_t, std::vector<size_t>> solidsAt;
    std::unordered_map<int32_t, size_t> nodeIndex;

    explicit Model(const CpqStruct& model) : m(model) { }
};

// Whether the release of member `member` frees local direction `dof` (0 to 5) at either end.
bool Released(const Model& md, size_t member, int dof)
{
    const pqBmEx& e = md.ex[member];
    return e.HasRelease && (e.Release.StartRelease[dof] == '1' || e.Release.EndRelease[dof] == '1');
}

class HoldFinder {
public:
    HoldFinder(const Model& md, const Slack& slack) : m_md(md), m_slack(slack)
    {
        const CpqStruct& m = md.m;
        for (const pqSupt& s : m.Supports)
            for (int i = 0; i < 6; ++i)
                if (s.Restraint[i] == '1')
                    m_holds[s.Id].supported[i] = true;
        for (size_t k = 0; k < m.NodalSprings.size(); ++k) {
            const pqSpring& s = m.NodalSprings[k];
            for (int i = 0; i < 6; ++i)
                if (s.K[i] > 0.0 && !(k < slack.springs.size() && slack.springs[k][i]))
                    m_holds[s.Id].sprung[i] = true;
        }
        constexpr int diagonal[6] = {0, 6, 11, 15, 18, 20};  // of the upper triangle, row by row
        for (const pqCoupledSpring& s : m.CoupledSprings)
            for (int i = 0; i < 6; ++i)
                if (s.K[diagonal[i]] > 0.0)
                    m_holds[s.Id].sprung[i] = true;
    }

    // How something besides chain `own` holds `node` (at one end of `own` or inside it) in
    // direction d.
    Hold Held(int32_t node, const double* d, int own, bool atEnd)
    {
        m_budget = kBudget;
        m_elementBudget = kElementBudget;
        m_visited.clear();
        m_visited.insert(node);
        std::vector<int> excluded {own};
        if (const auto it = m_holds.find(node); it != m_holds.end()) {
            if (Restrains(it->second.supported, 0, d))
                return {HOLD_SUPPORT, 0};
            if (Restrains(it->second.sprung, 0, d))
                return {HOLD_FLEXIBLE, 0};
        }
        Hold h;
        if (HeldByMembers(node, d, excluded, atEnd, &h))
            return h;
        if (HeldThroughSolids(node, d, excluded))
            return {HOLD_FLEXIBLE, 0};
        return {};
    }

    // Whether a support or acting spring restrains the rotation about unit axis a at `node`.
    bool TwistHeld(int32_t node, const double* a) const
    {
        const auto it = m_holds.find(node);
        return it != m_holds.end() && (Restrains(it->second.supported, 3, a) || Restrains(it->second.sprung, 3, a));
    }

private:
    bool Acts(size_t member) const
    {
        return !(member < m_slack.members.size() && m_slack.members[member]);
    }

    bool InExcludedChain(int32_t node, const std::vector<int>& excluded) const
    {
        const auto here = m_md.at.find(node);
        if (here == m_md.at.end())
            return false;
        for (size_t member : here->second)
            if (std::find(excluded.begin(), excluded.end(), m_md.chainOf[member]) != excluded.end())
                return true;
        return false;
    }

    // A node reached on a path: held by a support or spring there, or onwards.
    bool HeldBy(int32_t node, const double* d, std::vector<int>& excluded, bool atEnd)
    {
        // a node met again on another path counts as not held: the safe side
        if (--m_budget < 0 || !m_visited.insert(node).second)
            return false;
        if (const auto it = m_holds.find(node); it != m_holds.end())
            if (Restrains(it->second.supported, 0, d) || Restrains(it->second.sprung, 0, d))
                return true;
        return HeldByMembers(node, d, excluded, atEnd, nullptr) || HeldThroughSolids(node, d, excluded);
    }

    // Through a member along d to a held node beyond, or, at the end of the beam, by the chain it
    // ends on between two held nodes of that chain (then `hold`, when given, names it).
    bool HeldByMembers(int32_t node, const double* d, std::vector<int>& excluded, bool atEnd, Hold* hold)
    {
        const auto here = m_md.at.find(node);
        if (here == m_md.at.end())
            return false;
        for (size_t member : here->second) {
            const int chain = m_md.chainOf[member];
            if (chain < 0 || !m_md.known[member] || !Acts(member)
                || std::find(excluded.begin(), excluded.end(), chain) != excluded.end())
                continue;
            const Chain& c = m_md.chains[static_cast<size_t>(chain)];
            const size_t last = c.nodes.size() - 1;
            const size_t place = static_cast<size_t>(std::find(c.members.begin(), c.members.end(), member) - c.members.begin());
            const size_t i = c.nodes[place] == node ? place : place + 1;
            excluded.push_back(chain);
            bool held = false;
            if (std::abs(Dot(m_md.ex[member].Axes[0], d)) >= kHolds) {
                // a member along d carries to whatever holds its chain beyond the node, while
                // each member on the way acts and is not freed along its axis
                const bool forward = i == place;
                for (size_t k = i; !held && (forward ? k < last : k > 0);) {
                    const size_t through = c.members[forward ? k : k - 1];
                    if (!Acts(through) || Released(m_md, through, 0))
                        break;
                    k = forward ? k + 1 : k - 1;
                    held = HeldBy(c.nodes[k], d, excluded, k == 0 || k == last);
                }
            } else if (atEnd && i > 0 && i < last && Acts(c.members[i - 1]) && Acts(c.members[i])) {
                // the beam ends on this chain between two of its held nodes
                bool before = false, after = false;
                for (size_t k = 0; k < i && !before; ++k)
                    before = HeldBy(c.nodes[k], d, excluded, k == 0);
                for (size_t k = last; before && k > i && !after; --k)
                    after = HeldBy(c.nodes[k], d, excluded, k == last);
                held = before && after;
                if (held && hold)
                    *hold = {HOLD_RESTS_ON, m_md.m.Beams[c.members[i]].Id};
            }
            excluded.pop_back();
            if (held) {
                if (hold && hold->kind == HOLD_NONE)
                    *hold = {HOLD_FLEXIBLE, 0};
                return true;
            }
        }
        return false;
    }

    // Through shells (in whose plane d lies) and bricks, node by node, never through a node of
    // the beam or of a chain the path came along, to a node held otherwise.
    bool HeldThroughSolids(int32_t start, const double* d, std::vector<int>& excluded)
    {
        std::deque<int32_t> queue {start};
        while (!queue.empty()) {
            const int32_t node = queue.front();
            queue.pop_front();
            const auto here = m_md.solidsAt.find(node);
            if (here == m_md.solidsAt.end())
                continue;
            for (size_t k : here->second) {
                const Solid& s = m_md.solids[k];
                if (!s.brick) {
                    const double c = Dot(s.normal.data(), d);
                    if (std::sqrt(std::max(0.0, 1.0 - c * c)) < kHolds)
                        continue;
                }
                for (int32_t next : s.nodes) {
                    if (m_visited.count(next) || InExcludedChain(next, excluded))
                        continue;
                    if (--m_elementBudget < 0)
                        return false;
                    m_visited.insert(next);
                    if (const auto it = m_holds.find(next); it != m_holds.end())
                        if (Restrains(it->second.supported, 0, d) || Restrains(it->second.sprung, 0, d))
                            return true;
                    if (HeldByMembers(next, d, excluded, false, nullptr))
                        return true;
                    queue.push_back(next);
                }
            }
        }
        return false;
    }

    const Model& m_md;
    const Slack& m_slack;
    std::unordered_map<int32_t, NodeHold> m_holds;
    std::unordered_set<int32_t> m_visited;
    int m_budget = 0, m_elementBudget = 0;
};

// What holds each node of each chain in one state of its springs and members.
struct NodeHolds {
    Hold y, z;
    bool braced = false;
};
using ChainHolds = std::vector<std::vector<NodeHolds>>;

ChainHolds FindHolds(const Model& md, const Slack& slack)
{
    HoldFinder holds(md, slack);
    ChainHolds out(md.chains.size());
    for (size_t ci = 0; ci < md.chains.size(); ++ci) {
        const Chain& c = md.chains[ci];
        const size_t last = c.nodes.size() - 1;
        const bool known = md.known[c.members.front()];
        const pqBmEx& axes = md.ex[c.members.front()];
        for (size_t i = 0; i <= last; ++i) {
            const int32_t node = c.nodes[i];
            const bool end = i == 0 || i == last;
            NodeHolds h;
            if (known) {
                h.y = holds.Held(node, axes.Axes[1], static_cast<int>(ci), end);
                h.z = holds.Held(node, axes.Axes[2], static_cast<int>(ci), end);
            }
            h.braced = h.y.kind != HOLD_NONE || (h.z.kind != HOLD_NONE && holds.TwistHeld(node, axes.Axes[0]));
            out[ci].push_back(h);
        }
    }
    return out;
}

// The springs and members that the analysis behind `r` left slack, by the analysis' own rule: a
// tension-only spring component acts while its node moves in the positive sense of its axis, a
// compression-only one in the negative sense; a tension-only member acts while it carries
// tension, a compression-only one compression.
Slack SlackOf(const Model& md, const pqCombResult& r)
{
    const CpqStruct& m = md.m;
    Slack s;
    bool any = false;
    for (const pqSpring& sp : m.NodalSprings) {
        std::array<bool, 6> off {};
        const auto it = md.nodeIndex.find(sp.Id);
        if (it != md.nodeIndex.end() && it->second < r.NodalDisplacements.size()) {
            const double* u = r.NodalDisplacements[it->second].Values;
            for (int i = 0; i < 6; ++i) {
                off[i] = (sp.Nonlinear[i] == SPRING_COMPRESSION_ONLY && u[i] > 0.0)
                         || (sp.Nonlinear[i] == SPRING_TENSION_ONLY && u[i] < 0.0);
                any = any || off[i];
            }
        }
        s.springs.push_back(off);
    }
    for (size_t i = 0; i < m.Beams.size(); ++i) {
        bool off = false;
        if (m.Beams[i].Nonlinear != NONLINEAR_NONE && i < r.MemberForces.size()
            && !r.MemberForces[i].Stations.empty()) {
            const auto& st = r.MemberForces[i].Stations;
            const double N = (st.front().Values[kN] + st.back().Values[kN]) / 2.0;
            off = m.Beams[i].Nonlinear == NONLINEAR_TENSION_ONLY ? !(N > 0.0) : !(N < 0.0);
        }
        s.members.push_back(off);
        any = any || off;
    }
    if (!any)
        return {};
    return s;
}

// A node's displacement (global translations) in the result, or zero.
Vec Moved(const Model& md, const pqCombResult& r, int32_t node)
{
    const auto it = md.nodeIndex.find(node);
    if (it == md.nodeIndex.end() || it->second >= r.NodalDisplacements.size())
        return {0, 0, 0};
    const double* u = r.NodalDisplacements[it->second].Values;
    return {u[0], u[1], u[2]};
}

// The points of a chain along direction d in one result: their distance along the chain and
// their displacement along d (the chord between the member's displaced ends and the member's
// own deflection at its stations); nodes[i] is the point of chain node i.
struct ChainShape {
    std::vector<double> s, u;
    std::vector<size_t> nodes;
};

ChainShape ShapeOf(const Model& md, const pqCombResult& r, const Chain& c, const double* d)
{
    ChainShape shape;
    double s0 = 0.0;
    for (size_t k = 0; k < c.members.size(); ++k) {
        const size_t member = c.members[k];
        const pqBmEx& e = md.ex[member];
        const Vec a = Moved(md, r, md.m.Beams[member].Nodes[0]), b = Moved(md, r, md.m.Beams[member].Nodes[1]);
        shape.nodes.push_back(shape.s.size());
        std::vector<std::pair<double, double>> points;
        if (member < r.MemberForces.size())
            for (const pqVMD& st : r.MemberForces[member].Stations) {
                const double x = st.Values[kX];
                double v = 0.0;
                for (int i = 0; i < 3; ++i)
                    v += ((1.0 - x) * a[i] + x * b[i] + st.Values[kDy] * e.Axes[1][i] + st.Values[kDy + 1] * e.Axes[2][i])
                         * d[i];
                points.push_back({c.reversed[k] ? 1.0 - x : x, v});
            }
        if (points.empty())
            points = {{0.0, Dot(c.reversed[k] ? b.data() : a.data(), d)}, {1.0, Dot(c.reversed[k] ? a.data() : b.data(), d)}};
        std::sort(points.begin(), points.end());
        // the member's first node on the walk is the chain node; its last is the next member's
        for (size_t p = 0; p < points.size(); ++p) {
            if (p + 1 == points.size() && k + 1 < c.members.size())
                break;
            shape.s.push_back(s0 + points[p].first * e.Length);
            shape.u.push_back(points[p].second);
        }
        s0 += md.known[member] ? e.Length : 0.0;
    }
    shape.nodes.push_back(shape.s.size() - 1);
    return shape;
}

// The largest deflection of the points from p to q (indices into the shape) relative to the line
// through them, or, with `from` one of them, relative to that point alone (a free end's side).
double DeflectionBetween(const ChainShape& sh, size_t p, size_t q, int from)
{
    double largest = 0.0;
    for (size_t k = p; k <= q; ++k) {
        double base;
        if (from == 0)
            base = sh.u[p];
        else if (from == 1)
            base = sh.u[q];
        else {
            const double t = sh.s[q] > sh.s[p] ? (sh.s[k] - sh.s[p]) / (sh.s[q] - sh.s[p]) : 0.0;
            base = sh.u[p] + t * (sh.u[q] - sh.u[p]);
        }
        largest = std::max(largest, std::abs(sh.u[k] - base));
    }
    return largest;
}

// Drops, one at a time and the worst first, the nodes held only through something that gives
// and that move by more than kSupportMovement of the deflection measured from them on either
// side, in the result's displacements.
void DropMovingHolds(const Model& md, const pqCombResult& r, const Chain& c, const double* d, double roundOff,
                     std::vector<Hold>& held)
{
    const size_t last = c.nodes.size() - 1;
    bool flexible = false;
    for (const Hold& h : held)
        flexible = flexible || h.kind == HOLD_FLEXIBLE;
    if (!flexible)
        return;
    const ChainShape sh = ShapeOf(md, r, c, d);
    for (;;) {
        double worst = 0.0;
        size_t drop = last + 1;
        for (size_t i = 0; i <= last; ++i) {
            if (held[i].kind != HOLD_FLEXIBLE)
                continue;
            size_t before = i, after = i;
            while (before > 0 && held[--before].kind == HOLD_NONE) { }
            while (after < last && held[++after].kind == HOLD_NONE) { }
            const size_t p = sh.nodes[i];
            double deflection = HUGE_VAL;
            if (i > 0)
                deflection = std::min(deflection, DeflectionBetween(sh, sh.nodes[before], p,
                                                                    held[before].kind == HOLD_NONE ? 1 : 2));
            if (i < last)
                deflection = std::min(deflection, DeflectionBetween(sh, p, sh.nodes[after],
                                                                    held[after].kind == HOLD_NONE ? 0 : 2));
            const double excess = std::abs(sh.u[p]) - (kSupportMovement * deflection + roundOff);
            if (excess > worst) {
                worst = excess;
                drop = i;
            }
        }
        if (drop > last)
            return;
        held[drop] = {};
    }
}

}  // namespace

struct DesignSpanFinder::Impl {
    Model md;
    mutable std::mutex lock;
    mutable std::map<Slack, std::shared_ptr<const ChainHolds>> holds;

    explicit Impl(const CpqStruct& m) : md(m) { }

    std::shared_ptr<const ChainHolds> HoldsFor(const Slack& slack) const
    {
        std::lock_guard<std::mutex> guard(lock);
        auto& found = holds[slack];
        if (!found)
            found = std::make_shared<const ChainHolds>(FindHolds(md, slack));
        return found;
    }
};

DesignSpanFinder::DesignSpanFinder(const CpqStruct& m) : m_impl(std::make_unique<Impl>(m))
{
    Model& md = m_impl->md;
    const size_t n = m.Beams.size();
    md.ex.resize(n);
    md.known.assign(n, false);
    for (size_t i = 0; i < m.Nodes.size(); ++i)
        md.nodeIndex[m.Nodes[i].Id] = i;
    for (size_t i = 0; i < n; ++i) {
        const pqBm& b = m.Beams[i];
        if (b.Inactive)
            continue;
        md.known[i] = CpqBmGroup::GetBeamEx(md.ex[i], b, m, 0) && md.ex[i].Length > 0.0;
        for (int32_t node : b.Nodes)
            md.at[node].push_back(i);
    }
    const auto& ex = md.ex;
    const auto& known = md.known;
    auto& at = md.at;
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

    md.chainOf.assign(n, -1);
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
            md.chainOf[k] = static_cast<int>(md.chains.size());
        md.chains.push_back(std::move(c));
    }

    auto nodeAt = [&](int32_t id) -> const pqNd* {
        const auto it = md.nodeIndex.find(id);
        return it != md.nodeIndex.end() ? &m.Nodes[it->second] : nullptr;
    };
    auto addSolid = [&](Solid s) {
        for (int32_t node : s.nodes)
            md.solidsAt[node].push_back(md.solids.size());
        md.solids.push_back(std::move(s));
    };
    for (const auto& b : m.Bricks)
        if (!b.Inactive)
            addSolid({std::vector<int32_t>(std::begin(b.Nodes), std::end(b.Nodes)), true, {0, 0, 0}});
    auto shells = [&](const auto& list) {
        for (const auto& e : list) {
            if (e.Inactive)
                continue;
            const int count = static_cast<int>(std::size(e.Nodes));
            const pqNd* p[4] = {nullptr, nullptr, nullptr, nullptr};
            bool found = true;
            for (int i = 0; i < count; ++i)
                found = found && (p[i] = nodeAt(e.Nodes[i]));
            if (!found)
                continue;
            // the normal from the diagonals (a triangle: two sides)
            const pqNd* a = p[0];
            const pqNd* b = p[count == 4 ? 2 : 1];
            const pqNd* c = p[count == 4 ? 1 : 2];
            const pqNd* d = count == 4 ? p[3] : p[0];
            const Vec u {b->x - a->x, b->y - a->y, b->z - a->z}, v {d->x - c->x, d->y - c->y, d->z - c->z};
            Vec normal {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double len = std::hypot(normal[0], normal[1], normal[2]);
            if (!(len > 0.0))
                continue;
            for (double& x : normal)
                x /= len;
            addSolid({std::vector<int32_t>(std::begin(e.Nodes), std::end(e.Nodes)), false, normal});
        }
    };
    shells(m.Shell3s);
    shells(m.Shell4s);
}

DesignSpanFinder::~DesignSpanFinder() = default;

DesignSpans DesignSpanFinder::Find(const pqCombResult* result) const
{
    const Model& md = m_impl->md;
    const CpqStruct& m = md.m;
    const size_t n = m.Beams.size();
    // a result that is not of the model as it stands is not read
    const pqCombResult* r = result && result->NodalDisplacements.size() == m.Nodes.size()
                                    && result->MemberForces.size() == n
                                ? result
                                : nullptr;
    const std::shared_ptr<const ChainHolds> holds = m_impl->HoldsFor(r ? SlackOf(md, *r) : Slack());
    double roundOff = 0.0;
    if (r) {
        for (const pqResult6Val& u : r->NodalDisplacements)
            roundOff = std::max(roundOff, std::hypot(u.Values[0], u.Values[1], u.Values[2]));
        roundOff *= kRoundOff;
    }

    DesignSpans out;
    for (DesignSpans::Set& s : out.sets) {
        s.spanOf.assign(n, -1);
        s.placeOf.assign(n, 0);
    }
    for (size_t ci = 0; ci < md.chains.size(); ++ci) {
        const Chain& c = md.chains[ci];
        const size_t last = c.nodes.size() - 1;
        const std::vector<NodeHolds>& nodeHolds = (*holds)[ci];
        std::vector<Hold> held[SPAN_KINDS];
        for (const NodeHolds& h : nodeHolds) {
            held[SPAN_BRACED].push_back(h.braced ? Hold {HOLD_SUPPORT, 0} : Hold {});
            held[SPAN_DEFLECTION_Y].push_back(h.y);
            held[SPAN_DEFLECTION_Z].push_back(h.z);
        }
        const std::vector<Hold> asDrawn[SPAN_KINDS] = {held[0], held[1], held[2]};
        if (r && md.known[c.members.front()])
            for (int kind : {SPAN_DEFLECTION_Y, SPAN_DEFLECTION_Z})
                DropMovingHolds(md, *r, c, md.ex[c.members.front()].Axes[kind == SPAN_DEFLECTION_Y ? 1 : 2], roundOff,
                                held[kind]);
        for (int kind = 0; kind < SPAN_KINDS; ++kind) {
            DesignSpans::Set& set = out.sets[kind];
            const std::vector<Hold>& h = held[kind];
            DesignSpan span;
            size_t first = 0;
            for (size_t k = 0; k < c.members.size(); ++k) {
                const size_t member = c.members[k];
                span.starts.push_back(span.length);
                span.length += md.known[member] ? md.ex[member].Length : 0.0;
                span.members.push_back(member);
                span.reversed.push_back(c.reversed[k]);
                set.spanOf[member] = static_cast<int>(set.spans.size());
                set.placeOf[member] = static_cast<int>(k - first);
                if (k + 1 < c.members.size() && h[k + 1].kind == HOLD_NONE)
                    continue;
                span.ends[0] = c.nodes[first];
                span.ends[1] = c.nodes[k + 1];
                span.free[0] = first == 0 && h[0].kind == HOLD_NONE;
                span.free[1] = k + 1 == last && h[last].kind == HOLD_NONE;
                span.restsOn[0] = h[first].on;
                span.restsOn[1] = h[k + 1].on;
                span.moves[0] = span.free[0] && asDrawn[kind][first].kind != HOLD_NONE;
                span.moves[1] = span.free[1] && asDrawn[kind][k + 1].kind != HOLD_NONE;
                set.spans.push_back(std::move(span));
                span = DesignSpan();
                first = k + 1;
            }
        }
    }
    return out;
}

DesignSpans FindDesignSpans(const CpqStruct& m, const pqCombResult* result)
{
    return DesignSpanFinder(m).Find(result);
}
