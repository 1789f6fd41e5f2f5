// The PLANE stages one by one: chaining and orientation, the frame and fine polygons, internal
// points with step and radius, and the extra subdivisions of long curves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "meshgen/plane/PLANE.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

void square(MeshModel& m, double side = 1, double step = 0.25)
{
    m.point("P1", 0, 0);
    m.point("P2", side, 0);
    m.point("P3", side, side);
    m.point("P4", 0, side);
    m.curve("QL1", {"P1", "P2"}, step);
    m.curve("QL2", {"P3", "P2"}, step);  // reversed
    m.curve("QL3", {"P3", "P4"}, step);
    m.curve("QL4", {"P1", "P4"}, step);  // reversed
}

int recognize(MeshModel& m, int patch, double plane[4], int* is_plane)
{
    return recognize_plane_patch(m.num_new, m.new_points.data(), m.num_curves, m.curves, m.patches[patch], plane,
                                 is_plane);
}

}  // namespace

TEST(PlaneRecognition, ChainsCurvesInAnyOrderAndDirection)
{
    struct Case {
        std::initializer_list<const char*> list;
        std::vector<int> chained;  // signed curve numbers in walking order
        double normal_z;           // the boundary runs counter-clockwise about the normal
    } cases[] = {
        {{"QL1", "QL3", "QL4", "QL2"}, {1, -2, 3, -4}, 1},
        {{"QL4", "QL1", "QL2", "QL3"}, {4, -3, 2, -1}, -1},
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        square(m);
        int p = m.patch("R1", PATCH_PLANE, {c.list});
        ASSERT_EQ(m.discretise(), 1) << messages.text();
        double plane[4];
        int is_plane = -1;
        ASSERT_EQ(recognize(m, p, plane, &is_plane), 1) << messages.text();
        EXPECT_EQ(is_plane, 1);
        const Patch& pt = m.patches[p];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(pt.curves_id[k + 1], c.chained[static_cast<size_t>(k)]);
            EXPECT_STREQ(pt.curves_name[k + 1], m.curves[std::abs(c.chained[static_cast<size_t>(k)])].name);
        }
        EXPECT_NEAR(plane[2], c.normal_z, 1e-15);
        // Either way the boundary is counter-clockwise in the plane frame.
        m.patches[p].num_points = 16;
        EXPECT_EQ(parameterize_plane_patch(m.patches[p], m.num_new, m.new_points.data(), plane[0], plane[1], plane[2]), 1)
            << messages.text();
        EXPECT_EQ(pointUV()[2].u, 0.25);
        EXPECT_EQ(pointUV()[2].v, 0.0);
    }
}

TEST(PlaneRecognition, GapsTwiceListedCurvesAndTheCurveLimit)
{
    {
        MeshModel m;
        MessageCapture messages;
        square(m);
        m.point("P5", 3, 3);
        m.curve("QL5", {"P3", "P5"}, 0.25);
        int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL5", "QL4"}});
        ASSERT_EQ(m.discretise(), 1);
        double plane[4];
        int is_plane = -1;
        EXPECT_EQ(recognize(m, p, plane, &is_plane), 0);
        EXPECT_TRUE(messages.contains("Error in PLANE_P1: m(=4)>patch->num_curves(=4)\n")) << messages.text();
        EXPECT_EQ(is_plane, -1);
    }
    {
        MeshModel m;
        MessageCapture messages;
        square(m);
        int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
        m.patches[p].curves_id[3] = -1;
        double plane[4];
        int is_plane = -1;
        EXPECT_EQ(recognize(m, p, plane, &is_plane), 0);
        EXPECT_TRUE(messages.contains("...Input error: one and the same curve[id=1]=QL1 curve[id=-1]=QL1\n     "
                                      "encountered twice in patch R1\n"))
            << messages.text();
    }
    // Room of the record in the meshing-time recognition, the input's 500 in the first one.
    for (int limit : {2000, 500}) {
        MeshModel m;
        MessageCapture messages;
        square(m);
        int p = m.patch("R1", PATCH_PLANE, {{"QL1"}});
        Patch& pt = m.patches[p];
        pt.num_curves = limit + 1;
        for (int k = 1; k <= limit + 1; ++k)
            pt.curves_id[k] = k;
        double plane[4];
        int is_plane = 0;
        int r = limit == 2000 ? recognize(m, p, plane, &is_plane)
                              : recognize_plane_patch_using_control_points(m.num_points, m.points, m.num_curves,
                                                                           m.curves, pt, plane, &is_plane);
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(messages.contains("Increase MAX_CURVES_PER_EDGE (currently =" + std::to_string(limit) +
                                      ") to at least " + std::to_string(limit + 11) + ".\n"))
            << messages.text();
    }
}

