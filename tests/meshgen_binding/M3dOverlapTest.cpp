// The overlap rule of the mesh read back from the library: the indexed search against the
// uniform grid it replaced (same pair or none on every mesh that rule judged rightly), folds on
// curved shells refused as on a plate, and sound curved and graded meshes taken.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/M3dOverlap.h"
#include "tests/support/GradedMesh.h"

namespace {

using Pair = std::optional<std::pair<std::size_t, std::size_t>>;

// The rule as it stood, one uniform grid of cells about twice the mean element, kept as the
// oracle of the indexed search: it judges every pair whose boxes meet, only slowly on graded
// meshes. It knows no fold on a curved shell.
namespace uniform_grid {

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
    Vec normal;
    double size;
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

bool OnePlane(const Shape& a, const Shape& b)
{
    const double tolerance = 1e-3 * std::min(a.size, b.size);
    for (int k = 0; k < 4; ++k)
        if (std::fabs(Dot(Minus(b.p[k], a.p[0]), a.normal)) > tolerance
            || std::fabs(Dot(Minus(a.p[k], b.p[0]), b.normal)) > tolerance)
            return false;
    return true;
}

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

Pair FindOverlappingElements(const M3dMesh& mesh)
{
    const std::size_t count = mesh.Elements.size();
    if (count < 2)
        return std::nullopt;
    std::vector<Shape> shapes;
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
    double cell = 2 * sizes / static_cast<double>(count);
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
    Pair found;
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

}  // namespace uniform_grid

struct Point {
    double x, y, z;
};
using Quad = std::array<int, 4>;  // node numbers, from 1

M3dMesh MeshOf(const std::vector<Point>& points, const std::vector<Quad>& quads)
{
    M3dMesh mesh;
    for (std::size_t i = 0; i < points.size(); ++i)
        mesh.Nodes.push_back({static_cast<int32_t>(i + 1), points[i].x, points[i].y, points[i].z});
    for (std::size_t e = 0; e < quads.size(); ++e) {
        M3dElement element;
        element.Number = static_cast<int32_t>(e + 1);
        std::copy(quads[e].begin(), quads[e].end(), element.Nodes);
        mesh.Elements.push_back(element);
    }
    return mesh;
}

// Nodes at columns `xs` and rows 0..rows - 1 (row by row), quads counter-clockwise in (x, y).
M3dMesh Grid(const std::vector<double>& xs, int rows)
{
    std::vector<Point> points;
    std::vector<Quad> quads;
    const int columns = static_cast<int>(xs.size());
    for (int j = 0; j < rows; ++j)
        for (double x : xs)
            points.push_back({x, static_cast<double>(j), 0});
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const int a = 1 + i + columns * j;
            quads.push_back({a, a + 1, a + 1 + columns, a + columns});
        }
    return MeshOf(points, quads);
}

std::vector<double> Steps(int count)
{
    std::vector<double> xs;
    for (int i = 0; i <= count; ++i)
        xs.push_back(i);
    return xs;
}

// The plane z = 0 bent round a cylinder of radius r about the line x = 0, z = r: x becomes
// the length along the arc.
M3dMesh OnCylinder(M3dMesh mesh, double r)
{
    for (M3dNode& n : mesh.Nodes) {
        const double a = n.x / r;
        n.z = r * (1 - std::cos(a)) + n.z * std::cos(a);
        n.x = r * std::sin(a);
    }
    return mesh;
}

M3dMesh Mapped(M3dMesh mesh, const std::function<Point(const M3dNode&)>& to)
{
    for (M3dNode& n : mesh.Nodes) {
        const Point p = to(n);
        n.x = p.x;
        n.y = p.y;
        n.z = p.z;
    }
    return mesh;
}

// Another mesh's nodes and elements after this one's, numbered on.
M3dMesh Joined(M3dMesh mesh, const M3dMesh& more)
{
    const int32_t nodes = static_cast<int32_t>(mesh.Nodes.size());
    const int32_t elements = static_cast<int32_t>(mesh.Elements.size());
    for (M3dNode n : more.Nodes) {
        n.Number += nodes;
        mesh.Nodes.push_back(n);
    }
    for (M3dElement e : more.Elements) {
        e.Number += elements;
        for (int32_t& k : e.Nodes)
            k += nodes;
        mesh.Elements.push_back(e);
    }
    return mesh;
}

// A square of side `side` at (x, y, z) in the plane z, with nodes of its own.
M3dMesh Square(double x, double y, double z, double side)
{
    return MeshOf({{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}}, {{1, 2, 3, 4}});
}

// Round a fold: a unit square and a trapezoid folded back over it from its right side.
M3dMesh Fold()
{
    return MeshOf({{0, 0, 0}, {1, 0, 0}, {0.3, 0.1, 0}, {0, 1, 0}, {1, 1, 0}, {0.3, 0.9, 0}},
                  {{1, 2, 5, 4}, {2, 5, 6, 3}});
}

// A 6 x 3 grid whose fourth column of nodes is folded back to x = 1.4, over the second
// column of elements.
M3dMesh FoldedColumn()
{
    return Grid({0, 1, 2, 1.4, 4, 5, 6}, 4);
}

// A slab 16 x 16 at step 4 graded to a unit plate at step 1/16.
M3dMesh SmallGradedSlab()
{
    GradedSlab g;
    g.Side = 16;
    g.Step = 4;
    g.PlateCorner = 8;
    g.PlateSide = 1;
    g.PlateStep = 1.0 / 16;
    return GradedSlabMesh(g);
}

// Two plates meeting on the line x = 0, z = 0 (y from 0 to 3) at `degrees` between them: the
// first reaches out in -x, the second turned up from it about the line (180: the first
// continued).
M3dMesh Vee(double degrees)
{
    const double a = degrees * std::acos(-1.0) / 180;
    const M3dMesh first = Grid({-3, -2, -1, 0}, 4);
    M3dMesh mesh = first;
    const M3dMesh second = Mapped(first, [&](const M3dNode& n) {
        return Point {n.x * std::cos(a), n.y, -n.x * std::sin(a)};
    });
    // The second plate shares the first's nodes on the line.
    mesh = Joined(mesh, second);
    for (std::size_t e = first.Elements.size(); e < mesh.Elements.size(); ++e)
        for (int32_t& k : mesh.Elements[e].Nodes) {
            const int32_t own = k - static_cast<int32_t>(first.Nodes.size());
            if ((own - 1) % 4 == 3)
                k = own;
        }
    return mesh;
}

// A band round a sphere of radius r from latitude 10 to 70 degrees, `around` elements round.
M3dMesh SphereBand(double r, int around)
{
    std::vector<double> columns;
    for (int i = 0; i <= around; ++i)
        columns.push_back(i);
    const double pi = std::acos(-1.0);
    return Mapped(Grid(columns, 7), [&](const M3dNode& n) {
        const double lon = 2 * pi * n.x / around, lat = (10 + 10 * n.y) * pi / 180;
        return Point {r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat)};
    });
}

}  // namespace

