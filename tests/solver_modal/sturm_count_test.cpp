// The count of eigenvalues below a shift, on a fixed-free chain of masses and springs whose
// eigenvalues are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "libs/zelFEM/solver/FeSturmCount.h"

namespace {

using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, long>;

// Upper triangle of K - shift M for n masses m on springs k, the first spring to the ground.
Sparse ShiftedChain(int n, double k, double m, double shift)
{
    std::vector<Eigen::Triplet<double, long>> t;
    for (int i = 0; i < n; ++i) {
        t.emplace_back(i, i, (i + 1 < n ? 2 * k : k) - shift * m);
        if (i + 1 < n)
            t.emplace_back(i, i + 1, -k);
    }
    Sparse A(n, n);
    A.setFromTriplets(t.begin(), t.end());
    A.makeCompressed();
    return A;
}

}  // namespace

TEST(SturmCount, NegativePivotsCountTheEigenvaluesBelowTheShift)
{
    const int n = 10;
    const double k = 1000, m = 2.5;
    auto lambda = [&](int j) {
        const double w = 2 * std::sqrt(k / m) * std::sin((2 * j - 1) * std::numbers::pi / (4 * n + 2));
        return w * w;
    };
    std::vector<long> reversed(n);
    for (int i = 0; i < n; ++i)
        reversed[i] = n - 1 - i;
    for (const long* order : {static_cast<const long*>(nullptr), static_cast<const long*>(reversed.data())}) {
        SCOPED_TRACE(order ? "order given" : "own order");
        for (int below = 0; below <= n; ++below) {
            // Halfway between eigenvalues (below 0: under the first, n: above the last).
            const double shift = below == 0   ? 0.5 * lambda(1)
                                 : below == n ? 1.5 * lambda(n)
                                              : 0.5 * (lambda(below) + lambda(below + 1));
            const fe::SturmCount c = fe::CountEigenvaluesBelow(ShiftedChain(n, k, m, shift), order);
            EXPECT_TRUE(c.exact);
            EXPECT_EQ(c.negative, below) << shift;
        }
    }
}
