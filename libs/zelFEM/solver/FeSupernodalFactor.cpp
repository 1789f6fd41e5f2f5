#include "libs/zelFEM/solver/FeSupernodalFactor.h"

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeLoopThreads.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* ta, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

namespace fe {
namespace {

void Gemm(int m, int n, int k, double alpha, const double* a, int lda, const double* b, int ldb, double beta,
          double* c, int ldc) {
    dgemm_("N", "T", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}

void Syrk(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc) {
    dsyrk_("L", "N", &n, &k, &alpha, a, &lda, &beta, c, &ldc);
}

// b = b inv(l)' for the lower triangular l.
void TrsmRight(int m, int n, const double* l, int ldl, double* b, int ldb) {
    const double one = 1;
    dtrsm_("R", "L", "T", "N", &m, &n, &one, l, &ldl, b, &ldb);
}

// 0, or the 1-based column of the diagonal block whose pivot failed.
int Potrf(int n, double* a, int lda) {
    int info = 0;
    dpotrf_("L", &n, a, &lda, &info);
    return info;
}

constexpr long kNoFailure = std::numeric_limits<long>::max();
constexpr long kMinBlock = 96;
constexpr double kLargeShare = 32;  // a supernode with 1/32 of all operations or more is cut

}  // namespace

// A thread's scratch: where each row of the supernode at hand sits among its rows, and room
// for one update block. Nothing is read before it is written, so nothing is cleared: clearing
// a thread's tables cost more than its first supernodes where fresh pages are slow to fault in.
struct SupernodalWork {
    std::unique_ptr<int[]> rowPosition;
    long mapped = -1;
    std::unique_ptr<double[]> update;
    std::unique_ptr<int[]> relative;
};

namespace {

// Runs the supernodes on a fixed set of threads as their children finish; a split supernode
// hands out its blocks to the threads that have nothing else to do.
class TreeRunner {
public:
    TreeRunner(long nsuper, const std::vector<long>& parent, const std::vector<int>& children, int threads)
        : parent_(parent), pending_(children.begin(), children.end()), dead_(nsuper, false), remaining_(nsuper),
          threads_(threads) {
        for (long s = nsuper - 1; s >= 0; --s)
            if (pending_[s] == 0) ready_.push_back(s);
    }

    // work(s, thread) returns kNoFailure or the failed column; the answer is the smallest.
    // Threads that the system does not start leave the work to the others.
    template <class Work>
    long Run(Work work) {
        std::vector<std::thread> pool = StartThreads(threads_, [&](int t) { Serve(work, t); });
        Serve(work, 0);
        for (std::thread& t : pool) t.join();
        return failure_;
    }

    // Calls item(i, thread) for i in [0, count), on this thread and any idle one.
    void Share(long count, int thread, const std::function<void(long, int)>& item) {
        if (threads_ <= 1 || count <= 1) {
            for (long i = 0; i < count; ++i) item(i, thread);
            return;
        }
        Job job{&item, count};
        std::list<Job*>::iterator at;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            at = jobs_.insert(jobs_.end(), &job);
            ++job.users;
        }
        wake_.notify_all();
        Help(job, thread);
        std::unique_lock<std::mutex> lock(mutex_);
        --job.users;
        // Every block done, and no helper still holds the job.
        wake_.wait(lock, [&] { return job.done == job.count && job.users == 0; });
        jobs_.erase(at);
    }

private:
    struct Job {
        const std::function<void(long, int)>* item;
        long count;
        std::atomic<long> next{0};
        long done = 0;   // under the mutex
        int users = 0;   // threads that may still claim from it, under the mutex
    };

    void Help(Job& job, int thread) {
        for (;;) {
            const long i = job.next.fetch_add(1);
            if (i >= job.count) return;
            (*job.item)(i, thread);
            std::lock_guard<std::mutex> lock(mutex_);
            if (++job.done == job.count) wake_.notify_all();
        }
    }

    Job* OpenJob() {
        for (Job* j : jobs_)
            if (j->next.load() < j->count) return j;
        return nullptr;
    }

