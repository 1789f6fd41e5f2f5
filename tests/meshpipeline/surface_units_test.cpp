// The curved four-edged mesher's units and its failures, in memory.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "meshgen/input_checks.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/surface/SURFACE.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using namespace tessaline::surface;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

// The saddle z = x y over the unit square with straight edges, discretised.
void saddle(MeshModel& m, double step = 0.125)
{
    // The corners satisfy z = x y, and the curves below join them into one closed loop, P1 to P2
    // to P3 to P4 and back.
    m.point("P1", 0, 0, 0);
    m.point("P2", 1, 0, 0);
    m.point("P3", 1, 1, 1);
    m.point("P4", 0, 1, 0);
    m.curve("QL1", {"P1", "P2"}, step);
    m.curve("QL2", {"P2", "P3"}, step);
    m.curve("QL3", {"P3", "P4"}, step);
    m.curve("QL4", {"P4", "P1"}, step);
    m.patch("R1", PATCH_BILINEAR, {{"QL1"}, {"QL2"}, {"QL3"}, {"QL4"}});
    // Discretising comes first, as the boundary points of the patch are made from the divided
    // curves. A failed ASSERT here leaves only this helper; the calling test is marked as failed
    // but carries on.
    ASSERT_EQ(m.discretise(), 1);
    ASSERT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
}

// A grid of N13 x N24 points of the saddle from straight edges at uneven parameters.
struct SaddleGrid {
    // Arrays are one-based, with slot 0 unused. Point t of line o sits at (o - 1) * N13 + t, so
    // the 24 points occupy 1 to 24.
    int N13 = 6, N24 = 4;
    std::vector<GridPoint> trf;
    std::vector<PointUV> uv;
    SaddleGrid()
    {
        // Uneven spacing, so that a mapping that took the grid lines as equally spaced would give
        // wrong points.
        const double s[7] = {0, 0, 0.1, 0.3, 0.55, 0.8, 1};
        const double t[5] = {0, 0, 0.4, 0.7, 1};
        std::vector<GridPoint> c1(N13 + 1), c3(N13 + 1), c2(N24 + 1), c4(N24 + 1);
        for (int i = 1; i <= N13; ++i) {
            // Opposite edges use the same parameters, and the four lists agree at the corners:
            // c1[6] and c2[1] are both (1, 0, 0).
            c1[i] = {s[i], 0, 0};
            c3[i] = {s[i], 1, s[i]};
        }
        for (int o = 1; o <= N24; ++o) {
            c4[o] = {0, t[o], 0};
            c2[o] = {1, t[o], t[o]};
        }
        trf.assign(N13 * N24 + 11, GridPoint{});
        uv.assign(trf.size(), PointUV{});
        // The grid has to be filled first, since the (u,v) coordinates are computed from its
        // points.
        EXPECT_EQ(interpolateTransfiniteSurface(N13, N24, c1.data(), c2.data(), c3.data(), c4.data(), trf.data()), 1);
        computeGridArcLengthCoords(N13, N24, trf.data(), uv.data());
    }
};

// Owns the output arrays and counters that a MesherCall points into, so it must outlive the call
// and any reading of the results.
struct CallArrays {
    Point* nodes = allocate_point_array(20000);
    Quad4Element* elements = allocate_element_array(20000);
    int num_nodes = 0, num_elements = 0;
    ~CallArrays()
    {
        free_point_array(nodes);
        free_element_array(elements);
    }
    // The number of points and the pointer to them are taken at this moment, so a test that alters
    // the model must do so before it builds the call.
    MesherCall call(MeshModel& m, Patch& patch)
    {
        MesherCall c;
        c.num_new_points = m.num_new;
        c.new_points = m.new_points.data();
        c.num_curves = m.num_curves;
        c.curves = m.curves;
        c.patch = &patch;
        c.num_nodes = &num_nodes;
        c.nodes3D = nodes;
        c.num_elements = &num_elements;
        c.elements = elements;
        return c;
    }
};

}  // namespace

