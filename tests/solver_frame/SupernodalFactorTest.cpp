#include <gtest/gtest.h>

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeGroupAnalysis.h"
#include "libs/zelFEM/solver/FeSparseCholesky.h"
#include "libs/zelFEM/solver/FeSupernodalFactor.h"
#include "libs/zelFEM/solver/FeSupernodalSolve.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace {

// A shell-like grid: (side + 1)^2 nodes of six equations, each coupled to every equation of
// its own and its eight neighbouring nodes; diagonally dominant, with couplings that differ
// from entry to entry so that a misplaced update shows.
struct Grid {
    int side;
    long n;
    std::vector<long> colStart, rows;
    std::vector<double> values;
    explicit Grid(int s) : side(s), n(6L * (s + 1) * (s + 1)) {
        const int nodes = (side + 1) * (side + 1);
        for (int node = 0; node < nodes; ++node) {
            const int i = node % (side + 1), j = node / (side + 1);
            for (int d = 0; d < 6; ++d) {
                const long col = 6L * node + d;
                colStart.push_back(static_cast<long>(rows.size()));
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) {
                        const int ii = i + di, jj = j + dj;
                        if (ii < 0 || jj < 0 || ii > side || jj > side) continue;
                        const int m = jj * (side + 1) + ii;
                        if (m > node) continue;
                        for (int e = 0; e < 6; ++e) {
                            const long row = 6L * m + e;
                            if (row > col) continue;
                            rows.push_back(row);
                            values.push_back(row == col ? 60.0 : -0.5 - 0.3 * std::sin(double(row * 7 + col)));
                        }
                    }
            }
        }
        colStart.push_back(static_cast<long>(rows.size()));
    }
    void Fill(fe::SparseCholesky& chol, bool orderEarly = false) const {
        chol.SetPattern(static_cast<int>(n), colStart, rows);
        if (orderEarly) chol.StartOrdering();
        for (long j = 0; j < n; ++j)
            for (long k = colStart[j]; k < colStart[j + 1]; ++k) chol.Add(rows[k], j, values[k]);
    }
    // A x for x_i = 1 + i % 5.
    std::vector<double> Product() const {
        std::vector<double> b(n, 0.0);
        for (long j = 0; j < n; ++j)
            for (long k = colStart[j]; k < colStart[j + 1]; ++k) {
                const long i = rows[k];
                b[i] += values[k] * (1 + j % 5);
                if (i != j) b[j] += values[k] * (1 + i % 5);
            }
        return b;
    }
};

// Through the solver's own path (analysis of the nodes, the threaded numeric step): the
// solution is right and the same to the last bit on one, two or four threads.
TEST(SupernodalFactor, GridSolvesAlikeOnAnyThreadCount) {
    const Grid grid(75);  // 34,656 equations: nested dissection of the nodes
    std::vector<double> first;
    for (int threads : {1, 2, 4}) {
        fe::SparseCholesky chol;
        chol.SetThreadRequest(threads);
        grid.Fill(chol);
        ASSERT_EQ(chol.Factorize(1e-12), -1) << threads;
        std::vector<double> b = grid.Product();
        chol.Solve(b);
        for (long i = 0; i < grid.n; i += 101) ASSERT_NEAR(b[i], 1 + i % 5, 1e-9) << threads << " " << i;
        if (first.empty())
            first = b;
        else
            EXPECT_EQ(std::memcmp(first.data(), b.data(), b.size() * sizeof(double)), 0) << threads;
    }
}

// The ordering started on the pattern while the values are added gives the same factor; a new
// pattern while it runs drops it.
TEST(SupernodalFactor, OrderingStartedEarlyGivesTheSameSolution) {
    const Grid grid(75);
    std::vector<double> solution[2];
    for (int early = 0; early < 2; ++early) {
        fe::SparseCholesky chol;
        chol.SetThreadRequest(2);
        if (early) {
            const Grid other(80);
            other.Fill(chol, true);  // replaced while (or after) it is ordered
        }
        grid.Fill(chol, early == 1);
        ASSERT_EQ(chol.Factorize(1e-12), -1) << early;
        solution[early] = grid.Product();
        chol.Solve(solution[early]);
    }
    for (long i = 0; i < grid.n; i += 101) ASSERT_NEAR(solution[1][i], 1 + i % 5, 1e-9) << i;
    EXPECT_EQ(std::memcmp(solution[0].data(), solution[1].data(), grid.n * sizeof(double)), 0);
}

