#include "libs/zelFEM/solver/FeSupernodalSolve.h"

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeSupernodalFactor.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

extern "C" {
void dgemv_(const char* t, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy);
}

namespace fe {
namespace {

constexpr long kTop = -1;

// L's arrays, as the steps read them.
struct Layout {
    const long* super;
    const long* pi;
    const long* px;
    const long* Ls;
    const double* Lx;
    int n;
    explicit Layout(const cholmod_factor& L)
        : super(static_cast<const long*>(L.super)),
          pi(static_cast<const long*>(L.pi)),
          px(static_cast<const long*>(L.px)),
          Ls(static_cast<const long*>(L.s)),
          Lx(static_cast<const double*>(L.x)),
          n(static_cast<int>(L.n))
    { }
    int Columns(long s) const { return static_cast<int>(super[s + 1] - super[s]); }
    int Below(long s) const { return static_cast<int>(pi[s + 1] - pi[s] - (super[s + 1] - super[s])); }
    const long* RowsBelow(long s) const { return Ls + pi[s] + (super[s + 1] - super[s]); }
};

// The diagonal blocks of the triangular solves: small, in plain loops. The rest goes to the
// BLAS's matrix-vector products; its own triangular solve takes a process-wide lock for its
// buffer at every call, which threads making thousands of calls queue for.
constexpr int kTriangleBlock = 32;

// The columns' first lines at once: taken one at a time, the solve waits for memory at each.
void Prefetch(int n, const double* l, int ld)
{
    for (int j = 0; j < n; ++j)
        __builtin_prefetch(l + static_cast<long>(j) * ld + j);
}

// x = inv(l) x for the lower triangle l (n x n).
void SmallLowerSolve(int n, const double* l, int ld, double* x)
{
    Prefetch(n, l, ld);
    for (int j = 0; j < n; ++j) {
        const double* col = l + static_cast<long>(j) * ld;
        const double xj = x[j] / col[j];
        x[j] = xj;
        for (int i = j + 1; i < n; ++i)
            x[i] -= col[i] * xj;
    }
}

// x = inv(l') x.
void SmallLowerTransposeSolve(int n, const double* l, int ld, double* x)
{
    Prefetch(n, l, ld);
    for (int j = n - 1; j >= 0; --j) {
        const double* col = l + static_cast<long>(j) * ld;
        double sum = x[j];
        for (int i = j + 1; i < n; ++i)
            sum -= col[i] * x[i];
        x[j] = sum / col[j];
    }
}

void LowerSolve(int n, const double* l, int ld, double* x)
{
    const int one = 1;
    const double minus = -1, plus = 1;
    for (int j = 0; j < n; j += kTriangleBlock) {
        const int width = std::min(kTriangleBlock, n - j), rest = n - j - width;
        const double* diagonal = l + static_cast<long>(j) * ld + j;
        SmallLowerSolve(width, diagonal, ld, x + j);
        if (rest > 0)
            dgemv_("N", &rest, &width, &minus, diagonal + width, &ld, x + j, &one, &plus, x + j + width, &one);
    }
}

void LowerTransposeSolve(int n, const double* l, int ld, double* x)
{
    const int one = 1;
    const double minus = -1, plus = 1;
    for (int j = (n - 1) / kTriangleBlock * kTriangleBlock; j >= 0; j -= kTriangleBlock) {
        const int width = std::min(kTriangleBlock, n - j), rest = n - j - width;
        const double* diagonal = l + static_cast<long>(j) * ld + j;
        if (rest > 0)
            dgemv_("T", &rest, &width, &minus, diagonal + width, &ld, x + j + width, &one, &plus, x + j, &one);
        SmallLowerTransposeSolve(width, diagonal, ld, x + j);
    }
}

// Supernode s forward: its own rows of x solved in place, and z (below x count) set to the
// rows below times them. Right-hand side after right-hand side, each alone as it would be.
void ForwardStep(const Layout& f, long s, double* x, int count, double* z)
{
    const int ncol = f.Columns(s), below = f.Below(s), ld = ncol + below, one = 1;
    const double* Ls = f.Lx + f.px[s];
    const double plus = 1, zero = 0;
    for (int c = 0; c < count; ++c) {
        double* xs = x + static_cast<long>(c) * f.n + f.super[s];
        LowerSolve(ncol, Ls, ld, xs);
        if (below > 0)
            dgemv_("N", &below, &ncol, &plus, Ls + ncol, &ld, xs, &one, &zero, z + static_cast<long>(c) * below, &one);
    }
}

// Supernode s backward, with g (below x count) holding x's rows below its columns.
void BackwardStep(const Layout& f, long s, double* x, int count, const double* g)
{
    const int ncol = f.Columns(s), below = f.Below(s), ld = ncol + below, one = 1;
    const double* Ls = f.Lx + f.px[s];
    const double minus = -1, plus = 1;
    for (int c = 0; c < count; ++c) {
        double* xs = x + static_cast<long>(c) * f.n + f.super[s];
        if (below > 0)
            dgemv_("T", &below, &ncol, &minus, Ls + ncol, &ld, g + static_cast<long>(c) * below, &one, &plus, xs, &one);
        LowerTransposeSolve(ncol, Ls, ld, xs);
    }
}

// Runs the pieces on a fixed set of threads, phase after phase: in a phase, a piece as soon
// as the pieces it waits for are done.
class PieceRunner {
public:
    struct Phase {
        std::vector<int> waits;   // how many pieces each waits for
        std::vector<long> ready;  // those waiting for none, the first to start last
    };

