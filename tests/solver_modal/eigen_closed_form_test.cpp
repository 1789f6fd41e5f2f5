// The eigen solver against closed forms and published benchmark values.
#include <algorithm>
#include <string>

#include "modal_fixture.h"

using modal::kPi;

// Fixed-free chain of 10 equal masses and springs: springs as truss members along x.
TEST(EigenClosedForm, ChainOfTenMassesAndSprings)
{
    const double k = 1000, m = 2.5;
    modal::Model md;
    md.Keep("100000");
    md.Material(k, 0.3, 0);  // EA / L = k with A = L = 1
    md.Section(1, 1, 1, 1);
    for (int i = 0; i <= 10; ++i)
        md.Node(i, 0, 0);
    for (int i = 0; i < 10; ++i)
        md.Member(i, i + 1, 0, 0, true);
    md.Fix(0, "111111");
    for (int i = 1; i <= 10; ++i)
        md.mass[6 * i] = m;
    // The chain has ten moving masses, so the first pass asks for all ten modes and the pass with
    // 0 for the lowest six; both must meet the same formula.
    for (int dense : {200, 0}) {
        SCOPED_TRACE(dense);
        const int modes = dense ? 10 : 6;
        const fe::EigenResults r = md.Run(modes, dense);
        ASSERT_EQ(r.modes.size(), static_cast<size_t>(modes));
        for (int j = 1; j <= modes; ++j) {
            // 42 is 2 (2n + 1) for n = 10 masses. With sqrt(k / m) = 20, mode 1 comes to 40 sin(pi
            // / 42), about 2.99 rad/s. The eigenvalue is w^2, hence the root taken before
            // comparing.
            const double w = 2 * std::sqrt(k / m) * std::sin((2 * j - 1) * kPi / 42);
            EXPECT_NEAR(std::sqrt(r.modes[j - 1].eigenvalue), w, 1e-8 * w) << j;
            EXPECT_LT(r.modes[j - 1].error, 1e-8);
        }
    }
}

TEST(EigenClosedForm, TwoStoreyShearBuilding)
{
    // Storeys as axial springs: k1 = 2k, k2 = k, m1 = 2m, m2 = m give w^2 = k / 2m and 2k / m.
    const double k = 4000, m = 10;
    modal::Model md;
    md.Keep("001000");
    // With E = 1 and storeys 1 long, a section's area is its spring stiffness: 8000 for the lower
    // storey and 4000 for the upper, which gives the eigenvalues 200 and 800.
    md.Material(1, 0.3, 0);
    md.Section(2 * k, 1, 1, 1);
    md.Section(k, 1, 1, 1);
    for (int i = 0; i <= 2; ++i)
        md.Node(0, 0, i);
    md.Member(0, 1, 0, 0, true);
    md.Member(1, 2, 0, 1, true);
    md.Fix(0, "111111");
    md.mass[6 * 1 + 2] = 2 * m;
    md.mass[6 * 2 + 2] = m;
    const fe::EigenResults r = md.Run(2);
    ASSERT_EQ(r.modes.size(), 2u);
    EXPECT_NEAR(r.modes[0].eigenvalue, k / (2 * m), 1e-8 * k / m);
    EXPECT_NEAR(r.modes[1].eigenvalue, 2 * k / m, 1e-8 * k / m);
    // Mode 1: both floors move the same way, the top one twice as far.
    EXPECT_NEAR(r.modes[0].shape[6 * 2 + 2] / r.modes[0].shape[6 * 1 + 2], 2.0, 1e-8);
}

// Euler-Bernoulli beams of 20 members in the XZ plane: lowest three bending modes.
TEST(EigenClosedForm, CantileverAndSimplySupportedBeams)
{
    const double E = 2e11, rho = 7850, L = 4, b = 0.05, h = 0.1;
    const double A = b * h, I = b * h * h * h / 12;
    // A mode's frequency is (beta L)^2 c. Here c is about 9.107 rad/s, so the cantilever's first
    // mode lies near 1.875104^2 c = 32.0 rad/s.
    const double c = std::sqrt(E * I / (rho * A * std::pow(L, 4)));
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        double betaL[3];
    } cases[] = {
        {"cantilever", "111111", "000000", {1.875104, 4.694091, 7.854757}},
        {"simply supported", "111000", "011000", {kPi, 2 * kPi, 3 * kPi}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        modal::Model md;
        // The x translation stays in the model beside z and the rotation about y, so axial modes
        // exist too. The first lies near 1982 rad/s, above the third bending mode of either beam
        // (about 562 and 809), so the lowest three are all bending.
        md.Keep("101010");
        md.Material(E, 0.3, rho);
        md.Section(A, I, I, 1e-6);
        for (int i = 0; i <= 20; ++i)
            md.Node(L * i / 20, 0, 0);
        for (int i = 0; i < 20; ++i)
            md.Member(i, i + 1);
        md.Fix(0, cs.start);
        md.Fix(20, cs.end);
        const fe::EigenResults r = md.Run(3, 0);
        ASSERT_EQ(r.modes.size(), 3u);
        for (int j = 0; j < 3; ++j) {
            const double w = cs.betaL[j] * cs.betaL[j] * c;
            EXPECT_NEAR(std::sqrt(r.modes[j].eigenvalue), w, 0.01 * w) << j + 1;
        }
    }
}

