// PLANE subregions end to end: the shared library loaded as the program loads it, the .m3d
// judged by the independent checker.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace plane_run;


TEST(PlaneEndToEnd, SquareRectangleAndLShape)
{
    {
        const std::string sur = "Unit square\nSTEP LINEAR\n" +
                                points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 0}}, {"P4", {0, 1, 0}}}) +
                                "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                                "QL4 P4 P1 STEP 0.25\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})};
        region.area = 1;
        region.named_points = {{"P1", {0, 0, 0}}, {"P3", {1, 1, 0}}};
        MeshRun r;
        mesh_and_check("square", sur, region, &r);
        for (const auto& side : region.boundaries[0])
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, side, 1e-9), 4);
    }
    {
        const std::string sur = "Rectangle\nSTEP LINEAR\n" +
                                points_text({{"P1", {0, 0, 0}}, {"P2", {10, 0, 0}}, {"P3", {10, 4, 0}}, {"P4", {0, 4, 0}}}) +
                                "CURVES\nQL1 P1 P2 STEP 1\nQL2 P2 P3 STEP 1\nQL3 P3 P4 STEP 1\n"
                                "QL4 P4 P1 STEP 1\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}})};
        region.area = 40;
        MeshRun r;
        mesh_and_check("rectangle 10 x 4", sur, region, &r);
        const int expected[4] = {10, 4, 10, 4};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, region.boundaries[0][static_cast<size_t>(k)], 1e-9), expected[k]);
        for (const auto& n : r.mesh.node_names)
            EXPECT_NE(n.rfind("P@", 0), 0u) << n;
    }
    {
        const std::string sur = "L-shape\nSTEP LINEAR\n" +
                                points_text({{"P1", {0, 0, 0}},
                                             {"P2", {2, 0, 0}},
                                             {"P3", {2, 1, 0}},
                                             {"P4", {1, 1, 0}},
                                             {"P5", {1, 2, 0}},
                                             {"P6", {0, 2, 0}}}) +
                                "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                                "QL4 P4 P5 STEP 0.25\nQL5 P5 P6 STEP 0.25\nQL6 P6 P1 STEP 0.25\n"
                                "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 QL5 QL6 REF 0.25\nEND\n";
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}})};
        region.area = 3;
        region.named_points = {{"P4", {1, 1, 0}}};
        MeshRun r;
        mesh_and_check("L-shape", sur, region, &r);
        const int expected[6] = {8, 4, 4, 4, 4, 8};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, region.boundaries[0][static_cast<size_t>(k)], 1e-9), expected[k]);
    }
}

TEST(PlaneEndToEnd, CircleOfTwoArcs)
{
    const std::string sur = "Circle\nSTEP LINEAR\n" +
                            points_text({{"P1", {1, 0, 0}}, {"PM1", {0, 1, 0}}, {"P2", {-1, 0, 0}}, {"PM2", {0, -1, 0}}}) +
                            "CURVES\nC1 P1 PM1 P2 STEP 0.1\nC2 P2 PM2 P1 STEP 0.1\n"
                            "SUBREGIONS\nR1 PLANE C1 C2 REF 0.25\nEND\n";
    MeshRun r = mesh("circle", sur);
    ASSERT_EQ(r.result, 0) << r.messages;
    // Area of the boundary nodes' polygon, from the mesh's own boundary nodes.
    m3dcheck::Region region;
    region.boundaries = {{m3dcheck::arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}), m3dcheck::arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0})}};
    region.named_points = {{"PM1", {0, 1, 0}}, {"PM2", {0, -1, 0}}, {"P1", {1, 0, 0}}};
    // With arcs the area is that of the boundary nodes' polygon.
    std::vector<std::pair<double, Vec>> rim;
    for (const auto& p : r.mesh.nodes)
        if (std::fabs(std::hypot(p[0], p[1]) - 1) < 1e-9)
            rim.push_back({std::atan2(p[1], p[0]), p});
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    region.area = 0;
    for (size_t k = 0; k < rim.size(); ++k) {
        const Vec& a = rim[k].second;
        const Vec& b = rim[(k + 1) % rim.size()].second;
        region.area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    EXPECT_GT(rim.size(), 20u);  // pi / 0.1 steps on each half
    mesh_and_check("circle of two arcs", sur, region);
}

