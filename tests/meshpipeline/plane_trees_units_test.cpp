// The tree processing's units one by one: neighbour tables, connector sweeps, the cut along a
// chain and the chains of a branching tree.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "meshgen/plane/PLANE.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

// A 4 x 4 square, its bottom and top sides cut at x = 2 (curves 1..6 from (0, 0) round), with
// tree T1 of the given curves (named as given, defined after the square's).
struct TreeModel {
    MeshModel m;
    int p = 0;
    TreeModel(const std::vector<std::pair<std::string, std::pair<double, double>>>& points,
              const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& tree_curves,
              double tree_step = 0.25)
    {
        m.point("P1", 0, 0);
        m.point("PM1", 2, 0);
        m.point("P2", 4, 0);
        m.point("P3", 4, 4);
        m.point("PM2", 2, 4);
        m.point("P4", 0, 4);
        for (const auto& [name, at] : points)
            m.point(name.c_str(), at.first, at.second);
        m.curve("QL1", {"P1", "PM1"}, 0.25);
        m.curve("QL2", {"PM1", "P2"}, 0.25);
        m.curve("QL3", {"P2", "P3"}, 0.25);
        m.curve("QL4", {"P3", "PM2"}, 0.25);
        m.curve("QL5", {"PM2", "P4"}, 0.25);
        m.curve("QL6", {"P4", "P1"}, 0.25);
        for (const auto& [name, ends] : tree_curves)
            m.curve(name.c_str(), {ends.first.c_str(), ends.second.c_str()}, tree_step);
        p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3", "QL4", "QL5", "QL6"}});
        Patch& pt = m.patches[p];
        pt.plane[2] = 1;
        pt.ref = 0.25;
        pt.num_trees = 1;
        Tree& t = pt.trees[1];
        copy_name(t.name, "T1");
        t.index = 1;
        for (const auto& tc : tree_curves)
            copy_name(t.curves_name[++t.num_curves], tc.first.c_str());
    }
    bool prepare()
    {
        if (m.discretise() != 1)
            return false;
        Patch& pt = m.patches[p];
        std::vector<int> ids(pt.curves_id + 1, pt.curves_id + 1 + pt.num_curves);
        return store_tree_split_boundary(pt, ids, m.curves, "") && walltr_0(&m.num_curves, m.curves, &m.num_patches, m.patches) == 1;
    }
    Tree& tree() { return m.patches[p].trees[1]; }
    int point(const std::string& name) const { return m.points[m.find_point(name)].new_point; }
    std::vector<int> ids(int patch) const
    {
        const Patch& pt = m.patches[patch];
        return std::vector<int>(pt.curves_id + 1, pt.curves_id + 1 + pt.num_curves);
    }
};

}  // namespace

TEST(TreeNeighbours, CodesTellWhichEndOfTheNeighbourTouches)
{
    MessageCapture messages;
    // A: PA -> PJ, B: PJ -> PB, C: PC -> PJ.
    TreeModel tm({{"PA", {1, 2}}, {"PJ", {2, 2}}, {"PB", {3, 2}}, {"PC", {2, 3}}},
                 {{"QLA", {"PA", "PJ"}}, {"QLB", {"PJ", "PB"}}, {"QLC", {"PC", "PJ"}}});
    ASSERT_TRUE(tm.prepare()) << messages.text();
    const Tree& t = tm.tree();
    const int A = t.id_curves_in_tree[1], B = t.id_curves_in_tree[2], C = t.id_curves_in_tree[3];
    ASSERT_EQ(A, 7);
    EXPECT_EQ(t.curve_start_data[1].nneis, 0);  // PA is free
    ASSERT_EQ(t.curve_end_data[1].nneis, 2);
    EXPECT_EQ(t.curve_end_data[1].neis[1], B);
    EXPECT_EQ(t.curve_end_data[1].neis_end[1], 555);  // B starts at PJ
    EXPECT_EQ(t.curve_end_data[1].neis[2], C);
    EXPECT_EQ(t.curve_end_data[1].neis_end[2], 556);  // C ends at PJ
    ASSERT_EQ(t.curve_start_data[2].nneis, 2);
    EXPECT_EQ(t.curve_start_data[2].neis_end[1], 556);
    EXPECT_EQ(t.curve_start_data[2].neis_end[2], 556);
    EXPECT_EQ(t.curve_end_data[3].nneis, 2);
    EXPECT_EQ(t.curve_end_data[3].neis[1], A);
    EXPECT_EQ(t.curve_end_data[3].neis_end[2], 555);
}

