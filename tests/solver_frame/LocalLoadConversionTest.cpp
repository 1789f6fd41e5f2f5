// Local member loads rewritten as global loads: the analysis must see the same loading.

#include <gtest/gtest.h>

#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// An inclined, rotated cantilever (kip-in defaults) loaded in its local axes, plus a global
// and a projected load that must stay as they are.
struct InclinedCantilever {
    CpqStruct m;
    InclinedCantilever()
    {
        m.VerticalAxis = 1;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, 30, 20, 40);
        b.Node(3, 0, 0, 50);
        b.Material(1, 29000, 0.0).Poisson = 0.3;
        b.Section(1, 10, 300, 120, 40);
        b.Beam(1, 1, 2).Beta = 0.3;
        b.Beam(2, 1, 3);  // vertical: its axes take the special branch
        b.Support(1);
        const int c = b.LoadCase("Live");
        pqCaseLoad& loads = m.CaseLoads[c];
        auto line = [&](int member, int coord, int dir, double a, double bEnd, double v1, double v2) {
            pqLnLoad l;
            l.Id = member;
            l.CoordSystem = coord;
            l.Direction = dir;
            l.Distance[0] = a;
            l.Distance[1] = bEnd;
            l.Value[0] = v1;
            l.Value[1] = v2;
            loads.LineLoads.push_back(l);
        };
        auto point = [&](int member, int coord, int dir, double a, double v) {
            pqPtLoad p;
            p.Id = member;
            p.CoordSystem = coord;
            p.Direction = dir;
            p.Distance = a;
            p.Value = v;
            loads.PointLoads.push_back(p);
        };
        line(1, COORD_LOCAL, DIR_Y, 0.2, 0.8, 0.02, 0.05);
        line(1, COORD_PROJECTED, DIR_Y, 0.0, 1.0, -0.01, -0.01);
        line(2, COORD_LOCAL, DIR_Z, 0.0, 1.0, 0.03, 0.03);
        point(1, COORD_LOCAL, DIR_Z, 0.4, 1.5);
        point(1, COORD_LOCAL, DIR_OX, 0.5, 4.0);
        point(1, COORD_GLOBAL, DIR_X, 0.7, 2.0);
        point(2, COORD_LOCAL, DIR_OY, 0.5, -3.0);
        b.Combination("Live", {{"Live", 1.0}});
    }

    std::array<double, 6> Tip(int node)
    {
        EXPECT_EQ(m.ExecuteStatic(), 0);
        EXPECT_TRUE(m.HasStaticSolution());
        for (const auto& d : m.CombinationResults[0].NodalDisplacements)
            if (d.Id == node) {
                std::array<double, 6> v;
                for (int k = 0; k < 6; ++k)
                    v[k] = d.Values[k];
                return v;
            }
        ADD_FAILURE() << "no displacement of node " << node;
        return {};
    }
};

}  // namespace

TEST(LocalLoadConversion, TheAnalysisSeesTheSameLoads)
{
    InclinedCantilever before;
    const auto tip2 = before.Tip(2);
    const auto tip3 = before.Tip(3);

    InclinedCantilever after;
    after.m.ConvertAllLocalLoadsToGlobalLoads();
    const pqCaseLoad& loads = after.m.CaseLoads[0];
    for (const pqLnLoad& l : loads.LineLoads)
        EXPECT_NE(l.CoordSystem, COORD_LOCAL);
    for (const pqPtLoad& l : loads.PointLoads)
        EXPECT_NE(l.CoordSystem, COORD_LOCAL);
    // The inclined member's local y line load has three global components, the vertical
    // member's local z one (its z axis is a global axis); the projected load stays.
    EXPECT_EQ(loads.LineLoads.size(), 3u + 1u + 1u);
    int projected = 0;
    for (const pqLnLoad& l : loads.LineLoads)
        projected += l.CoordSystem == COORD_PROJECTED;
    EXPECT_EQ(projected, 1);
    // Still in member-id order, the global point load unchanged among them.
    for (std::size_t i = 1; i < loads.PointLoads.size(); ++i)
        EXPECT_LE(loads.PointLoads[i - 1].Id, loads.PointLoads[i].Id);
    int moments = 0;
    for (const pqPtLoad& p : loads.PointLoads)
        moments += p.Direction >= DIR_OX;
    EXPECT_GE(moments, 4);

    const auto tip2After = after.Tip(2);
    const auto tip3After = after.Tip(3);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(tip2After[k], tip2[k], 1e-9 + 1e-9 * std::abs(tip2[k])) << k;
        EXPECT_NEAR(tip3After[k], tip3[k], 1e-9 + 1e-9 * std::abs(tip3[k])) << k;
    }
    EXPECT_GT(std::abs(tip2[0]) + std::abs(tip2[1]) + std::abs(tip2[2]), 1e-6);
}

TEST(LocalLoadConversion, AnUndefinedAxisRefusesAndChangesNothing)
{
    InclinedCantilever t;
    t.m.Nodes[1].x = t.m.Nodes[1].y = t.m.Nodes[1].z = 0;  // member 1 loses its length
    const std::vector<pqCaseLoad> saved = t.m.CaseLoads;
    EXPECT_THROW(t.m.ConvertAllLocalLoadsToGlobalLoads(), pqException);
    EXPECT_EQ(t.m.CaseLoads[0].LineLoads, saved[0].LineLoads);
    EXPECT_EQ(t.m.CaseLoads[0].PointLoads, saved[0].PointLoads);
}
