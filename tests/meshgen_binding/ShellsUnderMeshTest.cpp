// The Shell4s a new mesh lies over, found on graded and curved meshes: a slab whose elements
// run from metres down to centimetres, meshed again whole, in part, or elsewhere.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/MeshReplacement.h"
#include "libs/zelFEM/CpqStruct.h"
#include "tests/support/GradedMesh.h"

namespace {

// The model holds `mesh` as nodes and Shell4s of the same numbers.
void Hold(CpqStruct& model, const M3dMesh& mesh)
{
    for (const M3dNode& n : mesh.Nodes) {
        pqNd node;
        node.Id = n.Number;
        node.x = n.x;
        node.y = n.y;
        node.z = n.z;
        model.Nodes.push_back(node);
    }
    for (const M3dElement& e : mesh.Elements) {
        pqShell4 s;
        s.Id = e.Number;
        for (int k = 0; k < 4; ++k)
            s.Nodes[k] = e.Nodes[k];
        model.Shell4s.push_back(s);
    }
}

// The elements of `mesh` inside the square [lo, hi] on x and y, with all the nodes.
M3dMesh Within(const M3dMesh& mesh, double lo, double hi, std::vector<int32_t>& numbers)
{
    M3dMesh part;
    part.Nodes = mesh.Nodes;
    for (const M3dElement& e : mesh.Elements) {
        bool inside = true;
        for (int32_t k : e.Nodes) {
            const M3dNode& n = mesh.Nodes[static_cast<std::size_t>(k - 1)];
            inside = inside && n.x >= lo && n.x <= hi && n.y >= lo && n.y <= hi;
        }
        if (inside) {
            part.Elements.push_back(e);
            numbers.push_back(e.Number);
        }
    }
    return part;
}

M3dMesh Moved(M3dMesh mesh, double dz, double bend)
{
    for (M3dNode& n : mesh.Nodes) {
        if (bend > 0) {
            const double a = n.x / bend;
            n.z = bend * (1 - std::cos(a));
            n.x = bend * std::sin(a);
        }
        n.z += dz;
    }
    return mesh;
}

}  // namespace

TEST(ShellsUnderMesh, AGradedMeshFindsExactlyTheShell4sItLiesOver)
{
    GradedSlab g;
    g.Side = 40;
    g.Step = 4;
    g.PlateCorner = 20;
    g.PlateSide = 1;
    g.PlateStep = 0.02;
    const M3dMesh slab = GradedSlabMesh(g);
    std::vector<int32_t> all, plate, none;
    for (const M3dElement& e : slab.Elements)
        all.push_back(e.Number);
    const M3dMesh plateOnly = Within(slab, 20, 21, plate);
    ASSERT_GT(plate.size(), 2000u);
    for (double bend : {0.0, 30.0}) {
        SCOPED_TRACE(bend > 0 ? "bent round a cylinder of 30" : "flat");
        CpqStruct model;
        Hold(model, Moved(slab, 0, bend));
        EXPECT_EQ(FindShell4sUnderMesh(model, Moved(slab, 0, bend)), all);
        EXPECT_EQ(FindShell4sUnderMesh(model, Moved(plateOnly, 0, bend)), plate);
        EXPECT_EQ(FindShell4sUnderMesh(model, Moved(slab, 0.5, bend)), none);
    }
}
