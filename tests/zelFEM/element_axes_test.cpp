#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "model_fixture.h"

namespace {

using Rows = std::array<std::array<double, 3>, 3>;

void ExpectAxes(const pqLocalAxes got, const Rows& want, const char* what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[r][c], want[r][c], 1e-12) << what << " row " << r << " col " << c;
}

constexpr double kC30 = 0.86602540378443865, kS30 = 0.5;
constexpr double kBeta30 = std::numbers::pi / 6;

struct MemberCase {
    const char* name;
    pqNd a, b;
    double beta;
    bool zUp;
    Rows axes;  // worked by hand: local x, y, z
};

const MemberCase kMembers[] = {
    {"horizontal, Y up", Node(1, 0, 0, 0), Node(2, 5, 0, 0), 0, false,
     {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"horizontal, Z up", Node(1, 0, 0, 0), Node(2, 5, 0, 0), 0, true,
     {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
    {"vertical, Y up", Node(1, 0, 0, 0), Node(2, 0, 4, 0), 0, false,
     {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}},
    {"vertical, Z up", Node(1, 0, 0, 0), Node(2, 0, 0, 4), 0, true,
     {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
    // The Y-up model's vertical member seen in a Z-up model is horizontal.
    {"along Y, Z up", Node(1, 0, 0, 0), Node(2, 0, 4, 0), 0, true,
     {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},
    {"inclined 3-4-5, Y up", Node(1, 0, 0, 0), Node(2, 3, 4, 0), 0, false,
     {{{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}}}},
    {"inclined 3-4-5, Z up", Node(1, 1, 1, 1), Node(2, 4, 1, 5), 0, true,
     {{{0.6, 0, 0.8}, {-0.8, 0, 0.6}, {0, -1, 0}}}},
    {"horizontal, beta 30, Y up", Node(1, 0, 0, 0), Node(2, 5, 0, 0), kBeta30, false,
     {{{1, 0, 0}, {0, kC30, kS30}, {0, -kS30, kC30}}}},
    {"vertical, beta 30, Z up", Node(1, 0, 0, 0), Node(2, 0, 0, 4), kBeta30, true,
     {{{0, 0, 1}, {kC30, kS30, 0}, {-kS30, kC30, 0}}}},
};

TEST(ElementAxes, MemberAxesMatchWorkedTable)
{
    for (const auto& m : kMembers) {
        pqLocalAxes axes;
        ASSERT_TRUE(CpqBmGroup::GetLocalAxis(axes, m.a, m.b, m.beta, m.zUp)) << m.name;
        ExpectAxes(axes, m.axes, m.name);
    }
}

// The drawn axes are those of the member the analysis builds from the same model.
TEST(ElementAxes, MemberAxesEqualThoseOfTheAnalysedMember)
{
    for (int zUp : {0, 1}) {
        CpqStruct m;
        m.VerticalAxis = zUp;
        m.Nodes = {Node(1, 0, 0, 0), Node(2, 10, 0, 0), Node(3, 10, 10, 0), Node(4, 0, 10, 0),
                   Node(5, 0, 0, 10), Node(6, 10, 0, 10), Node(7, 10, 10, 10), Node(8, 0, 10, 10),
                   Node(9, 3, 4, 7)};
        pqMat mat;
        mat.Id = 1;
        m.Materials = {mat};
        pqSect sect;
        sect.Id = 1;
        m.Sections = {sect};
        m.Beams = {Element<pqBm>(1, {1, 5}), Element<pqBm>(2, {1, 4}), Element<pqBm>(3, {1, 9}),
                   Element<pqBm>(4, {9, 7})};
        m.Beams[2].Beta = kBeta30;
        m.Beams[3].Beta = -1.2;
        StaticModelMap map;
        const fe::Model fm = BuildStaticModel(m, map);
        for (size_t i = 0; i < m.Beams.size(); ++i) {
            const fe::Member& fmem = fm.members[map.memberOfBeam[i]];
            const auto& x1 = fm.nodes[fmem.node1].x;
            const auto& x2 = fm.nodes[fmem.node2].x;
            const auto want = fe::MemberAxes(x1, x2, fmem.angle, fm.options.verticalAxis);
            pqLocalAxes got;
            const pqBm& b = m.Beams[i];
            CpqBmGroup::GetLocalAxis(got, m.Nodes[b.Nodes[0] - 1], m.Nodes[b.Nodes[1] - 1], b.Beta,
                                     m.VerticalAxis != 0);
            ExpectAxes(got, want, zUp ? "Z up" : "Y up");
        }
    }
}

TEST(ElementAxes, ShellAxesFollowCornersAndAngle)
{
    struct Case {
        const char* name;
        pqNd c[4];
        double angle;
        Rows axes;
    } cases[] = {
        {"flat in XY", {Node(1, 0, 0, 0), Node(2, 2, 0, 0), Node(3, 2, 1, 0), Node(4, 0, 1, 0)}, 0,
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"flat in XY, angle 30",
         {Node(1, 0, 0, 0), Node(2, 2, 0, 0), Node(3, 2, 1, 0), Node(4, 0, 1, 0)}, kBeta30,
         {{{kC30, kS30, 0}, {-kS30, kC30, 0}, {0, 0, 1}}}},
        // Numbered the other way round: the normal turns over.
        {"wall in XZ", {Node(1, 0, 0, 0), Node(2, 0, 0, 3), Node(3, 2, 0, 3), Node(4, 2, 0, 0)}, 0,
         {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
        // A dart: not analysable, but its axes are still shown.
        {"non-convex", {Node(1, 0, 0, 0), Node(2, 4, 0, 0), Node(3, 1, 1, 0), Node(4, 0, 4, 0)}, 0,
         {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    };
    for (const auto& c : cases) {
        pqLocalAxes axes;
        ASSERT_TRUE(CpqShell4Group::GetLocalAxis(axes, c.c[0], c.c[1], c.c[2], c.c[3], c.angle))
            << c.name;
        ExpectAxes(axes, c.axes, c.name);
    }
}

TEST(ElementAxes, CoincidentNodesGiveGlobalAxesAndFalse)
{
    const Rows global{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    pqLocalAxes axes;
    EXPECT_FALSE(CpqBmGroup::GetLocalAxis(axes, Node(1, 2, 3, 4), Node(2, 2, 3, 4), 0, true));
    ExpectAxes(axes, global, "member");
    EXPECT_FALSE(CpqShell4Group::GetLocalAxis(axes, Node(1, 0, 1, 0), Node(2, 0, 1, 0),
                                              Node(3, 2, 1, 0), Node(4, 0, 1, 0), 0.3));
    ExpectAxes(axes, global, "shell");
}

} // namespace
