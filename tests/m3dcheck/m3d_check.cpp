/*
 * Reads a text file of four-node elements into a mesh and judges a mesh against the region it
 * should fill. Node numbers are 1-based in files and messages but 0-based inside, so the reader
 * subtracts one and each message adds it back. The checker records edges by direction and uses
 * that record to find the boundary, walk its loops and test inner lines. Separate measures of
 * corner and edge quality share the edge counts and corner geometry built by local helpers. Apart
 * from the reader, the functions index nodes without a range test, so element entries must already
 * be valid.
 */
#include "tests/m3dcheck/m3d_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace m3dcheck {

namespace {

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Right-handed: x cross y gives z. The sign of every corner test below rests on this.
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// Distance of p from a segment (line piece or arc of a circle).
double distance_to(const Segment& s, const Vec& p)
{
    if (!s.arc) {
        Vec d = sub(s.b, s.a);
        // Position of the foot of the perpendicular, 0 at s.a and 1 at s.b. The two ends must
        // differ, since the squared length is the divisor.
        double t = dot(sub(p, s.a), d) / dot(d, d);
        // Beyond an end the distance is taken to that end. For a line from (0,0,0) to (10,0,0) and
        // p at (13,4,0), t goes from 1.3 to 1 and the result is 5.
        t = std::clamp(t, 0.0, 1.0);
        Vec q = {s.a[0] + t * d[0], s.a[1] + t * d[1], s.a[2] + t * d[2]};
        return norm(sub(p, q));
    }
    double r = norm(sub(s.a, s.centre));
    double off_circle = std::fabs(norm(sub(p, s.centre)) - r);
    // On the circle; the arc's extent is left to the neighbouring segments' ends.
    double chord = norm(sub(s.b, s.a));
    // A point on the circle is at most 2r from s.a, so this cut drops only points well away; 1e300
    // then fails any tolerance test.
    if (norm(sub(p, s.a)) > 2 * r + chord)
        return 1e300;
    return off_circle;
}

// The format may use up to three floating-point conversions; printf ignores arguments left over.
// Text beyond 255 characters is cut.
std::string fmt(const char* f, double a, double b = 0, double c = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

}  // namespace

Segment line(Vec a, Vec b) { return {a, b, false, {}}; }
Segment arc(Vec a, Vec b, Vec centre) { return {a, b, true, centre}; }
// Joins each corner to the next and the last back to the first, so A, B, C gives AB, BC, CA. The
// first corner must not be repeated at the end, or a zero-length line results. No corners give no
// segments.
std::vector<Segment> polygon(const std::vector<Vec>& corners)
{
    std::vector<Segment> out;
    for (size_t i = 0; i < corners.size(); ++i)
        out.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
    return out;
}

// Empty exactly when no error was recorded.
std::string Report::text() const
{
    std::string t;
    for (const auto& e : errors)
        t += e + "\n";
    return t;
}

std::string Report::quality() const
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "scaled Jacobian min %.3f mean %.3f, angles %.1f-%.1f degrees", min_scaled_jacobian,
                  mean_scaled_jacobian, min_angle, max_angle);
    return buf;
}