// The caller's groups and their graph give the analysis the groups found in the pattern give,
// without A's rows being read (they are scrambled here, as if still being written).
TEST(SupernodalFactor, GivenGroupGraphGivesTheAnalysisOfThePattern) {
    const Grid grid(20);
    cholmod_common c;
    cholmod_l_start(&c);
    c.supernodal = CHOLMOD_SUPERNODAL;
    cholmod_sparse* A = cholmod_l_allocate_sparse(grid.n, grid.n, grid.rows.size(), 1, 1, 1, CHOLMOD_PATTERN, &c);
    std::copy(grid.colStart.begin(), grid.colStart.end(), static_cast<long*>(A->p));
    std::copy(grid.rows.begin(), grid.rows.end(), static_cast<long*>(A->i));
    std::vector<long> foundPerm, givenPerm;
    cholmod_factor* found = fe::AnalyseByGroups(*A, foundPerm, c, 1);
    ASSERT_NE(found, nullptr);

    // A group per node; a node's upper column holds its lower-numbered neighbours and itself.
    fe::EquationGroups groups;
    const long nodes = grid.n / 6;
    for (long g = 0; g <= nodes; ++g) groups.start.push_back(6 * g);
    groups.colStart.push_back(0);
    for (long g = 0; g < nodes; ++g) {
        const long last = 6 * g + 5;
        for (long k = grid.colStart[last]; k < grid.colStart[last + 1]; ++k)
            if (grid.rows[k] % 6 == 0) groups.rows.push_back(grid.rows[k] / 6);
        groups.colStart.push_back(static_cast<long>(groups.rows.size()));
    }
    std::fill_n(static_cast<long*>(A->i), grid.rows.size(), 0L);
    cholmod_factor* given = fe::AnalyseByGroups(*A, givenPerm, c, 1, std::move(groups));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(givenPerm, foundPerm);
    ASSERT_EQ(given->nsuper, found->nsuper);
    ASSERT_EQ(given->ssize, found->ssize);
    EXPECT_TRUE(std::equal(static_cast<const long*>(given->super), static_cast<const long*>(given->super) + given->nsuper + 1,
                           static_cast<const long*>(found->super)));
    EXPECT_TRUE(std::equal(static_cast<const long*>(given->s), static_cast<const long*>(given->s) + given->ssize,
                           static_cast<const long*>(found->s)));
    cholmod_l_free_factor(&given, &c);
    cholmod_l_free_factor(&found, &c);
    cholmod_l_free_sparse(&A, &c);
    cholmod_l_finish(&c);
}

// The grid's matrix and its factor by the numeric step, in the order of the analysis of the
// nodes (L's own order is natural; perm[k] is the equation in position k). With zeroPivot, an
// equation without stiffness: nothing on or off its diagonal.
struct GridFactor {
    cholmod_common& c;
    cholmod_sparse* P = nullptr;  // the lower triangle in the factor's order
    cholmod_factor* L = nullptr;
    std::vector<long> perm;
    long failed = -1;  // the equation whose pivot failed, or -1
    GridFactor(const Grid& grid, fe::SupernodalFactor::Blocking blocking, int threads, cholmod_common& common,
               long zeroPivot = -1)
        : c(common)
    {
        cholmod_sparse* A = cholmod_l_allocate_sparse(grid.n, grid.n, grid.rows.size(), 1, 1, 1, CHOLMOD_REAL, &c);
        std::copy(grid.colStart.begin(), grid.colStart.end(), static_cast<long*>(A->p));
        std::copy(grid.rows.begin(), grid.rows.end(), static_cast<long*>(A->i));
        std::copy(grid.values.begin(), grid.values.end(), static_cast<double*>(A->x));
        L = fe::AnalyseByGroups(*A, perm, c, 4);
        EXPECT_NE(L, nullptr);
        EXPECT_TRUE(cholmod_l_check_factor(L, &c));
        if (zeroPivot >= 0) {
            const long* Ap = static_cast<const long*>(A->p);
            const long* Ai = static_cast<const long*>(A->i);
            double* Ax = static_cast<double*>(A->x);
            for (long j = 0; j < grid.n; ++j)
                for (long k = Ap[j]; k < Ap[j + 1]; ++k)
                    if (j == zeroPivot || Ai[k] == zeroPivot) Ax[k] = 0;
        }
        P = cholmod_l_ptranspose(A, 1, perm.data(), nullptr, 0, &c);
        cholmod_l_sort(P, &c);
        cholmod_l_free_sparse(&A, &c);
        failed = fe::SupernodalFactor(*L, blocking).Factorize(*P, *L, threads, c);
        if (failed >= 0)
            failed = perm[failed];
    }
    ~GridFactor()
    {
        cholmod_l_free_sparse(&P, &c);
        cholmod_l_free_factor(&L, &c);
    }
    GridFactor(const GridFactor&) = delete;
    GridFactor& operator=(const GridFactor&) = delete;
};

class CholmodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cholmod_l_start(&c);
        c.supernodal = CHOLMOD_SUPERNODAL;
    }
    void TearDown() override { cholmod_l_finish(&c); }
    cholmod_common c;
};

// The blocked path of large supernodes, forced onto a small grid with small blocks (several
// row blocks, panels and trailing tiles per supernode, supernodes with rows below their
// columns), against the same factor without blocks; and the answer of a supernode that
// cannot be factorised.
class Blocked : public CholmodTest {
protected:
    // Factor of the grid's matrix with `blocking` on `threads`; its values, or the failure.
    struct Result {
        long failed;
        std::vector<double> x;
    };
    Result Factor(const Grid& grid, fe::SupernodalFactor::Blocking blocking, int threads, long zeroPivot = -1)
    {
        const GridFactor f(grid, blocking, threads, c, zeroPivot);
        Result r {f.failed, {}};
        const double* x = static_cast<const double*>(f.L->x);
        if (r.failed < 0)
            r.x.assign(x, x + f.L->xsize);
        return r;
    }
};

TEST_F(Blocked, BlocksGiveTheUnblockedFactor) {
    const Grid grid(30);
    const Result whole = Factor(grid, {1e30, 256}, 1);
    ASSERT_EQ(whole.failed, -1);
    for (int threads : {1, 4}) {
        const Result blocked = Factor(grid, {1e3, 16}, threads);
        ASSERT_EQ(blocked.failed, -1);
        ASSERT_EQ(blocked.x.size(), whole.x.size());
        double worst = 0;
        for (size_t k = 0; k < whole.x.size(); ++k)
            worst = std::max(worst, std::abs(blocked.x[k] - whole.x[k]) / (1 + std::abs(whole.x[k])));
        EXPECT_LT(worst, 1e-12) << threads;
    }
}

TEST_F(Blocked, AnEquationWithoutStiffnessIsNamedOnAnyThreadCount) {
    const Grid grid(30);
    for (long bad : {5L, 2900L, 5700L})
        for (auto blocking : {fe::SupernodalFactor::Blocking{1e30, 256}, fe::SupernodalFactor::Blocking{1e3, 16}})
            for (int threads : {1, 4})
                EXPECT_EQ(Factor(grid, blocking, threads, bad).failed, bad) << bad << " " << threads;
}

// The solves over the tree, on a grid cut into many subtrees and a top: CHOLMOD's own solves
// with the same factor give the same answer, and every thread count gives the same bits, for
// one right-hand side and for several (each as it would be alone).
using TreeSolve = CholmodTest;

