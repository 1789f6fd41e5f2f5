#include <gtest/gtest.h>

#include <cholmod.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeSparseCholesky.h"

namespace {

// Blocks above the prefault threshold behave as malloc's: calloc zeroes, realloc keeps the
// contents, and a block from before the switch is freed after it.
TEST(CholmodMemory, LargeBlocksKeepMallocSemantics) {
    cholmod_common c;
    cholmod_l_start(&c);
    const size_t n = size_t(5) << 20;  // 40 MiB of doubles
    auto* before = static_cast<double*>(cholmod_l_malloc(n, sizeof(double), &c));
    ASSERT_NE(before, nullptr);
    fe::UsePrefaultingCholmodAllocator();
    fe::UsePrefaultingCholmodAllocator();  // once per process
    auto* zeroed = static_cast<double*>(cholmod_l_calloc(n, sizeof(double), &c));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(zeroed[0], 0.0);
    EXPECT_EQ(zeroed[n / 2], 0.0);
    EXPECT_EQ(zeroed[n - 1], 0.0);
    for (size_t k = 0; k < n; ++k) zeroed[k] = double(k);
    size_t size = n;
    auto* grown = static_cast<double*>(cholmod_l_realloc(2 * n, sizeof(double), zeroed, &size, &c));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(size, 2 * n);
    EXPECT_EQ(grown[n - 1], double(n - 1));
    EXPECT_EQ(grown[12345], 12345.0);
    grown[2 * n - 1] = 1.0;
    cholmod_l_free(2 * n, sizeof(double), grown, &c);
    cholmod_l_free(n, sizeof(double), before, &c);
    EXPECT_EQ(c.status, CHOLMOD_OK);
    cholmod_l_finish(&c);
}

// Faulting a block in on several threads leaves what it holds, to the last byte, and works on
// blocks not aligned to a page.
TEST(CholmodMemory, PrefaultKeepsTheContents)
{
    const size_t bytes = (size_t(40) << 20) + 12345;
    std::vector<unsigned char> block(bytes + 1);
    unsigned char* p = block.data() + 1;
    for (size_t k = 0; k < bytes; k += 4093)
        p[k] = static_cast<unsigned char>(k % 251 + 1);
    p[bytes - 1] = 7;
    for (int threads : {1, 3, 8}) {
        fe::Prefault(p, bytes, threads);
        bool same = p[bytes - 1] == 7;
        for (size_t k = 0; k < bytes && same; k += 4093)
            same = p[k] == static_cast<unsigned char>(k % 251 + 1);
        EXPECT_TRUE(same) << threads << " threads";
    }
}

// A factor of tens of MiB (a dense 1,500 x 1,500 block) goes through the large-block path.
TEST(CholmodMemory, LargeFactorSolves) {
    const int n = 1500;
    std::vector<long> colStart(n + 1), rows;
    for (int j = 0; j < n; ++j) {
        colStart[j] = static_cast<long>(rows.size());
        for (int i = 0; i <= j; ++i) rows.push_back(i);
    }
    colStart[n] = static_cast<long>(rows.size());
    fe::SparseCholesky chol;
    chol.SetPattern(n, colStart, rows);
    // Diagonally dominant: A = n I + 1 1'.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) chol.Add(i, j, i == j ? n + 1.0 : 1.0);
    ASSERT_EQ(chol.Factorize(1e-12), -1);
    // A x = b with x = 1: b = (n + n) 1.
    std::vector<double> b(n, 2.0 * n);
    chol.Solve(b);
    for (int i = 0; i < n; i += 149) EXPECT_NEAR(b[i], 1.0, 1e-12) << i;
}

}  // namespace
