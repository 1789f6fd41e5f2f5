// The generator's steps on the small worked cases: the boundary row of a 16-node square, the
// dispatch of four- and six-node loops, the number of steps along an entity, the spacing along
// a division line, rectangle-like loops and the repair steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "meshgen/library_state.h"
#include "qg_fixture.h"

namespace qgtest {
namespace {

// Node and element arrays as the generator holds them (heap, 1-based, growable).
struct Arrays {
    int num_nodes = 0, nodes_allocated = 0, num_elements = 0, elements_allocated = 0;
    QuadGenNode* nodes = nullptr;
    QuadGenElement* elements = nullptr;

    explicit Arrays(int capacity = 64)
    {
        nodes_allocated = elements_allocated = capacity;
        nodes = static_cast<QuadGenNode*>(std::calloc(capacity + 1, sizeof(QuadGenNode)));
        elements = static_cast<QuadGenElement*>(std::calloc(capacity + 1, sizeof(QuadGenElement)));
    }
    ~Arrays()
    {
        std::free(nodes);
        std::free(elements);
    }
    int node(double u, double v, const char* name = "LX", int kind = QG_NODE_ENTITY)
    {
        ++num_nodes;
        QuadGenNode& n = nodes[num_nodes];
        n.u = u;
        n.v = v;
        n.kind = kind;
        std::snprintf(n.name, sizeof n.name, "%s", name);
        return num_nodes;
    }
    int element(int a, int b, int c, int d, int subregion = 1)
    {
        ++num_elements;
        QuadGenElement& e = elements[num_elements];
        e.nodes[0] = a;
        e.nodes[1] = b;
        e.nodes[2] = c;
        e.nodes[3] = d;
        std::snprintf(e.name, sizeof e.name, "R1");
        e.subregion = subregion;
        return num_elements;
    }
    Mesh mesh() const
    {
        Mesh m;
        m.ok = 1;
        m.nodes.assign(nodes, nodes + num_nodes + 1);
        m.elements.assign(elements, elements + num_elements + 1);
        return m;
    }
};

bool all_counter_clockwise(const Arrays& a, int from_element)
{
    for (int e = from_element; e <= a.num_elements; ++e) {
        const int32_t* n = a.elements[e].nodes;
        double area = 0;
        for (int k = 0; k < 4; ++k) {
            const QuadGenNode& p = a.nodes[n[k]];
            const QuadGenNode& q = a.nodes[n[(k + 1) % 4]];
            area += p.u * q.v - p.v * q.u;
        }
        if (!(area > 0))
            return false;
    }
    return true;
}

// The square of side 4, four entities of four steps, listed from its lower right corner.
TEST(QuadGenSteps, BoundaryRowOfThe16NodeSquare)
{
    MessageCapture messages;
    Arrays a;
    std::vector<int32_t> boundary(1, 0);
    boundary.push_back(a.node(4, 0, "P2", QG_NODE_POINT));
    for (int k = 1; k <= 3; ++k)
        boundary.push_back(a.node(4, k));
    boundary.push_back(a.node(4, 4, "P3", QG_NODE_POINT));
    for (int k = 3; k >= 1; --k)
        boundary.push_back(a.node(k, 4));
    boundary.push_back(a.node(0, 4, "P4", QG_NODE_POINT));
    for (int k = 3; k >= 1; --k)
        boundary.push_back(a.node(0, k));
    boundary.push_back(a.node(0, 0, "P1", QG_NODE_POINT));
    for (int k = 1; k <= 3; ++k)
        boundary.push_back(a.node(k, 0));
    ASSERT_EQ(boundary.size(), 17u);
    boundary.resize(200);
    std::vector<int32_t> inner(200);
    QuadGenSubregionWork sw[2] = {};
    sw[1].boundary = boundary.data();
    sw[1].num_boundary = 16;
    sw[1].inner = inner.data();
    sw[1].inner_room = 200;

    int good_start = -1;
    ASSERT_EQ(find_start_node(1, &a.nodes, sw, &good_start, 75.0), 1);
    EXPECT_EQ(good_start, 0);
    EXPECT_EQ(a.nodes[boundary[1]].u, 2);
    EXPECT_EQ(a.nodes[boundary[1]].v, 0);

    const int boundary_nodes = a.num_nodes;
    int rc = 1;
    ASSERT_EQ(loop_elm_layer(0.5, good_start, &a.num_nodes, &a.nodes_allocated, &a.nodes, 1, "R1", sw,
                             &a.num_elements, &a.elements_allocated, &a.elements, &rc),
              1)
        << messages.text();
    EXPECT_EQ(a.num_elements, 12);
    EXPECT_EQ(sw[1].num_inner, 8);
    EXPECT_EQ(a.num_nodes - boundary_nodes, 8);
    EXPECT_TRUE(all_counter_clockwise(a, 1));
    // The partner cut off at the lower right corner.
    bool found = false;
    for (int k = boundary_nodes + 1; k <= a.num_nodes; ++k)
        found = found || (std::fabs(a.nodes[k].u - 3.25) < 1e-12 && std::fabs(a.nodes[k].v - 0.75) < 1e-12);
    EXPECT_TRUE(found);
}

TEST(QuadGenSteps, NoStartNodeLeavesTheBoundaryAsInnerLoop)
{
    MessageCapture messages;
    Arrays a;
    // A hexagon-like octagon whose every angle is 135 degrees except steep corners: all
    // neighbours of a candidate fail, so no row is built.
    std::vector<int32_t> boundary = {0};
    const double pts[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (const auto& p : pts)
        boundary.push_back(a.node(p[0], p[1]));
    boundary.resize(120);
    QuadGenSubregionWork sw[2] = {};
    sw[1].boundary = boundary.data();
    sw[1].num_boundary = 8;
    int good_start = -1;
    EXPECT_EQ(find_start_node(1, &a.nodes, sw, &good_start, 75.0), 0);
    EXPECT_TRUE(messages.contains("Warning! no appropriate nodes found in loop_elm()\n"));
}

// One row of the dispatch of loop_46 per case: the six nodes, the expected element and node
// counts. A node nudged inwards by 1e-9 makes it the largest angle while still straight.
struct Loop46Case {
    const char* what;
    std::vector<std::pair<double, double>> points;
    const char* third_name;
    int elements;
    int new_nodes;
};

TEST(QuadGenSteps, Loop46Dispatch)
{
    const double h = std::sqrt(3.0);
    const std::vector<Loop46Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "LX", 1, 0},
        {"regular hexagon: diagonal split",
         {{1, 0}, {0.5, h / 2}, {-0.5, h / 2}, {-1, 0}, {-0.5, -h / 2}, {0.5, -h / 2}}, "LX", 2, 0},
        {"hexagon with a dominant corner and small opposite: centre",
         {{0, 0}, {2, 0.1}, {1.2, 2.5}, {0, 5}, {-1.2, 2.5}, {-2, 0.1}}, "LX", 3, 1},
        {"rectangle of six nodes: diagonal split along the straight nodes",
         {{1, 1e-9}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}, "LX", 2, 0},
        {"straight at 1 and 2: bridge", {{1, 1e-9}, {2, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 0}}, "LX", 4, 2},
        {"straight at 1 and 6: bridge shifted", {{2, 1e-9}, {3, 0}, {3, 1}, {0, 1}, {0, 0}, {1, 0}}, "LX", 4, 2},
        {"straight at 1, 3, 5: centre135",
         {{1, 1e-9}, {2, 0}, {1.5, h / 2}, {1, h}, {0.5, h / 2}, {0, 0}}, "LX", 3, 1},
        {"straight at 1, 3, 4: side split", {{1.5, 1 - 1e-9}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}}, "LQ", 4, 2},
        {"side split at an interior node: no new node", {{1.5, 1 - 1e-9}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}},
         "R1", 2, 0},
        {"three consecutive straight nodes: diagonal from the middle",
         {{1, 1e-9}, {2, 0}, {3, 0}, {4, 0}, {2, 3}, {0, 0}}, "LX", 2, 0},
    };
    for (const Loop46Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture messages;
        Arrays a;
        std::vector<int> loop = {0};
        for (const auto& p : c.points)
            loop.push_back(a.node(p.first, p.second));
        // The third node in list order carries the name the side splits look at.
        std::snprintf(a.nodes[loop[3]].name, sizeof a.nodes[loop[3]].name, "%s", c.third_name);
        const int n = static_cast<int>(c.points.size());
        const int nodes_before = a.num_nodes;
        int rc = 0;
        ASSERT_EQ(loop_46(&a.num_nodes, &a.nodes_allocated, &a.nodes, &a.num_elements, &a.elements_allocated,
                          &a.elements, n, loop.data(), "R1", 1, &rc),
                  1)
            << messages.text();
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(a.num_elements, c.elements);
        EXPECT_EQ(a.num_nodes - nodes_before, c.new_nodes);
        EXPECT_TRUE(all_counter_clockwise(a, 1));
        for (int k = nodes_before + 1; k <= a.num_nodes; ++k) {
            EXPECT_EQ(a.nodes[k].kind, QG_NODE_INTERIOR);
            EXPECT_STREQ(a.nodes[k].name, "R1");
        }
        if (std::string(c.what).find("three consecutive") == 0) {
            EXPECT_TRUE(messages.contains("Three consequent angles = PI\n"));
        }
    }
}

