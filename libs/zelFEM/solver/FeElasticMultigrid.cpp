#include "libs/zelFEM/solver/FeElasticMultigrid.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

extern "C" {
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info);
}

namespace fe {
namespace {

constexpr long kDenseCoarsest = 2000;  // equations factorised densely at the bottom
constexpr int kMaxLevels = 12;
constexpr double kStrength = 0.08;      // a coupling counts from this share of the diagonals
constexpr int kChebyshevDegree = 2;
constexpr double kChebyshevRange = 8;    // smooths the top 1/8 of the spectrum
constexpr int kLanczosSteps = 10;        // for the largest eigenvalue: within 5 % of it on the cubes' levels

// A rectangular matrix in compressed rows.
template <class Value>
struct SparseOf {
    long rows = 0, cols = 0;
    std::vector<long> start;
    Buffer<int> col;
    Buffer<Value> val;
};
using Sparse = SparseOf<double>;
// The interpolations in single precision: they are the largest part of the hierarchy, and the
// cycle stays symmetric since the restriction is the transpose of the same numbers and the
// coarse matrices are formed from them. Their rows come in groups as the matrix's do.
using Interpolation = GroupedRows<float>;
using Restriction = SparseOf<float>;

using Symmetric = GroupedRows<double>;
static_assert(ElasticMultigrid::kMaxVectors <= 4, "GroupedRows::Multiply takes up to four vectors");

Symmetric ToGroups(Sparse s, int threads)
{
    return GroupRows(s.rows, s.cols, s.start, s.col, std::move(s.val), threads);
}

// The smoothed interpolation P = (I - w D^-1 A) T, the groups of A's rows on threads, each
// thread keeping a dense accumulator over T's columns for a group's rows (which reach the same
// columns); formed in double a group at a time and kept in single, so that the product A T is
// never stored whole.
Interpolation Smoothed(const Symmetric& a, const Sparse& t, const std::vector<double>& inverseDiagonal, double w,
                       int threads)
{
    const RowGroups& g = *a.groups;
    const long rows = a.rows, cols = t.cols, groups = static_cast<long>(g.first.size()) - 1;
    SparseOf<float> p;
    p.rows = rows;
    p.cols = cols;
    p.start.assign(rows + 1, 0);
    std::vector<std::vector<long>> marks(threads);
    ForRanges(groups, threads, [&](int th, long first, long last) {
        auto& mark = marks[th];
        if (mark.empty())
            mark.assign(cols, -1);
        for (long k = first; k < last; ++k) {
            long count = 0;
            for (long e = g.colStart[k]; e < g.colStart[k + 1]; ++e) {
                const int j = g.col[e];
                for (long m = t.start[j]; m < t.start[j + 1]; ++m)
                    if (mark[t.col[m]] != k) {
                        mark[t.col[m]] = k;
                        ++count;
                    }
            }
            for (long i = g.first[k]; i < g.first[k + 1]; ++i)
                p.start[i + 1] = count;
        }
    }, 64);
    marks.clear();
    for (long i = 0; i < rows; ++i)
        p.start[i + 1] += p.start[i];
    p.col.resize(p.start[rows]);
    p.val.resize(p.start[rows]);
    std::vector<std::vector<double>> sums(threads);  // kMaxRowGroup for each column of T
    std::vector<std::vector<char>> reached(threads);
    ForRanges(groups, threads, [&](int th, long first, long last) {
        auto& sum = sums[th];
        auto& at = reached[th];
        if (sum.empty()) {
            sum.assign(cols * kMaxRowGroup, 0.0);
            at.assign(cols, 0);
        }
        for (long k = first; k < last; ++k) {
            const long i0 = g.first[k], q = g.first[k + 1] - i0, size = g.colStart[k + 1] - g.colStart[k];
            const int* const aCol = g.col.data() + g.colStart[k];
            const double* const aVal = a.val.data() + g.valStart[k];
            int* const rowCols = p.col.data() + p.start[i0];
            int count = 0;
            for (long e = 0; e < size; ++e) {
                const int j = aCol[e];
                for (long m = t.start[j]; m < t.start[j + 1]; ++m) {
                    const int c = t.col[m];
                    if (!at[c]) {
                        at[c] = 1;
                        rowCols[count++] = c;
                    }
                    double* to = sum.data() + static_cast<long>(c) * kMaxRowGroup;
                    for (long h = 0; h < q; ++h)
                        to[h] += aVal[h * size + e] * t.val[m];
                }
            }
            std::sort(rowCols, rowCols + count);
            for (long h = 0; h < q; ++h) {
                const long i = i0 + h;
                const double f = -w * inverseDiagonal[i];
                long m = t.start[i];
                if (h > 0)
                    std::copy(rowCols, rowCols + count, p.col.data() + p.start[i]);
                for (int e = 0; e < count; ++e) {
                    const int c = rowCols[e];
                    double v = sum[static_cast<long>(c) * kMaxRowGroup + h] * f;
                    if (m < t.start[i + 1] && t.col[m] == c)
                        v += t.val[m++];
                    p.val[p.start[i] + e] = static_cast<float>(v);
                }
            }
            for (int e = 0; e < count; ++e) {
                const int c = rowCols[e];
                at[c] = 0;
                std::fill_n(sum.data() + static_cast<long>(c) * kMaxRowGroup, q, 0.0);
            }
        }
    }, 64);
    return GroupRows(p.rows, p.cols, p.start, p.col, std::move(p.val), threads);
}

// R = P^T in compressed rows.
Restriction Transpose(const Interpolation& p)
{
    Restriction t;
    t.rows = p.cols;
    t.cols = p.rows;
    t.start.assign(p.cols + 1, 0);
    const RowGroups& g = *p.groups;
    for (long k = 0; k + 1 < static_cast<long>(g.first.size()); ++k)
        for (long e = g.colStart[k]; e < g.colStart[k + 1]; ++e)
            t.start[g.col[e] + 1] += g.first[k + 1] - g.first[k];
    for (long c = 0; c < p.cols; ++c)
        t.start[c + 1] += t.start[c];
    t.col.resize(t.start[p.cols]);
    t.val.resize(t.start[p.cols]);
    std::vector<long> fill(t.start.begin(), t.start.end() - 1);
    for (long i = 0; i < p.rows; ++i) {
        const Interpolation::Row row = p.RowOf(i);
        for (long e = 0; e < row.size; ++e) {
            const long at = fill[row.col[e]]++;
            t.col[at] = static_cast<int>(i);
            t.val[at] = row.val[e];
        }
    }
    return t;
}

// The rows of R = P^T in runs of equal patterns, kRun at most: the coarse unknowns of one
// aggregate, whose columns of P are nonzero on the same fine rows.
constexpr int kRun = 6;

std::vector<long> EqualRowRuns(const Restriction& r)
{
    std::vector<long> first;
    auto same = [&](long c, long d) {
        return r.start[c + 1] - r.start[c] == r.start[d + 1] - r.start[d]
               && std::equal(r.col.begin() + r.start[c], r.col.begin() + r.start[c + 1], r.col.begin() + r.start[d]);
    };
    for (long c = 0; c < r.rows; ++c)
        if (first.empty() || c - first.back() == kRun || !same(c - 1, c))
            first.push_back(c);
    first.push_back(r.rows);
    return first;
}

// The kRun sums of unknown j in a run's accumulator (slot: j's place in it, -1 until reached).
double* SumsOf(int j, int* slot, std::vector<int>& list, std::vector<double>& sums)
{
    if (slot[j] < 0) {
        slot[j] = static_cast<int>(list.size());
        list.push_back(j);
        sums.resize(sums.size() + kRun, 0.0);
    }
    return sums.data() + static_cast<long>(slot[j]) * kRun;
}

// P^T A P from R = P^T, a run of R's rows at a time: the rows of R A are formed together in an
// accumulator over the fine unknowns they reach and at once multiplied by P, so that R A (several
// times the size of A) is never stored and each entry of A and P is looked up once for the run;
// only the upper triangle is formed, and mirrored. The runs are shared out in small pieces (a
// coarse row costs as much as hundreds of fine ones), each piece's rows kept apart until all are
// done.
Sparse Galerkin(Restriction r, const Symmetric& a, const Interpolation& p, int threads)
{
    const long rows = r.rows, fine = a.rows, coarse = p.cols;
    const std::vector<long> runFirst = EqualRowRuns(r);
    const long runs = static_cast<long>(runFirst.size()) - 1;
    const long pieces = std::min(runs, 32L * threads);
    struct Piece {
        std::vector<long> length;
        std::vector<int> col;
        std::vector<double> val;
    };
    std::vector<Piece> done(pieces);
    // Each unknown reached has a slot in the lists, kRun sums wide (one for each row of the run).
    struct Scratch {
        std::vector<int> fineSlot, coarseSlot;  // -1: not reached
        std::vector<int> fineList, coarseList;
        std::vector<double> fineSum, coarseSum;
    };
    std::vector<Scratch> scratch(threads);
    ForRanges(pieces, threads, [&](int t, long firstPiece, long lastPiece) {
        Scratch& s = scratch[t];
        if (s.fineSlot.empty()) {
            s.fineSlot.assign(fine, -1);
            s.coarseSlot.assign(coarse, -1);
        }
        // Raw pointers: stores through the sums would otherwise make the compiler reload every
        // vector's data on each step of the inner loops.
        int* const fineSlot = s.fineSlot.data();
        int* const coarseSlot = s.coarseSlot.data();
        const RowGroups& aGroups = *a.groups;
        const RowGroups& pGroups = *p.groups;
        for (long piece = firstPiece; piece < lastPiece; ++piece) {
            Piece& out = done[piece];
            for (long g = runs * piece / pieces; g < runs * (piece + 1) / pieces; ++g) {
                const long c0 = runFirst[g];
                const int m = static_cast<int>(runFirst[g + 1] - c0);
                // The run's rows of R A, the fine rows a group of A at a time: each column of the
                // group is looked up once for its rows.
                s.fineList.clear();
                s.fineSum.clear();
                for (long k = r.start[c0], end = r.start[c0 + 1]; k < end;) {
                    const int group = aGroups.groupOf[r.col[k]];
                    int q = 1;
                    while (k + q < end && aGroups.groupOf[r.col[k + q]] == group)
                        ++q;
                    const long size = aGroups.colStart[group + 1] - aGroups.colStart[group];
                    double rv[kMaxRowGroup][kRun] = {};
                    const double* rowVal[kMaxRowGroup];
                    for (int h = 0; h < q; ++h) {
                        for (int u = 0; u < m; ++u)
                            rv[h][u] = r.val[r.start[c0 + u] + (k + h - r.start[c0])];
                        rowVal[h] = a.val.data() + aGroups.valStart[group] + (r.col[k + h] - aGroups.first[group]) * size;
                    }
                    const int* cols = aGroups.col.data() + aGroups.colStart[group];
                    for (long e = 0; e < size; ++e) {
                        double* sum = SumsOf(cols[e], fineSlot, s.fineList, s.fineSum);
                        for (int h = 0; h < q; ++h) {
                            const double v = rowVal[h][e];
                            for (int u = 0; u < kRun; ++u)
                                sum[u] += rv[h][u] * v;
                        }
                    }
                    k += q;
                }
                // Times P: the upper triangle only (columns from the run's first row on; P's rows
                // ascend), the product being symmetric.
                s.coarseList.clear();
                s.coarseSum.clear();
                // The reached unknowns of one group of P's rows come one after the other (they
                // entered together, from one column list of A): their columns are looked up once.
                for (std::size_t f = 0; f < s.fineList.size();) {
                    const int j = s.fineList[f];
                    const int group = pGroups.groupOf[j];
                    int q = 1;
                    while (f + q < s.fineList.size() && s.fineList[f + q] == j + q && pGroups.groupOf[j + q] == group)
                        ++q;
                    const long size = pGroups.colStart[group + 1] - pGroups.colStart[group];
                    const int* const cols = pGroups.col.data() + pGroups.colStart[group];
                    const float* rowVal[kMaxRowGroup];
                    for (int h = 0; h < q; ++h) {
                        fineSlot[j + h] = -1;
                        rowVal[h] = p.val.data() + pGroups.valStart[group] + (j + h - pGroups.first[group]) * size;
                    }
                    const double* sum = s.fineSum.data() + f * kRun;
                    for (long e = std::lower_bound(cols, cols + size, static_cast<int>(c0)) - cols; e < size; ++e) {
                        double* to = SumsOf(cols[e], coarseSlot, s.coarseList, s.coarseSum);
                        for (int h = 0; h < q; ++h) {
                            const double w = rowVal[h][e];
                            for (int u = 0; u < kRun; ++u)
                                to[u] += sum[h * kRun + u] * w;
                        }
                    }
                    f += q;
                }
                std::sort(s.coarseList.begin(), s.coarseList.end());
                for (int u = 0; u < m; ++u) {
                    const long c = c0 + u;
                    long length = 0;
                    for (int q : s.coarseList)
                        if (q >= c) {
                            out.col.push_back(q);
                            out.val.push_back(s.coarseSum[static_cast<long>(coarseSlot[q]) * kRun + u]);
                            ++length;
                        }
                    out.length.push_back(length);
                }
                for (int q : s.coarseList)
                    coarseSlot[q] = -1;
            }
        }
    }, 1);
    scratch.clear();
    r = {};
    // Each row: the mirrored entries of the rows above it (ascending, as the rows come), then
    // its own from the diagonal on.
    Sparse c;
    c.rows = rows;
    c.cols = coarse;
    c.start.assign(rows + 1, 0);
    {
        long row = 0;
        for (const Piece& piece : done) {
            long k = 0;
            for (long length : piece.length) {
                c.start[row + 1] += length;
                for (long e = k; e < k + length; ++e)
                    if (piece.col[e] != row)
                        ++c.start[piece.col[e] + 1];
                k += length;
                ++row;
            }
        }
    }
    for (long i = 0; i < rows; ++i)
        c.start[i + 1] += c.start[i];
    c.col.resize(c.start[rows]);
    c.val.resize(c.start[rows]);
    std::vector<long> lower(c.start.begin(), c.start.end() - 1);
    long row = 0;
    for (Piece& piece : done) {
        long k = 0;
        for (long length : piece.length) {
            // Row `row`'s upper entries go after the lower ones the rows above have given it
            // (they all have, being earlier); each of them also goes below into its column's row.
            long at = lower[row];
            for (long e = k; e < k + length; ++e) {
                const int q = piece.col[e];
                c.col[at] = q;
                c.val[at++] = piece.val[e];
                if (q != row) {
                    c.col[lower[q]] = static_cast<int>(row);
                    c.val[lower[q]++] = piece.val[e];
                }
            }
            k += length;
            ++row;
        }
        piece = {};
    }
    return c;
}

// The units (nodes, then aggregates) as lists of their equations.
struct Units {
    long count = 0;
    std::vector<int> of;      // unit of each equation
    std::vector<long> start;  // equations of unit u: eq[start[u] .. start[u + 1])
    std::vector<int> eq;
};

Units GroupUnits(const std::vector<int>& label)
{
    Units u;
    const long n = static_cast<long>(label.size());
    std::vector<int> sorted(label);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    u.count = static_cast<long>(sorted.size());
    u.of.resize(n);
    u.start.assign(u.count + 1, 0);
    for (long i = 0; i < n; ++i) {
        u.of[i] = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), label[i]) - sorted.begin());
        ++u.start[u.of[i] + 1];
    }
    for (long k = 0; k < u.count; ++k)
        u.start[k + 1] += u.start[k];
    u.eq.resize(n);
    std::vector<long> fill(u.start.begin(), u.start.end() - 1);
    for (long i = 0; i < n; ++i)
        u.eq[fill[u.of[i]]++] = static_cast<int>(i);
    return u;
}

