#include "analysis/M3dOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double Length(const Vec& a)
{
    return std::sqrt(Dot(a, a));
}

using Pair = std::pair<std::size_t, std::size_t>;

// The pair reported first: the one whose later element comes first in the file.
bool ReportedBefore(const Pair& a, const Pair& b)
{
    return a.second != b.second ? a.second < b.second : a.first < b.first;
}

struct Shape {
    Vec p[4];
    Vec normal;   // unit
    double size;  // the longer diagonal
    Vec lo, hi;
};

std::size_t NodeIndex(const M3dMesh& mesh, int32_t number)
{
    return static_cast<std::size_t>(
        std::lower_bound(mesh.Nodes.begin(), mesh.Nodes.end(), number,
                         [](const M3dNode& n, int32_t v) { return n.Number < v; })
        - mesh.Nodes.begin());
}

// Each element's four corners as indexes into mesh.Nodes.
using Corners = std::vector<std::array<uint32_t, 4>>;

Corners ElementCorners(const M3dMesh& mesh)
{
    Corners corners(mesh.Elements.size());
    for (std::size_t e = 0; e < mesh.Elements.size(); ++e)
        for (int k = 0; k < 4; ++k)
            corners[e][k] = static_cast<uint32_t>(NodeIndex(mesh, mesh.Elements[e].Nodes[k]));
    return corners;
}

Shape MakeShape(const M3dMesh& mesh, const std::array<uint32_t, 4>& corners)
{
    Shape s {};
    for (int k = 0; k < 4; ++k) {
        const M3dNode& n = mesh.Nodes[corners[k]];
        s.p[k] = {n.x, n.y, n.z};
    }
    const Vec d1 = Minus(s.p[2], s.p[0]), d2 = Minus(s.p[3], s.p[1]);
    const Vec n = Cross(d1, d2);
    const double l = Length(n);
    s.normal = l > 0 ? Vec {n[0] / l, n[1] / l, n[2] / l} : Vec {0, 0, 1};
    s.size = std::max(Length(d1), Length(d2));
    s.lo = s.hi = s.p[0];
    for (int k = 1; k < 4; ++k)
        for (int a = 0; a < 3; ++a) {
            s.lo[a] = std::min(s.lo[a], s.p[k][a]);
            s.hi[a] = std::max(s.hi[a], s.p[k][a]);
        }
    return s;
}

bool BoxesMeet(const Vec& aLo, const Vec& aHi, const Vec& bLo, const Vec& bHi)
{
    for (int k = 0; k < 3; ++k)
        if (aHi[k] < bLo[k] || bHi[k] < aLo[k])
            return false;
    return true;
}

// Every corner of each within a small fraction of the smaller element of the other's plane:
// elements that meet at an angle (a wall under a slab) never are.
bool OnePlane(const Shape& a, const Shape& b)
{
    const double tolerance = 1e-3 * std::min(a.size, b.size);
    for (int k = 0; k < 4; ++k)
        if (std::fabs(Dot(Minus(b.p[k], a.p[0]), a.normal)) > tolerance
            || std::fabs(Dot(Minus(a.p[k], b.p[0]), b.normal)) > tolerance)
            return false;
    return true;
}

// Convex shapes in one plane share area unless a side of one of them separates them; shapes
// that only touch along a side or at a corner are separated by it within round-off.
bool ShareArea(const Shape& a, const Shape& b)
{
    Vec u = std::fabs(a.normal[0]) < 0.9 ? Vec {1, 0, 0} : Vec {0, 1, 0};
    u = Cross(a.normal, u);
    const double lu = Length(u);
    u = {u[0] / lu, u[1] / lu, u[2] / lu};
    const Vec v = Cross(a.normal, u);
    double pa[4][2], pb[4][2];
    for (int k = 0; k < 4; ++k) {
        pa[k][0] = Dot(a.p[k], u);
        pa[k][1] = Dot(a.p[k], v);
        pb[k][0] = Dot(b.p[k], u);
        pb[k][1] = Dot(b.p[k], v);
    }
    const double depth = 1e-6 * std::min(a.size, b.size);
    auto separatedBySideOf = [&](const double(&shape)[4][2]) {
        for (int k = 0; k < 4; ++k) {
            const double ex = shape[(k + 1) % 4][0] - shape[k][0], ey = shape[(k + 1) % 4][1] - shape[k][1];
            const double l = std::hypot(ex, ey);
            if (!(l > 0))
                continue;
            const double ax = -ey / l, ay = ex / l;
            double aLo = 1e300, aHi = -1e300, bLo = 1e300, bHi = -1e300;
            for (int m = 0; m < 4; ++m) {
                const double s = pa[m][0] * ax + pa[m][1] * ay, t = pb[m][0] * ax + pb[m][1] * ay;
                aLo = std::min(aLo, s);
                aHi = std::max(aHi, s);
                bLo = std::min(bLo, t);
                bHi = std::max(bHi, t);
            }
            if (std::min(aHi, bHi) - std::max(aLo, bLo) <= depth)
                return true;
        }
        return false;
    };
    return !separatedBySideOf(pa) && !separatedBySideOf(pb);
}

