#include "analysis/M3dOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

struct Shape {
    Vec p[4];
    Vec normal;   // unit
    double size;  // the longer diagonal
    Vec lo, hi;
};

Shape MakeShape(const M3dMesh& mesh, const M3dElement& e)
{
    Shape s {};
    for (int k = 0; k < 4; ++k) {
        const auto it = std::lower_bound(mesh.Nodes.begin(), mesh.Nodes.end(), e.Nodes[k],
                                         [](const M3dNode& n, int32_t v) { return n.Number < v; });
        s.p[k] = {it->x, it->y, it->z};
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

bool BoxesMeet(const Shape& a, const Shape& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k])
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

// A cell's three indexes packed in one key, 21 bits each.
constexpr int64_t CellIndexLimit = int64_t(1) << 21;

struct CellEntry {
    uint64_t cell;
    uint32_t element;
    bool operator<(const CellEntry& o) const { return cell != o.cell ? cell < o.cell : element < o.element; }
};

uint64_t CellKey(int64_t i, int64_t j, int64_t k)
{
    return static_cast<uint64_t>(i) << 42 | static_cast<uint64_t>(j) << 21 | static_cast<uint64_t>(k);
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingElements(const M3dMesh& mesh)
{
    const std::size_t count = mesh.Elements.size();
    if (count < 2)
        return std::nullopt;
    std::vector<Shape> shapes;
    shapes.reserve(count);
    double sizes = 0;
    Vec origin {1e300, 1e300, 1e300}, far {-1e300, -1e300, -1e300};
    for (const M3dElement& e : mesh.Elements) {
        shapes.push_back(MakeShape(mesh, e));
        sizes += shapes.back().size;
        for (int a = 0; a < 3; ++a) {
            origin[a] = std::min(origin[a], shapes.back().lo[a]);
            far[a] = std::max(far[a], shapes.back().hi[a]);
        }
    }
    // Cells about twice the mean element, coarser while large elements would fill too many or
    // the mesh would span more cells than a key holds.
    double cell = 2 * sizes / static_cast<double>(count);
    if (!(cell > 0))
        return std::nullopt;
    auto cellOf = [&](double x, int a) { return static_cast<int64_t>(std::floor((x - origin[a]) / cell)); };
    for (;;) {
        double cells = 0;
        for (const Shape& s : shapes) {
            double n = 1;
            for (int a = 0; a < 3; ++a)
                n *= static_cast<double>(cellOf(s.hi[a], a) - cellOf(s.lo[a], a) + 1);
            cells += n;
        }
        if (cells <= 16.0 * static_cast<double>(count) && cellOf(far[0], 0) < CellIndexLimit
            && cellOf(far[1], 1) < CellIndexLimit && cellOf(far[2], 2) < CellIndexLimit)
            break;
        cell *= 2;
    }
    std::vector<CellEntry> entries;
    for (std::size_t e = 0; e < count; ++e) {
        const Shape& s = shapes[e];
        for (int64_t i = cellOf(s.lo[0], 0); i <= cellOf(s.hi[0], 0); ++i)
            for (int64_t j = cellOf(s.lo[1], 1); j <= cellOf(s.hi[1], 1); ++j)
                for (int64_t k = cellOf(s.lo[2], 2); k <= cellOf(s.hi[2], 2); ++k)
                    entries.push_back({CellKey(i, j, k), static_cast<uint32_t>(e)});
    }
    std::sort(entries.begin(), entries.end());
    std::optional<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first;
        while (end < entries.size() && entries[end].cell == entries[first].cell)
            ++end;
        for (std::size_t x = first; x < end; ++x)
            for (std::size_t y = x + 1; y < end; ++y) {
                const Shape& a = shapes[entries[x].element];
                const Shape& b = shapes[entries[y].element];
                if (!BoxesMeet(a, b))
                    continue;
                // A pair is judged once: in the cell holding the low corner of the boxes' common part.
                if (CellKey(cellOf(std::max(a.lo[0], b.lo[0]), 0), cellOf(std::max(a.lo[1], b.lo[1]), 1),
                            cellOf(std::max(a.lo[2], b.lo[2]), 2))
                    != entries[x].cell)
                    continue;
                if (!OnePlane(a, b) || !ShareArea(a, b))
                    continue;
                const std::pair<std::size_t, std::size_t> pair {entries[x].element, entries[y].element};
                if (!found || pair.second < found->second
                    || (pair.second == found->second && pair.first < found->first))
                    found = pair;
            }
        first = end;
    }
    return found;
}