TEST(EigenClosedForm, SquarePlatesSimplySupportedAndClamped)
{
    // omega = lambda^2 / a^2 sqrt(D / (rho t)); lambda^2 = 2 pi^2 (simply supported), 35.99.
    const double E = 2e11, nu = 0.3, rho = 7850, a = 1, t = 0.01, n = 16;
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    for (bool clamped : {false, true}) {
        SCOPED_TRACE(clamped ? "clamped" : "simply supported");
        modal::Model md;
        md.Keep("001110");
        md.Material(E, nu, rho);
        modal::Plate(md, n, a, t);
        // Nodes run row by row, n + 1 = 17 to a row: i = 16, j = 1 is node 33. n is a double, but
        // whole numbers this small stay exact. Simply supported edges keep their rotations free.
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                if (i == 0 || j == 0 || i == n || j == n)
                    md.Fix(j * (n + 1) + i, clamped ? "111111" : "111000");
        const fe::EigenResults r = md.Run(1);
        ASSERT_EQ(r.modes.size(), 1u);
        const double lambda2 = clamped ? 35.99 : 2 * kPi * kPi;
        // The root is about 15.27, so the expected values are near 301.5 rad/s simply supported
        // and 549.7 rad/s clamped.
        const double w = lambda2 / (a * a) * std::sqrt(D / (rho * t));
        EXPECT_NEAR(std::sqrt(r.modes[0].eigenvalue), w, 0.02 * w);
    }
}

// NAFEMS FV2: pin-ended double cross, eight arms of 5 m at 45 degrees, in plane.
TEST(EigenClosedForm, NafemsPinEndedDoubleCross)
{
    modal::Model md;
    md.Keep("110001");
    md.Material(200e9, 0.3, 8000);
    const double s = 0.125;
    md.Section(s * s, std::pow(s, 4) / 12, std::pow(s, 4) / 12, 0.1406 * std::pow(s, 4));
    const int centre = md.Node(0, 0, 0);
    const int perArm = 10;
    for (int arm = 0; arm < 8; ++arm) {
        const double angle = arm * kPi / 4;
        // Each arm starts again from the one centre node, which is all that joins the eight arms.
        int previous = centre;
        for (int k = 1; k <= perArm; ++k) {
            const double r = 5.0 * k / perArm;
            const int node = md.Node(r * std::cos(angle), r * std::sin(angle), 0);
            md.Member(previous, node);
            previous = node;
        }
        // previous is now the arm's outer node; holding x and y but not the rotation makes it a
        // pin.
        md.Fix(previous, "110000");
    }
    // Two groups of eight modes, one mode per arm. When all arms turn the same way at the centre,
    // each acts as a beam pinned at both ends: 11.336 Hz, then four times that. In the other seven
    // the centre hardly moves, so the arms act as pinned-clamped beams.
    const fe::EigenResults r = md.Run(16, 0);
    ASSERT_EQ(r.modes.size(), 16u);
    const double expected[16] = {11.336, 17.709, 17.709, 17.709, 17.709, 17.709, 17.709, 17.709,
                                 45.345, 57.390, 57.390, 57.390, 57.390, 57.390, 57.390, 57.390};
    // Modes are compared by position, so a single missed copy of 17.709 Hz would put 45.345 Hz in
    // place 8 and fail.
    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR(modal::Hz(r.modes[j]), expected[j], 0.01 * expected[j]) << j + 1;
}

TEST(EigenClosedForm, SquareTubeCantileverHasTwoEqualBendingModes)
{
    modal::Model md;
    md.Material(2e11, 0.3, 7850);
    const double I = (std::pow(0.1, 4) - std::pow(0.09, 4)) / 12;
    md.Section(0.1 * 0.1 - 0.09 * 0.09, I, I, 2 * I);
    for (int i = 0; i <= 10; ++i)
        md.Node(0, 0, 0.3 * i);
    for (int i = 0; i < 10; ++i)
        md.Member(i, i + 1);
    md.Fix(0, "111111");
    // The lowest four are two bending pairs, near 77 and 480 rad/s; the first axial mode is far
    // above, near 2640.
    const fe::EigenResults r = md.Run(4, 0);
    ASSERT_EQ(r.modes.size(), 4u);
    EXPECT_NEAR(r.modes[0].eigenvalue, r.modes[1].eigenvalue, 1e-8 * r.modes[0].eigenvalue);
    EXPECT_NEAR(r.modes[2].eigenvalue, r.modes[3].eigenvalue, 1e-8 * r.modes[2].eigenvalue);
    // The pair spans both bending planes: one moves along x, the other along y.
    const auto tipX = [&](int j) { return std::abs(r.modes[j].shape[6 * 10 + 0]); };
    const auto tipY = [&](int j) { return std::abs(r.modes[j].shape[6 * 10 + 1]); };
    EXPECT_GT(std::hypot(tipX(0), tipX(1)), 0);
    EXPECT_GT(std::hypot(tipY(0), tipY(1)), 0);
    // Equal eigenvalues leave the pair's directions in the xy plane open, so one mode's tip
    // movement proves nothing. The sum of squares over the pair does not depend on the angle: tips
    // (cos q, sin q) and (-sin q, cos q) give 1 for x and 1 for y.
    EXPECT_NEAR(tipX(0) * tipX(0) + tipX(1) * tipX(1), tipY(0) * tipY(0) + tipY(1) * tipY(1),
                1e-6 * (tipX(0) * tipX(0) + tipX(1) * tipX(1)));
}
