// The CYLINDER mesher's units (retry schedule, arcs, radius moves, back mapping) and the
// three-edged mesher's projection and failures, in memory.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/surface/CYLINDER.h"
#include "meshgen/surface/tria_cur.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using namespace tessaline::surface;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

const double C45 = std::sqrt(0.5);

// Two coaxial arcs about the z axis joined by two generators; sweep 90 or 180 degrees.
void cylinder(MeshModel& m, double sweep_degrees = 90, double step = 0.2)
{
    const double a = sweep_degrees * M_PI / 180;
    m.point("P1", 1, 0, 0);
    m.point("P5", std::cos(a / 2), std::sin(a / 2), 0);
    m.point("P2", std::cos(a), std::sin(a), 0);
    m.point("P3", std::cos(a), std::sin(a), 2);
    m.point("P6", std::cos(a / 2), std::sin(a / 2), 2);
    m.point("P4", 1, 0, 2);
    m.curve("C1", {"P1", "P5", "P2"}, step);
    m.curve("QL2", {"P2", "P3"}, step);
    m.curve("C3", {"P3", "P6", "P4"}, step);
    m.curve("QL4", {"P4", "P1"}, step);
    m.patch("R1", PATCH_CYLINDER, {{"C1", "QL2", "C3", "QL4"}});
    Patch& p = m.patches[1];
    p.axis_cos[0] = p.axis_cos[1] = 0;
    p.axis_cos[2] = 1;
    p.ref = 0.2;
    ASSERT_EQ(m.discretise(), 1);
    ASSERT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
}

int position_of(const MeshModel& m, const Patch& p, const char* name)
{
    for (int k = 1; k <= p.num_points; ++k)
        if (std::strcmp(m.new_points[p.points_id[k]].name, name) == 0)
            return k;
    return 0;
}

struct CallArrays {
    Point* nodes = allocate_point_array(20000);
    Quad4Element* elements = allocate_element_array(20000);
    int num_nodes = 0, num_elements = 0;
    ~CallArrays()
    {
        free_point_array(nodes);
        free_element_array(elements);
    }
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

void expect_in_order(const std::string& text, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << text.substr(at, 3000);
        at = found;
    }
}

}  // namespace

TEST(CylinderUnits, ClosureFailuresRaiseTheMarginThenTheTolerance)
{
    MessageCapture messages;
    CylinderRetrySchedule s;
    EXPECT_EQ(s.margin(), 1.0);
    EXPECT_EQ(s.tolerance(), 1e-9);
    const double margins[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80};
    for (double expected : margins) {
        ASSERT_EQ(s.closure_failed(), CylinderRetrySchedule::Step::Retry);
        EXPECT_EQ(s.margin(), expected);
    }
    EXPECT_EQ(s.closure_failed(), CylinderRetrySchedule::Step::ToleranceRaised);
    EXPECT_EQ(s.margin(), 1.0);
    EXPECT_NEAR(s.tolerance(), 1e-8, 1e-20);
    EXPECT_TRUE(messages.contains(" lower_angle_margin over limit :  90.00000 \n"));
    EXPECT_TRUE(messages.contains(" Projection tolerance being increased from  1e-09 to 1e-08\n"));
    // 21 margins at each tolerance from 1e-9 to 1e-3, then the end.
    int failures = 21;
    while (s.closure_failed() != CylinderRetrySchedule::Step::Fail)
        ++failures;
    EXPECT_EQ(failures + 1, 21 * 7);
    EXPECT_NEAR(s.tolerance(), 1e-3, 1e-15);
    EXPECT_EQ(s.ireason(), 0);
}

TEST(CylinderUnits, DistortionsRaiseTheMarginOnlyAndFailPast89)
{
    CylinderRetrySchedule s;
    int retries = 0;
    while (s.distorted() == CylinderRetrySchedule::Step::Retry)
        ++retries;
    EXPECT_EQ(retries, 20);  // 2 .. 10, 15 .. 50, 60 .. 80
    EXPECT_EQ(s.margin(), 90.0);
    EXPECT_EQ(s.tolerance(), 1e-9);
    EXPECT_EQ(s.ireason(), 2);
    // A distortion first: the closure path goes on from its margin.
    CylinderRetrySchedule t;
    for (int i = 0; i < 9; ++i)
        t.distorted();
    EXPECT_EQ(t.margin(), 10.0);
    EXPECT_EQ(t.closure_failed(), CylinderRetrySchedule::Step::Retry);
    EXPECT_EQ(t.margin(), 15.0);
}