TEST(TreeConnectors, SquareOnInTheFirstSweepAndTheLengthStages)
{
    // The tree curve (2, 2.5) -> (2, 1) ends free at (2, 1), squarely above the vertex (2, 0).
    for (int stage : {2, 3}) {
        for (double y : {1.0, 3.0}) {
            SCOPED_TRACE(std::to_string(stage) + " " + std::to_string(y));
            MessageCapture messages;
            TreeModel tm({{"PT", {2, y + 0.5}}, {"PP", {2, y}}}, {{"QLT", {"PT", "PP"}}}, 0.05);
            ASSERT_TRUE(tm.prepare()) << messages.text();
            const int c = tm.tree().id_curves_in_tree[1];
            const int P = tm.m.curves[c].nodes_id[tm.m.curves[c].num_nodes];
            const int points_before = tm.m.num_new, curves_before = tm.m.num_curves;
            int built = 0;
            const int ok = boundary_loop_search(2, &tm.m.num_new, tm.m.new_points.data(), -c, 1, &tm.m.num_curves,
                                                tm.m.curves, tm.p, &tm.m.num_patches, tm.m.patches, 1, P,
                                                tm.m.curves[c].nodes_id[1], 1.3962634015954636, stage, &built);
            // Connector step (0.05 + 0.25) / 2: 12 steps reach 1.8, so y = 3 is too far in stage 2.
            const bool expect = stage == 3 || y == 1.0;
            EXPECT_EQ(ok, expect ? 1 : 0) << messages.text();
            EXPECT_EQ(built, expect ? 1 : 0);
            if (!expect) {
                EXPECT_EQ(tm.m.num_new, points_before);
                EXPECT_EQ(tm.m.num_curves, curves_before);
                EXPECT_NE(messages.text().find("WALLTR_1: connector NOT built;\n (ANGLE_MIN_PERMITTED currently = 25.00)\n"),
                          std::string::npos);
                continue;
            }
            EXPECT_NE(messages.text().find(" with factual acceptable_min_angle= 80.00\n"), std::string::npos);
            EXPECT_NE(messages.text().find("WALLTR_1: Factual number of iterations:     1\n"), std::string::npos);
            const Tree& t = tm.tree();
            ASSERT_EQ(t.num_curves, 2);
            const int conn = t.id_curves_in_tree[2];
            EXPECT_EQ(conn, tm.m.num_curves);
            EXPECT_EQ(tm.m.curves[conn].nodes_id[tm.m.curves[conn].num_nodes], tm.point("PM1"));
            EXPECT_EQ(t.curve_end_data[1].nneis, 1);
            EXPECT_EQ(t.curve_end_data[1].neis[1], conn);
            EXPECT_EQ(t.curve_start_data[2].neis[1], c);
            EXPECT_EQ(t.curve_start_data[2].neis_end[1], 556);
            EXPECT_EQ(t.curve_end_data[2].boundary_point, tm.point("PM1"));
            EXPECT_DOUBLE_EQ(t.curve_end_data[2].connector_length, y);
            for (int q = points_before + 1; q <= tm.m.num_new; ++q)
                EXPECT_EQ(tm.m.new_points[q].name[2], 'c');
        }
    }
}