TEST(QuadGenSteps, Loop46RejectsOtherSizes)
{
    MessageCapture messages;
    Arrays a;
    std::vector<int> loop = {0, a.node(0, 0), a.node(1, 0)};
    int rc = 0;
    EXPECT_EQ(loop_46(&a.num_nodes, &a.nodes_allocated, &a.nodes, &a.num_elements, &a.elements_allocated, &a.elements,
                      2, loop.data(), "R1", 1, &rc),
              0);
    EXPECT_EQ(rc, 4);
    EXPECT_TRUE(messages.contains(" Internal error in loop_46() : not a 4- or 6-noded\n loop has been passed into "
                                  "the procedure.\n n46=2\n"));
}

// The number of steps that an entity of length 10 receives.
TEST(QuadGenSteps, StepCountTable)
{
    struct Case {
        int division;
        int num_steps;
        double step;
        int expected;
    };
    const Case cases[] = {
        {QG_BY_COUNT, 1, 0, 2}, {QG_BY_COUNT, 3, 0, 4},   {QG_BY_COUNT, 8, 0, 8},   {QG_BY_STEP, 0, 5, 2},
        {QG_BY_STEP, 0, 2.5, 4}, {QG_BY_STEP, 0, 2, 6},   {QG_BY_STEP, 0, 1, 10},   {QG_BY_STEP, 0, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "division " << c.division << " steps " << c.num_steps << " step " << c.step);
        MessageCapture messages;
        QuadGenPoint points[3] = {{}, {"P1", 0, 0}, {"P2", 6, 8}};
        QuadGenEntity entity[2] = {};
        std::snprintf(entity[1].name, sizeof entity[1].name, "L1");
        std::snprintf(entity[1].start_point, 9, "P1");
        std::snprintf(entity[1].end_point, 9, "P2");
        entity[1].division = c.division;
        entity[1].num_steps = c.num_steps;
        entity[1].step = c.step;
        QuadGenPointWork pw[3] = {};
        int32_t entity_nodes[MAX_NODES_PER_ENTITY + 1] = {};
        QuadGenEntityWork ew[2] = {};
        ew[1].nodes = entity_nodes;
        int rc = 1;
        ASSERT_EQ(check_entity_points(2, points, pw, 1, entity, ew, &rc), 1);
        Arrays a;
        ASSERT_EQ(bound_no(2, points, pw, 1, entity, ew, 0, nullptr, nullptr, &a.num_nodes, &a.nodes_allocated,
                           &a.nodes),
                  1);
        EXPECT_EQ(ew[1].num_nodes + 1, c.expected);
        EXPECT_EQ(a.num_nodes, 2 + c.expected - 1);
        // Even spacing from start to end.
        EXPECT_NEAR(a.nodes[ew[1].nodes[1]].u, 6.0 / c.expected, 1e-12);
    }
}

