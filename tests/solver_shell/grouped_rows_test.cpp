// The iterative solver's matrices keep one column list for rows that share it: grouping must
// find exactly the runs of equal lists (at most six rows), and a product must give, to the last
// bit, what the rows multiplied one by one give, for one to four vectors at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libs/zelFEM/solver/FeGroupedRows.h"

namespace {

struct Rows {
    std::vector<long> start {0};
    fe::Buffer<int> col;
    fe::Buffer<double> val;

    void Add(const std::vector<int>& columns)
    {
        for (int c : columns) {
            col.push_back(c);
            val.push_back(std::sin(1.7 * static_cast<double>(val.size()) + 0.3));
        }
        start.push_back(static_cast<long>(col.size()));
    }
};

TEST(GroupedRows, GroupsRunsOfEqualListsAndMultipliesAsRowByRow)
{
    // Node-like runs of three, a run of eight equal lists (cut at six), lists that differ only in
    // one column or in length, and an empty row.
    Rows r;
    const std::vector<int> node {0, 1, 2, 6, 7, 8};
    for (int k = 0; k < 3; ++k)
        r.Add(node);
    for (int k = 0; k < 8; ++k)
        r.Add({1, 3, 5, 9});
    r.Add({1, 3, 5, 10});
    r.Add({1, 3, 5});
    r.Add({});
    r.Add({});
    r.Add({0, 10});
    const long rows = static_cast<long>(r.start.size()) - 1, cols = 11;
    const Rows copy = r;
    const fe::GroupedRows<double> a = fe::GroupRows(rows, cols, r.start, r.col, std::move(r.val), 3);

    const std::vector<long> firstRows {0, 3, 9, 11, 12, 13, 15, 16};
    EXPECT_EQ(a.groups->first, firstRows);
    EXPECT_EQ(a.Entries(), static_cast<long>(copy.val.size()));
    for (long i = 0; i < rows; ++i) {
        const auto row = a.RowOf(i);
        ASSERT_EQ(row.size, copy.start[i + 1] - copy.start[i]) << "row " << i;
        for (long k = 0; k < row.size; ++k) {
            EXPECT_EQ(row.col[k], copy.col[copy.start[i] + k]);
            EXPECT_EQ(row.val[k], copy.val[copy.start[i] + k]);
        }
    }

    for (int count = 1; count <= 4; ++count)
        for (int threads : {1, 4}) {
            std::vector<double> x(cols * count), y(rows * count, -1.0);
            for (std::size_t e = 0; e < x.size(); ++e)
                x[e] = std::cos(0.9 * static_cast<double>(e)) * 1e3;
            a.Multiply(x.data(), y.data(), threads, count);
            for (long i = 0; i < rows; ++i)
                for (int v = 0; v < count; ++v) {
                    double sum = 0;
                    for (long k = copy.start[i]; k < copy.start[i + 1]; ++k)
                        sum += copy.val[k] * x[copy.col[k] * count + v];
                    EXPECT_EQ(y[i * count + v], sum) << "row " << i << ", vector " << v << " of " << count;
                }
        }
}

}  // namespace