TEST(CylinderUnits, ArcsTiltedMoreThanFiveHundredthsOfARadianAreNotListed)
{
    struct Case {
        double sweep, tilt;
        size_t arcs;
    };
    for (const Case& c : {Case {90, 0, 2}, Case {90, 0.04, 2}, Case {90, 0.06, 0}, Case {180, 0, 2}}) {
        MeshModel m;
        cylinder(m, c.sweep);
        Patch& p = m.patches[1];
        p.axis_cos[0] = std::sin(c.tilt);
        p.axis_cos[2] = std::cos(c.tilt);
        ASSERT_EQ(find_cylinder_arcs(p, p.num_points, m.new_points.data(), m.curves), 1);
        const std::vector<CylinderArc>& arcs = cylinder_arcs();
        ASSERT_EQ(arcs.size(), c.arcs) << c.sweep << " " << c.tilt;
        if (c.arcs == 0)
            continue;
        EXPECT_STREQ(m.curves[arcs[0].curve].name, "C1");
        EXPECT_EQ(arcs[0].ipstart, position_of(m, p, "P1"));
        EXPECT_EQ(arcs[0].ipend, position_of(m, p, "P2"));
        EXPECT_STREQ(m.curves[arcs[1].curve].name, "C3");
        EXPECT_EQ(arcs[1].ipstart, position_of(m, p, "P3"));
        EXPECT_EQ(arcs[1].ipend, position_of(m, p, "P4"));
    }
}

TEST(CylinderUnits, OnlyInteriorNodesInsideAnArcsSectorMoveOntoItsRadius)
{
    MeshModel m;
    cylinder(m);
    Patch& p = m.patches[1];
    // A point of the boundary marked by the preprocessing names no curve.
    m.new_points[p.points_id[3]].curve = -1;
    ASSERT_EQ(find_cylinder_arcs(p, p.num_points, m.new_points.data(), m.curves), 1);
    Point nodes[4] = {};
    const double at[4][3] = {{}, {0.5, 0.5, 1.5}, {-0.5, -0.5, 1}, {0.3, 0.4, 1}};
    for (int i = 1; i <= 3; ++i) {
        nodes[i].x = at[i][0], nodes[i].y = at[i][1], nodes[i].z = at[i][2];
        std::strcpy(nodes[i].name, i == 3 ? "P$000001" : "R1");
    }
    ASSERT_EQ(cylindrical_surface_radius_adjustment_of_nodes(p, p.num_points, m.new_points.data(), m.curves, 3, nodes),
              1);
    EXPECT_NEAR(nodes[1].x, C45, 1e-12);
    EXPECT_NEAR(nodes[1].y, C45, 1e-12);
    EXPECT_NEAR(nodes[1].z, 1.5, 1e-12);
    EXPECT_EQ(nodes[2].x, -0.5);  // outside the quarter
    EXPECT_EQ(nodes[3].x, 0.3);   // not an interior node
}

