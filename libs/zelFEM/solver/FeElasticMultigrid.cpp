#include "libs/zelFEM/solver/FeElasticMultigrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <malloc.h>

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeLoopThreads.h"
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

// work(t, begin, end) over [0, n) in pieces handed out as threads come free.
template <class Work>
void ForRanges(long n, int threads, const Work& work, long smallestPiece = 256)
{
    if (threads <= 1 || n < 8 * smallestPiece) {
        work(0, 0L, n);
        return;
    }
    const long piece = std::max(smallestPiece, n / (8L * threads));
    std::atomic<long> next {0};
    std::vector<std::exception_ptr> failure(threads);
    auto run = [&](int t) {
        try {
            for (long first; (first = next.fetch_add(piece)) < n;)
                work(t, first, std::min(n, first + piece));
        } catch (...) {
            failure[t] = std::current_exception();
            next = n;
        }
    };
    if (!RunOnLoopThreads(threads, run)) {
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(run, t);
        run(0);
        for (auto& th : pool)
            th.join();
    }
    for (auto& f : failure)
        if (f)
            std::rethrow_exception(f);
}

// A rectangular matrix in compressed rows.
template <class Value>
struct SparseOf {
    long rows = 0, cols = 0;
    std::vector<long> start;
    std::vector<int> col;
    std::vector<Value> val;
};
using Sparse = SparseOf<double>;
// The interpolations in single precision: they are the largest part of the hierarchy, and the
// cycle stays symmetric since the restriction is the transpose of the same numbers and the
// coarse matrices are formed from them.
using Interpolation = SparseOf<float>;

CsrMatrix ToSquare(Sparse s)
{
    CsrMatrix a;
    a.n = s.rows;
    a.start = std::move(s.start);
    a.col = std::move(s.col);
    a.val = std::move(s.val);
    return a;
}

// Rows [first, last) of y = A x for K vectors stored interleaved (entry i of vector v at
// i * K + v), each entry of A read once for all of them; K fixed, so that the sums stay in
// registers.
template <int K, class Rows>
void MultiplyRowRange(const Rows& a, long first, long last, const double* x, double* y)
{
    const long* start = a.start.data();
    const int* col = a.col.data();
    const auto* val = a.val.data();
    for (long i = first; i < last; ++i) {
        double sum[K] = {};
        for (long k = start[i]; k < start[i + 1]; ++k) {
            const double v = val[k];
            const double* xj = x + static_cast<long>(col[k]) * K;
            for (int r = 0; r < K; ++r)
                sum[r] += v * xj[r];
        }
        for (int r = 0; r < K; ++r)
            y[i * K + r] = sum[r];
    }
}

template <class Rows>
void MultiplyRows(const Rows& a, long rows, const double* x, double* y, int count, int threads)
{
    static_assert(ElasticMultigrid::kMaxVectors == 4);
    ForRanges(rows, threads, [&](int, long first, long last) {
        switch (count) {
        case 1: MultiplyRowRange<1>(a, first, last, x, y); break;
        case 2: MultiplyRowRange<2>(a, first, last, x, y); break;
        case 3: MultiplyRowRange<3>(a, first, last, x, y); break;
        default: MultiplyRowRange<4>(a, first, last, x, y); break;
        }
    });
}

// The smoothed interpolation P = (I - w D^-1 A) T, rows on threads, each thread keeping a dense
// accumulator over T's columns; formed in double a row at a time and kept in single, so that
// the product A T is never stored whole.
Interpolation Smoothed(const CsrMatrix& a, const Sparse& t, const std::vector<double>& inverseDiagonal, double w,
                       int threads)
{
    const long rows = a.n, cols = t.cols;
    Interpolation p;
    p.rows = rows;
    p.cols = cols;
    p.start.assign(rows + 1, 0);
    std::vector<std::vector<long>> marks(threads);
    ForRanges(rows, threads, [&](int th, long first, long last) {
        auto& mark = marks[th];
        if (mark.empty())
            mark.assign(cols, -1);
        for (long i = first; i < last; ++i) {
            long count = 0;
            for (long k = a.start[i]; k < a.start[i + 1]; ++k) {
                const int j = a.col[k];
                for (long m = t.start[j]; m < t.start[j + 1]; ++m)
                    if (mark[t.col[m]] != i) {
                        mark[t.col[m]] = i;
                        ++count;
                    }
            }
            p.start[i + 1] = count;
        }
    });
    marks.clear();
    for (long i = 0; i < rows; ++i)
        p.start[i + 1] += p.start[i];
    p.col.resize(p.start[rows]);
    p.val.resize(p.start[rows]);
    std::vector<std::vector<double>> sums(threads);
    std::vector<std::vector<int>> where(threads);
    ForRanges(rows, threads, [&](int th, long first, long last) {
        auto& sum = sums[th];
        auto& at = where[th];
        if (sum.empty()) {
            sum.assign(cols, 0.0);
            at.assign(cols, 0);
        }
        for (long i = first; i < last; ++i) {
            int* rowCols = p.col.data() + p.start[i];
            int count = 0;
            for (long k = a.start[i]; k < a.start[i + 1]; ++k) {
                const int j = a.col[k];
                const double v = a.val[k];
                for (long m = t.start[j]; m < t.start[j + 1]; ++m) {
                    const int q = t.col[m];
                    if (at[q] == 0) {
                        at[q] = 1;
                        rowCols[count++] = q;
                    }
                    sum[q] += v * t.val[m];
                }
            }
            std::sort(rowCols, rowCols + count);
            const double f = -w * inverseDiagonal[i];
            long m = t.start[i];
            for (int k = 0; k < count; ++k) {
                const int q = rowCols[k];
                double v = sum[q] * f;
                if (m < t.start[i + 1] && t.col[m] == q)
                    v += t.val[m++];
                p.val[p.start[i] + k] = static_cast<float>(v);
                sum[q] = 0;
                at[q] = 0;
            }
        }
    });
    return p;
}

