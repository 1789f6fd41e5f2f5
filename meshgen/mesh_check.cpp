#include "meshgen/mesh_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "meshgen/library_state.h"

namespace tessaline {

namespace {

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(double s, V3 a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(V3 a)
{
    return std::sqrt(dot(a, a));
}
V3 at(const Point& p)
{
    return {p.x, p.y, p.z};
}

// Only nodes the generator placed inside a subregion may move; curve and input-point nodes
// stay on their curves.
bool movable(const Point& p)
{
    return p.name[0] == 'R';
}

uint64_t edge_key(int a, int b)
{
    const auto lo = static_cast<uint64_t>(std::min(a, b)), hi = static_cast<uint64_t>(std::max(a, b));
    return lo << 32 | hi;
}

int distinct_nodes(const Quad4Element& e)
{
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        bool seen = false;
        for (int j = 0; j < k; ++j)
            seen = seen || e.nodes[j] == e.nodes[k];
        n += seen ? 0 : 1;
    }
    return n;
}

// One region's elements and the plane they lie in (when they do).
struct Region {
    std::string name;
    std::vector<int> elements;
    bool planar = false;
    V3 normal {0, 0, 1};
    // How many of its elements use each edge (by edge_key), once counted.
    std::unordered_map<uint64_t, int> edge_uses;
};

std::vector<Region> group_regions(int num_elements, const Quad4Element* elements)
{
    std::vector<Region> regions;
    std::unordered_map<std::string, size_t> index;
    for (int e = 1; e <= num_elements; ++e) {
        std::string name(elements[e].name, strnlen(elements[e].name, sizeof elements[e].name));
        auto [it, added] = index.emplace(name, regions.size());
        if (added)
            regions.push_back(Region {name, {}, false, {0, 0, 1}, {}});
        regions[it->second].elements.push_back(e);
    }
    return regions;
}

// The region's normal is the sum of its elements' area vectors: the way most of its area
// turns. It is planar when every node lies within round-off of the plane through their mean.
void find_plane(Region& r, const Point* nodes, const Quad4Element* elements)
{
    V3 sum {0, 0, 0}, mean {0, 0, 0}, lo {1e300, 1e300, 1e300}, hi {-1e300, -1e300, -1e300};
    int count = 0;
    for (int e : r.elements) {
        const int32_t* q = elements[e].nodes;
        sum = sum + cross(at(nodes[q[2]]) - at(nodes[q[0]]), at(nodes[q[3]]) - at(nodes[q[1]]));
        for (int k = 0; k < 4; ++k) {
            const V3 p = at(nodes[q[k]]);
            mean = mean + p;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            ++count;
        }
    }
    const double length = norm(sum);
    r.planar = false;
    if (count == 0 || !(length > 0))
        return;
    r.normal = (1.0 / length) * sum;
    mean = (1.0 / count) * mean;
    const double extent = norm(hi - lo);
    for (int e : r.elements)
        for (int k = 0; k < 4; ++k)
            if (std::fabs(dot(at(nodes[elements[e].nodes[k]]) - mean, r.normal)) > 1e-6 * extent)
                return;
    r.planar = true;
}

// The normal an element's corners are judged about: the region's (planar) or the element's own
// (curved); none when the element has no area.
V3 judging_normal(const Region& r, const V3 p[4])
{
    if (r.planar)
        return r.normal;
    const V3 c = cross(p[2] - p[0], p[3] - p[1]);
    const double l = norm(c);
    return l > 0 ? (1.0 / l) * c : V3 {0, 0, 0};
}

// Corner Jacobians about the region's normal (planar) or the element's own (curved).
void corner_jacobians(const Region& r, const Point* nodes, const Quad4Element& e, double J[4])
{
    V3 p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = at(nodes[e.nodes[k]]);
    const V3 n = judging_normal(r, p);
    for (int k = 0; k < 4; ++k)
        J[k] = dot(cross(p[(k + 1) % 4] - p[k], p[(k + 3) % 4] - p[k]), n);
}

void count_edge_uses(Region& r, const Quad4Element* elements)
{
    r.edge_uses.clear();
    r.edge_uses.reserve(r.elements.size() * 2 + 16);
    for (int e : r.elements) {
        const int32_t* q = elements[e].nodes;
        for (int k = 0; k < 4; ++k)
            if (q[k] != q[(k + 1) % 4])
                ++r.edge_uses[edge_key(q[k], q[(k + 1) % 4])];
    }
}

bool edge_used_once(const Region& r, int a, int b)
{
    const auto it = r.edge_uses.find(edge_key(a, b));
    return it != r.edge_uses.end() && it->second == 1;
}

// The smallest sine of the element's corner angles (negative for a corner turned the wrong
// way), the outline's own sharp corners left out: both edges used once in the region and the
// angle under a right angle. `corner` gets its position (0..3), -1 when none is judged.
double smallest_corner_sine(const Region& r, const Point* nodes, const Quad4Element& e, int* corner = nullptr)
{
    V3 p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = at(nodes[e.nodes[k]]);
    const V3 n = judging_normal(r, p);
    if (!(norm(n) > 0))
        return -1;
    double lo = 1;
    if (corner != nullptr)
        *corner = -1;
    for (int k = 0; k < 4; ++k) {
        const V3 e1 = p[(k + 1) % 4] - p[k], e2 = p[(k + 3) % 4] - p[k];
        const double lengths = norm(e1) * norm(e2);
        if (!(lengths > 0))
            return -1;
        const double sine = dot(cross(e1, e2), n) / lengths;
        if (!(sine < lo))
            continue;
        // Only a sharp corner can be the outline's own.
        const int32_t* q = e.nodes;
        if (sine < 0.5 && dot(e1, e2) > 0 && edge_used_once(r, q[k], q[(k + 1) % 4])
            && edge_used_once(r, q[(k + 3) % 4], q[k]))
            continue;
        lo = sine;
        if (corner != nullptr)
            *corner = k;
    }
    return lo;
}

// The smallest corner Jacobian over the largest (negative when a corner turns the wrong way).
double quality(const Region& r, const Point* nodes, const Quad4Element& e)
{
    if (distinct_nodes(e) < 4)
        return -1;
    double J[4];
    corner_jacobians(r, nodes, e, J);
    double lo = J[0], big = std::fabs(J[0]);
    for (int k = 1; k < 4; ++k) {
        lo = std::min(lo, J[k]);
        big = std::max(big, std::fabs(J[k]));
    }
    if (!(big > 0))
        return -1;
    return lo / big;
}

// The worst of an element's corner Jacobian ratio, shortest edge over its mean and flattest
// corner, each as a multiple of the limit the check holds it to: quality and smallest_corner_sine
// reckoned alike from one reading of its corners (the smoothing asks it at every trial).
double element_score(const Region& r, const Point* nodes, const Quad4Element& e)
{
    V3 p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = at(nodes[e.nodes[k]]);
    const V3 n = judging_normal(r, p);
    const bool has_normal = norm(n) > 0;
    double J[4], length[4];
    for (int k = 0; k < 4; ++k) {
        length[k] = norm(p[(k + 1) % 4] - p[k]);
        J[k] = dot(cross(p[(k + 1) % 4] - p[k], p[(k + 3) % 4] - p[k]), n);
    }
    double ratio = -1;
    if (distinct_nodes(e) == 4) {
        double lo = J[0], big = std::fabs(J[0]);
        for (int k = 1; k < 4; ++k) {
            lo = std::min(lo, J[k]);
            big = std::max(big, std::fabs(J[k]));
        }
        ratio = big > 0 ? lo / big : -1;
    }
    double shortest = 1e300, sum = 0;
    for (int k = 0; k < 4; ++k) {
        shortest = std::min(shortest, length[k]);
        sum += length[k];
    }
    const double edges = sum > 0 ? 4 * shortest / sum : 0.0;
    double sine = has_normal ? 1 : -1;
    for (int k = 0; k < 4 && has_normal; ++k) {
        const double lengths = length[k] * length[(k + 3) % 4];
        if (!(lengths > 0)) {
            sine = -1;
            break;
        }
        const double s = J[k] / lengths;
        if (!(s < sine))
            continue;
        const int32_t* q = e.nodes;
        const V3 e1 = p[(k + 1) % 4] - p[k], e2 = p[(k + 3) % 4] - p[k];
        if (s < 0.5 && dot(e1, e2) > 0 && edge_used_once(r, q[k], q[(k + 1) % 4])
            && edge_used_once(r, q[(k + 3) % 4], q[k]))
            continue;
        sine = s;
    }
    return std::min({ratio / MIN_CORNER_JACOBIAN_FRACTION, edges / NEAR_NODE_FRACTION, sine / MIN_CORNER_SINE});
}

struct EdgeUse {
    uint64_t key;
    int element;
    int from, to;
};

std::vector<EdgeUse> edge_uses(const Region& r, const Quad4Element* elements)
{
    std::vector<EdgeUse> uses;
    uses.reserve(r.elements.size() * 4);
    for (int e : r.elements) {
        const int32_t* q = elements[e].nodes;
        for (int k = 0; k < 4; ++k) {
            const int a = q[k], b = q[(k + 1) % 4];
            if (a != b)
                uses.push_back({edge_key(a, b), e, a, b});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& a, const EdgeUse& b) {
        return a.key != b.key ? a.key < b.key : a.element < b.element;
    });
    return uses;
}

V3 element_centre(const Point* nodes, const Quad4Element& e)
{
    V3 c {0, 0, 0};
    for (int k = 0; k < 4; ++k)
        c = c + at(nodes[e.nodes[k]]);
    return 0.25 * c;
}

MeshFault fault_at(const Region& r, int element, V3 p, std::string what)
{
    return MeshFault {r.name, std::move(what), element, p.x, p.y, p.z};
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

void element_faults(const Region& r, const Point* nodes, const Quad4Element* elements, std::vector<MeshFault>& out)
{
    for (int e : r.elements) {
        const Quad4Element& el = elements[e];
        const V3 c = element_centre(nodes, el);
        if (distinct_nodes(el) < 4) {
            out.push_back(fault_at(r, e, c,
                                   format("element %d names a node twice (%d %d %d %d)", e, el.nodes[0], el.nodes[1],
                                          el.nodes[2], el.nodes[3])));
            continue;
        }
        double J[4];
        corner_jacobians(r, nodes, el, J);
        double lo = J[0], hi = J[0], big = std::fabs(J[0]);
        for (int k = 1; k < 4; ++k) {
            lo = std::min(lo, J[k]);
            hi = std::max(hi, J[k]);
            big = std::max(big, std::fabs(J[k]));
        }
        if (!(big > 0) || !std::isfinite(big))
            out.push_back(fault_at(r, e, c, format("element %d has no area", e)));
        else if (hi <= 0)
            out.push_back(fault_at(r, e, c, format("element %d is wound the other way", e)));
        else if (lo <= 0)
            out.push_back(fault_at(r, e, c, format("element %d is not convex", e)));
        else if (lo <= MIN_CORNER_JACOBIAN_FRACTION * big)
            out.push_back(fault_at(
                r, e, c, format("element %d is degenerate (a corner Jacobian %.2g of its largest)", e, lo / big)));
        else if (int corner = -1; smallest_corner_sine(r, nodes, el, &corner) < MIN_CORNER_SINE) {
            const V3 p = at(nodes[el.nodes[corner]]);
            const V3 e1 = at(nodes[el.nodes[(corner + 1) % 4]]) - p, e2 = at(nodes[el.nodes[(corner + 3) % 4]]) - p;
            const double degrees = std::acos(std::clamp(dot(e1, e2) / (norm(e1) * norm(e2)), -1.0, 1.0)) * 180 / M_PI;
            out.push_back(fault_at(r, e, c,
                                   format("element %d is degenerate (its corner at node %d is %.3g degrees)", e,
                                          el.nodes[corner], degrees)));
        }
    }
}

void edge_faults(const Region& r, const Point* nodes, const Quad4Element* elements, std::vector<MeshFault>& out)
{
    const std::vector<EdgeUse> uses = edge_uses(r, elements);
    for (size_t i = 0; i < uses.size();) {
        size_t j = i;
        while (j < uses.size() && uses[j].key == uses[i].key)
            ++j;
        const EdgeUse& u = uses[i];
        const V3 mid = 0.5 * (at(nodes[u.from]) + at(nodes[u.to]));
        if (j - i > 2)
            out.push_back(
                fault_at(r, u.element, mid,
                         format("edge %d-%d is shared by %d elements", u.from, u.to, static_cast<int>(j - i))));
        else if (j - i == 2 && uses[i + 1].from == u.from)
            out.push_back(fault_at(r, u.element, mid,
                                   format("elements %d and %d overlap (wound alike across edge %d-%d)", u.element,
                                          uses[i + 1].element, u.from, u.to)));
        else if (j - i == 1 && (movable(nodes[u.from]) || movable(nodes[u.to])))
            out.push_back(fault_at(r, u.element, mid, format("a gap in the mesh beside element %d", u.element)));
        i = j;
    }
}

// Mean length of the element edges at each node of the region (0 for nodes not in it).
std::vector<double> local_steps(const Region& r, int num_nodes, const Point* nodes, const Quad4Element* elements)
{
    std::vector<double> sum(static_cast<size_t>(num_nodes) + 1, 0.0);
    std::vector<int> count(static_cast<size_t>(num_nodes) + 1, 0);
    const std::vector<EdgeUse> uses = edge_uses(r, elements);
    for (size_t i = 0; i < uses.size(); ++i) {
        if (i > 0 && uses[i].key == uses[i - 1].key)
            continue;
        const double l = norm(at(nodes[uses[i].from]) - at(nodes[uses[i].to]));
        for (int n : {uses[i].from, uses[i].to}) {
            sum[static_cast<size_t>(n)] += l;
            ++count[static_cast<size_t>(n)];
        }
    }
    for (size_t n = 0; n < sum.size(); ++n)
        sum[n] = count[n] > 0 ? sum[n] / count[n] : 0.0;
    return sum;
}

struct NearPair {
    int a, b;
    double distance, step;
    // An edge or a diagonal of one element joins them: that element's Jacobian judges them.
    bool in_one_element;
};

// Pairs of the region's nodes closer than the fraction of the finer local step of the two.
std::vector<NearPair> near_pairs(const Region& r, int num_nodes, const Point* nodes, const Quad4Element* elements)
{
    const std::vector<double> h = local_steps(r, num_nodes, nodes, elements);
    std::vector<int> order;
    for (int n = 1; n <= num_nodes; ++n)
        if (h[static_cast<size_t>(n)] > 0)
            order.push_back(n);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return nodes[a].x < nodes[b].x; });
    std::vector<NearPair> pairs;
    for (size_t i = 0; i < order.size(); ++i) {
        const int a = order[i];
        const double ta = NEAR_NODE_FRACTION * h[static_cast<size_t>(a)];
        for (size_t j = i + 1; j < order.size() && nodes[order[j]].x - nodes[a].x <= ta; ++j) {
            const int b = order[j];
            const double step = std::min(h[static_cast<size_t>(a)], h[static_cast<size_t>(b)]);
            const double d = norm(at(nodes[a]) - at(nodes[b]));
            if (d < NEAR_NODE_FRACTION * step)
                pairs.push_back({std::min(a, b), std::max(a, b), d, step, false});
        }
    }
    if (!pairs.empty()) {
        std::unordered_map<uint64_t, bool> together;
        for (const NearPair& p : pairs)
            together[edge_key(p.a, p.b)] = false;
        for (int e : r.elements) {
            const int32_t* q = elements[e].nodes;
            for (int k = 0; k < 4; ++k)
                for (int j = k + 1; j < 4; ++j)
                    if (auto it = together.find(edge_key(q[k], q[j])); it != together.end())
                        it->second = true;
        }
        for (NearPair& p : pairs)
            p.in_one_element = together[edge_key(p.a, p.b)];
    }
    // An edge short beside the element's own mean edge is a near pair too, wherever it lies: a
    // place to mend where the element also fails, never a fault of its own.
    for (int e : r.elements) {
        const int32_t* q = elements[e].nodes;
        double l[4], mean = 0;
        for (int k = 0; k < 4; ++k) {
            l[k] = norm(at(nodes[q[(k + 1) % 4]]) - at(nodes[q[k]]));
            mean += l[k] / 4;
        }
        for (int k = 0; k < 4; ++k) {
            const int a = q[k], b = q[(k + 1) % 4];
            if (a != b && l[k] < NEAR_NODE_FRACTION * mean &&
                std::none_of(pairs.begin(), pairs.end(),
                             [&](const NearPair& p) { return p.a == std::min(a, b) && p.b == std::max(a, b); }))
                pairs.push_back({std::min(a, b), std::max(a, b), l[k], mean, true});
        }
    }
    return pairs;
}

// Nodes the input places (its points, the ends of its curves) stay where they are however close
// they lie: the outline forces them. Per node, the input point whose name it carries, or 0.
std::vector<int> placed_by_input(int num_nodes, const Point* nodes, int num_points, const Point* points)
{
    std::vector<int> placed(static_cast<size_t>(num_nodes) + 1, 0);
    if (num_points <= 0 || points == nullptr)
        return placed;
    std::unordered_map<std::string, int> names;
    for (int i = 1; i <= num_points; ++i)
        names.emplace(std::string(points[i].name, strnlen(points[i].name, sizeof points[i].name)), i);
    for (int n = 1; n <= num_nodes; ++n) {
        const auto it = names.find(std::string(nodes[n].name, strnlen(nodes[n].name, sizeof nodes[n].name)));
        placed[static_cast<size_t>(n)] = it != names.end() ? it->second : 0;
    }
    return placed;
}

// Two nodes at two points of the input (one point met twice is a crack to mend).
bool forced_by_input(int a, int b, const std::vector<int>& placed)
{
    const int pa = placed[static_cast<size_t>(a)], pb = placed[static_cast<size_t>(b)];
    return pa != 0 && pb != 0 && pa != pb;
}

// A near pair is a fault where no element holds both nodes and the input did not place both.
// Where an element holds both, its Jacobian judges them when the input placed either (the
// outline may force a short edge); two nodes the mesher placed itself so close make a sliver,
// a fault of the generator however sound its corners.
bool near_pair_fault(const NearPair& p, const std::vector<int>& placed)
{
    if (!p.in_one_element)
        return !forced_by_input(p.a, p.b, placed);
    return placed[static_cast<size_t>(p.a)] == 0 && placed[static_cast<size_t>(p.b)] == 0;
}

// A planar region with sound elements covers its outline less its holes, by area.
void coverage_faults(const Region& r, const Point* nodes, const Quad4Element* elements,
                     const std::vector<RegionOutline>* outlines, std::vector<MeshFault>& out)
{
    if (outlines == nullptr || !r.planar || !out.empty())
        return;
    for (const RegionOutline& o : *outlines)
        if (o.name == r.name) {
            const std::string what = coverage_fault(o, r.elements, nodes, elements);
            if (!what.empty()) {
                V3 c {0, 0, 0};
                for (int e : r.elements)
                    c = c + element_centre(nodes, elements[e]);
                out.push_back(fault_at(r, 0, (1.0 / static_cast<double>(r.elements.size())) * c, what));
            }
        }
}

// A node of the region lying inside an edge it is not an end of (within 1e-4 of the edge's
// length of it, away from its ends): the elements do not meet there, whatever their edges'
// bookkeeping says. The nodes are bucketed in a grid about as fine as the mean edge.
void hanging_node_faults(const Region& r, const Point* nodes, std::vector<MeshFault>& out)
{
    std::vector<std::pair<int, int>> edges;
    std::vector<int> region_nodes;
    double total = 0;
    for (const auto& [key, count] : r.edge_uses) {
        const int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
        edges.emplace_back(a, b);
        total += norm(at(nodes[b]) - at(nodes[a]));
        region_nodes.push_back(a);
        region_nodes.push_back(b);
    }
    if (edges.empty() || !(total > 0))
        return;
    std::sort(edges.begin(), edges.end());
    std::sort(region_nodes.begin(), region_nodes.end());
    region_nodes.erase(std::unique(region_nodes.begin(), region_nodes.end()), region_nodes.end());
    V3 lo {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int n : region_nodes) {
        const V3 p = at(nodes[n]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (!std::isfinite(total) || !std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z))
        return;  // the element tests have said what is wrong
    double cell = total / static_cast<double>(edges.size());
    auto across = [&](double from, double to) { return std::floor((to - from) / cell) + 1; };
    while (across(lo.x, hi.x) * across(lo.y, hi.y) * across(lo.z, hi.z)
           > 4.0 * static_cast<double>(region_nodes.size()) + 64)
        cell *= 2;
    auto cells_along = [&](double from, double to) { return static_cast<int64_t>(across(from, to)); };
    const int64_t nx = cells_along(lo.x, hi.x), ny = cells_along(lo.y, hi.y), nz = cells_along(lo.z, hi.z);
    auto index = [&](double c, double from, int64_t n) {
        return std::clamp(static_cast<int64_t>((c - from) / cell), int64_t {0}, n - 1);
    };
    auto cell_of = [&](const V3& p) { return (index(p.z, lo.z, nz) * ny + index(p.y, lo.y, ny)) * nx + index(p.x, lo.x, nx); };
    std::vector<int64_t> start(static_cast<size_t>(nx * ny * nz) + 1, 0);
    for (int n : region_nodes)
        ++start[static_cast<size_t>(cell_of(at(nodes[n]))) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int> bucket(region_nodes.size());
    std::vector<int64_t> fill(start.begin(), start.end() - 1);
    for (int n : region_nodes)
        bucket[static_cast<size_t>(fill[static_cast<size_t>(cell_of(at(nodes[n])))]++)] = n;
    std::vector<bool> reported(region_nodes.size(), false);
    for (const auto& [a, b] : edges) {
        const V3 pa = at(nodes[a]), d = at(nodes[b]) - pa;
        const double length = norm(d);
        if (!(length > 0))
            continue;
        // The cells that the edge's box, widened by the distance judged, overlaps.
        const double wide = 1e-4 * length;
        const V3 q = pa + d;
        const int64_t x0 = index(std::min(pa.x, q.x) - wide, lo.x, nx), x1 = index(std::max(pa.x, q.x) + wide, lo.x, nx);
        const int64_t y0 = index(std::min(pa.y, q.y) - wide, lo.y, ny), y1 = index(std::max(pa.y, q.y) + wide, lo.y, ny);
        const int64_t z0 = index(std::min(pa.z, q.z) - wide, lo.z, nz), z1 = index(std::max(pa.z, q.z) + wide, lo.z, nz);
        for (int64_t z = z0; z <= z1; ++z)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) {
                    const size_t c = static_cast<size_t>((z * ny + y) * nx + x);
                    for (int64_t k = start[c]; k < start[c + 1]; ++k) {
                        const int n = bucket[static_cast<size_t>(k)];
                        if (n == a || n == b)
                            continue;
                        const V3 ap = at(nodes[n]) - pa;
                        const double t = dot(ap, d) / (length * length);
                        if (t <= 1e-3 || t >= 1 - 1e-3 || norm(ap - t * d) >= wide)
                            continue;
                        const size_t at_n = static_cast<size_t>(
                            std::lower_bound(region_nodes.begin(), region_nodes.end(), n) - region_nodes.begin());
                        if (reported[at_n])
                            continue;
                        reported[at_n] = true;
                        out.push_back(fault_at(r, 0, at(nodes[n]),
                                               format("node %d lies inside edge %d-%d, not a corner of the elements "
                                                      "beside it",
                                                      n, a, b)));
                    }
                }
    }
}

std::vector<MeshFault> region_faults(Region& r, int num_nodes, const Point* nodes, const Quad4Element* elements,
                                     const std::vector<int>& placed, const std::vector<RegionOutline>* outlines)
{
    std::vector<MeshFault> out;
    find_plane(r, nodes, elements);
    count_edge_uses(r, elements);
    element_faults(r, nodes, elements, out);
    edge_faults(r, nodes, elements, out);
    hanging_node_faults(r, nodes, out);
    coverage_faults(r, nodes, elements, outlines, out);
    for (const NearPair& p : near_pairs(r, num_nodes, nodes, elements))
        if (near_pair_fault(p, placed))
            out.push_back(fault_at(r, 0, at(nodes[p.a]),
                                   format(p.in_one_element ? "nodes %d and %d, both placed by the mesher, are %.3g "
                                                             "apart, %.2g of the local step (a sliver)"
                                                           : "nodes %d and %d are %.3g apart, %.2g of the local step",
                                          p.a, p.b, p.distance, p.distance / p.step)));
    return out;
}

// ---- repairs ----

struct Repair {
    int num_nodes;
    Point* nodes;
    int num_elements;
    Quad4Element* elements;
    std::vector<bool> dropped;     // per element
    std::vector<int> replaced_by;  // per node: itself, or the node it was merged into
    std::vector<int> placed;       // per node: the input point it lies at, or 0
    MeshRepairCounts counts;

    int root(int n)
    {
        while (replaced_by[static_cast<size_t>(n)] != n)
            n = replaced_by[static_cast<size_t>(n)] =
                replaced_by[static_cast<size_t>(replaced_by[static_cast<size_t>(n)])];
        return n;
    }
};

void drop_collapsed(Repair& rp)
{
    for (int e = 1; e <= rp.num_elements; ++e) {
        const Quad4Element& el = rp.elements[e];
        const bool opposite = el.nodes[0] == el.nodes[2] || el.nodes[1] == el.nodes[3];
        if (!rp.dropped[static_cast<size_t>(e)] && (distinct_nodes(el) <= 2 || opposite)) {
            rp.dropped[static_cast<size_t>(e)] = true;
            ++rp.counts.dropped_elements;
        }
    }
}

std::vector<Region> live_regions(Repair& rp, std::vector<Quad4Element>& scratch)
{
    (void)scratch;
    std::vector<Region> regions = group_regions(rp.num_elements, rp.elements);
    for (Region& r : regions) {
        std::erase_if(r.elements, [&](int e) { return rp.dropped[static_cast<size_t>(e)]; });
        find_plane(r, rp.nodes, rp.elements);
    }
    return regions;
}

// Near-coincident nodes that no edge joins are one node: the later is merged into the earlier,
// unless that would put both into one element or the input placed both.
void merge_near_nodes(Repair& rp, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        const std::vector<EdgeUse> uses = edge_uses(r, rp.elements);
        auto joined = [&](int a, int b) {
            const uint64_t k = edge_key(a, b);
            return std::binary_search(uses.begin(), uses.end(), EdgeUse {k, 0, 0, 0},
                                      [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
        };
        bool merged = false;
        for (const NearPair& p : near_pairs(r, rp.num_nodes, rp.nodes, rp.elements)) {
            const int a = rp.root(p.a), b = rp.root(p.b);
            if (a == b || joined(a, b) || forced_by_input(a, b, rp.placed))
                continue;
            bool shared = false;
            for (int e : r.elements) {
                const int32_t* q = rp.elements[e].nodes;
                const bool has_a = std::count(q, q + 4, a) > 0, has_b = std::count(q, q + 4, b) > 0;
                shared = shared || (has_a && has_b);
            }
            if (shared)
                continue;
            const int keep = movable(rp.nodes[a]) && !movable(rp.nodes[b]) ? b : a;
            const int gone = keep == a ? b : a;
            rp.replaced_by[static_cast<size_t>(gone)] = keep;
            ++rp.counts.merged_nodes;
            merged = true;
            for (int e : r.elements)
                for (int32_t& n : rp.elements[e].nodes)
                    if (n == gone)
                        n = keep;
        }
        if (merged)
            for (int e = 1; e <= rp.num_elements; ++e)
                for (int32_t& n : rp.elements[e].nodes)
                    n = rp.root(n);
    }
}

double polygon_area(const Region& r, const std::vector<V3>& p)
{
    V3 s {0, 0, 0};
    for (size_t k = 0; k < p.size(); ++k)
        s = s + cross(p[k], p[(k + 1) % p.size()]);
    return 0.5 * (r.planar ? dot(s, r.normal) : norm(s));
}

// An element that names a node twice at neighbouring corners is a triangle; the generator
// leaves the uncovered triangle it should have covered beside it. Both become one element.
void join_triangles(Repair& rp, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        for (int e : r.elements) {
            Quad4Element& el = rp.elements[e];
            if (distinct_nodes(el) != 3)
                continue;
            int tri[3], n = 0;
            for (int k = 0; k < 4; ++k)
                if (el.nodes[k] != el.nodes[(k + 3) % 4])
                    tri[n++] = el.nodes[k];
            if (n != 3)
                continue;
            const std::vector<EdgeUse> uses = edge_uses(r, rp.elements);
            std::unordered_map<uint64_t, int> count;
            for (const EdgeUse& u : uses)
                ++count[u.key];
            auto once_directed = [&](int from, int to) {
                if (count[edge_key(from, to)] != 1)
                    return false;
                for (const EdgeUse& u : uses)
                    if (u.key == edge_key(from, to))
                        return u.from == from && u.to == to;
                return false;
            };
            bool done = false;
            for (int k = 0; k < 3 && !done; ++k) {
                const int u = tri[k], v = tri[(k + 1) % 3], w = tri[(k + 2) % 3];
                if (count[edge_key(u, v)] != 1)
                    continue;
                for (const EdgeUse& x : uses) {
                    if (x.from != v || x.element == e)
                        continue;
                    const int d = x.to;
                    if (d == u || d == w || !once_directed(v, d) || !once_directed(d, u))
                        continue;
                    const int quad[4] = {u, d, v, w};
                    Quad4Element trial = el;
                    std::copy(quad, quad + 4, trial.nodes);
                    if (quality(r, rp.nodes, trial) <= -1)
                        continue;
                    el = trial;
                    ++rp.counts.joined_elements;
                    done = true;
                    break;
                }
            }
            if (!done) {
                std::vector<V3> p {at(rp.nodes[tri[0]]), at(rp.nodes[tri[1]]), at(rp.nodes[tri[2]])};
                const double a = std::fabs(polygon_area(r, p));
                double l = 0;
                for (int k = 0; k < 3; ++k)
                    l = std::max(l, norm(p[static_cast<size_t>(k)] - p[static_cast<size_t>((k + 1) % 3)]));
                if (a <= MIN_CORNER_JACOBIAN_FRACTION * l * l * 0.5) {
                    rp.dropped[static_cast<size_t>(e)] = true;
                    ++rp.counts.dropped_elements;
                }
            }
        }
        std::erase_if(r.elements, [&](int e) { return rp.dropped[static_cast<size_t>(e)]; });
    }
}

// Interior nodes of the bad elements and their neighbours move, one at a time, to the mean of
// the centres of the elements around them, or of their neighbours, whichever makes the worst
// element around them better; never a move that makes it worse.
void smooth_bad_patches(Repair& rp, std::vector<Region>& regions)
{
    for (Region& r : regions) {
        if (!r.planar)
            continue;
        count_edge_uses(r, rp.elements);
        std::vector<int> bad;
        for (int e : r.elements)
            if (quality(r, rp.nodes, rp.elements[e]) <= MIN_CORNER_JACOBIAN_FRACTION
                || smallest_corner_sine(r, rp.nodes, rp.elements[e]) < MIN_CORNER_SINE)
                bad.push_back(e);
        for (const NearPair& p : near_pairs(r, rp.num_nodes, rp.nodes, rp.elements))
            for (int e : r.elements) {
                const int32_t* q = rp.elements[e].nodes;
                if (std::count(q, q + 4, p.a) > 0 || std::count(q, q + 4, p.b) > 0)
                    bad.push_back(e);
            }
        if (bad.empty())
            continue;
        std::unordered_map<int, std::vector<int>> around;  // node -> elements
        for (int e : r.elements)
            for (int n : rp.elements[e].nodes)
                around[n].push_back(e);
        // Two rings of interior nodes about the bad elements.
        std::vector<int> patch;
        std::vector<int> ring;
        for (int e : bad)
            for (int n : rp.elements[e].nodes)
                ring.push_back(n);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> next;
            for (int n : ring) {
                if (movable(rp.nodes[n]))
                    patch.push_back(n);
                for (int e : around[n])
                    for (int m : rp.elements[e].nodes)
                        next.push_back(m);
            }
            ring = std::move(next);
        }
        std::sort(patch.begin(), patch.end());
        patch.erase(std::unique(patch.begin(), patch.end()), patch.end());
        // The elements about a node, each by the worst of three measures, each taken as a
        // multiple of the limit the check holds it to: its corner Jacobians, its flattest corner
        // and its shortest edge (a sliver with sound corners is bad, and so is an element flat as
        // a whole, whose Jacobians are all small alike); worst first. A move is taken only where
        // this list gets better, the worst first: the worst element about the node never comes
        // worse, and where it cannot be helped from this node, the next may be.
        auto scores = [&](const std::vector<int>& elements, std::vector<double>& s) {
            s.clear();
            for (int e : elements)
                s.push_back(element_score(r, rp.nodes, rp.elements[e]));
            std::sort(s.begin(), s.end());
        };
        auto better = [](const std::vector<double>& a, const std::vector<double>& b) {
            for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
                if (a[k] > b[k] + 1e-9)
                    return true;
                if (a[k] < b[k] - 1e-9)
                    return false;
            }
            return false;
        };
        std::vector<bool> moved(static_cast<size_t>(rp.num_nodes) + 1, false);
        std::vector<double> before, best_s, trial;  // kept between nodes: no allocation per trial
        // A node left in place whose elements' nodes have not moved since would be left in place
        // again: only nodes with a move about them since their last trial are tried.
        std::vector<bool> unsettled(static_cast<size_t>(rp.num_nodes) + 1, true);
        for (int sweep = 0; sweep < 200; ++sweep) {
            bool any = false;
            for (int n : patch) {
                if (!unsettled[static_cast<size_t>(n)])
                    continue;
                unsettled[static_cast<size_t>(n)] = false;
                Point& p = rp.nodes[n];
                const V3 old = at(p);
                const std::vector<int>& about = around[n];
                scores(about, before);
                V3 centres {0, 0, 0}, neighbours {0, 0, 0};
                int nc = 0, nn = 0;
                for (int e : about) {
                    const int32_t* q = rp.elements[e].nodes;
                    centres = centres + element_centre(rp.nodes, rp.elements[e]);
                    ++nc;
                    for (int k = 0; k < 4; ++k)
                        if (q[k] == n) {
                            neighbours = neighbours + at(rp.nodes[q[(k + 1) % 4]]) + at(rp.nodes[q[(k + 3) % 4]]);
                            nn += 2;
                        }
                }
                if (nc == 0)
                    continue;
                V3 best = old;
                best_s = before;
                // Besides the means, short steps every way in the region's plane: a node crowded
                // by a near neighbour may have to move off the line to the means.
                std::vector<V3> targets {(1.0 / nc) * centres, (1.0 / nn) * neighbours};
                const V3 to_neighbours = (1.0 / nn) * neighbours - old;
                V3 u = to_neighbours - dot(to_neighbours, r.normal) * r.normal;
                const double reach = norm(u);
                if (reach > 0) {
                    u = (1.0 / reach) * u;
                    const V3 v = cross(r.normal, u);
                    for (int k = 0; k < 8; ++k) {
                        const double a = k * M_PI / 4;
                        targets.push_back(old + reach * (std::cos(a) * u + std::sin(a) * v));
                    }
                }
                for (V3 target : targets) {
                    // In the region's plane only.
                    target = target - dot(target - old, r.normal) * r.normal;
                    for (double f : {1.0, 0.5, 0.25, 0.1, 0.03, 0.01}) {
                        const V3 t = old + f * (target - old);
                        p.x = t.x;
                        p.y = t.y;
                        p.z = t.z;
                        scores(about, trial);
                        if (better(trial, best_s)) {
                            std::swap(trial, best_s);
                            best = t;
                        }
                    }
                }
                p.x = best.x;
                p.y = best.y;
                p.z = best.z;
                if (best.x != old.x || best.y != old.y || best.z != old.z)
                    for (int e : about)
                        for (int m : rp.elements[e].nodes)
                            unsettled[static_cast<size_t>(m)] = true;
                if (better(best_s, before)) {
                    any = true;
                    moved[static_cast<size_t>(n)] = true;
                }
            }
            if (!any)
                break;
        }
        for (int n : patch)
            if (moved[static_cast<size_t>(n)])
                ++rp.counts.smoothed_nodes;
    }
}