// At some 25,000 quadrilaterals the averaging leaves flattened elements around irregular nodes
// near the rim (scaled Jacobian 0.65); their repair keeps the worst element above 0.7.
TEST(PlaneEndToEnd, DiskOfFourArcsKeepsItsWorstElementAtSize)
{
    const double c = std::sqrt(0.5), step = std::sqrt(M_PI / 25000);
    char curves[400];
    std::snprintf(curves, sizeof curves,
                  "CURVES\nC1 P1 PA P2 STEP %.17g\nC2 P2 PB P3 STEP %.17g\nC3 P3 PC P4 STEP %.17g\n"
                  "C4 P4 PD P1 STEP %.17g\n",
                  step, step, step, step);
    const std::string sur = "Disk\nSTEP LINEAR\n"
                            + points_text({{"P1", {1, 0, 0}},
                                           {"PA", {c, c, 0}},
                                           {"P2", {0, 1, 0}},
                                           {"PB", {-c, c, 0}},
                                           {"P3", {-1, 0, 0}},
                                           {"PC", {-c, -c, 0}},
                                           {"P4", {0, -1, 0}},
                                           {"PD", {c, -c, 0}}})
                            + curves + "SUBREGIONS\nR1 PLANE C1 C2 C3 C4 REF 0.25\nEND\n";
    MeshRun r = mesh("disk", sur);
    ASSERT_EQ(r.result, 0) << r.messages;
    EXPECT_GT(r.mesh.elements.size(), 25000u);
    m3dcheck::Region region;
    region.boundaries = {
        {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::arc({0, 1, 0}, {-1, 0, 0}, {0, 0, 0}),
         m3dcheck::arc({-1, 0, 0}, {0, -1, 0}, {0, 0, 0}), m3dcheck::arc({0, -1, 0}, {1, 0, 0}, {0, 0, 0})}};
    std::vector<std::pair<double, Vec>> rim;
    for (const auto& p : r.mesh.nodes)
        if (std::fabs(std::hypot(p[0], p[1]) - 1) < 1e-9)
            rim.push_back({std::atan2(p[1], p[0]), p});
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < rim.size(); ++k) {
        const Vec& a = rim[k].second;
        const Vec& b = rim[(k + 1) % rim.size()].second;
        region.area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    const m3dcheck::Report report = m3dcheck::check(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_GT(report.min_scaled_jacobian, 0.7) << report.quality();
}

TEST(PlaneEndToEnd, TiltedQuadrilateralInAnyOrder)
{
    auto z = [](double x, double y) { return 1 + 0.5 * x + 0.25 * y; };
    const std::vector<std::pair<std::string, Vec>> pts = {
        {"P1", {0, 0, z(0, 0)}}, {"P2", {3, 0, z(3, 0)}}, {"P3", {3.5, 2, z(3.5, 2)}}, {"P4", {-0.5, 2.5, z(-0.5, 2.5)}}};
    // The quadrilateral's true area: half the cross product of its diagonals.
    Vec d1 = {3.5, 2, z(3.5, 2) - z(0, 0)}, d2 = {-0.5 - 3, 2.5, z(-0.5, 2.5) - z(3, 0)};
    Vec c = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const double area = 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    struct Case {
        const char* name;
        const char* curves;
        const char* list;
        double normal_sign;  // elements wind as the first listed curve runs
    } cases[] = {
        {"tilted counter-clockwise", "QL1 P1 P2\nQL2 P2 P3\nQL3 P3 P4\nQL4 P4 P1\n", "QL1 QL2 QL3 QL4", 1},
        {"tilted clockwise", "QL1 P2 P1\nQL2 P3 P2\nQL3 P4 P3\nQL4 P1 P4\n", "QL1 QL4 QL3 QL2", -1},
        {"tilted out of order reversed", "QL1 P1 P2\nQL2 P3 P2\nQL3 P3 P4\nQL4 P1 P4\n", "QL1 QL3 QL4 QL2", 1},
    };
    for (const Case& cs : cases) {
        std::string curves;
        std::istringstream lines(cs.curves);
        for (std::string l; std::getline(lines, l);)
            curves += l + " STEP 0.25\n";
        const std::string sur = std::string("Tilted\nSTEP LINEAR\n") + points_text(pts) + "CURVES\n" + curves +
                                "SUBREGIONS\nR1 PLANE " + cs.list + " REF 0.25\nEND\n";
        m3dcheck::Region region;
        std::vector<Vec> corners;
        for (const auto& p : pts)
            corners.push_back(p.second);
        region.boundaries = {m3dcheck::polygon(corners)};
        // Plane z = 1 + 0.5 x + 0.25 y: normal (-0.5, -0.25, 1).
        region.normal = {-0.5 * cs.normal_sign, -0.25 * cs.normal_sign, cs.normal_sign};
        region.area = area;
        MeshRun r;
        mesh_and_check(cs.name, sur, region, &r);
        for (const auto& node : r.mesh.nodes)
            EXPECT_NEAR(node[2], z(node[0], node[1]), 1e-9);
    }
}

TEST(PlaneEndToEnd, InternalPointsWithoutParameters)
{
    const std::string square = points_text({{"P1", {0, 0, 0}}, {"P2", {2, 0, 0}}, {"P3", {2, 2, 0}}, {"P4", {0, 2, 0}}});
    const std::string rest = "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                             "QL4 P4 P1 STEP 0.25\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}})};
    region.area = 4;
    {
        region.named_points = {{"PINT1", {0.8, 1.1, 0}}};
        mesh_and_check("internal point", "Inside\nSTEP LINEAR\n" + square + "PINT1 0.8 1.1 0\n" + rest, region);
    }
    region.named_points.clear();
    {
        // 0.05 segment lengths (0.0125) from the side y = 0, between two boundary nodes.
        MeshRun r;
        mesh_and_check("internal point near a side", "Near\nSTEP LINEAR\n" + square + "PINT1 0.875 0.0125 0\n" + rest,
                       region, &r);
        EXPECT_NE(r.messages.find("Warning: point PINT1 is located too close to subregion R1 boundary"),
                  std::string::npos);
        for (const auto& n : r.mesh.node_names)
            EXPECT_NE(n, "PINT1");
    }
    {
        MeshRun r;
        mesh_and_check("internal point outside", "Outside\nSTEP LINEAR\n" + square + "PINT1 3 3 0\n" + rest, region, &r);
        for (const auto& n : r.mesh.node_names)
            EXPECT_NE(n, "PINT1");
    }
}