// The strongly coupled neighbours of each unit: the norm of their block against the diagonal
// blocks' norms.
std::vector<std::vector<int>> StrongNeighbours(const Symmetric& a, const Units& u, double theta, int threads)
{
    std::vector<double> diagonal(u.count, 0);
    std::vector<std::vector<int>> strong(u.count);
    std::vector<std::vector<double>> sums(threads);
    std::vector<std::vector<int>> touched(threads);
    auto blocks = [&](int t, long first, long last, bool diagonalOnly) {
        auto& sum = sums[t];
        auto& list = touched[t];
        if (sum.empty())
            sum.assign(u.count, 0.0);
        for (long w = first; w < last; ++w) {
            list.clear();
            for (long e = u.start[w]; e < u.start[w + 1]; ++e) {
                const Symmetric::Row row = a.RowOf(u.eq[e]);
                for (long k = 0; k < row.size; ++k) {
                    const int v = u.of[row.col[k]];
                    if (diagonalOnly && v != w)
                        continue;
                    if (sum[v] == 0)
                        list.push_back(v);
                    sum[v] += row.val[k] * row.val[k] + 1e-300;
                }
            }
            if (diagonalOnly)
                diagonal[w] = std::sqrt(sum[w]);
            else
                for (int v : list)
                    if (v != w && std::sqrt(sum[v]) >= theta * std::sqrt(diagonal[w] * diagonal[v]))
                        strong[w].push_back(v);
            for (int v : list)
                sum[v] = 0;
        }
    };
    ForRanges(u.count, threads, [&](int t, long f, long l) { blocks(t, f, l, true); });
    ForRanges(u.count, threads, [&](int t, long f, long l) { blocks(t, f, l, false); });
    return strong;
}