    template <class Work>
    void Serve(Work& work, int thread) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return OpenJob() || !ready_.empty() || remaining_ == 0; });
            if (Job* job = OpenJob()) {
                ++job->users;
                lock.unlock();
                Help(*job, thread);
                lock.lock();
                if (--job->users == 0) wake_.notify_all();
                continue;
            }
            if (ready_.empty()) return;
            const long s = ready_.back();
            ready_.pop_back();
            lock.unlock();
            const long failed = work(s, thread);
            lock.lock();
            --remaining_;
            if (failed != kNoFailure) {
                failure_ = std::min(failure_, failed);
                // Nothing above a failed supernode can be factorised.
                for (long p = parent_[s]; p >= 0 && !dead_[p]; p = parent_[p]) {
                    dead_[p] = true;
                    --remaining_;
                }
            } else if (const long p = parent_[s]; p >= 0 && !dead_[p] && --pending_[p] == 0) {
                ready_.push_back(p);
            }
            // This thread takes the parent itself: the others are woken only when there is more
            // to take, or nothing left (thousands of needless wake-ups otherwise).
            if (remaining_ == 0)
                wake_.notify_all();
            else if (ready_.size() > 1)
                wake_.notify_one();
        }
    }

    const std::vector<long>& parent_;
    std::vector<int> pending_;
    std::vector<bool> dead_;
    long remaining_;
    std::vector<long> ready_;
    std::list<Job*> jobs_;
    long failure_ = kNoFailure;
    int threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace

SupernodalTree::SupernodalTree(const cholmod_factor& L)
{
    const long nsuper = static_cast<long>(L.nsuper);
    const long* super = static_cast<const long*>(L.super);
    const long* pi = static_cast<const long*>(L.pi);
    const long* Ls = static_cast<const long*>(L.s);
    superOf.resize(L.n);
    for (long s = 0; s < nsuper; ++s)
        for (long k = super[s]; k < super[s + 1]; ++k)
            superOf[k] = s;
    parent.assign(nsuper, -1);
    for (long s = 0; s < nsuper; ++s) {
        const long ncol = super[s + 1] - super[s], nrow = pi[s + 1] - pi[s];
        if (nrow > ncol)
            parent[s] = superOf[Ls[pi[s] + ncol]];
    }
}

SupernodalFactor::SupernodalFactor(const cholmod_factor& L, Blocking blocking)
    : n_(static_cast<long>(L.n)), nsuper_(static_cast<long>(L.nsuper)), block_(std::max(1L, blocking.block)) {
    if (!L.is_super) throw Error("Internal error: the factorisation needs a supernodal analysis");
    const long* super = static_cast<const long*>(L.super);
    const long* pi = static_cast<const long*>(L.pi);
    const long* Ls = static_cast<const long*>(L.s);
    SupernodalTree tree(L);
    const std::vector<long>& superOf = tree.superOf;
    parent_ = std::move(tree.parent);
    children_.assign(nsuper_, 0);
    for (long s = 0; s < nsuper_; ++s)
        if (parent_[s] >= 0)
            ++children_[parent_[s]];
    split_.assign(nsuper_, false);
    updateStart_.assign(nsuper_ + 1, 0);
    // Each descendant's rows below its own columns fall into runs, one per supernode it updates.
    auto forEachRun = [&](long d, auto&& visit) {
        const long ncol = super[d + 1] - super[d];
        const long nrow = pi[d + 1] - pi[d];
        const long* rows = Ls + pi[d];
        for (long q = ncol; q < nrow;) {
            const long s = superOf[rows[q]];
            long e = q;
            while (e < nrow && rows[e] < super[s + 1]) ++e;
            visit(s, q, e);
            q = e;
        }
    };
    for (long d = 0; d < nsuper_; ++d)
        forEachRun(d, [&](long s, long, long) { ++updateStart_[s + 1]; });
    for (long s = 0; s < nsuper_; ++s) updateStart_[s + 1] += updateStart_[s];
    updates_.resize(updateStart_[nsuper_]);
    std::vector<long> fill(updateStart_.begin(), updateStart_.end() - 1);
    for (long d = 0; d < nsuper_; ++d) {
        forEachRun(d, [&](long s, long first, long end) { updates_[fill[s]++] = {d, first, end}; });
    }
    // Operations of each supernode, its descendants' updates included: one that holds a large
    // share of the whole sits where the tree has little else to run beside it.
    std::vector<double> work(nsuper_, 0.0);
    double total = 0;
    for (long s = 0; s < nsuper_; ++s) {
        const double ncol = static_cast<double>(super[s + 1] - super[s]);
        const double nrow = static_cast<double>(pi[s + 1] - pi[s]);
        work[s] = ncol * ncol * (nrow - 2 * ncol / 3);
        for (long u = updateStart_[s]; u < updateStart_[s + 1]; ++u) {
            const Update& up = updates_[u];
            const double dcol = static_cast<double>(super[up.source + 1] - super[up.source]);
            const double drow = static_cast<double>(pi[up.source + 1] - pi[up.source]);
            work[s] += 2 * (drow - static_cast<double>(up.first)) * static_cast<double>(up.end - up.first) * dcol;
        }
        total += work[s];
    }
    std::size_t maxSplit = 0;
    for (long s = 0; s < nsuper_; ++s) {
        const long cols = super[s + 1] - super[s];
        const double ncol = static_cast<double>(cols);
        const double nrow = static_cast<double>(pi[s + 1] - pi[s]);
        if (ncol * ncol * nrow >= blocking.splitWork || (work[s] >= total / kLargeShare && cols >= 2 * kMinBlock)) {
            split_[s] = true;
            maxSplit = std::max(maxSplit, static_cast<std::size_t>(block_ * (super[s + 1] - super[s])));
        }
    }
    // A split supernode's updates come a block of rows at a time.
    maxUpdate_ = 0;
    for (long s = 0; s < nsuper_; ++s) {
        if (split_[s]) continue;
        for (long u = updateStart_[s]; u < updateStart_[s + 1]; ++u) {
            const Update& up = updates_[u];
            const long nrow = pi[up.source + 1] - pi[up.source];
            maxUpdate_ = std::max(maxUpdate_, static_cast<std::size_t>((nrow - up.first) * (up.end - up.first)));
        }
    }
    maxUpdate_ = std::max(maxUpdate_, maxSplit);
}

