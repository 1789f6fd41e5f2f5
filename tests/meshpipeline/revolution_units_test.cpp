// The surfaces-of-revolution units in memory: the circle of an arc from three of its points,
// the REV2 unrolling and its back mapping.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "meshgen/crout_solver.h"
#include "meshgen/input_checks.h"
#include "meshgen/surface/REV_PA.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using namespace tessaline::surface;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

// A curve whose placed points are the given ones, in new_points 1..n.
struct PlacedCurve {
    std::vector<Point> pts;
    std::unique_ptr<Curve> curve = std::make_unique<Curve>();  // zero-filled
    explicit PlacedCurve(const std::vector<std::array<double, 3>>& xyz)
    {
        pts.assign(xyz.size() + 1, Point {});
        Curve& c = *curve;
        copy_name(c.name, "C1");
        c.num_nodes = static_cast<int>(xyz.size());
        for (size_t i = 0; i < xyz.size(); ++i) {
            pts[i + 1].x = xyz[i][0], pts[i + 1].y = xyz[i][1], pts[i + 1].z = xyz[i][2];
            c.nodes_id[i + 1] = static_cast<int>(i + 1);
        }
    }
    int circle(const RevolutionTwin& twin, ArcParameters* a)
    {
        return geometric_parameters_of_arc(twin, *curve, pts.data(), a);
    }
};

}  // namespace

// The middle point is the (n/2 + 1)-th: the unit circle through it; the other interior points
// lie off that circle, so another choice gives another radius.
TEST(RevolutionUnits, ArcCircleTakesFirstMiddleAndLastPoint)
{
    struct Case {
        std::vector<std::array<double, 3>> pts;
    } cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
        {{{1, 0, 0}, {0.5, 3, 0}, {0, 1, 0}, {-1, 0, 0}}},
        {{{1, 0, 0}, {0.5, 3, 0}, {0, 1, 0}, {-0.5, 3, 0}, {-1, 0, 0}}},
    };
    for (const Case& c : cases) {
        PlacedCurve pc(c.pts);
        for (const RevolutionTwin* twin : {&REV_TWIN, &REV2_TWIN}) {
            ArcParameters a {};
            ASSERT_EQ(pc.circle(*twin, &a), 1) << c.pts.size();
            EXPECT_NEAR(a.radius, 1, 1e-12) << c.pts.size();
            EXPECT_NEAR(a.Xc, 0, 1e-12);
            EXPECT_NEAR(a.Yc, 0, 1e-12);
            EXPECT_NEAR(std::fabs(a.C), 1, 1e-12);
            EXPECT_NEAR(a.D, 0, 1e-12);
        }
    }
}

