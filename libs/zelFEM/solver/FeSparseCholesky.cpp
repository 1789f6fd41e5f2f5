#include "libs/zelFEM/solver/FeSparseCholesky.h"

#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeGroupAnalysis.h"
#include "libs/zelFEM/solver/FeSupernodalFactor.h"
#include "libs/zelFEM/solver/FeSupernodalSolve.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <utility>

namespace fe {

namespace {

// Below this, minimum degree (frames: the same fill as nested dissection at half the cost of
// ordering); above it nested dissection (plates and solids: 20 % fewer operations at 60,000
// equations, half at 240,000 and more).
constexpr long kNestedDissectionEquations = 30000;

}  // namespace

struct SparseCholesky::Impl {
    cholmod_common c;
    cholmod_factor* L = nullptr;
    std::unique_ptr<SupernodalFactor> numeric;  // the schedule of L's numeric step
    std::unique_ptr<SupernodalSolve> solve;     // and of its solves
    // Before the first factorisation the upper triangle in the caller's numbering; after it
    // the lower triangle of the matrix in the factor's order, so that the numeric step takes
    // it as it stands instead of making a permuted copy of it next to the factor.
    cholmod_sparse* A = nullptr;
    bool permuted = false;
    std::vector<long> perm, iperm;  // factor order -> equation, and back
    long n = 0;
    int threadRequest = 0;
    int threads = 0;  // chosen at the first factorisation
    // The ordering of a large pattern, started on the pattern alone while the values are
    // still being added (it reads A->p and A->i only, and writes L and perm).
    std::future<void> ordering;
    // A released factor and matrix being freed (their pages take a while to hand back); nothing
    // else may use the common block meanwhile.
    std::future<void> freeing;
    Impl() {
        UsePrefaultingCholmodAllocator();
        cholmod_l_start(&c);
        c.supernodal = CHOLMOD_SUPERNODAL;
        c.final_ll = 1;  // keeps L L' so that the pivots can be read
        c.print = 0;
        c.error_handler = nullptr;
    }
    ~Impl() {
        WaitFreeing();
        DropOrdering();
        numeric.reset();
        solve.reset();
        if (L) cholmod_l_free_factor(&L, &c);
        if (A) cholmod_l_free_sparse(&A, &c);
        cholmod_l_finish(&c);
    }

    // Position of entry (row, col) of the equations in A->x, or -1 outside the pattern.
    long Find(long row, long col) const {
        if (permuted) {
            row = iperm[row];
            col = iperm[col];
            if (row < col) std::swap(row, col);
        } else if (row > col) {
            std::swap(row, col);
        }
        const long* Ap = static_cast<const long*>(A->p);
        const long* Ai = static_cast<const long*>(A->i);
        const long* first = Ai + Ap[col];
        const long* last = Ai + Ap[col + 1];
        const long* it = std::lower_bound(first, last, row);
        return it != last && *it == row ? it - Ai : -1;
    }

    void WaitFreeing() {
        if (freeing.valid()) freeing.get();
    }

    // Waits for an ordering under way and forgets it (the pattern is about to change).
    void DropOrdering() {
        if (!ordering.valid()) return;
        ordering.wait();
        ordering = {};
        if (L) cholmod_l_free_factor(&L, &c);
        perm.clear();
    }

    void StartOrdering(EquationGroups given)
    {
        if (ordering.valid() || L || !A || n < kNestedDissectionEquations) return;
        ordering = RunAside([this, groups = std::move(given)]() mutable {
            L = AnalyseByGroups(*A, perm, c, ElementLoopThreads(n, threadRequest), std::move(groups));
        });
    }

    // Orders the equations and moves the values into the factor's order (see A).
    void Analyse() {
        bool groupsTried = false;
        if (ordering.valid()) {
            std::future<void> done = std::move(ordering);
            done.get();
            groupsTried = true;
        }
        // One ordering, chosen by size: trying several costs as much as the factorisation.
        c.nmethods = 1;
        if (!groupsTried && n >= kNestedDissectionEquations)
            L = AnalyseByGroups(*A, perm, c, ElementLoopThreads(n, threadRequest));
        if (!L) {
            c.method[0].ordering = n < kNestedDissectionEquations ? CHOLMOD_AMD : CHOLMOD_METIS;
            L = cholmod_l_analyze(A, &c);
            if (!L) throw Error("Not enough memory to order the stiffness matrix");
            const long* Lperm = static_cast<const long*>(L->Perm);
            perm.assign(Lperm, Lperm + n);
            // The factor now works in its own order, which the solves translate.
            long* LpermW = static_cast<long*>(L->Perm);
            for (long k = 0; k < n; ++k) LpermW[k] = k;
            L->ordering = CHOLMOD_NATURAL;
        }
        iperm.resize(n);
        for (long k = 0; k < n; ++k) iperm[perm[k]] = k;
        PermuteToLower();
        permuted = true;
    }