TEST(QuadGenSteps, DivisionLineSpacing)
{
    std::vector<double> x(SIZE_COORDS_ARRAY + 1);
    int count = 0, rc = 0;
    double mismatch = -1;
    ASSERT_EQ(divline(10, 1, 1, 1, &count, x.data(), &mismatch, 0, &rc), 1);
    EXPECT_EQ(count, 10);
    EXPECT_NEAR(x[1], 1, 1e-12);
    EXPECT_NEAR(mismatch, 0, 1e-12);
    ASSERT_EQ(divline(10, 1, 1, 0, &count, x.data(), &mismatch, 0, &rc), 1);
    EXPECT_EQ(count, 9);
    EXPECT_NEAR(x[1], 10.0 / 9, 1e-12);
    // Steps that span the line give one or two segments.
    ASSERT_EQ(divline(10, 5, 5, 0, &count, x.data(), &mismatch, 0.3, &rc), 1);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(divline(10, 5, 5, 1, &count, x.data(), &mismatch, 0.3, &rc), 1);
    EXPECT_EQ(count, 2);
    // Without refinement the steps need only reach 0.9 of the line.
    ASSERT_EQ(divline(10, 5, 4.5, 0, &count, x.data(), &mismatch, 0, &rc), 1);
    EXPECT_EQ(count, 1);
    // The small steps sit at the end with the smaller step wanted.
    ASSERT_EQ(divline(10, 2, 0.5, 1, &count, x.data(), &mismatch, 0, &rc), 1);
    EXPECT_LT(x[count] - x[count - 1], x[1] - x[0]);
    EXPECT_EQ(count % 2, 0);
    // Too many points for a line.
    MessageCapture messages;
    EXPECT_EQ(divline(1e6, 1e-3, 1e-3, 1, &count, x.data(), &mismatch, 0, &rc), 0);
    EXPECT_EQ(rc, 12);
    EXPECT_TRUE(messages.contains(" Increase SIZE_COORDS_ARRAY(currently 12000)   (B)\n"));
}