    explicit PieceRunner(std::vector<Phase> phases) : phases_(std::move(phases)) { Begin(); }

    // work(phase, p, thread) for every piece of every phase; released(phase, p) spans the
    // pieces that wait for p.
    template <class Work, class Released>
    void Run(int threads, Work work, Released released)
    {
        auto serve = [&](int thread) {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                wake_.wait(lock, [&] { return !ready_.empty() || phase_ == phases_.size(); });
                if (ready_.empty())
                    return;
                const std::size_t phase = phase_;
                const long p = ready_.back();
                ready_.pop_back();
                lock.unlock();
                work(phase, p, thread);
                lock.lock();
                int fresh = 0;
                for (long q : released(phase, p))
                    if (--waits_[q] == 0) {
                        ready_.push_back(q);
                        ++fresh;
                    }
                if (--remaining_ == 0) {
                    ++phase_;
                    Begin();
                    wake_.notify_all();
                } else {
                    // This thread takes one of them itself.
                    for (int i = 1; i < fresh; ++i)
                        wake_.notify_one();
                }
            }
        };
        std::vector<std::thread> pool = StartThreads(threads, serve);
        serve(0);
        for (std::thread& t : pool)
            t.join();
    }

private:
    void Begin()
    {
        if (phase_ == phases_.size())
            return;
        waits_ = std::move(phases_[phase_].waits);
        ready_ = std::move(phases_[phase_].ready);
        remaining_ = static_cast<long>(waits_.size());
    }