TEST(CylinderUnits, BackMappingUsesSavedPointsAndNeedsBoundaryAboveAndBelow)
{
    auto patch = std::make_unique<Patch>();
    patch->num_points = 4;
    for (int k = 1; k <= 4; ++k)
        patch->points_id[k] = 10 + k;
    // The unit square in (u,v), lying in y = 0 with x = u, z = v.
    std::vector<BoundaryRecord> r(7);
    const double uv[6][2] = {{}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int j = 1; j <= 5; ++j)
        r[j] = BoundaryRecord {uv[j][0], 0, uv[j][1], uv[j][0], uv[j][1], j == 5 ? 11 : 10 + j};
    const double Xsave[5] = {0, 0, 7, 1, 0}, Ysave[5] = {0, 0, 8, 0, 0}, Zsave[5] = {0, 0, 9, 1, 1};
    QuadGenNode nodes[4] = {};
    const double at[4][2] = {{}, {1, 0}, {0.5, 0.25}, {0.5, 1.5}};
    for (int i = 1; i <= 3; ++i) {
        nodes[i].u = at[i][0], nodes[i].v = at[i][1];
        std::snprintf(nodes[i].name, sizeof nodes[i].name, "N%d", i);
    }
    Point out[4] = {};
    for (Point& q : out)
        q.x = q.y = q.z = 1e32;
    MessageCapture messages;
    EXPECT_EQ(convert_UV_mesh_to_XYZ(*patch, 4, nullptr, Xsave, Ysave, Zsave, 4, r.data(), 3, nodes, out), 0);
    EXPECT_EQ(out[1].x, 7.0);  // the saved point, not the record's (1, 0, 0)
    EXPECT_EQ(out[1].y, 8.0);
    EXPECT_EQ(out[1].z, 9.0);
    EXPECT_STREQ(out[1].name, "N1");
    EXPECT_NEAR(out[2].x, 0.5, 1e-15);
    EXPECT_EQ(out[2].y, 0.0);
    EXPECT_NEAR(out[2].z, 0.25, 1e-15);
    expect_in_order(messages.text(), {" Error in cylin_23:\n", " Error for node 3:\n", " nBoundPoints=4\n",
                                      " u=0.5     v=1.5    coef=0.5\n"});
}

TEST(CylinderUnits, FailingCallPutsTheBoundaryPointsBack)
{
    MeshModel m;
    cylinder(m);
    Patch& p = m.patches[1];
    // Generator points off the radius are moved onto it during the call.
    const int k = position_of(m, p, "P2") + 1;
    m.new_points[p.points_id[k]].x += 0.01;
    std::vector<Point> before(m.new_points.begin(), m.new_points.begin() + m.num_new + 1);
    --p.num_points;  // the boundary no longer closes: the refinement fails after the move
    CallArrays a;
    MesherCall call = a.call(m, p);
    MessageCapture messages;
    ASSERT_EQ(find_subregion_mesher(SubregionMesher::Cylinder), &process_cylinder_patch);
    EXPECT_EQ(process_cylinder_patch(call), 0);
    expect_in_order(messages.text(),
                    {"CYLIN_PA entered (process_cylinder_patch)\n", " Error in boundary_interpolation():\n",
                     "Unsuccessful return from boundary_interpolation()\n to cylin_pa\n",
                     "CYLIN_PA complete (process_cylinder_patch)\n"});
    for (int i = 1; i <= m.num_new; ++i) {
        EXPECT_EQ(m.new_points[i].x, before[i].x) << i;
        EXPECT_EQ(m.new_points[i].y, before[i].y) << i;
        EXPECT_EQ(m.new_points[i].z, before[i].z) << i;
    }
    EXPECT_EQ(a.num_nodes, 0);
}

namespace {

// A flat triangle with straight, evenly stepped edges, tilted in space.
void flat_triangle(MeshModel& m, double step = 0.25)
{
    m.point("P1", 1, 1, 1);
    m.point("P2", 3, 1, 2);
    m.point("P3", 1, 3, 2);
    m.curve("QL1", {"P1", "P2"}, step);
    m.curve("QL2", {"P2", "P3"}, step);
    m.curve("QL3", {"P3", "P1"}, step);
    m.patch("R1", PATCH_TRIANGULAR, {{"QL1"}, {"QL2"}, {"QL3"}});
    ASSERT_EQ(m.discretise(), 1);
    ASSERT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
}

}  // namespace

