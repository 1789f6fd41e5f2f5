#include "libs/zelFEM/solver/FeSparseCholesky.h"

#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
    cholmod_sparse* A = nullptr;
    long n = 0;
    int threadRequest = 0;
    int threads = 0;  // chosen at the first factorisation
    Impl() {
        UseLargePagesForCholmod();
        cholmod_l_start(&c);
        c.supernodal = CHOLMOD_SUPERNODAL;
        c.final_ll = 1;  // keeps L L' so that the pivots can be read
        c.print = 0;
        c.error_handler = nullptr;
    }
    ~Impl() {
        if (L) cholmod_l_free_factor(&L, &c);
        if (A) cholmod_l_free_sparse(&A, &c);
        cholmod_l_finish(&c);
    }
};

SparseCholesky::SparseCholesky() : impl_(std::make_unique<Impl>()) {}
SparseCholesky::~SparseCholesky() = default;

void SparseCholesky::SetPattern(int n, const std::vector<long>& colStart, const std::vector<long>& rows) {
    Impl& m = *impl_;
    cholmod_common* c = &m.c;
    if (m.L) cholmod_l_free_factor(&m.L, c);
    if (m.A) cholmod_l_free_sparse(&m.A, c);
    const size_t nz = rows.size();
    m.A = cholmod_l_allocate_sparse(n, n, nz, 1, 1, 1, CHOLMOD_REAL, c);
    if (!m.A) throw Error("Not enough memory for the stiffness matrix");
    std::memcpy(m.A->p, colStart.data(), (n + 1) * sizeof(long));
    if (nz) std::memcpy(m.A->i, rows.data(), nz * sizeof(long));
    m.n = n;
    ClearValues();
}

void SparseCholesky::ClearValues() {
    Impl& m = *impl_;
    if (m.A) std::fill_n(static_cast<double*>(m.A->x), m.A->nzmax, 0.0);
}

void SparseCholesky::Add(long row, long col, double v) {
    Impl& m = *impl_;
    const long* Ap = static_cast<const long*>(m.A->p);
    const long* Ai = static_cast<const long*>(m.A->i);
    const long* first = Ai + Ap[col];
    const long* last = Ai + Ap[col + 1];
    const long* it = std::lower_bound(first, last, row);
    static_cast<double*>(m.A->x)[it - Ai] += v;
}

double SparseCholesky::Diagonal(long i) const {
    const Impl& m = *impl_;
    const long* Ap = static_cast<const long*>(m.A->p);
    // Rows ascend, so the diagonal ends its column of the upper triangle.
    long k = Ap[i + 1] - 1;
    return k >= Ap[i] && static_cast<const long*>(m.A->i)[k] == i ? static_cast<const double*>(m.A->x)[k] : 0.0;
}

std::size_t SparseCholesky::MatrixEntries() const { return impl_->A ? impl_->A->nzmax : 0; }

int SparseCholesky::Factorize(double pivotTolerance) {
    Impl& m = *impl_;
    cholmod_common* c = &m.c;
    const long n = m.n;
    // The process's thread counts may have been changed by another factorisation since.
    m.threads = ApplySolverThreads(n, m.threads ? m.threads : m.threadRequest);
    if (!m.L) {
        // One ordering, chosen by size: trying several costs as much as the factorisation.
        c->nmethods = 1;
        c->method[0].ordering = n < kNestedDissectionEquations ? CHOLMOD_AMD : CHOLMOD_METIS;
        m.L = cholmod_l_analyze(m.A, c);
        if (!m.L) throw Error("Not enough memory to order the stiffness matrix");
    }
    cholmod_l_factorize(m.A, m.L, c);
    if (c->status == CHOLMOD_OUT_OF_MEMORY)
        throw Error("Not enough memory to factorise the stiffness matrix");
    const long* perm = static_cast<const long*>(m.L->Perm);
    if (c->status == CHOLMOD_NOT_POSDEF) {
        long k = static_cast<long>(m.L->minor);
        return k < n ? static_cast<int>(perm[k]) : 0;
    }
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
    cholmod_common* c = &m.c;
    cholmod_dense* B = cholmod_l_allocate_dense(m.n, count, m.n, CHOLMOD_REAL, c);
    if (!B) throw Error("Not enough memory to solve");
    std::memcpy(B->x, b.data(), sizeof(double) * m.n * count);
    cholmod_dense* X = cholmod_l_solve(CHOLMOD_A, m.L, B, c);
    cholmod_l_free_dense(&B, c);
    if (!X) throw Error("Not enough memory to solve");
    std::memcpy(b.data(), X->x, sizeof(double) * m.n * count);
    cholmod_l_free_dense(&X, c);
}

void SparseCholesky::SetThreadRequest(int threads) { impl_->threadRequest = threads; }
int SparseCholesky::Threads() const { return impl_->threads; }

std::size_t SparseCholesky::FactorEntries() const {
    const Impl& m = *impl_;
    if (!m.L) return 0;
    if (m.L->is_super) return m.L->xsize;
    return m.L->nzmax;
}

}  // namespace fe