TEST_F(TreeSolve, MatchesCholmodAndIsTheSameOnAnyThreadCount)
{
    const Grid grid(30);
    const GridFactor f(grid, {}, 2, c);
    ASSERT_EQ(f.failed, -1);
    const fe::SupernodalSolve solve(*f.L);
    EXPECT_GT(solve.Subtrees(), 8);
    EXPECT_GT(solve.TopSupernodes(), 4);
    std::vector<double> alone;
    for (int count : {1, 3}) {
        const long size = grid.n * count;
        cholmod_dense* B = cholmod_l_allocate_dense(grid.n, count, grid.n, CHOLMOD_REAL, &c);
        double* b = static_cast<double*>(B->x);
        for (long k = 0; k < size; ++k)
            b[k] = std::sin(0.37 * k + 1) + k % 7;
        cholmod_dense* Y = cholmod_l_solve(CHOLMOD_L, f.L, B, &c);
        cholmod_dense* X = cholmod_l_solve(CHOLMOD_Lt, f.L, Y, &c);
        const double* expected = static_cast<const double*>(X->x);
        double largest = 0;
        for (long k = 0; k < size; ++k)
            largest = std::max(largest, std::abs(expected[k]));
        std::vector<double> first;
        for (int threads : {1, 2, 4, 8}) {
            std::vector<double> x(b, b + size);
            solve.Solve(*f.L, x.data(), count, threads);
            double worst = 0;
            for (long k = 0; k < size; ++k)
                worst = std::max(worst, std::abs(x[k] - expected[k]));
            EXPECT_LT(worst, 1e-12 * largest) << count << " " << threads;
            if (first.empty())
                first = x;
            else
                EXPECT_EQ(std::memcmp(first.data(), x.data(), size * sizeof(double)), 0) << count << " " << threads;
        }
        if (alone.empty())
            alone = first;
        else
            EXPECT_EQ(std::memcmp(alone.data(), first.data(), grid.n * sizeof(double)), 0);
        cholmod_l_free_dense(&X, &c);
        cholmod_l_free_dense(&Y, &c);
        cholmod_l_free_dense(&B, &c);
    }
}

// Through SparseCholesky: a small model (one thread) with several right-hand sides, a forest
// of single equations on more threads than it has trees, and a solve without a factor.
TEST(SparseCholeskySolve, SeveralRightHandSidesForestsAndNoFactor)
{
    const Grid grid(10);
    fe::SparseCholesky chol;
    grid.Fill(chol);
    ASSERT_EQ(chol.Factorize(1e-12), -1);
    EXPECT_EQ(chol.Threads(), 1);
    std::vector<double> b = grid.Product();
    b.resize(3 * grid.n, 0.0);
    for (long i = 0; i < grid.n; ++i)
        b[grid.n + i] = -3 * b[i];
    chol.Solve(b, 3);
    for (long i = 0; i < grid.n; ++i) {
        ASSERT_NEAR(b[i], 1 + i % 5, 1e-10) << i;
        ASSERT_NEAR(b[grid.n + i], -3 * (1 + i % 5), 1e-10) << i;
        ASSERT_EQ(b[2 * grid.n + i], 0.0) << i;
    }

    fe::SparseCholesky diagonal;
    diagonal.SetThreadRequest(8);
    diagonal.SetPattern(3, {0, 1, 2, 3}, {0, 1, 2});
    for (long i = 0; i < 3; ++i)
        diagonal.Add(i, i, 2.0 + i);
    ASSERT_EQ(diagonal.Factorize(1e-12), -1);
    std::vector<double> d = {4, 6, 8, 1, 2, 3};
    diagonal.Solve(d, 2);
    const double expected[] = {2, 2, 2, 0.5, 2.0 / 3, 0.75};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(d[k], expected[k], 1e-15) << k;

    fe::SparseCholesky unfactored;
    unfactored.SetPattern(3, {0, 1, 2, 3}, {0, 1, 2});
    std::vector<double> u = {1, 2, 3};
    EXPECT_THROW(unfactored.Solve(u), fe::Error);
}

TEST(ThreadPolicy, FactorisationThreadsFollowSizeAndRequestOnly) {
    struct Case {
        const char* what;
        long equations;
        int requested;
        int usable;
        int expected;
    } cases[] = {
        {"small model", fe::kFactorThreadedEquations - 1, 0, 8, 1},
        {"large model: capped", 540000, 0, 16, fe::kMaxSolverThreads},
        {"large model, two usable cores", 540000, 0, 2, 2},
        {"request wins over size", 1000, 3, 8, 3},
        {"request within the usable cores", 540000, 16, 6, 6},
        {"no usable core reported", 540000, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fe::FactorThreadCount(c.equations, c.requested, c.usable), c.expected) << c.what;
}

}  // namespace
