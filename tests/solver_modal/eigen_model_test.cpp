// The eigen solver on whole models: participation, diaphragms, rigid-body modes, failures.
#include <sstream>
#include <string>

#include "libs/zelFEM/solver/FeLoadMass.h"
#include "modal_fixture.h"

namespace {

// A one-storey frame of four columns with masses on the floor (and the columns' own mass).
modal::Model Storey(bool diaphragm)
{
    modal::Model md;
    md.Material(2e11, 0.3, 7850);
    md.Section(0.01, 2e-5, 3e-5, 1e-10);  // torsion of the columns is no part of the comparison
    const double xy[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
    for (auto& p : xy)
        md.Node(p[0], p[1], 0);
    for (auto& p : xy)
        md.Node(p[0], p[1], 3);
    for (int i = 0; i < 4; ++i) {
        md.Fix(i, "111111");
        md.Member(i, i + 4);
        for (int d = 0; d < 3; ++d)
            md.mass[6 * (i + 4) + d] = 1000.0 * (i + 1);
    }
    if (diaphragm) {
        fe::Diaphragm dg;
        dg.id = 1;
        dg.nodes = {4, 5, 6, 7};
        dg.master = 4;
        md.m.diaphragms.push_back(dg);
    } else {
        // Very stiff pinned beams and braces in the floor plane; no mass of their own.
        md.Material(2e16, 0.3, 0);
        md.Section(1, 1, 1, 1);
        const int pairs[6][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 4}, {4, 6}, {5, 7}};
        for (auto& p : pairs)
            md.Member(p[0], p[1], 1, 1, true);
    }
    return md;
}

}  // namespace

TEST(EigenModel, EffectiveMassesOfAllModesSumToOne)
{
    modal::Model md = Storey(false);
    md.mass[6 * 5 + 3] = 50;  // a rotational inertia too
    // Every massed DOF: all modes.
    const fe::EigenResults r = md.Run(100);
    std::array<double, 3> sum {};
    for (const fe::EigenMode& m : r.modes)
        for (int d = 0; d < 3; ++d)
            sum[d] += m.massRatio[d];
    for (int d = 0; d < 3; ++d) {
        EXPECT_GT(r.totalMass[d], 10000);
        EXPECT_NEAR(sum[d], 1.0, 1e-10) << d;
    }
}

TEST(EigenModel, DiaphragmMatchesAFloorOfVeryStiffMembers)
{
    modal::Model rigid = Storey(true), braced = Storey(false);
    const fe::EigenResults a = rigid.Run(3), b = braced.Run(3);
    ASSERT_EQ(a.modes.size(), 3u);
    ASSERT_EQ(b.modes.size(), 3u);
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(a.modes[j].eigenvalue, b.modes[j].eigenvalue, 1e-4 * b.modes[j].eigenvalue) << j + 1;
}

TEST(EigenModel, UnsupportedModelShowsRigidBodyModes)
{
    modal::Model md;
    md.Keep("100000");
    md.Material(1000, 0.3, 0);
    md.Section(1, 1, 1, 1);
    md.Node(0, 0, 0);
    md.Node(1, 0, 0);
    md.Member(0, 1, 0, 0, true);
    md.mass[0] = md.mass[6] = 1;
    const fe::EigenResults r = md.Run(2);
    ASSERT_EQ(r.modes.size(), 2u);
    EXPECT_EQ(r.modes[0].eigenvalue, 0.0);
    EXPECT_NEAR(r.modes[1].eigenvalue, 2000, 1e-6);
}

TEST(EigenModel, FailuresSayWhy)
{
    {
        modal::Model md = Storey(false);
        md.m.materials[0].massDensity = 0;
        std::fill(md.mass.begin(), md.mass.end(), 0.0);
        try {
            md.Run(3);
            FAIL();
        } catch (const fe::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The model has no mass. Add nodal masses, use self weight, or let the frequency analysis "
                      "convert the loads of a load combination to masses.");
        }
    }
    {
        // A column pinned at both ends of a massless mechanism: the top can sway freely.
        modal::Model md;
        md.Keep("101010");
        md.Material(2e11, 0.3, 0);
        md.Section(0.01, 1e-5, 1e-5, 1e-6);
        md.Node(0, 0, 0);
        md.Node(0, 0, 3);
        md.Node(4, 0, 3);
        md.Member(0, 1, 0, 0, true);
        md.Member(1, 2, 0, 0, true);
        md.Fix(0, "111000");
        md.Fix(2, "001000");
        md.mass[6 * 1 + 2] = 10;
        try {
            md.Run(1);
            FAIL();
        } catch (const fe::Error& e) {
            EXPECT_NE(std::string(e.what()).find("unstable at node"), std::string::npos) << e.what();
        }
    }
}

TEST(EigenModel, NoConvergenceWithinTheIterationLimit)
{
    modal::Model md;
    md.Keep("001110");
    md.Material(2e11, 0.3, 7850);
    modal::Plate(md, 12, 1, 0.01);
    for (int i = 0; i <= 12; ++i)
        md.Fix(i, "111111");
    fe::EigenSolver s(md.m, md.mass);
    fe::EigenOptions o;
    o.modes = 12;
    o.krylovSize = 13;
    o.maxRestarts = 1;
    o.tolerance = 1e-14;
    o.denseLimit = 0;
    try {
        s.Run(o);
        FAIL();
    } catch (const fe::Error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Frequency analysis: only ", 0), 0u) << text;
        EXPECT_NE(text.find(" of 12 modes converged within 1 iterations; raise the iteration limit or the "
                            "number of iteration vectors."),
                  std::string::npos)
            << text;
    }
}

