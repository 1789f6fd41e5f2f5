// One outline drawn in metres, millimetres and kilometres meshes in each unit, soundly and
// alike: as many elements within a few, the same area. Short pieces of arcs were refused in
// metres and kilometres and meshed in millimetres, by tolerances fixed in units of length.

#include <gtest/gtest.h>

#include <cmath>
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
        scaled.push_back({name, {p[0] * unit, p[1] * unit, 0}});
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
