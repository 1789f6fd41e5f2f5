// Quad_Gen end to end on the shapes a mesher hands it; every mesh is checked for validity and
// its quality is printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "qg_fixture.h"

namespace qgtest {
namespace {

void report(const char* fixture, const Mesh& mesh, const Quality& q)
{
    std::printf("[quality] %-22s nodes %5d elements %5d  %s\n", fixture, mesh.num_nodes(), mesh.num_elements(),
                describe(q).c_str());
}

Fixture square_16()
{
    Fixture f;
    f.subregion("R1", f.polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {4, 4, 4, 4}));
    return f;
}

TEST(QuadGenEndToEnd, RectangleIsAStructuredGrid)
{
    MessageCapture messages;
    Fixture f = square_16();
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    Quality q = f.check(mesh);
    report("square 4x4", mesh, q);
    EXPECT_EQ(mesh.num_elements(), 16);
    EXPECT_EQ(mesh.num_nodes(), 25);
    for (int e = 1; e <= mesh.num_elements(); ++e) {
        const int32_t* n = mesh.elements[e].nodes;
        EXPECT_NEAR(std::hypot(mesh.nodes[n[0]].u - mesh.nodes[n[2]].u, mesh.nodes[n[0]].v - mesh.nodes[n[2]].v),
                    std::sqrt(2.0), 1e-12);
    }
    EXPECT_NEAR(q.min_scaled_jacobian, 1.0, 1e-12);
    EXPECT_TRUE(messages.contains("\n 2D (QUAD-GEN) generation begins. \n\n"));
    EXPECT_TRUE(messages.contains(" Laplacian refinement starts...\n"));
}

TEST(QuadGenEndToEnd, RectangleOfUnequalSides)
{
    MessageCapture messages;
    Fixture f;
    f.polygon_by_step({{0, 0}, {6, 0}, {6, 2}, {0, 2}}, 0.5);
    f.subregion("R1", {"L3", "L1", "L4", "L2"});
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("rectangle 6x2", mesh, f.check(mesh));
    EXPECT_EQ(mesh.num_elements(), 12 * 4);
}

TEST(QuadGenEndToEnd, LShape)
{
    MessageCapture messages;
    Fixture f;
    f.subregion("R1", f.polygon_by_step({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 0.25));
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("L-shape", mesh, f.check(mesh));
}

TEST(QuadGenEndToEnd, CircleOfTwoArcs)
{
    MessageCapture messages;
    Fixture f;
    f.point("P1", 1, 0);
    f.point("P2", -1, 0);
    f.point("PC", 0, 0);
    f.arc("C1", "P1", "P2", "PC", true, 24);
    f.arc("C2", "P2", "P1", "PC", true, 24);
    f.subregion("R1", {"C1", "C2"});
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("circle", mesh, f.check(mesh));
}

// The same circle from clockwise arcs, and from arcs through a point on them.
TEST(QuadGenEndToEnd, CircleOfClockwiseAndThreePointArcs)
{
    {
        MessageCapture messages;
        Fixture f;
        f.point("P1", 1, 0);
        f.point("P2", -1, 0);
        f.point("PC", 0, 0);
        f.arc("C1", "P1", "P2", "PC", false, 20);
        f.arc("C2", "P2", "P1", "PC", false, 20);
        f.subregion("R1", {"C1", "C2"});
        Mesh mesh = f.run();
        ASSERT_EQ(mesh.ok, 1) << messages.text();
        report("circle, clockwise arcs", mesh, f.check(mesh));
    }
    {
        MessageCapture messages;
        Fixture f;
        f.point("P1", 0, -1);
        f.point("P2", 0, 1);
        f.point("PM", 1, 0);
        f.point("PN", -1, 0);
        f.arc("C1", "P1", "P2", "PM", true, 20);
        f.entities.back().third_point_kind = QG_M_POINT;
        f.arc("C2", "P1", "P2", "PN", false, 20);
        f.entities.back().third_point_kind = QG_M_POINT;
        f.subregion("R1", {"C2", "C1"});
        Mesh mesh = f.run();
        ASSERT_EQ(mesh.ok, 1) << messages.text();
        report("circle, 3-point arcs", mesh, f.check(mesh));
    }
}

TEST(QuadGenEndToEnd, ReflexCornerOf330Degrees)
{
    MessageCapture messages;
    Fixture f;
    const double c30 = std::cos(M_PI / 6) * 4, s30 = std::sin(M_PI / 6) * 4;
    f.subregion("R1", f.polygon_by_step({{0, 0}, {4, 0}, {4, 4}, {-4, 4}, {-4, -4}, {4, -4}, {c30, -s30}}, 0.4));
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("reflex 330", mesh, f.check(mesh));
}

// Opposite boundary layers of a strip meet: narrow corners zip them together, or, a little
// wider, the inner loop is glued across and split.
TEST(QuadGenEndToEnd, NarrowStrip)
{
    for (double width : {0.3, 0.5, 0.6}) {
        MessageCapture messages;
        Fixture f;
        f.subregion("R1", f.polygon({{0, 0}, {10, 0}, {10, width}, {0, width}}, {24, 2, 20, 2}));
        Mesh mesh = f.run();
        ASSERT_EQ(mesh.ok, 1) << messages.text();
        char label[40];
        std::snprintf(label, sizeof label, "narrow strip w=%.1f", width);
        SCOPED_TRACE(label);
        report(label, mesh, f.check(mesh));
        if (width == 0.6) {
            EXPECT_TRUE(messages.contains(" Merging opposite layers: iteration 2.\n")) << "no glue across the strip";
        }
    }
}

TEST(QuadGenEndToEnd, TwoSubregionsShareAnEntity)
{
    MessageCapture messages;
    Fixture f;
    f.point("P1", 0, 0);
    f.point("P2", 2, 0);
    f.point("P3", 4, 0);
    f.point("P4", 4, 2);
    f.point("P5", 2, 2);
    f.point("P6", 0, 2);
    f.line("L1", "P1", "P2", 6);
    f.line("L2", "P2", "P5", 4);
    f.line("L3", "P5", "P6", 4);
    f.line("L4", "P6", "P1", 4);
    f.line("L5", "P2", "P3", 4);
    f.line("L6", "P3", "P4", 4);
    f.line("L7", "P4", "P5", 4);
    f.subregion("R1", {"L1", "L2", "L3", "L4"});
    f.subregion("R2", {"L5", "L6", "L7", "L2"});
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("two subregions", mesh, f.check(mesh));
    int in_r1 = 0, in_r2 = 0;
    for (int e = 1; e <= mesh.num_elements(); ++e) {
        const QuadGenElement& el = mesh.elements[e];
        if (el.subregion == 1) {
            ++in_r1;
            EXPECT_STREQ(el.name, "R1");
        } else {
            ++in_r2;
            EXPECT_STREQ(el.name, "R2");
        }
    }
    EXPECT_EQ(in_r2, 16);
    EXPECT_GT(in_r1, 0);
}

// A circle cut along a diameter: two subregions, each of an arc and the shared line.
TEST(QuadGenEndToEnd, HalfDiscsShareADiameter)
{
    MessageCapture messages;
    Fixture f;
    f.point("P1", 1, 0);
    f.point("P2", -1, 0);
    f.point("PC", 0, 0);
    f.arc("C1", "P1", "P2", "PC", true, 24);
    f.arc("C2", "P2", "P1", "PC", true, 24);
    f.line("L1", "P2", "P1", 8);
    f.subregion("R1", {"C1", "L1"});
    f.subregion("R2", {"L1", "C2"});
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("half discs", mesh, f.check(mesh));
}

// Six boundary nodes: meshed at once by the loop closer, without a boundary row.
TEST(QuadGenEndToEnd, SixNodeBoundary)
{
    MessageCapture messages;
    Fixture f;
    f.subregion("R1", f.polygon({{0, 0}, {2, 0}, {1, std::sqrt(3.0)}}, {2, 2, 2}));
    Mesh mesh = f.run();
    ASSERT_EQ(mesh.ok, 1) << messages.text();
    report("triangle of six nodes", mesh, f.check(mesh));
    EXPECT_EQ(mesh.num_elements(), 3);
    EXPECT_EQ(mesh.num_nodes(), 7);
}

TEST(QuadGenEndToEnd, TwoRunsGiveTheSameMesh)
{
    MessageCapture messages;
    Fixture f;
    f.point("P1", 1, 0);
    f.point("P2", -1, 0);
    f.point("PC", 0, 0);
    f.arc("C1", "P1", "P2", "PC", true, 30);
    f.arc("C2", "P2", "P1", "PC", true, 30);
    f.subregion("R1", {"C1", "C2"});
    Mesh a = f.run();
    Mesh b = f.run();
    ASSERT_EQ(a.ok, 1);
    ASSERT_EQ(b.ok, 1);
    ASSERT_EQ(a.num_nodes(), b.num_nodes());
    ASSERT_EQ(a.num_elements(), b.num_elements());
    for (int k = 1; k <= a.num_nodes(); ++k) {
        EXPECT_EQ(a.nodes[k].u, b.nodes[k].u);
        EXPECT_EQ(a.nodes[k].v, b.nodes[k].v);
    }
    for (int e = 1; e <= a.num_elements(); ++e)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(a.elements[e].nodes[k], b.elements[e].nodes[k]);
}

}  // namespace
}  // namespace qgtest