TEST(PlaneEndToEnd, TwoSubregionsShareACurveAndAFlatFourEdgedOneGoesThePlaneWay)
{
    const std::string pts = points_text({{"P1", {0, 0, 0}},
                                         {"P2", {1, 0, 0}},
                                         {"P3", {2, 0, 0}},
                                         {"P4", {2, 1, 0}},
                                         {"P5", {1, 1, 0}},
                                         {"P6", {0, 1, 0}}});
    const std::string sur = "Two\nSTEP LINEAR\n" + pts +
                            "CURVES\nQL1 P1 P2 STEP 0.2\nQL2 P2 P5 STEP 0.2\nQL3 P5 P6 STEP 0.2\nQL4 P6 P1 STEP 0.2\n"
                            "QL5 P2 P3 STEP 0.2\nQL6 P3 P4 STEP 0.2\nQL7 P4 P5 STEP 0.2\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n"
                            "R2 EDGE QL5 EDGE QL6 EDGE QL7 EDGE QL2 REF 0.25\nEND\n";
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}})};
    region.inner_lines = {m3dcheck::line({1, 0, 0}, {1, 1, 0})};
    region.area = 2;
    MeshRun r;
    mesh_and_check("two subregions", sur, region, &r);
    EXPECT_NE(r.messages.find(" This subregion is recognized as PLANAR.\n"), std::string::npos);
    int in_r2 = 0;
    for (const auto& n : r.mesh.element_names)
        in_r2 += n == "R2";
    EXPECT_GT(in_r2, 0);
}

TEST(PlaneEndToEnd, FailuresStopWithTheirMessagesAndNoMesh)
{
    const std::string rest4 = "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                              "QL4 P4 P1 STEP 0.25\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
    struct Case {
        const char* name;
        std::string sur;
        std::vector<std::string> messages;  // in order
    } cases[] = {
        {"not plane",
         "Warped\nSTEP LINEAR\n" +
             points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 0.2}}, {"P4", {0, 1, 0}}}) + rest4,
         {"Patch R1 is not plane.\n", "Subregion R1 isn't planar whereas it is declared PLANE;"}},
        {"nearly collinear",
         "Sliver\nSTEP LINEAR\n" +
             points_text({{"P1", {0, 0, 0}}, {"P2", {100, 0, 0}}, {"P3", {100, 0.1, 0}}, {"P4", {0, 0.1, 0}}}) +
             "CURVES\nQL1 P1 P2 STEP 0.05\nQL2 P2 P3 STEP 0.05\nQL3 P3 P4 STEP 0.05\nQL4 P4 P1 STEP 0.05\n"
             "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n",
         {"Consider dividing the subregion\n to several 'shorter' parts.\n",
          "Unsuccessful return from recognize_plane_patch_using_control_points()\n into TESSALIN\n"}},
        {"internal point off the plane",
         "Off\nSTEP LINEAR\n" +
             points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 0}}, {"P4", {0, 1, 0}}}) +
             "PINT1 0.5 0.5 0.3 R1 STEP 0.05 RAD 0.2\n" + rest4,
         {"Point PINT1 doesn't belong to subregion R1\n   although declared as such.\n",
          "Subregion R1 isn't planar whereas it is declared PLANE;"}},
        {"boundary crossing itself",
         "Bow tie\nSTEP LINEAR\n" +
             points_text({{"P1", {0, 0, 0}}, {"P2", {1, 1, 0}}, {"P3", {1, 0.0001, 0}}, {"P4", {0, 1, 0}}}) + rest4,
         {"Internal error: PLANE-patch boundary direction has been incorrect:\n",
          "Unsuccessful return from parameterize_plane_patch() (PLANE_P3)\n"}},
        {"internal point step too small",
         "Tiny\nSTEP LINEAR\n" +
             points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 0}}, {"P4", {0, 1, 0}}}) +
             "PINT1 0.5 0.5 0 R1 STEP 5e-7 RAD 0.2\n" + rest4,
         {"Input data error: for PINT-point PINT1  STEP=5e-07 (too small)\n",
          "Unsuccessful return from preprocess_nonzero_PINTs()\n"}},
    };
    std::filesystem::remove(scratch() + "/plane_uv.err");
    for (const Case& c : cases) {
        MeshRun r = mesh(c.name, c.sur);
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_FALSE(r.has_m3d) << c.name;
        size_t at = 0;
        for (const auto& m : c.messages) {
            size_t found = r.messages.find(m, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": " << m << "\n" << r.messages;
            if (found != std::string::npos)
                at = found + m.size();
        }
    }
    // The boundary's (u,v) listing goes beside the input, where the log is.
    EXPECT_TRUE(std::filesystem::exists(scratch() + "/plane_uv.err"));
    EXPECT_FALSE(std::filesystem::exists("plane_uv.err"));
}

