// CYLINDER and three-edged curved subregions end to end: the shared library loaded as the
// program loads it, the .m3d judged against the surface the test names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

namespace {

using m3dcheck::Vec;
using plane_run::mesh;
using plane_run::MeshRun;
using plane_run::points_text;

const double C45 = std::sqrt(0.5);

std::string tail(const std::string& s)
{
    return s.substr(s.size() > 3000 ? s.size() - 3000 : 0);
}

double radius_xy(const Vec& p)
{
    return std::hypot(p[0], p[1]);
}
double radius(const Vec& p)
{
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

const Vec* node_named(const MeshRun& r, const std::string& name)
{
    auto it = std::find(r.mesh.node_names.begin(), r.mesh.node_names.end(), name);
    return it == r.mesh.node_names.end() ? nullptr : &r.mesh.nodes[static_cast<size_t>(it - r.mesh.node_names.begin())];
}

const std::vector<std::pair<std::string, Vec>> quarter_points = {{"P1", {1, 0, 0}},     {"P5", {C45, C45, 0}},
                                                                 {"P2", {0, 1, 0}},     {"P3", {0, 1, 2}},
                                                                 {"P6", {C45, C45, 2}}, {"P4", {1, 0, 2}}};
const char* const quarter_curves =
    "C1 P1 P5 P2 STEP 0.2\nQL2 P2 P3 STEP 0.2\nC3 P3 P6 P4 STEP 0.2\nQL4 P4 P1 STEP 0.2\n";
const char* const quarter_subregion = "R1 CYLINDER ANGLEX 90 ANGLEY 90 ANGLEZ 0 C1 QL2 C3 QL4 REF 0.2\n";

// Three quarter circles of the unit sphere's first octant, with their 45 degree points.
std::string octant_sur(const std::string& type_words)
{
    return "Octant\n"
           + points_text({{"P1", {1, 0, 0}},
                          {"P4", {C45, C45, 0}},
                          {"P2", {0, 1, 0}},
                          {"P5", {0, C45, C45}},
                          {"P3", {0, 0, 1}},
                          {"P6", {C45, 0, C45}}})
           + "CURVES\nC1 P1 P4 P2 STEP 0.1\nC2 P2 P5 P3 STEP 0.1\nC3 P3 P6 P1 STEP 0.1\nSUBREGIONS\nR1 " + type_words
           + "EDGE C1 EDGE C2 EDGE C3 REF 0.2\nEND\n";
}

std::vector<m3dcheck::Segment> octant_arcs()
{
    return {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::arc({0, 1, 0}, {0, 0, 1}, {0, 0, 0}),
            m3dcheck::arc({0, 0, 1}, {1, 0, 0}, {0, 0, 0})};
}

// Edges used by one element only, as sorted node pairs.
std::vector<std::pair<int, int>> free_edges(const m3dcheck::Mesh& mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (const auto& e : mesh.elements)
        for (int s = 0; s < 4; ++s) {
            int a = e[static_cast<size_t>(s)], b = e[static_cast<size_t>((s + 1) % 4)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::pair<int, int>> once;
    for (const auto& [edge, n] : uses)
        if (n == 1)
            once.push_back(edge);
    return once;
}

}  // namespace

TEST(CylinderEndToEnd, QuarterCylinderLiesOnItsRadiusAndKeepsItsPoints)
{
    const std::string sur = "Quarter cylinder\n" + points_text(quarter_points) + "CURVES\n" + quarter_curves
                            + "SUBREGIONS\n" + quarter_subregion + "END\n";
    MeshRun r = mesh("cyl_quarter", sur);
    ASSERT_EQ(r.result, 0) << tail(r.messages);
    ASSERT_TRUE(r.has_m3d);
    EXPECT_NE(r.messages.find("\n Parameterization completed with  lower_angle_margin=1\n"), std::string::npos);
    for (size_t i = 0; i < r.mesh.nodes.size(); ++i) {
        const Vec& p = r.mesh.nodes[i];
        EXPECT_NEAR(radius_xy(p), 1.0, 1e-9) << r.mesh.node_names[i];
        EXPECT_GE(p[2], 0.0);
        EXPECT_LE(p[2], 2.0);
    }
    for (const auto& [name, at] : quarter_points) {
        const Vec* p = node_named(r, name);
        ASSERT_NE(p, nullptr) << name;
        for (size_t c = 0; c < 3; ++c)  // as exact as the file's 15 decimals
            EXPECT_NEAR((*p)[c], at[c], 1e-15) << name;
    }
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Cylinder;
    region.below = region.above = 1e-9;
    region.boundary = {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::line({0, 1, 0}, {0, 1, 2}),
                       m3dcheck::arc({0, 1, 2}, {1, 0, 2}, {0, 0, 2}), m3dcheck::line({1, 0, 2}, {1, 0, 0})};
    region.boundary_tolerance = 1e-9;
    region.winding = 1;  // counter-clockwise about the outward normal, as the boundary runs
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    const double chord_error = 1 - std::cos(0.2 / 2);
    EXPECT_NEAR(report.area, M_PI, 2 * chord_error * M_PI);
    std::printf("%-28s %6zu elements  %s\n", "cylinder quarter", r.mesh.elements.size(), report.quality().c_str());
}

TEST(CylinderEndToEnd, CylinderAndPlateShareAGeneratorInOneMesh)
{
    // The plate continues the cylinder along its tangent at the generator x = 0, y = 1.
    std::vector<std::pair<std::string, Vec>> points = quarter_points;
    points.push_back({"P7", {-1, 1, 2}});
    points.push_back({"P8", {-1, 1, 0}});
    const std::string sur = "Cylinder and plate\n" + points_text(points) + "CURVES\n" + quarter_curves
                            + "QL5 P3 P7 STEP 0.2\nQL6 P7 P8 STEP 0.2\nQL7 P8 P2 STEP 0.2\nSUBREGIONS\n"
                            + quarter_subregion + "R2 PLANE QL2 QL5 QL6 QL7 REF 0.2\nEND\n";
    MeshRun r = mesh("cyl_plate", sur);
    ASSERT_EQ(r.result, 0) << tail(r.messages);
    ASSERT_TRUE(r.has_m3d);
    int on_generator = 0;
    for (size_t i = 0; i < r.mesh.nodes.size(); ++i) {
        const Vec& p = r.mesh.nodes[i];
        if (std::fabs(p[0]) < 1e-9 && std::fabs(p[1] - 1) < 1e-9)
            ++on_generator;
        for (size_t j = 0; j < i; ++j)
            ASSERT_GT(
                std::hypot(std::hypot(p[0] - r.mesh.nodes[j][0], p[1] - r.mesh.nodes[j][1]), p[2] - r.mesh.nodes[j][2]),
                1e-6)
                << r.mesh.node_names[i] << " doubles " << r.mesh.node_names[j];
    }
    EXPECT_EQ(on_generator, 11);
    // Conforming: no edge used once lies inside, on the shared generator.
    for (const auto& [a, b] : free_edges(r.mesh)) {
        const Vec& p = r.mesh.nodes[static_cast<size_t>(a)];
        const Vec& q = r.mesh.nodes[static_cast<size_t>(b)];
        const bool inner = std::fabs(p[0]) < 1e-9 && std::fabs(p[1] - 1) < 1e-9 && std::fabs(q[0]) < 1e-9
                           && std::fabs(q[1] - 1) < 1e-9;
        EXPECT_FALSE(inner) << r.mesh.node_names[static_cast<size_t>(a)] << "-"
                            << r.mesh.node_names[static_cast<size_t>(b)];
    }
    int cylinder = 0, plate = 0;
    for (const auto& name : r.mesh.element_names)
        (name == "R1" ? cylinder : plate)++;
    EXPECT_GT(cylinder, 0);
    EXPECT_GT(plate, 0);
}

TEST(CylinderEndToEnd, BadCylindersFailWithTheirLines)
{
    struct Case {
        const char* name;
        std::string sur;
        std::vector<std::string> lines;
        int repeats;  // meshing attempts repeated before the end
    };
    // A saddle is no cylinder: the unrolled boundary never closes.
    const std::string saddle =
        "Saddle\n" + points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 1}}, {"P4", {0, 1, 0}}})
        + "CURVES\nQL1 P1 P2 STEP 0.125\nQL2 P2 P3 STEP 0.125\nQL3 P3 P4 STEP 0.125\nQL4 P4 P1 STEP 0.125\n"
          "SUBREGIONS\nR1 CYLINDER ANGLEX 90 ANGLEY 90 ANGLEZ 0 QL1 QL2 QL3 QL4 REF 0.2\nEND\n";
    // Arcs of 320 degrees in four steps: interior edges shrink below 0.94 of their unrolled
    // length, and every retry gives the same mesh again.
    auto at = [](double degrees, double z) -> Vec {
        return {std::cos(degrees * M_PI / 180), std::sin(degrees * M_PI / 180), z};
    };
    const std::string coarse =
        "Coarse\n"
        + points_text({{"P1", at(0, 0)},
                       {"P5", at(160, 0)},
                       {"P2", at(320, 0)},
                       {"P3", at(320, 3)},
                       {"P6", at(160, 3)},
                       {"P4", at(0, 3)}})
        + "CURVES\nC1 P1 P5 P2 STEP 1.45\nQL2 P2 P3 STEP 0.5\nC3 P3 P6 P4 STEP 1.45\nQL4 P4 P1 STEP 0.5\n"
          "SUBREGIONS\nR1 CYLINDER ANGLEX 90 ANGLEY 90 ANGLEZ 0 C1 QL2 C3 QL4 REF 0\nEND\n";
    const Case cases[] = {
        {"cyl_saddle",
         saddle,
         {" Projection tolerance being increased from  0.0001 to 0.001\n", " Parameterization unsuccessful.\n",
          " Check input data of subregion R1:\n   may not be a cylindrical surface.\n", "  (U_last=",
          "CYLIN_PA complete (process_cylinder_patch)\n", " Unsuccessful return from the  meshing procedure.\n"},
         0},
        {"cyl_coarse",
         coarse,
         {" (U,V) nodal coordinates coincide with those\n from the previous iteration.\n",
          " Subregion R1: Parameterization unsuccessful.\n",
          " Possible reason: user-defined step size\n on the boundary of this subregion is too large.\n",
          "CYLIN_PA complete (process_cylinder_patch)\n", " Unsuccessful return from the  meshing procedure.\n"},
         20},
    };
    for (const Case& c : cases) {
        MeshRun r = mesh(c.name, c.sur);
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_FALSE(r.has_m3d) << c.name;
        size_t from = 0;
        for (const std::string& line : c.lines) {
            const size_t found = r.messages.find(line, from);
            ASSERT_NE(found, std::string::npos) << c.name << ": " << line << "\n" << tail(r.messages);
            from = found;
        }
        int repeats = 0;
        for (size_t p = r.messages.find("Parameterization and meshing to be repeated"); p != std::string::npos;
             p = r.messages.find("Parameterization and meshing to be repeated", p + 1))
            ++repeats;
        EXPECT_EQ(repeats, c.repeats) << c.name;
    }
}

