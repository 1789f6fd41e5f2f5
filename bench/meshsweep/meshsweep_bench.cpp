// A seeded sweep of random plane outlines with unequal steps on their sides (stars with reflex
// corners, L shapes, triangles, rectangles with a square or round hole of two or four arcs),
// each meshed through the loaded library as the program does, every written mesh judged by
// the independent checker. Counts meshes returned as success that are broken, refusals,
// internal errors, and how often the library's own check had to repair or refuse.
//   meshsweep_bench [count=300] [seed=108] [library=<bin>/libTessaline.so] [set=holes|plain|kinds|strip|touch]
// The plain set holds convex polygons with steps to 1:10 and rectangles with a short piece of a
// side in place of the stars, L shapes, triangles and holed rectangles. The kinds set holds thin
// strips whose long sides' steps differ 1:1.8 to 1:2.4 and exceed the width, combs, rectangles
// with up to eleven holes (squares, triangles, round), and outlines whose top is an arc cut with
// a piece of 5 to 40 mm.
// The touch set holds rectangles whose holes touch one another or the outline at single points.
// The strip set is one 17.3 x 0.51 strip, its sides' steps between a quarter of its width and
// three times it, the long sides' steps 1:1.5 to 1:3 apart; a mesh with an edge under 1 % of
// its element's mean is named with its shortest edge and that element's longest.
// MESHSWEEP_KIND=k sweeps only kind k of the set (still counted as kind k); MESHSWEEP_HOLES=n
// gives every holed rectangle of the kinds set n holes (1 to 11); MESHSWEEP_CASES=i,j,... meshes
// only those cases of the sweep (the others are drawn and passed over, so each is as in the
// whole sweep).
// MESHSWEEP_KEEP=folder keeps the .sur files of the broken and failed cases there, and of those
// slower than MESHSWEEP_SLOW seconds when that is set.
// MESHSWEEP_PEER=gmsh meshes each refused and each broken case with Gmsh as well (Debian package
// gmsh; the same outline, each curve cut into about as many pieces as its step gives,
// Frontal-Delaunay with full-quad Blossom recombination) and judges its mesh by the same
// checker: the cases refused by the library that Gmsh meshes cleanly, by kind. gmsh-all meshes
// every case with Gmsh, and also counts the cases Gmsh fails that the library meshes.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"

namespace {

std::string messages;
void keep_message(const char* text)
{
    messages += text;
}

struct Case {
    std::string sur;
    m3dcheck::Region region;
    // Round holes: centre and radius, their area then taken from the mesh's own nodes.
    struct Round {
        m3dcheck::Vec centre {};
        double radius = 0;
    };
    std::vector<Round> round_holes;
    // An arc side (bulging out): its area likewise taken from the mesh.
    bool arc_side = false;
    Round arc;
    std::string geo;  // the same outline for Gmsh
};

std::string num(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.12g", v);
    return b;
}

// From the first corner: far from the origin the products of coordinates would cancel.
double polygon_area(const std::vector<m3dcheck::Vec>& p)
{
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const auto& u = p[k];
        const auto& v = p[(k + 1) % p.size()];
        a += (u[0] - p[0][0]) * (v[1] - p[0][1]) - (v[0] - p[0][0]) * (u[1] - p[0][1]);
    }
    return 0.5 * a;
}

struct Builder {
    std::string points, curves, region_line, holes;
    int np = 0, nc = 0;
    // The same points and curves by name, for the Gmsh outline.
    std::map<std::string, std::array<double, 2>> at;
    struct Drawn {
        std::vector<std::string> through;  // ends, or start, middle and end of an arc
        double step = 0;
    };
    std::map<std::string, Drawn> drawn;
    std::string point(double x, double y)
    {
        const std::string name = "P" + std::to_string(++np);
        points += name + " " + num(x) + " " + num(y) + " 0\n";
        at[name] = {x, y};
        return name;
    }
    std::string line(const std::string& a, const std::string& b, double step)
    {
        const std::string name = "QL" + std::to_string(++nc);
        curves += name + " " + a + " " + b + " STEP " + num(step) + "\n";
        drawn[name] = {{a, b}, step};
        return name;
    }
    std::string arc(const std::string& a, const std::string& m, const std::string& b, double step)
    {
        const std::string name = "C" + std::to_string(++nc);
        curves += name + " " + a + " " + m + " " + b + " STEP " + num(step) + "\n";
        drawn[name] = {{a, m, b}, step};
        return name;
    }
    std::string text(const std::string& title) const
    {
        return title + "\nSTEP LINEAR\nPOINTS\n" + points + "CURVES\n" + curves + "SUBREGIONS\n" + region_line
               + " REF 0.25\n" + holes + "END\n";
    }
    std::string geo() const;
};

// Words of a line after the first `skip`.
std::vector<std::string> words(const std::string& line, int skip)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    for (int k = 0; in >> w; ++k)
        if (k >= skip)
            out.push_back(w);
    return out;
}