TEST(PlaneRecognition, ControlPointsPlanarityAndNarrowSubregions)
{
    struct Case {
        double offset, z_of_corner, width;
        int result, is_plane;
        const char* message;
    } cases[] = {
        {0, 2e-6, 1, 1, 0, "Patch R1 is not plane.\n"},
        {0, 5e-7, 1, 1, 1, "NOT been diverted"},
        // Far from the origin the distance is judged against the model's size, not the distance
        // from the origin: the same verdicts 1000 away (a sphere of a metre 5e5 away would
        // otherwise pass for a plane).
        {1000, 2e-6, 1, 1, 0, "Patch R1 is not plane.\n"},
        {1000, 5e-7, 1, 1, 1, "NOT been diverted"},
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("P1", c.offset, 0);
        m.point("P2", c.offset + 1, 0);
        m.point("P3", c.offset + 1, c.width, c.z_of_corner);
        m.point("P4", c.offset, c.width);
        m.curve("QL1", {"P1", "P2"}, 0.25);
        m.curve("QL2", {"P2", "P3"}, 0.25);
        m.curve("QL3", {"P4", "P3"}, 0.25);
        m.curve("QL4", {"P4", "P1"}, 0.25);
        int p = m.patch("R1", PATCH_PLANE, {{"QL2", "QL1", "QL3", "QL4"}});
        double plane[4];
        int is_plane = -1;
        EXPECT_EQ(recognize_plane_patch_using_control_points(m.num_points, m.points, m.num_curves, m.curves,
                                                             m.patches[p], plane, &is_plane),
                  c.result)
            << messages.text();
        EXPECT_EQ(is_plane, c.is_plane);
        EXPECT_TRUE(messages.contains(c.message)) << messages.text();
        if (c.result == 1) {
            // Walking order, first curve forward, holes[0] a copy.
            const Patch& pt = m.patches[p];
            const int walked[4] = {2, -3, 4, 1};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(pt.curves_id[k + 1], walked[k]);
                EXPECT_EQ(pt.holes[0].curves_id[k + 1], walked[k]);
            }
        }
    }
}

TEST(PlaneFrame, ExactAxesAndEvenFinePolygons)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 1, 1, 1);
    m.point("P2", 3, 1, 1);
    m.point("P3", 3, 2, 1);
    m.point("P4", 1, 2, 1);
    m.curve("QL1", {"P1", "P2"}, 0.3);
    m.curve("QL2", {"P2", "P3"}, 0.3);
    m.curve("QL3", {"P3", "P4"}, 0.3);
    m.curve("QL4", {"P4", "P1"}, 2.5);  // shorter than its step: no record at all
    int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
    double plane[4];
    int is_plane = 0;
    ASSERT_EQ(recognize_plane_patch_using_control_points(m.num_points, m.points, m.num_curves, m.curves, m.patches[p],
                                                         plane, &is_plane),
              1);
    PlaneFrame frame;
    ASSERT_EQ(parameterize_boundary_and_holes(m.points, m.patches[p], plane[0], plane[1], plane[2], &frame), 1);
    const auto& col = chain_uv()[0];
    EXPECT_EQ(col[1].u, 0.0);
    EXPECT_EQ(col[2].u, 2.0);
    EXPECT_EQ(col[2].v, 0.0);
    EXPECT_EQ(col[4].u, 0.0);  // P4 straight above P1
    EXPECT_NEAR(col[3].v, 1.0, 1e-14);
    ASSERT_EQ(small_step_boundaries_parameterization(m.points, m.patches[p], m.curves, m.num_curves), 1)
        << messages.text();
    // 6 + 3 + 6 samples along the first three sides (2.000002 / 0.3, 1.000001 / 0.3), none on the last.
    EXPECT_EQ(fine_polygon_count()[0] % 2, 0);
    EXPECT_EQ(fine_polygon_count()[0], 14);  // the last raw record closes the polygon
}

