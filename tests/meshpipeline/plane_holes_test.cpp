// Holes in PLANE subregions meshed end to end: the subregion cut along connectors into simply
// connected pieces that mesh into one conforming mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

// The 3 x 3 square with the 1 x 1 hole at (1..2, 1..2); `hole` lists the hole's curves.
std::string square_with_hole(const std::string& hole_curves, const std::string& hole_line)
{
    return "Square with a hole\nSTEP LINEAR\n" +
           points_text({{"P1", {0, 0, 0}},
                        {"P2", {3, 0, 0}},
                        {"P3", {3, 3, 0}},
                        {"P4", {0, 3, 0}},
                        {"PH1", {1, 1, 0}},
                        {"PH2", {2, 1, 0}},
                        {"PH3", {2, 2, 0}},
                        {"PH4", {1, 2, 0}}}) +
           "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n" + hole_curves +
           "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n" + hole_line + "END\n";
}

bool inside_box(const Vec& p, double x0, double y0, double x1, double y1)
{
    const double e = 1e-9;
    return p[0] > x0 + e && p[0] < x1 - e && p[1] > y0 + e && p[1] < y1 - e;
}

// No node and no element centre strictly inside the box.
void expect_box_empty(const m3dcheck::Mesh& mesh, double x0, double y0, double x1, double y1)
{
    for (const Vec& n : mesh.nodes)
        EXPECT_FALSE(inside_box(n, x0, y0, x1, y1)) << n[0] << " " << n[1];
    for (const auto& e : mesh.elements) {
        Vec c{0, 0, 0};
        for (int k : e)
            for (int a = 0; a < 3; ++a)
                c[a] += mesh.nodes[static_cast<size_t>(k)][a] / 4;
        EXPECT_FALSE(inside_box(c, x0, y0, x1, y1)) << c[0] << " " << c[1];
    }
}

}  // namespace

TEST(PlaneHoles, SquareWithASquareHoleInEitherSenseAndOrder)
{
    const std::string hole_curves = "QLH1 PH1 PH2 STEP 0.25\nQLH2 PH2 PH3 STEP 0.25\nQLH3 PH3 PH4 STEP 0.25\nQLH4 PH4 PH1 STEP 0.25\n";
    const struct {
        const char* name;
        std::string hole_line;
    } cases[] = {
        {"hole_ccw", "HOLE1 QLH1 QLH2 QLH3 QLH4\n"},
        {"hole_cw_shuffled", "HOLE1 QLH4 QLH2 QLH1 QLH3\n"},
    };
    for (const auto& c : cases) {
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}),
                             m3dcheck::polygon({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}})};
        region.area = 8;
        region.named_points = {{"PH1", {1, 1, 0}}, {"PH2", {2, 1, 0}}, {"PH3", {2, 2, 0}}, {"PH4", {1, 2, 0}},
                               {"P1", {0, 0, 0}}, {"P3", {3, 3, 0}}};
        MeshRun r;
        m3dcheck::Report report = mesh_and_check(c.name, square_with_hole(hole_curves, c.hole_line), region, &r);
        EXPECT_EQ(report.boundary_loops, 2) << c.name;
        for (const auto& side : region.boundaries[0])
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, side, 1e-9), 12) << c.name;
        for (const auto& side : region.boundaries[1])
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, side, 1e-9), 4) << c.name;
        expect_box_empty(r.mesh, 1, 1, 2, 2);
        for (const auto& n : r.mesh.element_names)
            EXPECT_EQ(n, "R1") << c.name;
    }
}