    std::vector<Phase> phases_;
    std::size_t phase_ = 0;
    std::vector<int> waits_;
    std::vector<long> ready_;
    long remaining_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace

// A thread's room: the rows below a supernode (x count), and where those above its piece lie
// in the piece's buffer.
struct SupernodalSolve::Scratch {
    std::vector<double> values;
    std::vector<long> slot;
};

SupernodalSolve::SupernodalSolve(const cholmod_factor& L) : n_(static_cast<long>(L.n))
{
    const long nsuper = static_cast<long>(L.nsuper);
    const long* super = static_cast<const long*>(L.super);
    const long* pi = static_cast<const long*>(L.pi);
    const long* Ls = static_cast<const long*>(L.s);
    const SupernodalTree tree(L);
    const std::vector<long>& superOf = tree.superOf;
    const std::vector<long>& parent = tree.parent;
    std::vector<double> own(nsuper), subtree(nsuper);
    double total = 0;
    for (long s = 0; s < nsuper; ++s) {
        const long ncol = super[s + 1] - super[s], nrow = pi[s + 1] - pi[s];
        maxBelow_ = std::max(maxBelow_, static_cast<std::size_t>(nrow - ncol));
        own[s] = static_cast<double>(ncol * nrow);
        subtree[s] += own[s];
        total += own[s];
        if (parent[s] >= 0)
            subtree[parent[s]] += subtree[s];
    }
    // From the roots down: a subtree too large for one piece goes to the top, and its
    // children are looked at in turn.
    const double limit = total / kSubtreeShare;
    std::vector<long> owner(nsuper, kTop);
    for (long s = nsuper - 1; s >= 0; --s) {
        const long p = parent[s];
        if (p >= 0 && owner[p] != kTop)
            owner[s] = owner[p];
        else if (subtree[s] <= limit)
            owner[s] = subtrees_++;
    }
    pieces_.resize(subtrees_);
    std::vector<long> pieceOf(nsuper);
    for (long s = 0; s < nsuper; ++s) {
        if (owner[s] == kTop) {
            pieceOf[s] = static_cast<long>(pieces_.size());
            pieces_.emplace_back();
        } else {
            pieceOf[s] = owner[s];
        }
        Piece& piece = pieces_[pieceOf[s]];
        piece.supernodes.push_back(s);
        piece.entries += own[s];
    }
    // A supernode's rows are its ancestors, so a piece's rows past its root's columns are
    // exactly those above it; the forward step takes them so.
    std::vector<long> seen(n_, -1);
    for (long q = 0; q < static_cast<long>(pieces_.size()); ++q) {
        Piece& piece = pieces_[q];
        const long root = piece.supernodes.back();
        piece.parent = parent[root] >= 0 ? pieceOf[parent[root]] : -1;
        for (long s : piece.supernodes)
            for (long p = pi[s] + (super[s + 1] - super[s]); p < pi[s + 1]; ++p) {
                const long r = Ls[p];
                if ((pieceOf[superOf[r]] != q) != (r >= super[root + 1]))
                    throw Error("Internal error: a factor whose rows are not its columns' ancestors");
                if (pieceOf[superOf[r]] != q && seen[r] != q) {
                    seen[r] = q;
                    piece.outsideRows.push_back(r);
                }
            }
        std::sort(piece.outsideRows.begin(), piece.outsideRows.end());
    }
    // Each piece's rows above it fall into runs, one per top supernode they belong to.
    const long tops = static_cast<long>(pieces_.size()) - subtrees_;
    gatherStart_.assign(tops + 1, 0);
    auto forEachRun = [&](long q, auto&& visit) {
        const std::vector<long>& rows = pieces_[q].outsideRows;
        for (std::size_t a = 0; a < rows.size();) {
            const long s = superOf[rows[a]];
            std::size_t b = a;
            while (b < rows.size() && rows[b] < super[s + 1])
                ++b;
            visit(pieceOf[s] - subtrees_, static_cast<long>(a), static_cast<long>(b));
            a = b;
        }
    };
    for (long q = 0; q < static_cast<long>(pieces_.size()); ++q)
        forEachRun(q, [&](long t, long, long) { ++gatherStart_[t + 1]; });
    for (long t = 0; t < tops; ++t)
        gatherStart_[t + 1] += gatherStart_[t];
    gathers_.resize(gatherStart_[tops]);
    std::vector<long> fill(gatherStart_.begin(), gatherStart_.end() - 1);
    for (long q = 0; q < static_cast<long>(pieces_.size()); ++q)
        forEachRun(q, [&](long t, long a, long b) { gathers_[fill[t]++] = {q, a, b}; });
    childStart_.assign(pieces_.size() + 1, 0);
    for (const Piece& piece : pieces_)
        if (piece.parent >= 0)
            ++childStart_[piece.parent + 1];
    for (std::size_t q = 0; q < pieces_.size(); ++q)
        childStart_[q + 1] += childStart_[q];
    children_.resize(childStart_.back());
    fill.assign(childStart_.begin(), childStart_.end() - 1);
    for (long q = 0; q < static_cast<long>(pieces_.size()); ++q)
        if (pieces_[q].parent >= 0)
            children_[fill[pieces_[q].parent]++] = q;
}

// buffers[q]: piece q's rows above it (outsideRows x count), zero before it runs.
void SupernodalSolve::Forward(const cholmod_factor& L, long piece, double* x, double* const* buffers, int count,
                              Scratch& w) const
{
    const Layout f(L);
    const Piece& t = pieces_[piece];
    if (piece >= subtrees_) {
        // What the pieces below left for this supernode's rows, in piece order.
        for (long g = gatherStart_[piece - subtrees_]; g < gatherStart_[piece - subtrees_ + 1]; ++g) {
            const Gather& from = gathers_[g];
            const std::vector<long>& rows = pieces_[from.source].outsideRows;
            const long m = static_cast<long>(rows.size());
            for (long c = 0; c < count; ++c) {
                const double* buffer = buffers[from.source] + c * m;
                double* xc = x + c * n_;
                for (long i = from.first; i < from.end; ++i)
                    xc[rows[i]] -= buffer[i];
            }
        }
        // Every row below a top supernode is above it: its product goes to the buffer whole.
        ForwardStep(f, t.supernodes.front(), x, count, buffers[piece]);
        return;
    }
    const std::vector<long>& outside = t.outsideRows;
    const long m = static_cast<long>(outside.size());
    const long end = f.super[t.supernodes.back() + 1];  // rows from here on are above the piece
    double* z = w.values.data();
    std::vector<long>& slot = w.slot;
    for (long s : t.supernodes) {
        ForwardStep(f, s, x, count, z);
        const long below = f.Below(s);
        const long* rows = f.RowsBelow(s);
        const long inside = std::lower_bound(rows, rows + below, end) - rows;
        // Both ascending: where each row above lies in the piece's buffer.
        slot.clear();
        for (long i = inside, k = 0; i < below; ++i, ++k) {
            k = std::lower_bound(outside.begin() + k, outside.end(), rows[i]) - outside.begin();
            slot.push_back(k);
        }
        for (long c = 0; c < count; ++c) {
            const double* zc = z + c * below;
            double* xc = x + c * n_;
            double* oc = buffers[piece] + c * m;
            for (long i = 0; i < inside; ++i)
                xc[rows[i]] -= zc[i];
            for (long i = inside; i < below; ++i)
                oc[slot[i - inside]] += zc[i];
        }
    }
}

void SupernodalSolve::Backward(const cholmod_factor& L, long piece, double* x, int count, Scratch& w) const
{
    const Layout f(L);
    const std::vector<long>& supernodes = pieces_[piece].supernodes;
    double* g = w.values.data();
    for (auto it = supernodes.rbegin(); it != supernodes.rend(); ++it) {
        const long s = *it;
        const long below = f.Below(s);
        const long* rows = f.RowsBelow(s);
        for (long c = 0; c < count; ++c)
            for (long i = 0; i < below; ++i)
                g[c * below + i] = x[c * n_ + rows[i]];
        BackwardStep(f, s, x, count, g);
    }
}

void SupernodalSolve::Solve(const cholmod_factor& L, double* x, int count, int threads) const
{
    const long pieces = static_cast<long>(pieces_.size());
    if (n_ == 0 || count <= 0 || pieces == 0)
        return;
    std::vector<std::size_t> start(pieces + 1, 0);
    for (long q = 0; q < pieces; ++q)
        start[q + 1] = start[q] + pieces_[q].outsideRows.size() * static_cast<std::size_t>(count);
    std::vector<double> storage(start[pieces], 0.0);
    std::vector<double*> buffers(pieces);
    for (long q = 0; q < pieces; ++q)
        buffers[q] = storage.data() + start[q];
    // Every thread makes its own BLAS calls; an eigen analysis may have given the BLAS threads.
    SetBlasThreads(1);
    // Under a memory limit, as many threads as have room for their BLAS buffers and scratch.
    const int used = BlasCallersWithinMemory(static_cast<int>(std::clamp<long>(threads, 1, pieces)),
                                             maxBelow_ * (sizeof(long) + count * sizeof(double)));
    std::vector<Scratch> scratch(used);
    for (Scratch& w : scratch) {
        w.slot.reserve(maxBelow_);
        w.values.resize(std::max<std::size_t>(1, maxBelow_ * static_cast<std::size_t>(count)));
    }
    if (used == 1) {
        // Pieces in order are children before parents.
        for (long q = 0; q < pieces; ++q)
            Forward(L, q, x, buffers.data(), count, scratch[0]);
        for (long q = pieces - 1; q >= 0; --q)
            Backward(L, q, x, count, scratch[0]);
        return;
    }
    // Forward from the leaves, backward from the roots; the largest of those ready first.
    std::vector<PieceRunner::Phase> phases(2);
    for (PieceRunner::Phase& phase : phases)
        phase.waits.resize(pieces);
    for (long q = 0; q < pieces; ++q) {
        phases[0].waits[q] = static_cast<int>(childStart_[q + 1] - childStart_[q]);
        phases[1].waits[q] = pieces_[q].parent >= 0 ? 1 : 0;
    }
    for (PieceRunner::Phase& phase : phases) {
        for (long q = 0; q < pieces; ++q)
            if (phase.waits[q] == 0)
                phase.ready.push_back(q);
        std::stable_sort(phase.ready.begin(), phase.ready.end(),
                         [&](long a, long b) { return pieces_[a].entries < pieces_[b].entries; });
    }
    PieceRunner(std::move(phases))
        .Run(
            used,
            [&](std::size_t phase, long q, int t) {
                if (phase == 0)
                    Forward(L, q, x, buffers.data(), count, scratch[t]);
                else
                    Backward(L, q, x, count, scratch[t]);
            },
            [&](std::size_t phase, long q) {
                if (phase == 0) {
                    const long& p = pieces_[q].parent;
                    return std::span<const long>(&p, p >= 0 ? 1 : 0);
                }
                return std::span<const long>(children_.data() + childStart_[q], childStart_[q + 1] - childStart_[q]);
            });
}

}  // namespace fe