// Aggregates of units: a unit whose strong neighbours are all free takes them; the rest join
// the aggregate they are most strongly tied to (here: the first found), or make their own.
std::vector<int> Aggregate(const std::vector<std::vector<int>>& strong, long& aggregates)
{
    const long m = static_cast<long>(strong.size());
    std::vector<int> agg(m, -1);
    aggregates = 0;
    for (long w = 0; w < m; ++w) {
        if (agg[w] >= 0 || strong[w].empty())
            continue;
        if (std::any_of(strong[w].begin(), strong[w].end(), [&](int v) { return agg[v] >= 0; }))
            continue;
        agg[w] = static_cast<int>(aggregates);
        for (int v : strong[w])
            agg[v] = static_cast<int>(aggregates);
        ++aggregates;
    }
    std::vector<int> joined(agg);
    for (long w = 0; w < m; ++w)
        if (agg[w] < 0)
            for (int v : strong[w])
                if (agg[v] >= 0) {
                    joined[w] = agg[v];
                    break;
                }
    agg = std::move(joined);
    for (long w = 0; w < m; ++w) {
        if (agg[w] >= 0)
            continue;
        agg[w] = static_cast<int>(aggregates);
        for (int v : strong[w])
            if (agg[v] < 0)
                agg[v] = static_cast<int>(aggregates);
        ++aggregates;
    }
    // Numbered in the order of their first units, so that the coarse unknowns follow the fine
    // ones through the model (the last pass's aggregates would otherwise come after all others).
    std::vector<int> order(aggregates, -1);
    int next = 0;
    for (long w = 0; w < m; ++w)
        if (order[agg[w]] < 0)
            order[agg[w]] = next++;
    for (int& a : agg)
        a = order[a];
    return agg;
}

