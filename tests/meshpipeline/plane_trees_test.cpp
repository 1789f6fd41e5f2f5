// Trees in PLANE subregions meshed end to end: every tree line followed by element edges with
// elements on both sides, the subregion cut along it into pieces that mesh as one.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

// The 4 x 2 rectangle with its bottom and top sides cut at x = 2; `extra` adds points, curves
// then the tree lines.
std::string rectangle(const std::string& points, const std::string& curves, const std::string& trees,
                      double step = 0.25)
{
    const std::string s = " STEP " + std::to_string(step) + "\n";
    return "Rectangle with a tree\nSTEP LINEAR\n" +
           points_text({{"P1", {0, 0, 0}}, {"PM1", {2, 0, 0}}, {"P2", {4, 0, 0}}, {"P3", {4, 2, 0}}, {"PM2", {2, 2, 0}},
                        {"P4", {0, 2, 0}}}) +
           points + "CURVES\nQL1 P1 PM1" + s + "QL2 PM1 P2" + s + "QL3 P2 P3" + s + "QL4 P3 PM2" + s + "QL5 PM2 P4" + s +
           "QL6 P4 P1" + s + curves + "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 QL5 QL6 REF 0.25\n" + trees + "END\n";
}

m3dcheck::Region rectangle_region(std::vector<std::vector<Vec>> lines)
{
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}})};
    region.area = 8;
    region.polylines = std::move(lines);
    return region;
}