// Dropped elements and merged nodes out; nodes that only dropped elements used go too.
void compact(Repair& rp, int* num_nodes, int* num_elements)
{
    std::vector<bool> used_before(static_cast<size_t>(rp.num_nodes) + 1, false);
    std::vector<bool> used_after(static_cast<size_t>(rp.num_nodes) + 1, false);
    for (int e = 1; e <= rp.num_elements; ++e)
        for (int n : rp.elements[e].nodes) {
            used_before[static_cast<size_t>(n)] = true;
            if (!rp.dropped[static_cast<size_t>(e)])
                used_after[static_cast<size_t>(n)] = true;
        }
    std::vector<int> new_number(static_cast<size_t>(rp.num_nodes) + 1, 0);
    int kept = 0;
    for (int n = 1; n <= rp.num_nodes; ++n) {
        const bool gone = rp.replaced_by[static_cast<size_t>(n)] != n
                          || (used_before[static_cast<size_t>(n)] && !used_after[static_cast<size_t>(n)]);
        if (gone)
            continue;
        new_number[static_cast<size_t>(n)] = ++kept;
        if (kept != n)
            rp.nodes[kept] = rp.nodes[n];
        rp.nodes[kept].index = kept;
    }
    int kept_elements = 0;
    for (int e = 1; e <= rp.num_elements; ++e) {
        if (rp.dropped[static_cast<size_t>(e)])
            continue;
        Quad4Element el = rp.elements[e];
        for (int32_t& n : el.nodes)
            n = new_number[static_cast<size_t>(n)];
        rp.elements[++kept_elements] = el;
    }
    *num_nodes = kept;
    *num_elements = kept_elements;
}