// Gmsh's full-quad recombination halves every piece of a curve, so each curve is cut into an
// even number of pieces near its length over its step; an arc is drawn as two circle arcs
// through its middle point (Gmsh takes none of half a turn or more).
std::string Builder::geo() const
{
    std::string g = "Mesh.Algorithm = 6;\nMesh.RecombinationAlgorithm = 3;\n";
    std::map<std::string, int> id;
    int next_point = 0, next_curve = 0;
    char buf[256];
    for (const auto& [name, p] : at) {
        id[name] = ++next_point;
        std::snprintf(buf, sizeof buf, "Point(%d) = {%.17g, %.17g, 0};\n", next_point, p[0], p[1]);
        g += buf;
    }
    const auto pieces = [](double length, double step) { return 2 * std::max(1L, std::lround(length / step / 2)) + 1; };
    // Each drawn curve as Gmsh curves from its first point to its last.
    std::map<std::string, std::vector<int>> as_gmsh;
    for (const auto& [name, d] : drawn) {
        const auto& a = at.at(d.through.front());
        const auto& b = at.at(d.through.back());
        if (d.through.size() == 2) {
            ++next_curve;
            std::snprintf(buf, sizeof buf, "Line(%d) = {%d, %d};\nTransfinite Curve{%d} = %ld;\n", next_curve,
                          id[d.through[0]], id[d.through[1]], next_curve,
                          pieces(std::hypot(b[0] - a[0], b[1] - a[1]), d.step));
            g += buf;
            as_gmsh[name] = {next_curve};
            continue;
        }
        const auto& m = at.at(d.through[1]);
        const double det = 2 * ((m[0] - a[0]) * (b[1] - a[1]) - (m[1] - a[1]) * (b[0] - a[0]));
        const double am = (m[0] - a[0]) * (m[0] + a[0]) + (m[1] - a[1]) * (m[1] + a[1]);
        const double ab = (b[0] - a[0]) * (b[0] + a[0]) + (b[1] - a[1]) * (b[1] + a[1]);
        const double cx = (am * (b[1] - a[1]) - ab * (m[1] - a[1])) / det;
        const double cy = (ab * (m[0] - a[0]) - am * (b[0] - a[0])) / det;
        const int centre = ++next_point;
        std::snprintf(buf, sizeof buf, "Point(%d) = {%.17g, %.17g, 0};\n", centre, cx, cy);
        g += buf;
        const double radius = std::hypot(a[0] - cx, a[1] - cy);
        for (int half = 0; half < 2; ++half) {
            const auto& p = half == 0 ? a : m;
            const auto& q = half == 0 ? m : b;
            const double turn = std::fabs(std::remainder(std::atan2(q[1] - cy, q[0] - cx) - std::atan2(p[1] - cy, p[0] - cx),
                                                         2 * M_PI));
            ++next_curve;
            std::snprintf(buf, sizeof buf, "Circle(%d) = {%d, %d, %d};\nTransfinite Curve{%d} = %ld;\n", next_curve,
                          id[d.through[static_cast<size_t>(half)]], centre, id[d.through[static_cast<size_t>(half) + 1]],
                          next_curve, pieces(radius * turn, d.step));
            g += buf;
            as_gmsh[name].push_back(next_curve);
        }
    }
    // Loops: each curve turned to follow the one before it.
    std::vector<std::vector<std::string>> loops {words(region_line, 2)};
    std::istringstream hole_lines(holes);
    for (std::string line; std::getline(hole_lines, line);)
        if (!words(line, 1).empty())
            loops.push_back(words(line, 1));
    std::string surface;
    for (size_t l = 0; l < loops.size(); ++l) {
        const auto& loop = loops[l];
        const auto first = [&](const std::string& c) { return drawn.at(c).through.front(); };
        const auto last = [&](const std::string& c) { return drawn.at(c).through.back(); };
        std::string here = loop.size() > 1 && (first(loop[0]) == first(loop[1]) || first(loop[0]) == last(loop[1]))
                               ? first(loop[0])
                               : last(loop[0]);
        here = here == first(loop[0]) ? last(loop[0]) : first(loop[0]);  // the start of the loop
        std::string ids;
        for (const std::string& c : loop) {
            const bool forward = first(c) == here;
            std::vector<int> parts = as_gmsh.at(c);
            if (!forward)
                std::reverse(parts.begin(), parts.end());
            for (int part : parts)
                ids += (ids.empty() ? "" : ", ") + std::to_string(forward ? part : -part);
            here = forward ? last(c) : first(c);
        }
        g += "Curve Loop(" + std::to_string(l + 1) + ") = {" + ids + "};\n";
        surface += (l ? ", " : "") + std::to_string(l + 1);
    }
    return g + "Plane Surface(1) = {" + surface + "};\nRecombine Surface{1};\n";
}

double pick_step(std::mt19937& rng, double scale)
{
    std::uniform_real_distribution<double> u(std::log(0.08), std::log(0.6));
    return scale * std::exp(u(rng));
}

// A closed outline of straight sides, counter-clockwise.
void outline(Builder& b, Case& c, const std::vector<m3dcheck::Vec>& corners, std::mt19937& rng, double scale)
{
    std::vector<std::string> names;
    for (const auto& p : corners)
        names.push_back(b.point(p[0], p[1]));
    b.region_line = "R1 PLANE";
    for (size_t k = 0; k < corners.size(); ++k)
        b.region_line += " " + b.line(names[k], names[(k + 1) % names.size()], pick_step(rng, scale));
    c.region.boundaries.push_back(m3dcheck::polygon(corners));
    c.region.area = polygon_area(corners);
}

Case make_case(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    Case c;
    Builder b;
    const double scale = 2 + 3 * u(rng);
    std::vector<m3dcheck::Vec> corners;
    if (kind == 0) {  // star with reflex corners
        const int n = 4 + static_cast<int>(u(rng) * 5);
        std::vector<double> angles;
        for (int k = 0; k < n; ++k)
            angles.push_back((k + 0.2 + 0.6 * u(rng)) * 2 * M_PI / n);
        for (double a : angles) {
            const double r = scale * (0.3 + 0.7 * u(rng)) / 2;
            corners.push_back({r * std::cos(a), r * std::sin(a), 0});
        }
        outline(b, c, corners, rng, scale);
    } else if (kind == 1) {  // L shape
        const double w = scale, h = scale * (0.6 + 0.6 * u(rng));
        const double cx = w * (0.25 + 0.5 * u(rng)), cy = h * (0.25 + 0.5 * u(rng));
        corners = {{0, 0, 0}, {w, 0, 0}, {w, cy, 0}, {cx, cy, 0}, {cx, h, 0}, {0, h, 0}};
        outline(b, c, corners, rng, scale);
    } else if (kind == 2) {  // triangle
        corners = {{0, 0, 0}, {scale, 0, 0}, {scale * (0.1 + 0.8 * u(rng)), scale * (0.3 + 0.5 * u(rng)), 0}};
        outline(b, c, corners, rng, scale);
    } else {  // rectangle with a hole
        const double w = scale, h = scale * (0.5 + 0.5 * u(rng));
        corners = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        outline(b, c, corners, rng, scale);
        const double r = std::min(w, h) * (0.1 + 0.15 * u(rng));
        const double x = r * 1.5 + (w - 3 * r) * u(rng), y = r * 1.5 + (h - 3 * r) * u(rng);
        const int holes = static_cast<int>(u(rng) * 3);
        std::string hole = "H1";
        if (holes == 0) {  // square
            std::vector<m3dcheck::Vec> sq = {
                {x - r, y - r, 0}, {x - r, y + r, 0}, {x + r, y + r, 0}, {x + r, y - r, 0}};
            std::vector<std::string> names;
            for (const auto& p : sq)
                names.push_back(b.point(p[0], p[1]));
            for (size_t k = 0; k < 4; ++k)
                hole += " " + b.line(names[k], names[(k + 1) % 4], pick_step(rng, scale) / 2);
            c.region.boundaries.push_back(m3dcheck::polygon(sq));
            c.region.area -= 4 * r * r;
        } else {  // round: two or four arcs
            const int arcs = holes == 1 ? 2 : 4;
            const int n = 2 * arcs;
            std::vector<std::string> names;
            std::vector<m3dcheck::Vec> on;
            for (int k = 0; k < n; ++k) {
                const double a = k * 2 * M_PI / n;
                on.push_back({x + r * std::cos(a), y + r * std::sin(a), 0});
                names.push_back(b.point(on.back()[0], on.back()[1]));
            }
            const double step = pick_step(rng, scale) / 3;
            std::vector<m3dcheck::Segment> loop;
            for (int k = 0; k < arcs; ++k) {
                hole += " " + b.arc(names[2 * k], names[2 * k + 1], names[(2 * k + 2) % n], step);
                loop.push_back(m3dcheck::arc(on[2 * k], on[(2 * k + 2) % n], {x, y, 0}));
            }
            c.region.boundaries.push_back(loop);
            c.round_holes.push_back({{x, y, 0}, r});
        }
        b.holes = hole + "\n";
    }
    c.sur = b.text("sweep case");
    c.geo = b.geo();
    return c;
}