TEST(TreeConnectors, SweepsLowerTheAngleTo25Degrees)
{
    // A right triangle (0, 0), (10, 0), (0, 10) with coarse sides; the tree curve leaves the free
    // end P = (cos a, sin a) straight away from the corner (0, 0), which it meets at the angle a
    // with the side along x. The far corners see P nearly along a side.
    const double degree = 3.141592653589793 / 180;
    for (double a : {27.0, 24.0}) {
        SCOPED_TRACE(a);
        MeshModel m;
        MessageCapture messages;
        m.point("V1", 0, 0);
        m.point("V2", 10, 0);
        m.point("V3", 0, 10);
        m.point("PP", std::cos(a * degree), std::sin(a * degree));
        m.point("PQ", 2 * std::cos(a * degree), 2 * std::sin(a * degree));
        m.curve("QL1", {"V1", "V2"}, 10);
        m.curve("QL2", {"V2", "V3"}, 10);
        m.curve("QL3", {"V3", "V1"}, 10);
        const int c = m.curve("QLT", {"PP", "PQ"}, 0.25);
        int p = m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3"}});
        Patch& pt = m.patches[p];
        pt.plane[2] = 1;
        pt.ref = 0.25;
        pt.num_trees = 1;
        copy_name(pt.trees[1].name, "T1");
        copy_name(pt.trees[1].curves_name[++pt.trees[1].num_curves], "QLT");
        ASSERT_EQ(m.discretise(), 1);
        ASSERT_TRUE(store_tree_split_boundary(pt, {1, 2, 3}, m.curves, ""));
        ASSERT_EQ(walltr_0(&m.num_curves, m.curves, &m.num_patches, m.patches), 1);
        const int points_before = m.num_new, curves_before = m.num_curves;
        int built = 0;
        const int ok = boundary_loop_search(1, &m.num_new, m.new_points.data(), c, 1, &m.num_curves, m.curves, p,
                                            &m.num_patches, m.patches, 1, m.curves[c].nodes_id[1],
                                            m.curves[c].nodes_id[m.curves[c].num_nodes], 1.3962634015954636, 2, &built);
        if (a == 27.0) {
            EXPECT_EQ(ok, 1) << messages.text();
            EXPECT_NE(messages.text().find(" with factual acceptable_min_angle= 25.00\n"), std::string::npos);
            EXPECT_NE(messages.text().find("WALLTR_1: Factual number of iterations:    12\n"), std::string::npos);
            EXPECT_EQ(m.curves[m.num_curves].nodes_id[m.curves[m.num_curves].num_nodes], m.curves[1].nodes_id[1]);
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(built, 0);
            EXPECT_NE(messages.text().find("'do' loop in WALLTR_1: iteration    12\n"), std::string::npos);
            EXPECT_EQ(messages.text().find("'do' loop in WALLTR_1: iteration    13\n"), std::string::npos);
            EXPECT_EQ(m.num_new, points_before);
            EXPECT_EQ(m.num_curves, curves_before);
            EXPECT_EQ(pt.trees[1].num_curves, 1);
        }
    }
}

TEST(TreeSplit, OneCurveTreeWithAndWithoutTheWrap)
{
    // (2, 0) -> (2, 4): the new subregion ends its walk at (2, 0) after wrapping past the list's end;
    // (2, 4) -> (2, 0): no wrap.
    for (bool up : {true, false}) {
        SCOPED_TRACE(up);
        MessageCapture messages;
        TreeModel tm({}, {{"QLT", up ? std::pair<std::string, std::string>{"PM1", "PM2"}
                                     : std::pair<std::string, std::string>{"PM2", "PM1"}}});
        ASSERT_TRUE(tm.prepare()) << messages.text();
        Tree& t = tm.tree();
        t.curve_start_data[1].nneis = t.curve_end_data[1].nneis = END_ALONE;
        ASSERT_EQ(walltr_2(tm.p, 1, &tm.m.num_new, tm.m.new_points.data(), &tm.m.num_curves, tm.m.curves,
                           &tm.m.num_patches, tm.m.patches),
                  1)
            << messages.text();
        ASSERT_EQ(tm.m.num_patches, 2);
        EXPECT_STREQ(tm.m.patches[2].name, "Rp000002");
        const int T = 7;
        if (up) {
            EXPECT_EQ(tm.ids(2), (std::vector<int>{T, 5, 6, 1}));
            EXPECT_EQ(tm.ids(1), (std::vector<int>{2, 3, 4, -T}));
        } else {
            EXPECT_EQ(tm.ids(2), (std::vector<int>{T, 2, 3, 4}));
            EXPECT_EQ(tm.ids(1), (std::vector<int>{5, 6, 1, -T}));
        }
        EXPECT_EQ(tm.m.patches[1].num_trees + tm.m.patches[2].num_trees, 0);
        // Each half is 12 long: 48 boundary points of step 0.25, each once.
        EXPECT_EQ(tm.m.patches[2].num_points, 48);
        EXPECT_EQ(tm.m.patches[1].num_points, 48);
    }
}

