// Frames, trusses, offsets, springs, diaphragms and constraints against closed-form answers.

#include <Eigen/Dense>
#include <sstream>

#include "FrameTestModel.h"

namespace fe::test {
namespace {

// Fixed-base portal in the XZ plane, lateral load at beam level. Axial deformation is made
// negligible (huge areas) to compare with slope-deflection.
TEST(PortalFrame, SwayAndBaseMomentsMatchSlopeDeflection) {
    const double h = 3.5, b = 6, H = 40;
    const double Ic = 1e-4, Ib = 3e-4;
    Builder t;
    int sc = t.Section(1e3, Ic, Ic, 1e-4);
    int sb = t.Section(1e3, Ib, Ib, 1e-4);
    int n1 = t.Node(0, 0, 0), n2 = t.Node(0, 0, h), n3 = t.Node(b, 0, h), n4 = t.Node(b, 0, 0);
    t.Member(n1, n2, sc);
    t.Member(n2, n3, sb);
    t.Member(n4, n3, sc);
    t.Fix(n1);
    t.Fix(n4);
    t.Load(n2, UX, H);
    auto r = t.Run().cases[0];
    const double a = kE * Ic / h, be = kE * Ib / b;
    const double sway = H * h * h * (2 * a + 3 * be) / (12 * a * (a + 6 * be));
    const double theta = 3 * a * sway / (h * (2 * a + 3 * be));
    const double mBase = 2 * a * (theta - 3 * sway / h);
    EXPECT_REL(Disp(r, n2, UX), sway, 1e-6);
    EXPECT_REL(Disp(r, n3, UX), sway, 1e-6);
    EXPECT_REL(Reac(r, n1, UX), -H / 2, 1e-6);
    EXPECT_REL(std::abs(Reac(r, n1, RY)), std::abs(mBase), 1e-6);
    EXPECT_REL(std::abs(Reac(r, n4, RY)), std::abs(mBase), 1e-6);
    EXPECT_REL(std::abs(Disp(r, n2, RY)), theta, 1e-6);
}

// Statically determinate tripod with a general load: bar forces by statics, apex displacement
// by compatibility.
TEST(SpaceTruss, TripodForcesAndApexDisplacement) {
    Builder t;
    const double A = 2e-3;
    t.Section(A, 0, 0, 0);
    Eigen::Vector3d apex(0.3, -0.2, 4);
    Eigen::Vector3d base[3] = {{3, 0, 0}, {-1.5, 2.6, 0}, {-1.2, -2.4, 0.5}};
    int top = t.Node(apex.x(), apex.y(), apex.z());
    for (auto& p : base) {
        int n = t.Node(p.x(), p.y(), p.z());
        t.Fix(n, "111000");
        t.Truss(n, top);
    }
    Eigen::Vector3d P(12, -7, -30);
    for (int d = 0; d < 3; ++d) t.Load(top, d, P(d));
    auto r = t.Run().cases[0];
    Eigen::Matrix3d D;
    Eigen::Vector3d len;
    for (int i = 0; i < 3; ++i) {
        Eigen::Vector3d v = apex - base[i];
        len(i) = v.norm();
        D.col(i) = v / len(i);  // bar axis, base to apex
    }
    // At the apex: sum of bar forces on the node + P = 0; a tension bar pulls the apex back.
    Eigen::Vector3d N = D.colPivHouseholderQr().solve(P);
    Eigen::Vector3d elong = N.cwiseProduct(len) / (kE * A);
    Eigen::Vector3d u = D.transpose().colPivHouseholderQr().solve(elong);
    for (int i = 0; i < 3; ++i) {
        EXPECT_REL(r.members[i].stations[3].force[0], N(i), 1e-6) << i;
        EXPECT_REL(Disp(r, top, i), u(i), 1e-6) << i;
    }
}

// Cantilever whose last part is a rigid offset: the flexible part takes the load and the moment
// of the arm, and the node follows the rotation of the flexible end.
TEST(RigidOffset, CantileverWithRigidArmAtTheTip) {
    const double L = 3, e = 0.8, P = 15, I = 5e-5;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    int a = t.Node(0, 0, 0), b = t.Node(L + e, 0, 0);
    int m = t.Member(a, b);
    t.m.members[m].offset2 = {-e, 0, 0};
    t.Fix(a);
    t.Load(b, UZ, -P);
    auto r = t.Run().cases[0];
    const double EI = kE * I;
    const double dEnd = P * L * L * L / (3 * EI) + P * e * L * L / (2 * EI);
    const double tEnd = P * L * L / (2 * EI) + P * e * L / EI;
    EXPECT_REL(Disp(r, b, UZ), -(dEnd + tEnd * e), 1e-6);
    EXPECT_REL(Disp(r, b, RY), tEnd, 1e-6);
    EXPECT_REL(Reac(r, a, RY), -P * (L + e), 1e-6);
    EXPECT_REL(r.members[0].stations.back().disp[1], -dEnd, 1e-6);
    EXPECT_NEAR(r.members[0].stations.back().force[5], -P * e, 1e-6 * P * e);
}

TEST(NodalSpring, CantileverPropppedByASpring) {
    const double L = 4, P = 10, I = 8e-5, ks = 500;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    int a = t.Node(0, 0, 0), b = t.Node(L, 0, 0);
    t.Member(a, b);
    t.Fix(a);
    NodalSpring s;
    s.node = b;
    s.k[6 * UZ + UZ] = ks;
    t.m.springs.push_back(s);
    t.Load(b, UZ, -P);
    auto r = t.Run().cases[0];
    const double d = P / (ks + 3 * kE * I / (L * L * L));
    EXPECT_REL(Disp(r, b, UZ), -d, 1e-6);
    EXPECT_REL(Reac(r, b, UZ), ks * d, 1e-6);
    EXPECT_REL(Reac(r, a, UZ), P - ks * d, 1e-6);
}

TEST(NodalSpring, CoupledAndCompressionOnly) {
    // A lone node on a coupled spring: u = K^-1 F.
    Builder t;
    int n = t.Node(1, 2, 3);
    NodalSpring s;
    s.node = n;
    Eigen::Matrix<double, 6, 6> K = Eigen::Matrix<double, 6, 6>::Identity() * 100;
    K(0, 1) = K(1, 0) = 30;
    K(2, 5) = K(5, 2) = -20;
    for (int i = 0; i < 36; ++i) s.k[i] = K(i / 6, i % 6);
    t.m.springs.push_back(s);
    Eigen::Matrix<double, 6, 1> F;
    F << 1, 2, 3, 4, 5, 6;
    for (int d = 0; d < 6; ++d) t.Load(n, d, F(d));
    // A second node on a compression-only spring, pulled up: the spring lets go and the
    // parallel linear spring alone holds it.
    int m = t.Node(5, 0, 0);
    NodalSpring c;
    c.node = m;
    for (int d = 0; d < 6; ++d) c.k[7 * d] = 1000;
    c.behaviour[UZ] = Behaviour::CompressionOnly;
    t.m.springs.push_back(c);
    NodalSpring lin;
    lin.node = m;
    lin.k[7 * UZ] = 10;
    t.m.springs.push_back(lin);
    t.Load(m, UZ, 5);
    int down = t.AddCase("down");
    t.Load(m, UZ, -5, down);
    auto r = t.Run();
    Eigen::Matrix<double, 6, 1> u = K.ldlt().solve(F);
    for (int d = 0; d < 6; ++d) EXPECT_REL(Disp(r.cases[0], n, d), u(d), 1e-9);
    EXPECT_REL(Disp(r.cases[0], m, UZ), 5.0 / 10, 1e-9);
    EXPECT_REL(Disp(r.cases[1], m, UZ), -5.0 / 1010, 1e-9);
}

// Four cantilever columns tied at the top by a rigid diaphragm, loaded off centre: the floor
// translates and twists as one body.
TEST(Diaphragm, FloorTranslatesAndTwistsRigidly) {
    const double h = 3, bx = 6, by = 4, H = 100, e = 0.7, I = 2e-4, Jc = 1e-4;
    Builder t;
    t.Section(0.02, I, I, Jc);
    int master = t.Node(0, 0, h);
    std::vector<int> tops;
    Diaphragm dg;
    dg.master = master;
    for (double x : {-bx / 2, bx / 2})
        for (double y : {-by / 2, by / 2}) {
            int base = t.Node(x, y, 0), top = t.Node(x, y, h);
            t.Member(base, top);
            t.Fix(base);
            tops.push_back(top);
            dg.nodes.push_back(top);
        }
    t.m.diaphragms.push_back(dg);
    t.Load(master, UX, H);
    t.Load(master, RZ, -H * e);  // the load acting at y = e
    auto r = t.Run().cases[0];
    const double k = 3 * kE * I / (h * h * h);
    const double G = kE / (2 * (1 + kNu));
    const double kt = 4 * k * (bx * bx / 4 + by * by / 4) + 4 * G * Jc / h;
    const double ux = H / (4 * k), rz = -H * e / kt;
    EXPECT_REL(Disp(r, master, UX), ux, 1e-6);
    EXPECT_REL(Disp(r, master, RZ), rz, 1e-6);
    for (int n : tops) {
        const Vec3& x = t.m.nodes[n].x;
        EXPECT_REL(Disp(r, n, UX), ux - rz * x[1], 1e-6);
        EXPECT_REL(Disp(r, n, UY), rz * x[0], 1e-6);
        EXPECT_REL(Disp(r, n, RZ), rz, 1e-6);
    }
}

// One-bay braced panel of truss members with both diagonals tension-only: the compression
// diagonal drops out and the panel is statically determinate.
TEST(TensionOnly, XBraceCompressionDiagonalDropsOut) {
    const double b = 4, h = 3, H = 25, A = 1e-3;
    Builder t;
    t.Section(A, 0, 0, 0);
    t.m.suppressedDofs[UY] = true;
    int n1 = t.Node(0, 0, 0), n2 = t.Node(b, 0, 0), n3 = t.Node(b, 0, h), n4 = t.Node(0, 0, h);
    t.Fix(n1, "111000");
    t.Fix(n2, "111000");
    t.Truss(n1, n4);
    t.Truss(n2, n3);
    t.Truss(n4, n3);
    int d13 = t.Truss(n1, n3), d24 = t.Truss(n2, n4);
    t.m.members[d13].behaviour = Behaviour::TensionOnly;
    t.m.members[d24].behaviour = Behaviour::TensionOnly;
    t.Load(n4, UX, H);
    t.m.combinations.push_back({"reverse", {{0, -1.0}}, false});
    auto r = t.Run();
    const double Ld = std::hypot(b, h);
    const double delta = H / (kE * A) * (std::pow(Ld / b, 2) * Ld + std::pow(h / b, 2) * h + b);
    const auto& c = r.cases[0];
    EXPECT_EQ(c.members[d24].state, 1u);
    EXPECT_EQ(c.members[d13].state, 0u);
    EXPECT_GT(c.iterations, 1);
    EXPECT_REL(c.members[d13].stations[0].force[0], H * Ld / b, 1e-6);
    EXPECT_NEAR(c.members[d24].stations[0].force[0], 0, 1e-9);
    EXPECT_REL(Disp(c, n4, UX), delta, 1e-6);
    // Reversed load: the other diagonal works.
    const auto& rev = r.combinations[0];
    EXPECT_EQ(rev.members[d13].state, 1u);
    EXPECT_EQ(rev.members[d24].state, 0u);
    EXPECT_REL(Disp(rev, n4, UX), -H / (kE * A) * (std::pow(Ld / b, 2) * Ld + std::pow(h / b, 2) * h), 1e-6);
}

TEST(TensionOnly, IterationLimitGivesAClearMessage) {
    Builder t;
    t.Section(1e-3, 0, 0, 0);
    t.m.suppressedDofs[UY] = true;
    int n1 = t.Node(0, 0, 0), n2 = t.Node(4, 0, 0), n3 = t.Node(4, 0, 3), n4 = t.Node(0, 0, 3);
    t.Fix(n1, "111000");
    t.Fix(n2, "111000");
    t.Truss(n1, n4);
    t.Truss(n2, n3);
    t.Truss(n4, n3);
    t.m.members[t.Truss(n1, n3)].behaviour = Behaviour::TensionOnly;
    t.m.members[t.Truss(n2, n4)].behaviour = Behaviour::TensionOnly;
    t.Load(n4, UX, 10);
    t.m.options.maxIterations = 1;
    try {
        StaticSolver(t.m).Run();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("did not converge in 1 iterations for load case LC1"),
                  std::string::npos)
            << e.what();
    }
}

// Cantilever column under axial compression and a lateral tip load: P-Delta amplifies the sway
// by about 1 / (1 - P / Pcr).
TEST(PDelta, CantileverAmplification) {
    const double L = 5, I = 1e-5, H = 1;
    const double Pcr = M_PI * M_PI * kE * I / (4 * L * L);
    const double P = 0.2 * Pcr;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    const int nEl = 8;
    std::vector<int> n;
    for (int i = 0; i <= nEl; ++i) n.push_back(t.Node(0, 0, L * i / nEl));
    for (int i = 0; i < nEl; ++i) t.Member(n[i], n[i + 1]);
    t.Fix(n[0]);
    t.Load(n.back(), UZ, -P);
    int lat = t.AddCase("H");
    t.Load(n.back(), UX, H, lat);
    t.m.options.pDeltaTolerance = 1e-4;
    t.m.combinations.push_back({"linear", {{0, 1.0}, {lat, 1.0}}, false});
    t.m.combinations.push_back({"pdelta", {{0, 1.0}, {lat, 1.0}}, true});
    auto r = t.Run();
    const double lin = Disp(r.combinations[0], n.back(), UX);
    EXPECT_REL(lin, H * L * L * L / (3 * kE * I), 1e-6);
    const double pd = Disp(r.combinations[1], n.back(), UX);
    EXPECT_REL(pd / lin, 1 / (1 - P / Pcr), 0.01);
    EXPECT_GT(r.combinations[1].iterations, 2);
}

TEST(Constraints, EqualDofTiesTwoCantileverTips) {
    const double L = 3, P = 12, I = 4e-5;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    int a1 = t.Node(0, 0, 0), b1 = t.Node(L, 0, 0), a2 = t.Node(0, 1, 0), b2 = t.Node(L, 1, 0);
    t.Member(a1, b1);
    t.Member(a2, b2);
    t.Fix(a1);
    t.Fix(a2);
    t.m.constraints.push_back({1, {{b1, UZ, 1.0}, {b2, UZ, -1.0}}});
    t.Load(b1, UZ, -P);
    auto r = t.Run().cases[0];
    const double d = P * L * L * L / (2 * 3 * kE * I);
    EXPECT_REL(Disp(r, b1, UZ), -d, 1e-6);
    EXPECT_REL(Disp(r, b2, UZ), -d, 1e-6);
    EXPECT_REL(r.constraintForces[6 * b2 + UZ], -P / 2, 1e-6);
}

// A bar along X held at its far end by a roller on a plane whose normal is n: under a vertical
// load the node slides along the plane, only the bar resisting.
TEST(Constraints, InclinedRoller) {
    const double L = 2, A = 1e-3, P = 10, ang = 0.6;
    Builder t;
    t.Section(A, 0, 0, 0);
    t.m.suppressedDofs[UY] = true;
    int a = t.Node(0, 0, 0), b = t.Node(L, 0, 0);
    t.Truss(a, b);
    t.Fix(a, "111000");
    Support s;
    s.node = b;
    s.inclined = true;
    s.axes = {Vec3{std::cos(ang), 0, std::sin(ang)}, Vec3{0, 1, 0},
              Vec3{-std::sin(ang), 0, std::cos(ang)}};
    s.fixed[0] = true;
    t.m.supports.push_back(s);
    t.Load(b, UZ, P);
    auto r = t.Run().cases[0];
    const double k = kE * A / L;
    const double sl = P * std::cos(ang) / (k * std::sin(ang) * std::sin(ang));
    EXPECT_REL(Disp(r, b, UX), -sl * std::sin(ang), 1e-6);
    EXPECT_REL(Disp(r, b, UZ), sl * std::cos(ang), 1e-6);
}

TEST(Failure, MechanismNamesNodeAndDof) {
    Builder t;
    t.Section(0.01, 1e-5, 1e-5, 1e-5);
    int a = t.Node(0, 0, 0), b = t.Node(3, 0, 0), c = t.Node(6, 0, 0);
    t.Member(a, b);
    int m2 = t.Member(b, c);
    t.m.members[m2].release1 = {false, false, false, false, true, true};
    t.Fix(a, "111000");  // pinned: the chain turns about the support
    t.Fix(c, "001000");
    t.Load(b, UZ, -1);
    try {
        StaticSolver(t.m).Run();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("is unstable at node"), std::string::npos) << e.what();
        EXPECT_GT(e.NodeId(), 0);
        EXPECT_GE(e.Dof(), 0);
    }
}