struct NearSide {
    std::string name;
    double step;  // as the user gave it; 0 when unknown
};

// The sides nearest a point: the two nearest curves with nodes in the region, by the names and
// steps the user gave them.
std::vector<NearSide> nearest_sides(const Region& r, const Point* nodes, const Quad4Element* elements, V3 p,
                                    const StepsAsRead& steps)
{
    std::vector<std::pair<double, std::string>> found;
    for (int e : r.elements)
        for (int n : elements[e].nodes) {
            const Point& node = nodes[n];
            if (node.name[0] != 'C' && node.name[0] != 'Q')
                continue;
            const std::string name(node.name, strnlen(node.name, sizeof node.name));
            const double d = norm(at(node) - p);
            auto it = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.second == name; });
            if (it == found.end())
                found.emplace_back(d, name);
            else
                it->first = std::min(it->first, d);
        }
    std::sort(found.begin(), found.end());
    std::vector<NearSide> sides;
    for (size_t k = 0; k < found.size() && k < 2; ++k)
        sides.push_back({found[k].second, steps.of(found[k].second)});
    return sides;
}

// What to change there: steps brought closer where the sides' steps differ; where they are one
// step already that cannot help, a smaller step may.
std::string advice_for(const std::vector<NearSide>& sides)
{
    bool one_step = !sides.empty();
    for (const NearSide& s : sides)
        one_step = one_step && s.step > 0 && s.step == sides.front().step;
    std::string named;
    for (const NearSide& s : sides) {
        if (!named.empty())
            named += " and ";
        named += "side " + s.name;
        if (s.step > 0 && !one_step)
            named += format(", step %.15g", s.step);
    }
    if (one_step)
        return format(" Make the step of the sides that meet there smaller (%s, step %.15g), or split the subregion "
                      "there.",
                      named.c_str(), sides.front().step);
    return " Make the steps of the sides that meet there closer to one another" + (named.empty() ? "" : " (" + named + ")")
           + ", or split the subregion there.";
}