TEST(RevolutionUnits, ArcCircleFailuresPrintTheirLines)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> pts;
        int rev, rev2;  // results
        std::string rev_text, rev2_text;
    } cases[] = {
        {"two points",
         {{0, 0, 0}, {1, 0, 0}},
         0,
         0,
         " Internal error: arc curve C1 \n  must have at least 3 points (currently 2).\n",
         " Internal error: arc curve C1 \n  must have at least 3 points (currently 2).\n"},
        {"collinear",
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
         0,
         0,
         " Error in geometricParametersOfArcs():  anorm=0\n Probable reason: points of arc curve C1 inlined.\n",
         " Error in geometricParametersOfArc_in_REV2s():  anorm=0\n Probable reason: points of arc curve C1 "
         "inlined.\n"},
        {"coincident",
         {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
         0,
         0,
         " Error in geometricParametersOfArcs():  anorm=0\n",
         " Error in geometricParametersOfArc_in_REV2s():  anorm=0\n"},
        // Points in line by the sine of the angle at the first point (5e-10 here): above REV's
        // 1e-12, below REV2's square root of the machine epsilon.
        {"normal 1e-9",
         {{0, 0, 0}, {1, 5e-10, 0}, {2, 0, 0}},
         1,
         0,
         "",
         " Error in geometricParametersOfArc_in_REV2s():  anorm=1e-09\n"},
        // The same shape drawn a million times larger is as nearly straight: the same verdicts.
        {"normal 1e-9, a million times larger",
         {{0, 0, 0}, {1e6, 5e-4, 0}, {2e6, 0, 0}},
         1,
         0,
         "",
         " Error in geometricParametersOfArc_in_REV2s():  anorm=1000\n"},
        // Long and nearly straight is in line: 1e-19 is no angle, whatever the size.
        {"long and nearly straight",
         {{0, 0, 0}, {1e6, 1e-13, 0}, {2e6, 0, 0}},
         0,
         0,
         " Error in geometricParametersOfArcs():  anorm=2e-07\n Probable reason: points of arc curve C1 inlined.\n",
         " Error in geometricParametersOfArc_in_REV2s():  anorm=2e-07\n"},
        // A round arc, but far too large for the system's scaling: the condition stops it.
        {"condition",
         {{0, 0, 0}, {1e13, 1e13, 0}, {2e13, 0, 0}},
         0,
         0,
         " Error in generatePointsOnArcs():   cannot factorize the matrix in w_crout2():  ierr=0   cond=",
         " Error in generatePointsOnArcs():   cannot factorize the matrix in w_crout2():  ierr=0   cond="},
    };
    for (const Case& c : cases) {
        PlacedCurve pc(c.pts);
        for (int twin = 0; twin < 2; ++twin) {
            MessageCapture messages;
            ArcParameters a {};
            const int result = pc.circle(twin == 0 ? REV_TWIN : REV2_TWIN, &a);
            EXPECT_EQ(result, twin == 0 ? c.rev : c.rev2) << c.name << " " << twin;
            // The solver's arrays go back on every path, a failed factorisation included.
            EXPECT_EQ(crout_matrix, nullptr) << c.name;
            EXPECT_EQ(crout_rhs, nullptr) << c.name;
            EXPECT_EQ(crout_pivots, nullptr) << c.name;
            const std::string& expected = twin == 0 ? c.rev_text : c.rev2_text;
            if (expected.empty())
                EXPECT_EQ(MessageCapture::text(), "") << c.name;
            else
                EXPECT_EQ(MessageCapture::text().rfind(expected, 0), 0u) << c.name << "\n" << MessageCapture::text();
            if (std::string(c.name) == "condition") {
                EXPECT_NE(MessageCapture::text().find(" Probable reason: input data error in\n  arc curve C1: points "
                                                      "may be inlined.\n"),
                          std::string::npos);
            }
        }
    }
}

namespace {

// A quarter of a surface of revolution between z = 0 (radius r0) and z = 1 (radius r1), bottom
// arc from the x axis to the y axis, straight profiles, as the pipeline leaves a REV2 patch.
struct Quarter {
    MeshModel m;
    Rev2Boundary b;
    Rev2State& st = rev2_state();
    Quarter(double r0, double r1, double step)
    {
        MessageCapture quiet;
        const double c = std::sqrt(0.5);
        m.point("P1", r0, 0, 0);
        m.point("P5", r0 * c, r0 * c, 0);
        m.point("P2", 0, r0, 0);
        m.point("P3", 0, r1, 1);
        m.point("P6", r1 * c, r1 * c, 1);
        m.point("P4", r1, 0, 1);
        m.curve("C1", {"P1", "P5", "P2"}, step);
        m.curve("QL2", {"P2", "P3"}, step);
        m.curve("C3", {"P3", "P6", "P4"}, step);
        m.curve("QL4", {"P4", "P1"}, step);
        m.patch("R1", PATCH_REV2, {{"C1"}, {"QL2"}, {"C3"}, {"QL4"}});
        EXPECT_EQ(m.discretise(), 1);
        EXPECT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
        st = Rev2State {};
        for (int e = 1; e <= 4; ++e)
            st.edge_data[e].arc = ArcParameters {1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32};
        build_edge_first_curve(m.patches[1], st.edge_first_curve);
        EXPECT_EQ(check_point_1(m.patches[1], m.curves, st.edge_first_curve, st.arcs_only, "process_REV2_patch"), 1);
        EXPECT_EQ(verify_and_preprocess_REV2_patch(m.new_points.data(), m.curves, m.patches[1], st.edge_first_curve,
                                                   st.arcs_only, st.edge_data),
                  1);
        EXPECT_EQ(
            build_REV2_boundary(m.new_points.data(), m.curves, m.patches[1], st.edge_first_curve, st.edge_data, b), 1);
    }
};

QuadGenNode node(const char* name, double u, double v)
{
    QuadGenNode n {};
    n.u = u, n.v = v;
    copy_name(n.name, name);
    return n;
}

}  // namespace