TEST(TreeBranching, YTreeGivesTwoChains)
{
    MessageCapture messages;
    TreeModel tm({{"PA", {1, 2}}, {"PJ", {2, 2}}, {"PB", {3, 2}}, {"PC", {2, 3}}},
                 {{"QLA", {"PA", "PJ"}}, {"QLB", {"PJ", "PB"}}, {"QLC", {"PJ", "PC"}}});
    ASSERT_TRUE(tm.prepare()) << messages.text();
    const int A = 7, B = 8, C = 9;
    ASSERT_EQ(branching_trees_common_case(tm.p, tm.m.new_points.data(), tm.m.patches, tm.m.curves, 1), 1)
        << messages.text();
    const Patch& pt = tm.m.patches[tm.p];
    ASSERT_EQ(pt.num_trees, 2);
    const Tree& one = pt.trees[1];
    const Tree& two = pt.trees[2];
    EXPECT_STREQ(one.name, "T1");
    EXPECT_EQ(one.num_curves, 3);
    EXPECT_EQ(one.id_curves_in_tree[1], A);
    EXPECT_EQ(one.id_curves_in_tree[2], B);
    EXPECT_EQ(one.id_curves_in_tree[3], 0);
    EXPECT_EQ(one.curve_start_data[3].nneis, END_EMPTY_SLOT);
    EXPECT_EQ(one.work_state, tm.point("PA"));
    // The joint names the chain's other curve first.
    EXPECT_EQ(one.curve_end_data[1].nneis, 1);
    EXPECT_EQ(one.curve_end_data[1].neis[1], B);
    EXPECT_EQ(one.curve_start_data[2].neis[1], A);
    EXPECT_STREQ(two.name, "Tn000002");
    EXPECT_EQ(two.index, 2);
    EXPECT_EQ(two.num_curves, 3);
    EXPECT_EQ(two.id_curves_in_tree[1], 0);
    EXPECT_EQ(two.id_curves_in_tree[3], C);
    EXPECT_EQ(two.work_state, tm.point("PJ"));
    EXPECT_EQ(two.curve_start_data[3].nneis, 0);
    EXPECT_EQ(two.curve_end_data[3].nneis, 0);
}

TEST(TreeMerging, InteriorPointsJoinBoundaryPointsDoNot)
{
    MessageCapture messages;
    // T1: PA -> PJ, T2: PJ -> PB (shares the interior PJ), T3: PM1 -> PC (shares only the boundary
    // point PM1 with T4: PM1 -> PD).
    TreeModel tm({{"PA", {1, 2}}, {"PJ", {2, 2}}, {"PB", {3, 2}}, {"PC", {1, 1}}, {"PD", {3, 1}}},
                 {{"QLA", {"PA", "PJ"}}});
    for (const auto& [name, ends] : std::vector<std::pair<std::string, std::pair<std::string, std::string>>>{
             {"QLB", {"PJ", "PB"}}, {"QLC", {"PM1", "PC"}}, {"QLD", {"PM1", "PD"}}})
        tm.m.curve(name.c_str(), {ends.first.c_str(), ends.second.c_str()}, 0.25);
    Patch& pt = tm.m.patches[tm.p];
    const char* names[] = {"T2", "T3", "T4"};
    const char* curves[] = {"QLB", "QLC", "QLD"};
    for (int k = 0; k < 3; ++k) {
        Tree& t = pt.trees[++pt.num_trees];
        copy_name(t.name, names[k]);
        t.index = pt.num_trees;
        copy_name(t.curves_name[++t.num_curves], curves[k]);
    }
    ASSERT_TRUE(tm.prepare()) << messages.text();
    ASSERT_EQ(merge_trees(tm.m.curves, tm.m.num_patches, tm.m.patches), 1) << messages.text();
    ASSERT_EQ(pt.num_trees, 3);
    EXPECT_STREQ(pt.trees[1].name, "T1");
    EXPECT_EQ(pt.trees[1].num_curves, 2);
    EXPECT_STREQ(pt.trees[1].curves_name[2], "QLB");
    EXPECT_STREQ(pt.trees[2].name, "T3");
    EXPECT_EQ(pt.trees[2].index, 2);
    EXPECT_STREQ(pt.trees[3].name, "T4");
}