TEST(PlaneEndToEnd, TwoRunsInOneProcessGiveTheSameMesh)
{
    const std::string sur = "L-shape\nSTEP LINEAR\n" +
                            points_text({{"P1", {0, 0, 0}},
                                         {"P2", {2, 0, 0}},
                                         {"P3", {2, 1, 0}},
                                         {"P4", {1, 1, 0}},
                                         {"P5", {1, 2, 0}},
                                         {"P6", {0, 2, 0}}}) +
                            "PINT1 0.5 0.5 0\n"
                            "CURVES\nQL1 P1 P2 STEP 0.2\nQL2 P2 P3 STEP 0.2\nQL3 P3 P4 STEP 0.2\n"
                            "QL4 P4 P5 STEP 0.2\nQL5 P5 P6 STEP 0.2\nQL6 P6 P1 STEP 0.2\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 QL5 QL6 REF 0.25\nEND\n";
    const std::string& text = sur;
    MeshRun first = mesh("again", text);
    ASSERT_EQ(first.result, 0) << first.messages;
    const std::string a = read_text(first.m3d);
    MeshRun second = mesh("again", text);
    ASSERT_EQ(second.result, 0);
    EXPECT_EQ(read_text(second.m3d), a);
}

TEST(PlaneEndToEnd, InternalPointWithStepAndRadiusGetsItsSquareAndANodeOfItsOwn)
{
    const std::string sur = "Refined\nSTEP LINEAR\n" +
                            points_text({{"P1", {0, 0, 0}}, {"P2", {4, 0, 0}}, {"P3", {4, 4, 0}}, {"P4", {0, 4, 0}}}) +
                            "PINT1 2 2 0 R1 STEP 0.1 RAD 1\n"
                            "CURVES\nQL1 P1 P2 STEP 0.5\nQL2 P2 P3 STEP 0.5\nQL3 P3 P4 STEP 0.5\nQL4 P4 P1 STEP 0.5\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})};
    region.area = 16;
    region.named_points = {{"PINT1", {2, 2, 0}}};
    MeshRun r;
    mesh_and_check("refined", sur, region, &r);
    EXPECT_NE(r.messages.find("\nEntering MULT_C11\n\n"), std::string::npos);
    // The edges at the point are about its step.
    size_t at = 0;
    while (at < r.mesh.node_names.size() && r.mesh.node_names[at] != "PINT1")
        ++at;
    ASSERT_LT(at, r.mesh.node_names.size());
    int edges = 0;
    for (const auto& e : r.mesh.elements)
        for (int k = 0; k < 4; ++k)
            if (static_cast<size_t>(e[static_cast<size_t>(k)]) == at) {
                const Vec& q = r.mesh.nodes[static_cast<size_t>(e[static_cast<size_t>((k + 1) % 4)])];
                const Vec& p = r.mesh.nodes[at];
                double len = std::hypot(q[0] - p[0], q[1] - p[1]);
                EXPECT_GT(len, 0.05);
                EXPECT_LT(len, 0.2);
                ++edges;
            }
    EXPECT_GE(edges, 3);
}