// The tentative interpolation: on each aggregate, an orthonormal basis of the rigid-body
// motions there (those that are independent); the coarse motions are their coordinates.
Sparse Tentative(const Units& units, const std::vector<int>& aggOfUnit, long aggregates,
                 const std::vector<std::array<double, 6>>& rigid, std::vector<std::array<double, 6>>& coarseRigid,
                 std::vector<int>& coarseUnit, int threads)
{
    const long n = static_cast<long>(units.of.size());
    // The equations of each aggregate, in the order of their units.
    std::vector<long> memberStart(aggregates + 1, 0);
    for (long w = 0; w < units.count; ++w)
        memberStart[aggOfUnit[w] + 1] += units.start[w + 1] - units.start[w];
    for (long a = 0; a < aggregates; ++a)
        memberStart[a + 1] += memberStart[a];
    std::vector<int> members(n);
    std::vector<int> place(n);  // of each equation among its aggregate's
    {
        std::vector<long> fill(memberStart.begin(), memberStart.end() - 1);
        for (long w = 0; w < units.count; ++w)
            for (long e = units.start[w]; e < units.start[w + 1]; ++e) {
                const int i = units.eq[e];
                const long a = aggOfUnit[w];
                place[i] = static_cast<int>(fill[a] - memberStart[a]);
                members[fill[a]++] = i;
            }
    }
    // Each aggregate's basis: its kept motions one after the other, a value for each member, in
    // a place of six values a member; the aggregates on threads.
    std::vector<double> basis(static_cast<std::size_t>(n) * 6);
    std::vector<int> kept(aggregates, 0);
    std::vector<std::array<std::array<double, 6>, 6>> coords(aggregates);
    std::vector<std::vector<double>> scratch(threads);
    ForRanges(aggregates, threads, [&](int t, long firstAgg, long lastAgg) {
        std::vector<double>& v = scratch[t];
        for (long a = firstAgg; a < lastAgg; ++a) {
            const int* rows = members.data() + memberStart[a];
            const long m = memberStart[a + 1] - memberStart[a];
            double* const own = basis.data() + 6 * memberStart[a];
            int& count = kept[a];
            for (int j = 0; j < 6; ++j) {
                v.resize(m);
                double original = 0;
                for (long r = 0; r < m; ++r) {
                    v[r] = rigid[rows[r]][j];
                    original += v[r] * v[r];
                }
                if (!(original > 0))
                    continue;
                for (int pass = 0; pass < 2; ++pass)
                    for (int k = 0; k < count; ++k) {
                        const double* b = own + k * m;
                        double dot = 0;
                        for (long r = 0; r < m; ++r)
                            dot += b[r] * v[r];
                        for (long r = 0; r < m; ++r)
                            v[r] -= dot * b[r];
                    }
                double norm = 0;
                for (double x : v)
                    norm += x * x;
                if (!(norm > 1e-16 * original))
                    continue;
                norm = std::sqrt(norm);
                for (long r = 0; r < m; ++r)
                    own[count * m + r] = v[r] / norm;
                ++count;
            }
            for (int k = 0; k < count; ++k) {
                const double* b = own + k * m;
                for (int j = 0; j < 6; ++j) {
                    double sum = 0;
                    for (long r = 0; r < m; ++r)
                        sum += b[r] * rigid[rows[r]][j];
                    coords[a][k][j] = sum;
                }
            }
        }
    }, 64);
    scratch.clear();
    std::vector<int> firstCoarse(aggregates + 1, 0);
    coarseRigid.clear();
    coarseUnit.clear();
    for (long a = 0; a < aggregates; ++a) {
        for (int k = 0; k < kept[a]; ++k) {
            coarseRigid.push_back(coords[a][k]);
            coarseUnit.push_back(static_cast<int>(a));
        }
        firstCoarse[a + 1] = firstCoarse[a] + kept[a];
    }
    Sparse p;
    p.rows = n;
    p.cols = static_cast<long>(coarseRigid.size());
    p.start.assign(n + 1, 0);
    auto aggOf = [&](long i) { return aggOfUnit[units.of[i]]; };
    for (long i = 0; i < n; ++i)
        p.start[i + 1] = p.start[i] + kept[aggOf(i)];
    p.col.resize(p.start[n]);
    p.val.resize(p.start[n]);
    ForRanges(n, threads, [&](int, long first, long last) {
        for (long i = first; i < last; ++i) {
            const long a = aggOf(i);
            const long m = memberStart[a + 1] - memberStart[a];
            long at = p.start[i];
            for (int k = 0; k < kept[a]; ++k) {
                p.col[at] = firstCoarse[a] + k;
                p.val[at++] = basis[6 * memberStart[a] + k * m + place[i]];
            }
        }
    });
    return p;
}

}  // namespace

