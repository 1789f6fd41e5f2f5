// One outline drawn in metres, millimetres and kilometres meshes in each unit, soundly and
// alike: node for node at any power of two of the metres, and at x1000 but where rounding alone
// decides. Short pieces of arcs were refused in metres and kilometres and meshed in millimetres,
// by tolerances fixed in units of length; a graded slab was refused in kilometres.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

struct Drawn {
    std::vector<std::pair<std::string, Vec>> points;
    std::vector<std::string> curves;  // "name from [middle] to step", the step in metres
    std::string region;
};

std::string sur_in(const Drawn& d, double unit)
{
    std::vector<std::pair<std::string, Vec>> scaled;
    for (const auto& [name, p] : d.points)
        scaled.push_back({name, {p[0] * unit, p[1] * unit, p[2] * unit}});
    std::string curves = "CURVES\n";
    for (const std::string& c : d.curves) {
        const size_t at = c.rfind(' ');
        char step[64];
        std::snprintf(step, sizeof step, "%.17g", std::stod(c.substr(at + 1)) * unit);
        curves += c.substr(0, at) + " STEP " + step + "\n";
    }
    return "Scaled\nSTEP LINEAR\n" + points_text(scaled) + curves + "SUBREGIONS\n" + d.region + "END\n";
}

Vec on_circle(Vec centre, double radius, double angle)
{
    return {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), 0};
}

// 10 x 4 m, the top an arc of radius 7.25 m cut with a piece of 10 mm.
Drawn arc_top()
{
    const Vec c {5, -1.25, 0};
    const double r = 7.25, end = std::atan2(4 - c[1], 10 - c[0]), start = M_PI - end;
    const double cut = end + 0.3 * (start - end), piece = cut + 0.010 / r;
    return {{{"P1", {0, 0, 0}},
             {"P2", {10, 0, 0}},
             {"P3", {10, 4, 0}},
             {"P5", on_circle(c, r, (end + cut) / 2)},
             {"P6", on_circle(c, r, cut)},
             {"P7", on_circle(c, r, (cut + piece) / 2)},
             {"P8", on_circle(c, r, piece)},
             {"P9", on_circle(c, r, (piece + start) / 2)},
             {"P4", {0, 4, 0}}},
            {"QL1 P1 P2 0.25", "QL2 P2 P3 0.25", "C1 P3 P5 P6 0.25", "C2 P6 P7 P8 0.25", "C3 P8 P9 P4 0.25",
             "QL3 P4 P1 0.25"},
            "R1 PLANE QL1 QL2 C1 C2 C3 QL3 REF 0.25\n"};
}

// 6 x 5 m with a round hole of radius 1 m drawn as four arcs, one of them a piece of 5 mm.
Drawn round_hole()
{
    const Vec c {3, 2.5, 0};
    const double ends[5] = {0, 2 * M_PI / 3, 4 * M_PI / 3, 2 * M_PI - 0.005, 2 * M_PI};
    Drawn d {{{"P1", {0, 0, 0}}, {"P2", {6, 0, 0}}, {"P3", {6, 5, 0}}, {"P4", {0, 5, 0}}},
             {"QL1 P1 P2 0.3", "QL2 P2 P3 0.3", "QL3 P3 P4 0.3", "QL4 P4 P1 0.3"},
             "R1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 C1 C2 C3 C4\n"};
    for (int k = 0; k < 4; ++k) {
        d.points.push_back({"PH" + std::to_string(k), on_circle(c, 1, ends[k])});
        d.points.push_back({"PM" + std::to_string(k), on_circle(c, 1, (ends[k] + ends[k + 1]) / 2)});
    }
    for (int k = 0; k < 4; ++k)
        d.curves.push_back("C" + std::to_string(k + 1) + " PH" + std::to_string(k) + " PM" + std::to_string(k) + " PH"
                           + std::to_string((k + 1) % 4) + " 0.15");
    return d;
}

double mesh_area(const m3dcheck::Mesh& mesh)
{
    double a = 0;
    for (const auto& e : mesh.elements) {
        const Vec& p = mesh.nodes[static_cast<size_t>(e[0])];
        const Vec& q = mesh.nodes[static_cast<size_t>(e[1])];
        const Vec& r = mesh.nodes[static_cast<size_t>(e[2])];
        const Vec& s = mesh.nodes[static_cast<size_t>(e[3])];
        a += ((r[0] - p[0]) * (s[1] - q[1]) - (r[1] - p[1]) * (s[0] - q[0])) / 2;
    }
    return a;
}

}  // namespace