// Returns an empty string on success and otherwise a message for the first problem. A file that
// cannot be opened leaves the mesh as it was; a later failure leaves it holding what was read up
// to that point.
std::string read_m3d(const std::string& path, Mesh* mesh)
{
    std::ifstream in(path);
    if (!in)
        return "cannot open " + path;
    *mesh = Mesh{};
    std::string line;
    if (!std::getline(in, mesh->title))
        return "no title line";
    // Block markers are compared whole, so a trailing space is enough to make the line a mismatch.
    if (!std::getline(in, line) || line != "NODES")
        return "line 2 is not NODES";
    while (std::getline(in, line) && line != "END_OF_NODES") {
        int number = 0;
        double x, y, z;
        char name[64] = "";
        // Four conversions are the number and the coordinates; the name is optional. The buffer
        // starts empty so that an unnamed node still adds an entry and node_names stays parallel
        // to nodes. The width 63 leaves room for the terminator.
        if (std::sscanf(line.c_str(), "Node : %d %lf %lf %lf %63s", &number, &x, &y, &z, name) < 4)
            return "bad node line: " + line;
        // Numbers must run 1, 2, 3 without gaps, which lets an element's node number serve
        // directly as an index plus one.
        if (number != static_cast<int>(mesh->nodes.size()) + 1)
            return "node numbers out of order: " + line;
        mesh->nodes.push_back({x, y, z});
        mesh->node_names.push_back(name);
    }
    // The loop above also stops at the end of the file, so the marker is tested again to tell the
    // two apart.
    if (line != "END_OF_NODES" || !std::getline(in, line) || line != "ELEMENTS")
        return "no ELEMENTS block";
    while (std::getline(in, line) && line != "END_OF_ELEMENTS") {
        int number = 0, n[4];
        char name[64] = "";
        if (std::sscanf(line.c_str(), "Element : %d %d %d %d %d %63s", &number, &n[0], &n[1], &n[2], &n[3], name) < 5)
            return "bad element line: " + line;
        if (number != static_cast<int>(mesh->elements.size()) + 1)
            return "element numbers out of order: " + line;
        std::array<int, 4> e{};
        for (int k = 0; k < 4; ++k) {
            // Later code indexes mesh.nodes with these values unchecked, so a bad number has to
            // stop here.
            if (n[k] < 1 || n[k] > static_cast<int>(mesh->nodes.size()))
                return "element node out of range: " + line;
            e[static_cast<size_t>(k)] = n[k] - 1;
        }
        mesh->elements.push_back(e);
        mesh->element_names.push_back(name);
    }
    if (line != "END_OF_ELEMENTS" || !std::getline(in, line) || line != "END")
        return "no END";
    // The newline that ends END is allowed, but one more line is refused, even an empty one.
    if (std::getline(in, line))
        return "data after END";
    return "";
}

// Divides each corner's Jacobian by the largest magnitude in its element, so neither element size
// nor the length of the normal matters. A parallelogram gives 1. The trapezoid (0,0), (4,0),
// (2,2), (0,2) has Jacobians 8, 8, 4, 4 and gives 0.5. A corner turned the wrong way gives a
// negative value, and an empty mesh gives 1.
double min_corner_jacobian_ratio(const Mesh& mesh, Vec normal)
{
    double worst = 1;
    for (const auto& el : mesh.elements) {
        double J[4], big = 0;
        for (size_t k = 0; k < 4; ++k) {
            const Vec& p = mesh.nodes[static_cast<size_t>(el[k])];
            const Vec& next = mesh.nodes[static_cast<size_t>(el[(k + 1) % 4])];
            // Adding 3 modulo 4 steps back one corner without going below zero.
            const Vec& prev = mesh.nodes[static_cast<size_t>(el[(k + 3) % 4])];
            J[k] = dot(cross(sub(next, p), sub(prev, p)), normal);
            big = std::max(big, std::fabs(J[k]));
        }
        // An element whose Jacobians are all zero has no scale to divide by and counts as -1, the
        // worst possible ratio.
        for (double j : J)
            worst = std::min(worst, big > 0 ? j / big : -1.0);
    }
    return worst;
}

// Compares each edge with the mean edge of its own element: a 1 by 3 rectangle has mean 2 and
// gives 0.5. An element with all its nodes in one place gives 0.
double min_edge_ratio(const Mesh& mesh)
{
    double worst = 1;
    for (const auto& el : mesh.elements) {
        double l[4], sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            l[k] = norm(sub(mesh.nodes[static_cast<size_t>(el[(k + 1) % 4])], mesh.nodes[static_cast<size_t>(el[k])]));
            sum += l[k];
        }
        for (double v : l)
            worst = std::min(worst, sum > 0 ? v / (sum / 4) : 0.0);
    }
    return worst;
}

