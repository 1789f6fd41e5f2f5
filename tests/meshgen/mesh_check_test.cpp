// The check every mesh passes before a run calls it a success, on small hand-made meshes:
// what it finds, what it repairs, and the message when it cannot.

#include "meshgen/mesh_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/meshgen/message_capture.h"

using namespace tessaline;

namespace {

// A 2 x 2 square of elements on a 3 x 3 grid of nodes, counter-clockwise: nodes 1..9 row by
// row from (0,0); the middle node (5) is the only interior one.
struct Grid {
    std::vector<Point> nodes = std::vector<Point>(10);
    std::vector<Quad4Element> elements = std::vector<Quad4Element>(5);
    int num_nodes = 9, num_elements = 4;
    std::vector<Curve> curves = std::vector<Curve>(3);
    std::vector<Point> points = std::vector<Point>(1);  // the input's points, none unless a test adds them

    Grid()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                Point& p = nodes[static_cast<size_t>(r * 3 + c + 1)];
                p.x = c;
                p.y = r;
                copy_name(p.name, r == 0 ? "QL1" : "QL2");
            }
        copy_name(nodes[5].name, "R1");
        const int q[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
        for (int e = 0; e < 4; ++e) {
            Quad4Element& el = elements[static_cast<size_t>(e + 1)];
            for (int k = 0; k < 4; ++k)
                el.nodes[k] = q[e][k];
            copy_name(el.name, "R1");
        }
        copy_name(curves[1].name, "QL1");
        curves[1].step = 0.25;
        copy_name(curves[2].name, "QL2");
        curves[2].step = 1.0;
    }
    Point& node(int n) { return nodes[static_cast<size_t>(n)]; }
    // Node n lies at an input point of that name.
    void place(int n, const char* name)
    {
        copy_name(node(n).name, name);
        points.push_back(node(n));
    }
    Quad4Element& element(int e) { return elements[static_cast<size_t>(e)]; }
    std::vector<MeshFault> faults() const
    {
        return find_mesh_faults(num_nodes, nodes.data(), num_elements, elements.data(),
                                static_cast<int>(points.size()) - 1, points.data());
    }
    int repair(MeshRepairCounts* counts)
    {
        return check_and_repair_mesh(&num_nodes, nodes.data(), &num_elements, elements.data(),
                                     static_cast<int>(points.size()) - 1, points.data(),
                                     StepsAsRead(2, curves.data()), counts);
    }
};

std::string all(const std::vector<MeshFault>& faults)
{
    std::string t;
    for (const auto& f : faults)
        t += f.region + ": " + f.what + "\n";
    return t;
}

}  // namespace

TEST(MeshCheck, FindsEachKindOfFault)
{
    EXPECT_EQ(all(Grid().faults()), "");
    struct Case {
        const char* name;
        std::function<void(Grid&)> spoil;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a node named twice", [](Grid& g) { g.element(2).nodes[3] = 6; }, "element 2 names a node twice"},
        {"an element wound the other way", [](Grid& g) { std::swap(g.element(1).nodes[1], g.element(1).nodes[3]); },
         "element 1 is wound the other way"},
        {"the interior node pulled past a corner",
         [](Grid& g) {
             g.node(5).x = 2.5;
             g.node(5).y = 0.5;
         },
         "is not convex"},
        {"the interior node almost on a side (a short edge judged by its elements)",
         [](Grid& g) {
             g.node(5).x = 1;
             g.node(5).y = 1e-4;
         },
         "element 1 is degenerate"},
        {"a corner flattened",
         [](Grid& g) {
             g.node(5).x = 1.9;
             g.node(5).y = 0.0009;
         },
         "element 1 is degenerate"},
        // Its corners 0.11 to 0.23 degrees from 0 and 180: every Jacobian small alike, so their
        // ratio (0.5) sees nothing; the sine of a corner does.
        {"an element flat as a whole",
         [](Grid& g) {
             g.node(4).x = 1;
             g.node(4).y = 0.003;
             g.node(5).x = 2;
             g.node(5).y = 0.004;
         },
         "element 1 is degenerate (its corner at node 4 is 180 degrees)"},
        {"a node inside its neighbour's edge",
         [](Grid& g) {
             g.node(5).x = 0.5;
             g.node(5).y = 1e-6;
         },
         "node 5 lies inside edge 1-2"},
        {"an element missing", [](Grid& g) { g.num_elements = 3; }, "a gap in the mesh"},
        {"an element covered twice",
         [](Grid& g) {
             g.elements.push_back(g.element(4));
             g.num_elements = 5;
         },
         "wound alike across edge"},
    };
    for (const Case& c : cases) {
        Grid g;
        c.spoil(g);
        EXPECT_NE(all(g.faults()).find(c.expected), std::string::npos) << c.name << "\n" << all(g.faults());
    }
}