// The plain set: convex polygons whose sides' steps differ up to 1:10 (even cases), and
// rectangles at one step with a short piece of 5 mm to 0.15 of the step cut out of one side, as
// a chain of members gives it (odd cases).
Case make_plain_case(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    Case c;
    Builder b;
    const double scale = 2 + 3 * u(rng);
    std::vector<m3dcheck::Vec> corners;
    if (kind % 2 == 0) {
        const int n = 3 + static_cast<int>(u(rng) * 6);
        for (int k = 0; k < n; ++k) {
            const double a = (k + 0.2 + 0.6 * u(rng)) * 2 * M_PI / n;
            corners.push_back({scale * std::cos(a) / 2, scale * std::sin(a) / 2, 0});
        }
        const double base = scale * (0.05 + 0.25 * u(rng));
        std::vector<std::string> names;
        for (const auto& p : corners)
            names.push_back(b.point(p[0], p[1]));
        b.region_line = "R1 PLANE";
        for (size_t k = 0; k < corners.size(); ++k)
            b.region_line += " " + b.line(names[k], names[(k + 1) % names.size()], base * (0.1 + 0.9 * u(rng)));
    } else {
        const double w = scale, h = scale * (0.4 + 0.6 * u(rng)), step = scale * (0.05 + 0.1 * u(rng));
        const double piece = 0.005 + (0.15 * step - 0.005) * u(rng);
        const double at = step + (w - 2 * step - piece) * u(rng);
        corners = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {at + piece, h, 0}, {at, h, 0}, {0, h, 0}};
        std::vector<std::string> names;
        for (const auto& p : corners)
            names.push_back(b.point(p[0], p[1]));
        b.region_line = "R1 PLANE";
        for (size_t k = 0; k < corners.size(); ++k)
            b.region_line += " " + b.line(names[k], names[(k + 1) % names.size()], step);
    }
    c.region.boundaries.push_back(m3dcheck::polygon(corners));
    c.region.area = polygon_area(corners);
    c.sur = b.text("sweep case");
    c.geo = b.geo();
    return c;
}

Case make_strip_case(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    Case c;
    Builder b;
    const double length = 17.3, width = 0.51;
    const auto side_step = [&] { return width * std::exp(std::log(0.25) + (std::log(3.0) - std::log(0.25)) * u(rng)); };
    const double fine = side_step(), coarse = fine * (1.5 + 1.5 * u(rng));
    const bool fine_below = u(rng) < 0.5;
    const std::vector<m3dcheck::Vec> corners = {{0, 0, 0}, {length, 0, 0}, {length, width, 0}, {0, width, 0}};
    const double steps[4] = {fine_below ? fine : coarse, side_step(), fine_below ? coarse : fine, side_step()};
    std::vector<std::string> names;
    for (const auto& p : corners)
        names.push_back(b.point(p[0], p[1]));
    b.region_line = "R1 PLANE";
    for (size_t k = 0; k < 4; ++k)
        b.region_line += " " + b.line(names[k], names[(k + 1) % 4], steps[k]);
    c.region.boundaries.push_back(m3dcheck::polygon(corners));
    c.region.area = length * width;
    c.sur = b.text("sweep case");
    c.geo = b.geo();
    return c;
}