TEST(RevolutionUnits, Rev2BottomArcRunsSymmetricallyAboutZero)
{
    Quarter q(2, 1, 0.25);
    ASSERT_GT(q.b.N1, 3);
    const double U = 2 * M_PI / 2;  // radius 2, a quarter turn
    EXPECT_NEAR(q.b.bottom[1].u, -U / 2, 1e-12);
    EXPECT_NEAR(q.b.bottom[static_cast<size_t>(q.b.N1)].u, U / 2, 1e-12);
    EXPECT_NEAR(q.b.bottom[1].theta, -M_PI / 4, 1e-12);
    for (int h = 1; h <= q.b.N1; ++h)
        EXPECT_NEAR(q.b.bottom[static_cast<size_t>(h)].u, -q.b.bottom[static_cast<size_t>(q.b.N1 + 1 - h)].u, 1e-12);
    // The left profile closes the boundary at v = 0 exactly.
    EXPECT_EQ(q.b.left[static_cast<size_t>(q.b.S4)].v, 0.0);
    // The right profile's v is its length along the meridian, sqrt(2) for the cone.
    EXPECT_NEAR(q.b.right[static_cast<size_t>(q.b.S2)].v, std::sqrt(2.0), 1e-12);
}

TEST(RevolutionUnits, CylinderLikeRev2MapsHalfWayInUToHalfTheSpan)
{
    Quarter q(1, 1, 0.25);
    for (int k = 1; k <= q.b.S2; ++k) {
        EXPECT_NEAR(q.b.right[static_cast<size_t>(k)].theta, M_PI / 4, 1e-12);
        EXPECT_NEAR(q.b.right[static_cast<size_t>(k)].u, M_PI / 4, 1e-12);
    }
    for (int k = 1; k <= q.b.S4; ++k)
        EXPECT_NEAR(q.b.left[static_cast<size_t>(k)].theta, -M_PI / 4, 1e-12);
    EXPECT_NEAR(q.b.right[static_cast<size_t>(q.b.S2)].v, 1, 1e-12);

    std::vector<QuadGenNode> nodes = {node("", 0, 0), node("R1", 0, 0.5), node("R1", -M_PI / 8, 0.25),
                                      node("P1", q.b.bottom[1].u, 0)};
    std::vector<Point> out(nodes.size());
    MessageCapture messages;
    ASSERT_EQ(deparameterize_REV2_mesh(3, nodes.data(), out.data(), q.b), 1) << MessageCapture::text();
    const double c = std::sqrt(0.5);
    EXPECT_NEAR(out[1].x, c, 1e-12);
    EXPECT_NEAR(out[1].y, c, 1e-12);
    EXPECT_NEAR(out[1].z, 0.5, 1e-12);
    EXPECT_EQ(std::string(out[1].name), "R1");
    EXPECT_NEAR(out[2].x, std::cos(M_PI / 8), 1e-12);  // a quarter of the span from the left
    EXPECT_NEAR(out[2].y, std::sin(M_PI / 8), 1e-12);
    EXPECT_NEAR(out[2].z, 0.25, 1e-12);
    EXPECT_EQ(out[3].x, 1.0);
    EXPECT_EQ(out[3].y, 0.0);
    EXPECT_EQ(std::string(out[3].name), "P1");
}