TEST(TriangleUnits, StraightEvenEdgesPutInteriorNodesAtTheirBarycentricBlend)
{
    MeshModel m;
    flat_triangle(m);
    const double A[2] = {0, 0}, B[2] = {1, 0}, C[2] = {0, 1};
    const double at[][2] = {{0, 0}, {0.2, 0.3}, {0.6, 0.1}, {1.0 / 3, 1.0 / 3}, {0.05, 0.9}};
    QuadGenNode nodes[5] = {};
    Point out[5] = {};
    for (int i = 1; i <= 4; ++i) {
        nodes[i].u = at[i][0], nodes[i].v = at[i][1];
        nodes[i].kind = QG_NODE_INTERIOR;
        std::strcpy(nodes[i].name, "R1");
    }
    ASSERT_EQ(
        Project_2D_mesh_on_the_triangular_patch(4, nodes, m.new_points.data(), m.curves, m.patches[1], A, B, C, out),
        1);
    for (int i = 1; i <= 4; ++i) {
        const double u = at[i][0], v = at[i][1], w = 1 - u - v;  // weights of B, C, A
        EXPECT_NEAR(out[i].x, w * 1 + u * 3 + v * 1, 1e-12) << i;
        EXPECT_NEAR(out[i].y, w * 1 + u * 1 + v * 3, 1e-12) << i;
        EXPECT_NEAR(out[i].z, w * 1 + u * 2 + v * 2, 1e-12) << i;
        EXPECT_STREQ(out[i].name, "R1");
    }
}

TEST(TriangleUnits, DegenerateWeightsAndTrianglesStopTheProjection)
{
    MeshModel m;
    flat_triangle(m);
    struct Case {
        double x, y;
        double cx;  // x of C: 2 makes A, B, C collinear
        const char* message;
    };
    const Case cases[] = {
        {1 - 1e-8, 0, 0, "  1.-u = 1.0000"},
        {0, 1 - 1e-8, 0, "  1.-v = 1.0000"},
        {0.5e-8, 0.5e-8, 0, "  1.-w = 1.0000"},
        {0.2, 0.2, 2, " In barycentric()  (file tria_cur):\n a triangle has too small area: 0 <= 1e-8\n"},
    };
    for (const Case& c : cases) {
        const double A[2] = {0, 0}, B[2] = {1, 0}, C[2] = {c.cx, c.cx == 0 ? 1.0 : 0.0};
        QuadGenNode nodes[2] = {};
        nodes[1].u = c.x, nodes[1].v = c.y;
        nodes[1].kind = QG_NODE_INTERIOR;
        Point out[2] = {};
        MessageCapture messages;
        EXPECT_EQ(Project_2D_mesh_on_the_triangular_patch(1, nodes, m.new_points.data(), m.curves, m.patches[1], A, B,
                                                          C, out),
                  0)
            << c.message;
        EXPECT_TRUE(messages.contains(c.message)) << messages.text();
    }
}

TEST(TriangleUnits, EdgeCurveParameterIsClampedAndSharedEndsGoToTheLaterSegment)
{
    MeshModel m;
    flat_triangle(m);
    EdgeCurve e;
    ASSERT_EQ(getEdgeDirectionalCos(m.new_points.data(), m.curves, m.patches[1], 1, e), 1);
    ASSERT_GE(e.l, 3);
    double x = 0, y = 0, z = 0;
    evaluateEdgeCurve(-1e-12, m.new_points.data(), e, &x, &y, &z);
    EXPECT_EQ(x, 1.0);
    evaluateEdgeCurve(1 + 1e-12, m.new_points.data(), e, &x, &y, &z);
    EXPECT_NEAR(x, 3.0, 1e-15);
    EXPECT_NEAR(z, 2.0, 1e-15);
    evaluateEdgeCurve(e.t[2], m.new_points.data(), e, &x, &y, &z);
    const Point& second = m.new_points[e.ip[2]];
    EXPECT_NEAR(x, second.x, 1e-15);
}