TEST(EigenModel, GravityLoadsGatherAtTheNodes)
{
    // A member along x (node 0 to 1) and a 2 x 2 Shell4 beside it; Z up, weight along -Z.
    modal::Model md;
    md.m.options.verticalAxis = 2;
    md.Material(2e11, 0.3, 0);
    md.Section(0.01, 1e-5, 1e-5, 1e-6);
    md.Node(0, 0, 0);
    md.Node(4, 0, 0);
    for (auto [x, y] : {std::pair {10.0, 0.0}, {12.0, 0.0}, {12.0, 2.0}, {10.0, 2.0}})
        md.Node(x, y, 0);
    md.Member(0, 1);
    fe::ShellData d;
    d.id = 1;
    d.thickness = 0.1;
    d.nodes = {2, 3, 4, 5};
    md.m.elements.push_back(std::make_unique<fe::ShellElement>(d));
    fe::LoadCase lc;
    fe::ElementLoad point;
    point.element = 0;
    point.kind = fe::LoadKind::Point;
    point.direction = 2;
    point.relative = true;
    point.a = 0.25;
    point.v1 = -10;
    lc.memberLoads.push_back(point);
    fe::ElementLoad local;  // local y of a horizontal member points up
    local.element = 0;
    local.kind = fe::LoadKind::Line;
    local.axes = fe::LoadAxes::Local;
    local.direction = 1;
    local.relative = true;
    local.a = 0;
    local.b = 1;
    local.v1 = local.v2 = -3;
    lc.memberLoads.push_back(local);
    fe::ElementLoad pressure;
    pressure.element = 0;
    pressure.kind = fe::LoadKind::Surface;
    pressure.axes = fe::LoadAxes::Global;
    pressure.direction = 2;
    pressure.v1 = -2;
    lc.elementLoads.push_back(pressure);
    lc.nodalLoads.push_back({1, 5, 7.0});  // a moment: no weight
    lc.nodalLoads.push_back({1, 0, 7.0});  // across gravity
    lc.nodalLoads.push_back({0, 2, 4.0});  // against gravity
    md.m.loadCases.push_back(lc);
    fe::Combination c;
    c.name = "Mass";
    c.terms = {{0, 2.0}};
    const fe::GravityLoadAtNodes w = fe::GatherGravityLoads(md.m, c, {0, 0, -1});
    EXPECT_NEAR(w.weight[0], 2 * (7.5 + 6), 1e-12);
    EXPECT_NEAR(w.weight[1], 2 * (2.5 + 6), 1e-12);
    for (int n = 2; n < 6; ++n)
        EXPECT_NEAR(w.weight[n], 2 * 2.0, 1e-12) << n;
    EXPECT_EQ(w.ignored, 3);
}

// Seven equal chains of ten masses side by side, each fixed at one end: every frequency of a
// chain seven times over. A single-vector search with few vectors sees each about once, so that
// mode 2 would be the chain's second frequency; the count of eigenvalues below the highest mode
// found tells, and a second search finds the copies.
TEST(EigenModel, RepeatedModesMissedByTheSearchAreFoundAgain)
{
    const double k = 1000, m = 2.5;
    const int chains = 7, links = 10, modes = 2 * chains;
    modal::Model md;
    md.Keep("100000");
    md.Material(k, 0.3, 0);
    md.Section(1, 1, 1, 1);
    for (int c = 0; c < chains; ++c) {
        const int base = md.Node(0, c, 0);
        md.Fix(base, "111111");
        for (int i = 1; i <= links; ++i) {
            const int node = md.Node(i, c, 0);
            md.Member(node - 1, node, 0, 0, true);
            md.mass[6 * node] = m;
        }
    }
    for (int krylov : {0, modes + 1}) {
        SCOPED_TRACE(krylov);
        fe::EigenSolver s(md.m, md.mass);
        std::ostringstream log;
        s.SetLog(&log);
        fe::EigenOptions o;
        o.modes = modes;
        o.krylovSize = krylov;
        o.tolerance = 1e-10;
        o.denseLimit = 0;
        const fe::EigenResults r = s.Run(o);
        ASSERT_EQ(r.modes.size(), static_cast<size_t>(modes));
        for (int j = 0; j < modes; ++j) {
            const int chainMode = 1 + j / chains;
            const double w = 2 * std::sqrt(k / m) * std::sin((2 * chainMode - 1) * modal::kPi / (4 * links + 2));
            EXPECT_NEAR(std::sqrt(r.modes[j].eigenvalue), w, 1e-8 * w) << j + 1;
            EXPECT_LT(r.modes[j].error, 1e-8);
        }
        EXPECT_GE(s.Statistics().sturmCount, chains);
        EXPECT_EQ(log.str().find("Warning"), std::string::npos) << log.str();
        if (krylov) {
            EXPECT_GT(s.Statistics().missedModes, 0);
            EXPECT_NE(log.str().find(" missed by the first search were found by a second one."), std::string::npos)
                << log.str();
        }
    }
}