TEST(RevolutionUnits, Rev2BackMappingRefusesWhatItCannotPlace)
{
    Quarter q(1, 1, 0.25);
    struct Case {
        const char* name;
        QuadGenNode n;
        std::string text;
    } cases[] = {
        {"boundary node on no record", node("P$000099", 0.1, 0.3),
         " Error in process_REV2_patch(): boundary node 1 (P$000099) at (u,v)=(0.1,0.3)\n  matches no point of the "
         "boundary.\n"},
        {"interior node above the profiles", node("R1", 0, 1.5), " Internal error in process_REV2_patch(): j2=0\n"},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        std::vector<QuadGenNode> nodes = {node("", 0, 0), c.n};
        std::vector<Point> out(2);
        EXPECT_EQ(deparameterize_REV2_mesh(1, nodes.data(), out.data(), q.b), 0) << c.name;
        EXPECT_EQ(MessageCapture::text(), c.text) << c.name;
    }
    // Profiles that meet: no angular span between them at that height.
    Rev2Boundary narrow = q.b;
    for (auto* side : {&narrow.left, &narrow.right})
        for (auto& s : *side)
            s.u = 0.7;
    MessageCapture messages;
    std::vector<QuadGenNode> nodes = {node("", 0, 0), node("R1", 0.2, 0.5)};
    std::vector<Point> out(2);
    EXPECT_EQ(deparameterize_REV2_mesh(1, nodes.data(), out.data(), narrow), 0);
    EXPECT_NE(MessageCapture::text().find("node 1 (R1) at v=0.5:\n  the 'right' and the 'left' edges have no angular "
                                          "span there"),
              std::string::npos)
        << MessageCapture::text();
}

namespace {

// The cone frustum hypot(x, y) = 2 - z as a REV patch, its profiles split at z = 0.5, verified.
struct SplitFrustum {
    MeshModel m;
    RevState& st = rev_state();
    SplitFrustum()
    {
        MessageCapture quiet;
        const double c = std::sqrt(0.5);
        m.point("P1", 2, 0, 0);
        m.point("P7", 2 * c, 2 * c, 0);
        m.point("P2", 0, 2, 0);
        m.point("P5", 0, 1.5, 0.5);
        m.point("P3", 0, 1, 1);
        m.point("P8", c, c, 1);
        m.point("P4", 1, 0, 1);
        m.point("P6", 1.5, 0, 0.5);
        m.curve("C1", {"P1", "P7", "P2"}, 0.25);
        m.curve("QL2", {"P2", "P5"}, 0.25);
        m.curve("QL5", {"P5", "P3"}, 0.25);
        m.curve("C3", {"P3", "P8", "P4"}, 0.25);
        m.curve("QL4", {"P4", "P6"}, 0.25);
        m.curve("QL6", {"P6", "P1"}, 0.25);
        m.patch("R1", PATCH_REV, {{"C1"}, {"QL2", "QL5"}, {"C3"}, {"QL4", "QL6"}});
        EXPECT_EQ(m.discretise(), 1);
        EXPECT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
        st = RevState {};
        for (int e = 1; e <= 4; ++e)
            st.arc_params[e] = ArcParameters {1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32};
        build_edge_first_curve(m.patches[1], st.edge_first_curve);
        EXPECT_EQ(check_point_1(m.patches[1], m.curves, st.edge_first_curve, st.arcs_only, "process_REV_patch"), 1);
        EXPECT_EQ(verify_and_preprocess_REV_patch(m.new_points.data(), m.curves, m.patches[1], st.edge_first_curve,
                                                  st.arcs_only, st.arc_params),
                  1);
    }
};

}  // namespace