TEST(SurfaceUnits, RemoveDuplicatesKeepsTheLargestOfCloseValues)
{
    // Slot 0 is unused; the eight values start at 0.5. Sorted they are 0, 0.25, 0.25009, 0.2501,
    // 0.5, 0.50005, 1, 1.
    double values[] = {0, 0.5, 1, 0, 0.50005, 0.25, 1, 0.25009, 0.2501};
    const int n = 8;
    int index[n + 1];
    sortIndex(n, values, index);
    // The ascending order is read through index, which holds positions in values.
    for (int i = 1; i < n; ++i)
        EXPECT_LE(values[index[i]], values[index[i + 1]]);
    int count = 0;
    ASSERT_EQ(removeDuplicates(n, &count, index, values), 1);
    // 0.25, 0.25009 and 0.2501 chain within 1e-4 of each other: one line at the largest.
    ASSERT_EQ(count, 4);
    // The surviving values are written back to the front of the same array, ascending from slot 1.
    // Of 0.5 and 0.50005 the larger stays.
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 0.2501);
    EXPECT_EQ(values[3], 0.50005);
    EXPECT_EQ(values[4], 1.0);
    // An empty list is reported as a failure, not as zero lines.
    EXPECT_EQ(removeDuplicates(0, &count, index, values), 0);
}

TEST(SurfaceUnits, CoonsGridOfTheSaddleIsExactAndMapsBack)
{
    SaddleGrid g;
    for (int o = 1; o <= g.N24; ++o)
        for (int t = 1; t <= g.N13; ++t) {
            const GridPoint& p = g.trf[(o - 1) * g.N13 + t];
            // Blending straight edges that share their parameters reproduces z = x y exactly,
            // uneven spacing included, so only rounding is allowed.
            EXPECT_NEAR(p.z, p.x * p.y, 1e-12) << t << "," << o;
        }
    // Every grid point back from its (u,v); u = 1 falls in the last column.
    SurfaceState& st = surface_state();
    // The counter sits in shared state and may already be above zero from other tests, so its
    // change is compared and not its value. The lookups below must all find their cell without a
    // full scan.
    const long long scans = st.full_scans;
    for (int i = 1; i <= g.N13 * g.N24; ++i) {
        double x, y, z;
        ASSERT_EQ(calcNodeXYZCoords(g.N13, g.N24, g.trf.data(), g.uv.data(), g.uv[i].u, g.uv[i].v, &x, &y, &z), 1);
        EXPECT_NEAR(x, g.trf[i].x, 1e-12);
        EXPECT_NEAR(y, g.trf[i].y, 1e-12);
        EXPECT_NEAR(z, g.trf[i].z, 1e-12);
    }
    double x, y, z;
    // A point on the edge u = 1 but between grid lines: there x stays 1 and z equals y.
    ASSERT_EQ(calcNodeXYZCoords(g.N13, g.N24, g.trf.data(), g.uv.data(), 1.0, 0.5, &x, &y, &z), 1);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(z, y, 1e-12);
    EXPECT_EQ(st.full_scans, scans);
    MessageCapture messages;
    // A u of 1.5 lies outside the unit square, which must give 0 and a message instead of an
    // extrapolated point.
    EXPECT_EQ(calcNodeXYZCoords(g.N13, g.N24, g.trf.data(), g.uv.data(), 1.5, 0.5, &x, &y, &z), 0);
    EXPECT_TRUE(messages.contains("Internal error (1) in SURF_PRJ   s=1.5\n"));
}