struct ElasticMultigrid::Level {
    const Symmetric* a = nullptr;
    Symmetric owned;  // the coarse levels' matrices
    std::vector<double> inverseDiagonal;
    double largest = 1;  // eigenvalue of D^-1 A, a little above
    Interpolation p;     // from the next level
    mutable std::vector<double> residual, direction, coarseB, coarseX;
    mutable std::vector<std::vector<double>> partial;  // of the restriction, one a thread
};

namespace {

// coarseB = P^T residual: P's row groups in as many blocks as threads, each block summed into a
// coarse vector of its own (the coarse level is small), the blocks added in order, so that the
// sum does not depend on which thread took which block.
void Restrict(const ElasticMultigrid::Level& l, int count, int threads)
{
    const RowGroups& g = *l.p.groups;
    const long coarse = l.p.cols * count, groups = static_cast<long>(g.first.size()) - 1;
    const int blocks = l.p.rows < 2048 ? 1 : threads;
    ParallelFor(blocks, threads, [&](long b) {
        std::vector<double>& part = l.partial[b];
        part.assign(coarse, 0.0);
        // A group's rows share their columns: each coarse entry is added to once for them all.
        for (long k = groups * b / blocks; k < groups * (b + 1) / blocks; ++k) {
            const long q = g.first[k + 1] - g.first[k], size = g.colStart[k + 1] - g.colStart[k];
            const double* r = l.residual.data() + g.first[k] * count;
            const float* val = l.p.val.data() + g.valStart[k];
            const int* col = g.col.data() + g.colStart[k];
            for (long e = 0; e < size; ++e) {
                double* to = part.data() + static_cast<long>(col[e]) * count;
                for (int v = 0; v < count; ++v) {
                    double sum = 0;
                    for (long h = 0; h < q; ++h)
                        sum += val[h * size + e] * r[h * count + v];
                    to[v] += sum;
                }
            }
        }
    });
    std::copy(l.partial[0].begin(), l.partial[0].end(), l.coarseB.begin());
    for (int b = 1; b < blocks; ++b)
        for (long c = 0; c < coarse; ++c)
            l.coarseB[c] += l.partial[b][c];
}

// The largest eigenvalue of a symmetric tridiagonal matrix (diagonal d, off-diagonal e, e[0]
// unused), by bisection on the count of eigenvalues below a shift.
double LargestOfTridiagonal(const std::vector<double>& d, const std::vector<double>& e)
{
    const std::size_t k = d.size();
    double lo = d[0], hi = d[0];
    for (std::size_t i = 0; i < k; ++i) {
        const double radius = (i > 0 ? std::abs(e[i]) : 0) + (i + 1 < k ? std::abs(e[i + 1]) : 0);
        lo = std::min(lo, d[i] - radius);
        hi = std::max(hi, d[i] + radius);
    }
    auto below = [&](double shift) {
        std::size_t count = 0;
        double pivot = 1;
        for (std::size_t i = 0; i < k; ++i) {
            pivot = d[i] - shift - (i > 0 ? e[i] * e[i] / pivot : 0);
            if (pivot == 0)
                pivot = -1e-300;
            count += pivot < 0;
        }
        return count;
    };
    for (int step = 0; step < 100 && hi - lo > 1e-12 * std::max(std::abs(lo), std::abs(hi)); ++step) {
        const double middle = (lo + hi) / 2;
        (below(middle) == k ? hi : lo) = middle;
    }
    return hi;
}

// The largest eigenvalue of D^-1 A (that of B = D^-1/2 A D^-1/2): the largest Ritz value of a
// few Lanczos steps, which approaches it from below and much sooner than the power iteration.
double LargestEigenvalue(const Symmetric& a, const std::vector<double>& inverseDiagonal, int threads)
{
    const long n = a.rows;
    std::vector<double> s(n), q(n), previous(n, 0.0), w(n), t(n);
    double norm = 0;
    for (long i = 0; i < n; ++i) {
        s[i] = std::sqrt(inverseDiagonal[i]);
        q[i] = 1.0 + 0.5 * std::sin(1.3 * static_cast<double>(i));  // fixed, so the levels do not vary
        norm += q[i] * q[i];
    }
    for (double& x : q)
        x /= std::sqrt(norm);
    std::vector<double> d, e {0.0};
    for (int step = 0; step < kLanczosSteps; ++step) {
        for (long i = 0; i < n; ++i)
            t[i] = s[i] * q[i];
        a.Multiply(t.data(), w.data(), threads);
        double alpha = 0;
        for (long i = 0; i < n; ++i) {
            w[i] *= s[i];
            alpha += w[i] * q[i];
        }
        d.push_back(alpha);
        double beta = 0;
        for (long i = 0; i < n; ++i) {
            w[i] -= alpha * q[i] + e.back() * previous[i];
            beta += w[i] * w[i];
        }
        beta = std::sqrt(beta);
        if (!(beta > 1e-12 * std::abs(alpha)) || !std::isfinite(beta))
            break;  // an invariant subspace: its values are exact
        e.push_back(beta);
        std::swap(previous, q);
        for (long i = 0; i < n; ++i)
            q[i] = w[i] / beta;
    }
    return LargestOfTridiagonal(d, e);
}

// 1 / the diagonal (1 where there is none).
std::vector<double> InverseDiagonal(const Symmetric& a, int threads)
{
    std::vector<double> inverse(a.rows, 1.0);
    std::vector<char> positive(a.rows, 1);
    ForRanges(a.rows, threads, [&](int, long first, long last) {
        for (long i = first; i < last; ++i) {
            const Symmetric::Row row = a.RowOf(i);
            const long k = std::lower_bound(row.col, row.col + row.size, static_cast<int>(i)) - row.col;
            if (k == row.size || row.col[k] != i)
                continue;
            positive[i] = row.val[k] > 0;
            inverse[i] = 1 / row.val[k];
        }
    });
    if (std::find(positive.begin(), positive.end(), 0) != positive.end())
        throw Error("The iterative solver's matrix has a diagonal that is not positive");
    return inverse;
}

// x improved towards A x = b by a Chebyshev polynomial in D^-1 A over [largest / range, largest],
// for `count` interleaved vectors.
void Chebyshev(const Symmetric& a, const std::vector<double>& inverseDiagonal, double largest, const double* b,
               double* x, bool xIsZero, std::vector<double>& r, std::vector<double>& d, int count, int threads)
{
    const long n = a.rows;
    const double upper = largest, lower = largest / kChebyshevRange;
    const double theta = (upper + lower) / 2, delta = (upper - lower) / 2, sigma = theta / delta;
    double rho = 1 / sigma;
    if (!xIsZero)
        a.Multiply(x, r.data(), threads, count);
    ForRanges(n, threads, [&](int, long first, long last) {
        for (long i = first; i < last; ++i)
            for (long e = i * count; e < (i + 1) * count; ++e) {
                d[e] = inverseDiagonal[i] * (xIsZero ? b[e] : b[e] - r[e]) / theta;
                x[e] = xIsZero ? d[e] : x[e] + d[e];
            }
    });
    std::vector<double>& ad = r;  // r is rebuilt from x below
    for (int k = 1; k < kChebyshevDegree; ++k) {
        a.Multiply(x, ad.data(), threads, count);
        const double next = 1 / (2 * sigma - rho);
        ForRanges(n, threads, [&](int, long first, long last) {
            for (long i = first; i < last; ++i)
                for (long e = i * count; e < (i + 1) * count; ++e) {
                    d[e] = next * rho * d[e] + 2 * next / delta * inverseDiagonal[i] * (b[e] - ad[e]);
                    x[e] += d[e];
                }
        });
        rho = next;
    }
}

}  // namespace

