#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/pipeline/pint_pulling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

// One subregion's local mesh of single quads, named nodes at given places.
struct LocalMesh {
    std::vector<QuadGenNode> nodes2d = std::vector<QuadGenNode>(1);
    std::vector<Point> nodes3d = std::vector<Point>(1);
    std::vector<QuadGenElement> elements = std::vector<QuadGenElement>(1);
    int node(const char* name, double x, double y)
    {
        QuadGenNode n2{};
        n2.u = x, n2.v = y;
        copy_name(n2.name, name);
        Point n3{};
        copy_name(n3.name, name);
        n3.x = x, n3.y = y;
        nodes2d.push_back(n2);
        nodes3d.push_back(n3);
        return static_cast<int>(nodes3d.size()) - 1;
    }
    void quad(int a, int b, int c, int d)
    {
        QuadGenElement e{};
        e.nodes[0] = a, e.nodes[1] = b, e.nodes[2] = c, e.nodes[3] = d;
        copy_name(e.name, "R1");
        elements.push_back(e);
    }
};

struct GlobalMesh {
    std::vector<Point> nodes = std::vector<Point>(64);
    std::vector<Quad4Element> elements = std::vector<Quad4Element>(64);
    int num_nodes = 0, num_elements = 0;
    int merge(MeshModel& m, Patch& patch, LocalMesh& local)
    {
        return add_to_global(patch, m.num_curves, m.curves, m.new_points.data(),
                             static_cast<int>(local.nodes3d.size()) - 1, local.nodes2d.data(), local.nodes3d.data(),
                             static_cast<int>(local.elements.size()) - 1, local.elements.data(), &num_nodes,
                             nodes.data(), &num_elements, elements.data());
    }
};

}  // namespace

TEST(GlobalAssembly, SharedNamedNodesAppearOnce)
{
    // The last node lies just outside / inside 1e-5 * h (h about 1) of PD and is merged only inside.
    for (double offset : {1.01e-5, 0.99e-5}) {
        MeshModel m;
        MessageCapture messages;
        int p1 = m.patch("R1", PATCH_BILINEAR, {});
        int p2 = m.patch("R2", PATCH_BILINEAR, {});
        LocalMesh a;
        int a0 = a.node("PA", 0, 0);
        int a1 = a.node("PB", 1, 0);
        int a2 = a.node("PC", 1, 1);
        int a3 = a.node("PD", 0, 1);
        a.quad(a0, a1, a2, a3);
        LocalMesh b;
        // PC merges by its name although it is given slightly off.
        int b0 = b.node("PB", 1, 0);
        int b1 = b.node("PE", 2, 0);
        int b2 = b.node("PC", 1, 1 + 1e-3);
        int b3 = b.node("R7", 0, 1 + offset);
        b.quad(b0, b1, b2, b3);
        GlobalMesh g;
        ASSERT_EQ(g.merge(m, m.patches[p1], a), 1) << messages.text();
        ASSERT_EQ(g.merge(m, m.patches[p2], b), 1) << messages.text();
        bool outside = offset > 1e-5;
        EXPECT_EQ(g.num_nodes, outside ? 6 : 5);
        EXPECT_EQ(g.num_elements, 2);
        EXPECT_EQ(g.elements[2].nodes[0], 2);  // PB of the first subregion
        EXPECT_EQ(g.elements[2].nodes[2], 3);  // PC of the first subregion
        EXPECT_EQ(g.elements[2].nodes[3], outside ? 6 : 4);
        EXPECT_EQ(g.elements[2].patch, 2);
    }
}

TEST(GlobalAssembly, NodeLimitIsExactAndSplitNamesMustBeExplained)
{
    MeshModel m;
    int p = m.patch("R1", PATCH_BILINEAR, {});
    int saved = MAX_NODEL_3D;
    MAX_NODEL_3D = 4;
    {
        MessageCapture messages;
        LocalMesh a;
        int a0 = a.node("PA", 0, 0);
        int a1 = a.node("PB", 1, 0);
        int a2 = a.node("PC", 1, 1);
        int a3 = a.node("PD", 0, 1);
        a.quad(a0, a1, a2, a3);
        LocalMesh b;
        int b0 = b.node("PB", 1, 0);
        int b1 = b.node("PE", 2, 0);
        int b2 = b.node("PF", 2, 1);
        int b3 = b.node("PC", 1, 1);
        b.quad(b0, b1, b2, b3);
        GlobalMesh g;
        EXPECT_EQ(g.merge(m, m.patches[p], a), 1);
        EXPECT_EQ(g.merge(m, m.patches[p], b), 0);
        EXPECT_TRUE(messages.contains("Increase MAX_NODEL_3D(currently=4)\n"));
        EXPECT_TRUE(messages.contains("Unsuccessful completion of add_to_global\n"));
    }
    MAX_NODEL_3D = saved;
    {
        MessageCapture messages;
        LocalMesh a;
        int a0 = a.node("PA", 0, 0);
        int a1 = a.node("P@000009", 1, 0);
        int a2 = a.node("PC", 1, 1);
        int a3 = a.node("PD", 0, 1);
        a.quad(a0, a1, a2, a3);
        GlobalMesh g;
        EXPECT_EQ(g.merge(m, m.patches[p], a), 0);
        EXPECT_TRUE(messages.contains("Error: no name replacement found.\n"));
    }
}

