// Judging a mesh that lies on a curved surface the test describes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tests/m3dcheck/m3d_check.h"

namespace m3dcheck {

namespace {

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
// Divides by the length, so the vector must not be zero: a surface's axis, for one, needs a
// direction.
Vec unit(const Vec& a)
{
    double l = norm(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}

// Outward normal of the surface at a point on it.
Vec outward(const Surface& s, const Vec& p)
{
    const Vec d = sub(p, s.centre);
    const Vec a = unit(s.axis);
    switch (s.kind) {
    case Surface::Kind::Sphere:
        return unit(d);
    case Surface::Kind::Cylinder:
    // Subtracting the part along the axis leaves the radial direction, which a point on the axis
    // does not have.
    case Surface::Kind::Cone: {
        const double h = dot(d, a);
        Vec radial = unit({d[0] - h * a[0], d[1] - h * a[1], d[2] - h * a[2]});
        if (s.kind == Surface::Kind::Cylinder)
            return radial;
        const double c = std::cos(s.half_angle), sn = std::sin(s.half_angle);
        // The cone opens both ways from its apex, so the axial part of the normal changes sign
        // with h. With a half angle of 30 degrees about z and h > 0, a point in the xz plane gets
        // (0.866, 0, -0.5), at right angles to the generator (0.5, 0, 0.866).
        const double side = h >= 0 ? 1.0 : -1.0;
        return unit({c * radial[0] - side * sn * a[0], c * radial[1] - side * sn * a[1], c * radial[2] - side * sn * a[2]});
    }
    case Surface::Kind::Saddle:
        // The gradient of z - x y / scale, so this normal points up; centre and axis play no part.
        return unit({-p[1] / s.scale, -p[0] / s.scale, 1.0});
    }
    return {0, 0, 1};
}

double segment_distance(const Segment& s, const Vec& p)
{
    if (s.arc) {
        const Vec ca = sub(s.a, s.centre), cb = sub(s.b, s.centre), cp = sub(p, s.centre);
        const double r = norm(ca);
        Vec n = cross(ca, cb);
        // Ends in line with the centre fix no plane for the arc, so nothing counts as near it: a
        // half circle has to be given as two arcs.
        if (norm(n) < 1e-14 * r * r)
            return 1e300;
        n = unit(n);
        const double off = dot(cp, n);
        const Vec in = {cp[0] - off * n[0], cp[1] - off * n[1], cp[2] - off * n[2]};
        // Within the arc's angle (the shorter way round).
        const double total = std::acos(std::clamp(dot(ca, cb) / (r * norm(cb)), -1.0, 1.0));
        const double l = norm(in);
        // A point on the circle's axis is equally far from the whole arc, so zero angles let it
        // through to the general formula.
        const double ta = l > 0 ? std::acos(std::clamp(dot(ca, in) / (r * l), -1.0, 1.0)) : 0;
        const double tb = l > 0 ? std::acos(std::clamp(dot(cb, in) / (norm(cb) * l), -1.0, 1.0)) : 0;
        // Inside the arc the angles to its ends add up to the arc's own. On a 90 degree arc, a
        // point 30 degrees from a gives 30 + 60 = 90; one 30 degrees past b gives 120 + 30 = 150,
        // and the nearer end is then the closest point.
        if (ta + tb > total + 1e-9)
            return std::min(norm(sub(p, s.a)), norm(sub(p, s.b)));
        return std::sqrt(off * off + (l - r) * (l - r));
    }
    const Vec ab = sub(s.b, s.a), ap = sub(p, s.a);
    // Clamping keeps the foot of the perpendicular between the ends; a and b must differ, or this
    // divides by zero.
    const double t = std::clamp(dot(ap, ab) / dot(ab, ab), 0.0, 1.0);
    return norm(sub(ap, {t * ab[0], t * ab[1], t * ab[2]}));
}

}  // namespace

double surface_distance(const Surface& s, const Vec& p)
{
    const Vec d = sub(p, s.centre);
    const Vec a = unit(s.axis);
    switch (s.kind) {
    case Surface::Kind::Sphere:
        return norm(d) - s.radius;
    case Surface::Kind::Cylinder: {
        const double h = dot(d, a);
        return norm({d[0] - h * a[0], d[1] - h * a[1], d[2] - h * a[2]}) - s.radius;
    }
    case Surface::Kind::Cone: {
        const double h = dot(d, a);
        const double r = norm({d[0] - h * a[0], d[1] - h * a[1], d[2] - h * a[2]});
        // Distance to the generator in the plane through the axis: with a half angle of 30
        // degrees, r = 1 and h = 1 give 0.866 - 0.5 = 0.366, outside.
        return r * std::cos(s.half_angle) - std::fabs(h) * std::sin(s.half_angle);
    }
    case Surface::Kind::Saddle:
        // Measured along z, not at right angles to the surface.
        return p[2] - p[0] * p[1] / s.scale;
    }
    return 0;
}

// Nodes are tested against the surface first, then each element for shape and winding. That pass
// also records the directed edges from which the boundary is found and walked at the end.
Report check_surface(const Mesh& mesh, const SurfaceRegion& region)
{
    Report r;
    auto error = [&](const std::string& e) {
        // The cap only shortens the report: once an error is in, ok() stays false.
        if (r.errors.size() < 30)
            r.errors.push_back(e);
    };
    char buf[200];
    if (mesh.elements.empty())
        error("no elements");
    for (size_t i = 0; i < mesh.nodes.size(); ++i) {
        const double d = surface_distance(region.surface, mesh.nodes[i]);
        if (d < -region.below || d > region.above) {
            std::snprintf(buf, sizeof buf, "node %zu (%s) is %.3g off the surface", i + 1,
                          i < mesh.node_names.size() ? mesh.node_names[i].c_str() : "", d);
            error(buf);
        }
    }
    double sj_sum = 0;
    r.min_scaled_jacobian = 1e300;
    r.min_angle = 1e300;
    r.max_angle = -1e300;
    int winding = region.winding;
    // Keyed by (from, to). Neighbours wound alike run their shared edge in opposite directions:
    // 0-1-2-3 has 1-2 and 1-4-5-2 has 2-1. A repeated key therefore means a turned element or a
    // third one on the edge, and a key without its reverse is a boundary edge.
    std::map<std::pair<int, int>, int> directed;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto& el = mesh.elements[e];
        Vec p[4];
        Vec centroid{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            p[k] = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>(k)])];
            for (int c = 0; c < 3; ++c)
                centroid[c] += p[k][c] / 4;
        }
        // Half the cross product of the diagonals is the area vector, also for a warped element,
        // and its direction defines the mean plane. A unit square gives (0, 0, 2), so area 1.
        const Vec diag = cross(sub(p[2], p[0]), sub(p[3], p[1]));
        if (!(norm(diag) > 0)) {
            error("element " + std::to_string(e + 1) + " has no area");
            // The edges of a skipped element are not recorded, so its neighbours' sides towards it
            // count as boundary below.
            continue;
        }
        const Vec n = unit(diag);
        r.area += 0.5 * norm(diag);
        double sj_min = 1e300;
        for (int k = 0; k < 4; ++k) {
            const Vec e1 = sub(p[(k + 1) % 4], p[k]), e2 = sub(p[(k + 3) % 4], p[k]);
            // Both edges are flattened into the mean plane, so that warping does not enter the
            // corner's sine or angle.
            const Vec f1 = sub(e1, {dot(e1, n) * n[0], dot(e1, n) * n[1], dot(e1, n) * n[2]});
            const Vec f2 = sub(e2, {dot(e2, n) * n[0], dot(e2, n) * n[1], dot(e2, n) * n[2]});
            const double sj = dot(cross(f1, f2), n) / (norm(f1) * norm(f2));
            sj_min = std::min(sj_min, sj);
            double ang = std::acos(std::clamp(dot(f1, f2) / (norm(f1) * norm(f2)), -1.0, 1.0)) * 180.0 / M_PI;
            // acos cannot tell a reflex corner from a convex one; the negative sine does, turning
            // 150 into 210 degrees.
            if (sj < 0)
                ang = 360.0 - ang;
            r.min_angle = std::min(r.min_angle, ang);
            r.max_angle = std::max(r.max_angle, ang);
            const int from = el[static_cast<size_t>(k)], to = el[static_cast<size_t>((k + 1) % 4)];
            if (directed.count({from, to}))
                error("edge " + std::to_string(from + 1) + "-" + std::to_string(to + 1) +
                      " runs the same way in two elements");
            directed[{from, to}] = static_cast<int>(e);
        }
        // A straight corner, with sine 0, fails as well.
        if (!(sj_min > 0))
            error("element " + std::to_string(e + 1) + " is not strictly convex in its mean plane (scaled Jacobian " +
                  std::to_string(sj_min) + ")");
        r.min_scaled_jacobian = std::min(r.min_scaled_jacobian, sj_min);
        sj_sum += sj_min;
        const int side = dot(n, outward(region.surface, centroid)) > 0 ? 1 : -1;
        // With no winding prescribed, the first element that has an area sets it for the rest.
        if (winding == 0)
            winding = side;
        else if (side != winding)
            error("element " + std::to_string(e + 1) + " is wound against the others or the boundary");
    }
    // The mean of each element's worst corner, not of all corners.
    if (!mesh.elements.empty())
        r.mean_scaled_jacobian = sj_sum / static_cast<double>(mesh.elements.size());
    // Each element judged in its own mean plane.
    for (const std::string& e : degenerate_elements(mesh, {0, 0, 0}, region.min_corner_sine, &r.min_corner_sine))
        error(e);
    for (const std::string& e : nodes_inside_edges(mesh))
        error(e);

    std::map<int, int> boundary_next;
    for (const auto& [edge, element] : directed) {
        if (directed.count({edge.second, edge.first}))
            continue;
        const Vec& a = mesh.nodes[static_cast<size_t>(edge.first)];
        const Vec& b = mesh.nodes[static_cast<size_t>(edge.second)];
        if (!region.boundary.empty()) {
            // Both ends must lie on the same segment, so an edge cutting across a corner of the
            // boundary fails although each end is on it. Only the ends are tested, which lets a
            // chord stand for its piece of an arc.
            bool on = false;
            for (const Segment& s : region.boundary)
                on = on || (segment_distance(s, a) < region.boundary_tolerance &&
                            segment_distance(s, b) < region.boundary_tolerance);
            if (!on)
                error("one-element edge " + std::to_string(edge.first + 1) + "-" + std::to_string(edge.second + 1) +
                      " is not on the boundary");
        }
        // Each node can have one outgoing boundary edge here; at a branch the later edge replaces
        // the earlier for the walk.
        if (boundary_next.count(edge.first))
            error("boundary branches at node " + std::to_string(edge.first + 1));
        boundary_next[edge.first] = edge.second;
    }
    std::map<int, char> seen;
    for (const auto& [start, next] : boundary_next) {
        if (seen.count(start))
            continue;
        int at = start;
        size_t steps = 0;
        // Following the edges marks a whole loop, so later starts on it are passed over and it is
        // counted once.
        while (!seen.count(at) && steps++ <= boundary_next.size()) {
            seen[at] = 1;
            auto it = boundary_next.find(at);
            if (it == boundary_next.end()) {
                error("boundary is open at node " + std::to_string(at + 1));
                break;
            }
            at = it->second;
        }
        ++r.boundary_loops;
    }
    // A closed surface such as a full sphere has no one-element edges, so its region must ask for
    // 0 loops instead of the default 1.
    if (r.boundary_loops != region.boundary_loops)
        error("boundary has " + std::to_string(r.boundary_loops) + " loops, expected " +
              std::to_string(region.boundary_loops));
    // Without elements the starting values of 1e300 would otherwise reach the report.
    if (mesh.elements.empty())
        r.min_scaled_jacobian = r.min_angle = r.max_angle = 0;
    return r;
}

}  // namespace m3dcheck