template <class Value>
SparseOf<Value> Transpose(const SparseOf<Value>& a)
{
    SparseOf<Value> t;
    t.rows = a.cols;
    t.cols = a.rows;
    t.start.assign(a.cols + 1, 0);
    for (int c : a.col)
        ++t.start[c + 1];
    for (long i = 0; i < a.cols; ++i)
        t.start[i + 1] += t.start[i];
    t.col.resize(a.col.size());
    t.val.resize(a.val.size());
    std::vector<long> fill(t.start.begin(), t.start.end() - 1);
    for (long i = 0; i < a.rows; ++i)
        for (long k = a.start[i]; k < a.start[i + 1]; ++k) {
            const long at = fill[a.col[k]]++;
            t.col[at] = static_cast<int>(i);
            t.val[at] = a.val[k];
        }
    return t;
}

// The rows of R = P^T in runs of equal patterns, kRun at most: the coarse unknowns of one
// aggregate, whose columns of P are nonzero on the same fine rows.
constexpr int kRun = 6;

std::vector<long> EqualRowRuns(const Interpolation& r)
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
Sparse Galerkin(Interpolation r, const CsrMatrix& a, const Interpolation& p, int threads)
{
    const long rows = r.rows, fine = a.n, coarse = p.cols;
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
        const long* const aStart = a.start.data();
        const int* const aCol = a.col.data();
        const double* const aVal = a.val.data();
        const long* const pStart = p.start.data();
        const int* const pCol = p.col.data();
        const float* const pVal = p.val.data();
        for (long piece = firstPiece; piece < lastPiece; ++piece) {
            Piece& out = done[piece];
            for (long g = runs * piece / pieces; g < runs * (piece + 1) / pieces; ++g) {
                const long c0 = runFirst[g];
                const int m = static_cast<int>(runFirst[g + 1] - c0);
                // The run's rows of R A.
                s.fineList.clear();
                s.fineSum.clear();
                for (long k = r.start[c0]; k < r.start[c0 + 1]; ++k) {
                    double rv[kRun] = {};
                    for (int u = 0; u < m; ++u)
                        rv[u] = r.val[r.start[c0 + u] + (k - r.start[c0])];
                    const int i = r.col[k];
                    for (long e = aStart[i]; e < aStart[i + 1]; ++e) {
                        double* sum = SumsOf(aCol[e], fineSlot, s.fineList, s.fineSum);
                        const double v = aVal[e];
                        for (int u = 0; u < kRun; ++u)
                            sum[u] += rv[u] * v;
                    }
                }
                // Times P: the upper triangle only (columns from the run's first row on; P's rows
                // ascend), the product being symmetric.
                s.coarseList.clear();
                s.coarseSum.clear();
                for (std::size_t f = 0; f < s.fineList.size(); ++f) {
                    const int j = s.fineList[f];
                    fineSlot[j] = -1;
                    const double* sum = s.fineSum.data() + f * kRun;
                    const long end = pStart[j + 1];
                    for (long e = std::lower_bound(pCol + pStart[j], pCol + end, static_cast<int>(c0)) - pCol; e < end;
                         ++e) {
                        double* to = SumsOf(pCol[e], coarseSlot, s.coarseList, s.coarseSum);
                        const double w = pVal[e];
                        for (int u = 0; u < kRun; ++u)
                            to[u] += sum[u] * w;
                    }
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
std::vector<std::vector<int>> StrongNeighbours(const CsrMatrix& a, const Units& u, double theta, int threads)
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
                const int i = u.eq[e];
                for (long k = a.start[i]; k < a.start[i + 1]; ++k) {
                    const int v = u.of[a.col[k]];
                    if (diagonalOnly && v != w)
                        continue;
                    if (sum[v] == 0)
                        list.push_back(v);
                    sum[v] += a.val[k] * a.val[k] + 1e-300;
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
    return agg;
}

// The tentative interpolation: on each aggregate, an orthonormal basis of the rigid-body
// motions there (those that are independent); the coarse motions are their coordinates.
Sparse Tentative(const Units& units, const std::vector<int>& aggOfUnit, long aggregates,
                 const std::vector<std::array<double, 6>>& rigid, std::vector<std::array<double, 6>>& coarseRigid,
                 std::vector<int>& coarseUnit)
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
    // Each aggregate's basis: its kept motions one after the other, a value for each member.
    std::vector<double> basis;
    basis.reserve(static_cast<std::size_t>(n) * 6);
    std::vector<long> basisStart(aggregates + 1, 0);
    std::vector<int> firstCoarse(aggregates + 1, 0);
    coarseRigid.clear();
    coarseUnit.clear();
    std::vector<double> v;
    for (long a = 0; a < aggregates; ++a) {
        const int* rows = members.data() + memberStart[a];
        const long m = memberStart[a + 1] - memberStart[a];
        const long first = static_cast<long>(basis.size());
        int kept = 0;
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
                for (int k = 0; k < kept; ++k) {
                    const double* b = basis.data() + first + k * m;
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
            for (double x : v)
                basis.push_back(x / norm);
            ++kept;
        }
        for (int k = 0; k < kept; ++k) {
            const double* b = basis.data() + first + k * m;
            std::array<double, 6> coords {};
            for (int j = 0; j < 6; ++j)
                for (long r = 0; r < m; ++r)
                    coords[j] += b[r] * rigid[rows[r]][j];
            coarseRigid.push_back(coords);
            coarseUnit.push_back(static_cast<int>(a));
        }
        basisStart[a + 1] = static_cast<long>(basis.size());
        firstCoarse[a + 1] = firstCoarse[a] + kept;
    }
    Sparse p;
    p.rows = n;
    p.cols = static_cast<long>(coarseRigid.size());
    p.start.assign(n + 1, 0);
    auto aggOf = [&](long i) { return aggOfUnit[units.of[i]]; };
    for (long i = 0; i < n; ++i)
        p.start[i + 1] = p.start[i] + firstCoarse[aggOf(i) + 1] - firstCoarse[aggOf(i)];
    p.col.resize(p.start[n]);
    p.val.resize(p.start[n]);
    for (long i = 0; i < n; ++i) {
        const long a = aggOf(i);
        const long m = memberStart[a + 1] - memberStart[a];
        long at = p.start[i];
        for (int c = firstCoarse[a]; c < firstCoarse[a + 1]; ++c) {
            p.col[at] = c;
            p.val[at++] = basis[basisStart[a] + (c - firstCoarse[a]) * m + place[i]];
        }
    }
    return p;
}

}  // namespace

void CsrMatrix::Multiply(const double* x, double* y, int threads, int count) const
{
    MultiplyRows(*this, n, x, y, count, threads);
}

struct ElasticMultigrid::Level {
    const CsrMatrix* a = nullptr;
    CsrMatrix owned;  // the coarse levels' matrices
    std::vector<double> inverseDiagonal;
    double largest = 1;  // eigenvalue of D^-1 A, a little above
    Interpolation p;     // from the next level
    mutable std::vector<double> residual, direction, coarseB, coarseX;
    mutable std::vector<std::vector<double>> partial;  // of the restriction, one a thread
};

namespace {

// coarseB = P^T residual: the fine rows in as many blocks as threads, each block summed into a
// coarse vector of its own (the coarse level is small), the blocks added in order, so that the
// sum does not depend on which thread took which block.
void Restrict(const ElasticMultigrid::Level& l, int count, int threads)
{
    const long coarse = l.p.cols * count, rows = l.p.rows;
    const int blocks = rows < 2048 ? 1 : threads;
    ParallelFor(blocks, threads, [&](long b) {
        std::vector<double>& part = l.partial[b];
        part.assign(coarse, 0.0);
        for (long i = rows * b / blocks; i < rows * (b + 1) / blocks; ++i) {
            const double* r = l.residual.data() + i * count;
            for (long k = l.p.start[i]; k < l.p.start[i + 1]; ++k) {
                double* to = part.data() + static_cast<long>(l.p.col[k]) * count;
                const double w = l.p.val[k];
                for (int v = 0; v < count; ++v)
                    to[v] += w * r[v];
            }
        }
    });
    std::copy(l.partial[0].begin(), l.partial[0].end(), l.coarseB.begin());
    for (int b = 1; b < blocks; ++b)
        for (long c = 0; c < coarse; ++c)
            l.coarseB[c] += l.partial[b][c];
}

// The largest eigenvalue of D^-1 A (that of D^-1/2 A D^-1/2): Rayleigh quotients of the power
// iteration, which approach it from below.
double LargestEigenvalue(const CsrMatrix& a, const std::vector<double>& inverseDiagonal, int threads)
{
    const long n = a.n;
    std::vector<double> v(n), w(n), s(n);
    for (long i = 0; i < n; ++i) {
        s[i] = std::sqrt(inverseDiagonal[i]);
        v[i] = 1.0 + 0.5 * std::sin(1.3 * static_cast<double>(i));  // fixed, so the levels do not vary
    }
    double lambda = 1;
    for (int step = 0; step < 15; ++step) {
        double norm = 0;
        for (double x : v)
            norm += x * x;
        norm = std::sqrt(norm);
        if (!(norm > 0))
            break;
        for (long i = 0; i < n; ++i)
            w[i] = v[i] / norm * s[i];
        a.Multiply(w.data(), v.data(), threads);
        double quotient = 0;
        for (long i = 0; i < n; ++i) {
            v[i] *= s[i];
            quotient += v[i] * w[i] / s[i];
        }
        lambda = quotient;
    }
    return lambda;
}

// x improved towards A x = b by a Chebyshev polynomial in D^-1 A over [largest / range, largest],
// for `count` interleaved vectors.
void Chebyshev(const CsrMatrix& a, const std::vector<double>& inverseDiagonal, double largest, const double* b,
               double* x, bool xIsZero, std::vector<double>& r, std::vector<double>& d, int count, int threads)
{
    const long n = a.n;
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

void ElasticMultigrid::Build(const CsrMatrix& fine, const Unknowns& unknowns, int threads)
{
    levels_.clear();
    coarseFactor_.clear();
    threads_ = std::max(1, threads);
    std::vector<int> label = unknowns.node;
    std::vector<std::array<double, 6>> rigid = unknowns.rigid;
    const CsrMatrix* a = &fine;
    double theta = kStrength;
    std::unique_ptr<Level> next;
    for (int depth = 0;; ++depth) {
        auto level = next ? std::move(next) : std::make_unique<Level>();
        const long n = a->n;
        level->a = a;
        level->inverseDiagonal.assign(n, 1.0);
        for (long i = 0; i < n; ++i)
            for (long k = a->start[i]; k < a->start[i + 1]; ++k)
                if (a->col[k] == i) {
                    if (!(a->val[k] > 0))
                        throw Error("The iterative solver's matrix has a diagonal that is not positive");
                    level->inverseDiagonal[i] = 1 / a->val[k];
                }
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
        Sparse tentative = Tentative(units, agg, aggregates, rigid, coarseRigid, coarseLabel);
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
        level->partial.assign(threads_, {});
        level->p = std::move(p);
        levels_.push_back(std::move(level));
        // The next level owns its matrix.
        next = std::make_unique<Level>();
        next->owned = ToSquare(std::move(coarse));
        a = &next->owned;
        label = std::move(coarseLabel);
        rigid = std::move(coarseRigid);
        theta /= 2;
    }
    // The coarsest level, dense where it is small enough.
    Level& last = *levels_.back();
    const long n = last.a->n;
    if (n > kDenseCoarsest) {
        last.largest = 1.1 * LargestEigenvalue(*last.a, last.inverseDiagonal, threads_);
        coarseN_ = 0;
        return;
    }
    coarseN_ = n;
    coarseFactor_.assign(n * n, 0.0);
    for (long i = 0; i < n; ++i)
        for (long k = last.a->start[i]; k < last.a->start[i + 1]; ++k)
            coarseFactor_[i * n + last.a->col[k]] = last.a->val[k];
    int info = 0;
    const int size = static_cast<int>(n);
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
        const std::size_t n = static_cast<std::size_t>(l->a->n) * count;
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
        std::fill_n(x, last.a->n * count, 0.0);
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
    const CsrMatrix& a = *l.a;
    const long entries = a.n * count;
    Chebyshev(a, l.inverseDiagonal, l.largest, b, x, true, l.residual, l.direction, count, threads_);
    a.Multiply(x, l.residual.data(), threads_, count);
    ForRanges(entries, threads_, [&](int, long first, long last) {
        for (long e = first; e < last; ++e)
            l.residual[e] = b[e] - l.residual[e];
    });
    Restrict(l, count, threads_);
    Cycle(index + 1, l.coarseB.data(), l.coarseX.data(), count);
    MultiplyRows(l.p, a.n, l.coarseX.data(), l.direction.data(), count, threads_);
    ForRanges(entries, threads_, [&](int, long first, long last) {
        for (long e = first; e < last; ++e)
            x[e] += l.direction[e];
    });
    Chebyshev(a, l.inverseDiagonal, l.largest, b, x, false, l.residual, l.direction, count, threads_);
}

}  // namespace fe