TEST(PlaneScale, ShortArcPiecesMeshAlikeInMetresMillimetresAndKilometres)
{
    for (const auto& [name, drawn, size] : {std::tuple {"arc_top", arc_top(), 10.0}, std::tuple {"round_hole", round_hole(), 6.0}}) {
        const MeshRun metres = mesh(std::string(name) + "_m", sur_in(drawn, 1));
        ASSERT_EQ(metres.result, 0) << name << "\n"
                                    << metres.messages.substr(metres.messages.size() > 3000 ? metres.messages.size() - 3000 : 0);
        EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(metres.mesh), 1e-3) << name;
        EXPECT_GT(m3dcheck::min_edge_ratio(metres.mesh), 1e-2) << name;
        for (double unit : {1e3, 1e-3}) {
            const MeshRun r = mesh(std::string(name) + "_" + std::to_string(unit), sur_in(drawn, unit));
            ASSERT_EQ(r.result, 0) << name << " " << unit << "\n"
                                   << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
            EXPECT_EQ(r.messages.find("nternal error"), std::string::npos);
            EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(r.mesh), 1e-3) << name << " " << unit;
            EXPECT_GT(m3dcheck::min_edge_ratio(r.mesh), 1e-2) << name << " " << unit;
            EXPECT_NEAR(static_cast<double>(r.mesh.elements.size()), static_cast<double>(metres.mesh.elements.size()),
                        0.02 * static_cast<double>(metres.mesh.elements.size()))
                << name << " " << unit;
            // The same outline less the same hole, to the chords of the arcs' nodes.
            EXPECT_NEAR(mesh_area(r.mesh) / (unit * unit), mesh_area(metres.mesh), 1e-3 * size * size)
                << name << " " << unit;
        }
    }
}

// An arc whose middle point lies within round-off of its chord has no centre to find: refused
// as the input's own property, naming the cure, alike in every unit.
TEST(PlaneScale, AnArcWithoutACentreIsRefusedNamingTheCure)
{
    const Drawn flat {{{"P1", {0, 0, 0}}, {"P2", {10, 0, 0}}, {"P3", {10, 4, 0}}, {"P5", {5, 4 + 1e-10, 0}}, {"P4", {0, 4, 0}}},
                      {"QL1 P1 P2 0.5", "QL2 P2 P3 0.5", "C1 P3 P5 P4 0.5", "QL3 P4 P1 0.5"},
                      "R1 PLANE QL1 QL2 C1 QL3 REF 0.25\n"};
    for (double unit : {1.0, 1e3, 1e-3}) {
        const MeshRun r = mesh("flat_arc", sur_in(flat, unit));
        EXPECT_EQ(r.result, 1) << unit;
        EXPECT_NE(r.messages.find("Input data error: arc C1 is too flat for its centre to be found (its middle point "
                                  "lies on the chord between its ends). Draw it as a straight line, or give it a "
                                  "middle point off that chord."),
                  std::string::npos)
            << unit << "\n"
            << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        EXPECT_EQ(r.messages.find("nternal error"), std::string::npos) << unit;
    }
}

// One outline meshed node for node alike in every unit: the metres' mesh against the same outline
// scaled by 1024 and 1/1024 (exact in binary, so any difference is a tolerance fixed in units of
// length) and by 1000 and 1/1000 (exact only to round-off).
namespace {

double extent(const Drawn& d)
{
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const auto& [name, p] : d.points)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[static_cast<size_t>(c)]);
            hi[c] = std::max(hi[c], p[static_cast<size_t>(c)]);
        }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

std::string last_lines(const std::string& text)
{
    return text.substr(text.size() > 600 ? text.size() - 600 : 0);
}

// How a run in another unit compares with the metres' run, scaled back.
enum class Likeness { same, reordered, different };