long SupernodalFactor::Factorize(const cholmod_sparse& A, cholmod_factor& L, int threads, cholmod_common& c) const {
    if (L.xtype == CHOLMOD_PATTERN) {
        void* x = cholmod_l_malloc(L.xsize, sizeof(double), &c);
        if (!x) throw Error("Not enough memory to factorise the stiffness matrix");
        L.x = x;
        L.xtype = CHOLMOD_REAL;
    }
    L.is_ll = 1;
    const long* super = static_cast<const long*>(L.super);
    const long* pi = static_cast<const long*>(L.pi);
    const long* px = static_cast<const long*>(L.px);
    const long* Ls = static_cast<const long*>(L.s);
    double* Lx = static_cast<double*>(L.x);
    const long* Ap = static_cast<const long*>(A.p);
    const long* Ai = static_cast<const long*>(A.i);
    const double* Ax = static_cast<const double*>(A.x);

    // Under a memory limit, as many threads as have room for their BLAS buffers and scratch.
    const std::size_t scratchBytes =
        static_cast<std::size_t>(n_) * sizeof(int) + maxUpdate_ * sizeof(double)
        + (std::min<std::size_t>(static_cast<std::size_t>(n_), maxUpdate_) + 1) * sizeof(int);
    threads = BlasCallersWithinMemory(std::max(1, threads), scratchBytes);
    std::vector<SupernodalWork> work(threads);
    TreeRunner runner(nsuper_, parent_, children_, threads);

    for (SupernodalWork& w : work) {
        w.rowPosition.reset(new int[std::max<long>(1, n_)]);
        w.update.reset(new double[std::max<std::size_t>(1, maxUpdate_)]);
        w.relative.reset(new int[std::min<std::size_t>(n_, maxUpdate_) + 1]);
    }
    auto scratch = [&](int t, long s) -> SupernodalWork& {
        SupernodalWork& w = work[t];
        if (w.mapped != s) {
            const long* rows = Ls + pi[s];
            for (long k = 0; k < pi[s + 1] - pi[s]; ++k) w.rowPosition[rows[k]] = static_cast<int>(k);
            w.mapped = s;
        }
        return w;
    };

    // Subtracts the update block C (m rows, one per row index in rows, and one column per
    // index in cols, the supernode's own columns) from the supernode's values at Lxs; with
    // `lower`, C's rows start at its columns' and only its lower triangle is taken.
    auto subtract = [](SupernodalWork& w, const double* C, long m, const long* rows, const long* cols, long ncols,
                       bool lower, double* Lxs, long k1, long nsrow) {
        for (long i = 0; i < m; ++i) w.relative[i] = w.rowPosition[rows[i]];
        for (long jj = 0; jj < ncols; ++jj) {
            double* dst = Lxs + (cols[jj] - k1) * nsrow;
            const double* src = C + jj * m;
            for (long i = lower ? jj : 0; i < m; ++i) dst[w.relative[i]] -= src[i];
        }
    };

    // Rows [r0, r1) of supernode s: cleared, A's entries added and every descendant's update
    // subtracted (only columns up to the block's last row: the rest lies above the diagonal).
    auto assembleRows = [&](long s, long r0, long r1, int t) {
        SupernodalWork& w = scratch(t, s);
        const long k1 = super[s], nscol = super[s + 1] - k1, nsrow = pi[s + 1] - pi[s];
        const long* rows = Ls + pi[s];
        double* Lxs = Lx + px[s];
        const long rowLo = rows[r0];
        const long rowHi = r1 < nsrow ? rows[r1] : n_;
        for (long j = 0; j < nscol; ++j) std::fill(Lxs + j * nsrow + r0, Lxs + j * nsrow + r1, 0.0);
        for (long j = 0; j < std::min(nscol, r1); ++j) {
            const long* first = std::lower_bound(Ai + Ap[k1 + j], Ai + Ap[k1 + j + 1], rowLo);
            for (const long* p = first; p < Ai + Ap[k1 + j + 1] && *p < rowHi; ++p)
                Lxs[j * nsrow + w.rowPosition[*p]] += Ax[p - Ai];
        }
        for (long u = updateStart_[s]; u < updateStart_[s + 1]; ++u) {
            const Update& up = updates_[u];
            const long d = up.source;
            const long ndcol = super[d + 1] - super[d], ndrow = pi[d + 1] - pi[d];
            const long* drows = Ls + pi[d];
            const double* Lxd = Lx + px[d];
            const long a = std::lower_bound(drows + up.first, drows + ndrow, rowLo) - drows;
            const long b = std::lower_bound(drows + a, drows + ndrow, rowHi) - drows;
            const long cend = std::lower_bound(drows + up.first, drows + up.end, k1 + r1) - drows;
            const long m = b - a, ncols = cend - up.first;
            if (m <= 0 || ncols <= 0) continue;
            double* C = w.update.get();
            Gemm(static_cast<int>(m), static_cast<int>(ncols), static_cast<int>(ndcol), 1.0, Lxd + a,
                 static_cast<int>(ndrow), Lxd + up.first, static_cast<int>(ndrow), 0.0, C, static_cast<int>(m));
            subtract(w, C, m, drows + a, drows + up.first, ncols, false, Lxs, k1, nsrow);
        }
    };

    // One thread: the whole supernode, its updates as one symmetric block and one below it.
    auto factorWhole = [&](long s, int t) -> long {
        SupernodalWork& w = scratch(t, s);
        const long k1 = super[s], nscol = super[s + 1] - k1, nsrow = pi[s + 1] - pi[s];
        double* Lxs = Lx + px[s];
        std::fill(Lxs, Lxs + nscol * nsrow, 0.0);
        for (long j = 0; j < nscol; ++j)
            for (long p = Ap[k1 + j]; p < Ap[k1 + j + 1]; ++p) Lxs[j * nsrow + w.rowPosition[Ai[p]]] += Ax[p];
        for (long u = updateStart_[s]; u < updateStart_[s + 1]; ++u) {
            const Update& up = updates_[u];
            const long d = up.source;
            const long ndcol = super[d + 1] - super[d], ndrow = pi[d + 1] - pi[d];
            const long* drows = Ls + pi[d];
            const double* Lxd = Lx + px[d];
            const long m = ndrow - up.first, ncols = up.end - up.first;
            double* C = w.update.get();
            Syrk(static_cast<int>(ncols), static_cast<int>(ndcol), 1.0, Lxd + up.first, static_cast<int>(ndrow), 0.0,
                 C, static_cast<int>(m));
            if (m > ncols)
                Gemm(static_cast<int>(m - ncols), static_cast<int>(ncols), static_cast<int>(ndcol), 1.0,
                     Lxd + up.end, static_cast<int>(ndrow), Lxd + up.first, static_cast<int>(ndrow), 0.0, C + ncols,
                     static_cast<int>(m));
            subtract(w, C, m, drows + up.first, drows + up.first, ncols, true, Lxs, k1, nsrow);
        }
        if (const int info = Potrf(static_cast<int>(nscol), Lxs, static_cast<int>(nsrow)))
            return k1 + info - 1;
        if (nsrow > nscol)
            TrsmRight(static_cast<int>(nsrow - nscol), static_cast<int>(nscol), Lxs, static_cast<int>(nsrow),
                      Lxs + nscol, static_cast<int>(nsrow));
        return kNoFailure;
    };

    // A large supernode: its rows assembled a block at a time, then a blocked right-looking
    // factorisation whose triangular solves and trailing updates are shared out by block.
    auto factorSplit = [&](long s, int t) -> long {
        const long k1 = super[s], nscol = super[s + 1] - k1, nsrow = pi[s + 1] - pi[s];
        double* Lxs = Lx + px[s];
        const int ld = static_cast<int>(nsrow);
        // Narrower blocks for the narrower supernodes, so that they too give every thread work.
        const long block = std::min(block_, std::max(kMinBlock, nscol / 8));
        const long rowBlocks = (nsrow + block - 1) / block;
        runner.Share(rowBlocks, t, [&](long b, int u) {
            assembleRows(s, b * block, std::min(nsrow, (b + 1) * block), u);
        });
        for (long kb = 0; kb < nscol; kb += block) {
            const long width = std::min(block, nscol - kb);
            double* D = Lxs + kb * nsrow + kb;
            if (const int info = Potrf(static_cast<int>(width), D, ld)) return k1 + kb + info - 1;
            const long below = kb + width;
            const long blocks = (nsrow - below + block - 1) / block;
            runner.Share(blocks, t, [&](long b, int) {
                const long r0 = below + b * block, r1 = std::min(nsrow, r0 + block);
                TrsmRight(static_cast<int>(r1 - r0), static_cast<int>(width), D, ld, Lxs + kb * nsrow + r0, ld);
            });
            // Trailing tiles (row block i, column block j <= i) of the columns still to come.
            const long colBlocks = (nscol - below + block - 1) / block;
            std::vector<std::pair<long, long>> tiles;
            for (long j = 0; j < colBlocks; ++j)
                for (long i = j; i < blocks; ++i) tiles.emplace_back(i, j);
            runner.Share(static_cast<long>(tiles.size()), t, [&](long k, int) {
                const auto [i, j] = tiles[k];
                const long r0 = below + i * block, r1 = std::min(nsrow, r0 + block);
                const long c0 = below + j * block, c1 = std::min(nscol, c0 + block);
                const double* Lj = Lxs + kb * nsrow + c0;
                double* T = Lxs + c0 * nsrow + r0;
                long r = r0;
                if (i == j) {
                    // The tile on the diagonal: its triangle, then the rows below the columns'
                    // end (the last column block can be narrower than the row block).
                    Syrk(static_cast<int>(c1 - c0), static_cast<int>(width), -1.0, Lj, ld, 1.0, T, ld);
                    r = c1;
                }
                if (r1 > r)
                    Gemm(static_cast<int>(r1 - r), static_cast<int>(c1 - c0), static_cast<int>(width), -1.0,
                         Lxs + kb * nsrow + r, ld, Lj, ld, 1.0, T + (r - r0), ld);
            });
        }
        // The blocks' updates reached above the diagonal; the factor holds zeros there.
        for (long j = 1; j < nscol; ++j) std::fill(Lxs + j * nsrow, Lxs + j * nsrow + j, 0.0);
        return kNoFailure;
    };

    const long failed = runner.Run([&](long s, int t) { return split_[s] ? factorSplit(s, t) : factorWhole(s, t); });
    L.minor = failed == kNoFailure ? L.n : static_cast<size_t>(failed);
    return failed == kNoFailure ? -1 : failed;
}

}  // namespace fe