TEST(QuadGenSteps, RectangleLikeLoops)
{
    MessageCapture messages;
    {
        // Eight nodes around a square: one Coons node at the centre, four elements.
        Arrays a;
        std::vector<int> loop = {0};
        const double pts[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        for (const auto& p : pts)
            loop.push_back(a.node(p[0], p[1]));
        int rc = 0;
        ASSERT_EQ(is_rectangular(8, loop.data(), &a.nodes, &a.num_nodes, &a.nodes_allocated, &a.elements,
                                 &a.num_elements, &a.elements_allocated, "R1", 1, &rc),
                  1);
        EXPECT_EQ(a.num_elements, 4);
        EXPECT_EQ(a.num_nodes, 9);
        EXPECT_NEAR(a.nodes[9].u, 1, 1e-12);
        EXPECT_NEAR(a.nodes[9].v, 1, 1e-12);
    }
    {
        // Uneven spacing: bottom at u = 0, 1, 3 and top at u = 0, 2, 3; the middle column
        // starts at the mean parameter 0.5.
        Arrays a;
        std::vector<int> loop = {0};
        const double pts[8][2] = {{0, 0}, {1, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {0, 2}, {0, 1}};
        for (const auto& p : pts)
            loop.push_back(a.node(p[0], p[1]));
        int rc = 0;
        ASSERT_EQ(is_rectangular(8, loop.data(), &a.nodes, &a.num_nodes, &a.nodes_allocated, &a.elements,
                                 &a.num_elements, &a.elements_allocated, "R1", 1, &rc),
                  1);
        EXPECT_NEAR(a.nodes[9].u, 1.5, 1e-12);
    }
    {
        // Side counts 3, 2, 3, 1 do not match.
        Arrays a;
        std::vector<int> loop = {0};
        const double pts[13][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
                                   {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 1.5}};
        for (const auto& p : pts)
            loop.push_back(a.node(p[0], p[1]));
        loop.pop_back();
        int rc = 0;
        EXPECT_EQ(is_rectangular(12, loop.data(), &a.nodes, &a.num_nodes, &a.nodes_allocated, &a.elements,
                                 &a.num_elements, &a.elements_allocated, "R1", 1, &rc),
                  0);
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(a.num_elements, 0);
    }
    {
        // A parallelogram whose grid angles leave 30..150 degrees is made and taken back.
        Arrays a;
        std::vector<int> loop = {0};
        const double pts[8][2] = {{0, 0}, {1, 0}, {2, 0}, {5.5, 1}, {9, 2}, {8, 2}, {7, 2}, {3.5, 1}};
        for (const auto& p : pts)
            loop.push_back(a.node(p[0], p[1]));
        int rc = 0;
        EXPECT_EQ(is_rectangular(8, loop.data(), &a.nodes, &a.num_nodes, &a.nodes_allocated, &a.elements,
                                 &a.num_elements, &a.elements_allocated, "R1", 1, &rc),
                  0);
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(a.num_elements, 0);
        EXPECT_EQ(a.num_nodes, 8);
    }
}

TEST(QuadGenSteps, MergeOfAFlatCornerPair)
{
    // i = (N, B, C, D) with N on the segment D-B, k = (N, D, X, B) sharing both edges at N.
    Arrays a;
    const int B = a.node(2, 0, "R1", QG_NODE_INTERIOR);
    const int N = a.node(1, 1, "R1", QG_NODE_INTERIOR);
    const int C = a.node(2, 2, "R1", QG_NODE_INTERIOR);
    const int D = a.node(0, 2, "R1", QG_NODE_INTERIOR);
    const int X = a.node(0, 0, "R1", QG_NODE_INTERIOR);
    a.element(N, B, C, D);
    a.element(N, D, X, B);
    ASSERT_EQ(bot_pair(&a.num_nodes, a.nodes, &a.num_elements, a.elements), 1);
    ASSERT_EQ(a.num_elements, 1);
    EXPECT_EQ(a.num_nodes, 4);
    // Node numbers after N shift down by one.
    auto renumbered = [&](int k) { return k > N ? k - 1 : k; };
    const int32_t* q = a.elements[1].nodes;
    EXPECT_EQ(q[0], renumbered(B));
    EXPECT_EQ(q[1], renumbered(C));
    EXPECT_EQ(q[2], renumbered(D));
    EXPECT_EQ(q[3], renumbered(X));
}

TEST(QuadGenSteps, SmoothingLeavesBoundaryNodesAndFailsAtSeventeenElements)
{
    {
        Arrays a;
        const int p1 = a.node(0, 0), p2 = a.node(2, 0), p3 = a.node(2, 2), p4 = a.node(0, 2);
        const int m1 = a.node(1, 0), m2 = a.node(2, 1), m3 = a.node(1, 2), m4 = a.node(0, 1);
        const int c = a.node(1.7, 0.3, "R1", QG_NODE_INTERIOR);
        const int stray = a.node(0.5, 0.5, "R9", QG_NODE_INTERIOR);  // of no subregion
        a.element(p1, m1, c, m4);
        a.element(m1, p2, m2, c);
        a.element(c, m2, p3, m3);
        a.element(m4, c, m3, p4);
        QuadGenSubregion sub[2] = {};
        std::snprintf(sub[1].name, sizeof sub[1].name, "R1");
        ASSERT_EQ(laplas(1, sub, a.num_nodes, a.nodes, a.num_elements, a.elements), 1);
        EXPECT_NEAR(a.nodes[c].u, 1, 1e-12);
        EXPECT_NEAR(a.nodes[c].v, 1, 1e-12);
        EXPECT_EQ(a.nodes[m1].u, 1);
        EXPECT_EQ(a.nodes[stray].u, 0.5);
    }
    {
        MessageCapture messages;
        Arrays a;
        const int centre = a.node(0, 0, "R1", QG_NODE_INTERIOR);
        std::vector<int> ring;
        for (int k = 0; k < 34; ++k)
            ring.push_back(a.node(std::cos(k * M_PI / 17), std::sin(k * M_PI / 17)));
        for (int k = 0; k < 17; ++k)
            a.element(centre, ring[2 * k], ring[2 * k + 1], ring[(2 * k + 2) % 34]);
        QuadGenSubregion sub[2] = {};
        std::snprintf(sub[1].name, sizeof sub[1].name, "R1");
        EXPECT_EQ(laplas(1, sub, a.num_nodes, a.nodes, a.num_elements, a.elements), 0);
        EXPECT_TRUE(messages.contains(" Increase MAX_NODES_CONNECTED (currently =16) in quad_gen\n"));
    }
}

// A 3 x 3 grid on [0,3]^2 whose four interior nodes are shifted by the given offsets; node
// kinds: interior unless `placed` names one as a placed internal point.
struct Grid {
    Arrays a;
    int id[4][4] = {};
    Grid(const double (&offsets)[4][2], int placed = -1)
    {
        int inner = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const bool interior = i > 0 && i < 3 && j > 0 && j < 3;
                double u = i, v = j;
                int kind = QG_NODE_ENTITY;
                if (interior) {
                    u += offsets[inner][0], v += offsets[inner][1];
                    kind = inner == placed ? QG_NODE_POINT : QG_NODE_INTERIOR;
                    ++inner;
                }
                id[i][j] = a.node(u, v, interior ? "R1" : "LX", kind);
            }
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                a.element(id[i][j], id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]);
    }
    double worst() const
    {
        double w = 1;
        for (int e = 1; e <= a.num_elements; ++e)
            for (int k = 0; k < 4; ++k) {
                const QuadGenNode& p = a.nodes[a.elements[e].nodes[k]];
                const QuadGenNode& n = a.nodes[a.elements[e].nodes[(k + 1) % 4]];
                const QuadGenNode& q = a.nodes[a.elements[e].nodes[(k + 3) % 4]];
                const double au = n.u - p.u, av = n.v - p.v, bu = q.u - p.u, bv = q.v - p.v;
                w = std::min(w, (au * bv - av * bu) / std::hypot(au, av) / std::hypot(bu, bv));
            }
        return w;
    }
};

