// The hole removal's units one by one: connector curves and their clearance, candidates and
// pairs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "meshgen/geometry_helpers.h"
#include "meshgen/plane/PLANE.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

// The connector is laid over QL1's own end nodes, so its length is 10 and every expected value
// follows by hand. Later blocks reuse the same geometry, because the first connector's middle
// point is what the coincidence checks collide with.
TEST(ConnectorCurve, GradedStepsOverAnEvenNumberOfSegments)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 10, 0);
    m.point("P3", 5, 5);
    m.curve("QL1", {"P1", "P2"}, 20);
    m.curve("QL2", {"P2", "P3"}, 20);
    m.curve("QL3", {"P3", "P1"}, 20);
    int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3"}});
    m.patches[p].ref = 0.05;
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    // Node lists are 1-based and a curve's first node is its start, so these are the nodes of P1
    // and P2. The arguments 1 and 2 passed below are the curves beginning at those corners.
    const int start = m.curves[1].nodes_id[1], end = m.curves[2].nodes_id[1];
    const int points_before = m.num_new, curves_before = m.num_curves;
    // With step 4 at both ends the lengths before rescaling are 5.2 and 4.576, which sum to the
    // 9.776 named below. That leaves one new point between the two existing end nodes.
    ASSERT_EQ(transform_segment_to_QL_lin_step(p, start, end, 4, 4, &m.num_new, m.new_points.data(), 1, 2,
                                               &m.num_curves, m.curves, m.patches),
              1)
        << messages.text();
    // s0 = 1.3 * 4, T3 = 9.776 reaches 10 - 2: two segments, rescaled to the length.
    const Curve& cv = m.curves[curves_before + 1];
    EXPECT_EQ(m.num_curves, curves_before + 1);
    EXPECT_EQ(m.num_new, points_before + 1);
    ASSERT_EQ(cv.num_nodes, 3);
    EXPECT_EQ(cv.nodes_id[1], start);
    EXPECT_EQ(cv.nodes_id[3], end);
    // The factor 10 / 9.776 stretches the first step from 5.2 to about 5.319, leaving about 4.681
    // for the second. The middle node is therefore off centre although both end steps are equal.
    EXPECT_NEAR(m.new_points[cv.nodes_id[2]].x, 5.2 * 10 / 9.776, 1e-12);
    // The curve number is padded with zeros to four digits, so curve 4 is named QLcR0004.
    EXPECT_STREQ(cv.name, ("QLcR" + std::string(4 - std::to_string(curves_before + 1).size(), '0') +
                           std::to_string(curves_before + 1)).c_str());
    EXPECT_EQ(m.new_points[cv.nodes_id[2]].curve, curves_before + 1);
    EXPECT_EQ(cv.points_id[1], m.find_point("P1"));
    EXPECT_EQ(cv.points_id[2], m.find_point("P2"));

    // A connector shorter than its steps works with half its length; the count stays even.
    const int c2 = m.num_curves;
    // Both calls use the same length of 10, and here the start step of 30 exceeds it. The message
    // is only a notice: the call still returns 1 and adds a curve.
    ASSERT_EQ(transform_segment_to_QL_lin_step(p, start, end, 30, 0.5, &m.num_new, m.new_points.data(), 1, 2,
                                               &m.num_curves, m.curves, m.patches),
              1);
    EXPECT_NE(messages.text().find(" In MULT_CL1: step_start and/or step_end too large.\n"), std::string::npos);
    // Nodes minus one is the number of segments, which is what has to be even.
    EXPECT_EQ((m.curves[c2 + 1].num_nodes - 1) % 2, 0);

    // A new point on an older one (not an internal point) fails the generator.
    m.new_points[m.num_new + 1] = m.new_points[cv.nodes_id[2]];
    // The slot past the last point holds a copy of the first connector's middle point. The changed
    // second letter of its name stops it from counting as an internal point, so a connector with
    // the same steps lands on it and must fail.
    m.new_points[m.num_new + 1].name[1] = 'X';
    // A local count includes the planted point while m.num_new stays as it was, so the failing
    // calls cannot change the model's own point count.
    int n = m.num_new + 1;
    ASSERT_EQ(transform_segment_to_QL_lin_step(p, start, end, 4, 4, &n, m.new_points.data(), 1, 2, &m.num_curves,
                                               m.curves, m.patches),
              0);
    EXPECT_NE(messages.text().find("Error in MULT_CL1: two coincident points:\n"), std::string::npos);
    // Two coincident older points fail it as well, with the older points bucketed once.
    for (int pass = 0; pass < 2; ++pass) {
        // The count is passed by pointer, so each pass starts again from the same value. Both
        // passes then see identical input, and the second must report the same pair although the
        // older points are already bucketed.
        n = m.num_new + 1;
        const int known = m.num_new + 1;
        // Without clearing, the second pass could find the text left by the first and succeed for
        // the wrong reason.
        messages.text().clear();
        EXPECT_EQ(transform_segment_to_QL_lin_step(p, start, end, 4, 4, &n, m.new_points.data(), 1, 2, &m.num_curves,
                                                   m.curves, m.patches, known),
                  0);
        EXPECT_NE(messages.text().find("two coincident points:\n" + std::string(m.new_points[cv.nodes_id[2]].name)),
                  std::string::npos)
            << messages.text();
    }
    // The buckets were built from this test's points and would otherwise outlive them.
    reset_coincidence_cache();
}

