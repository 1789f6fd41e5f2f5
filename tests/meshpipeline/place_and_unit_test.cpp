// One model meshed at the origin, moved to a site's coordinates (1e5 to 1e6, a national grid's
// eastings) and drawn at powers of two of its unit down to the input's coincidence: the same
// mesh everywhere. Curved subregions were refused at 1e5 to 1e6 (zero tests fixed at 1e-12 on
// values whose round-off grows with the distance from the origin; a sphere 5e5 away passed for a
// plane), holed parts under about 1e-4 of their unit were refused, and loops that touch at a
// point were refused everywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

std::string read_fixture(const std::string& path)
{
    std::ifstream in(std::string(TRELVO_TEST_DATA_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string exact(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The model scaled by `unit` about the origin, then moved by `by`: its points, steps and sphere
// centres.
std::string placed(const std::string& sur, Vec by, double unit)
{
    std::istringstream in(sur);
    std::string out, section;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (!w.empty() && (w[0] == "POINTS" || w[0] == "CURVES" || w[0] == "SUBREGIONS" || w[0] == "END")) {
            section = w[0];
        } else if (section == "POINTS" && w.size() >= 4) {
            for (int k = 0; k < 3; ++k)
                w[static_cast<size_t>(k) + 1] = exact(std::stod(w[static_cast<size_t>(k) + 1]) * unit + by[static_cast<size_t>(k)]);
        } else if (section == "CURVES" || section == "SUBREGIONS") {
            for (size_t k = 0; k + 1 < w.size(); ++k) {
                if (w[k] == "STEP")
                    w[k + 1] = exact(std::stod(w[k + 1]) * unit);
                const int axis = w[k] == "XC" ? 0 : w[k] == "YC" ? 1 : w[k] == "ZC" ? 2 : -1;
                if (axis >= 0)
                    w[k + 1] = exact(std::stod(w[k + 1]) * unit + by[static_cast<size_t>(axis)]);
            }
        }
        if (section.empty() || w.empty()) {
            out += line + "\n";
            continue;
        }
        std::string joined;
        for (const std::string& word : w)
            joined += (joined.empty() ? "" : " ") + word;
        out += joined + "\n";
    }
    return out;
}

double size_of(const m3dcheck::Mesh& mesh)
{
    double size = 0;
    for (size_t k = 0; k < 3; ++k) {
        double lo = 1e300, hi = -1e300;
        for (const Vec& p : mesh.nodes)
            lo = std::min(lo, p[k]), hi = std::max(hi, p[k]);
        size = std::max(size, hi - lo);
    }
    return size;
}

// Empty when `other`, taken back by `by` and `unit`, is `mesh` with its nodes within `tolerance`
// of its size: the same elements, numbered alike or not; else what differs.
std::string same_mesh(const m3dcheck::Mesh& mesh, const m3dcheck::Mesh& other, Vec by, double unit, double tolerance)
{
    if (other.nodes.size() != mesh.nodes.size() || other.elements.size() != mesh.elements.size())
        return std::to_string(other.nodes.size()) + " nodes and " + std::to_string(other.elements.size())
               + " elements, at the origin " + std::to_string(mesh.nodes.size()) + " and "
               + std::to_string(mesh.elements.size());
    const double near = tolerance * size_of(mesh);
    std::vector<int> match(other.nodes.size(), -1);
    for (size_t j = 0; j < other.nodes.size(); ++j) {
        const Vec q {(other.nodes[j][0] - by[0]) / unit, (other.nodes[j][1] - by[1]) / unit,
                     (other.nodes[j][2] - by[2]) / unit};
        for (size_t i = 0; i < mesh.nodes.size() && match[j] < 0; ++i)
            if (std::hypot(std::hypot(mesh.nodes[i][0] - q[0], mesh.nodes[i][1] - q[1]), mesh.nodes[i][2] - q[2]) < near)
                match[j] = static_cast<int>(i);
        if (match[j] < 0)
            return "node " + std::to_string(j + 1) + " is at no node of the mesh at the origin";
    }
    auto sorted = [](std::array<int, 4> e) {
        std::sort(e.begin(), e.end());
        return e;
    };
    std::vector<std::array<int, 4>> a, b;
    for (const auto& e : mesh.elements)
        a.push_back(sorted(e));
    for (const auto& e : other.elements)
        b.push_back(sorted({match[static_cast<size_t>(e[0])], match[static_cast<size_t>(e[1])],
                            match[static_cast<size_t>(e[2])], match[static_cast<size_t>(e[3])]}));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b ? "" : "other elements";
}

std::string tail(const MeshRun& r)
{
    return r.messages.substr(r.messages.size() > 2500 ? r.messages.size() - 2500 : 0);
}

const double C45 = std::sqrt(0.5);

std::string octant()
{
    return "Sphere octant\n" + points_text({{"P1", {1, 0, 0}}, {"P4", {C45, C45, 0}}, {"P2", {0, 1, 0}},
                                              {"P5", {0, C45, C45}}, {"P3", {0, 0, 1}}, {"P6", {C45, 0, C45}}})
           + "CURVES\nC1 P1 P4 P2 STEP 0.1\nC2 P2 P5 P3 STEP 0.1\nC3 P3 P6 P1 STEP 0.1\nSUBREGIONS\n"
             "R1 SPHERE XC 0 YC 0 ZC 0 EDGE C1 EDGE C2 EDGE C3 REF 0.2\nEND\n";
}

// A quarter of a torus (radii 3 and 1) between 45 degrees below and above its equator.
std::string torus()
{
    auto at = [](double around, double tube) {
        const double r = 3 + std::cos(tube);
        return Vec {r * std::cos(around), r * std::sin(around), std::sin(tube)};
    };
    const double q = M_PI / 4;
    return "Torus quarter\n"
           + points_text({{"P1", at(0, -q)}, {"P7", at(q, -q)}, {"P2", at(2 * q, -q)}, {"P5", at(2 * q, 0)},
                          {"P3", at(2 * q, q)}, {"P8", at(q, q)}, {"P4", at(0, q)}, {"P6", at(0, 0)}})
           + "CURVES\nC1 P1 P7 P2 STEP 0.3\nC2 P2 P5 P3 STEP 0.3\nC3 P3 P8 P4 STEP 0.3\nC4 P4 P6 P1 STEP 0.3\n"
             "SUBREGIONS\nR1 REV EDGE C1 EDGE C2 EDGE C3 EDGE C4 REF 0.2\nEND\n";
}

}  // namespace

// A cone frustum of revolution, a sphere zone beside a twisted bilinear patch, a sphere octant
// and a quarter torus: at 1e5, 5e5 and 1e6 the same elements and nodes within round-off of the
// place; at 2^-16 and 2^20 of the unit node for node.
TEST(PlaceAndUnit, CurvedSubregionsMeshAsAtTheOrigin)
{
    const struct {
        const char* name;
        std::string sur;
    } models[] = {
        {"cone_frustum", read_fixture("../meshgen/fixtures/revolution.sur")},
        {"sphere_zone_and_twisted_patch", read_fixture("../meshgen/fixtures/curved_zones.sur")},
        {"sphere_octant", octant()},
        {"torus_quarter", torus()},
    };
    const struct {
        const char* name;
        Vec by;
        double unit, tolerance;
    } places[] = {
        {"1e5", {1e5, 7e4, 0}, 1, 1e-8},       {"5e5", {5e5, 5e5, 0}, 1, 1e-8},
        {"1e6", {1e6, 1e6, 0}, 1, 1e-8},       {"2^-16", {0, 0, 0}, std::ldexp(1.0, -16), 1e-12},
        {"2^20", {0, 0, 0}, std::ldexp(1.0, 20), 1e-12},
    };
    for (const auto& m : models) {
        MeshRun origin = mesh(m.name, m.sur);
        ASSERT_EQ(origin.result, 0) << m.name << "\n" << tail(origin);
        EXPECT_GE(m3dcheck::worst_free_corner(origin.mesh, {0, 0, 0}).sine, m3dcheck::MIN_CORNER_SINE) << m.name;
        for (const auto& p : places) {
            MeshRun there = mesh(std::string(m.name) + "_" + p.name, placed(m.sur, p.by, p.unit));
            ASSERT_EQ(there.result, 0) << m.name << " at " << p.name << "\n" << tail(there);
            EXPECT_EQ(same_mesh(origin.mesh, there.mesh, p.by, p.unit, p.tolerance), "") << m.name << " at " << p.name;
        }
    }
}

// A 6 x 4 slab with a hole drawn at 2^-16 of its unit, and a 100 mm plate with a 30 mm round hole
// drawn in kilometres: the split piece's plane was refused ("Error in MULT_CO2 input").
TEST(PlaceAndUnit, SmallHoledPartsMesh)
{
    const std::string slab = "Slab with a hole\nSTEP LINEAR\n"
                             + points_text({{"P1", {0, 0, 0}},
                                            {"P2", {6, 0, 0}},
                                            {"P3", {6, 4, 0}},
                                            {"P4", {0, 4, 0}},
                                            {"P5", {2, 1.5, 0}},
                                            {"P6", {3.5, 1.5, 0}},
                                            {"P7", {3.5, 2.5, 0}},
                                            {"P8", {2, 2.5, 0}}})
                             + "CURVES\nQL1 P1 P2 STEP 0.5\nQL2 P2 P3 STEP 0.5\nQL3 P3 P4 STEP 0.5\nQL4 P4 P1 STEP 0.5\n"
                               "QL5 P5 P8 STEP 0.25\nQL6 P8 P7 STEP 0.25\nQL7 P7 P6 STEP 0.25\nQL8 P6 P5 STEP 0.25\n"
                               "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QL5 QL6 QL7 QL8\nEND\n";
    MeshRun metres = mesh("slab", slab);
    ASSERT_EQ(metres.result, 0) << tail(metres);
    const double tiny = std::ldexp(1.0, -16);
    MeshRun small = mesh("slab_2^-16", placed(slab, {0, 0, 0}, tiny));
    ASSERT_EQ(small.result, 0) << tail(small);
    EXPECT_EQ(same_mesh(metres.mesh, small.mesh, {0, 0, 0}, tiny, 1e-12), "");

    const double km = 1e-6;  // 1 mm
    const Vec centre {50 * km, 50 * km, 0};
    const double r = 15 * km;
    const std::string plate = "A 100 mm plate with a 30 mm hole, in km\nSTEP LINEAR\n"
                              + points_text({{"P1", {0, 0, 0}},
                                             {"P2", {100 * km, 0, 0}},
                                             {"P3", {100 * km, 100 * km, 0}},
                                             {"P4", {0, 100 * km, 0}},
                                             {"P5", {centre[0] + r, centre[1], 0}},
                                             {"P6", {centre[0], centre[1] + r, 0}},
                                             {"P7", {centre[0] - r, centre[1], 0}},
                                             {"P8", {centre[0], centre[1] - r, 0}}})
                              + "CURVES\nQL1 P1 P2 STEP 1e-05\nQL2 P2 P3 STEP 1e-05\nQL3 P3 P4 STEP 1e-05\n"
                                "QL4 P4 P1 STEP 1e-05\nC5 P5 P6 P7 STEP 5e-06\nC6 P7 P8 P5 STEP 5e-06\n"
                                "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 C5 C6\nEND\n";
    MeshRun r_km = mesh("plate_in_km", plate);
    ASSERT_EQ(r_km.result, 0) << tail(r_km);
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {100 * km, 0, 0}, {100 * km, 100 * km, 0}, {0, 100 * km, 0}})};
    const Vec a {centre[0] + r, centre[1], 0}, b {centre[0] - r, centre[1], 0};
    region.boundaries.push_back({m3dcheck::arc(a, b, centre), m3dcheck::arc(b, a, centre)});
    region.area = 1e4 * km * km - circle_polygon_area(r_km.mesh, centre, r);
    const m3dcheck::Report report = m3dcheck::check(r_km.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
}