TEST(QuadGenSteps, PoorElementsRepairMovesOnlyTheInteriorNodesOfPoorElements)
{
    {
        // Good elements (scaled Jacobian above 0.9) stay exactly as they are.
        const double slight[4][2] = {{0.05, 0}, {0, 0.05}, {-0.05, 0}, {0, -0.05}};
        Grid g(slight);
        Arrays before(64);
        std::memcpy(before.nodes, g.a.nodes, sizeof(QuadGenNode) * 17);
        ASSERT_GT(g.worst(), 0.9);
        EXPECT_EQ(repair_poor_elements(g.a.num_nodes, g.a.nodes, g.a.num_elements, g.a.elements), 1);
        EXPECT_EQ(std::memcmp(before.nodes, g.a.nodes, sizeof(QuadGenNode) * 17), 0);
    }
    {
        // One interior node pushed towards the middle flattens four corners; the repair lifts
        // the worst element well clear of the bar and leaves the boundary where it was.
        const double pushed[4][2] = {{0.8, 0.7}, {0, 0}, {0, 0}, {0, 0}};
        Grid g(pushed);
        ASSERT_LT(g.worst(), 0.5);
        repair_poor_elements(g.a.num_nodes, g.a.nodes, g.a.num_elements, g.a.elements);
        EXPECT_GT(g.worst(), 0.9);
        EXPECT_EQ(g.a.nodes[g.id[0][1]].u, 0);
        EXPECT_EQ(g.a.nodes[g.id[0][1]].v, 1);
        EXPECT_EQ(g.a.nodes[g.id[3][3]].u, 3);
    }
    {
        // A placed internal point is no interior node: it stays, its neighbours move.
        const double pushed[4][2] = {{0.8, 0.7}, {0, 0}, {0, 0}, {0, 0}};
        Grid g(pushed, 0);
        const double before = g.worst();
        repair_poor_elements(g.a.num_nodes, g.a.nodes, g.a.num_elements, g.a.elements);
        EXPECT_EQ(g.a.nodes[g.id[1][1]].u, 1.8);
        EXPECT_EQ(g.a.nodes[g.id[1][1]].v, 1.7);
        EXPECT_GT(g.worst(), before);
    }
}

}  // namespace
}  // namespace qgtest