    // Lower triangle of P A P' in compressed columns, rows ascending in each column, in place of
    // A: the transpose of the permuted upper triangle, whose columns, taken in order, hand each
    // column of the lower triangle its rows in order (no sorting). It is written into A's own
    // storage, whose pages are already in memory: fresh pages cost more than the copying. Both
    // passes are spread over threads by ranges of columns, each thread counting its entries per
    // destination column first, so that it knows where its own go (the result is the same on
    // any thread count).
    void PermuteToLower() {
        const long* Ap = static_cast<const long*>(A->p);
        const long* Ai = static_cast<const long*>(A->i);
        const double* Ax = static_cast<const double*>(A->x);
        const size_t nz = static_cast<size_t>(Ap[n]);
        const int t = nz < 100000 ? 1 : std::max(1, threads);
        std::vector<long> counts(static_cast<size_t>(t) * n);
        auto count = [&](int th) { return counts.data() + static_cast<size_t>(th) * n; };
        // Column ranges of about equal entries, one per thread.
        auto ranges = [&](const long* start) {
            std::vector<long> r(t + 1, n);
            r[0] = 0;
            for (int th = 1; th < t; ++th)
                r[th] = std::lower_bound(start, start + n, static_cast<long>(nz * th / t)) - start;
            return r;
        };
        // Counts become each thread's first place per destination column; starts the columns'.
        auto place = [&](std::vector<long>& colStart) {
            colStart.assign(n + 1, 0);
            long at = 0;
            for (long j = 0; j < n; ++j) {
                colStart[j] = at;
                for (int th = 0; th < t; ++th) {
                    const long c = count(th)[j];
                    count(th)[j] = at;
                    at += c;
                }
            }
            colStart[n] = at;
        };

        // The upper triangle of P A P': column max(a, b), row min(a, b).
        std::vector<long> upperStart;
        const std::vector<long> byA = ranges(Ap);
        ParallelFor(t, t, [&](long th) {
            long* cnt = count(static_cast<int>(th));
            std::fill_n(cnt, n, 0L);
            for (long j = byA[th]; j < byA[th + 1]; ++j)
                for (long k = Ap[j]; k < Ap[j + 1]; ++k) ++cnt[std::max(iperm[Ai[k]], iperm[j])];
        });
        place(upperStart);
        std::unique_ptr<std::uint32_t[]> upperRow(new std::uint32_t[std::max<size_t>(1, nz)]);
        std::unique_ptr<double[]> upperValue(new double[std::max<size_t>(1, nz)]);
        ParallelFor(t, t, [&](long th) {
            long* next = count(static_cast<int>(th));
            for (long j = byA[th]; j < byA[th + 1]; ++j)
                for (long k = Ap[j]; k < Ap[j + 1]; ++k) {
                    const long a = iperm[Ai[k]], b = iperm[j];
                    const long q = next[std::max(a, b)]++;
                    upperRow[q] = static_cast<std::uint32_t>(std::min(a, b));
                    upperValue[q] = Ax[k];
                }
        });

        // Its transpose, into A's storage.
        long* Pp = static_cast<long*>(A->p);
        long* Pi = static_cast<long*>(A->i);
        double* Px = static_cast<double*>(A->x);
        std::vector<long> lowerStart;
        const std::vector<long> byU = ranges(upperStart.data());
        ParallelFor(t, t, [&](long th) {
            long* cnt = count(static_cast<int>(th));
            std::fill_n(cnt, n, 0L);
            for (long q = upperStart[byU[th]]; q < upperStart[byU[th + 1]]; ++q) ++cnt[upperRow[q]];
        });
        place(lowerStart);
        std::copy(lowerStart.begin(), lowerStart.end(), Pp);
        ParallelFor(t, t, [&](long th) {
            long* next = count(static_cast<int>(th));
            for (long j = byU[th]; j < byU[th + 1]; ++j)
                for (long q = upperStart[j]; q < upperStart[j + 1]; ++q) {
                    const long p = next[upperRow[q]]++;
                    Pi[p] = j;
                    Px[p] = upperValue[q];
                }
        });
        A->stype = -1;
        A->sorted = 1;
        A->packed = 1;
    }
};

SparseCholesky::SparseCholesky() : impl_(std::make_unique<Impl>()) {}
SparseCholesky::~SparseCholesky() = default;

void SparseCholesky::SetPattern(int n, const std::vector<long>& colStart, const std::vector<long>& rows) {
    long* i = SetPatternColumns(n, colStart);
    std::copy(rows.begin(), rows.begin() + colStart[n], i);
}

long* SparseCholesky::SetPatternColumns(int n, const std::vector<long>& colStart) {
    Impl& m = *impl_;
    cholmod_common* c = &m.c;
    m.WaitFreeing();
    m.DropOrdering();
    m.numeric.reset();
    m.solve.reset();
    if (m.L) cholmod_l_free_factor(&m.L, c);
    if (m.A) cholmod_l_free_sparse(&m.A, c);
    m.permuted = false;
    m.perm.clear();
    m.iperm.clear();
    const size_t nz = static_cast<size_t>(colStart[n]);
    m.A = cholmod_l_allocate_sparse(n, n, nz, 1, 1, 1, CHOLMOD_REAL, c);
    if (!m.A) throw Error("Not enough memory for the stiffness matrix");
    std::memcpy(m.A->p, colStart.data(), (n + 1) * sizeof(long));
    m.n = n;
    ClearValues();
    return static_cast<long*>(m.A->i);
}

void SparseCholesky::StartOrdering(EquationGroups groups) { impl_->StartOrdering(std::move(groups)); }

void SparseCholesky::ClearValues() {
    Impl& m = *impl_;
    if (!m.A)
        return;
    // A big pattern's values are fresh pages: cleared in pieces on the element loops' threads.
    double* x = static_cast<double*>(m.A->x);
    const long size = static_cast<long>(m.A->nzmax);
    constexpr long kPiece = 1L << 18;
    const long pieces = (size + kPiece - 1) / kPiece;
    ParallelFor(pieces, pieces > 1 ? ElementLoopThreads(m.n, m.threadRequest) : 1,
                [&](long p) { std::fill(x + p * kPiece, x + std::min(size, (p + 1) * kPiece), 0.0); });
}

void SparseCholesky::Add(long row, long col, double v) {
    Impl& m = *impl_;
    const long k = m.Find(row, col);
    if (k < 0) throw Error("Internal error: a stiffness term outside the matrix pattern");
    static_cast<double*>(m.A->x)[k] += v;
}

void SparseCholesky::AddSorted(const int* eq, const int* local, int n, const double* k, int ld) {
    Impl& m = *impl_;
    if (m.permuted) {
        for (int b = 0; b < n; ++b)
            for (int a = 0; a <= b; ++a) Add(eq[a], eq[b], k[local[a] + static_cast<long>(local[b]) * ld]);
        return;
    }
    // The column's rows ascend as the equations do: one search, then a walk.
    const long* Ap = static_cast<const long*>(m.A->p);
    const long* Ai = static_cast<const long*>(m.A->i);
    double* Ax = static_cast<double*>(m.A->x);
    for (int b = 0; b < n; ++b) {
        const long* end = Ai + Ap[eq[b] + 1];
        const long* p = std::lower_bound(Ai + Ap[eq[b]], end, static_cast<long>(eq[0]));
        const double* kb = k + static_cast<long>(local[b]) * ld;
        for (int a = 0; a <= b; ++a) {
            while (p < end && *p < eq[a]) ++p;
            if (p == end || *p != eq[a]) throw Error("Internal error: a stiffness term outside the matrix pattern");
            Ax[p - Ai] += kb[local[a]];
        }
    }
}

double SparseCholesky::Diagonal(long i) const {
    const Impl& m = *impl_;
    // Rows ascend in every column: the diagonal ends an upper column and starts a lower one.
    const long* Ap = static_cast<const long*>(m.A->p);
    const long* Ai = static_cast<const long*>(m.A->i);
    const long j = m.permuted ? m.iperm[i] : i;
    const long k = m.permuted ? Ap[j] : Ap[j + 1] - 1;
    return k >= Ap[j] && k < Ap[j + 1] && Ai[k] == j ? static_cast<const double*>(m.A->x)[k] : 0.0;
}

SparseCholesky::UpperTriangle SparseCholesky::Upper() const
{
    const Impl& m = *impl_;
    if (!m.A || m.permuted)
        return {};
    return {m.n, static_cast<const long*>(m.A->p), static_cast<const long*>(m.A->i),
            static_cast<const double*>(m.A->x)};
}

std::size_t SparseCholesky::MatrixEntries() const { return impl_->A ? impl_->A->nzmax : 0; }

int SparseCholesky::Factorize(double pivotTolerance) {
    Impl& m = *impl_;
    m.WaitFreeing();
    cholmod_common* c = &m.c;
    const long n = m.n;
    // The process's thread counts may have been changed by another factorisation since.
    m.threads = FactorThreads(n, m.threads ? m.threads : m.threadRequest);
    // An ordering under way has set L, or is about to: Analyse waits for it.
    if (m.ordering.valid() || !m.L) m.Analyse();
    if (!m.numeric) m.numeric = std::make_unique<SupernodalFactor>(*m.L);
    if (!m.solve)
        m.solve = std::make_unique<SupernodalSolve>(*m.L);
    const long failed = m.numeric->Factorize(*m.A, *m.L, m.threads, *c);
    const std::vector<long>& perm = m.perm;
    if (failed >= 0) return failed < n ? static_cast<int>(perm[failed]) : 0;
    // Smallest pivot relative to its diagonal.
    int worst = -1;
    double worstRatio = pivotTolerance;
    const long* super = static_cast<const long*>(m.L->super);
    const long* pi = static_cast<const long*>(m.L->pi);
    const long* px = static_cast<const long*>(m.L->px);
    const double* x = static_cast<const double*>(m.L->x);
    if (m.L->is_super) {
        for (size_t s = 0; s < m.L->nsuper; ++s) {
            long k1 = super[s], k2 = super[s + 1];
            long nsrow = pi[s + 1] - pi[s];
            for (long j = 0; j < k2 - k1; ++j) {
                double l = x[px[s] + j * nsrow + j];
                long orig = perm[k1 + j];
                double d = Diagonal(orig);
                double ratio = d > 0 ? l * l / d : 0;
                if (!(ratio >= worstRatio)) {
                    worstRatio = ratio;
                    worst = static_cast<int>(orig);
                }
            }
        }
    }
    return worst;
}

void SparseCholesky::Solve(std::vector<double>& b, int count) const {
    Impl& m = *impl_;
    if (count <= 0 || m.n == 0)
        return;
    if (!m.solve || !m.L || m.L->xtype != CHOLMOD_REAL || m.L->minor < m.L->n)
        throw Error("Internal error: a solve without a factor");
    const long n = m.n;
    try {
        std::vector<double> x(static_cast<std::size_t>(n) * count);
        for (long j = 0; j < count; ++j)
            for (long k = 0; k < n; ++k)
                x[j * n + k] = b[j * n + m.perm[k]];
        m.solve->Solve(*m.L, x.data(), count, m.threads);
        for (long j = 0; j < count; ++j)
            for (long k = 0; k < n; ++k)
                b[j * n + m.perm[k]] = x[j * n + k];
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory to solve");
    }
}

void SparseCholesky::Release() {
    Impl& m = *impl_;
    m.WaitFreeing();
    m.DropOrdering();
    m.numeric.reset();
    m.solve.reset();
    // A factor's pages take a while to hand back: another thread does it while the caller goes
    // on. The matrix alone (handed to another solver, which allocates next) goes at once.
    if (m.L)
        m.freeing = RunAside([L = std::exchange(m.L, nullptr), A = std::exchange(m.A, nullptr), c = &m.c]() mutable {
            cholmod_l_free_factor(&L, c);
            if (A)
                cholmod_l_free_sparse(&A, c);
        });
    else if (m.A)
        cholmod_l_free_sparse(&m.A, &m.c);
    m.permuted = false;
    m.perm = {};
    m.iperm = {};
    m.n = 0;
}

void SparseCholesky::SetThreadRequest(int threads) { impl_->threadRequest = threads; }
int SparseCholesky::Threads() const { return impl_->threads; }

std::size_t SparseCholesky::FactorEntries() const {
    const Impl& m = *impl_;
    if (!m.L) return 0;
    if (m.L->is_super) return m.L->xsize;
    return m.L->nzmax;
}

void SparseCholesky::ForgetOrdering() {
    Impl& m = *impl_;
    if (m.permuted) return;  // the matrix is in the factor's order: Upper has nothing to give
    m.DropOrdering();
    if (m.L) cholmod_l_free_factor(&m.L, &m.c);
    m.perm = {};
}

std::size_t SparseCholesky::OrderedFactorEntries() {
    Impl& m = *impl_;
    if (!m.ordering.valid()) return 0;
    m.ordering.wait();  // a failure is the factorisation's to report
    return FactorEntries();
}

}  // namespace fe
