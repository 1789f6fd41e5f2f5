#include "meshgen/pipeline/tessaline_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "meshgen/mesher_registry.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/pipeline/planar_stages.h"
#include "tests/meshpipeline/pipeline_fixture.h"

using namespace tessaline;
using tessaline_test::MeshModel;
using tessaline_test::MessageCapture;

namespace {

// Stands in for the curved mesher of four-edged patches: a 2 x 2 grid over the eight boundary
// points of a patch whose edges carry one placed point each between the corners.
int grid_mesher(MesherCall& call)
{
    const Patch& pt = *call.patch;
    if (pt.num_points != 8)
        return 0;
    std::vector<QuadGenNode> n2(10);
    std::vector<Point> n3(10);
    double cx = 0, cy = 0;
    for (int k = 1; k <= 8; ++k) {
        const Point& b = call.new_points[pt.points_id[k]];
        n3[static_cast<size_t>(k)] = b;
        copy_name(n2[static_cast<size_t>(k)].name, b.name);
        if (k % 2 == 1) {
            cx += b.x / 4;
            cy += b.y / 4;
        }
    }
    n3[9] = Point{};
    copy_name(n3[9].name, pt.name);
    copy_name(n2[9].name, pt.name);
    n3[9].x = cx, n3[9].y = cy;
    std::vector<QuadGenElement> el(5);
    const int quads[4][4] = {{1, 2, 9, 8}, {2, 3, 4, 9}, {9, 4, 5, 6}, {8, 9, 6, 7}};
    for (int e = 0; e < 4; ++e) {
        for (int k = 0; k < 4; ++k)
            el[static_cast<size_t>(e + 1)].nodes[k] = quads[e][k];
        copy_name(el[static_cast<size_t>(e + 1)].name, pt.name);
    }
    return add_to_global(*call.patch, call.num_curves, call.curves, call.new_points, 9, n2.data(), n3.data(), 4,
                         el.data(), call.num_nodes, call.nodes3D, call.num_elements, call.elements);
}

struct Arrays {
    Point* nodes = allocate_point_array(1000);
    Quad4Element* elements = allocate_element_array(1000);
    int num_nodes = 0, num_elements = 0;
    ~Arrays()
    {
        free_point_array(nodes);
        free_element_array(elements);
    }
};

int run(MeshModel& m, Arrays& out)
{
    return Tessaline("model.sur", "title\n", m.num_points, m.points, &m.num_curves, m.curves, &m.num_patches,
                     m.patches, &out.num_nodes, out.nodes, &out.num_elements, out.elements, 0);
}

// Two unit squares side by side sharing QL2, each edge of one straight curve.
void two_squares(MeshModel& m, int type)
{
    m.point("P1", 0, 0);
    m.point("P2", 1, 0);
    m.point("P3", 1, 1);
    m.point("P4", 0, 1);
    m.point("P5", 2, 0);
    m.point("P6", 2, 1);
    m.curve("QL1", {"P1", "P2"}, 0.5);
    m.curve("QL2", {"P2", "P3"}, 0.5);
    m.curve("QL3", {"P3", "P4"}, 0.5);
    m.curve("QL4", {"P4", "P1"}, 0.5);
    m.curve("QL5", {"P2", "P5"}, 0.5);
    m.curve("QL6", {"P5", "P6"}, 0.5);
    m.curve("QL7", {"P6", "P3"}, 0.5);
    m.patch("R1", type, {{"QL1"}, {"QL2"}, {"QL3"}, {"QL4"}});
    m.patch("R2", type, {{"QL5"}, {"QL6"}, {"QL7"}, {"QL2"}});
}

}  // namespace