// On every mesh the uniform grid judged rightly (planes, graded or not, and sound curved
// shells) the indexed search names the same first pair, or none.
TEST(M3dOverlap, IndexedSearchAgreesWithTheUniformGrid)
{
    M3dMesh graded = SmallGradedSlab();
    const std::size_t gradedCount = graded.Elements.size();
    // Elements of their own nodes stacked: over a coarse element, over the fine plate, and a
    // copy of an early element at the end of the file.
    M3dMesh stackedCoarse = Joined(graded, Square(1, 1, 0, 1.5));
    M3dMesh stackedFine = Joined(Joined(graded, Square(14, 14, 0, 1)), Square(8.3, 8.4, 0, 0.2));
    M3dMesh copied = graded;
    copied.Elements.push_back(copied.Elements[3]);
    copied.Elements.back().Number = copied.Elements[gradedCount - 1].Number + 1;
    // An interior node pushed over its neighbour folds the elements around it in the plane.
    M3dMesh pushed = Grid(Steps(8), 6);
    pushed.Nodes[3 * 9 + 4].x = 5.6;
    const struct {
        const char* what;
        M3dMesh mesh;
        Pair expected;
    } cases[] = {
        {"a uniform grid", Grid(Steps(20), 11), std::nullopt},
        {"a graded slab", graded, std::nullopt},
        {"the graded slab at 1,000 times the size",
         Mapped(graded,
                [](const M3dNode& n) {
                    return Point {1000 * n.x, 1000 * n.y, 1000 * n.z};
                }),
         std::nullopt},
        {"an element over a coarse one", stackedCoarse, std::pair<std::size_t, std::size_t> {0, gradedCount}},
        {"elements over the fine plate", stackedFine, std::nullopt},  // the pair found by the oracle
        {"a copy of an early element", copied, std::pair<std::size_t, std::size_t> {3, gradedCount}},
        {"a node pushed over its neighbour", pushed, std::nullopt},
        {"a fold", Fold(), std::pair<std::size_t, std::size_t> {0, 1}},
        {"a fold on a cylinder of 1,000 m", OnCylinder(Fold(), 1000), std::pair<std::size_t, std::size_t> {0, 1}},
        {"a column folded back", FoldedColumn(), std::pair<std::size_t, std::size_t> {1, 2}},
        {"a cylinder of radius 5", OnCylinder(Grid(Steps(12), 5), 5), std::nullopt},
        {"a whole cylinder of eight elements round",
         OnCylinder(Grid({0, 1, 2, 3, 4, 5, 6, 7, 8}, 3), 8 / (2 * std::acos(-1.0))), std::nullopt},
        {"a band round a sphere", SphereBand(3, 16), std::nullopt},
        {"plates meeting at 90 degrees", Vee(90), std::nullopt},
        {"plates meeting at 20 degrees", Vee(20), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pair oracle = uniform_grid::FindOverlappingElements(c.mesh);
        EXPECT_EQ(FindOverlappingElements(c.mesh), oracle);
        if (c.expected) {
            EXPECT_EQ(oracle, c.expected);
        }
    }
    // The cases above that are refused are refused.
    EXPECT_TRUE(FindOverlappingElements(stackedFine));
    EXPECT_TRUE(FindOverlappingElements(pushed));
}

// A fold on a curved shell is refused as on a plate, at any radius the elements can follow,
// while sound curved meshes and plates meeting on a line at an angle import.
TEST(M3dOverlap, FoldsOnCurvedShellsAreRefused)
{
    using P = std::pair<std::size_t, std::size_t>;
    const struct {
        const char* what;
        M3dMesh mesh;
        Pair expected;
    } cases[] = {
        {"a fold on a plate", Fold(), P {0, 1}},
        {"a fold on a cylinder of 1,000 m", OnCylinder(Fold(), 1000), P {0, 1}},
        {"a fold on a cylinder of 50 m", OnCylinder(Fold(), 50), P {0, 1}},
        {"a fold on a cylinder of 5 m", OnCylinder(Fold(), 5), P {0, 1}},
        {"a fold on a cylinder of 5 m, its nodes on the fold given twice",
         [] {
             M3dMesh m = OnCylinder(Fold(), 5);
             m.Nodes.push_back(m.Nodes[1]);
             m.Nodes.back().Number = 7;
             m.Nodes.push_back(m.Nodes[4]);
             m.Nodes.back().Number = 8;
             m.Elements[1].Nodes[0] = 7;
             m.Elements[1].Nodes[1] = 8;
             return m;
         }(),
         P {0, 1}},
        {"a column folded back on a plate", FoldedColumn(), P {1, 2}},
        {"a column folded back on a cylinder of 1,000 m", OnCylinder(FoldedColumn(), 1000), P {1, 2}},
        {"a column folded back on a cylinder of 50 m", OnCylinder(FoldedColumn(), 50), P {1, 2}},
        {"a column folded back on a cylinder of 5 m", OnCylinder(FoldedColumn(), 5), P {1, 2}},
        {"plates 5 degrees apart on one side of their line", Vee(5), P {2, 11}},
        {"a cylinder of radius 5", OnCylinder(Grid(Steps(12), 5), 5), std::nullopt},
        {"a cylinder of radius 2, a half round", OnCylinder(Grid(Steps(6), 3), 2), std::nullopt},
        {"a band round a sphere", SphereBand(3, 16), std::nullopt},
        {"a saddle",
         Mapped(Grid(Steps(10), 11),
                [](const M3dNode& n) {
                    return Point {n.x, n.y, 0.05 * ((n.x - 5) * (n.x - 5) - (n.y - 5) * (n.y - 5))};
                }),
         std::nullopt},
        {"plates meeting at 20 degrees", Vee(20), std::nullopt},
        {"plates meeting at 90 degrees", Vee(90), std::nullopt},
        {"a plate on its line continued", Vee(180), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindOverlappingElements(c.mesh), c.expected);
    }
}