// A bounding-box tree over the elements, split at the median of the longest spread of their
// centres: it follows the elements' own sizes, so a graded mesh (millimetre elements beside
// metre ones) costs no more per element than a uniform one.
class BoxTree {
public:
    explicit BoxTree(const std::vector<Shape>& shapes) : m_shapes(shapes), m_order(shapes.size())
    {
        std::iota(m_order.begin(), m_order.end(), uint32_t(0));
        m_nodes.reserve(2 * shapes.size() / LeafSize + 2);
        m_nodes.resize(1);
        Build(0, 0, static_cast<uint32_t>(m_order.size()));
    }

    // The smallest element index below `limit` whose box meets element `e`'s and for which
    // `meets(e, other)` holds; `limit` when none does.
    template <class Meets>
    std::size_t FirstMeeting(std::size_t e, std::size_t limit, Meets meets) const
    {
        const Shape& s = m_shapes[e];
        std::size_t best = limit;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[stack[--top]];
            if (node.lowest >= best || !BoxesMeet(node.lo, node.hi, s.lo, s.hi))
                continue;
            if (node.left == 0) {
                for (uint32_t i = node.begin; i < node.end; ++i) {
                    const uint32_t other = m_order[i];
                    if (other < best && other != e && BoxesMeet(m_shapes[other].lo, m_shapes[other].hi, s.lo, s.hi)
                        && meets(e, other))
                        best = other;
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
        Vec lo, hi;
        uint32_t begin, end;
        uint32_t left;    // the children are left and left + 1; 0 in a leaf
        uint32_t lowest;  // the smallest element index below the node
    };

    // Every split halves its range, so the depth stays near log2 of the count.
    void Build(uint32_t slot, uint32_t begin, uint32_t end)
    {
        Node node {};
        node.begin = begin;
        node.end = end;
        node.lo = {1e300, 1e300, 1e300};
        node.hi = {-1e300, -1e300, -1e300};
        node.lowest = UINT32_MAX;
        Vec cLo = node.lo, cHi = node.hi;
        for (uint32_t i = begin; i < end; ++i) {
            const Shape& s = m_shapes[m_order[i]];
            node.lowest = std::min(node.lowest, m_order[i]);
            for (int a = 0; a < 3; ++a) {
                node.lo[a] = std::min(node.lo[a], s.lo[a]);
                node.hi[a] = std::max(node.hi[a], s.hi[a]);
                const double c = s.lo[a] + s.hi[a];
                cLo[a] = std::min(cLo[a], c);
                cHi[a] = std::max(cHi[a], c);
            }
        }
        if (end - begin > LeafSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (cHi[a] - cLo[a] > cHi[axis] - cLo[axis])
                    axis = a;
            const uint32_t middle = begin + (end - begin) / 2;
            std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                             [&](uint32_t x, uint32_t y) {
                                 return m_shapes[x].lo[axis] + m_shapes[x].hi[axis]
                                        < m_shapes[y].lo[axis] + m_shapes[y].hi[axis];
                             });
            node.left = static_cast<uint32_t>(m_nodes.size());
            m_nodes.resize(m_nodes.size() + 2);
            Build(node.left, begin, middle);
            Build(node.left + 1, middle, end);
        }
        m_nodes[slot] = node;
    }

    const std::vector<Shape>& m_shapes;
    std::vector<uint32_t> m_order;
    std::vector<Node> m_nodes;
};

}  // namespace

namespace {

// Nodes at one point count as one: a fold joined through a second node of the same place is
// still a fold.
std::vector<uint32_t> NodesByPlace(const M3dMesh& mesh)
{
    std::vector<uint32_t> order(mesh.Nodes.size());
    std::iota(order.begin(), order.end(), uint32_t(0));
    auto place = [&](uint32_t i) { return std::array<double, 3> {mesh.Nodes[i].x, mesh.Nodes[i].y, mesh.Nodes[i].z}; };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto pa = place(a), pb = place(b);
        return pa != pb ? pa < pb : a < b;
    });
    std::vector<uint32_t> same(mesh.Nodes.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        same[order[k]] = k > 0 && place(order[k]) == place(order[k - 1]) ? same[order[k - 1]] : order[k];
    return same;
}