// `same`: the metres' mesh (or its refusal) node for node, coordinates within `tolerance` of the
// outline's size, the elements listed alike; `reordered`: the same nodes and the same elements
// listed in another order. `why` says what differs.
Likeness compare(const MeshRun& metres, const MeshRun& scaled, double unit, double tolerance, double size, std::string* why)
{
    if ((metres.result == 0) != (scaled.result == 0)) {
        *why = metres.result == 0 ? "refused only in the scaled unit:\n" + last_lines(scaled.messages)
                                  : "refused only in metres:\n" + last_lines(metres.messages);
        return Likeness::different;
    }
    if (metres.result != 0)
        return Likeness::same;
    const m3dcheck::Mesh &a = metres.mesh, &b = scaled.mesh;
    if (a.nodes.size() != b.nodes.size() || a.elements.size() != b.elements.size()) {
        *why = std::to_string(a.nodes.size()) + " nodes and " + std::to_string(a.elements.size()) + " elements against "
               + std::to_string(b.nodes.size()) + " and " + std::to_string(b.elements.size());
        return Likeness::different;
    }
    for (size_t n = 0; n < a.nodes.size(); ++n)
        for (size_t c = 0; c < 3; ++c) {
            const double off = std::fabs(b.nodes[n][c] / unit - a.nodes[n][c]) / size;
            if (!(off <= tolerance)) {
                char text[120];
                std::snprintf(text, sizeof text, "node %zu lies elsewhere, by %.3g of the outline", n + 1, off);
                *why = text;
                return Likeness::different;
            }
        }
    if (a.elements == b.elements)
        return Likeness::same;
    // Each element as the cycle of its nodes from the lowest, the list sorted.
    auto canonical = [](const m3dcheck::Mesh& m) {
        std::vector<std::array<int, 4>> out;
        for (std::array<int, 4> e : m.elements) {
            std::rotate(e.begin(), std::min_element(e.begin(), e.end()), e.end());
            out.push_back(e);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    size_t first = 0;
    while (a.elements[first] == b.elements[first])
        ++first;
    if (canonical(a) == canonical(b)) {
        *why = "the same elements listed in another order from element " + std::to_string(first + 1);
        return Likeness::reordered;
    }
    *why = "element " + std::to_string(first + 1) + " joins other nodes";
    return Likeness::different;
}

Drawn polygon(const std::vector<Vec>& corners, const std::vector<double>& steps, const std::string& holes = "",
              const std::vector<std::pair<std::string, Vec>>& hole_points = {}, const std::vector<std::string>& hole_curves = {})
{
    Drawn d;
    d.region = "R1 PLANE";
    for (size_t k = 0; k < corners.size(); ++k)
        d.points.push_back({"P" + std::to_string(k + 1), corners[k]});
    for (size_t k = 0; k < corners.size(); ++k) {
        char step[40];
        std::snprintf(step, sizeof step, "%.17g", steps[k % steps.size()]);
        const std::string name = "QL" + std::to_string(k + 1);
        d.curves.push_back(name + " P" + std::to_string(k + 1) + " P" + std::to_string((k + 1) % corners.size() + 1) + " "
                           + step);
        d.region += " " + name;
    }
    d.region += " REF 0.25\n" + holes;
    d.points.insert(d.points.end(), hole_points.begin(), hole_points.end());
    d.curves.insert(d.curves.end(), hole_curves.begin(), hole_curves.end());
    return d;
}

// Adds a hole to a drawn outline: a clockwise polygon, or a circle of four arcs when `corners`
// is empty.
void add_hole(Drawn* d, int number, Vec centre, double radius, std::vector<Vec> corners, double step)
{
    const std::string tag = "H" + std::to_string(number);
    std::string line = tag;
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", step);
    if (corners.empty()) {
        for (int j = 0; j < 8; ++j)
            d->points.push_back({"P" + tag + "N" + std::to_string(j), on_circle(centre, radius, j * M_PI / 4)});
        for (int j = 0; j < 4; ++j) {
            const std::string c = "C" + tag + "N" + std::to_string(j);
            d->curves.push_back(c + " P" + tag + "N" + std::to_string(2 * j) + " P" + tag + "N" + std::to_string(2 * j + 1)
                                + " P" + tag + "N" + std::to_string((2 * j + 2) % 8) + " " + s);
            line += " " + c;
        }
    } else {
        for (size_t j = 0; j < corners.size(); ++j)
            d->points.push_back({"P" + tag + "N" + std::to_string(j), corners[j]});
        for (size_t j = 0; j < corners.size(); ++j) {
            const std::string c = "QL" + tag + "N" + std::to_string(j);
            d->curves.push_back(c + " P" + tag + "N" + std::to_string(j) + " P" + tag + "N"
                                + std::to_string((j + 1) % corners.size()) + " " + s);
            line += " " + c;
        }
    }
    d->region += line + "\n";
}

Drawn holed_rectangle()
{
    Drawn d = polygon({{0, 0, 0}, {8, 0, 0}, {8, 5, 0}, {0, 5, 0}}, {0.45, 0.5, 0.55, 0.4});
    add_hole(&d, 1, {}, 0, {{1, 1, 0}, {1, 2.2, 0}, {2.2, 2.2, 0}, {2.2, 1, 0}}, 0.3);
    add_hole(&d, 2, {}, 0, {{4, 1, 0}, {4.5, 2.5, 0}, {5.2, 1, 0}}, 0.25);
    add_hole(&d, 3, {6.3, 3.4, 0}, 0.8, {}, 0.2);
    return d;
}

Drawn comb()
{
    return polygon({{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0},
                    {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
                   {0.3, 0.35, 0.4, 0.3, 0.45, 0.3, 0.35, 0.3, 0.4, 0.3, 0.35, 0.3});
}

// A 5 m slab at step 0.5 m about a 0.3 m plate at step 5 mm: the slab graded down to the plate.
// Generated nodes a millimetre apart were coincident in kilometres, and nodes of one name a
// tenth of a millimetre apart one node.
Drawn graded_plate()
{
    Drawn d = polygon({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, {0.5});
    add_hole(&d, 1, {}, 0, {{2.35, 2.35, 0}, {2.35, 2.65, 0}, {2.65, 2.65, 0}, {2.65, 2.35, 0}}, 0.005);
    d.region += "R2 PLANE QLH1N3 QLH1N2 QLH1N1 QLH1N0 REF 0.25\n";
    return d;
}

// The surfaces the library meshes from curves in space: a quarter cylinder, a sphere's zone.
Drawn quarter_cylinder()
{
    const double c45 = std::sqrt(0.5);
    return {{{"P1", {1, 0, 0}}, {"P5", {c45, c45, 0}}, {"P2", {0, 1, 0}}, {"P3", {0, 1, 2}}, {"P6", {c45, c45, 2}}, {"P4", {1, 0, 2}}},
            {"C1 P1 P5 P2 0.2", "QL2 P2 P3 0.2", "C3 P3 P6 P4 0.2", "QL4 P4 P1 0.2"},
            "R1 BILINEAR EDGE C1 EDGE QL2 EDGE C3 EDGE QL4 REF 0.2\n"};
}

Drawn sphere_zone()
{
    const double c45 = std::sqrt(0.5), c22 = std::cos(M_PI / 8), s22 = std::sin(M_PI / 8);
    return {{{"P1", {1, 0, 0}}, {"P5", {c45, c45, 0}}, {"P2", {0, 1, 0}}, {"P6", {0, c22, s22}}, {"P3", {0, c45, c45}},
             {"P7", {0.5, 0.5, c45}}, {"P4", {c45, 0, c45}}, {"P8", {c22, 0, s22}}},
            {"C1 P1 P5 P2 0.1", "C2 P2 P6 P3 0.1", "C3 P3 P7 P4 0.1", "C4 P4 P8 P1 0.1"},
            "R1 SPHERE XC 0 YC 0 ZC 0 EDGE C1 EDGE C2 EDGE C3 EDGE C4 REF 0.2\n"};
}

// A surface of revolution: a frustum between arcs of radius 2 and 1, each profile of two lines.
Drawn frustum()
{
    const double c45 = std::sqrt(0.5);
    return {{{"P1", {2, 0, 0}}, {"P7", {2 * c45, 2 * c45, 0}}, {"P2", {0, 2, 0}}, {"P3", {0, 1, 1}}, {"P8", {c45, c45, 1}},
             {"P4", {1, 0, 1}}, {"P5", {0, 1.5, 0.5}}, {"P6", {1.5, 0, 0.5}}},
            {"C1 P1 P7 P2 0.25", "C3 P3 P8 P4 0.25", "QL2 P2 P5 0.25", "QL5 P5 P3 0.25", "QL4 P4 P6 0.25", "QL6 P6 P1 0.25"},
            "R1 REV EDGE C1 EDGE QL2 QL5 EDGE C3 EDGE QL4 QL6 REF 0.2\n"};
}

// Random outlines of the kinds the sweep bench draws: strips, combs, rectangles with holes, arc
// tops cut with a short piece, stars with reflex corners, L shapes, triangles, convex polygons.
Drawn random_outline(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double scale = 2 + 3 * u(rng);
    auto step = [&] { return scale * std::exp(std::log(0.08) + (std::log(0.6) - std::log(0.08)) * u(rng)); };
    switch (kind) {
    case 0: {  // thin strip, steps on its long sides 1:1.8 to 1:2.4
        const double length = scale * (2 + 3 * u(rng)), width = scale * (0.04 + 0.1 * u(rng));
        const double fine = width * (1.05 + 1.5 * u(rng)), coarse = fine * (1.8 + 0.6 * u(rng));
        return polygon({{0, 0, 0}, {length, 0, 0}, {length, width, 0}, {0, width, 0}},
                       {fine, width * (0.5 + 0.5 * u(rng)), coarse, width * (0.5 + 0.5 * u(rng))});
    }
    case 1: {  // comb
        const int teeth = 2 + static_cast<int>(u(rng) * 4);
        const double tooth = scale * (0.1 + 0.15 * u(rng)), gap = scale * (0.05 + 0.15 * u(rng));
        const double base = scale * (0.1 + 0.2 * u(rng)), height = scale * (0.3 + 0.7 * u(rng));
        const double w = teeth * tooth + (teeth - 1) * gap, s = std::min(tooth, base) * (0.3 + 0.5 * u(rng));
        std::vector<Vec> corners = {{0, 0, 0}, {w, 0, 0}};
        for (int t = teeth - 1; t >= 0; --t) {
            const double x = t * (tooth + gap);
            corners.push_back({x + tooth, base + height, 0});
            corners.push_back({x, base + height, 0});
            if (t > 0) {
                corners.push_back({x, base, 0});
                corners.push_back({x - gap, base, 0});
            }
        }
        std::vector<double> steps;
        for (size_t k = 0; k < corners.size(); ++k)
            steps.push_back(s * (1 + u(rng)));
        return polygon(corners, steps);
    }
    case 2: {  // rectangle with up to six holes: squares, triangles, circles
        const double w = 2 * scale, h = scale * (0.8 + 0.6 * u(rng)), s = scale * (0.05 + 0.1 * u(rng));
        Drawn d = polygon({{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}},
                          {s * (1 + 0.5 * u(rng)), s * (1 + 0.5 * u(rng)), s * (1 + 0.5 * u(rng)), s * (1 + 0.5 * u(rng))});
        std::vector<int> cells(12);
        for (int k = 0; k < 12; ++k)
            cells[static_cast<size_t>(k)] = k;
        std::shuffle(cells.begin(), cells.end(), rng);
        const int holes = 1 + static_cast<int>(u(rng) * 6);
        for (int k = 0; k < holes; ++k) {
            const int cell = cells[static_cast<size_t>(k)];
            const double x = (cell % 4 + 0.5) * w / 4, y = (cell / 4 + 0.5) * h / 3;
            const double r = std::min(w / 4, h / 3) * (0.15 + 0.2 * u(rng)), hs = s * (0.4 + 0.6 * u(rng));
            const int shape = static_cast<int>(u(rng) * 3);
            if (shape == 0)
                add_hole(&d, k + 1, {}, 0, {{x - r, y - r, 0}, {x - r, y + r, 0}, {x + r, y + r, 0}, {x + r, y - r, 0}}, hs);
            else if (shape == 1)
                add_hole(&d, k + 1, {}, 0, {{x - r, y - r, 0}, {x + r * (u(rng) - 0.5), y + r, 0}, {x + r, y - r, 0}}, hs);
            else
                add_hole(&d, k + 1, {x, y, 0}, r, {}, hs);
        }
        return d;
    }
    case 3: {  // arc top cut with a piece of 5 to 40 mm
        const double w = 6 + 6 * u(rng), h = 2 + 3 * u(rng), radius = w * (0.6 + 0.4 * u(rng));
        const Vec c {w / 2, h + radius - std::sqrt(radius * radius - w * w / 4) - radius, 0};
        const double end = std::atan2(h - c[1], w - c[0]), start = M_PI - end;
        const double cut = end + (start - end) * (0.2 + 0.6 * u(rng)), piece = cut + (0.005 + 0.035 * u(rng)) / radius;
        char s[40];
        std::snprintf(s, sizeof s, "%.17g", 0.2 + 0.4 * u(rng));
        const std::string st = s;
        return {{{"P1", {0, 0, 0}},
                 {"P2", {w, 0, 0}},
                 {"P3", {w, h, 0}},
                 {"P5", on_circle(c, radius, (end + cut) / 2)},
                 {"P6", on_circle(c, radius, cut)},
                 {"P7", on_circle(c, radius, (cut + piece) / 2)},
                 {"P8", on_circle(c, radius, piece)},
                 {"P9", on_circle(c, radius, (piece + start) / 2)},
                 {"P4", {0, h, 0}}},
                {"QL1 P1 P2 " + st, "QL2 P2 P3 " + st, "C1 P3 P5 P6 " + st, "C2 P6 P7 P8 " + st, "C3 P8 P9 P4 " + st,
                 "QL3 P4 P1 " + st},
                "R1 PLANE QL1 QL2 C1 C2 C3 QL3 REF 0.25\n"};
    }
    case 4: {  // star with reflex corners
        const int n = 4 + static_cast<int>(u(rng) * 5);
        std::vector<Vec> corners;
        std::vector<double> steps;
        for (int k = 0; k < n; ++k) {
            const double a = (k + 0.2 + 0.6 * u(rng)) * 2 * M_PI / n, r = scale * (0.3 + 0.7 * u(rng)) / 2;
            corners.push_back({r * std::cos(a), r * std::sin(a), 0});
            steps.push_back(step());
        }
        return polygon(corners, steps);
    }
    case 5: {  // L shape
        const double w = scale, h = scale * (0.6 + 0.6 * u(rng));
        const double cx = w * (0.25 + 0.5 * u(rng)), cy = h * (0.25 + 0.5 * u(rng));
        std::vector<double> steps;
        for (int k = 0; k < 6; ++k)
            steps.push_back(step());
        return polygon({{0, 0, 0}, {w, 0, 0}, {w, cy, 0}, {cx, cy, 0}, {cx, h, 0}, {0, h, 0}}, steps);
    }
    case 6: {  // triangle
        std::vector<double> steps;
        for (int k = 0; k < 3; ++k)
            steps.push_back(step());
        return polygon({{0, 0, 0}, {scale, 0, 0}, {scale * (0.1 + 0.8 * u(rng)), scale * (0.3 + 0.5 * u(rng)), 0}}, steps);
    }
    default: {  // convex polygon, steps to 1:10
        const int n = 3 + static_cast<int>(u(rng) * 6);
        const double base = scale * (0.05 + 0.25 * u(rng));
        std::vector<Vec> corners;
        std::vector<double> steps;
        for (int k = 0; k < n; ++k) {
            const double a = (k + 0.2 + 0.6 * u(rng)) * 2 * M_PI / n;
            corners.push_back({scale * std::cos(a) / 2, scale * std::sin(a) / 2, 0});
            steps.push_back(base * (0.1 + 0.9 * u(rng)));
        }
        return polygon(corners, steps);
    }
    }
}

struct Tally {
    int outlines = 0;
    int same[2] = {}, reordered[2] = {};  // [0]: x1024 and x1/1024, [1]: x1000 and x1/1000
    int rounding = 0;  // outlines whose metres' mesh rounding alone changes
    int meshed_in_metres[2] = {};  // refused, meshed
    std::vector<std::string> faults, notes;
};

// Whether rounding alone changes the metres' mesh: the outline scaled by a factor a few units
// of round-off from 1 meshes otherwise. Such an outline has a decision on a tie (equal cuts,
// an angle or a count on its limit), which x1000's rounding may take either way.
bool turns_on_rounding(const std::string& name, const Drawn& d, const MeshRun& metres, double size)
{
    for (double nudge : {1 - 1e-14, 1 + 1e-14, 1 - 1e-13, 1 + 1e-13}) {
        std::string why;
        if (compare(metres, mesh(name + "_n", sur_in(d, nudge)), nudge, 1e-11, size, &why) == Likeness::different)
            return true;
    }
    return false;
}

void compare_in_units(const std::string& name, const Drawn& d, Tally* tally, bool must_mesh)
{
    const double size = extent(d);
    const MeshRun metres = mesh(name + "_m", sur_in(d, 1));
    ++tally->outlines;
    ++tally->meshed_in_metres[metres.result == 0 ? 1 : 0];
    if (must_mesh && metres.result != 0)
        tally->faults.push_back(name + " is refused in metres:\n" + last_lines(metres.messages));
    Likeness worst[2] = {Likeness::same, Likeness::same};
    int rounding = -1;  // unknown until a decimal unit differs
    for (double unit : {1024.0, 1.0 / 1024, 1000.0, 1e-3}) {
        // A power of two scales every sum and product exactly: the same mesh to the last digits
        // the file keeps. x1000 rounds each coordinate.
        const int decimal = unit == 1000.0 || unit == 1e-3 ? 1 : 0;
        const MeshRun r = mesh(name + "_u", sur_in(d, unit));
        std::string why;
        const Likeness l = compare(metres, r, unit, decimal ? 1e-9 : 1e-12, size, &why);
        worst[decimal] = std::max(worst[decimal], l);
        char u[32];
        std::snprintf(u, sizeof u, "x%g", unit);
        const std::string line = name + " " + u + ": " + why;
        if (l == Likeness::different && decimal && rounding < 0)
            rounding = turns_on_rounding(name, d, metres, size) ? 1 : 0;
        // Rounding may decide ties among equal candidates, which lists the same elements in
        // another order; it changes the mesh only where it changes the metres' mesh as well.
        if (l == Likeness::different && !(decimal && rounding == 1))
            tally->faults.push_back(line);
        else if (l != Likeness::same)
            tally->notes.push_back(line + (l == Likeness::different ? " (rounding alone changes it in metres too)" : ""));
    }
    for (int k = 0; k < 2; ++k) {
        tally->same[k] += worst[k] == Likeness::same;
        tally->reordered[k] += worst[k] == Likeness::reordered;
    }
    tally->rounding += rounding == 1;
}

}  // namespace

TEST(PlaneScale, OutlinesMeshNodeForNodeAlikeInEveryUnit)
{
    const std::vector<std::pair<std::string, Drawn>> table = {
        {"arc_top", arc_top()},
        {"round_hole", round_hole()},
        {"holed_rectangle", holed_rectangle()},
        {"strip", polygon({{0, 0, 0}, {17.3, 0, 0}, {17.3, 0.51, 0}, {0, 0.51, 0}}, {0.6, 0.4, 1.2, 0.4})},
        {"comb", comb()},
        {"l_shape", polygon({{0, 0, 0}, {6, 0, 0}, {6, 2.5, 0}, {2.2, 2.5, 0}, {2.2, 5, 0}, {0, 5, 0}},
                            {0.3, 0.25, 0.5, 0.2, 0.35, 0.4})},
        {"quarter_cylinder", quarter_cylinder()},
        {"sphere_zone", sphere_zone()},
        {"graded_plate", graded_plate()},
        {"frustum", frustum()},
    };
    Tally tally;
    for (const auto& [name, d] : table)
        compare_in_units(name, d, &tally, true);
    // Seeded outlines of the sweep's kinds; PLANE_SCALE_COUNT and PLANE_SCALE_SEED run more.
    const int count = std::getenv("PLANE_SCALE_COUNT") ? std::atoi(std::getenv("PLANE_SCALE_COUNT")) : 16;
    std::mt19937 rng(std::getenv("PLANE_SCALE_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("PLANE_SCALE_SEED"))) : 127u);
    for (int i = 0; i < count; ++i)
        compare_in_units("random" + std::to_string(i) + "_kind" + std::to_string(i % 8), random_outline(i % 8, rng), &tally, false);
    std::string faults, notes;
    for (const std::string& f : tally.faults)
        faults += f + "\n";
    for (const std::string& n : tally.notes)
        notes += n + "\n";
    std::printf("%d outlines (%d refused in metres); node for node, elements listed alike: %d at x1024 and x1/1024, %d at x1000 and x1/1000; "
                "elements listed in another order: %d and %d; a mesh that rounding alone changes: %d\n%s",
                tally.outlines, tally.meshed_in_metres[0], tally.same[0], tally.same[1], tally.reordered[0], tally.reordered[1], tally.rounding,
                notes.c_str());
    EXPECT_EQ(tally.same[0], tally.outlines);
    EXPECT_TRUE(tally.faults.empty()) << faults;
}