namespace {

std::map<std::pair<int, int>, int> undirected_edge_counts(const Mesh& mesh)
{
    std::map<std::pair<int, int>, int> count;
    for (const auto& e : mesh.elements)
        for (size_t k = 0; k < 4; ++k) {
            const int a = e[k], b = e[(k + 1) % 4];
            // The smaller index goes first, so both directions of travel land on one key. In a
            // sound mesh a count of 1 is a boundary edge and 2 an interior one.
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    return count;
}

// The sine of each corner of one element about `normal` (the element's own mean plane when it
// is 0), negative where the corner turns the wrong way; and whether the outline forces it.
struct Corner {
    double sine, degrees;
    bool forced;
};
std::array<Corner, 4> corners_of(const Mesh& mesh, const std::array<int, 4>& el, Vec normal,
                                 const std::map<std::pair<int, int>, int>& uses)
{
    Vec p[4];
    for (size_t k = 0; k < 4; ++k)
        p[k] = mesh.nodes[static_cast<size_t>(el[k])];
    Vec n = normal;
    // The cross product of the diagonals is perpendicular to the mean plane even when the four
    // nodes are not coplanar. It is zero for a collapsed element, which the ln tests below catch.
    if (norm(n) == 0)
        n = cross(sub(p[2], p[0]), sub(p[3], p[1]));
    const double ln = norm(n);
    std::array<Corner, 4> out{};
    for (size_t k = 0; k < 4; ++k) {
        Vec e1 = sub(p[(k + 1) % 4], p[k]), e2 = sub(p[(k + 3) % 4], p[k]);
        // Takes away the part of each edge along the normal, so that the angle is measured in the
        // plane and warping does not alter it.
        if (ln > 0) {
            const Vec u = {n[0] / ln, n[1] / ln, n[2] / ln};
            const double a = dot(e1, u), b = dot(e2, u);
            e1 = {e1[0] - a * u[0], e1[1] - a * u[1], e1[2] - a * u[2]};
            e2 = {e2[0] - b * u[0], e2[1] - b * u[1], e2[2] - b * u[2]};
        }
        const double lengths = norm(e1) * norm(e2);
        Corner& c = out[k];
        // Dividing by both lengths leaves the sine alone, whatever the element's size. Where an
        // edge or the normal vanishes there is no angle, and -1 ranks the corner as worst.
        c.sine = lengths > 0 && ln > 0 ? dot(cross(e1, e2), n) / ln / lengths : -1.0;
        c.degrees = lengths > 0 ? std::acos(std::clamp(dot(e1, e2) / lengths, -1.0, 1.0)) * 180.0 / M_PI : 0.0;
        // acos cannot exceed 180 degrees, so the sign of the sine decides: 90 degrees with a sine
        // of -1 is really a 270 degree corner.
        if (c.sine < 0)
            c.degrees = 360.0 - c.degrees;
        const int at = el[k], next = el[(k + 1) % 4], prev = el[(k + 3) % 4];
        const auto once = [&](int a, int b) {
            const auto it = uses.find({std::min(a, b), std::max(a, b)});
            return it != uses.end() && it->second == 1;
        };
        // Both edges belong to this element alone, so it fills a corner of the outline by itself
        // and its angle is the outline's. Only angles under 90 degrees are excused; a wide corner
        // still counts as free.
        c.forced = once(at, next) && once(prev, at) && c.degrees < 90.0;
    }
    return out;
}

}  // namespace

// Scans the corners that the outline does not force. The comparison is strict, so the first of
// several equal corners is kept, and if none falls below the starting sine the default WorstCorner
// comes back. The stored element and node are 0-based.
WorstCorner worst_free_corner(const Mesh& mesh, Vec normal)
{
    const auto uses = undirected_edge_counts(mesh);
    WorstCorner worst;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto c = corners_of(mesh, mesh.elements[e], normal, uses);
        for (size_t k = 0; k < 4; ++k)
            if (!c[k].forced && c[k].sine < worst.sine)
                worst = {c[k].sine, static_cast<int>(e), mesh.elements[e][k], c[k].degrees};
    }
    return worst;
}