ElasticMultigrid::ElasticMultigrid() = default;
ElasticMultigrid::~ElasticMultigrid() = default;

void ElasticMultigrid::Build(const Symmetric& fine, const Unknowns& unknowns, int threads)
{
    levels_.clear();
    coarseFactor_.clear();
    threads_ = std::max(1, threads);
    std::vector<int> label = unknowns.node;
    std::vector<std::array<double, 6>> rigid = unknowns.rigid;
    const Symmetric* a = &fine;
    double theta = kStrength;
    std::unique_ptr<Level> next;
    for (int depth = 0;; ++depth) {
        auto level = next ? std::move(next) : std::make_unique<Level>();
        const long n = a->rows;
        level->a = a;
        level->inverseDiagonal = InverseDiagonal(*a, threads_);
        level->residual.resize(n);
        level->direction.resize(n);
        if (n <= kDenseCoarsest || depth + 1 >= kMaxLevels) {
            levels_.push_back(std::move(level));
            break;
        }
        level->largest = 1.1 * LargestEigenvalue(*a, level->inverseDiagonal, threads_);
        const Units units = GroupUnits(label);
        long aggregates = 0;
        const std::vector<int> agg = Aggregate(StrongNeighbours(*a, units, theta, threads_), aggregates);
        std::vector<std::array<double, 6>> coarseRigid;
        std::vector<int> coarseLabel;
        Sparse tentative = Tentative(units, agg, aggregates, rigid, coarseRigid, coarseLabel, threads_);
        if (tentative.cols * 10 > n * 9) {
            // Coarsening has stalled: this level is the last.
            levels_.push_back(std::move(level));
            break;
        }
        // P = (I - w D^-1 A) T, w = 4 / (3 lambda).
        const double omega = 4 / (3 * level->largest / 1.1);
        Interpolation p = Smoothed(*a, tentative, level->inverseDiagonal, omega, threads_);
        tentative = {};
        // The coarse matrix P^T A P, the rows of P^T from a transposed copy that lives as long
        // as the product. The restriction is done with P itself (Restrict).
        Sparse coarse = Galerkin(Transpose(p), *a, p, threads_);
        // The build's passing blocks are many and small: give their pages back, or the peak of
        // the levels still to come stands on top of them.
        malloc_trim(0);
        level->coarseB.resize(p.cols);
        level->coarseX.resize(p.cols);
        level->p = std::move(p);
        level->partial.assign(threads_, {});
        levels_.push_back(std::move(level));
        // The next level owns its matrix.
        next = std::make_unique<Level>();
        next->owned = ToGroups(std::move(coarse), threads_);
        a = &next->owned;
        label = std::move(coarseLabel);
        rigid = std::move(coarseRigid);
        theta /= 2;
    }
    FactorCoarsest();
}

