// Combinations of a linear model are summed from their cases' results; they must equal the
// solution of the same loads applied as one case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "FrameTestModel.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace fe::test {
namespace {

// A frame standing on a shell slab: members with line and point loads, a spring, a
// settlement, shells with pressure and temperature, self weight. Case `lc` takes every load
// of case A times fa and of case B times fb.
void AddLoads(Builder& b, int lc, double fa, double fb, int slab0) {
    b.Load(2, 0, 15.0 * fa, lc);
    b.LineLoad(0, LoadAxes::Global, 1, -4.0 * fa, -7.0 * fa, 0, 1, lc);
    b.m.loadCases[lc].selfWeight = {0, 0, -1.0 * fa};
    b.PointLoad(1, LoadAxes::Local, 2, 9.0 * fb, 0.3, lc);
    for (int e = 0; e < 4; ++e) {
        ElementLoad l;
        l.element = e;
        l.kind = LoadKind::Surface;
        l.direction = 2;
        l.v1 = -3.0 * fb;
        b.m.loadCases[lc].elementLoads.push_back(l);
        l.kind = LoadKind::Thermal;
        l.v1 = 12.0 * fb * (e + 1);
        b.m.loadCases[lc].elementLoads.push_back(l);
    }
    b.m.loadCases[lc].displacements.push_back({slab0, 2, -0.002 * fb});
}

Builder MixedModel() {
    Builder b;
    b.m.loadCases[0].name = "A";
    b.AddCase("B");
    b.AddCase("Together");
    // 3 x 3 slab nodes at z = 0, a column from its centre up to z = 3 and a cantilever.
    const int slab0 = static_cast<int>(b.m.nodes.size());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) b.Node(2.0 * i, 2.0 * j, 0);
    const int top = b.Node(2, 2, 3), tip = b.Node(4, 2, 3.5);
    const int sec = b.Section(0.01, 8e-5, 4e-5, 1e-6);
    b.Member(slab0 + 4, top, sec);
    b.Member(top, tip, sec);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            ShellData d;
            d.id = static_cast<int>(b.m.elements.size()) + 1;
            const int n0 = slab0 + 3 * j + i;
            d.nodes = {n0, n0 + 1, n0 + 4, n0 + 3};
            d.thickness = 0.2;
            b.m.elements.push_back(std::make_unique<ShellElement>(d));
        }
    for (int c : {0, 2, 6, 8}) b.Fix(slab0 + c, c == 0 ? "111111" : "001000");
    NodalSpring s;
    s.node = tip;
    s.k[6 * 1 + 1] = 500;
    b.m.springs.push_back(s);
    // Node 2 (an index) is a slab corner held only vertically.
    AddLoads(b, 0, 1, 0, slab0);
    AddLoads(b, 1, 0, 1, slab0);
    AddLoads(b, 2, 1.2, -0.8, slab0);
    b.m.combinations.push_back({"1.2 A - 0.8 B", {{0, 1.2}, {1, -0.8}}});
    return b;
}

// |a - b| <= tol * max |b| over the vector.
void ExpectClose(const std::vector<double>& a, const std::vector<double>& b, const char* what,
                 double tol = 1e-12) {
    ASSERT_EQ(a.size(), b.size()) << what;
    double scale = 0;
    for (double v : b) scale = std::max(scale, std::abs(v));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol * scale) << what << " " << i;
}

void ExpectClose(const std::vector<ElementResult>& a, const std::vector<ElementResult>& b, double tol = 1e-12) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t e = 0; e < a.size(); ++e) {
        ExpectClose(a[e].nodalForces, b[e].nodalForces, "nodal forces", tol);
        ExpectClose(a[e].endForces, b[e].endForces, "end forces", tol);
        ExpectClose(a[e].values, b[e].values, "element values", tol);
        ASSERT_EQ(a[e].stations.size(), b[e].stations.size());
        std::vector<double> sa, sb;
        for (size_t k = 0; k < a[e].stations.size(); ++k) {
            EXPECT_EQ(a[e].stations[k].x, b[e].stations[k].x);
            sa.insert(sa.end(), a[e].stations[k].force.begin(), a[e].stations[k].force.end());
            sa.insert(sa.end(), a[e].stations[k].disp.begin(), a[e].stations[k].disp.end());
            sb.insert(sb.end(), b[e].stations[k].force.begin(), b[e].stations[k].force.end());
            sb.insert(sb.end(), b[e].stations[k].disp.begin(), b[e].stations[k].disp.end());
        }
        ExpectClose(sa, sb, "stations", tol);
    }
}