TEST(PlaneRecognition, NarrowTrianglesWarnOrStop)
{
    // Spread points P1, P2 and the apex: the angle at P1 is about atan(2 h).
    struct Case {
        double height;
        int result;
        bool stop_message;
    } cases[] = {{0.025, 1, false}, {0.0025, 0, true}};
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("P1", 0, 0);
        m.point("P2", 1, 0);
        m.point("P3", 0.5, c.height);
        m.curve("QL1", {"P1", "P2"}, 0.25);
        m.curve("QL2", {"P2", "P3"}, 0.25);
        m.curve("QL3", {"P3", "P1"}, 0.25);
        int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3"}});
        double plane[4];
        int is_plane = -1;
        EXPECT_EQ(recognize_plane_patch_using_control_points(m.num_points, m.points, m.num_curves, m.curves,
                                                             m.patches[p], plane, &is_plane),
                  c.result);
        EXPECT_TRUE(messages.contains("Warning: subregion R1 is too 'long-and-narrow':")) << messages.text();
        EXPECT_EQ(messages.contains("Consider dividing the subregion\n to several 'shorter' parts.\n"), c.stop_message);
    }
}

namespace {

// A 4 x 4 PLANE square with internal points given as (name, x, y, step, rad).
struct Refinement {
    MeshModel m;
    MessageCapture messages;
    int patch = 0;
    double plane[4] = {};
    explicit Refinement(std::initializer_list<std::tuple<const char*, double, double, double, double>> pints,
                        double ref = 0)
    {
        m.point("P1", 0, 0);
        m.point("P2", 4, 0);
        m.point("P3", 4, 4);
        m.point("P4", 0, 4);
        for (const auto& [name, x, y, step, rad] : pints) {
            int i = m.point(name, x, y);
            Point& pt = m.points[i];
            pt.step = pt.step_input = step;
            pt.PINT_rad = pt.rad_input = rad;
            pt.is_PINT = 1;
            copy_name(pt.subregion, "R1");
        }
        m.curve("QL1", {"P1", "P2"}, 0.5);
        m.curve("QL2", {"P2", "P3"}, 0.5);
        m.curve("QL3", {"P3", "P4"}, 0.5);
        m.curve("QL4", {"P4", "P1"}, 0.5);
        patch = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
        m.patches[patch].ref = ref;
    }
    int run()
    {
        int is_plane = 0;
        if (!recognize_plane_patch_using_control_points(m.num_points, m.points, m.num_curves, m.curves,
                                                        m.patches[patch], plane, &is_plane) ||
            !is_plane)
            return -1;
        return preprocess_nonzero_PINTs(&m.num_points, m.points, &m.num_curves, m.curves, &m.num_patches, m.patches,
                                        patch, plane);
    }
};

}  // namespace

TEST(InternalPoints, SquareHoleAndSubregion)
{
    Refinement r({{"PINT1", 2, 2, 0.5, 1.0}});
    ASSERT_EQ(r.run(), 1) << r.messages.text();
    const Point& p = r.m.points[5];
    // The step is capped at 0.4 RAD / 2.999999 and the point has left its subregion.
    EXPECT_DOUBLE_EQ(p.step_input, 0.4 / 2.999999);
    EXPECT_EQ(p.step, 0.0);
    EXPECT_EQ(p.PINT_rad, 0.0);
    EXPECT_EQ(p.rad_input, 1.0);
    EXPECT_STREQ(p.subregion, "");
    EXPECT_EQ(p.is_PINT, 1);
    ASSERT_EQ(r.m.num_points, 9);
    EXPECT_STREQ(r.m.points[6].name, "P**00006");
    EXPECT_NEAR(r.m.points[6].x, 1.6, 1e-12);
    EXPECT_NEAR(r.m.points[8].y, 2.4, 1e-12);
    const Patch& parent = r.m.patches[r.patch];
    ASSERT_EQ(parent.num_holes, 1);
    EXPECT_STREQ(parent.holes[1].name, "HR@00001");
    EXPECT_EQ(parent.holes[1].num_curves, 4);
    EXPECT_EQ(parent.ref, 0.1);
    ASSERT_EQ(r.m.num_patches, 2);
    const Patch& square = r.m.patches[2];
    EXPECT_STREQ(square.name, "RH@00002");
    EXPECT_STREQ(square.name_original, "R1");
    EXPECT_EQ(square.type, PATCH_PLANE);
    EXPECT_EQ(square.ref, 0.0);
    EXPECT_EQ(square.num_curves, 4);
    EXPECT_STREQ(r.m.curves[square.curves_id[1]].name, "QL*00005");
    EXPECT_DOUBLE_EQ(r.m.curves[square.curves_id[1]].step, 0.4 / 2.999999);
}