TEST(ConnectorCurve, ClearanceFailsAtExactlyTheThreshold)
{
    // Nothing is discretised here: the closed curve and the patch are only shells whose nodes are
    // filled in by hand, which gives exact control over the distances.
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.curve("QL1", {"P1", "P1"}, 1);
    int p = m.patch("R1", PATCH_PLANE, {{"QL1"}});
    // Connector nodes at x = 0, 1, 2: the middle one's threshold is (1 + 1) / 2 times the factor.
    auto add = [&](double x, double y) {
        // Index 0 stays unused, so the count is raised first and is also the new point's index.
        Point& q = m.new_points[++m.num_new];
        q = Point{};
        q.x = x;
        q.y = y;
        return m.num_new;
    };
    Curve& conn = m.curves[++m.num_curves];
    conn.num_nodes = 3;
    conn.nodes_id[1] = add(0, 0);
    conn.nodes_id[2] = add(1, 0);
    conn.nodes_id[3] = add(2, 0);
    const int connector = m.num_curves;
    // The boundary node stands straight above the connector's middle node, so their distance is y
    // itself. At 1.0 it equals the threshold and counts as too close; 1e-9 more is clear. The end
    // nodes are about 1.414 away.
    for (double y : {1.0, 1.0 + 1e-9}) {
        Curve& outer = m.curves[1];
        outer.num_nodes = 1;
        // Each pass replaces the curve's only node, so the point from the previous pass is no
        // longer on the boundary.
        outer.nodes_id[1] = add(1, y);
        m.patches[p].num_curves = 1;
        m.patches[p].curves_id[1] = 1;
        int reason = -1;
        const int clear = check_connector_against_distances(0, m.new_points.data(), m.curves, p, m.patches, connector,
                                                            1.0, 0, 0, 0, 0, 0, 0, &reason);
        EXPECT_EQ(clear, y == 1.0 ? 0 : 1) << y;
        // Reason 1 goes with the failed clearance and 0 with a clear connector; the initial -1
        // shows that the value was really written.
        EXPECT_EQ(reason, y == 1.0 ? 1 : 0) << y;
        // The ignored boundary points never count.
        const int ignored = check_connector_against_distances(0, m.new_points.data(), m.curves, p, m.patches,
                                                              connector, 1.0, 0, outer.nodes_id[1], 0, 0, 0, 0, &reason);
        // The pass with y = 1.0 is the telling one: the same node that has just failed the
        // connector is now passed as ignored, and the result turns to 1.
        EXPECT_EQ(ignored, 1);
    }
}