// A short edge at a node the mesher placed inside a planar region: no fault while its element
// passes the Jacobian test, but a place the smoothing may mend.
bool short_edges_to_mend(int num_nodes, const Point* nodes, int num_elements, const Quad4Element* elements)
{
    std::vector<Region> regions = group_regions(num_elements, elements);
    for (Region& r : regions) {
        find_plane(r, nodes, elements);
        if (!r.planar)
            continue;
        for (const NearPair& p : near_pairs(r, num_nodes, nodes, elements))
            if (p.in_one_element && (movable(nodes[p.a]) || movable(nodes[p.b])))
                return true;
    }
    return false;
}

}  // namespace

std::vector<MeshFault> find_mesh_faults(int num_nodes, const Point* nodes, int num_elements,
                                        const Quad4Element* elements, int num_points, const Point* points,
                                        const std::vector<RegionOutline>* outlines)
{
    std::vector<MeshFault> out;
    for (int e = 1; e <= num_elements; ++e)
        for (int n : elements[e].nodes)
            if (n < 1 || n > num_nodes) {
                out.push_back(MeshFault {std::string(elements[e].name, strnlen(elements[e].name, 12)),
                                         format("element %d names node %d, which does not exist", e, n), e, 0, 0, 0});
                return out;
            }
    const std::vector<int> placed = placed_by_input(num_nodes, nodes, num_points, points);
    std::vector<Region> regions = group_regions(num_elements, elements);
    for (Region& r : regions) {
        std::vector<MeshFault> f = region_faults(r, num_nodes, nodes, elements, placed, outlines);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

int check_and_repair_mesh(int* num_nodes, Point* nodes, int* num_elements, Quad4Element* elements, int num_points,
                          const Point* points, const StepsAsRead& steps, MeshRepairCounts* counts,
                          const std::vector<RegionOutline>* outlines)
{
    print_message("\n Checking the mesh ...\n");
    std::vector<MeshFault> faults =
        find_mesh_faults(*num_nodes, nodes, *num_elements, elements, num_points, points, outlines);
    MeshRepairCounts done;
    const bool mendable = faults.empty() ? short_edges_to_mend(*num_nodes, nodes, *num_elements, elements)
                                         : faults.front().what.find("does not exist") == std::string::npos;
    if (mendable) {
        Repair rp {*num_nodes,
                   nodes,
                   *num_elements,
                   elements,
                   std::vector<bool>(static_cast<size_t>(*num_elements) + 1, false),
                   std::vector<int>(static_cast<size_t>(*num_nodes) + 1, 0),
                   placed_by_input(*num_nodes, nodes, num_points, points),
                   {}};
        std::iota(rp.replaced_by.begin(), rp.replaced_by.end(), 0);
        std::vector<Quad4Element> scratch;
        drop_collapsed(rp);
        std::vector<Region> regions = live_regions(rp, scratch);
        merge_near_nodes(rp, regions);
        drop_collapsed(rp);
        regions = live_regions(rp, scratch);
        join_triangles(rp, regions);
        regions = live_regions(rp, scratch);
        smooth_bad_patches(rp, regions);
        compact(rp, num_nodes, num_elements);
        done = rp.counts;
        faults = find_mesh_faults(*num_nodes, nodes, *num_elements, elements, num_points, points, outlines);
    }
    if (counts != nullptr)
        *counts = done;
    if (done.any())
        print_formatted(" Mesh repaired: %d near-coincident node(s) merged, %d element(s) joined with the gap beside "
                        "them, %d collapsed element(s) removed, %d interior node(s) smoothed.\n",
                        done.merged_nodes, done.joined_elements, done.dropped_elements, done.smoothed_nodes);
    if (faults.empty()) {
        print_message(" ... the mesh is sound.\n");
        return 1;
    }
    const MeshFault& f = faults.front();
    std::vector<Region> regions = group_regions(*num_elements, elements);
    std::vector<NearSide> sides;
    for (Region& r : regions)
        if (r.name == f.region)
            sides = nearest_sides(r, nodes, elements, V3 {f.x, f.y, f.z}, steps);
    print_formatted("\nSubregion %s cannot be meshed soundly with these steps: %s near (%.6g, %.6g, %.6g)%s.\n",
                    f.region.c_str(), f.what.c_str(), f.x, f.y, f.z,
                    faults.size() > 1 ? format(", and %d more fault(s)", static_cast<int>(faults.size() - 1)).c_str()
                                      : "");
    print_formatted("%s No mesh was written.\n", advice_for(sides).c_str());
    return 0;
}

}  // namespace tessaline
