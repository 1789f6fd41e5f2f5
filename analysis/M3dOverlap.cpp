#include "analysis/M3dOverlap.h"

#include "analysis/BoxTree.h"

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
    return static_cast<std::size_t>(std::lower_bound(mesh.Nodes.begin(), mesh.Nodes.end(), number,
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
                sides.push_back(
                    {std::min(a, b) << 32 | std::max(a, b), static_cast<uint32_t>(e), static_cast<uint8_t>(k)});
        }
    std::sort(sides.begin(), sides.end());
    std::optional<Pair> found;
    for (std::size_t first = 0; first < sides.size();) {
        std::size_t end = first + 1;
        while (end < sides.size() && sides[end].key == sides[first].key)
            ++end;
        // Entries run by element: the first later one folded over an earlier one is the side's
        // pair, so a side that many elements share costs no more than the first few of them.
        bool folded = false;
        for (std::size_t y = first + 1; y < end && !folded; ++y)
            for (std::size_t x = first; x < y && !folded; ++x) {
                const SideEntry& a = sides[x];
                const SideEntry& b = sides[y];
                if (a.element == b.element
                    || Dot(Inward(shapes[a.element], a.side), Inward(shapes[b.element], b.side)) <= FoldCosine)
                    continue;
                folded = true;
                const Pair pair {a.element, b.element};
                if (!found || ReportedBefore(pair, *found))
                    found = pair;
            }
        first = end;
    }
    return found;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingElements(const M3dMesh& mesh, bool* fold)
{
    if (fold != nullptr)
        *fold = false;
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
    std::vector<BoxTree::Box> boxes;
    boxes.reserve(count);
    for (const Shape& s : shapes)
        boxes.push_back({s.lo, s.hi});
    const BoxTree tree(std::move(boxes));
    // Elements in file order: the first one that overlaps an earlier one ends the search.
    for (std::size_t e = 1; e <= last; ++e) {
        const std::size_t limit = found && found->second == e ? found->first : e;
        const std::size_t other = tree.First({shapes[e].lo, shapes[e].hi}, limit, [&](std::size_t o) {
            return OnePlane(shapes[o], shapes[e]) && ShareArea(shapes[o], shapes[e]);
        });
        if (other < limit)
            return Pair {other, e};
    }
    if (found && fold != nullptr)
        *fold = true;
    return found;
}
