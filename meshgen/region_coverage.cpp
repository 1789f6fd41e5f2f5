#include "meshgen/region_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessaline {

namespace {

struct V {
    double x, y, z;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(double s, V a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(V a) { return std::sqrt(dot(a, a)); }
V at(const Point& p) { return {p.x, p.y, p.z}; }

std::string name_of(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A piece oriented along its loop: from its first corner to its last.
struct Oriented {
    std::vector<V> corners;
    bool arc = false;
    // Arcs: centre, unit axis (the way the arc turns), radius and the angle it sweeps.
    V centre {0, 0, 0}, axis {0, 0, 1};
    double radius = 0, sweep = 0;
};

double angle_about(const Oriented& o, V p)
{
    const V u = o.corners.front() - o.centre, v = p - o.centre;
    double a = std::atan2(dot(cross(u, v), o.axis), dot(u, v));
    return a < 0 ? a + 2 * M_PI : a;
}

bool orient(const BoundaryPiece& piece, bool reversed, Oriented* out)
{
    out->arc = piece.arc;
    out->corners.clear();
    for (const Point& p : piece.corners)
        out->corners.push_back(at(p));
    if (reversed)
        std::reverse(out->corners.begin(), out->corners.end());
    if (!piece.arc)
        return out->corners.size() >= 2;
    if (out->corners.size() != 3)
        return false;
    const V A = out->corners[0], a = out->corners[1] - A, b = out->corners[2] - A, w = cross(a, b);
    const double ww = dot(w, w);
    if (!(ww > 0))
        return false;
    out->centre = A + (1.0 / (2 * ww)) * cross(dot(a, a) * b - dot(b, b) * a, w);
    out->axis = (1.0 / std::sqrt(ww)) * w;
    out->radius = norm(A - out->centre);
    out->sweep = angle_about(*out, out->corners[2]);
    return out->radius > 0 && out->sweep > 0;
}

// Where a node lies along an oriented piece, 0..1; negative when it is not on it.
double parameter_on(const Oriented& o, V p, double tolerance)
{
    if (o.arc) {
        const V d = p - o.centre;
        if (std::fabs(dot(d, o.axis)) > tolerance || std::fabs(norm(d) - o.radius) > tolerance)
            return -1;
        const double a = angle_about(o, p);
        if (a <= o.sweep + tolerance / o.radius)
            return std::min(1.0, a / o.sweep);
        return 2 * M_PI - a <= tolerance / o.radius ? 0.0 : -1;
    }
    const size_t n = o.corners.size() - 1;
    for (size_t k = 0; k < n; ++k) {
        const V s = o.corners[k + 1] - o.corners[k];
        const double l2 = dot(s, s);
        if (!(l2 > 0))
            continue;
        const double t = std::clamp(dot(p - o.corners[k], s) / l2, 0.0, 1.0);
        if (norm(p - (o.corners[k] + t * s)) <= tolerance)
            return (static_cast<double>(k) + t) / static_cast<double>(n);
    }
    return -1;
}

// The area of a loop's polygon about the normal, from its first corner (no cancellation far
// from the origin).
double polygon_area(const std::vector<V>& p, V normal)
{
    V s {0, 0, 0};
    for (size_t k = 1; k + 1 < p.size(); ++k)
        s = s + cross(p[k] - p[0], p[k + 1] - p[0]);
    return 0.5 * dot(s, normal);
}

// The loop's nodes in the mesh, in order along its pieces, its corners always among them.
std::vector<V> loop_polygon(const std::vector<Oriented>& loop, const std::vector<V>& candidates, double tolerance)
{
    std::vector<std::pair<double, V>> on;
    for (size_t i = 0; i < loop.size(); ++i) {
        on.push_back({static_cast<double>(i), loop[i].corners.front()});
        if (!loop[i].arc)
            for (size_t k = 1; k + 1 < loop[i].corners.size(); ++k)
                on.push_back({static_cast<double>(i) + static_cast<double>(k) / (loop[i].corners.size() - 1),
                              loop[i].corners[k]});
    }
    for (const V& p : candidates)
        for (size_t i = 0; i < loop.size(); ++i) {
            const double t = parameter_on(loop[i], p, tolerance);
            if (t > 0 && t < 1) {
                on.push_back({static_cast<double>(i) + t, p});
                break;
            }
        }
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<V> polygon;
    for (const auto& o : on)
        if (polygon.empty() || norm(o.second - polygon.back()) > tolerance)
            polygon.push_back(o.second);
    return polygon;
}

double loop_size(const std::vector<Oriented>& loop)
{
    double size = 0;
    for (const Oriented& o : loop)
        for (size_t k = 0; k + 1 < o.corners.size(); ++k)
            size += norm(o.corners[k + 1] - o.corners[k]);
    return size;
}

}  // namespace

std::vector<RegionOutline> outlines_from_input(int num_points, const Point* points, int num_curves,
                                               const Curve* curves, int num_patches, const Patch* patches)
{
    std::unordered_map<std::string, int> point_by_name, curve_by_name;
    for (int i = 1; i <= num_points; ++i)
        point_by_name.emplace(name_of(points[i].name, sizeof points[i].name), i);
    for (int i = 1; i <= num_curves; ++i)
        curve_by_name.emplace(name_of(curves[i].name, sizeof curves[i].name), i);
    // A curve as drawn, with the names of its ends; false when a point is missing.
    auto piece_of = [&](int c, BoundaryPiece* piece, std::string* first, std::string* last) {
        const Curve& cv = curves[c];
        if (cv.num_points < 2)
            return false;
        std::vector<int> ids;
        for (int k = 1; k <= cv.num_points; ++k) {
            auto it = point_by_name.find(name_of(cv.points_name[k], sizeof cv.points_name[k]));
            if (it == point_by_name.end())
                return false;
            ids.push_back(it->second);
        }
        piece->arc = cv.name[0] == 'C' && ids.size() >= 3;
        piece->corners.clear();
        if (piece->arc)
            ids = {ids.front(), ids[ids.size() / 2], ids.back()};
        for (int id : ids)
            piece->corners.push_back(points[id]);
        *first = name_of(points[ids.front()].name, sizeof points[ids.front()].name);
        *last = name_of(points[ids.back()].name, sizeof points[ids.back()].name);
        return true;
    };
    // The curves of a loop chained end to end, whatever their order and direction in the input.
    auto chain = [&](const std::vector<int>& ids, std::vector<BoundaryPiece>* loop) {
        struct Item {
            BoundaryPiece piece;
            std::string first, last;
            bool used = false;
        };
        std::vector<Item> items(ids.size());
        for (size_t k = 0; k < ids.size(); ++k)
            if (ids[k] < 1 || !piece_of(ids[k], &items[k].piece, &items[k].first, &items[k].last))
                return false;
        if (items.empty())
            return false;
        std::string start = items[0].first, end = items[0].last;
        items[0].used = true;
        loop->push_back(items[0].piece);
        for (size_t placed = 1; placed < items.size(); ++placed) {
            bool found = false;
            for (Item& it : items) {
                if (it.used || (it.first != end && it.last != end))
                    continue;
                if (it.first != end)
                    std::reverse(it.piece.corners.begin(), it.piece.corners.end());
                end = it.first == end ? it.last : it.first;
                it.used = true;
                loop->push_back(it.piece);
                found = true;
                break;
            }
            if (!found)
                return false;
        }
        return end == start;
    };
    std::vector<RegionOutline> out;
    for (int i = 1; i <= num_patches; ++i) {
        const Patch& p = patches[i];
        if (p.type != PATCH_PLANE)
            continue;
        RegionOutline r;
        r.name = name_of(p.name, sizeof p.name);
        std::vector<int> ids;
        for (int k = 1; k <= p.num_curves; ++k) {
            auto it = curve_by_name.find(name_of(p.curves_name[k], sizeof p.curves_name[k]));
            ids.push_back(it == curve_by_name.end() ? 0 : it->second);
        }
        bool ok = true;
        r.loops.emplace_back();
        ok = chain(ids, &r.loops.back());
        for (int h = 1; ok && h <= p.num_holes; ++h) {
            ids.assign(p.holes[h].curves_id + 1, p.holes[h].curves_id + 1 + p.holes[h].num_curves);
            r.loops.emplace_back();
            ok = chain(ids, &r.loops.back());
        }
        if (ok)
            out.push_back(std::move(r));
    }
    return out;
}

std::string coverage_fault(const RegionOutline& outline, const std::vector<int>& elements, const Point* nodes,
                           const Quad4Element* element_table)
{
    std::vector<std::vector<Oriented>> loops;
    for (const auto& pieces : outline.loops) {
        loops.emplace_back();
        for (const BoundaryPiece& piece : pieces) {
            loops.back().emplace_back();
            if (!orient(piece, false, &loops.back().back()))
                return "";  // an arc with no circle: the arc's own checks judge it
        }
    }
    if (loops.empty() || elements.empty())
        return "";
    // The elements' area about the normal their area vectors sum to.
    const V origin = at(nodes[element_table[elements.front()].nodes[0]]);
    V sum {0, 0, 0};
    for (int e : elements) {
        const int32_t* q = element_table[e].nodes;
        sum = sum + cross(at(nodes[q[2]]) - at(nodes[q[0]]), at(nodes[q[3]]) - at(nodes[q[1]]));
    }
    const double length = norm(sum);
    if (!(length > 0))
        return "";
    const V normal = (1.0 / length) * sum;
    const double mesh_area = 0.5 * length;
    // Nodes on the loops carry the names of curves or points, never a subregion's.
    std::vector<V> candidates;
    std::unordered_set<int> seen;
    double reach = 0;
    for (int e : elements)
        for (int n : element_table[e].nodes)
            if (seen.insert(n).second) {
                const V p = at(nodes[n]);
                reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                if (nodes[n].name[0] != 'R')
                    candidates.push_back(p);
            }
    (void)origin;
    double expected = 0, outer = 0;
    for (size_t l = 0; l < loops.size(); ++l) {
        // Round-off of a node placed on the loop: relative to the loop and to where it lies.
        const double tolerance = 1e-9 * loop_size(loops[l]) + 1e-13 * reach;
        const double a = std::fabs(polygon_area(loop_polygon(loops[l], candidates, tolerance), normal));
        if (l == 0)
            outer = a;
        expected += l == 0 ? a : -a;
    }
    if (std::fabs(mesh_area - expected) <= COVERAGE_TOLERANCE * outer)
        return "";
    char text[300];
    std::snprintf(text, sizeof text,
                  "its elements cover %.9g where its outline less its holes is %.9g (%s %.3g %%)", mesh_area,
                  expected, mesh_area > expected ? "over by" : "short by",
                  100 * std::fabs(mesh_area - expected) / expected);
    return text;
}

}  // namespace tessaline