// Reports free corners whose sine lies from 0 up to bound, which catches flat corners as well as
// sharp ones: 2 and 178 degrees both have a sine of about 0.035. The result in worst also takes in
// negative sines that produce no message here, so it can be bad while the list is empty. It must
// point to a valid double.
std::vector<std::string> degenerate_elements(const Mesh& mesh, Vec normal, double bound, double* worst)
{
    std::vector<std::string> found;
    const auto uses = undirected_edge_counts(mesh);
    *worst = 1;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto& el = mesh.elements[e];
        const auto c = corners_of(mesh, el, normal, uses);
        // One message per element is enough, but the loop goes on so that worst still sees the
        // remaining corners.
        bool reported = false;
        for (size_t k = 0; k < 4; ++k) {
            if (c[k].forced)
                continue;
            *worst = std::min(*worst, c[k].sine);
            // A corner turned the wrong way is the convexity test's to report.
            if (!reported && c[k].sine >= 0 && c[k].sine < bound) {
                found.push_back("element " + std::to_string(e + 1) + " is degenerate: its corner at node " +
                                std::to_string(el[k] + 1) + fmt(" is %.3g degrees (sine %.3g)", c[k].degrees, c[k].sine));
                reported = true;
            }
        }
    }
    return found;
}

// Finds nodes lying on an edge without being one of its ends, as when one large element meets two
// small ones. Nodes are sorted into a grid with cells one mean edge wide, and each edge looks only
// at the cells around it instead of at the whole mesh.
std::vector<std::string> nodes_inside_edges(const Mesh& mesh)
{
    std::vector<std::string> found;
    const auto uses = undirected_edge_counts(mesh);
    if (uses.empty())
        return found;
    double mean = 0;
    for (const auto& [edge, count] : uses)
        mean += norm(sub(mesh.nodes[static_cast<size_t>(edge.second)], mesh.nodes[static_cast<size_t>(edge.first)]));
    // The lower limit keeps the cell size above zero when all edges have no length, since cell_of
    // divides by it.
    const double cell = std::max(mean / static_cast<double>(uses.size()), 1e-300);
    std::map<std::array<long long, 3>, std::vector<int>> grid;
    // floor rather than a plain cast, which would round towards zero and put -0.5 and 0.5 in the
    // same cell.
    const auto cell_of = [&](const Vec& p) {
        return std::array<long long, 3>{static_cast<long long>(std::floor(p[0] / cell)),
                                        static_cast<long long>(std::floor(p[1] / cell)),
                                        static_cast<long long>(std::floor(p[2] / cell))};
    };
    for (size_t i = 0; i < mesh.nodes.size(); ++i)
        grid[cell_of(mesh.nodes[i])].push_back(static_cast<int>(i));
    for (const auto& [edge, count] : uses) {
        const Vec& a = mesh.nodes[static_cast<size_t>(edge.first)];
        const Vec& b = mesh.nodes[static_cast<size_t>(edge.second)];
        const Vec d = sub(b, a);
        const double length = norm(d);
        if (!(length > 0))
            continue;
        std::array<long long, 3> lo = cell_of(a), hi = cell_of(b);
        for (size_t c = 0; c < 3; ++c)
            if (lo[c] > hi[c])
                std::swap(lo[c], hi[c]);
        // Limits the work per edge: a block of 10 by 10 by 10 cells is still searched, anything
        // larger is passed over.
        if ((hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > 1000)
            continue;  // an edge far longer than the mean: none in a sound mesh
        // One extra cell on each side finds nodes that sit slightly off the edge, just across a
        // cell border.
        for (long long x = lo[0] - 1; x <= hi[0] + 1; ++x)
            for (long long y = lo[1] - 1; y <= hi[1] + 1; ++y)
                for (long long z = lo[2] - 1; z <= hi[2] + 1; ++z) {
                    const auto it = grid.find({x, y, z});
                    if (it == grid.end())
                        continue;
                    for (int n : it->second) {
                        if (n == edge.first || n == edge.second)
                            continue;
                        const Vec ap = sub(mesh.nodes[static_cast<size_t>(n)], a);
                        const double t = dot(ap, d) / (length * length);
                        // Nodes in the first or last thousandth of the edge are taken as being at
                        // its ends, not inside it.
                        if (t <= 1e-3 || t >= 1 - 1e-3)
                            continue;
                        const double off = norm(sub(ap, {t * d[0], t * d[1], t * d[2]}));
                        // The limit scales with the edge: on one 2 units long, a node must be less
                        // than 0.0002 away to count.
                        if (off < 1e-4 * length) {
                            char buf[200];
                            std::snprintf(buf, sizeof buf, "node %d lies inside edge %d-%d (%.3g of its length off it)",
                                          n + 1, edge.first + 1, edge.second + 1, off / length);
                            found.push_back(buf);
                        }
                    }
                }
    }
    return found;
}

// Counts the edges used by a single element whose two ends lie on the segment within the
// tolerance. Which way the element runs along the edge makes no difference.
int boundary_edges_on(const Mesh& mesh, const Segment& segment, double tolerance)
{
    std::map<std::pair<int, int>, int> count;
    for (const auto& e : mesh.elements)
        for (int k = 0; k < 4; ++k) {
            int a = e[static_cast<size_t>(k)], b = e[static_cast<size_t>((k + 1) % 4)];
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    int n = 0;
    for (const auto& [edge, c] : count) {
        if (c != 1)
            continue;
        const Vec& p = mesh.nodes[static_cast<size_t>(edge.first)];
        const Vec& q = mesh.nodes[static_cast<size_t>(edge.second)];
        Vec mid = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        // The midpoint is not tested on an arc, because a straight edge cuts inside the curve:
        // with ends 90 degrees apart on a circle of radius 1, it lies 0.293 off the circle.
        if (distance_to(segment, p) < tolerance && distance_to(segment, q) < tolerance &&
            (segment.arc || distance_to(segment, mid) < tolerance))
            ++n;
    }
    return n;
}

// Collects findings instead of stopping at the first, so one run can show several faults. The
// element pass fills used and directed, and the boundary, inner line and node tests read them, so
// it has to come first. The region's normal must not be zero, and its segments must have length.
Report check(const Mesh& mesh, const Region& region)
{
    Report r;
    // The first 30 messages are kept and later ones dropped, so the count of errors is not a
    // measure of how bad the mesh is.
    auto error = [&](const std::string& e) {
        if (r.errors.size() < 30)
            r.errors.push_back(e);
    };
    const Vec n = [&] {
        Vec v = region.normal;
        double l = norm(v);
        return Vec{v[0] / l, v[1] / l, v[2] / l};
    }();
    // Lengths are judged against the region's own size, with the round-off of its place: the
    // same outline far from the origin is judged alike.
    Vec lo {1e300, 1e300, 1e300}, hi {-1e300, -1e300, -1e300};
    double reach = 0;
    for (const auto& b : region.boundaries)
        for (const auto& s : b)
            for (const Vec& p : {s.a, s.b})
                for (size_t k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                    reach = std::max(reach, std::fabs(p[k]));
                }
    double extent = 0;
    for (size_t k = 0; k < 3; ++k)
        extent = std::max(extent, hi[k] - lo[k]);
    // With tolerance 1e-9, an extent of 10 and coordinates near 1e6 this gives 1e-8 + 1e-7 =
    // 1.1e-7. The second term is the larger there, since rounding grows with distance from the
    // origin. Extents under 1 are treated as 1.
    const double tol = region.tolerance * std::max(extent, 1.0) + 1e-13 * reach;
    if (mesh.elements.empty())
        error("no elements");

    // Elements: four distinct nodes, strictly convex, counter-clockwise about the normal, and no
    // corner flatter than the bound save the outline's own sharp corners.
    for (const std::string& e : degenerate_elements(mesh, n, region.min_corner_sine, &r.min_corner_sine))
        error(e);
    double sj_sum = 0;
    r.min_scaled_jacobian = 1e300;
    r.min_angle = 1e300;
    r.max_angle = -1e300;
    std::vector<char> used(mesh.nodes.size(), 0);
    // Counter-clockwise neighbours run along their shared edge in opposite directions, so keeping
    // the direction reveals flipped and overlapping elements as well as the boundary.
    std::map<std::pair<int, int>, std::vector<int>> directed;  // (from, to) -> elements
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto& el = mesh.elements[e];
        // A sorted copy puts equal indexes side by side; el keeps its order, which the geometry
        // needs. An element that repeats a node is left out below, because its zero-length edge
        // would be a divisor.
        std::array<int, 4> s = el;
        std::sort(s.begin(), s.end());
        if (std::adjacent_find(s.begin(), s.end()) != s.end()) {
            error("element " + std::to_string(e + 1) + " repeats a node");
            continue;
        }
        double sj_min = 1e300;
        for (int k = 0; k < 4; ++k) {
            const Vec& p = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>(k)])];
            const Vec& next = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>((k + 1) % 4)])];
            const Vec& prev = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>((k + 3) % 4)])];
            Vec e1 = sub(next, p), e2 = sub(prev, p);
            // For a flat element this is the sine of the corner: 1 for a square, 0.5 at 30
            // degrees, and negative when the corner turns clockwise about the normal.
            double sj = dot(cross(e1, e2), n) / (norm(e1) * norm(e2));
            sj_min = std::min(sj_min, sj);
            double ang = std::acos(std::clamp(dot(e1, e2) / (norm(e1) * norm(e2)), -1.0, 1.0)) * 180.0 / M_PI;
            if (sj < 0)
                ang = 360.0 - ang;
            r.min_angle = std::min(r.min_angle, ang);
            r.max_angle = std::max(r.max_angle, ang);
            used[static_cast<size_t>(el[static_cast<size_t>(k)])] = 1;
            directed[{el[static_cast<size_t>(k)], el[static_cast<size_t>((k + 1) % 4)]}].push_back(static_cast<int>(e));
        }
        // Zero fails too: it means three successive nodes in a straight line.
        if (!(sj_min > 0))
            error("element " + std::to_string(e + 1) + " is not strictly convex and counter-clockwise" +
                  fmt(" (scaled Jacobian %g)", sj_min));

        r.min_scaled_jacobian = std::min(r.min_scaled_jacobian, sj_min);
        sj_sum += sj_min;
        // Area about the normal.
        const Vec& p0 = mesh.nodes[static_cast<size_t>(el[0])];
        const Vec& p1 = mesh.nodes[static_cast<size_t>(el[1])];
        const Vec& p2 = mesh.nodes[static_cast<size_t>(el[2])];
        const Vec& p3 = mesh.nodes[static_cast<size_t>(el[3])];
        // Half the cross product of the diagonals: the unit square gives (1,1) x (-1,1) = 2, hence
        // area 1. The value is signed, so a flipped element subtracts and shows up in the total.
        r.area += 0.5 * dot(cross(sub(p2, p0), sub(p3, p1)), n);
    }
    if (!mesh.elements.empty())
        r.mean_scaled_jacobian = sj_sum / static_cast<double>(mesh.elements.size());
    // Relative for ordinary regions: an area of 50 may be off by 5e-5. The floor, the smaller of 1
    // and the extent squared, keeps the limit above zero when the stated area is close to zero.
    if (std::fabs(r.area - region.area) > 1e-6 * std::max(std::fabs(region.area), std::min(1.0, extent * extent)))
        error(fmt("area %.12g, region %.12g", r.area, region.area));

    // Edges: interior ones twice in opposite directions, the rest on the boundary.
    std::map<int, std::vector<int>> boundary_out;  // boundary edges as from -> to
    std::map<int, int> boundary_in;
    for (const auto& [edge, list] : directed) {
        if (list.size() > 1)
            error("edge " + std::to_string(edge.first + 1) + "-" + std::to_string(edge.second + 1) +
                  " runs the same way in two elements");
        // An edge also run the other way is interior; what remains has an element on one side
        // only.
        if (directed.count({edge.second, edge.first}))
            continue;
        const Vec& p = mesh.nodes[static_cast<size_t>(edge.first)];
        const Vec& q = mesh.nodes[static_cast<size_t>(edge.second)];
        Vec mid = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        bool on = false;
        for (const auto& b : region.boundaries)
            for (const auto& s : b)
                if (distance_to(s, p) < tol && distance_to(s, q) < tol && (s.arc || distance_to(s, mid) < tol))
                    on = true;
        if (!on)
            error("one-element edge " + std::to_string(edge.first + 1) + "-" + std::to_string(edge.second + 1) +
                  " is not on the boundary");
        // Edges reported as off the boundary are recorded as well, so that the loops can still be
        // followed through them.
        boundary_out[edge.first].push_back(edge.second);
        ++boundary_in[edge.second];
    }
    // Loops that touch at a point leave and enter it as often; anything else branches.
    for (const auto& [node, out] : boundary_out)
        if (boundary_in[node] != static_cast<int>(out.size()))
            error("boundary branches at node " + std::to_string(node + 1));
    // Each loop walked on its own: where loops touch, the next edge of a loop is the first one
    // counter-clockwise from the edge it came in by (the one across the loop's own outside, on
    // its right; the region lies on the left).
    const Vec ex = [&] {
        // The helper axis must not be nearly parallel to the normal, or the cross product would
        // almost vanish. For n = (0,0,1) the x axis is used, giving ex = (0,1,0) and ey =
        // (-1,0,0).
        Vec a = std::fabs(n[0]) < 0.9 ? Vec {1, 0, 0} : Vec {0, 1, 0};
        a = cross(n, a);
        const double l = norm(a);
        return Vec {a[0] / l, a[1] / l, a[2] / l};
    }();
    const Vec ey = cross(n, ex);
    // Angle of an edge in the plane of ex and ey, from -pi to pi, growing counter-clockwise about
    // the normal.
    auto direction = [&](int from, int to) {
        const Vec d = sub(mesh.nodes[static_cast<size_t>(to)], mesh.nodes[static_cast<size_t>(from)]);
        return std::atan2(dot(d, ey), dot(d, ex));
    };
    std::map<std::pair<int, int>, bool> walked;
    for (const auto& [start, outs] : boundary_out)
        for (int first : outs) {
            if (walked[{start, first}])
                continue;
            int from = start, to = first;
            // Following the loop ends on meeting an edge already walked. The step count, tied to
            // the number of directed edges, is a second stop.
            for (size_t steps = 0; !walked[{from, to}] && steps <= directed.size(); ++steps) {
                walked[{from, to}] = true;
                const auto it = boundary_out.find(to);
                if (it == boundary_out.end()) {
                    error("boundary loop open at node " + std::to_string(to + 1));
                    break;
                }
                const double back = direction(to, from);
                int next = -1;
                double least = 1e300;
                for (int candidate : it->second) {
                    // Brought into the range above 0 up to a full turn, so going straight back is
                    // the last choice. In degrees: arriving eastwards, back is 180; a candidate at
                    // 90 turns by 270 and one at -90 turns by 90, so the latter is taken.
                    double turn = direction(to, candidate) - back;
                    while (turn <= 0)
                        turn += 2 * M_PI;
                    if (turn < least)
                        least = turn, next = candidate;
                }
                from = to;
                to = next;
            }
            ++r.boundary_loops;
        }
    // Each region boundary must appear as exactly one loop, so a missing or extra hole is caught
    // here even where the area happens to agree.
    if (r.boundary_loops != static_cast<int>(region.boundaries.size()))
        error("boundary loops " + std::to_string(r.boundary_loops) + ", region " +
              std::to_string(region.boundaries.size()));
    for (const auto& s : region.inner_lines) {
        // Every mesh node on the line splits it; the pieces between must be element edges.
        std::vector<std::pair<double, int>> on;
        // Not normalised, because the projections on it serve only to sort the nodes along the
        // line.
        Vec d = sub(s.b, s.a);
        for (size_t i = 0; i < mesh.nodes.size(); ++i)
            if (distance_to(s, mesh.nodes[i]) < tol)
                on.push_back({dot(sub(mesh.nodes[i], s.a), d), static_cast<int>(i)});
        std::sort(on.begin(), on.end());
        for (size_t k = 1; k < on.size(); ++k) {
            int a = on[k - 1].second, b = on[k].second;
            // One element on either side is enough here; the polylines below ask for one on each
            // side.
            if (!directed.count({a, b}) && !directed.count({b, a}))
                error("inner line piece " + std::to_string(a + 1) + "-" + std::to_string(b + 1) + " is not an element edge");
        }
    }

    for (const auto& polyline : region.polylines) {
        for (size_t v = 0; v < polyline.size(); ++v) {
            bool found = false;
            for (const Vec& n : mesh.nodes)
                found = found || norm(sub(n, polyline[v])) < tol;
            if (!found)
                error("tree line corner " + std::to_string(v + 1) + " is not a node");
        }
        for (size_t v = 1; v < polyline.size(); ++v) {
            const Segment s = line(polyline[v - 1], polyline[v]);
            std::vector<std::pair<double, int>> on;
            const Vec d = sub(s.b, s.a);
            for (size_t i = 0; i < mesh.nodes.size(); ++i)
                if (distance_to(s, mesh.nodes[i]) < tol)
                    on.push_back({dot(sub(mesh.nodes[i], s.a), d), static_cast<int>(i)});
            std::sort(on.begin(), on.end());
            // With fewer than two nodes the loop below has no pair to test, so the gap has to be
            // reported here.
            if (on.size() < 2)
                error("tree line piece " + std::to_string(v) + " holds fewer than two nodes");
            for (size_t k = 1; k < on.size(); ++k) {
                const int a = on[k - 1].second, b = on[k].second;
                auto forward = directed.find({a, b});
                auto backward = directed.find({b, a});
                const size_t nf = forward == directed.end() ? 0 : forward->second.size();
                const size_t nb = backward == directed.end() ? 0 : backward->second.size();
                // Requires exactly one element running each way, so the piece is an interior edge
                // with the mesh joined across it.
                if (nf != 1 || nb != 1)
                    error("tree line piece " + std::to_string(a + 1) + "-" + std::to_string(b + 1) + " is an edge of " +
                          std::to_string(nf) + " element(s) on one side and " + std::to_string(nb) + " on the other");
            }
        }
    }

    for (const std::string& e : nodes_inside_edges(mesh))
        error(e);

    // Nodes: none coincident, none unused, boundary nodes on their lines.
    std::unordered_map<long long, std::vector<int>> grid;
    // A cell is at least ten tolerances wide, so two nodes closer than the tolerance lie in the
    // same cell or in adjacent ones, and 27 cells cover the search.
    const double cell = std::max(tol * 10, 1e-12);
    auto key = [&](const Vec& p, int dx, int dy, int dz) {
        long long i = static_cast<long long>(std::floor(p[0] / cell)) + dx;
        long long j = static_cast<long long>(std::floor(p[1] / cell)) + dy;
        long long k = static_cast<long long>(std::floor(p[2] / cell)) + dz;
        // Different cells can share a key, so a hit is only a candidate until the real distance is
        // tested.
        return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
    };
    for (size_t i = 0; i < mesh.nodes.size(); ++i) {
        const Vec& p = mesh.nodes[i];
        if (!used[i])
            error("node " + std::to_string(i + 1) + " " + mesh.node_names[i] + " is in no element");
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(p, dx, dy, dz));
                    if (it == grid.end())
                        continue;
                    for (int j : it->second)
                        if (norm(sub(mesh.nodes[static_cast<size_t>(j)], p)) < tol)
                            error("nodes " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + " coincide");
                }
        // Added after the search, so a node never meets itself and a coincident pair is found from
        // its later node.
        grid[key(p, 0, 0, 0)].push_back(static_cast<int>(i));
    }
    for (const auto& [name, at] : region.named_points) {
        bool found = false;
        // Name and place must match on the same node: the right name elsewhere, or another name at
        // the point, does not count.
        for (size_t i = 0; i < mesh.nodes.size() && !found; ++i)
            found = mesh.node_names[i] == name && norm(sub(mesh.nodes[i], at)) < tol;
        if (!found)
            error("no node " + name + " at its point");
    }
    // Replaces the 1e300 starting values, which no element has overwritten, so that the quality
    // text stays readable.
    if (mesh.elements.empty())
        r.min_scaled_jacobian = r.min_angle = r.max_angle = 0;
    return r;
}

}  // namespace m3dcheck