bool has_name_starting(const m3dcheck::Mesh& mesh, const std::string& prefix)
{
    for (const auto& n : mesh.node_names)
        if (n.rfind(prefix, 0) == 0)
            return true;
    for (const auto& n : mesh.element_names)
        if (n.rfind(prefix, 0) == 0)
            return true;
    return false;
}

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(PlaneTrees, TreeLinesBecomeElementEdgesWithElementsOnBothSides)
{
    const struct {
        const char* name;
        std::string points, curves, trees;
        std::vector<std::vector<Vec>> lines;
    } cases[] = {
        {"tree_across", "", "QLT1 PM1 PM2 STEP 0.25\n", "T1 QLT1\n", {{{2, 0, 0}, {2, 2, 0}}}},
        // One free end: a connector links it to the boundary.
        {"tree_one_free_end", "PT 2 1.2 0\n", "QLT1 PM1 PT STEP 0.25\n", "T1 QLT1\n", {{{2, 0, 0}, {2, 1.2, 0}}}},
        // Wholly inside, two curves, two free ends.
        {"tree_inside", points_text({{"PA", {1, 1, 0}}, {"PB", {2, 1, 0}}, {"PC", {3, 1, 0}}}).substr(7),
         "QLT1 PA PB STEP 0.25\nQLT2 PB PC STEP 0.25\n", "T1 QLT1 QLT2\n", {{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}}},
        // Y: three curves meeting at an interior point.
        {"tree_y", points_text({{"PJ", {2, 1, 0}}, {"PL", {1, 1.5, 0}}, {"PR", {3, 1.5, 0}}}).substr(7),
         "QLT1 PM1 PJ STEP 0.25\nQLT2 PJ PL STEP 0.25\nQLT3 PJ PR STEP 0.25\n", "T1 QLT1 QLT2 QLT3\n",
         {{{2, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {1, 1.5, 0}}, {{2, 1, 0}, {3, 1.5, 0}}}},
        // Two trees sharing an interior point are merged; each line is still followed.
        {"trees_merged", points_text({{"PJ", {2, 1, 0}}}).substr(7), "QLT1 PM1 PJ STEP 0.25\nQLT2 PJ PM2 STEP 0.25\n",
         "T1 QLT1\nT2 QLT2\n", {{{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}}},
        // Two trees sharing only a boundary point stay apart.
        {"trees_apart", "", "QLT1 PM1 P4 STEP 0.25\nQLT2 PM1 P3 STEP 0.25\n", "T1 QLT1\nT2 QLT2\n",
         {{{2, 0, 0}, {0, 2, 0}}, {{2, 0, 0}, {4, 2, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRun r;
        mesh_and_check(c.name, rectangle(c.points, c.curves, c.trees), rectangle_region(c.lines), &r);
        EXPECT_FALSE(has_name_starting(r.mesh, "QLc")) << c.name;
        if (std::string(c.name) == "tree_across") {
            // The checker itself: a line no tree follows is refused.
            EXPECT_FALSE(m3dcheck::check(r.mesh, rectangle_region({{{1.1, 0, 0}, {1.1, 2, 0}}})).ok());
        }
        // Merged trees are cut along once; trees apart one cut each.
        const std::string name = c.name;
        if (name == "trees_merged" || name == "trees_apart") {
            EXPECT_EQ(count_of(r.messages, "\nRight before WALLTR_2:"), name == "trees_merged" ? 1 : 2);
        }
    }
}

TEST(PlaneTrees, PlateWithAHoleATreeAndInternalPoints)
{
    const std::string sur = read_text(std::string(TRELVO_SOURCE_DIR) + "/tests/meshgen/fixtures/plate_hole_tree.sur");
    ASSERT_FALSE(sur.empty());
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}}),
                         m3dcheck::polygon({{3, 3, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}})};
    region.area = 79;
    region.polylines = {{{7, 2, 0}, {8, 5, 0}}};
    region.named_points = {{"PINT1", {2, 6, 0}}, {"PINT2", {6, 6.5, 0}}};
    mesh_and_check("plate_hole_tree", sur, region);
}

namespace {

// Curves of a tree as .SUR lines, named QLT<first>.. on.
std::string segments(const std::vector<std::pair<std::string, std::string>>& ends, int first, std::string* tree)
{
    std::string text;
    for (size_t k = 0; k < ends.size(); ++k) {
        const std::string name = "QLT" + std::to_string(first + static_cast<int>(k));
        text += name + " " + ends[k].first + " " + ends[k].second + " STEP 0.25\n";
        *tree += " " + name;
    }
    return text;
}

}  // namespace

TEST(PlaneTrees, BadTreesFailWithTheirMessages)
{
    struct Case {
        std::string name, sur, message;
    };
    std::vector<Case> cases;
    {
        // A closed loop of three curves given as a tree.
        std::string tree = "T1";
        const std::string curves = segments({{"PA", "PB"}, {"PB", "PC"}, {"PC", "PA"}}, 1, &tree);
        cases.push_back({"closed_loop",
                         rectangle(points_text({{"PA", {1, 0.5, 0}}, {"PB", {3, 0.5, 0}}, {"PC", {2, 1.5, 0}}}).substr(7),
                                   curves, tree + "\n"),
                         "Possible input data error: check if the model input data contains closed loop(s) or "
                         "unconnected curves defined as trees.\n"});
    }
    {
        // 17 curves meeting at one point: 16 neighbours of each end there.
        std::string points, tree = "T1";
        std::vector<std::pair<std::string, std::string>> ends;
        for (int k = 0; k < 17; ++k) {
            const double a = 2 * 3.141592653589793 * k / 17;
            char line[96];
            std::snprintf(line, sizeof line, "PS%d %.17g %.17g 0\n", k, 2 + 0.8 * std::cos(a), 1 + 0.8 * std::sin(a));
            points += line;
            ends.push_back({"PO", "PS" + std::to_string(k)});
        }
        const std::string curves = segments(ends, 1, &tree);
        cases.push_back({"seventeen_at_a_point", rectangle("PO 2 1 0\n" + points, curves, tree + "\n"),
                         "Increase MAX_NEIGHBOURS_FOR_CURVE_IN_TREE (currently 15)   (1)\n"});
    }
    {
        // A tree in a BILINEAR subregion.
        std::string sur = rectangle("", "QLT1 PM1 PM2 STEP 0.25\n", "T1 QLT1\n");
        sur.replace(sur.find("R1 PLANE QL1 QL2 QL3 QL4 QL5 QL6"), 32, "R1 BILINEAR EDGE QL1 QL2 EDGE QL3 EDGE QL4 QL5 EDGE QL6");
        cases.push_back({"tree_in_bilinear", sur, "subregion R1 has tree T1,\n    but trees are allowed in PLANE"});
    }
    {
        // Two trees of 37 and 38 loose segments, the first of each sharing an interior point: the
        // merged tree would hold 149 end points, more than 150 - 3.
        std::string points, tree1 = "T1", tree2 = "T2", curves;
        std::vector<std::pair<std::string, std::string>> a, b;
        auto add = [&](const std::string& n, double x, double y) {
            char line[96];
            std::snprintf(line, sizeof line, "%s %.17g %.17g 0\n", n.c_str(), x, y);
            points += line;
        };
        add("PX", 2, 1);
        for (int k = 0; k < 75; ++k) {
            const double x = 0.3 + 0.045 * k;
            add("PU" + std::to_string(k), x, k == 0 ? 0.5 : 0.3);
            add("PV" + std::to_string(k), x, k == 0 ? 1.5 : 0.4);
            auto& list = k < 37 ? a : b;
            if (k == 0) {
                a.push_back({"PU0", "PX"});
                b.push_back({"PX", "PV0"});
            } else {
                list.push_back({"PU" + std::to_string(k), "PV" + std::to_string(k)});
            }
        }
        curves = segments(a, 1, &tree1) + segments(b, 100, &tree2);
        cases.push_back({"merge_past_the_point_limit", rectangle(points, curves, tree1 + "\n" + tree2 + "\n"),
                         "Increase MAX_POINTS_PER_TREE in TESSALIN\n (currently=150;  error identified in TREEMERG)  ("});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t0 = std::chrono::steady_clock::now();
        MeshRun r = mesh(c.name, c.sur);
        EXPECT_EQ(r.result, 1);
        EXPECT_FALSE(r.has_m3d);
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 20);
    }
}