// Of the six possible pairs, 1-2 and 3-4 share a hole corner, and 1-3 and 2-4 share a boundary
// corner. Only 1-4 and 2-3 remain, and the smaller summed length comes first.
TEST(ConnectorPairs, NeverShareACornerAndRankBySummedLength)
{
    // This is a reference to state that outlives the test, so it is reset before use and again at
    // the end to keep candidates from leaking into other tests.
    HoleRemovalState& st = hole_removal_state();
    st.reset();
    MessageCapture messages;
    const struct {
        int hole, bound;
        double length;
    } cands[] = {{1, 10, 1}, {1, 11, 2}, {2, 10, 3}, {2, 11, 0.5}};
    for (int k = 1; k <= 4; ++k) {
        DivisionCandidate& d = st.candidate(k);
        d.ip_hole = cands[k - 1].hole;
        d.ip_bound = cands[k - 1].bound;
        d.length = cands[k - 1].length;
        // One point apiece leaves no interior points to compare, so corners and lengths alone
        // decide this part.
        d.num_connector_points = 1;
        d.connector_points.assign(3, Point{});
    }
    int pairs = 0;
    ASSERT_EQ(identify_connector_pairs(4, &pairs, st), 1) << messages.text();
    ASSERT_EQ(pairs, 2);
    // (2, 3) sums to 5, (1, 4) to 1.5.
    EXPECT_EQ(st.PCP[1].iconn1, 1);
    EXPECT_EQ(st.PCP[1].iconn2, 4);
    EXPECT_EQ(st.PCP[2].iconn1, 2);
    EXPECT_EQ(st.PCP[2].iconn2, 3);

    // Interior points closer than the first connector's larger end spacing (1 here) part a pair.
    for (double y : {0.999, 1.0}) {
        for (int k = 1; k <= 2; ++k) {
            DivisionCandidate& d = st.candidate(k);
            d.ip_hole = k;
            d.ip_bound = 10 + k;
            d.num_connector_points = 3;
            d.connector_points.assign(4, Point{});
            for (int q = 1; q <= 3; ++q) {
                d.connector_points[static_cast<size_t>(q)].x = q - 1;
                // Connector 1 runs through (0, 0), (1, 0), (2, 0) and connector 2 through (0, 5),
                // (1, y), (2, 5). The middle points are the only interior ones and lie exactly y
                // apart.
                d.connector_points[static_cast<size_t>(q)].y = k == 1 ? 0 : (q == 2 ? y : 5);
            }
        }
        pairs = 0;
        ASSERT_EQ(identify_connector_pairs(2, &pairs, st), 1);
        // A distance of 0.999 is below the spacing of 1 and drops the pair; exactly 1.0 keeps it.
        // Equality thus passes here, unlike in the connector's clearance against the boundary.
        EXPECT_EQ(pairs, y < 1 ? 0 : 1) << y;
    }
    st.reset();
}

TEST(ConnectorCandidates, TheNineHundredthEndsTheSearchWith897)
{
    // Two concentric 36-gons: 36 x 36 corner pairs, most of them at open angles.
    MeshModel m;
    MessageCapture messages;
    // 36 corners on each ring give 1296 combinations, enough to pass 900 even after those with
    // narrow angles are refused.
    const int n = 36;
    std::vector<std::string> outer_names, hole_names;
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.141592653589793 * k / n, r = ring == 0 ? 10 : 3;
            m.point(((ring == 0 ? "PO" : "PH") + std::to_string(k)).c_str(), r * std::cos(a), r * std::sin(a));
        }
    // The outer ring's curves are created first, so curves 1 to 36 bound the patch and 37 to 72
    // the hole. The index arithmetic below depends on this order.
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < n; ++k) {
            const std::string a = (ring == 0 ? "PO" : "PH") + std::to_string(k);
            // The modulo joins the last corner back to the first, closing each ring.
            const std::string b = (ring == 0 ? "PO" : "PH") + std::to_string((k + 1) % n);
            const std::string name = (ring == 0 ? "QLO" : "QLH") + std::to_string(k);
            m.curve(name.c_str(), {a.c_str(), b.c_str()}, 0.5);
            (ring == 0 ? outer_names : hole_names).push_back(name);
        }
    // The patch starts without an outline; its 36 curves are entered by hand as a single edge.
    int p = m.patch("R1", PATCH_PLANE, {});
    Patch& pt = m.patches[p];
    pt.num_edges = 1;
    for (int k = 1; k <= n; ++k) {
        pt.curves_id[k] = k;
        copy_name(pt.curves_name[k], m.curves[k].name);
    }
    pt.num_curves = pt.curves_per_edge[1] = n;
    pt.num_holes = 1;
    copy_name(pt.holes[1].name, "H1");
    pt.holes[1].num_curves = n;
    for (int k = 1; k <= n; ++k)
        pt.holes[1].curves_id[k] = n + k;
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    HoleRemovalState& st = hole_removal_state();
    st.reset();
    int count = 0;
    // Reaching the limit is no failure: the call returns 1 with a warning and the candidates are
    // usable.
    ASSERT_EQ(build_possible_connectors(m.new_points.data(), p, m.num_patches, m.patches, 1, m.curves, &count, st), 1);
    EXPECT_EQ(count, 897);
    EXPECT_NE(messages.text().find("Warning: too many division candidates.\n"), std::string::npos);
    EXPECT_NE(messages.text().find("Leaving build_possible_connectors(): num_division_candidates=897\n"),
              std::string::npos);
    st.reset();
}