TEST(Failure, InvalidInputIsReportedBeforeAssembly) {
    struct Case {
        const char* name;
        void (*spoil)(Builder&);
        const char* message;
    } cases[] = {
        {"zero length", [](Builder& t) { t.m.nodes[1].x = t.m.nodes[0].x; }, "Member 1 has zero length"},
        {"no section", [](Builder& t) { t.m.members[0].section = -1; }, "Member 1 has no section"},
        {"no material", [](Builder& t) { t.m.members[0].material = 5; }, "Member 1 has no material"},
        {"bad node", [](Builder& t) { t.m.members[0].node2 = 9; }, "refers to a node that does not exist"},
        {"settlement on free DOF",
         [](Builder& t) { t.m.loadCases[0].displacements.push_back({1, UZ, 0.1}); },
         "not restrained"},
        {"load on nothing", [](Builder& t) { t.Load(t.Node(9, 9, 9), UX, 1); }, "is unstable at node 3, DOF X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder t;
        t.Section(0.01, 1e-5, 1e-5, 1e-5);
        int a = t.Node(0, 0, 0), b = t.Node(3, 0, 0);
        t.Member(a, b);
        t.Fix(a);
        c.spoil(t);
        try {
            StaticSolver(t.m).Run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Solver, CombinationsAddCaseResultsAndLogEquilibrium) {
    Builder t;
    t.Section(0.01, 1e-5, 2e-5, 1e-5);
    int a = t.Node(0, 0, 0), b = t.Node(3, 0, 1);
    int m = t.Member(a, b);
    t.Fix(a);
    t.Load(b, UY, 3);
    int c2 = t.AddCase("W");
    t.LineLoad(m, LoadAxes::Global, UZ, -2, NAN, 0, 1, c2);
    t.m.combinations.push_back({"1.2D+1.6W", {{0, 1.2}, {c2, 1.6}}, false});
    std::ostringstream log;
    std::vector<std::string> progress;
    StaticSolver s(t.m);
    s.SetLog(&log);
    s.SetProgress([&](const std::string& l) { progress.push_back(l); });
    auto r = s.Run();
    for (int i = 0; i < 12; ++i) {
        double expect = 1.2 * r.cases[0].displacements[i] + 1.6 * r.cases[1].displacements[i];
        EXPECT_NEAR(r.combinations[0].displacements[i], expect, 1e-12 + 1e-9 * std::abs(expect));
    }
    for (int k = 0; k < 11; ++k) {
        double expect = 1.2 * r.cases[0].members[0].stations[k].force[5] +
                        1.6 * r.cases[1].members[0].stations[k].force[5];
        EXPECT_NEAR(r.combinations[0].members[0].stations[k].force[5], expect, 1e-9);
    }
    EXPECT_EQ(s.Statistics().factorizations, 1);
    EXPECT_NE(log.str().find("Equilibrium of load combination 1.2D+1.6W"), std::string::npos);
    EXPECT_FALSE(progress.empty());
}

}  // namespace
}  // namespace fe::test

namespace fe::test {
namespace {

// A heated tension-only tie against a spring: the expansion would compress it, so it goes
// slack, until a load pulls hard enough to bring it back into tension.
TEST(TensionOnly, HeatedTieAgainstASpring) {
    const double A = 1e-3, dT = 40, L = 3, ks = 1e4;
    const double kt = kE * A / L, d0 = 1.2e-5 * dT * L;
    Builder t;
    t.Section(A, 0, 0, 0);
    int a = t.Node(0, 0, 0), b = t.Node(L, 0, 0);
    int m = t.Truss(a, b);
    t.m.members[m].behaviour = Behaviour::TensionOnly;
    t.Fix(a, "111000");
    t.Fix(b, "011000");
    NodalSpring sp;
    sp.node = b;
    sp.k[0] = ks;
    t.m.springs.push_back(sp);
    ElementLoad l;
    l.kind = LoadKind::Thermal;
    l.element = m;
    l.v1 = dT;
    t.m.loadCases[0].memberLoads.push_back(l);
    int pull = t.AddCase("pull");
    t.m.loadCases[pull].memberLoads.push_back(l);
    const double P = 3 * ks * d0;
    t.Load(b, UX, P, pull);
    auto r = t.Run();
    EXPECT_EQ(r.cases[0].members[m].state, 1u);
    EXPECT_NEAR(r.cases[0].members[m].stations[0].force[0], 0, 1e-9);
    EXPECT_NEAR(Disp(r.cases[0], b, UX), 0, 1e-15);
    EXPECT_EQ(r.cases[1].members[m].state, 0u);
    const double u = (P + kt * d0) / (kt + ks);
    EXPECT_REL(Disp(r.cases[1], b, UX), u, 1e-9);
    EXPECT_REL(r.cases[1].members[m].stations[0].force[0], kt * (u - d0), 1e-9);
}

}  // namespace
}  // namespace fe::test

namespace fe::test {
namespace {

// A settlement along a DOF that the model type suppresses cannot apply; it is reported in the
// log instead of failing the run or moving the structure.
TEST(Solver, SettlementOnASuppressedDofIsLoggedAndIgnored) {
    Builder t;
    t.Section(0.01, 1e-5, 1e-5, 1e-5);
    t.m.suppressedDofs[UY] = t.m.suppressedDofs[RX] = t.m.suppressedDofs[RZ] = true;
    int a = t.Node(0, 0, 0), b = t.Node(3, 0, 0);
    t.Member(a, b);
    t.Fix(a);
    t.Fix(b);
    t.m.loadCases[0].displacements = {{b, UY, 0.01}, {b, UZ, -0.01}};
    std::ostringstream log;
    StaticSolver s(t.m);
    s.SetLog(&log);
    auto r = s.Run().cases[0];
    EXPECT_EQ(Disp(r, b, UY), 0);
    EXPECT_REL(Disp(r, b, UZ), -0.01, 1e-12);
    EXPECT_NE(log.str().find("prescribed displacement at node 2, DOF Y is not applied"), std::string::npos)
        << log.str();
    EXPECT_EQ(log.str().find("DOF Z is not applied"), std::string::npos);
}

}  // namespace
}  // namespace fe::test

#include "libs/zelFEM/solver/FeDistributedSpring.h"

namespace fe::test {
namespace {

// A long beam on an elastic foundation under a central point load (Hetényi): deflection
// P lambda / (2 k) and moment P / (4 lambda) under the load, lambda = (k / 4EI)^(1/4).
TEST(LineSprings, LongBeamOnElasticFoundation) {
    const double L = 40, I = 5e-5, kf = 1000, P = 50;
    const int nEl = 160;
    Builder t;
    t.Section(0.01, I, I, 1e-5);
    std::vector<int> n;
    for (int i = 0; i <= nEl; ++i) n.push_back(t.Node(L * i / nEl - L / 2, 0, 0));
    for (int i = 0; i < nEl; ++i) {
        t.Member(n[i], n[i + 1]);
        t.m.elements.push_back(std::make_unique<LineSpringElement>(
            i + 1, n[i], n[i + 1], std::array<double, 3>{kf, kf, kf}, std::array<Behaviour, 3>{}));
    }
    t.Fix(n[0], "000100");  // turning about its own axis is the only thing the springs leave free
    t.Load(n[nEl / 2], UZ, -P);
    auto r = t.Run().cases[0];
    const double lambda = std::pow(kf / (4 * kE * I), 0.25);
    EXPECT_REL(Disp(r, n[nEl / 2], UZ), -P * lambda / (2 * kf), 1e-5);
    // The member's end moment leaves out the foundation's share over the member: O(h^2).
    EXPECT_REL(r.members[nEl / 2].stations[0].force[5], P / (4 * lambda), 3e-3);
}

}  // namespace
}  // namespace fe::test

namespace fe::test {
namespace {

// Failures that only the nonlinear runs meet say so.
TEST(Failure, BucklingUnderPDeltaAndSlackTies) {
    {
        // A pinned-base column held at the top by a tension-only tie pushed toward the tie's
        // anchor: the tie goes slack and nothing holds the column. The case alone is marked
        // unsolved; a combination of it is refused.
        Builder t;
        t.Section(0.01, 1e-5, 1e-5, 1e-5);
        t.m.suppressedDofs[UY] = t.m.suppressedDofs[RX] = t.m.suppressedDofs[RZ] = true;
        int a = t.Node(0, 0, 0), b = t.Node(0, 0, 3), c = t.Node(4, 0, 3);
        t.Member(a, b);
        int tie = t.Truss(b, c);
        t.m.members[tie].behaviour = Behaviour::TensionOnly;
        t.Fix(a, "111000");
        t.Fix(c, "111000");
        t.Load(b, UX, 5);
        const StaticResults alone = StaticSolver(t.m).Run();
        ASSERT_EQ(alone.cases.size(), 1u);
        EXPECT_NE(alone.cases[0].unsolved.find("is unstable at node"), std::string::npos) << alone.cases[0].unsolved;
        EXPECT_NE(alone.cases[0].unsolved.find("went slack are out"), std::string::npos) << alone.cases[0].unsolved;
        t.m.combinations.push_back({"C1", {{0, 1.0}}, false});
        try {
            StaticSolver(t.m).Run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("is unstable at node"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("went slack are out (load combination C1)"), std::string::npos)
                << e.what();
        }
    }
    {
        // A cantilever column loaded beyond its buckling load.
        const double L = 3, I = 1e-5;
        const double Pcr = M_PI * M_PI * kE * I / (4 * L * L);
        Builder t;
        t.Section(0.01, I, I, 1e-5);
        int a = t.Node(0, 0, 0), b = t.Node(0, 0, L / 2), c = t.Node(0, 0, L);
        t.Member(a, b);
        t.Member(b, c);
        t.Fix(a);
        t.Load(c, UZ, -1.5 * Pcr);
        t.Load(c, UX, 1);
        t.m.combinations.push_back({"P-Delta", {{0, 1.0}}, true});
        try {
            StaticSolver(t.m).Run();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("buckling"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace fe::test
