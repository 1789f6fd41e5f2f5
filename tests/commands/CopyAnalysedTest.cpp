// Mirrored halves analysed: a portal half mirrored with its loads carries them as its mirror
// image, and a mirrored plate strip's local pressure pushes the same way as its source's.
#include <cmath>

#include <gtest/gtest.h>

#include "commands/CopyEngines.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {


const pqResult6Val* Find(const std::vector<pqResult6Val>& results, int32_t id)
{
    for (const pqResult6Val& r : results)
        if (r.Id == id)
            return &r;
    return nullptr;
}

const pqNd* NodeAt(const CpqStruct& m, double x, double y, double z)
{
    for (const pqNd& n : m.Nodes)
        if (std::abs(n.x - x) < 1e-9 && std::abs(n.y - y) < 1e-9 && std::abs(n.z - z) < 1e-9)
            return &n;
    return nullptr;
}

void MirrorEverythingAndMerge(CpqStruct& m, int plane, double c)
{
    m.SelectAll(1, 0);
    MirrorSelection(m, {plane, c, 1});
    m.SelectAll(0, 0);
    (void)m.Merge(1);
}

}  // namespace

TEST(MirroredAndAnalysed, HalfPortalGivesMirrorSymmetricReactions)
{
    CpqStruct m;
    m.VerticalAxis = 0;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, 0, 120, 0);
    b.Node(3, 150, 120, 0);
    b.Material(1, 29000, 0).Poisson = 0.3;
    b.Section(1, 20, 800, 300, 50);
    b.Beam(1, 1, 2);
    b.Beam(2, 2, 3);
    b.Support(1);
    b.NodalLoad("D", 2, DIR_Y, -12);
    pqPtLoad p;
    p.Id = 2;
    p.Direction = DIR_Y;
    p.Distance = 0.3;  // off the middle: the copy must hold it at the mirrored place
    p.Value = -20;
    m.CaseLoads[0].PointLoads.push_back(p);
    pqLnLoad l;
    l.Id = 2;
    l.Direction = DIR_Y;
    l.Distance[0] = 0.1, l.Distance[1] = 0.6;
    l.Value[0] = -0.1, l.Value[1] = -0.3;
    m.CaseLoads[0].LineLoads.push_back(l);
    b.Combination("D", {{"D", 1.0}});

    MirrorEverythingAndMerge(m, MIRROR_PLANE_X, 150);
    ASSERT_EQ(m.Nodes.size(), 5u);
    ASSERT_EQ(m.Beams.size(), 4u);
    ASSERT_EQ(m.Supports.size(), 2u);
    ASSERT_EQ(m.ExecuteStatic(), 0);
    const pqNd* right = NodeAt(m, 300, 0, 0);
    ASSERT_NE(right, nullptr);
    const pqResult6Val* r1 = Find(m.CombinationResults[0].SupportReactions, 1);
    const pqResult6Val* r2 = Find(m.CombinationResults[0].SupportReactions, right->Id);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    // Mirror about x: Fx, My and Mz change sign, Fy, Fz and Mx do not.
    const double sign[6] = {-1, 1, 1, 1, -1, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(r2->Values[k], sign[k] * r1->Values[k], 1e-9) << k;
    EXPECT_NEAR(r1->Values[1] + r2->Values[1], 2 * (12 + 20 + 0.5 * (0.1 + 0.3) * 0.5 * 150), 1e-9);
}

TEST(MirroredAndAnalysed, MirroredPlateStripDeflectsTheSameWayInBothHalves)
{
    CpqStruct m;
    m.VerticalAxis = 0;
    StructBuilder b(m);
    // Half a strip in the XZ plane, fixed along x = 0, nodes ordered so that local z is -Y.
    int id = 0;
    for (int i = 0; i <= 2; ++i) {
        b.Node(++id, 24.0 * i, 0, 0);
        b.Node(++id, 24.0 * i, 0, 24);
    }
    b.Material(1, 3600, 0).Poisson = 0.2;
    pqThick t;
    t.Id = 1;
    t.fThick = 6;
    m.Thicknesses.push_back(t);
    for (int e = 0; e < 2; ++e) {
        pqShell4 s;
        s.Id = e + 1;
        const int a = 2 * e + 1;
        s.Nodes[0] = a, s.Nodes[1] = a + 2, s.Nodes[2] = a + 3, s.Nodes[3] = a + 1;
        m.Shell4s.push_back(s);
    }
    b.Support(1);
    b.Support(2);
    const int c = b.LoadCase("P");
    for (int e = 1; e <= 2; ++e) {
        pqShellLoad pressure;
        pressure.Id = e;
        pressure.CoordSystem = COORD_LOCAL;
        pressure.Direction = DIR_Z;
        pressure.Value = 0.01;
        m.CaseLoads[c].Shell4Loads.push_back(pressure);
    }
    b.Combination("P", {{"P", 1.0}});

    MirrorEverythingAndMerge(m, MIRROR_PLANE_X, 48);
    ASSERT_EQ(m.Nodes.size(), 10u);
    ASSERT_EQ(m.Shell4s.size(), 4u);
    ASSERT_EQ(m.ExecuteStatic(), 0);
    const auto& d = m.CombinationResults[0].NodalDisplacements;
    for (double z : {0.0, 24.0}) {
        const pqResult6Val* left = Find(d, NodeAt(m, 24, 0, z)->Id);
        const pqResult6Val* right = Find(d, NodeAt(m, 72, 0, z)->Id);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_LT(left->Values[1], 0);
        EXPECT_NEAR(right->Values[1], left->Values[1], 1e-9 * std::abs(left->Values[1]));
    }
}