// The coarsest level, dense where it is small enough.
void ElasticMultigrid::FactorCoarsest()
{
    Level& last = *levels_.back();
    const long n = last.a->rows;
    if (n > kDenseCoarsest) {
        last.largest = 1.1 * LargestEigenvalue(*last.a, last.inverseDiagonal, threads_);
        coarseN_ = 0;
        return;
    }
    coarseN_ = n;
    coarseFactor_.assign(n * n, 0.0);
    for (long i = 0; i < n; ++i) {
        const Symmetric::Row row = last.a->RowOf(i);
        for (long k = 0; k < row.size; ++k)
            coarseFactor_[i * n + row.col[k]] = row.val[k];
    }
    int info = 0;
    const int size = static_cast<int>(n);
    BlasCallersWithinMemory(1);  // under a memory limit, the BLAS's buffer or std::bad_alloc
    dpotrf_("L", &size, coarseFactor_.data(), &size, &info);
    if (info != 0)
        throw Error("The iterative solver's coarsest matrix is not positive definite");
}

void ElasticMultigrid::Release()
{
    levels_.clear();
    coarseFactor_.clear();
    coarseN_ = 0;
}

void ElasticMultigrid::Apply(const double* r, double* z, int count) const
{
    for (const auto& l : levels_) {
        const std::size_t n = static_cast<std::size_t>(l->a->rows) * count;
        if (l->residual.size() < n) {
            l->residual.resize(n);
            l->direction.resize(n);
            l->coarseB.resize(l->p.cols * count);
            l->coarseX.resize(l->p.cols * count);
        }
    }
    Cycle(0, r, z, count);
}