TEST(RevolutionUnits, NewArcLiesAtTheProfilesMeetingLevelAndRadius)
{
    SplitFrustum f;
    MessageCapture messages;
    int count = f.m.num_new;
    ASSERT_EQ(add_new_arcs(f.m.patches[1], f.st.edge_first_curve, f.m.num_curves, f.m.curves, f.st.arc_params,
                           f.m.new_points.data(), &count),
              1)
        << MessageCapture::text();
    const Curve& arc = f.m.curves[f.m.num_curves + 1];
    EXPECT_STREQ(arc.name, "C~1");
    EXPECT_STREQ(arc.points_name[2], "P~1");
    EXPECT_DOUBLE_EQ(arc.step, 0.25);
    ASSERT_GE(arc.num_nodes, 9);  // 1.5 * pi / 2 / 0.25, rounded up to an even count of steps
    EXPECT_EQ(arc.nodes_id[1], f.m.new_points[arc.nodes_id[1]].index);
    EXPECT_STREQ(f.m.new_points[arc.nodes_id[1]].name, "P5");
    EXPECT_STREQ(f.m.new_points[arc.nodes_id[arc.num_nodes]].name, "P6");
    bool middle_named = false;
    for (int k = 1; k <= arc.num_nodes; ++k) {
        const Point& p = f.m.new_points[arc.nodes_id[k]];
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, 1e-12);
        EXPECT_NEAR(p.z, 0.5, 1e-12);
        middle_named = middle_named || std::string(p.name) == "P~1";
    }
    EXPECT_TRUE(middle_named);
    EXPECT_EQ(count, f.m.num_new + arc.num_nodes - 2);  // the ends are the profiles' points

    // No room for the new arc after the table's last curve.
    MessageCapture full;
    count = f.m.num_new;
    EXPECT_EQ(add_new_arcs(f.m.patches[1], f.st.edge_first_curve, CURVES_SLOTS - 1, f.m.curves, f.st.arc_params,
                           f.m.new_points.data(), &count),
              0);
    EXPECT_EQ(
        MessageCapture::text().rfind("Increase MAX_CURVES (currently =5000):\n  REV subregion R1 needs 1 new arcs", 0),
        0u)
        << MessageCapture::text();
}

TEST(RevolutionUnits, AdjustCoordinatesRefusesNodesItCannotPlace)
{
    SplitFrustum f;
    // The right profile QL2 alone on edge 2, the top arc after it: what a strip gives.
    Patch& strip = f.m.patches[1];
    strip.curves_per_edge[2] = 1;
    strip.curves_id[3] = 4;  // C3
    const double axis[3] = {0, 0, 1};
    struct Case {
        const char* name;
        Point node;
        std::string text;
    } cases[] = {
        {"v above the profile", Point {}, " No corresponding segment found    in adjust_coordinates().\n"},
        {"on the axis", Point {}, " Error in adjust_coordinates(): node 1 (R1) lies on the axis of rotation;\n"},
        {"placed", Point {}, ""},
    };
    cases[0].node.x = 1.5, cases[0].node.z = 0.5, cases[0].node.v = 1.5;
    cases[1].node.z = 0.5, cases[1].node.v = 0.5;
    cases[2].node.x = 1, cases[2].node.y = 1, cases[2].node.z = 0.2, cases[2].node.v = 0.5;
    for (Case& c : cases) {
        copy_name(c.node.name, "R1");
        std::vector<Point> nodes = {Point {}, c.node};
        int last = 0, count = 1;
        MessageCapture messages;
        const int result =
            adjust_coordinates(f.m.new_points.data(), f.m.curves, strip, axis, &last, &count, nodes.data());
        EXPECT_EQ(result, c.text.empty() ? 1 : 0) << c.name;
        EXPECT_EQ(MessageCapture::text().rfind(c.text, 0), 0u) << c.name << "\n" << MessageCapture::text();
        if (result) {
            // Half-way along P2-P5: z = 0.25 at radius 1.75, keeping its direction about the axis.
            EXPECT_EQ(last, 1);
            EXPECT_NEAR(nodes[1].z, 0.25, 1e-12);
            EXPECT_NEAR(nodes[1].x, 1.75 * std::sqrt(0.5), 1e-12);
            EXPECT_NEAR(nodes[1].y, 1.75 * std::sqrt(0.5), 1e-12);
        }
    }
}