namespace qgtest {
namespace {

// Element b = (C, N, O, P) with a straight corner at C on the boundary, its left neighbour
// across O-P and its right neighbour across N-O.
struct SingularCase {
    Arrays a{32};
    int C, N, O, P, L3, L4, R3, R4;
    SingularCase(bool with_neighbours)
    {
        P = a.node(0, 0, "P1", QG_NODE_POINT);
        C = a.node(1, 0, "LB", QG_NODE_ENTITY);
        N = a.node(2, 0, "P2", QG_NODE_POINT);
        O = a.node(1, 1, "R1", QG_NODE_INTERIOR);
        L3 = a.node(0, 2, "R1", QG_NODE_INTERIOR);
        L4 = a.node(-1, 1, "P3", QG_NODE_POINT);
        R3 = a.node(3, 1, "P4", QG_NODE_POINT);
        R4 = a.node(2, 2, "R1", QG_NODE_INTERIOR);
        a.element(C, N, O, P);
        if (with_neighbours) {
            a.element(P, O, L3, L4);
            a.element(O, N, R3, R4);
        }
    }
};

TEST(QuadGenSteps, RepairOfASingularBoundaryElement)
{
    MessageCapture messages;
    SingularCase s(true);
    ASSERT_EQ(qg_sing(&s.a.num_nodes, &s.a.nodes, &s.a.num_elements, &s.a.elements_allocated, &s.a.elements), 1)
        << messages.text();
    EXPECT_EQ(s.a.num_nodes, 11);
    EXPECT_EQ(s.a.num_elements, 6);
    EXPECT_TRUE(all_counter_clockwise(s.a, 1));
    EXPECT_NEAR(s.a.nodes[s.O].v, 0.7, 1e-12);
    EXPECT_EQ(s.a.nodes[s.C].u, 1);
    EXPECT_EQ(s.a.nodes[s.C].v, 0);
}

TEST(QuadGenSteps, SingularElementWithoutNeighbourIsReported)
{
    MessageCapture messages;
    SingularCase s(false);
    EXPECT_EQ(qg_sing(&s.a.num_nodes, &s.a.nodes, &s.a.num_elements, &s.a.elements_allocated, &s.a.elements), 0);
    EXPECT_TRUE(messages.contains("WARNING in QG_SING ! element to the left \nfrom the singular 1 could not be found. (A)\n"));
    EXPECT_TRUE(messages.contains("Unprocessed element not encountered previously.\n"));
    EXPECT_EQ(s.a.num_elements, 1);
}

TEST(QuadGenSteps, SingularRepairRefusedNearMaxNodes)
{
    MessageCapture messages;
    SingularCase s(true);
    Arrays big(MAX_NODES + 8);
    std::memcpy(big.nodes, s.a.nodes, sizeof(QuadGenNode) * (s.a.num_nodes + 1));
    std::memcpy(big.elements, s.a.elements, sizeof(QuadGenElement) * (s.a.num_elements + 1));
    big.num_nodes = MAX_NODES - 3;
    big.num_elements = s.a.num_elements;
    EXPECT_EQ(qg_sing(&big.num_nodes, &big.nodes, &big.num_elements, &big.elements_allocated, &big.elements), 0);
    EXPECT_TRUE(messages.contains("Increase MAX_NODES in QUAD_GEN (currently 20000)\n"));
    EXPECT_EQ(big.num_nodes, MAX_NODES - 3);
    EXPECT_EQ(big.num_elements, 3);
    EXPECT_EQ(big.nodes[s.O].v, 1);
}

}  // namespace
}  // namespace qgtest