// The shortest edge of the mesh and the longest edge of its element.
std::pair<double, double> shortest_edge(const m3dcheck::Mesh& mesh)
{
    std::pair<double, double> found {1e300, 0};
    for (const auto& el : mesh.elements) {
        double lo = 1e300, hi = 0;
        for (size_t k = 0; k < 4; ++k) {
            const auto& p = mesh.nodes[static_cast<size_t>(el[k])];
            const auto& n = mesh.nodes[static_cast<size_t>(el[(k + 1) % 4])];
            const double l = std::hypot(n[0] - p[0], n[1] - p[1]);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        if (lo < found.first)
            found = {lo, hi};
    }
    return found;
}

// Nodes of the mesh on a circle, in order of angle.
std::vector<std::pair<double, m3dcheck::Vec>> on_circle(const Case::Round& c, const m3dcheck::Mesh& mesh)
{
    std::vector<std::pair<double, m3dcheck::Vec>> on;
    for (const auto& p : mesh.nodes) {
        const double d = std::hypot(p[0] - c.centre[0], p[1] - c.centre[1]);
        if (std::fabs(d - c.radius) < 1e-7 * (1 + c.radius))
            on.push_back({std::atan2(p[1] - c.centre[1], p[0] - c.centre[0]), p});
    }
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return on;
}

// With round holes or an arc side the region's area is that of the mesh's own nodes on them.
void curved_area_from_mesh(Case& c, const m3dcheck::Mesh& mesh)
{
    for (const Case::Round& h : c.round_holes) {
        std::vector<m3dcheck::Vec> poly;
        for (const auto& o : on_circle(h, mesh))
            poly.push_back(o.second);
        c.region.area -= polygon_area(poly);
    }
    if (c.arc_side) {
        // The segment between the arc's chord and its nodes (all above the chord's ends).
        std::vector<m3dcheck::Vec> poly;
        for (const auto& o : on_circle(c.arc, mesh))
            if (o.second[1] > c.arc.centre[1])
                poly.push_back(o.second);
        c.region.area += polygon_area(poly);
    }
}

// The kinds set: thin strips with unequal steps on their long sides, combs, rectangles with up
// to eleven holes, and outlines whose top is an arc cut with a short piece.
Case make_kinds_case(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    Case c;
    Builder b;
    const double scale = 2 + 3 * u(rng);
    std::vector<m3dcheck::Vec> corners;
    std::vector<double> steps;
    if (kind == 0) {  // strip
        const double length = scale * (2 + 3 * u(rng)), width = scale * (0.04 + 0.1 * u(rng));
        const double fine = width * (1.05 + 1.5 * u(rng)), coarse = fine * (1.8 + 0.6 * u(rng));
        const bool fine_below = u(rng) < 0.5;
        corners = {{0, 0, 0}, {length, 0, 0}, {length, width, 0}, {0, width, 0}};
        steps = {fine_below ? fine : coarse, width * (0.5 + 0.5 * u(rng)), fine_below ? coarse : fine,
                 width * (0.5 + 0.5 * u(rng))};
    } else if (kind == 1) {  // comb
        const int teeth = 2 + static_cast<int>(u(rng) * 4);
        const double tooth = scale * (0.1 + 0.15 * u(rng)), gap = scale * (0.05 + 0.15 * u(rng));
        const double base = scale * (0.1 + 0.2 * u(rng)), height = scale * (0.3 + 0.7 * u(rng));
        const double w = teeth * tooth + (teeth - 1) * gap;
        const double step = std::min(tooth, base) * (0.3 + 0.5 * u(rng));
        corners = {{0, 0, 0}, {w, 0, 0}};
        for (int t = teeth - 1; t >= 0; --t) {
            const double x = t * (tooth + gap);
            corners.push_back({x + tooth, base + height, 0});
            corners.push_back({x, base + height, 0});
            if (t > 0) {
                corners.push_back({x, base, 0});
                corners.push_back({x - gap, base, 0});
            }
        }
        for (size_t k = 0; k < corners.size(); ++k)
            steps.push_back(step * (1 + u(rng)));
    } else if (kind == 2) {  // rectangle with up to eleven holes
        const double w = scale * 2, h = scale * (0.8 + 0.6 * u(rng));
        corners = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        const double step = scale * (0.05 + 0.1 * u(rng));
        std::vector<std::string> names;
        for (const auto& p : corners)
            names.push_back(b.point(p[0], p[1]));
        b.region_line = "R1 PLANE";
        for (size_t k = 0; k < 4; ++k)
            b.region_line += " " + b.line(names[k], names[(k + 1) % 4], step * (1 + 0.5 * u(rng)));
        c.region.boundaries.push_back(m3dcheck::polygon(corners));
        c.region.area = w * h;
        int holes = 1 + static_cast<int>(u(rng) * 11);
        if (const char* forced = std::getenv("MESHSWEEP_HOLES"))
            holes = std::clamp(std::atoi(forced), 1, 11);
        const int cols = 4, rows = 3;
        const double cw = w / cols, ch = h / rows;
        std::vector<int> cells(cols * rows);
        for (int k = 0; k < cols * rows; ++k)
            cells[static_cast<size_t>(k)] = k;
        std::shuffle(cells.begin(), cells.end(), rng);
        for (int k = 0; k < holes; ++k) {
            const int cell = cells[static_cast<size_t>(k)];
            const double x = (cell % cols + 0.5) * cw, y = (cell / cols + 0.5) * ch;
            const double r = std::min(cw, ch) * (0.15 + 0.2 * u(rng));
            const double hs = step * (0.4 + 0.6 * u(rng));
            std::string hole = "H" + std::to_string(k + 1);
            const int shape = static_cast<int>(u(rng) * 3);
            if (shape < 2) {  // square or triangle, clockwise
                std::vector<m3dcheck::Vec> poly;
                if (shape == 0)
                    poly = {{x - r, y - r, 0}, {x - r, y + r, 0}, {x + r, y + r, 0}, {x + r, y - r, 0}};
                else
                    poly = {{x - r, y - r, 0}, {x + r * (u(rng) - 0.5), y + r, 0}, {x + r, y - r, 0}};
                std::vector<std::string> hn;
                for (const auto& p : poly)
                    hn.push_back(b.point(p[0], p[1]));
                for (size_t j = 0; j < poly.size(); ++j)
                    hole += " " + b.line(hn[j], hn[(j + 1) % poly.size()], hs);
                c.region.boundaries.push_back(m3dcheck::polygon(poly));
                c.region.area += polygon_area(poly);  // clockwise: negative
            } else {  // round, four arcs
                std::vector<std::string> hn;
                std::vector<m3dcheck::Vec> on;
                for (int j = 0; j < 8; ++j) {
                    const double a = j * M_PI / 4;
                    on.push_back({x + r * std::cos(a), y + r * std::sin(a), 0});
                    hn.push_back(b.point(on.back()[0], on.back()[1]));
                }
                std::vector<m3dcheck::Segment> loop;
                for (int j = 0; j < 4; ++j) {
                    hole += " " + b.arc(hn[2 * j], hn[2 * j + 1], hn[(2 * j + 2) % 8], hs);
                    loop.push_back(m3dcheck::arc(on[2 * j], on[(2 * j + 2) % 8], {x, y, 0}));
                }
                c.region.boundaries.push_back(loop);
                c.round_holes.push_back({{x, y, 0}, r});
            }
            b.holes += hole + "\n";
        }
        c.sur = b.text("sweep case");
    c.geo = b.geo();
        return c;
    } else {  // arc top cut with a short piece
        const double w = 6 + 6 * u(rng), h = 2 + 3 * u(rng), radius = w * (0.6 + 0.4 * u(rng));
        const double rise = radius - std::sqrt(radius * radius - w * w / 4);
        const m3dcheck::Vec centre {w / 2, h + rise - radius, 0};
        const double piece = 0.005 + 0.035 * u(rng);
        const double a_end = std::atan2(h - centre[1], w - centre[0]), a_start = M_PI - a_end;
        const double a_cut = a_end + (a_start - a_end) * (0.2 + 0.6 * u(rng));
        const double a_piece = a_cut + piece / radius;
        auto at = [&](double a) {
            return m3dcheck::Vec {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a), 0};
        };
        const double step = 0.2 + 0.4 * u(rng);
        const std::string p1 = b.point(0, 0), p2 = b.point(w, 0), p3 = b.point(w, h);
        const m3dcheck::Vec q1 = at((a_end + a_cut) / 2), q2 = at(a_cut), q3 = at((a_cut + a_piece) / 2),
                            q4 = at(a_piece), q5 = at((a_piece + a_start) / 2);
        const std::string m1 = b.point(q1[0], q1[1]), c1 = b.point(q2[0], q2[1]), m2 = b.point(q3[0], q3[1]),
                          c2 = b.point(q4[0], q4[1]), m3 = b.point(q5[0], q5[1]), p4 = b.point(0, h);
        b.region_line = "R1 PLANE " + b.line(p1, p2, step) + " " + b.line(p2, p3, step) + " " + b.arc(p3, m1, c1, step)
                        + " " + b.arc(c1, m2, c2, step) + " " + b.arc(c2, m3, p4, step) + " " + b.line(p4, p1, step);
        c.region.boundaries.push_back({m3dcheck::line({0, 0, 0}, {w, 0, 0}), m3dcheck::line({w, 0, 0}, {w, h, 0}),
                                       m3dcheck::arc({w, h, 0}, q2, centre), m3dcheck::arc(q2, q4, centre),
                                       m3dcheck::arc(q4, {0, h, 0}, centre), m3dcheck::line({0, h, 0}, {0, 0, 0})});
        c.region.area = w * h;
        c.arc_side = true;
        c.arc = {centre, radius};
        c.sur = b.text("sweep case");
    c.geo = b.geo();
        return c;
    }
    std::vector<std::string> names;
    for (const auto& p : corners)
        names.push_back(b.point(p[0], p[1]));
    b.region_line = "R1 PLANE";
    for (size_t k = 0; k < corners.size(); ++k)
        b.region_line += " " + b.line(names[k], names[(k + 1) % names.size()], steps[k]);
    c.region.boundaries.push_back(m3dcheck::polygon(corners));
    c.region.area = polygon_area(corners);
    c.sur = b.text("sweep case");
    c.geo = b.geo();
    return c;
}