TEST(MeshCheck, RepairsWhatItSoundlyCan)
{
    tessaline_test::MessageCapture messages;
    {  // a tangle of the interior node: smoothed back
        Grid g;
        g.node(5).x = 2.4;
        g.node(5).y = 0.3;
        MeshRepairCounts counts;
        ASSERT_EQ(g.repair(&counts), 1) << messages.text();
        EXPECT_GT(counts.smoothed_nodes, 0);
        EXPECT_EQ(all(g.faults()), "");
        EXPECT_NEAR(g.node(5).x, 1, 0.2);
    }
    {  // an element that names a node twice beside the uncovered triangle it should have covered
        Grid g;
        g.element(4).nodes[0] = 6;  // 6 6 9 8: the triangle 6 9 8 leaves 5 6 8 uncovered
        MeshRepairCounts counts;
        ASSERT_EQ(g.repair(&counts), 1) << messages.text();
        EXPECT_EQ(counts.joined_elements, 1);
        EXPECT_EQ(all(g.faults()), "");
    }
    {  // a crack: a copy of a node that no edge joins to it, merged back and the copy dropped
        Grid g;
        g.nodes.push_back(g.node(6));
        g.node(10).x += 1e-6;
        g.num_nodes = 10;
        g.element(4).nodes[1] = 10;
        MeshRepairCounts counts;
        ASSERT_EQ(g.repair(&counts), 1) << messages.text();
        EXPECT_EQ(counts.merged_nodes, 1);
        EXPECT_EQ(g.num_nodes, 9);
        EXPECT_EQ(all(g.faults()), "");
    }
    EXPECT_TRUE(messages.contains(" Mesh repaired: "));
}

// What the input forces is never refused: a short side of the outline (a jog) whose elements
// pass the Jacobian test, two points of the input close together; one point met twice is
// still a crack to mend.
TEST(MeshCheck, KeepsWhatTheInputForces)
{
    tessaline_test::MessageCapture messages;
    {  // a 3 mm side of the outline beside elements of 1 m: its ends are input points
        Grid g;
        g.node(4).y = 0.003;
        g.place(1, "P1");
        g.place(4, "P4");
        EXPECT_EQ(all(g.faults()), "");
    }
    {  // the same short edge between two nodes the mesher placed itself is a sliver
        Grid g;
        g.node(4).y = 0.003;
        EXPECT_NE(all(g.faults()).find("nodes 1 and 4, both placed by the mesher, are 0.003 apart"), std::string::npos)
            << all(g.faults());
    }
    struct Case {
        const char* name;
        const char* copy_name;  // the name of the copy of node 6 that element 4 uses
        bool placed;            // node 6 at an input point of its own
        int merged;
    };
    for (const Case& c : {Case {"a curve's node met twice", "QL2", false, 1},
                          Case {"one input point met twice", "P6", true, 1},
                          Case {"two input points 1e-6 apart", "P10", true, 0}}) {
        Grid g;
        if (c.placed)
            g.place(6, "P6");
        g.nodes.push_back(g.node(6));
        g.num_nodes = 10;
        g.node(10).x += 1e-6;
        copy_name(g.node(10).name, c.copy_name);
        if (c.placed && std::string(c.copy_name) != "P6")
            g.place(10, c.copy_name);
        g.element(4).nodes[1] = 10;
        MeshRepairCounts counts;
        g.repair(&counts);
        EXPECT_EQ(counts.merged_nodes, c.merged) << c.name << "\n" << messages.text();
        EXPECT_EQ(all(g.faults()).find("apart"), std::string::npos) << c.name << "\n" << all(g.faults());
    }
}