TEST(SurfaceUnits, CornerIsFlatOnlyAbove165Degrees)
{
    // One thousandth of a degree on either side of the limit, with a new model each time so that
    // no mark carries over.
    for (double degrees : {165.0 - 1e-3, 165.0 + 1e-3}) {
        MeshModel m;
        const double a = degrees * M_PI / 180;
        m.point("P1", 0, 0, 0);
        m.point("P2", 1, 0, 0);
        m.point("P3", 0, 1.5, 0.3);
        // P2 lies on the x axis and P4 at angle a from it, both at distance 1, so the angle at P1
        // is exactly the one under test.
        m.point("P4", std::cos(a), std::sin(a), 0);
        m.curve("QL1", {"P1", "P2"}, 0.25);
        m.curve("QL2", {"P2", "P3"}, 0.25);
        m.curve("QL3", {"P3", "P4"}, 0.25);
        m.curve("QL4", {"P4", "P1"}, 0.25);
        int p = m.patch("R1", PATCH_BILINEAR, {{"QL1"}, {"QL2"}, {"QL3"}, {"QL4"}});
        ASSERT_EQ(m.discretise(), 1);
        mark_flat_corners(m.new_points.data(), m.curves, m.patches[p]);
        EXPECT_EQ(m.patches[p].corners[1], degrees > 165 ? 1 : 0) << degrees;
        EXPECT_EQ(m.patches[p].corners[2] + m.patches[p].corners[3] + m.patches[p].corners[4], 0);
    }
}

TEST(SurfaceUnits, MeshedPatchCarriesItsParameterSquare)
{
    MeshModel m;
    saddle(m);
    CallArrays a;
    MesherCall call = a.call(m, m.patches[1]);
    MessageCapture messages;
    // The registry must hand out this very function, which ties the direct call below to the
    // mesher found by type.
    ASSERT_EQ(find_subregion_mesher(SubregionMesher::Patch), &meshPatch);
    ASSERT_EQ(meshPatch(call), 1) << messages.text();
    // The starting extremes lie far outside the unit square, so a mesh without nodes would fail
    // the four checks at the end.
    double umin = 1e9, umax = -1e9, vmin = 1e9, vmax = -1e9;
    for (int i = 1; i <= a.num_nodes; ++i) {
        const Point& p = a.nodes[i];
        umin = std::min(umin, p.u), umax = std::max(umax, p.u);
        vmin = std::min(vmin, p.v), vmax = std::max(vmax, p.v);
        // Edge 1 (y = 0) must carry v = 0 exactly, while edge 2 (x = 1) may differ from u = 1 by
        // rounding.
        if (p.y == 0) {
            EXPECT_EQ(p.v, 0.0) << p.name;
        }
        if (p.x == 1) {
            EXPECT_NEAR(p.u, 1.0, 1e-10) << p.name;
        }
    }
    EXPECT_EQ(umin, 0.0);
    EXPECT_EQ(umax, 1.0);
    EXPECT_EQ(vmin, 0.0);
    EXPECT_EQ(vmax, 1.0);
}

