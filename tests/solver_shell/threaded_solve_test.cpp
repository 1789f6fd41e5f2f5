// A model large enough for every threaded step of the static analysis (element matrices
// formed and added side by side, the factorisation over the tree, the recovery) gives the
// same answer to the last bit on one thread as on four.
#include <gtest/gtest.h>

#include <memory>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "tests/solver_shell/brick_block.h"

namespace {

// A block of 24 x 14 x 12 bricks on its base, self weight and a corner load.
fe::Model Block(int threads)
{
    const int nx = 24, ny = 14, nz = 12;
    const shelltest::BrickBlock block {nx, ny, nz};
    auto id = [&](int i, int j, int k) { return block.Node(i, j, k); };
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    block.AddTo(m, 0.5, 0.4, 0.3, 0.01);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            fe::Support s;
            s.node = id(i, j, 0);
            s.fixed.fill(true);
            m.supports.push_back(s);
        }
    m.loadCases.resize(1);
    m.loadCases[0].name = "Weight";
    m.loadCases[0].selfWeight = {0, 0, -1};
    m.loadCases[0].nodalLoads.push_back({id(nx, ny, nz), fe::UX, 50.0});
    m.options.solver = fe::AnalysisOptions::Solver::Direct;
    m.options.solverThreads = threads;
    return m;
}

TEST(ThreadedSolve, OneThreadAndFourGiveTheSameAnswer)
{
    ASSERT_GE(24 * 14 * 12, fe::kThreadedItems);
    fe::StaticResults one = fe::StaticSolver(Block(1)).Run();
    fe::StaticResults four = fe::StaticSolver(Block(4)).Run();
    ASSERT_EQ(one.cases.size(), 1u);
    ASSERT_EQ(four.cases.size(), 1u);
    const fe::LoadSetResult& a = one.cases[0];
    const fe::LoadSetResult& b = four.cases[0];
    EXPECT_GT(a.displacements[(a.displacements.size() / 6 - 1) * 6], 0.0);  // the top corner moves along the load
    EXPECT_TRUE(a.displacements == b.displacements);
    EXPECT_TRUE(a.reactions == b.reactions);
    ASSERT_EQ(a.elements.size(), b.elements.size());
    for (size_t e = 0; e < a.elements.size(); e += 97)
        EXPECT_TRUE(a.elements[e].values == b.elements[e].values) << e;
}

}  // namespace