// The touch set: outlines whose loops meet at single points, as openings that meet at a corner
// draw them. Kind 0: a square and a triangular hole sharing a corner; 1: a diamond or triangle
// standing on a point of the bottom side; 2: three holes in a row, each touching the next at a
// corner; 3: a hole standing on the bottom side with a second hole touching its top.
Case make_touch_case(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    Case c;
    Builder b;
    const double scale = 2 + 3 * u(rng);
    const double w = scale * 2, h = scale * (0.8 + 0.6 * u(rng));
    const double step = scale * (0.03 + 0.07 * u(rng));
    auto side_step = [&] { return step * (0.7 + 0.8 * u(rng)); };
    // The outline, with a point on its bottom side at x = foot when foot > 0.
    const double foot = kind == 1 || kind == 3 ? w * (0.3 + 0.4 * u(rng)) : 0;
    std::vector<m3dcheck::Vec> corners = {{0, 0, 0}};
    if (foot > 0)
        corners.push_back({foot, 0, 0});
    for (const m3dcheck::Vec& p : std::vector<m3dcheck::Vec> {{w, 0, 0}, {w, h, 0}, {0, h, 0}})
        corners.push_back(p);
    std::vector<std::string> names;
    for (const auto& p : corners)
        names.push_back(b.point(p[0], p[1]));
    b.region_line = "R1 PLANE";
    for (size_t k = 0; k < corners.size(); ++k)
        b.region_line += " " + b.line(names[k], names[(k + 1) % names.size()], side_step());
    c.region.boundaries.push_back(m3dcheck::polygon(corners));
    c.region.area = polygon_area(corners);
    // Holes given clockwise by their corners; a corner already drawn is named, not drawn again.
    std::map<std::pair<double, double>, std::string> drawn;
    for (size_t k = 0; k < corners.size(); ++k)
        drawn[{corners[k][0], corners[k][1]}] = names[k];
    int holes = 0;
    auto hole = [&](const std::vector<m3dcheck::Vec>& poly) {
        std::vector<std::string> hn;
        for (const auto& p : poly) {
            auto [it, added] = drawn.emplace(std::make_pair(p[0], p[1]), "");
            if (added)
                it->second = b.point(p[0], p[1]);
            hn.push_back(it->second);
        }
        std::string line = "H" + std::to_string(++holes);
        const double hs = step * (0.5 + 0.7 * u(rng));
        for (size_t j = 0; j < poly.size(); ++j)
            line += " " + b.line(hn[j], hn[(j + 1) % poly.size()], hs);
        b.holes += line + "\n";
        c.region.boundaries.push_back(m3dcheck::polygon(poly));
        c.region.area += polygon_area(poly);  // clockwise: negative
    };
    const double r = std::min(w, h) * (0.12 + 0.1 * u(rng));
    if (kind == 0) {
        const double x = w * (0.25 + 0.2 * u(rng)), y = h * (0.25 + 0.1 * u(rng));
        const m3dcheck::Vec shared {x + r, y + r, 0};
        hole({{x - r, y - r, 0}, {x - r, y + r, 0}, shared, {x + r, y - r, 0}});
        hole({shared, {x + r * (1 + 0.6 * u(rng)), y + r * (2 + 0.5 * u(rng)), 0},
              {x + r * (2.2 + 0.6 * u(rng)), y + r * (1.2 + 0.5 * u(rng)), 0}});
    } else if (kind == 1) {
        const double top = r * (1.5 + u(rng));
        if (u(rng) < 0.5)
            hole({{foot, 0, 0}, {foot - r, top / 2, 0}, {foot, top, 0}, {foot + r, top / 2, 0}});
        else
            hole({{foot, 0, 0}, {foot - r * (0.5 + u(rng)), top, 0}, {foot + r * (0.5 + u(rng)), top, 0}});
    } else if (kind == 2) {
        double x = w * 0.12, y = h * (0.3 + 0.2 * u(rng));
        const double s = std::min(w * 0.2, h * 0.3) * (0.7 + 0.3 * u(rng));
        for (int k = 0; k < 3; ++k) {
            hole({{x, y, 0}, {x + s / 2, y + s * (0.6 + 0.3 * u(rng)), 0}, {x + s, y, 0}, {x + s / 2, y - s * 0.5, 0}});
            x += s;
        }
    } else {
        const double top = r * (1.5 + u(rng));
        hole({{foot, 0, 0}, {foot - r, top / 2, 0}, {foot, top, 0}, {foot + r, top / 2, 0}});
        const double s = r * (0.5 + 0.4 * u(rng));
        hole({{foot, top, 0}, {foot - s, top + s, 0}, {foot + s * (0.2 + u(rng)), top + 1.5 * s, 0}});
    }
    c.sur = b.text("sweep case");
    c.geo = b.geo();
    return c;
}