TEST(Pipeline, WithoutAMesherTheRunStopsWithThePipelinesLine)
{
    MeshModel m;
    MessageCapture messages;
    two_squares(m, PATCH_BILINEAR);
    Arrays out;
    // Every type has its mesher now: take the curved one away for this run.
    const MesherEntry saved = find_subregion_mesher(SubregionMesher::Patch);
    register_subregion_mesher(SubregionMesher::Patch, nullptr);
    EXPECT_EQ(run(m, out), 0);
    register_subregion_mesher(SubregionMesher::Patch, saved);
    EXPECT_TRUE(messages.contains(" ** Meshing subregion R1  (id=1).\n\n Subregion type: BILINEAR .\n Unsuccessful "
                                  "return from the  meshing procedure.\n"))
        << messages.text();
}

TEST(Pipeline, PlaneSubregionsNeedThePlanarStages)
{
    MeshModel m;
    MessageCapture messages;
    m.point("P1", 0, 0);
    m.point("P2", 1, 0);
    m.point("P3", 1, 1);
    m.curve("QL1", {"P1", "P2"}, 0.5);
    m.curve("QL2", {"P2", "P3"}, 0.5);
    m.curve("QL3", {"P3", "P1"}, 0.5);
    m.patch("R1", PATCH_PLANE, {{"QL1", "QL2", "QL3"}});
    Arrays out;
    const PlanarStages saved = planar_stages();
    register_planar_stages(PlanarStages{});
    EXPECT_EQ(run(m, out), 0);
    register_planar_stages(saved);
    EXPECT_TRUE(messages.contains("Unsuccessful return from recognize_plane_patch_using_control_points()\n into "
                                  "TESSALIN\n"));
}

TEST(Pipeline, TwoSubregionsSharingACurveGiveOneConformingMesh)
{
    MesherEntry saved = find_subregion_mesher(SubregionMesher::Patch);
    register_subregion_mesher(SubregionMesher::Patch, &grid_mesher);
    MeshModel m;
    MessageCapture messages;
    two_squares(m, PATCH_BILINEAR);
    m.points[1].x = 1e-9;  // comes out as exactly 0
    Arrays out;
    int result = run(m, out);
    register_subregion_mesher(SubregionMesher::Patch, saved);
    ASSERT_EQ(result, 1) << messages.text();

    EXPECT_EQ(out.num_nodes, 15);
    EXPECT_EQ(out.num_elements, 8);
    // Every interior edge is shared by exactly two elements, every boundary edge by one.
    std::map<std::pair<int, int>, int> edges;
    std::set<int> used;
    for (int e = 1; e <= out.num_elements; ++e)
        for (int k = 0; k < 4; ++k) {
            int a = out.elements[e].nodes[k], b = out.elements[e].nodes[(k + 1) % 4];
            ASSERT_GE(a, 1);
            ASSERT_LE(a, out.num_nodes);
            used.insert(a);
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    EXPECT_EQ(static_cast<int>(used.size()), out.num_nodes);
    int boundary = 0, interior = 0;
    for (auto& [edge, count] : edges) {
        EXPECT_LE(count, 2);
        (count == 1 ? boundary : interior) += 1;
    }
    EXPECT_EQ(boundary, 12);
    EXPECT_EQ(interior, 10);
    // No two nodes at one place; coordinates below sqrt(eps) are zeroed.
    for (int i = 1; i <= out.num_nodes; ++i)
        for (int j = i + 1; j <= out.num_nodes; ++j)
            EXPECT_GT(std::hypot(out.nodes[i].x - out.nodes[j].x, out.nodes[i].y - out.nodes[j].y), 0.1);
    bool origin = false;
    for (int i = 1; i <= out.num_nodes; ++i)
        origin |= out.nodes[i].x == 0.0 && out.nodes[i].y == 0.0 && std::string(out.nodes[i].name) == "P1";
    EXPECT_TRUE(origin);
    // Elements carry their input subregion's name; the bandwidth step ran.
    EXPECT_STREQ(out.elements[1].name, "R1");
    EXPECT_STREQ(out.elements[8].name, "R2");
    EXPECT_TRUE(messages.contains(" 3D/QUAD4 bandwidth minimization complete.\n"));
    EXPECT_TRUE(messages.contains("All trees and holes have been processed in 1 iteration(s).\n"));
}
