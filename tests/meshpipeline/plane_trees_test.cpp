// Trees in PLANE subregions meshed end to end: every tree line followed by element edges with
// elements on both sides, the subregion cut along it into pieces that mesh as one.

#include <gtest/gtest.h>

#include <chrono>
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
        if (name == "trees_merged" || name == "trees_apart")
            EXPECT_EQ(count_of(r.messages, "\nRight before WALLTR_2:"), name == "trees_merged" ? 1 : 2);
    }
}