TEST(InternalPoints, OverlapsNearnessAndRef)
{
    {
        // Far apart: two squares.
        Refinement r({{"PINT1", 1.3, 1.3, 0.05, 0.5}, {"PINT2", 2.7, 2.7, 0.05, 0.5}});
        ASSERT_EQ(r.run(), 1) << r.messages.text();
        EXPECT_EQ(r.m.patches[r.patch].num_holes, 2);
    }
    {
        // The gap (1.4 - 0.5 = 0.9) is below the second radius (1.0): it shrinks to 0.9 / 1.333.
        Refinement r({{"PINT1", 1.3, 2, 0.05, 0.5}, {"PINT2", 2.7, 2, 0.05, 1.0}});
        ASSERT_EQ(r.run(), 1) << r.messages.text();
        EXPECT_NEAR(r.m.points[6].rad_input, 0.9 / 1.3333333333333333, 1e-12);
        EXPECT_EQ(r.m.patches[r.patch].num_holes, 2);
    }
    {
        // Inside the first one's radius: dropped.
        Refinement r({{"PINT1", 1.8, 2, 0.05, 0.5}, {"PINT2", 2.2, 2, 0.05, 0.5}});
        ASSERT_EQ(r.run(), 1) << r.messages.text();
        EXPECT_EQ(r.m.patches[r.patch].num_holes, 1);
        EXPECT_EQ(r.m.points[6].rad_input, 0.0);
        EXPECT_EQ(r.m.num_points, 6 + 4);
    }
    {
        // Corners within 1.8 sample spacings of the side: converted, its corners gone.
        Refinement r({{"PINT1", 0.9, 2, 0.05, 1.0}});
        ASSERT_EQ(r.run(), 1) << r.messages.text();
        EXPECT_TRUE(r.messages.contains("Too close : conversion to zero-point performed")) << r.messages.text();
        EXPECT_EQ(r.m.patches[r.patch].num_holes, 0);
        EXPECT_EQ(r.m.num_points, 5);
        EXPECT_EQ(r.m.points[5].PINT_rad, 0.0);
    }
    {
        Refinement r({{"PINT1", 5, 2, 0.05, 0.5}});  // square outside: dropped
        ASSERT_EQ(r.run(), 1);
        EXPECT_EQ(r.m.num_points, 5);
        EXPECT_EQ(r.m.patches[r.patch].num_holes, 0);
    }
    for (double ref : {0.0, 0.3}) {
        Refinement r({}, ref);
        ASSERT_EQ(r.run(), 1);
        EXPECT_EQ(r.m.patches[r.patch].ref, ref < 0.1 ? 0.1 : ref);
    }
}

TEST(EntitySubdivisions, LongLineCutFourFourTwo)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 10, 0);
    m.point("P3", 10, 1);
    m.point("P4", 0, 1);
    m.curve("QL1", {"P1", "P2"}, 1);
    m.curve("QL2", {"P2", "P3"}, 1);
    m.curve("QL3", {"P3", "P4"}, 20);
    m.curve("QL4", {"P4", "P1"}, 1);
    m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
    // A neighbour that walks QL1 the other way lists both pieces too.
    m.point("P5", 10, -1);
    m.curve("QL5", {"P2", "P5"}, 1);
    m.curve("QL6", {"P5", "P1"}, 10);
    int neighbour = m.patch("R2", PATCH_PLANE, {{"QL1", "QL5", "QL6"}});
    m.patches[neighbour].curves_id[1] = -1;
    ASSERT_EQ(activate_entities_subdivisions(&m.num_points, &m.num_curves, m.points, m.curves, m.num_patches,
                                             m.patches),
              1)
        << messages.text();
    const Patch& r1 = m.patches[1];
    ASSERT_EQ(r1.num_curves, 6);
    EXPECT_STREQ(m.points[m.curves[1].points_id[2]].name, "P@H00006");
    EXPECT_DOUBLE_EQ(m.points[m.curves[1].points_id[2]].x, 4.000004);
    const int first = r1.curves_id[5], second = r1.curves_id[6];
    EXPECT_STREQ(m.curves[first].name, "QLq00007");
    EXPECT_NEAR(m.points[m.curves[first].points_id[2]].x, 4.000004 + 4 * 5.999996 * 1.000001 / 6, 1e-12);
    EXPECT_EQ(curve_step_count(4.000004, m.curves[1].step), 4);
    EXPECT_EQ(curve_step_count(m.curves[second].length > 0 ? m.curves[second].length : 10 - m.points[m.curves[second].points_id[1]].x,
                               m.curves[second].step),
              2);
    EXPECT_STREQ(m.points[m.curves[1].points_id[2]].name_original, "QL1");
    // R2 walks QL1 backwards: the pieces come before it, negative, in walking order.
    const Patch& r2 = m.patches[neighbour];
    ASSERT_EQ(r2.num_curves, 5);
    EXPECT_EQ(r2.curves_id[1], -second);
    EXPECT_EQ(r2.curves_id[2], -first);
    EXPECT_EQ(r2.curves_id[3], -1);
    // QL2 (N = 2) and QL3 (N = 2) are left alone.
    EXPECT_EQ(m.curves[2].num_points, 2);
    EXPECT_EQ(m.points[m.curves[2].points_id[2]].x, 10.0);
}