namespace qgtest {
namespace {

// A loop running along both sides of a strip 0.2 wide with steps of 1: close enough to glue
// across. Boundary nodes are never glued (they would move); interior ones are.
TEST(QuadGenSteps, GlueAcrossAStripOnlyBetweenInteriorNodes)
{
    for (int kind : {QG_NODE_ENTITY, QG_NODE_INTERIOR}) {
        SCOPED_TRACE(kind == QG_NODE_ENTITY ? "boundary nodes" : "interior nodes");
        MessageCapture messages;
        Arrays a;
        std::vector<int32_t> list = {0};
        for (int k = 0; k <= 10; ++k)
            list.push_back(a.node(k, 0, "R1", kind));
        list.push_back(a.node(10, 0.1, "R1", kind));
        for (int k = 10; k >= 0; --k)
            list.push_back(a.node(k, 0.2, "R1", kind));
        list.push_back(a.node(0, 0.1, "R1", kind));
        ASSERT_EQ(list.size(), 25u);
        QuadGenSubregion sub[2] = {};
        std::snprintf(sub[1].name, sizeof sub[1].name, "R1");
        QuadGenSubregionWork sw[2] = {};
        sw[1].inner = list.data();
        sw[1].num_inner = 24;
        BoundLoop* loops = nullptr;
        ASSERT_EQ(allocate_boundloops(1, sub, sw, &loops), 1);
        int num_loops = 1;
        const int nodes_before = a.num_nodes;
        int ok = glueloop(&a.num_nodes, a.nodes, &a.num_elements, a.elements, 1, &num_loops, &loops, sw);
        if (kind == QG_NODE_ENTITY) {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(num_loops, 1);
            EXPECT_EQ(a.num_nodes, nodes_before);
            EXPECT_EQ(a.nodes[3].v, 0);
        } else {
            // The first glue joins (2, 0) and (2, 0.2) at their midpoint and splits the loop.
            EXPECT_GE(num_loops, 2);
            EXPECT_LT(a.num_nodes, nodes_before);
            EXPECT_NEAR(a.nodes[3].v, 0.1, 1e-12);
        }
        free_boundloops(LOOPS_PER_SUBREGION, loops);
    }
}

}  // namespace
}  // namespace qgtest
