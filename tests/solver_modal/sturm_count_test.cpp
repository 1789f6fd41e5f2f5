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

// Where the second search still leaves the modes short of the count, the warning names both.
TEST(SturmCount, WarningNamesTheCountAndTheModesFound)
{
    const struct {
        long counted, found;
        double hz;
        const char* text;
    } cases[] = {
        {12, 11, 528.426,
         "Warning: 12 eigenvalue(s) lie below 528.426 Hz but 11 mode(s) were found there; modes may be missing. "
         "Raise the number of iteration vectors."},
        {7, 1, 0.0125, "Warning: 7 eigenvalue(s) lie below 0.0125 Hz but 1 mode(s) were found there;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fe::MissingModesWarning(c.counted, c.found, c.hz).rfind(c.text, 0), 0u)
            << fe::MissingModesWarning(c.counted, c.found, c.hz);
}