namespace {

// Outlines whose loops touch at single points: a square and a triangle sharing a corner, a
// diamond standing on a point of the bottom side, and that diamond with a triangle on its top.
struct Touching {
    std::string sur;
    m3dcheck::Region region;
};

Touching touching(int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double w = 4 + 4 * u(rng), h = 3 + 2 * u(rng), step = 0.15 + 0.2 * u(rng), r = 0.5 + 0.4 * u(rng);
    const double foot = w * (0.3 + 0.4 * u(rng));
    std::vector<Vec> outline = {{0, 0, 0}};
    if (kind > 0)
        outline.push_back({foot, 0, 0});
    for (const Vec& p : std::vector<Vec> {{w, 0, 0}, {w, h, 0}, {0, h, 0}})
        outline.push_back(p);
    std::vector<std::vector<Vec>> holes;  // clockwise
    if (kind == 0) {
        const double x = w * 0.3, y = h * 0.3;
        holes = {{{x - r, y - r, 0}, {x - r, y + r, 0}, {x + r, y + r, 0}, {x + r, y - r, 0}},
                 {{x + r, y + r, 0}, {x + r * 1.3, y + r * 2.2, 0}, {x + r * 2.4, y + r * 1.4, 0}}};
    } else {
        const double top = 2 * r * (0.8 + 0.4 * u(rng));
        holes = {{{foot, 0, 0}, {foot - r, top / 2, 0}, {foot, top, 0}, {foot + r, top / 2, 0}}};
        if (kind == 2)
            holes.push_back({{foot, top, 0}, {foot - 0.6 * r, top + 0.6 * r, 0}, {foot + 0.5 * r, top + 0.9 * r, 0}});
    }
    std::vector<std::pair<std::string, Vec>> points;
    auto name_of = [&](const Vec& p) {
        for (const auto& [n, q] : points)
            if (q == p)
                return n;
        points.push_back({"P" + std::to_string(points.size() + 1), p});
        return points.back().first;
    };
    std::string curves, region_line = "R1 PLANE", hole_lines;
    int nc = 0;
    auto loop = [&](const std::vector<Vec>& corners, double s) {
        std::string line;
        for (size_t k = 0; k < corners.size(); ++k) {
            const std::string name = "QL" + std::to_string(++nc);
            curves += name + " " + name_of(corners[k]) + " " + name_of(corners[(k + 1) % corners.size()]) + " STEP "
                      + exact(s * (0.8 + 0.4 * u(rng))) + "\n";
            line += " " + name;
        }
        return line;
    };
    Touching t;
    region_line += loop(outline, step);
    t.region.boundaries.push_back(m3dcheck::polygon(outline));
    t.region.area = w * h;
    for (size_t k = 0; k < holes.size(); ++k) {
        hole_lines += "H" + std::to_string(k + 1) + loop(holes[k], step * 0.6) + "\n";
        t.region.boundaries.push_back(m3dcheck::polygon(holes[k]));
        double a = 0;
        for (size_t j = 0; j < holes[k].size(); ++j) {
            const Vec& p = holes[k][j];
            const Vec& q = holes[k][(j + 1) % holes[k].size()];
            a += 0.5 * (p[0] * q[1] - q[0] * p[1]);
        }
        t.region.area += a;  // clockwise: negative
    }
    t.sur = "Touching loops\nSTEP LINEAR\n" + points_text(points) + "CURVES\n" + curves + "SUBREGIONS\n" + region_line
            + " REF 0.25\n" + hole_lines + "END\n";
    return t;
}

m3dcheck::Region moved(m3dcheck::Region region, Vec by, double unit)
{
    for (auto& loop : region.boundaries)
        for (auto& s : loop)
            for (Vec* p : {&s.a, &s.b, &s.centre})
                *p = {(*p)[0] * unit + by[0], (*p)[1] * unit + by[1], (*p)[2] * unit + by[2]};
    region.area *= unit * unit;
    return region;
}

}  // namespace