TEST(TriangleUnits, BadSubregionsFailBeforeMergingAnything)
{
    // One run to learn the node count.
    int nn = 0;
    {
        MeshModel m;
        flat_triangle(m);
        CallArrays a;
        MesherCall call = a.call(m, m.patches[1]);
        MessageCapture messages;
        ASSERT_EQ(find_subregion_mesher(SubregionMesher::Triangular), &meshTriangular);
        ASSERT_EQ(meshTriangular(call), 1) << messages.text();
        nn = a.num_nodes;
    }
    const int saved_limit = MAX_NODEL_3D;
    MAX_NODEL_3D = 5000;
    struct Case {
        const char* what;
        int start_nodes;
        bool odd;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"odd boundary", 0, true, 0,
         " Error in procedure meshTriangular(): \n  the total number of boundary points is an odd value: 31\n"},
        {"at the node limit", 5000 - 1000 - nn, false, 1, "** new ** Curved TRIANGULAR patch"},
        {"one node past it", 5000 - 1000 - nn + 1, false, 0, "Increase  MAX_NODEL_3D to at least 5001\n"},
    };
    for (const Case& c : cases) {
        MeshModel m;
        flat_triangle(m);
        if (c.odd) {
            ASSERT_EQ(m.patches[1].num_points, 32);
            --m.patches[1].num_points;
        }
        CallArrays a;
        a.num_nodes = c.start_nodes;
        MesherCall call = a.call(m, m.patches[1]);
        MessageCapture messages;
        EXPECT_EQ(meshTriangular(call), c.result) << c.what << "\n" << messages.text();
        EXPECT_TRUE(messages.contains(c.message)) << c.what << "\n" << messages.text();
        if (c.result == 0) {
            EXPECT_EQ(a.num_nodes, c.start_nodes) << c.what;
            EXPECT_EQ(a.num_elements, 0) << c.what;
        }
    }
    MAX_NODEL_3D = saved_limit;
}

// The back mapping reads only the segments near a node; it must find what a scan of every
// segment finds, the first of equally near ones included.
TEST(CylinderUnits, BackMappingFindsWhatAFullScanFinds)
{
    // A wavy closed boundary in (u,v) with repeated u values, lying in z = 0 with x = u, y = v
    // and a third coordinate that tells the records apart.
    const int N = 400;
    std::vector<BoundaryRecord> r(N + 3);
    for (int j = 1; j <= N; ++j) {
        const double t = 2 * M_PI * (j - 1) / N;
        const double u = std::round((3 + std::cos(t) + 0.2 * std::cos(7 * t)) * 64) / 64;  // ties on purpose
        const double v = 2 * std::sin(t) + 0.3 * std::sin(5 * t);
        r[j] = BoundaryRecord{u, v, static_cast<double>(j), u, v, 0};
    }
    r[N + 1] = r[1];
    auto patch = std::make_unique<Patch>();
    patch->num_points = 0;
    const int nn = 500;
    std::vector<QuadGenNode> nodes(nn + 1);
    std::vector<Point> out(nn + 1);
    for (int i = 1; i <= nn; ++i) {
        nodes[i].u = i % 50 == 0 ? r[75 + i / 10].u : 2.5 + ((i * 37) % 101) / 100.0;  // some on a record's u
        nodes[i].v = -1.0 + 2.0 * ((i * 53) % 97) / 96.0;
        out[i].x = out[i].y = out[i].z = 1e32;
    }
    MessageCapture messages;
    const int result = convert_UV_mesh_to_XYZ(*patch, 0, nullptr, nullptr, nullptr, nullptr, N, r.data(), nn,
                                              nodes.data(), out.data());
    ASSERT_EQ(result, 1) << messages.text();
    for (int i = 1; i <= nn; ++i) {
        const double u = nodes[i].u, v = nodes[i].v;
        bool top = false, bottom = false;
        double dt = 0, db = 0, T[3] = {}, B[3] = {};
        for (int k = 1; k <= N; ++k) {
            const BoundaryRecord &a = r[k], &b = r[k + 1];
            if (!((a.u <= u && u <= b.u) || (a.u >= u && u >= b.u)))
                continue;
            const double c = std::fabs(a.u - b.u) > 1e-10 ? (u - a.u) / (b.u - a.u) : 0.5;
            const double von = a.v + c * (b.v - a.v);
            const double S[3] = {a.x + c * (b.x - a.x), a.y + c * (b.y - a.y), a.z + c * (b.z - a.z)};
            if (v < von && (!top || von - v < dt))
                top = true, dt = von - v, std::copy(S, S + 3, T);
            if (v >= von && (!bottom || v - von < db))
                bottom = true, db = v - von, std::copy(S, S + 3, B);
        }
        ASSERT_TRUE(top && bottom) << i;
        const double f = db / (db + dt);
        EXPECT_NEAR(out[i].z, B[2] + f * (T[2] - B[2]), 1e-9) << i;
        EXPECT_NEAR(out[i].y, B[1] + f * (T[1] - B[1]), 1e-12) << i;
    }
}