TEST(TriangleEndToEnd, SphereOctantLiesOnTheSphere)
{
    MeshRun r = mesh("octant_sphere", octant_sur("SPHERE XC 0 YC 0 ZC 0 "));
    ASSERT_EQ(r.result, 0) << tail(r.messages);
    ASSERT_TRUE(r.has_m3d);
    EXPECT_NE(r.messages.find("** new ** Curved TRIANGULAR patch: processing begins."), std::string::npos);
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Sphere;
    region.below = region.above = 1e-9;
    region.boundary = octant_arcs();
    region.boundary_tolerance = 1e-9;
    region.winding = 1;
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    // Flat elements spanning about 0.15 rad across their diagonals fall short of the sphere.
    const double chord_error = 1 - std::cos(0.15);
    EXPECT_NEAR(report.area, M_PI / 2 * (1 - chord_error / 2), chord_error / 2 * M_PI / 2);
    std::printf("%-28s %6zu elements  %s\n", "sphere octant", r.mesh.elements.size(), report.quality().c_str());
}

TEST(TriangleEndToEnd, TriangularOctantSagsInsideTheSphere)
{
    MeshRun r = mesh("octant_triangular", octant_sur(""));
    ASSERT_EQ(r.result, 0) << tail(r.messages);
    ASSERT_TRUE(r.has_m3d);
    EXPECT_NE(r.messages.find(" Subregion type: TRIANGULAR.\n"), std::string::npos);
    // Boundary nodes exactly on their arcs, the blend inside the sphere in the middle.
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Sphere;
    region.below = 0.11;
    region.above = 1e-9;
    region.boundary = octant_arcs();
    region.boundary_tolerance = 1e-9;
    region.winding = 1;
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    double least = 2, most = 0;
    for (const Vec& p : r.mesh.nodes) {
        least = std::min(least, radius(p));
        most = std::max(most, radius(p));
    }
    EXPECT_NEAR(least, 0.8944, 0.002);
    EXPECT_NEAR(most, 1.0, 1e-9);
    std::printf("%-28s %6zu elements  %s  radius %.4f .. %.4f\n", "triangular octant", r.mesh.elements.size(),
                report.quality().c_str(), least, most);
}