namespace {

// A straight connector QL1 from PA (0,0) to PB (4,0) with mesh nodes along it.
struct LineWithNodes {
    MeshModel m;
    std::vector<Point> nodes = std::vector<Point>(1);
    void node(const char* name, double x, double y = 0)
    {
        Point p{};
        copy_name(p.name, name);
        p.x = x, p.y = y;
        nodes.push_back(p);
    }
    int pull()
    {
        int r = PINT_out(m.num_points, m.points, m.num_curves, m.curves, static_cast<int>(nodes.size()) - 1,
                         nodes.data());
        release_curve_node_lists(m.num_curves, m.curves);
        return r;
    }
};

}  // namespace

TEST(PintPulling, LineNodesArePulledOntoInternalPoints)
{
    struct Case {
        double x;        // the internal point, on the line
        int state;       // its state before the step
        int pulled;      // node expected to stand on it afterwards (0: none)
        const char* message;
    };
    const Case cases[] = {
        {1.5, 3, 3, nullptr},            // halfway between two generated nodes: the piece's end node
        {1.2, 3, 2, nullptr},            // the nearer generated node
        {0.5, 3, 2, nullptr},            // next to the input point: the generated node
        {3 + 5e-5, 1, 4, nullptr},       // within 1e-4 of a node: a direct hit
        {4.5, 3, 0, nullptr},            // beyond the line: stays unserved, silently
    };
    for (const Case& c : cases) {
        LineWithNodes t;
        MessageCapture messages;
        t.m.point("PA", 0, 0);
        t.m.point("PB", 4, 0);
        int pint = t.m.point("PINT1", c.x, 0);
        t.m.points[pint].is_PINT = c.state;
        t.m.curve("QL1", {"PA", "PB"}, 1);
        t.node("PA", 0);
        t.node("QL1", 1);
        t.node("QL1", 2);
        t.node("QL1", 3);
        t.node("PB", 4);
        ASSERT_EQ(t.pull(), 1) << messages.text();
        for (int k = 1; k <= 5; ++k) {
            bool on_point = std::strcmp(t.nodes[static_cast<size_t>(k)].name, "PINT1") == 0;
            EXPECT_EQ(on_point, k == c.pulled) << c.x << " node " << k;
            if (on_point) {
                EXPECT_EQ(t.nodes[static_cast<size_t>(k)].x, c.x);
            }
        }
        EXPECT_EQ(t.m.points[pint].is_PINT, c.pulled ? 4 : c.state);
    }
}

TEST(PintPulling, TwoInputPointNodesLeaveNothingToPull)
{
    LineWithNodes t;
    MessageCapture messages;
    t.m.point("PA", 0, 0);
    t.m.point("PB", 4, 0);
    int pint = t.m.point("PINT1", 2, 0);
    t.m.points[pint].is_PINT = 3;
    t.m.curve("QL1", {"PA", "PB"}, 1);
    t.node("PA", 0);
    t.node("PB", 4);
    ASSERT_EQ(t.pull(), 1);
    EXPECT_TRUE(messages.contains("Input data inconsistency: point PINT1 has no neighboring nodes\n"));
    EXPECT_EQ(t.m.points[pint].is_PINT, 3);
}

TEST(PintPulling, ArcNodesArePulledAndPointsOffTheCircleWarned)
{
    LineWithNodes t;
    MessageCapture messages;
    t.m.point("PA", 1, 0);
    t.m.point("PM", std::sqrt(0.5), std::sqrt(0.5));
    t.m.point("PE", 0, 1);
    int on = t.m.point("PINT1", std::cos(0.3), std::sin(0.3));
    int off = t.m.point("PINT2", 1.00001 * std::cos(0.3), 1.00001 * std::sin(0.3));
    t.m.points[on].is_PINT = 3;
    t.m.points[off].is_PINT = 3;
    int c = t.m.curve("C1", {"PA", "PM", "PE"}, 0.2);
    Curve& arc = t.m.curves[c];
    arc.centre.set({0.0, 0.0, 0.0});
    arc.radius = 1;
    arc.plane[0] = 0, arc.plane[1] = 0, arc.plane[2] = 1, arc.plane[3] = 0;
    t.node("PA", 1, 0);
    for (int k = 1; k < 8; ++k)
        t.node("C1", std::cos(k * M_PI / 16), std::sin(k * M_PI / 16));
    t.node("PE", 0, 1);
    ASSERT_EQ(t.pull(), 1) << messages.text();
    // 0.3 rad lies between the nodes at pi/16 and pi/8, nearer the second.
    EXPECT_STREQ(t.nodes[3].name, "PINT1");
    EXPECT_TRUE(messages.contains("Point PINT2 does not belong to arc C1 (name original C1) (2)\n"));
    EXPECT_EQ(t.m.points[off].is_PINT, 3);
}
