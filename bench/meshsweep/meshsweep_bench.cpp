// A seeded sweep of random plane outlines with unequal steps on their sides (stars with reflex
// corners, L shapes, triangles, rectangles with a square or round hole of two or four arcs),
// each meshed through the loaded library as the program does, every written mesh judged by
// the independent checker. Counts meshes returned as success that are broken, refusals,
// internal errors, and how often the library's own check had to repair or refuse.
//   meshsweep_bench [count=300] [seed=108] [library=<bin>/libTessaline.so] [set=holes|plain|kinds]
// The plain set holds convex polygons with steps to 1:10 and rectangles with a short piece of a
// side in place of the stars, L shapes, triangles and holed rectangles. The kinds set holds thin
// strips whose long sides' steps differ 1:1.8 to 1:2.4 and exceed the width, combs, rectangles
// with up to eleven holes (squares, triangles, round), and outlines whose top is an arc cut with
// a piece of 5 to 40 mm.
// MESHSWEEP_KEEP=folder keeps the .sur files of the broken and failed cases there, and of those
// slower than MESHSWEEP_SLOW seconds when that is set.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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
};

std::string num(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.12g", v);
    return b;
}

double polygon_area(const std::vector<m3dcheck::Vec>& p)
{
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const auto& u = p[k];
        const auto& v = p[(k + 1) % p.size()];
        a += u[0] * v[1] - v[0] * u[1];
    }
    return 0.5 * a;
}

struct Builder {
    std::string points, curves, region_line, holes;
    int np = 0, nc = 0;
    std::string point(double x, double y)
    {
        const std::string name = "P" + std::to_string(++np);
        points += name + " " + num(x) + " " + num(y) + " 0\n";
        return name;
    }
    std::string line(const std::string& a, const std::string& b, double step)
    {
        const std::string name = "QL" + std::to_string(++nc);
        curves += name + " " + a + " " + b + " STEP " + num(step) + "\n";
        return name;
    }
    std::string arc(const std::string& a, const std::string& m, const std::string& b, double step)
    {
        const std::string name = "C" + std::to_string(++nc);
        curves += name + " " + a + " " + m + " " + b + " STEP " + num(step) + "\n";
        return name;
    }
    std::string text(const std::string& title) const
    {
        return title + "\nSTEP LINEAR\nPOINTS\n" + points + "CURVES\n" + curves + "SUBREGIONS\n" + region_line
               + " REF 0.25\n" + holes + "END\n";
    }
};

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
    return c;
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
        const int holes = 1 + static_cast<int>(u(rng) * 11);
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

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 108u;
    const std::string library = argc > 3 ? argv[3] : std::string(TRELVO_BIN_DIR) + "/libTessaline.so";
    const std::string set = argc > 4 ? argv[4] : "holes";
    const bool plain = set == "plain", kinds = set == "kinds";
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
    int refused_of_kind[4] = {}, worst_case = -1, one_step = 0;
    double worst_seconds = 0;
    int sound = 0, broken = 0, refused = 0, internal = 0, repaired = 0, check_refused = 0, short_edges = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        Case c = kinds ? make_kinds_case(i % 4, rng) : plain ? make_plain_case(i % 4, rng) : make_case(i % 4, rng);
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
        if (result == 0 && messages.find("Meshed with one step on the sides") != std::string::npos)
            ++one_step;
        std::string verdict;
        if (result != 0) {
            const bool is_internal = messages.find("nternal error") != std::string::npos
                                     || messages.find("Press a key") != std::string::npos;
            if (messages.find("cannot be meshed soundly") != std::string::npos)
                ++check_refused;
            (is_internal ? internal : refused) += 1;
            ++refused_of_kind[i % 4];
            verdict = is_internal ? "internal error" : "refused";
        } else {
            m3dcheck::Mesh mesh;
            std::string err = m3dcheck::read_m3d((dir / ("case" + std::to_string(i) + ".m3d")).string(), &mesh);
            if (err.empty()) {
                curved_area_from_mesh(c, mesh);
                const m3dcheck::Report r = m3dcheck::check(mesh, c.region);
                bool short_edge = false;
                err = r.ok() ? degenerate(mesh, &short_edge) : r.errors.front();
                short_edges += err.empty() && short_edge ? 1 : 0;
            }
            if (err.empty()) {
                ++sound;
            } else {
                ++broken;
                verdict = "broken: " + err;
            }
        }
        const char* slow = std::getenv("MESHSWEEP_SLOW");
        if (verdict.empty() && slow != nullptr && case_seconds > std::atof(slow))
            verdict = "slow: " + std::to_string(case_seconds) + " s";
        if (!verdict.empty()) {
            std::printf("case %d (kind %d): %s\n", i, i % 4, verdict.c_str());
            if (keep != nullptr) {
                std::filesystem::create_directories(keep);
                std::filesystem::copy_file(sur, std::filesystem::path(keep) / ("case" + std::to_string(i) + ".sur"),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%d %soutlines (seed %u): %d sound (%d with an edge under 1 %% of its element's mean), %d broken "
                "returned as success, %d refused with a message, %d internal errors; the library's check repaired %d "
                "and refused %d; %.1f s\n",
                count, plain ? "plain " : kinds ? "kinds " : "", seed, sound, short_edges, broken, refused, internal, repaired, check_refused, seconds);
    std::printf("refused or internal by kind (0..3): %d %d %d %d; meshed with one step on a subregion's sides %d; "
                "slowest case %d, %.1f s\n",
                refused_of_kind[0], refused_of_kind[1], refused_of_kind[2], refused_of_kind[3], one_step, worst_case,
                worst_seconds);
    std::filesystem::remove_all(dir);
    return broken == 0 ? 0 : 1;
}