// Degenerate corners, which the checker lets pass. An edge under 1 % of its element's mean is
// counted on its own (`short_edge`): a fault only where the corner Jacobians fail too.
std::string degenerate(const m3dcheck::Mesh& mesh, bool* short_edge)
{
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto& el = mesh.elements[e];
        double J[4], big = 0, lo = 1e300, edge_min = 1e300, edge_sum = 0;
        for (int k = 0; k < 4; ++k) {
            const auto& p = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>(k)])];
            const auto& n = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>((k + 1) % 4)])];
            const auto& q = mesh.nodes[static_cast<size_t>(el[static_cast<size_t>((k + 3) % 4)])];
            J[k] = (n[0] - p[0]) * (q[1] - p[1]) - (n[1] - p[1]) * (q[0] - p[0]);
            big = std::max(big, std::fabs(J[k]));
            lo = std::min(lo, J[k]);
            const double l = std::hypot(n[0] - p[0], n[1] - p[1]);
            edge_min = std::min(edge_min, l);
            edge_sum += l;
        }
        if (lo <= 1e-3 * big)
            return "element " + std::to_string(e + 1) + " has a corner Jacobian of " + num(lo / big)
                   + " of its largest";
        if (edge_min < 1e-2 * edge_sum / 4)
            *short_edge = true;
    }
    return "";
}

// The worst corner of a mesh in degrees from flat (0 or 180), in buckets.
constexpr double CORNER_BUCKETS[] = {0.5, 1, 2, 3, 5, 10};
constexpr int CORNER_BUCKET_COUNT = 7;
int corner_bucket(double sine)
{
    const double degrees = std::asin(std::clamp(sine, -1.0, 1.0)) * 180 / M_PI;
    int b = 0;
    while (b < CORNER_BUCKET_COUNT - 1 && degrees >= CORNER_BUCKETS[b])
        ++b;
    return b;
}
int worst_corner_histogram[CORNER_BUCKET_COUNT] = {};

// Every digit a double holds: a point moved far from the origin keeps its place.
std::string exact(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The same case moved by `place` along x and y and drawn `unit` times larger: its points and
// steps in the .sur, and what the checker holds it to.
Case moved(const Case& c, double place, double unit)
{
    Case m = c;
    const auto at = [&](m3dcheck::Vec p) { return m3dcheck::Vec {p[0] * unit + place, p[1] * unit + place, p[2] * unit}; };
    for (auto& loop : m.region.boundaries)
        for (auto& seg : loop) {
            seg.a = at(seg.a);
            seg.b = at(seg.b);
            seg.centre = at(seg.centre);
        }
    m.region.area *= unit * unit;
    for (auto& h : m.round_holes) {
        h.centre = at(h.centre);
        h.radius *= unit;
    }
    m.arc.centre = at(m.arc.centre);
    m.arc.radius *= unit;
    const auto number = [](const std::string& w) {
        double v = 0;
        std::from_chars(w.data(), w.data() + w.size(), v);
        return v;
    };
    std::istringstream in(c.sur);
    std::string out, section;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = words(line, 0);
        if (!w.empty() && (w[0] == "POINTS" || w[0] == "CURVES" || w[0] == "SUBREGIONS" || w[0] == "END"))
            section = w[0];
        else if (section == "POINTS" && w.size() >= 4) {
            const m3dcheck::Vec p = at({number(w[1]), number(w[2]), number(w[3])});
            line = w[0] + " " + exact(p[0]) + " " + exact(p[1]) + " " + exact(p[2]);
        } else if (section == "CURVES") {
            for (size_t k = 0; k + 1 < w.size(); ++k)
                if (w[k] == "STEP")
                    w[k + 1] = exact(number(w[k + 1]) * unit);
            line.clear();
            for (const std::string& word : w)
                line += (line.empty() ? "" : " ") + word;
        }
        out += line + "\n";
    }
    m.sur = out;
    return m;
}