// Each failure: result 0, its messages in order, nothing merged.
TEST(SurfaceUnits, BadBoundariesFailWithTheirMessages)
{
    struct Case {
        const char* what;
        void (*damage)(MeshModel&, Patch&);
        std::vector<std::string> messages;
    };
    // The damage is applied to a boundary of 40 points. Dropping one leaves the odd 39; keeping
    // two leaves a single corner, hence k=1 in the message.
    const Case cases[] = {
        {"a fifth corner",
         [](MeshModel&, Patch& p) { std::swap(p.points_id[3], p.points_id[5]); },
         {" Internal error in meshPatch(): k=5 > 4\n", "input_points="}},
        {"fewer than four corners",
         [](MeshModel&, Patch& p) { p.num_points = 2; },
         {" Internal error in meshPatch(): k=1 != 4\n", "input_points="}},
        {"an odd count",
         [](MeshModel&, Patch& p) { --p.num_points; },
         {" Error in procedure meshPatch(): \n  total number of boundary points is an odd value: 39\n",
          "  num_points=0  "}},
        {"two points of one name",
         [](MeshModel& m, Patch& p) { std::strcpy(m.new_points[p.points_id[7]].name, m.new_points[p.points_id[5]].name); },
         {" Error in patch R1: coinciding points:\n", "Cannot calculate (u,v) coordinates of curve points for patch 1\n"}},
        {"a point off the surface",
         [](MeshModel& m, Patch& p) {
             // A raised copy is added under its own name and only the patch list is pointed at it.
             // The curves keep the original point, and the name cannot trigger the coinciding
             // points case. The saddle spans z from 0 to 1, so 5 higher is well clear of it.
             Point& q = m.new_points[++m.num_new];
             q = m.new_points[p.points_id[5]];
             std::strcpy(q.name, "POFF");
             q.z += 5;
             p.points_id[5] = m.num_new;
         },
         {" In testPointProjectionOnCell() during the 1-st run:\n no boundary point's projection found:\n",
          " Unsuccessful return from testPointProjectionOnCell().\n", " ...parameterize() completed.\n",
          "Cannot calculate (u,v) coordinates of curve points for patch 1\n"}},
    };
    for (const Case& c : cases) {
        MeshModel m;
        saddle(m);
        // With step 0.125 the two unit edges take 8 intervals each and the two of length sqrt(2)
        // take 12 (11.3 rounded up), 40 in all. The indices and the 39 in the cases depend on this
        // count.
        ASSERT_EQ(m.patches[1].num_points, 40) << c.what;
        c.damage(m, m.patches[1]);
        CallArrays a;
        MesherCall call = a.call(m, m.patches[1]);
        MessageCapture messages;
        EXPECT_EQ(meshPatch(call), 0) << c.what;
        size_t at = 0;
        for (const std::string& text : c.messages) {
            size_t found = messages.text().find(text, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": " << text << "\n" << messages.text();
            at = found;
        }
        EXPECT_EQ(a.num_nodes, 0) << c.what;
        EXPECT_EQ(a.num_elements, 0) << c.what;
    }
}

TEST(SurfaceUnits, SphereInteriorNodeAtTheCentreIsNamed)
{
    // Zeroed, so node 2 sits exactly at the centre, where there is no direction to push it in.
    // Slot 0 is unused.
    Point nodes[3] = {};
    std::strcpy(nodes[1].name, "R1");
    nodes[1].x = 0.5;
    std::strcpy(nodes[2].name, "R1");
    const double centre[3] = {0, 0, 0};
    MessageCapture messages;
    EXPECT_EQ(push_onto_sphere(centre, 2.0, 2, nodes), 0);
    // Node 1 is moved along its own direction from 0.5 to the radius 2, even though the call as a
    // whole fails on node 2.
    EXPECT_EQ(nodes[1].x, 2.0);
    EXPECT_TRUE(messages.contains(" Error: node 2 (R1) lies at the centre of the sphere;")) << messages.text();
}

TEST(SurfaceUnits, CornerRepairRefusesBeyondTheGeneratorsNodeLimit)
{
    MeshModel m;
    saddle(m);
    Patch& patch = m.patches[1];
    patch.corners[1] = 1;
    // The limit is a global, so it is saved here and put back at the end. The checks in between
    // are EXPECT, which lets a failing test still reach the restoring line.
    const int saved = max_nodes_declared;
    max_nodes_declared = MAX_NODES;
    std::vector<QuadGenNode> nodes(MAX_NODES + 101);
    std::vector<QuadGenElement> elements(101);
    std::strcpy(nodes[1].name, "P^CUT1");
    QuadGenPoint points[3] = {};
    std::strcpy(points[1].name, "P^CUT1");
    std::strcpy(points[2].name, "P5");
    PointUV uv[5] = {};
    const int corners[5] = {0, 1, 2, 2, 2};
    // The node count starts at the limit, so the first node the repair wants to add is already one
    // too many. The array itself is larger, so it is the limit and not the storage that is tested.
    int nn = MAX_NODES, ne = 0;
    MessageCapture messages;
    EXPECT_EQ(generate_nodes_and_elements_in_corners(patch, &nn, nodes.data(), &ne, elements.data(), corners, 2, points,
                                                     uv),
              0);
    EXPECT_TRUE(messages.contains("Increase MAX_NODES in QUAD_GEN (currently 20000)\n")) << messages.text();
    // A refusal must leave both counts as they were, with no half-repaired corner counted in.
    EXPECT_EQ(nn, MAX_NODES);
    EXPECT_EQ(ne, 0);
    max_nodes_declared = saved;
}