// Seeded outlines with touching loops (more by TOUCHING_COUNT), each judged by the checker at the
// origin, 1e6 away, at 1024 and 1/1024 of its unit and in km: sound everywhere, node for node at
// the powers of two. In km the inside test of a hole judged distances within a fixed 1e-7.
TEST(PlaceAndUnit, LoopsThatTouchMeshAtEveryPlaceAndUnit)
{
    const char* count_option = std::getenv("TOUCHING_COUNT");
    const int count = count_option != nullptr ? std::atoi(count_option) : 6;
    std::mt19937 rng(136);
    for (int i = 0; i < count; ++i) {
        const Touching t = touching(i % 3, rng);
        const std::string name = "touching_" + std::to_string(i);
        MeshRun origin = mesh(name, t.sur);
        ASSERT_EQ(origin.result, 0) << name << "\n" << t.sur << tail(origin);
        const m3dcheck::Report report = m3dcheck::check(origin.mesh, t.region);
        EXPECT_TRUE(report.ok()) << name << "\n" << report.text();
        const struct {
            const char* name;
            Vec by;
            double unit;
        } places[] = {{"1e6", {1e6, 1e6, 0}, 1},
                      {"x1024", {0, 0, 0}, 1024},
                      {"x1_1024", {0, 0, 0}, 1.0 / 1024},
                      {"km", {0, 0, 0}, 1e-3}};
        for (const auto& p : places) {
            MeshRun there = mesh(name + "_" + p.name, placed(t.sur, p.by, p.unit));
            ASSERT_EQ(there.result, 0) << name << " at " << p.name << "\n" << tail(there);
            const m3dcheck::Report at = m3dcheck::check(there.mesh, moved(t.region, p.by, p.unit));
            EXPECT_TRUE(at.ok()) << name << " at " << p.name << "\n" << at.text();
            if (p.unit == 1024 || p.unit == 1.0 / 1024)
                EXPECT_EQ(same_mesh(origin.mesh, there.mesh, p.by, p.unit, 1e-12), "") << name << " at " << p.name;
        }
    }
}