void ElasticMultigrid::SolveCoarsest(const double* b, double* x, int count) const
{
    const Level& last = *levels_.back();
    if (coarseN_ == 0) {
        // Coarsening stalled above the dense size: a long smoothing in its place.
        std::fill_n(x, last.a->rows * count, 0.0);
        for (int round = 0; round < 4; ++round)
            Chebyshev(*last.a, last.inverseDiagonal, last.largest, b, x, round == 0, last.residual, last.direction,
                      count, threads_);
        return;
    }
    // LAPACK takes the vectors one after the other.
    coarseRhs_.resize(coarseN_ * count);
    for (long i = 0; i < coarseN_; ++i)
        for (int v = 0; v < count; ++v)
            coarseRhs_[v * coarseN_ + i] = b[i * count + v];
    const int size = static_cast<int>(coarseN_);
    int info = 0;
    dpotrs_("L", &size, &count, coarseFactor_.data(), &size, coarseRhs_.data(), &size, &info);
    for (long i = 0; i < coarseN_; ++i)
        for (int v = 0; v < count; ++v)
            x[i * count + v] = coarseRhs_[v * coarseN_ + i];
}

void ElasticMultigrid::Cycle(std::size_t index, const double* b, double* x, int count) const
{
    if (index + 1 == levels_.size()) {
        SolveCoarsest(b, x, count);
        return;
    }
    const Level& l = *levels_[index];
    const Symmetric& a = *l.a;
    const long entries = l.a->rows * count;
    Chebyshev(a, l.inverseDiagonal, l.largest, b, x, true, l.residual, l.direction, count, threads_);
    a.Multiply(x, l.residual.data(), threads_, count);
    ForRanges(entries, threads_, [&](int, long first, long last) {
        for (long e = first; e < last; ++e)
            l.residual[e] = b[e] - l.residual[e];
    });
    Restrict(l, count, threads_);
    Cycle(index + 1, l.coarseB.data(), l.coarseX.data(), count);
    l.p.Multiply(l.coarseX.data(), l.direction.data(), threads_, count);
    ForRanges(entries, threads_, [&](int, long first, long last) {
        for (long e = first; e < last; ++e)
            x[e] += l.direction[e];
    });
    Chebyshev(a, l.inverseDiagonal, l.largest, b, x, false, l.residual, l.direction, count, threads_);
}

}  // namespace fe