// The unit direction from an element's side into the element, square to the side.
Vec Inward(const Shape& s, int side)
{
    const Vec& p = s.p[side];
    const Vec edge = Minus(s.p[(side + 1) % 4], p);
    const Vec centre {0.25 * (s.p[0][0] + s.p[1][0] + s.p[2][0] + s.p[3][0]),
                      0.25 * (s.p[0][1] + s.p[1][1] + s.p[2][1] + s.p[3][1]),
                      0.25 * (s.p[0][2] + s.p[1][2] + s.p[2][2] + s.p[3][2])};
    const Vec in = Minus(centre, p);
    const double t = Dot(in, edge) / Dot(edge, edge);
    const Vec w {in[0] - t * edge[0], in[1] - t * edge[1], in[2] - t * edge[2]};
    const double l = Length(w);
    return l > 0 ? Vec {w[0] / l, w[1] / l, w[2] / l} : Vec {0, 0, 0};
}

// Two elements on one side of their common side, less than this angle apart, lie over one
// another: on a curved shell as on a plate. Plates meeting on a line stand further apart than
// this, and a shell folded back on a curve of radius R over elements of size h is within
// h / (2R) of its neighbour, so a fold is caught down to a radius of about three elements.
const double FoldCosine = std::cos(10.0 * 3.14159265358979323846 / 180.0);

// The first fold across a shared side, if any.
std::optional<Pair> FindFold(const M3dMesh& mesh, const Corners& corners, const std::vector<Shape>& shapes)
{
    const std::vector<uint32_t> same = NodesByPlace(mesh);
    struct SideEntry {
        uint64_t key;  // the two nodes, smaller first
        uint32_t element;
        uint8_t side;
        bool operator<(const SideEntry& o) const { return key != o.key ? key < o.key : element < o.element; }
    };
    std::vector<SideEntry> sides;
    sides.reserve(4 * mesh.Elements.size());
    for (std::size_t e = 0; e < mesh.Elements.size(); ++e)
        for (int k = 0; k < 4; ++k) {
            const uint64_t a = same[corners[e][k]];
            const uint64_t b = same[corners[e][(k + 1) % 4]];
            if (a != b)
                sides.push_back({std::min(a, b) << 32 | std::max(a, b), static_cast<uint32_t>(e), static_cast<uint8_t>(k)});
        }
    std::sort(sides.begin(), sides.end());
    std::optional<Pair> found;
    for (std::size_t first = 0; first < sides.size();) {
        std::size_t end = first + 1;
        while (end < sides.size() && sides[end].key == sides[first].key)
            ++end;
        for (std::size_t x = first; x < end; ++x)
            for (std::size_t y = x + 1; y < end; ++y) {
                const SideEntry& a = sides[x];
                const SideEntry& b = sides[y];
                if (a.element == b.element
                    || Dot(Inward(shapes[a.element], a.side), Inward(shapes[b.element], b.side)) <= FoldCosine)
                    continue;
                const Pair pair {a.element, b.element};
                if (!found || ReportedBefore(pair, *found))
                    found = pair;
            }
        first = end;
    }
    return found;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingElements(const M3dMesh& mesh)
{
    const std::size_t count = mesh.Elements.size();
    if (count < 2)
        return std::nullopt;
    const Corners corners = ElementCorners(mesh);
    std::vector<Shape> shapes;
    shapes.reserve(count);
    for (const auto& c : corners)
        shapes.push_back(MakeShape(mesh, c));
    std::optional<Pair> found = FindFold(mesh, corners, shapes);
    const std::size_t last = found ? found->second : count - 1;
    const BoxTree tree(shapes);
    auto coplanarOverlap = [&](std::size_t a, std::size_t b) {
        return OnePlane(shapes[a], shapes[b]) && ShareArea(shapes[a], shapes[b]);
    };
    // Elements in file order: the first one that overlaps an earlier one ends the search.
    for (std::size_t e = 1; e <= last; ++e) {
        const std::size_t limit = found && found->second == e ? found->first : e;
        const std::size_t other = tree.FirstMeeting(e, limit, coplanarOverlap);
        if (other < limit)
            return Pair {other, e};
    }
    return found;
}
