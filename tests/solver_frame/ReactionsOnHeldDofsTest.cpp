// A support's reaction holds the residual of the DOFs it holds; what a diaphragm or a
// constraint pulls on a supported node is a constraint force, so that the reactions alone
// balance the loads, with P-Delta too.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/solver_frame/FrameTestModel.h"

namespace fe::test {

namespace {

// Sums of the reactions (forces, then moments about the origin).
std::array<double, 6> ReactionSum(const Model& m, const LoadSetResult& r) {
    std::array<double, 6> s{};
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        const double* f = &r.reactions[6 * n];
        const Vec3& x = m.nodes[n].x;
        s[0] += f[0];
        s[1] += f[1];
        s[2] += f[2];
        s[3] += x[1] * f[2] - x[2] * f[1] + f[3];
        s[4] += x[2] * f[0] - x[0] * f[2] + f[4];
        s[5] += x[0] * f[1] - x[1] * f[0] + f[5];
    }
    return s;
}

}  // namespace

// The plane portal in 3D (Y up): feet fixed, roof nodes tied by a diaphragm, H along X at the
// left roof node; the roof nodes held out of plane (Z, RX, RY), both or only the loaded one.
TEST(Reactions, OnlyOnHeldDofsOfAPortalWithADiaphragm) {
    const double L = 6, h = 4, H = 10, P = 300;
    for (bool bothHeld : {true, false})
        for (bool pDelta : {false, true}) {
            SCOPED_TRACE(std::string(bothHeld ? "both roof nodes" : "the loaded roof node") + " held out of plane" +
                         (pDelta ? ", P-Delta" : ""));
            Builder t;
            t.Section(0.01, 2e-4, 2e-4, 4e-4);
            t.m.options.verticalAxis = 1;
            const int f1 = t.Node(0, 0, 0), f2 = t.Node(L, 0, 0), r1 = t.Node(0, h, 0), r2 = t.Node(L, h, 0);
            t.Member(f1, r1);
            t.Member(f2, r2);
            t.Member(r1, r2);
            t.Fix(f1);
            t.Fix(f2);
            t.Fix(r1, "001110");
            if (bothHeld) t.Fix(r2, "001110");
            t.m.diaphragms.push_back({1, {0, 1, 0}, r1, {r1, r2}});
            t.Load(r1, UX, H);
            if (pDelta) {
                t.Load(r1, UY, -P);
                t.Load(r2, UY, -P);
            }
            t.m.options.pDeltaTolerance = 1e-6;
            t.m.combinations.push_back({"c", {{0, 1.0}}, pDelta});
            const auto r = t.Run();
            const LoadSetResult& c = r.combinations[0];
            for (int roof : {r1, r2}) {
                SCOPED_TRACE(roof);
                for (int d : {UX, UY, RZ}) EXPECT_NEAR(Reac(c, roof, d), 0, 1e-9 * H) << d;
            }
            // The diaphragm pulls the right roof node along with the left one.
            EXPECT_NEAR(c.constraintForces[6 * r1 + UX] + c.constraintForces[6 * r2 + UX], 0, 1e-9 * H);
            EXPECT_GT(std::abs(c.constraintForces[6 * r2 + UX]), 0.1 * H);
            const auto sum = ReactionSum(t.m, c);
            EXPECT_NEAR(sum[0], -H, 1e-9 * H);
            EXPECT_NEAR(sum[1], pDelta ? 2 * P : 0, 1e-9 * P);
            EXPECT_NEAR(sum[2], 0, 1e-9 * H);
            // Moments about the origin: the loads' are -H h about Z and, with P-Delta, -P L and
            // the weights' lever of the sway, -P (u1 + u2) (the sway's shortening beside it).
            const double lever = pDelta ? P * L + P * (Disp(c, r1, UX) + Disp(c, r2, UX)) : 0;
            EXPECT_NEAR(sum[5], H * h + lever, (pDelta ? 1e-3 : 1e-9) * H * h);
        }
}

// Two cantilever tips tied along Z by an equal constraint, each tip held against turning about
// X by a support record: the reaction at a tip holds its RX only, and the tie's pull is a
// constraint force.
TEST(Reactions, ConstraintForceAtSupportedTipsIsNoReaction) {
    const double L = 3, P = 12, I = 4e-5;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    int a1 = t.Node(0, 0, 0), b1 = t.Node(L, 0, 0), a2 = t.Node(0, 1, 0), b2 = t.Node(L, 1, 0);
    t.Member(a1, b1);
    t.Member(a2, b2);
    t.Fix(a1);
    t.Fix(a2);
    t.Fix(b1, "000100");
    t.Fix(b2, "000100");
    t.m.constraints.push_back({1, {{b1, UZ, 1.0}, {b2, UZ, -1.0}}});
    t.Load(b1, UZ, -P);
    const auto r = t.Run().cases[0];
    for (int tip : {b1, b2})
        for (int d = 0; d < 6; ++d) EXPECT_NEAR(Reac(r, tip, d), 0, 1e-9 * P) << tip << " " << d;
    EXPECT_REL(r.constraintForces[6 * b1 + UZ], P / 2, 1e-6);
    EXPECT_REL(r.constraintForces[6 * b2 + UZ], -P / 2, 1e-6);
    EXPECT_REL(Reac(r, a1, UZ) + Reac(r, a2, UZ), P, 1e-9);
}

}  // namespace fe::test