// Each mesher takes only its own type: REV is 6, REV2 is 7.
TEST(RevolutionUnits, EachMesherRefusesTheOtherType)
{
    Quarter q(2, 1, 0.25);  // a REV2 patch
    Patch& patch = q.m.patches[1];
    int num_nodes = 0, num_elements = 0;
    MesherCall call;
    call.num_new_points = q.m.num_new;
    call.new_points = q.m.new_points.data();
    call.num_curves = q.m.num_curves;
    call.curves = q.m.curves;
    call.patch = &patch;
    call.num_nodes = &num_nodes;
    call.num_elements = &num_elements;
    {
        MessageCapture messages;
        EXPECT_EQ(process_REV_patch(call), 0);
        EXPECT_EQ(MessageCapture::text(), "Entered REV_PA\n Error in process_REV_patch() upon entering the procedure:\n "
                                          " subregion R1 in not of REV type.\n");
    }
    patch.type = PATCH_REV;
    {
        MessageCapture messages;
        EXPECT_EQ(process_REV2_patch(call), 0);
        EXPECT_EQ(MessageCapture::text(), " Error in process_REV2_patch() upon entering the procedure:\n  subregion R1 in "
                                          "not of REV2 type.\n");
    }
    EXPECT_EQ(num_nodes, 0);
    EXPECT_EQ(num_elements, 0);
}

// The v index finds what a scan of every segment finds, on a profile that turns back on itself
// and carries repeated v and theta values.
TEST(RevolutionUnits, ProfileIndexFindsWhatTheFullScanFinds)
{
    std::vector<BoundarySample> t(1);
    unsigned state = 12345;
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 1000) / 1000.0;
    };
    double v = 0;
    for (int k = 1; k <= 400; ++k) {
        BoundarySample s{};
        s.v = v;
        s.theta = std::floor(next() * 5) / 5;  // many equal angles
        t.push_back(s);
        const double step = (k / 50) % 2 == 0 ? 0.01 : -0.007;  // back and forth
        v += k % 7 == 0 ? 0 : step;                             // some zero-length steps
    }
    const int S = static_cast<int>(t.size()) - 1;
    ProfileIndex index;
    index.build(t, S);
    auto scan = [&](double x, bool smallest) {
        int best = 0;
        for (int k = 1; k < S; ++k) {
            const double a = t[static_cast<size_t>(k)].v, b = t[static_cast<size_t>(k + 1)].v;
            if (!((a <= x && x <= b) || (b <= x && x <= a)))
                continue;
            const double th = t[static_cast<size_t>(k)].theta;
            if (best == 0 || (smallest ? th < t[static_cast<size_t>(best)].theta : th > t[static_cast<size_t>(best)].theta))
                best = k;
        }
        return best;
    };
    std::vector<double> queries;
    for (int i = 0; i < 2000; ++i)
        queries.push_back(-0.1 + 1.2 * next() * (t[static_cast<size_t>(S)].v + 0.5));
    for (int k = 1; k <= S; ++k)
        queries.push_back(t[static_cast<size_t>(k)].v);  // the samples' own values, ends of segments
    for (double x : queries)
        for (bool smallest : {true, false})
            ASSERT_EQ(index.find(x, smallest), scan(x, smallest)) << x << " " << smallest;
}