// Gmsh's mesh of the case: empty when it is sound by the same checker, else why not.
std::string gmsh_verdict(Case c, const std::filesystem::path& dir, int i)
{
    const std::string geo = (dir / ("peer" + std::to_string(i) + ".geo")).string();
    const std::string msh = (dir / ("peer" + std::to_string(i) + ".msh")).string();
    std::ofstream(geo) << c.geo;
    std::filesystem::remove(msh);
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const rlimit cpu {60, 60};
        ::setrlimit(RLIMIT_CPU, &cpu);
        execlp("gmsh", "gmsh", "-2", geo.c_str(), "-format", "msh2", "-o", msh.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "Gmsh failed";
    // Quadrilaterals only, numbered afresh over the nodes they use.
    std::ifstream in(msh);
    std::map<long, m3dcheck::Vec> all;
    std::map<long, int> used;
    m3dcheck::Mesh mesh;
    std::vector<std::array<long, 4>> quads;
    int triangles = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == "$Nodes") {
            long n = 0, id = 0;
            in >> n;
            for (long k = 0; k < n; ++k) {
                m3dcheck::Vec p {};
                in >> id >> p[0] >> p[1] >> p[2];
                all[id] = p;
            }
        } else if (line == "$Elements") {
            long n = 0;
            in >> n;
            std::getline(in, line);
            for (long k = 0; k < n && std::getline(in, line); ++k) {
                std::istringstream e(line);
                long id = 0, type = 0, tags = 0, skip = 0;
                e >> id >> type >> tags;
                for (long t = 0; t < tags; ++t)
                    e >> skip;
                triangles += type == 2 ? 1 : 0;
                if (type == 3) {
                    std::array<long, 4> q {};
                    for (long& v : q)
                        e >> v;
                    quads.push_back(q);
                }
            }
        }
    }
    if (quads.empty())
        return "Gmsh wrote no quadrilaterals";
    if (triangles > 0)
        return "Gmsh left " + std::to_string(triangles) + " triangles";
    double signed_area = 0;
    for (const auto& q : quads) {
        std::array<int, 4> el {};
        for (size_t k = 0; k < 4; ++k) {
            auto [it, added] = used.emplace(q[k], static_cast<int>(mesh.nodes.size()));
            if (added) {
                mesh.nodes.push_back(all[q[k]]);
                mesh.node_names.push_back("N");
            }
            el[k] = it->second;
        }
        for (size_t k = 0; k < 4; ++k) {
            const auto& a = mesh.nodes[static_cast<size_t>(el[k])];
            const auto& b = mesh.nodes[static_cast<size_t>(el[(k + 1) % 4])];
            signed_area += a[0] * b[1] - b[0] * a[1];
        }
        mesh.elements.push_back(el);
        mesh.element_names.push_back("R1");
    }
    // Gmsh winds its elements by the surface's own normal.
    if (signed_area < 0)
        for (auto& el : mesh.elements)
            std::swap(el[1], el[3]);
    curved_area_from_mesh(c, mesh);
    const m3dcheck::Report r = m3dcheck::check(mesh, c.region);
    bool short_edge = false;
    return r.ok() ? degenerate(mesh, &short_edge) : "Gmsh: " + r.errors.front();
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 108u;
    const std::string library = argc > 3 ? argv[3] : std::string(TRELVO_BIN_DIR) + "/libTessaline.so";
    const std::string set = argc > 4 ? argv[4] : "holes";
    const bool plain = set == "plain", kinds = set == "kinds", strip = set == "strip", touch = set == "touch";
    const char* only_kind = std::getenv("MESHSWEEP_KIND");
    const char* only_cases = std::getenv("MESHSWEEP_CASES");
    void* lib = dlopen(library.c_str(), RTLD_NOW);
    if (lib == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(lib, "SetMessageCallback"));
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(lib, "GenerateQuads"));
    set_callback(keep_message);
    const char* keep = std::getenv("MESHSWEEP_KEEP");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("meshsweep-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937 rng(seed);
    const char* peer_option = std::getenv("MESHSWEEP_PEER");
    const std::string peer = peer_option ? peer_option : "";
    if (!peer.empty() && std::system("gmsh --version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "Gmsh not found (Debian package gmsh)\n");
        return 2;
    }
    // By kind: refused (or broken) by the library and meshed cleanly by Gmsh; and with gmsh-all,
    // the cases Gmsh fails, of them those the library meshes soundly.
    int peer_clean_of_kind[4] = {}, peer_failed_of_kind[4] = {}, peer_only_fails_of_kind[4] = {};
    int refused_of_kind[4] = {}, worst_case = -1, one_step = 0;
    double worst_seconds = 0;
    int sound = 0, broken = 0, refused = 0, internal = 0, repaired = 0, check_refused = 0, short_edges = 0;
    int errors_on_success = 0;
    // MESHSWEEP_ALSO=1e5,1e6,mm,km meshes each case again moved that far along x and y, or drawn
    // in millimetres or kilometres, and counts the cases whose verdict or element count differs.
    struct Variant {
        std::string tag;
        double place, unit;
        int verdicts = 0, counts = 0;
    };
    std::vector<Variant> variants;
    if (const char* also = std::getenv("MESHSWEEP_ALSO"))
        for (const std::string& tag : words(std::string(also) + ",", 0)) {
            std::string rest = tag;
            for (size_t at = rest.find(','); at != std::string::npos; at = rest.find(',')) {
                const std::string t = rest.substr(0, at);
                rest = rest.substr(at + 1);
                if (t == "mm")
                    variants.push_back({t, 0, 1000});
                else if (t == "km")
                    variants.push_back({t, 0, 0.001});
                else if (!t.empty())
                    variants.push_back({t, std::atof(t.c_str()), 1});
            }
        }
    // A case meshed and judged: its verdict and element count.
    const auto judge = [&](Case cc, const std::string& stem) {
        const std::string file = (dir / (stem + ".sur")).string();
        std::ofstream(file) << cc.sur;
        std::filesystem::remove(dir / (stem + ".m3d"));
        messages.clear();
        std::vector<char> at(file.begin(), file.end());
        at.push_back('\0');
        char* a[2] = {nullptr, at.data()};
        if (generate(2, a) != 0)
            return std::make_pair(std::string(messages.find("nternal error") != std::string::npos ? "internal error"
                                                                                                : "refused"),
                                  size_t {0});
        m3dcheck::Mesh mesh;
        std::string err = m3dcheck::read_m3d((dir / (stem + ".m3d")).string(), &mesh);
        if (err.empty()) {
            curved_area_from_mesh(cc, mesh);
            const m3dcheck::Report r = m3dcheck::check(mesh, cc.region);
            bool short_edge = false;
            err = r.ok() ? degenerate(mesh, &short_edge) : r.errors.front();
        }
        return std::make_pair(err.empty() ? std::string("sound") : "broken: " + err, mesh.elements.size());
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const int kind = only_kind != nullptr ? std::atoi(only_kind) % 4 : i % 4;
        Case c = strip   ? make_strip_case(rng)
                 : kinds ? make_kinds_case(kind, rng)
                 : touch ? make_touch_case(kind, rng)
                 : plain ? make_plain_case(kind, rng)
                         : make_case(kind, rng);
        const Case as_drawn = c;  // judging the library's mesh adds its curved pieces' area to c
        if (only_cases != nullptr && std::string(",").append(only_cases).append(",").find("," + std::to_string(i) + ",") == std::string::npos)
            continue;
        const std::string sur = (dir / ("case" + std::to_string(i) + ".sur")).string();
        std::ofstream(sur) << c.sur;
        std::filesystem::remove(dir / ("case" + std::to_string(i) + ".m3d"));
        messages.clear();
        std::vector<char> path(sur.begin(), sur.end());
        path.push_back('\0');
        char* args[2] = {nullptr, path.data()};
        const auto case_start = std::chrono::steady_clock::now();
        const int result = generate(2, args);
        const double case_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - case_start).count();
        if (case_seconds > worst_seconds) {
            worst_seconds = case_seconds;
            worst_case = i;
        }
        if (messages.find("Mesh repaired") != std::string::npos)
            ++repaired;
        // A run that gives a mesh calls nothing an error.
        if (result == 0 && messages.find("rror") != std::string::npos) {
            ++errors_on_success;
            const size_t at = messages.find("rror");
            std::printf("case %d (kind %d): meshed, and said: %s\n", i, kind,
                        messages.substr(at > 60 ? at - 60 : 0, 160).c_str());
        }
        if (result == 0 && messages.find("Meshed with one step on the sides") != std::string::npos)
            ++one_step;
        std::string verdict;
        if (result != 0) {
            const bool is_internal = messages.find("nternal error") != std::string::npos
                                     || messages.find("Press a key") != std::string::npos;
            if (messages.find("cannot be meshed soundly") != std::string::npos)
                ++check_refused;
            (is_internal ? internal : refused) += 1;
            ++refused_of_kind[kind];
            verdict = is_internal ? "internal error" : "refused";
        } else {
            m3dcheck::Mesh mesh;
            std::string err = m3dcheck::read_m3d((dir / ("case" + std::to_string(i) + ".m3d")).string(), &mesh);
            if (err.empty()) {
                curved_area_from_mesh(c, mesh);
                if (const char* bound = std::getenv("MESHSWEEP_BOUND"))
                    c.region.min_corner_sine = std::atof(bound);
                const m3dcheck::WorstCorner w = m3dcheck::worst_free_corner(mesh);
                ++worst_corner_histogram[corner_bucket(w.sine)];
                if (w.sine < m3dcheck::MIN_CORNER_SINE)
                    std::printf("case %d (kind %d): element %d has a corner of %.3g degrees\n", i, kind, w.element + 1,
                                w.degrees);
                const m3dcheck::Report r = m3dcheck::check(mesh, c.region);
                bool short_edge = false;
                err = r.ok() ? degenerate(mesh, &short_edge) : r.errors.front();
                short_edges += err.empty() && short_edge ? 1 : 0;
                if (err.empty() && short_edge && strip) {
                    const auto [shortest, longest] = shortest_edge(mesh);
                    std::printf("case %d: an edge of %.3g beside one of %.3g in its element\n", i, shortest, longest);
                    if (keep != nullptr) {
                        std::filesystem::create_directories(keep);
                        std::filesystem::copy_file(sur, std::filesystem::path(keep) / ("case" + std::to_string(i) + ".sur"),
                                                   std::filesystem::copy_options::overwrite_existing);
                    }
                }
            }
            if (err.empty()) {
                ++sound;
            } else {
                ++broken;
                verdict = "broken: " + err;
            }
        }
        if (peer == "gmsh-all" || (peer == "gmsh" && !verdict.empty())) {
            const std::string theirs = gmsh_verdict(as_drawn, dir, i);
            if (theirs.empty() && !verdict.empty()) {
                ++peer_clean_of_kind[kind];
                verdict += "; Gmsh meshes it cleanly";
            } else if (!theirs.empty()) {
                ++peer_failed_of_kind[kind];
                if (verdict.empty()) {
                    ++peer_only_fails_of_kind[kind];
                    std::printf("case %d (kind %d): sound; %s\n", i, kind, theirs.c_str());
                    if (keep != nullptr) {
                        std::filesystem::create_directories(keep);
                        std::ofstream(std::filesystem::path(keep) / ("case" + std::to_string(i) + ".geo")) << c.geo;
                    }
                } else {
                    verdict += "; " + theirs;
                }
            }
        }
        if (!variants.empty()) {
            const auto base = judge(as_drawn, "case" + std::to_string(i) + "_base");
            for (Variant& v : variants) {
                const auto other = judge(moved(as_drawn, v.place, v.unit), "case" + std::to_string(i) + "_" + v.tag);
                if (other != base) {
                    ++(other.first.substr(0, 5) != base.first.substr(0, 5) ? v.verdicts : v.counts);
                    std::printf("case %d (kind %d): %s with %zu elements, %s: %s with %zu elements\n", i, kind,
                                base.first.c_str(), base.second, v.tag.c_str(), other.first.c_str(), other.second);
                }
            }
        }
        const char* slow = std::getenv("MESHSWEEP_SLOW");
        if (verdict.empty() && slow != nullptr && case_seconds > std::atof(slow))
            verdict = "slow: " + std::to_string(case_seconds) + " s";
        if (!verdict.empty()) {
            std::printf("case %d (kind %d): %s\n", i, kind, verdict.c_str());
            if (keep != nullptr) {
                std::filesystem::create_directories(keep);
                std::filesystem::copy_file(sur, std::filesystem::path(keep) / ("case" + std::to_string(i) + ".sur"),
                                           std::filesystem::copy_options::overwrite_existing);
                if (!peer.empty())
                    std::ofstream(std::filesystem::path(keep) / ("case" + std::to_string(i) + ".geo")) << c.geo;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%d %soutlines (seed %u): %d sound (%d with an edge under 1 %% of its element's mean), %d broken "
                "returned as success, %d refused with a message, %d internal errors; the library's check repaired %d "
                "and refused %d; %.1f s\n",
                sound + broken + refused + internal, plain ? "plain " : kinds ? "kinds " : strip ? "strip " : touch ? "touch " : "", seed, sound, short_edges, broken, refused, internal, repaired, check_refused, seconds);
    std::printf("refused or internal by kind (0..3): %d %d %d %d; meshed with one step on a subregion's sides %d; "
                "slowest case %d, %.1f s\n",
                refused_of_kind[0], refused_of_kind[1], refused_of_kind[2], refused_of_kind[3], one_step, worst_case,
                worst_seconds);
    for (const Variant& v : variants)
        std::printf("%s: %d cases with another verdict, %d with another element count\n", v.tag.c_str(), v.verdicts,
                    v.counts);
    std::printf("runs that gave a mesh and printed \"error\": %d\n", errors_on_success);
    std::printf("meshes returned by their worst corner (degrees from flat): under 0.5: %d, 0.5-1: %d, 1-2: %d, "
                "2-3: %d, 3-5: %d, 5-10: %d, 10 or more: %d\n",
                worst_corner_histogram[0], worst_corner_histogram[1], worst_corner_histogram[2],
                worst_corner_histogram[3], worst_corner_histogram[4], worst_corner_histogram[5],
                worst_corner_histogram[6]);
    if (!peer.empty()) {
        std::printf("refused or broken by the library, meshed cleanly by Gmsh, by kind (0..3): %d %d %d %d\n",
                    peer_clean_of_kind[0], peer_clean_of_kind[1], peer_clean_of_kind[2], peer_clean_of_kind[3]);
        if (peer == "gmsh-all")
            std::printf("failed by Gmsh, by kind (0..3): %d %d %d %d; of them meshed soundly by the library: "
                        "%d %d %d %d\n",
                        peer_failed_of_kind[0], peer_failed_of_kind[1], peer_failed_of_kind[2], peer_failed_of_kind[3],
                        peer_only_fails_of_kind[0], peer_only_fails_of_kind[1], peer_only_fails_of_kind[2],
                        peer_only_fails_of_kind[3]);
    }
    std::filesystem::remove_all(dir);
    return broken == 0 ? 0 : 1;
}
