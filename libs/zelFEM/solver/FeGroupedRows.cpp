/*
 * Builds matrices whose consecutive rows share one column list, and multiplies them with up to
 * four interleaved vectors. GroupRows marks rows that repeat the one before, cuts the runs into
 * groups in one serial pass, then copies one list per group while the values stay where they were.
 * Multiply splits the groups over threads and picks the vector count, GroupRange picks the row
 * count, and GroupProduct runs with both fixed at compile time. Threads share only read data, as
 * each group writes its own rows of y.
 */
#include "libs/zelFEM/solver/FeGroupedRows.h"

#include <algorithm>
#include <utility>

#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace fe {
namespace {

// One group's rows of y = A x for K vectors: each entry of x read once for the R rows, the sums
// kept in registers.
template <int K, int R, class Value>
void GroupProduct(const int* col, const Value* val, long size, const double* x, double* y)
{
    // Sums are double even for float values. A group with no columns still writes zeros to y.
    double sum[R][K] = {};
    for (long k = 0; k < size; ++k) {
        const double* xj = x + static_cast<long>(col[k]) * K;
        for (int r = 0; r < R; ++r) {
            // Row r's values start r * size into the group: with 4 columns, row 2 begins at 8.
            const double v = val[r * size + k];
            for (int u = 0; u < K; ++u)
                sum[r][u] += v * xj[u];
        }
    }
    for (int r = 0; r < R; ++r)
        for (int u = 0; u < K; ++u)
            y[r * K + u] = sum[r][u];
}

template <int K, class Value>
void GroupRange(const GroupedRows<Value>& a, long firstGroup, long lastGroup, const double* x, double* y)
{
    // The default case below stands for six rows, so a larger limit needs more cases here.
    static_assert(kMaxRowGroup == 6);
    const RowGroups& g = *a.groups;
    for (long k = firstGroup; k < lastGroup; ++k) {
        const int* col = g.col.data() + g.colStart[k];
        const long size = g.colStart[k + 1] - g.colStart[k];
        const Value* val = a.val.data() + g.valStart[k];
        // y is written while later groups still read x, so the two must not overlap.
        double* out = y + g.first[k] * K;
        switch (g.first[k + 1] - g.first[k]) {
        case 1: GroupProduct<K, 1>(col, val, size, x, out); break;
        case 2: GroupProduct<K, 2>(col, val, size, x, out); break;
        case 3: GroupProduct<K, 3>(col, val, size, x, out); break;
        case 4: GroupProduct<K, 4>(col, val, size, x, out); break;
        case 5: GroupProduct<K, 5>(col, val, size, x, out); break;
        default: GroupProduct<K, 6>(col, val, size, x, out); break;
        }
    }
}

}  // namespace

template <class Value>
void GroupedRows<Value>::Multiply(const double* x, double* y, int threads, int count) const
{
    const long groupCount = static_cast<long>(groups->first.size()) - 1;
    ForRanges(groupCount, threads, [&](int, long first, long last) {
        switch (count) {
        case 1: GroupRange<1>(*this, first, last, x, y); break;
        case 2: GroupRange<2>(*this, first, last, x, y); break;
        case 3: GroupRange<3>(*this, first, last, x, y); break;
        default: GroupRange<4>(*this, first, last, x, y); break;
        }
    }, 128);
}

template <class Value>
GroupedRows<Value> GroupRows(long rows, long cols, const std::vector<long>& start, const Buffer<int>& col,
                             Buffer<Value> val, int threads)
{
    // Which rows repeat the list of the row before.
    std::vector<char> same(rows, 0);
    // Equal lengths are tested first, since std::equal takes the previous row's extent on trust.
    // Row 0 has no predecessor and stays 0.
    ForRanges(rows, threads, [&](int, long first, long last) {
        for (long i = std::max(first, 1L); i < last; ++i)
            same[i] = start[i + 1] - start[i] == start[i] - start[i - 1]
                      && std::equal(col.begin() + start[i], col.begin() + start[i + 1], col.begin() + start[i - 1]);
    }, 1024);
    auto g = std::make_shared<RowGroups>();
    g->groupOf.resize(rows);
    long kept = 0;
    for (long i = 0; i < rows; ++i) {
        // Twelve equal rows give two groups, 0-5 and 6-11: at row 6, 6 - 0 is no longer below the
        // limit.
        if (i > 0 && same[i] && i - g->first.back() < kMaxRowGroup) {
            g->groupOf[i] = static_cast<int>(g->first.size()) - 1;
            continue;
        }
        g->groupOf[i] = static_cast<int>(g->first.size());
        g->first.push_back(i);
        // Columns count once per group, values once per row: after three equal rows of 4 entries
        // the next group has colStart 4 and valStart 12.
        g->colStart.push_back(kept);
        g->valStart.push_back(start[i]);
        kept += start[i + 1] - start[i];
    }
    g->first.push_back(rows);
    g->colStart.push_back(kept);
    g->valStart.push_back(start[rows]);
    same = {};
    const long groups = static_cast<long>(g->first.size()) - 1;
    g->col.resize(kept);
    ForRanges(groups, threads, [&](int, long first, long last) {
        for (long k = first; k < last; ++k)
            std::copy(col.begin() + start[g->first[k]], col.begin() + start[g->first[k] + 1],
                      g->col.begin() + g->colStart[k]);
    }, 256);
    for (auto* v : {&g->first, &g->colStart, &g->valStart})
        v->shrink_to_fit();
    GroupedRows<Value> a;
    a.rows = rows;
    a.cols = cols;
    a.groups = std::move(g);
    a.val = std::move(val);
    return a;
}

// The template bodies are visible only here, so another value type needs its own lines.
template struct GroupedRows<double>;
template struct GroupedRows<float>;
template GroupedRows<double> GroupRows(long, long, const std::vector<long>&, const Buffer<int>&, Buffer<double>, int);
template GroupedRows<float> GroupRows(long, long, const std::vector<long>&, const Buffer<int>&, Buffer<float>, int);

}  // namespace fe
