#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeSparseCholesky.h"

namespace {

// An arrow matrix: every equation coupled to equation 0, which the ordering moves last, so
// that the factor's order differs from the caller's.
struct Arrow {
    int n;
    std::vector<long> colStart, rows;
    explicit Arrow(int size) : n(size) {
        for (int j = 0; j < n; ++j) {
            colStart.push_back(static_cast<long>(rows.size()));
            if (j > 0) rows.push_back(0);
            rows.push_back(j);
        }
        colStart.push_back(static_cast<long>(rows.size()));
    }
    // diagonal d (d0 for equation 0), couplings 1 (added in the lower half for half of them:
    // the entry is the same).
    void Fill(fe::SparseCholesky& chol, double d, double d0) const {
        chol.Add(0, 0, d0);
        for (int j = 1; j < n; ++j) {
            chol.Add(j, j, d);
            if (j % 2) chol.Add(0, j, 1.0);
            else chol.Add(j, 0, 1.0);
        }
    }
    // A x for x_i = i + 1.
    std::vector<double> Product(double d, double d0) const {
        std::vector<double> b(n);
        double s = 0;
        for (int j = 1; j < n; ++j) {
            b[j] = d * (j + 1) + 1.0;
            s += j + 1;
        }
        b[0] = d0 + s;
        return b;
    }
};

TEST(SparseCholesky, SolvesRefactorisesAndStartsAgainInTheCallersNumbering) {
    Arrow a(60);
    fe::SparseCholesky chol;
    chol.SetPattern(a.n, a.colStart, a.rows);
    a.Fill(chol, 10.0, 100.0);
    EXPECT_DOUBLE_EQ(chol.Diagonal(0), 100.0);
    ASSERT_EQ(chol.Factorize(1e-12), -1);
    EXPECT_DOUBLE_EQ(chol.Diagonal(0), 100.0);
    EXPECT_DOUBLE_EQ(chol.Diagonal(7), 10.0);
    std::vector<double> b = a.Product(10.0, 100.0);
    chol.Solve(b);
    for (int i = 0; i < a.n; ++i) EXPECT_NEAR(b[i], i + 1.0, 1e-10) << i;

    // New values in the kept pattern and analysis; two right-hand sides at once.
    chol.ClearValues();
    a.Fill(chol, 20.0, 200.0);
    ASSERT_EQ(chol.Factorize(1e-12), -1);
    std::vector<double> b2 = a.Product(20.0, 200.0);
    b2.resize(2 * a.n);
    for (int i = 0; i < a.n; ++i) b2[a.n + i] = 2 * b2[i];
    chol.Solve(b2, 2);
    for (int i = 0; i < a.n; ++i) {
        EXPECT_NEAR(b2[i], i + 1.0, 1e-10) << i;
        EXPECT_NEAR(b2[a.n + i], 2 * (i + 1.0), 1e-10) << i;
    }

    chol.Release();
    Arrow small(5);
    chol.SetPattern(small.n, small.colStart, small.rows);
    small.Fill(chol, 3.0, 30.0);
    ASSERT_EQ(chol.Factorize(1e-12), -1);
    std::vector<double> b3 = small.Product(3.0, 30.0);
    chol.Solve(b3);
    for (int i = 0; i < small.n; ++i) EXPECT_NEAR(b3[i], i + 1.0, 1e-12) << i;
}

// A whole element matrix added at once lands where entry-by-entry adding puts it, before the
// first factorisation and after it (the factor's order); a term outside the pattern is refused.
TEST(SparseCholesky, ElementMatrixAddsAsItsEntriesDo) {
    constexpr int n = 6;
    std::vector<long> colStart, rows;
    for (int j = 0; j < n; ++j) {
        colStart.push_back(static_cast<long>(rows.size()));
        for (int i = 0; i <= j; ++i) rows.push_back(i);
    }
    colStart.push_back(static_cast<long>(rows.size()));
    // Element DOFs 0, 1, 2 on equations 4, 1, 3; k column-major with a leading dimension of 4.
    const int eqOf[3] = {4, 1, 3};
    const double k[12] = {5, 1, 2, 0, 1, 6, 3, 0, 2, 3, 7, 0};
    const int sortedEq[3] = {1, 3, 4}, local[3] = {1, 2, 0};
    auto byEntries = [&](fe::SparseCholesky& chol) {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                if (eqOf[a] <= eqOf[b]) chol.Add(eqOf[a], eqOf[b], k[a + 4 * b]);
    };
    auto start = [&](fe::SparseCholesky& chol) {
        chol.SetPattern(n, colStart, rows);
        for (int i = 0; i < n; ++i) chol.Add(i, i, 20.0);
    };
    fe::SparseCholesky one, whole;
    start(one);
    start(whole);
    byEntries(one);
    whole.AddSorted(sortedEq, local, 3, k, 4);
    const auto u1 = one.Upper(), u2 = whole.Upper();
    ASSERT_EQ(u1.colStart[n], u2.colStart[n]);
    for (long p = 0; p < u1.colStart[n]; ++p) EXPECT_EQ(u1.values[p], u2.values[p]) << p;

    ASSERT_EQ(one.Factorize(1e-12), -1);
    ASSERT_EQ(whole.Factorize(1e-12), -1);
    for (fe::SparseCholesky* c : {&one, &whole}) {
        c->ClearValues();
        for (int i = 0; i < n; ++i) c->Add(i, i, 20.0);
    }
    byEntries(one);
    whole.AddSorted(sortedEq, local, 3, k, 4);
    ASSERT_EQ(one.Factorize(1e-12), -1);
    ASSERT_EQ(whole.Factorize(1e-12), -1);
    std::vector<double> b1(n, 1.0), b2(n, 1.0);
    one.Solve(b1);
    whole.Solve(b2);
    EXPECT_EQ(b1, b2);

    Arrow arrow(5);  // equations 1 and 2 are not coupled
    fe::SparseCholesky sparse;
    sparse.SetPattern(arrow.n, arrow.colStart, arrow.rows);
    const int apart[2] = {1, 2}, order[2] = {0, 1};
    EXPECT_THROW(sparse.AddSorted(apart, order, 2, k, 4), fe::Error);
}

// The equation named for a vanishing pivot is the caller's, not the factor's position.
TEST(SparseCholesky, NamesTheCallersEquationOfAVanishingPivot) {
    Arrow a(40);
    for (int bad : {7, 33}) {
        fe::SparseCholesky chol;
        chol.SetPattern(a.n, a.colStart, a.rows);
        a.Fill(chol, 10.0, 100.0);
        chol.Add(bad, bad, -10.0);  // no stiffness of its own
        EXPECT_EQ(chol.Factorize(1e-12), bad);
    }
}

// Large enough for nested dissection: a chain of nodes of `dofs` equations each, every
// equation coupled to every equation of its own and the neighbouring nodes (the ordering
// then works on the nodes), or a plain chain of equations (nothing to merge).
TEST(SparseCholesky, LargeChainsSolveWithOrWithoutNodes) {
    for (int dofs : {1, 3}) {
        const int nodes = 31000 / dofs + 1, n = nodes * dofs;
        std::vector<long> colStart, rows;
        for (int j = 0; j < n; ++j) {
            colStart.push_back(static_cast<long>(rows.size()));
            const int first = std::max(0, (j / dofs - 1) * dofs);
            for (int i = first; i <= j; ++i) rows.push_back(i);
        }
        colStart.push_back(static_cast<long>(rows.size()));
        fe::SparseCholesky chol;
        chol.SetPattern(n, colStart, rows);
        // Diagonally dominant, x_i = 1 + (i % 7): b_i = sum of the row times x.
        std::vector<double> b(n, 0.0);
        auto x = [](int i) { return 1.0 + i % 7; };
        for (int j = 0; j < n; ++j)
            for (long k = colStart[j]; k < colStart[j + 1]; ++k) {
                const int i = static_cast<int>(rows[k]);
                const double v = i == j ? 10.0 * dofs : -1.0 / (1 + (i + j) % 3);
                chol.Add(i, j, v);
                b[i] += v * x(j);
                if (i != j) b[j] += v * x(i);
            }
        ASSERT_EQ(chol.Factorize(1e-12), -1) << dofs;
        EXPECT_LT(chol.FactorEntries(), static_cast<size_t>(40) * n * dofs) << dofs;
        chol.Solve(b);
        for (int i = 0; i < n; i += 997) EXPECT_NEAR(b[i], x(i), 1e-10) << dofs << " " << i;
    }
}

}  // namespace