TEST(HoleInsideTest, InsideOutsideAndOnTheBoundary)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 4, 0);
    m.point("P3", 4, 4);
    m.point("P4", 0, 4);
    m.point("PA", 1, 1);
    m.point("PB", 5, 1);
    m.point("PD", 5, -1);
    m.point("PE", 1, 2);
    m.point("PF", 6, 1);
    m.curve("QL1", {"P1", "P2"}, 1);
    m.curve("QL2", {"P2", "P3"}, 1);
    m.curve("QL3", {"P3", "P4"}, 1);
    m.curve("QL4", {"P4", "P1"}, 1);
    m.curve("QLA", {"PA", "PE"}, 1);  // first point inside
    m.curve("QLB", {"PB", "PF"}, 1);  // outside
    m.curve("QLC", {"P2", "PD"}, 1);  // on the boundary
    int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
    ASSERT_EQ(m.discretise(), 1) << messages.text();
    double plane[4];
    int is_plane = 0;
    // The plane found from the discretised outline is copied into the patch before PLANE_P4 is
    // called, since that function works in the plane's parameters.
    ASSERT_EQ(recognize_plane_patch(m.num_new, m.new_points.data(), m.num_curves, m.curves, m.patches[p], plane,
                                    &is_plane),
              1);
    for (int k = 0; k < 4; ++k)
        m.patches[p].plane[k] = plane[k];
    m.patches[p].num_points = 16;  // four sides of four steps
    Hole holes[4] = {};
    for (int h = 1; h <= 3; ++h) {
        copy_name(holes[h].name, ("H" + std::to_string(h)).c_str());
        holes[h].num_curves = 1;
        // The three test curves were added after the four sides, so hole h consists of curve 4 +
        // h. Each is an open curve, standing in for a hole by its first point.
        holes[h].curves_id[1] = 4 + h;
    }
    std::vector<PointUV> uv;
    const int expected[] = {0, 1, 0, -1};  // -1: refused
    for (int h = 1; h <= 3; ++h) {
        // The start value of -1 matches neither expected answer, so a result left unwritten cannot
        // pass.
        int inside = -1;
        const int ok = PLANE_P4(m.patches[p], holes, h, m.new_points.data(), m.curves, uv, &inside);
        if (expected[h] < 0) {
            EXPECT_EQ(ok, 0);
            EXPECT_NE(messages.text().find("is supposed to\n belong to a hole, lies on the outer boundary of the "
                                           "subregion.\n"),
                      std::string::npos);
            EXPECT_NE(messages.text().find("Plane patch parameterization in PLANE_P4 unsuccessful.\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(ok, 1) << h;
            EXPECT_EQ(inside, expected[h]) << h;
        }
    }
}

namespace {

// Scans the 1-based candidate list for one joining exactly these two nodes. The arguments are node
// ids, not corner numbers.
bool has_candidate(const HoleRemovalState& st, int count, int hole_point, int bound_point)
{
    for (int k = 1; k <= count; ++k)
        if (st.DK[static_cast<size_t>(k)]->ip_hole == hole_point && st.DK[static_cast<size_t>(k)]->ip_bound == bound_point)
            return true;
    return false;
}

}  // namespace

TEST(ConnectorCandidates, AnAngleOfExactly15DegreesIsRefused)
{
    // Outer corner (0, 0) with the boundary leaving along +x; a hole triangle whose corner H
    // sees that side at an angle of exactly 15 degrees as computed, then a little more.
    const double limit = 0.2617993877991494;
    // Counts the meshes actually examined: one at the exact limit and one just above it.
    int exact_found = 0;
    // Rounding in the hole corner's coordinates can shift the computed angle by its last bits, so
    // the radius is varied until the angle comes out equal to the limit.
    for (double r = 3; r < 3.5 && exact_found < 2; r += 0.001)
        for (double angle : {limit, limit + 1e-4}) {
            MeshModel m;
            MessageCapture messages;
            const double hx = r * std::cos(angle), hy = r * std::sin(angle);
            m.point("P1", 0, 0);
            m.point("P2", 10, 0);
            m.point("P3", 10, 10);
            m.point("P4", 0, 10);
            // Only the angle against the +x side is critical. The other outer side is about 75
            // degrees from the connector, and the hole's two sides at this corner are about 165
            // and 105 degrees from it.
            m.point("PH1", hx, hy);
            m.point("PH2", hx + 0.5, hy);
            m.point("PH3", hx, hy + 0.5);
            m.curve("QL1", {"P1", "P2"}, 10);
            m.curve("QL2", {"P2", "P3"}, 10);
            m.curve("QL3", {"P3", "P4"}, 10);
            m.curve("QL4", {"P4", "P1"}, 10);
            m.curve("QLH1", {"PH1", "PH2"}, 0.5);
            m.curve("QLH2", {"PH2", "PH3"}, 0.5);
            m.curve("QLH3", {"PH3", "PH1"}, 0.5);
            int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
            Patch& pt = m.patches[p];
            pt.num_holes = 1;
            pt.holes[1].num_curves = 3;
            for (int k = 1; k <= 3; ++k)
                pt.holes[1].curves_id[k] = 4 + k;
            ASSERT_EQ(m.discretise(), 1) << messages.text();
            const int H = m.curves[5].nodes_id[1], B = m.curves[1].nodes_id[1], next = m.curves[1].nodes_id[2];
            const Point &h = m.new_points[H], &n = m.new_points[next];
            const double computed = anglexyz(0, 0, 0, h.x, h.y, 0, n.x, n.y, 0);
            // The break also skips the slightly larger angle, so both cases are examined at the
            // same radius.
            if (angle == limit && computed != limit)
                break;  // not exact at this radius: the next one
            ++exact_found;
            HoleRemovalState& st = hole_removal_state();
            st.reset();
            int count = 0;
            ASSERT_EQ(
                build_possible_connectors(m.new_points.data(), p, m.num_patches, m.patches, 1, m.curves, &count, st), 1);
            EXPECT_EQ(has_candidate(st, count, H, B), angle != limit) << angle;
            st.reset();
        }
    // If no radius gave the exact angle, the loops would end without checking anything; this turns
    // that into a failure.
    EXPECT_EQ(exact_found, 2);
}

// A 4 x 4 square cut along connectors from hole corners (1, 1) and (2, 2) to the outer corners
// (0, 0) and (4, 4); the hole listed counter-clockwise as the outer boundary or clockwise.
struct SplitCase {
    MeshModel m;
    int p = 0, c1 = 0, c2 = 0;
    explicit SplitCase(bool clockwise_hole)
    {
        m.point("P1", 0, 0);
        m.point("P2", 4, 0);
        m.point("P3", 4, 4);
        m.point("P4", 0, 4);
        m.point("PH1", 1, 1);
        m.point("PH2", 2, 1);
        m.point("PH3", 2, 2);
        m.point("PH4", 1, 2);
        m.curve("QL1", {"P1", "P2"}, 1);
        m.curve("QL2", {"P2", "P3"}, 1);
        m.curve("QL3", {"P3", "P4"}, 1);
        m.curve("QL4", {"P4", "P1"}, 1);
        const char* ccw[4][2] = {{"PH1", "PH2"}, {"PH2", "PH3"}, {"PH3", "PH4"}, {"PH4", "PH1"}};
        // Both listings start their first curve at (1, 1) and their third at (2, 2), so split()
        // can pick the same corners whichever way the hole runs.
        const char* cw[4][2] = {{"PH1", "PH4"}, {"PH4", "PH3"}, {"PH3", "PH2"}, {"PH2", "PH1"}};
        for (int k = 0; k < 4; ++k) {
            const char* const* ends = clockwise_hole ? cw[k] : ccw[k];
            m.curve(("QLH" + std::to_string(k + 1)).c_str(), {ends[0], ends[1]}, 0.5);
        }
        p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4"}});
        Patch& pt = m.patches[p];
        pt.plane[2] = 1;
        pt.ref = 0.25;
        pt.num_holes = 1;
        copy_name(pt.holes[1].name, "H1");
        pt.holes[1].num_curves = 4;
        for (int k = 1; k <= 4; ++k)
            pt.holes[1].curves_id[k] = 4 + k;
    }
    // The split of hole `hole` along (1, 1)-(0, 0) and (2, 2)-(4, 4); the corners are the 1st and
    // 3rd hole curves' starts and the 1st and 3rd outer curves' starts.
    int split(int hole, MessageCapture& messages)
    {
        // A failed preparation returns -1, which keeps it apart from the 0 that the division
        // itself returns on refusal. Discretising here rather than in the constructor lets a test
        // add further holes first.
        if (m.discretise() != 1)
            return -1;
        Patch& pt = m.patches[p];
        for (int k = 1; k <= 4; ++k)
            copy_name(pt.curves_name[k], m.curves[k].name);
        double nx = 0, ny = 0, nz = 0;
        // The outer loop's normal gives the direction against which the holes' curves are ordered,
        // so this has to precede reading any hole corner.
        if (!sequnce_unit_vector(pt.num_curves, pt.curves_id, m.new_points.data(), m.curves, &nx, &ny, &nz) ||
            !restore_correct_order_of_curves_for_all_holes(p, m.patches, m.curves, m.new_points.data(), nx, ny, nz))
            return -1;
        const Hole& h = pt.holes[hole];
        const int ph1 = corner_point(m.curves, h.curves_id[1]), ph3 = corner_point(m.curves, h.curves_id[3]);
        for (int* c : {&c1, &c2}) {
            const bool first = c == &c1;
            // Each connector runs from the hole to the outer boundary, with step 0.5 at the hole
            // and 1 outside, the same steps as the curves it meets.
            if (!transform_segment_to_QL_lin_step(p, first ? ph1 : ph3, m.curves[first ? 1 : 3].nodes_id[1], 0.5, 1,
                                                  &m.num_new, m.new_points.data(), h.curves_id[first ? 1 : 3],
                                                  first ? 1 : 3, &m.num_curves, m.curves, m.patches))
                return -1;
            *c = m.num_curves;
        }
        HoleRemovalState& st = hole_removal_state();
        st.reset();
        // The division receives its own copy of the holes, taken beforehand and 1-based like the
        // patch's list.
        std::vector<Hole> saved(static_cast<size_t>(pt.num_holes) + 2);
        for (int k = 1; k <= pt.num_holes; ++k)
            saved[static_cast<size_t>(k)] = pt.holes[k];
        int np = m.num_new;
        const int ok = divide_PLANE_to_two_parts(p, hole, saved.data(), st.trees(), &np, m.new_points.data(),
                                                 &m.num_patches, m.patches, m.curves, 4, 1, c1, c2, 2, 3, 1, 3);
        st.reset();
        (void)messages;
        return ok;
    }
    std::vector<int> ids(int patch) const
    {
        // Slot 0 is skipped. The ids keep their sign: a negative one means that the curve is
        // walked from its end to its start.
        const Patch& pt = m.patches[patch];
        return std::vector<int>(pt.curves_id + 1, pt.curves_id + 1 + pt.num_curves);
    }
};

// The sense a loop turns in (which way round a hole is walked when its subregion is split): a
// pentagon whose farthest corners meet sharp ones, walked either way, near the origin and a
// thousand kilometres from it.
TEST(HoleSense, ALoopTurnsAsItsAreaDoes)
{
    const double corners[5][2] = {{2.08, 1.17}, {5.48, 6.75}, {8.0, 7.87}, {4.52, 9.5}, {3.17, 3.0}};
    // At a shift of 1e6 the products of coordinates are near 1e12 while twice the loop's area is
    // only about 18, so a normal built from large terms has little room for rounding.
    for (const double shift : {0.0, 1e6}) {
        MeshModel m;
        MessageCapture messages;
        for (int k = 0; k < 5; ++k)
            m.point(("P" + std::to_string(k + 1)).c_str(), corners[k][0] + shift, corners[k][1] + shift);
        for (int k = 0; k < 5; ++k) {
            const std::string a = "P" + std::to_string(k + 1), b = "P" + std::to_string((k + 1) % 5 + 1);
            m.curve(("QL" + std::to_string(k + 1)).c_str(), {a.c_str(), b.c_str()}, 20);
        }
        m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4", "QL5"}});
        ASSERT_EQ(m.discretise(), 1) << messages.text();
        // The second list is the same loop reversed: the order is turned round and each id
        // negated. The area is about +9.05 walked ahead, hence a normal of +z, and -z walked back.
        const int32_t ahead[6] = {0, 1, 2, 3, 4, 5}, back[6] = {0, -5, -4, -3, -2, -1};
        double nx = 0, ny = 0, nz = 0;
        ASSERT_EQ(sequnce_unit_vector(5, ahead, m.new_points.data(), m.curves, &nx, &ny, &nz), 1);
        EXPECT_NEAR(nz, 1, 1e-9) << shift;
        ASSERT_EQ(sequnce_unit_vector(5, back, m.new_points.data(), m.curves, &nx, &ny, &nz), 1);
        EXPECT_NEAR(nz, -1, 1e-9) << shift;
    }
}

TEST(HoleSplit, BothHalvesCurveListsForEitherHoleSense)
{
    for (bool clockwise : {false, true}) {
        MessageCapture messages;
        SplitCase s(clockwise);
        ASSERT_EQ(s.split(1, messages), 1) << messages.text();
        ASSERT_EQ(s.m.num_patches, 2);
        // Hole curves 5..8 run (1,1)-(2,1)-(2,2)-(1,2) or the other way round. The new half is
        // the upper left one, led by its first forward curve; the rest the lower right one.
        const std::vector<int> upper = clockwise ? std::vector<int>{5, 6, s.c2, 3, 4, -s.c1}
                                                 : std::vector<int>{s.c2, 3, 4, -s.c1, -8, -7};
        // For the counter-clockwise hole this reads (0,0)-(4,0)-(4,4), back along the second
        // connector to (2,2), then (2,1), (1,1) and out along the first connector to (0,0). Each
        // connector appears once in either half, with opposite signs.
        const std::vector<int> lower = clockwise ? std::vector<int>{1, 2, -s.c2, 7, 8, s.c1}
                                                 : std::vector<int>{1, 2, -s.c2, -6, -5, s.c1};
        EXPECT_EQ(s.ids(2), upper) << clockwise;
        EXPECT_EQ(s.ids(1), lower) << clockwise;
        EXPECT_STREQ(s.m.patches[2].name, "Rpa00002");
        // The only hole has become part of both outlines, so neither half may still list it.
        EXPECT_EQ(s.m.patches[1].num_holes + s.m.patches[2].num_holes, 0);
        // Every boundary point once, in order: each curve's points but its last.
        const Patch& half = s.m.patches[2];
        int expected_points = 0;
        for (int id : s.ids(2))
            expected_points += s.m.curves[std::abs(id)].num_nodes - 1;
        EXPECT_EQ(half.num_points, expected_points);
        // The point list must begin where the curve list does; the leading curve is a forward one,
        // so its start node is the first point.
        EXPECT_EQ(half.points_id[1], corner_point(s.m.curves, half.curves_id[1]));
    }
}

TEST(HoleSplit, ASecondHoleStartingOnAConnectorIsRefused)
{
    MessageCapture messages;
    // Hole 2 starts at (0.5, 0.5), on the straight line that the first connector takes.
    SplitCase t(false);
    t.m.point("PK1", 0.5, 0.5);
    t.m.point("PK2", 0.8, 0.2);
    t.m.point("PK3", 0.8, 0.5);
    // These become curves 9 to 11, following the eight of SplitCase, which is what the offset of 8
    // below relies on. The connectors are added later and come after them.
    t.m.curve("QLK1", {"PK1", "PK2"}, 0.5);
    t.m.curve("QLK2", {"PK2", "PK3"}, 0.5);
    t.m.curve("QLK3", {"PK3", "PK1"}, 0.5);
    Patch& pt = t.m.patches[t.p];
    pt.num_holes = 2;
    copy_name(pt.holes[2].name, "H2");
    pt.holes[2].num_curves = 3;
    for (int k = 1; k <= 3; ++k)
        pt.holes[2].curves_id[k] = 8 + k;
    const int ok = t.split(1, messages);
    // The 0 shows that the preparation, both connectors included, went through and that the
    // division was what refused.
    EXPECT_EQ(ok, 0) << messages.text();
    EXPECT_NE(messages.text().find("belong to a hole, lies on the outer boundary of the subregion.\n"), std::string::npos)
        << messages.text();
    // The refusal is reported twice: PLANE_P4 names the cause and its caller adds this line.
    EXPECT_NE(messages.text().find("Error in MULT_CO2: unsuccessful return from PLANE_P4   (1)\n"), std::string::npos);
}