TEST(MeshCheck, RefusesWithTheRegionAndTheSidesToChange)
{
    tessaline_test::MessageCapture messages;
    Grid g;
    // A corner node of the outline pulled inside: no interior node can mend that.
    g.node(3).x = 0.5;
    g.node(3).y = 0.5;
    EXPECT_EQ(g.repair(nullptr), 0);
    EXPECT_TRUE(messages.contains("Subregion R1 cannot be meshed soundly with these steps: element "))
        << messages.text();
    EXPECT_TRUE(messages.contains("Make the steps of the sides that meet there closer to one another (side QL"))
        << messages.text();
    EXPECT_TRUE(messages.contains("step 0.25")) << messages.text();

    // Sides of one step already: bringing steps closer cannot help, a smaller step may.
    messages.text().clear();
    Grid same;
    same.curves[2].step = 0.25;
    same.node(3).x = 0.5;
    same.node(3).y = 0.5;
    EXPECT_EQ(same.repair(nullptr), 0);
    EXPECT_TRUE(messages.contains(" Make the step of the sides that meet there smaller (side QL1 and side QL2, step "
                                  "0.25), or split the subregion there. No mesh was written.\n"))
        << messages.text();
    EXPECT_FALSE(messages.contains("closer to one another")) << messages.text();
}

namespace {

// A square of 3 x 3 elements on a 4 x 4 grid of nodes with a square hole drawn over the middle
// element, in a unit of length `scale`: without the middle element the mesh covers the outline
// less its hole; with it the hole is meshed over, which edges and corners alone do not show.
struct HoledSquare {
    std::vector<Point> nodes = std::vector<Point>(17);
    std::vector<Quad4Element> elements = std::vector<Quad4Element>(1);
    std::vector<RegionOutline> outlines;

    explicit HoledSquare(double scale, bool hole_meshed_over)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                Point& p = nodes[static_cast<size_t>(r * 4 + c + 1)];
                p.x = scale * c;
                p.y = scale * r;
                const bool on_hole = (r == 1 || r == 2) && (c == 1 || c == 2);
                copy_name(p.name, on_hole ? "QH1" : "QL1");
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                if (r == 1 && c == 1 && !hole_meshed_over)
                    continue;
                Quad4Element el {};
                const int a = r * 4 + c + 1;
                el.nodes[0] = a;
                el.nodes[1] = a + 1;
                el.nodes[2] = a + 5;
                el.nodes[3] = a + 4;
                copy_name(el.name, "R1");
                elements.push_back(el);
            }
        auto piece = [&](double x0, double y0, double x1, double y1) {
            BoundaryPiece b;
            b.corners.resize(2);
            b.corners[0].x = scale * x0, b.corners[0].y = scale * y0;
            b.corners[1].x = scale * x1, b.corners[1].y = scale * y1;
            return b;
        };
        RegionOutline o;
        o.name = "R1";
        o.loops = {{piece(0, 0, 3, 0), piece(3, 0, 3, 3), piece(3, 3, 0, 3), piece(0, 3, 0, 0)},
                   {piece(1, 1, 1, 2), piece(1, 2, 2, 2), piece(2, 2, 2, 1), piece(2, 1, 1, 1)}};
        outlines.push_back(o);
    }
    std::vector<MeshFault> faults() const
    {
        return find_mesh_faults(16, nodes.data(), static_cast<int>(elements.size()) - 1, elements.data(), 0, nullptr,
                                &outlines);
    }
};

}  // namespace

TEST(MeshCheck, AHoleMeshedOverIsRefusedInAnyUnit)
{
    for (double scale : {1.0, 1e3, 1e-3}) {
        EXPECT_EQ(all(HoledSquare(scale, false).faults()), "") << scale;
        const std::string faults = all(HoledSquare(scale, true).faults());
        EXPECT_NE(faults.find("its elements cover"), std::string::npos) << scale << "\n" << faults;
        EXPECT_NE(faults.find("(over by 12.5 %)"), std::string::npos) << faults;
    }
    // Without the input's outlines the mesh passes: coverage is what finds it.
    const HoledSquare over(1.0, true);
    EXPECT_EQ(all(find_mesh_faults(16, over.nodes.data(), static_cast<int>(over.elements.size()) - 1,
                                   over.elements.data())),
              "");
}