TEST(CombinationSum, LinearCombinationEqualsItsLoadsSolvedTogether) {
    Builder b = MixedModel();
    StaticResults r = b.Run();
    const LoadSetResult& sum = r.combinations[0];
    const LoadSetResult& solved = r.cases[2];
    ExpectClose(sum.displacements, solved.displacements, "displacements");
    ExpectClose(sum.reactions, solved.reactions, "reactions");
    ExpectClose(sum.constraintForces, solved.constraintForces, "constraint forces");
    ExpectClose(sum.members, solved.members);
    ExpectClose(sum.springs, solved.springs);
    ExpectClose(sum.elements, solved.elements);
    ExpectClose({sum.appliedSum.begin(), sum.appliedSum.end()},
                {solved.appliedSum.begin(), solved.appliedSum.end()}, "applied sum");
    ExpectClose({sum.reactionSum.begin(), sum.reactionSum.end()},
                {solved.reactionSum.begin(), solved.reactionSum.end()}, "reaction sum");
    EXPECT_LT(sum.equilibriumError, 1e-9);
    // Something moved, so the comparison means something.
    EXPECT_GT(*std::max_element(sum.displacements.begin(), sum.displacements.end()), 1e-6);
}

TEST(CombinationSum, PDeltaAndTensionOnlyCombinationsAreSolved) {
    Builder b = MixedModel();
    b.m.combinations[0].pDelta = true;
    b.m.options.maxIterations = 30;
    StaticResults pd = b.Run();
    EXPECT_GT(pd.combinations[0].iterations, 1);
    // P-Delta softens: the result is not the linear sum.
    EXPECT_NE(pd.combinations[0].displacements, pd.cases[2].displacements);

    Builder t = MixedModel();
    t.m.members[0].behaviour = Behaviour::CompressionOnly;
    StaticResults tc = t.Run();
    // Solved with its own element states, as the same loads in one case are.
    const LoadSetResult& c = tc.combinations[0];
    const LoadSetResult& together = tc.cases[2];
    ExpectClose(c.displacements, together.displacements, "compression-only combination");
}

}  // namespace
}  // namespace fe::test

namespace fe::test {
namespace {

// Element matrices formed and results recovered on several threads give the numbers of one
// thread (the matrix is summed in element order; the factorisation's own threads may change
// the last digits).
TEST(CombinationSum, ThreadsGiveTheSameNumbersAsOneThread) {
    auto plate = [](int threads) {
        Builder b;
        const int n = 40;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) b.Node(i * 0.25, j * 0.25, 0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                ShellData d;
                d.id = j * n + i + 1;
                const int n0 = j * (n + 1) + i;
                d.nodes = {n0, n0 + 1, n0 + n + 2, n0 + n + 1};
                d.thickness = 0.1;
                b.m.elements.push_back(std::make_unique<ShellElement>(d));
                ElementLoad l;
                l.element = d.id - 1;
                l.kind = LoadKind::Surface;
                l.direction = 2;
                l.v1 = -1.0 - 0.01 * i;
                b.m.loadCases[0].elementLoads.push_back(l);
            }
        for (int i = 0; i <= n; ++i) {
            b.Fix(i);
            b.Fix(n * (n + 1) + i);
        }
        b.m.options.solverThreads = threads;
        return b.Run();
    };
    const StaticResults one = plate(1), three = plate(3);
    ExpectClose(three.cases[0].displacements, one.cases[0].displacements, "displacements", 1e-9);
    ExpectClose(three.cases[0].elements, one.cases[0].elements, 1e-9);
    ExpectClose(three.cases[0].reactions, one.cases[0].reactions, "reactions", 1e-9);
}

}  // namespace
}  // namespace fe::test