TEST(EntitySubdivisions, ArcCutOnItsMiddlePointsSideAndTreeCut)
{
    MeshModel m;
    MessageCapture messages;
    // A half circle of radius 1 below its chord (clockwise from A to B about +z), 8 steps.
    m.point("PA", 1, 0);
    m.point("PM", 0, -1);
    m.point("PB", -1, 0);
    m.point("PT1", -0.5, -0.2);
    m.point("PT2", 0.5, -0.2);
    m.curve("C1", {"PA", "PM", "PB"}, M_PI / 8);
    m.curve("QL2", {"PB", "PA"}, 0.25);
    m.curve("QL3", {"PT1", "PT2"}, 1.0 / 6);
    int p = m.patch("R1", PATCH_PLANE, {{"C1", "QL2"}});
    m.patches[p].num_trees = 1;
    Tree& t = m.patches[p].trees[1];
    t.num_curves = 1;
    copy_name(t.curves_name[1], "QL3");
    ASSERT_EQ(activate_entities_subdivisions(&m.num_points, &m.num_curves, m.points, m.curves, m.num_patches,
                                             m.patches),
              1)
        << messages.text();
    const Curve& first = m.curves[1];
    ASSERT_EQ(first.num_points, 5);
    const Point& cut = m.points[first.points_id[5]];
    // 4 of 8 steps along the half circle through PM: PM itself, reused.
    EXPECT_STREQ(cut.name, "PM");
    EXPECT_NEAR(m.points[first.points_id[2]].y, -std::sin(M_PI / 8), 1e-12);
    EXPECT_STREQ(m.points[first.points_id[2]].name, "P@R00006");
    const Curve& second = m.curves[m.patches[p].curves_id[3]];
    EXPECT_EQ(second.name[0], 'C');
    EXPECT_EQ(second.name[1], '@');
    EXPECT_EQ(second.num_points, 5);
    // The tree curve of 6 steps: three pieces of 2.
    EXPECT_EQ(t.num_curves, 3);
    for (int k = 1; k <= 3; ++k) {
        const Curve& c = m.curves[t.id_curves_in_tree[k]];
        const Point& a = m.points[c.points_id[1]];
        const Point& b = m.points[c.points_id[2]];
        EXPECT_EQ(curve_step_count(std::hypot(b.x - a.x, b.y - a.y), c.step), 2) << k;
    }
}

TEST(EntitySubdivisions, BadArcsAreRefused)
{
    struct Case {
        std::initializer_list<const char*> points;
        const char* message;
    } cases[] = {
        {{"PA", "PB"}, " Input data error: arc curve C1 must have at least    3 points.\n"},
        {{"PA", "PM", "PX", "PB"}, "do(es) not belong\n  to the arc.\n"},
    };
    for (const Case& c : cases) {
        MeshModel m;
        MessageCapture messages;
        m.point("PA", 1, 0);
        m.point("PM", 0, 1);
        m.point("PX", -0.7, 0.8);
        m.point("PB", -1, 0);
        m.curve("C1", c.points, 0.1);
        m.curve("QL2", {"PB", "PA"}, 0.1);
        m.patch("R1", PATCH_PLANE, {{"C1", "QL2"}});
        EXPECT_EQ(activate_entities_subdivisions(&m.num_points, &m.num_curves, m.points, m.curves, m.num_patches,
                                                 m.patches),
                  0);
        EXPECT_TRUE(messages.contains(c.message)) << messages.text();
        EXPECT_TRUE(messages.contains("Unsuccessful return from divide_arc_to_2_on_MC_boundary() in TESSALIN\n"));
    }
}
