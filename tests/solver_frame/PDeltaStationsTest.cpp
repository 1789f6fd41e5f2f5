// Member stations under P-Delta against the exact beam-column: the moments and deflections
// are the member's own bending (its end moments, its loads and the axial force on its
// deflection from the chord), never the turn of the member as a whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/solver_frame/FrameTestModel.h"

namespace fe::test {
namespace {

// A strut of length L along X between pins, end moments bending it in single curvature about
// one local axis, axial force N (tension positive). Along X with Z up, local y is Z and local z
// is -Y: a nodal moment about Z bends the member about its local y.
struct StrutCase {
    const char* name;
    double N;       // tension positive
    bool aboutY;    // about local y (else local z)
};

}  // namespace

// M(x) = M cos(k (x - L/2)) / cos(k L/2) under compression (cosh under tension), the
// deflection from the chord w = (M(x) - M) / N: the stations of one member read them exactly.
TEST(PDeltaStations, PinEndedStrutWithEndMomentsIsTheBeamColumn) {
    const double L = 4, I = 2e-5, M = 12;
    const double Pcr = M_PI * M_PI * kE * I / (L * L);
    for (const StrutCase& c : {StrutCase{"compression 0.5 Pcr, about local z", -0.5 * Pcr, false},
                               StrutCase{"compression 0.9 Pcr, about local y", -0.9 * Pcr, true},
                               StrutCase{"tension 3 Pcr, about local z", 3 * Pcr, false}}) {
        SCOPED_TRACE(c.name);
        Builder t;
        t.Section(0.01, I, I, 1e-5);
        const int a = t.Node(0, 0, 0), b = t.Node(L, 0, 0);
        t.Member(a, b);
        t.Fix(a, "111100");
        t.Fix(b, "011100");
        t.Load(b, UX, c.N);
        // Moments on the member's ends that bend it one way: opposite at the two nodes.
        const int dof = c.aboutY ? RZ : RY;
        t.Load(a, dof, -M);
        t.Load(b, dof, M);
        t.m.options.pDeltaTolerance = 1e-6;
        t.m.options.maxIterations = 50;
        t.m.combinations.push_back({"pdelta", {{0, 1.0}}, true});
        const auto r = t.Run();
        const ElementResult& e = r.combinations[0].members[0];
        const double k = std::sqrt(std::abs(c.N) / (kE * I));
        auto shape = [&](double x) {
            return c.N < 0 ? std::cos(k * (x - L / 2)) / std::cos(k * L / 2)
                           : std::cosh(k * (x - L / 2)) / std::cosh(k * L / 2);
        };
        ASSERT_EQ(e.stations.size(), 11u);
        const int mc = c.aboutY ? 4 : 5;   // station moment about local y or z
        const int wc = c.aboutY ? 2 : 1;   // deflection along local z or y
        const double mEnd = e.stations.front().force[mc];
        EXPECT_REL(std::abs(mEnd), M, 1e-9);
        for (const Station& s : e.stations) {
            SCOPED_TRACE(s.x);
            const double Mx = mEnd * shape(s.x);
            EXPECT_REL(s.force[mc], Mx, 1e-7);
            // EI w'' = M + N w with w(0) = w(L) = 0 and M(x) - M(0) = N w.
            const double sign = c.aboutY ? -1 : 1;
            EXPECT_NEAR(s.disp[wc], sign * (Mx - mEnd) / c.N, 1e-7 * std::abs(M / c.N));
        }
    }
}

// A cantilever column of 8 members under an axial load P and a lateral load H at its top:
// M(z) = (H L + P d) cos(k z) - H / k sin(k z) and v(z) = d + (H (L - z) - M(z)) / P, with
// d = H (tan kL - kL) / (P k) (the members' end forces carry the cubic geometric stiffness's
// small error, a few parts in a million here).
TEST(PDeltaStations, CantileverColumnIsTheBeamColumn) {
    const double L = 5, I = 1e-5, H = 1;
    const double Pcr = M_PI * M_PI * kE * I / (4 * L * L);
    const double P = 0.6 * Pcr;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    const int nEl = 8;
    std::vector<int> n;
    for (int i = 0; i <= nEl; ++i) n.push_back(t.Node(0, 0, L * i / nEl));
    for (int i = 0; i < nEl; ++i) t.Member(n[i], n[i + 1]);
    t.Fix(n[0]);
    t.Load(n.back(), UZ, -P);
    t.Load(n.back(), UX, H);
    t.m.options.pDeltaTolerance = 1e-7;
    t.m.options.maxIterations = 100;
    t.m.combinations.push_back({"pdelta", {{0, 1.0}}, true});
    const auto r = t.Run();
    const double k = std::sqrt(P / (kE * I));
    const double d = H * (std::tan(k * L) - k * L) / (P * k);
    auto moment = [&](double z) { return (H * L + P * d) * std::cos(k * z) - H / k * std::sin(k * z); };
    auto sway = [&](double z) { return d + (H * (L - z) - moment(z)) / P; };
    EXPECT_REL(Disp(r.combinations[0], n.back(), UX), d, 1e-4);
    for (int m = 0; m < nEl; ++m)
        for (const Station& s : r.combinations[0].members[m].stations) {
            const double z = L * m / nEl + s.x;
            SCOPED_TRACE(z);
            // A vertical member's local y is global X.
            EXPECT_NEAR(std::abs(s.force[5]), std::abs(moment(z)), 2e-4 * H * L + 1e-4 * std::abs(moment(z)));
            EXPECT_NEAR(s.disp[1], sway(z), 1e-4 * d);
        }
}

// A bar hinged at both ends with nothing along it turns as a rigid body under P-Delta: it
// reads no moment and no deflection from its chord, in tension or compression, whether it is
// a truss member or a frame member with both ends released.
TEST(PDeltaStations, HingedBarThatTurnsReadsNoBending) {
    for (bool truss : {false, true}) {
        SCOPED_TRACE(truss ? "truss member" : "released frame member");
        Builder t;
        t.Section(0.01, 1e-5, 1e-5, 1e-5);
        const int sRod = t.Section(4.9e-4, 1.9e-8, 1.9e-8, 3.8e-8);
        t.m.suppressedDofs[UY] = t.m.suppressedDofs[RX] = t.m.suppressedDofs[RZ] = true;
        const int n1 = t.Node(0, 0, 0), n2 = t.Node(6, 0, 0), n3 = t.Node(0, 0, 4), n4 = t.Node(6, 0, 4);
        t.Member(n1, n3);
        t.Member(n2, n4);
        const int beam = t.Member(n3, n4);
        // In the XZ plane every member bends about its local z.
        t.m.members[beam].release1[5] = t.m.members[beam].release2[5] = true;
        for (auto [i, j] : {std::pair{n1, n4}, std::pair{n2, n3}}) {
            const int rod = truss ? t.Truss(i, j, sRod) : t.Member(i, j, sRod);
            if (!truss) t.m.members[rod].release1[5] = t.m.members[rod].release2[5] = true;
            t.m.members[rod].behaviour = Behaviour::TensionOnly;
        }
        t.Fix(n1, "111000");
        t.Fix(n2, "111000");
        t.Load(n3, UZ, -400);
        t.Load(n4, UZ, -400);
        t.Load(n3, UX, 30);
        t.m.options.pDeltaTolerance = 1e-4;
        t.m.combinations.push_back({"pdelta", {{0, 1.0}}, true});
        const auto r = t.Run();
        const LoadSetResult& c = r.combinations[0];
        const ElementResult& rod = c.members[3];
        ASSERT_EQ(rod.state, 0u);
        const double N = (rod.endForces[6] - rod.endForces[0]) / 2;
        EXPECT_GT(N, 10);
        const Station& s0 = rod.stations.front();
        const Station& s1 = rod.stations.back();
        for (const Station& s : rod.stations) {
            SCOPED_TRACE(s.x);
            for (int k = 3; k < 6; ++k) EXPECT_NEAR(s.force[k], 0, 1e-9 * N);
            const double f = s.x / s1.x;
            for (int k = 1; k < 3; ++k) EXPECT_NEAR(s.disp[k], (1 - f) * s0.disp[k] + f * s1.disp[k], 1e-12);
            EXPECT_NEAR(s.force[0], N, 1e-9 * N);
        }
        // The chord did turn: the nodes sway.
        EXPECT_GT(std::abs(Disp(c, n3, UX)), 1e-3);
        // The columns' tops are hinges: no moment there either.
        for (int col : {0, 1}) EXPECT_NEAR(c.members[col].stations.back().force[5], 0, 1e-6 * 400 * 4);
    }
}

}  // namespace fe::test
