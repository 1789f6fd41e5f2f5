#include "libs/zelFEM/solver/FeIterativeSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "libs/zelFEM/solver/FeElasticMultigrid.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace fe {
namespace {

// Rows of the interleaved vectors in fixed chunks, each chunk's sums kept apart and added in
// chunk order, so that the result does not depend on which thread took which chunk.
constexpr long kChunkRows = 2048;

template <class Part>
std::vector<double> SumOverRows(long n, int count, int threads, const Part& part)
{
    const long chunks = (n + kChunkRows - 1) / kChunkRows;
    std::vector<double> partial(chunks * count, 0.0);
    ParallelFor(chunks, threads,
                [&](long c) { part(c * kChunkRows, std::min(n, (c + 1) * kChunkRows), partial.data() + c * count); });
    std::vector<double> sum(count, 0.0);
    for (long c = 0; c < chunks; ++c)
        for (int v = 0; v < count; ++v)
            sum[v] += partial[c * count + v];
    return sum;
}

// The 2-norms of `count` vectors stored interleaved, without overflow or underflow of the
// squares.
std::vector<double> Norms(const std::vector<double>& all, int count, int threads)
{
    const long n = static_cast<long>(all.size()) / count;
    std::vector<double> largest(count, 0.0);
    for (long i = 0; i < n; ++i)
        for (int v = 0; v < count; ++v)
            largest[v] = std::max(largest[v], std::abs(all[i * count + v]));
    std::vector<double> inverse(count, 0.0);
    for (int v = 0; v < count; ++v)
        if (largest[v] > 0 && std::isfinite(largest[v]))
            inverse[v] = 1 / largest[v];
    const std::vector<double> sum = SumOverRows(n, count, threads, [&](long first, long last, double* out) {
        for (long i = first; i < last; ++i)
            for (int v = 0; v < count; ++v) {
                const double x = all[i * count + v] * inverse[v];
                out[v] += x * x;
            }
    });
    std::vector<double> norm(count);
    for (int v = 0; v < count; ++v)
        norm[v] = inverse[v] > 0 ? largest[v] * std::sqrt(sum[v]) : largest[v];
    return norm;
}

std::vector<double> Dots(const std::vector<double>& a, const std::vector<double>& b, int count, int threads)
{
    return SumOverRows(static_cast<long>(a.size()) / count, count, threads, [&](long first, long last, double* out) {
        for (long i = first; i < last; ++i)
            for (int v = 0; v < count; ++v)
                out[v] += a[i * count + v] * b[i * count + v];
    });
}

constexpr int kNoLoad = std::numeric_limits<int>::min();
constexpr double kRoundOffAllowance = 100;

// The exponent e that brings the largest of S b near 1 (kNoLoad for b = 0).
int LoadExponent(const std::vector<double>& b, const std::vector<double>& scale, long n)
{
    int largest = kNoLoad;
    for (long i = 0; i < n; ++i) {
        if (b[i] == 0)
            continue;
        int eb = 0, es = 0;
        std::frexp(b[i], &eb);
        std::frexp(scale[i], &es);
        largest = std::max(largest, eb + es);
    }
    return largest;
}

// 2^e s v without an overflow or underflow in between.
double Scaled(double v, double s, int e)
{
    int es = 0;
    const double ms = std::frexp(s, &es);
    return std::ldexp(ms * v, es + e);
}

}  // namespace

struct IterativeSolver::Impl {
    GroupedRows<double> a;
    ElasticMultigrid multigrid;
    ElasticMultigrid::Unknowns unknowns;
    bool built = false;
    // The equations are solved scaled: S K S y = 2^-e S b, x = 2^e S y, with S a power of two
    // near the inverse square root of each diagonal, so that neither the matrix nor the loads
    // (from 1e-300 to 1e300) overflow or underflow, and the scaling itself is exact.
    std::vector<double> scale;
    bool positive = true;  // every diagonal entry > 0
    double tolerance = 1e-10;
    int maxIterations = 1000;
    int threads = 1;

    void Free()
    {
        a = {};
        multigrid.Release();
        unknowns = {};
        built = false;
        scale.clear();
        positive = true;
    }

    struct Steps {
        int taken = 0;
        bool atRoundOff = false;  // restarted from the true residual and got no closer
    };
    std::vector<Steps> Iterate(const std::vector<double>& b, std::vector<double>& x, int count);
    void SolveTogether(std::vector<std::vector<double>*>& rhs, std::vector<Outcome*>& out);
};

IterativeSolver::IterativeSolver() : impl_(std::make_unique<Impl>()) { }
IterativeSolver::~IterativeSolver() = default;

void IterativeSolver::SetLimits(double tolerance, int maxIterations, int threads)
{
    impl_->tolerance = tolerance;
    impl_->maxIterations = std::max(1, maxIterations);
    impl_->threads = std::max(1, threads);
}

void IterativeSolver::SetMatrix(long n, const long* colStart, const long* rows, const double* values,
                                const std::vector<Equation>& equations, const std::function<void()>& copied)
{
    Impl& m = *impl_;
    m.Free();
    if (n <= 0) {
        if (copied)
            copied();
        return;
    }
    try {
        m.scale.assign(n, 1.0);
        for (long c = 0; c < n; ++c) {
            // The diagonal ends its column, if there.
            const long k = colStart[c + 1] - 1;
            if (k < colStart[c] || rows[k] != c)
                continue;
            if (!(values[k] > 0) || !std::isfinite(values[k])) {
                m.positive = false;
                continue;
            }
            int e = 0;
            std::frexp(values[k], &e);
            m.scale[c] = std::ldexp(1.0, -(e / 2));
        }
        // Both triangles in rows. Row i's part left of the diagonal is column i's rows above it
        // (ascending already); its part from the diagonal on is row i of the upper triangle: the
        // columns go in blocks to the threads, each block counting and then writing its entries
        // of every row at places the counts set aside, the blocks in column order.
        std::vector<long> start;
        Buffer<int> col;
        Buffer<double> val;
        const int blocks = static_cast<int>(std::min<long>(n, m.threads));
        auto blockColumns = [&](long b) { return std::make_pair(n * b / blocks, n * (b + 1) / blocks); };
        auto leftEnd = [&](long i) {  // column i's entries above the diagonal end here
            return std::lower_bound(rows + colStart[i], rows + colStart[i + 1], i) - rows;
        };
        std::vector<std::vector<long>> place(blocks);  // counts, then where the next entry goes
        ParallelFor(blocks, m.threads, [&](long b) {
            place[b].assign(n, 0);
            const auto [first, last] = blockColumns(b);
            for (long k = colStart[first]; k < colStart[last]; ++k)
                ++place[b][rows[k]];
        });
        start.assign(n + 1, 0);
        for (long i = 0; i < n; ++i) {
            long at = start[i] + (leftEnd(i) - colStart[i]);
            for (int b = 0; b < blocks; ++b)
                at += std::exchange(place[b][i], at);
            start[i + 1] = at;
        }
        col.resize(start[n]);
        val.resize(start[n]);
        const std::vector<double>& scale = m.scale;
        ParallelFor(blocks, m.threads, [&](long b) {
            const auto [first, last] = blockColumns(b);
            std::vector<long>& at = place[b];
            for (long c = first; c < last; ++c)
                for (long k = colStart[c]; k < colStart[c + 1]; ++k) {
                    const long r = rows[k];
                    col[at[r]] = static_cast<int>(c);
                    val[at[r]++] = values[k] * scale[r] * scale[c];
                }
            place[b] = {};
            for (long i = first; i < last; ++i) {
                long to = start[i];
                for (long k = colStart[i]; k < leftEnd(i); ++k) {
                    col[to] = static_cast<int>(rows[k]);
                    val[to++] = values[k] * scale[rows[k]] * scale[i];
                }
            }
        });
        if (copied)
            copied();
        m.a = GroupRows(n, n, start, col, std::move(val), m.threads);
        // The rigid-body motions about the model's middle, in the scaled unknowns.
        std::array<double, 3> middle {};
        for (const Equation& e : equations)
            for (int d = 0; d < 3; ++d)
                middle[d] += e.at[d] / static_cast<double>(equations.size());
        m.unknowns.node.resize(n);
        m.unknowns.rigid.assign(n, {});
        for (long i = 0; i < n; ++i) {
            const Equation& e = equations[i];
            const double p[3] = {e.at[0] - middle[0], e.at[1] - middle[1], e.at[2] - middle[2]};
            auto& r = m.unknowns.rigid[i];
            if (e.direction < 3) {
                r[e.direction] = 1;
                // Rotation about axis k moves the node by e_k x p.
                const int u = e.direction, v = (u + 1) % 3, w = (u + 2) % 3;
                r[3 + v] = p[w];   // (e_v x p)_u = p_w
                r[3 + w] = -p[v];  // (e_w x p)_u = -p_v
            } else
                r[e.direction] = 1;
            for (double& x : r)
                x /= m.scale[i];
            m.unknowns.node[i] = e.node;
        }
    } catch (const std::bad_alloc&) {
        m.Free();
        throw Error("Not enough memory for the iterative solver");
    }
}

// Preconditioned conjugate gradients from x = 0 for `count` right-hand sides stored interleaved,
// each with its own steps, in lockstep so that the matrix and the levels are read once for all;
// the steps each took. Each stops at the tolerance (asked a little tighter than judged, so that
// round-off in the check does not fail it), or after 25 steps once its rate so far would not
// reach it within 200: slower than that, the direct solver is faster (bench/solids). Where the
// updated residual has drifted from the true one (slender or stiff models), it starts again
// from the true residual, twice at most; what is left then is the round-off of the products
// themselves. A stopped one takes no further part (its direction is zero).
std::vector<IterativeSolver::Impl::Steps> IterativeSolver::Impl::Iterate(const std::vector<double>& b,
                                                                         std::vector<double>& x, int count)
{
    constexpr int kFirstRound = 25;
    constexpr double kPatience = 200;
    constexpr int kRestarts = 2;
    const long entries = a.rows * count;
    std::vector<double> r(b), z(entries), p(entries), q(entries);
    std::fill(x.begin(), x.end(), 0.0);
    std::vector<Steps> out(count);
    std::vector<double> rz(count, 0.0), alpha(count, 0.0), beta(count, 0.0);
    const std::vector<double> bNorm = Norms(b, count, threads);
    std::vector<int> restarts(count, 0);
    std::vector<char> running(count, 1), fresh(count, 1);  // fresh: starts (again) from z
    auto stop = [&](int v) {
        running[v] = 0;
        for (long i = 0; i < a.rows; ++i)
            p[i * count + v] = r[i * count + v] = 0;
    };
    auto anyRunning = [&] { return std::find(running.begin(), running.end(), 1) != running.end(); };
    // Over the rows on the threads; vector v of row i at i * count + v.
    auto rowsOnThreads = [&](const auto& work) {
        ForRanges(a.rows, threads, [&](int, long first, long last) {
            for (long i = first; i < last; ++i)
                for (int v = 0; v < count; ++v)
                    work(i * count + v, v);
        }, 2048);
    };
    std::vector<double> residual(count);
    for (;;) {
        // z = M^-1 r, and the new directions.
        multigrid.Apply(r.data(), z.data(), count);
        const std::vector<double> next = Dots(r, z, count, threads);
        for (int v = 0; v < count; ++v) {
            beta[v] = !running[v] || fresh[v] ? 0 : next[v] / rz[v];
            if (running[v])
                rz[v] = next[v];
            fresh[v] = 0;
        }
        rowsOnThreads([&](long e, int v) {
            if (running[v])
                p[e] = z[e] + beta[v] * p[e];
        });
        a.Multiply(p.data(), q.data(), threads, count);
        const std::vector<double> pq = Dots(p, q, count, threads);
        for (int v = 0; v < count; ++v) {
            alpha[v] = 0;
            if (!running[v])
                continue;
            ++out[v].taken;
            if (!(pq[v] > 0) || !std::isfinite(pq[v]))
                stop(v);
            else
                alpha[v] = rz[v] / pq[v];
        }
        rowsOnThreads([&](long e, int v) {
            if (running[v]) {
                x[e] += alpha[v] * p[e];
                r[e] -= alpha[v] * q[e];
            }
        });
        const std::vector<double> rNorm = Norms(r, count, threads);
        bool check = false;
        for (int v = 0; v < count; ++v) {
            if (!running[v])
                continue;
            const Steps& steps = out[v];
            residual[v] = rNorm[v] / bNorm[v];
            if (!(residual[v] > tolerance / 2))
                check = true;
            else if (!std::isfinite(residual[v])
                     || (steps.taken >= kFirstRound
                         && (!(residual[v] < 1)
                             || std::log(tolerance) / std::log(residual[v]) * steps.taken > kPatience)))
                stop(v);
            else if (steps.taken >= maxIterations)
                stop(v);
        }
        if (check) {
            // The true residual of those that seem there.
            a.Multiply(x.data(), q.data(), threads, count);
            std::vector<char> checked(count, 0);
            for (int v = 0; v < count; ++v)
                checked[v] = running[v] && !(residual[v] > tolerance / 2);
            rowsOnThreads([&](long e, int v) {
                if (checked[v])
                    r[e] = b[e] - q[e];
            });
            const std::vector<double> trueNorm = Norms(r, count, threads);
            for (int v = 0; v < count; ++v) {
                if (!checked[v])
                    continue;
                if (!(trueNorm[v] / bNorm[v] > tolerance / 2))
                    stop(v);
                else if (restarts[v] == kRestarts) {
                    out[v].atRoundOff = true;
                    stop(v);
                } else if (out[v].taken >= maxIterations)
                    stop(v);
                else {
                    ++restarts[v];
                    fresh[v] = 1;
                }
            }
        }
        if (!anyRunning())
            return out;
    }
}

IterativeSolver::Outcome IterativeSolver::Solve(std::vector<double>& rhs)
{
    std::vector<std::vector<double>*> one {&rhs};
    Outcome out;
    std::vector<Outcome*> outcome {&out};
    impl_->SolveTogether(one, outcome);
    return out;
}

std::vector<IterativeSolver::Outcome> IterativeSolver::SolveAll(std::vector<std::vector<double>>& rhs)
{
    static_assert(kTogether == ElasticMultigrid::kMaxVectors);
    std::vector<Outcome> out(rhs.size());
    for (std::size_t first = 0; first < rhs.size(); first += kTogether) {
        std::vector<std::vector<double>*> group;
        std::vector<Outcome*> outcome;
        for (std::size_t v = first; v < std::min<std::size_t>(rhs.size(), first + kTogether); ++v) {
            group.push_back(&rhs[v]);
            outcome.push_back(&out[v]);
        }
        impl_->SolveTogether(group, outcome);
    }
    return out;
}

// Each right-hand side scaled by its own power of two; those with no load are answered at once
// (zero), and those that cannot be solved (a matrix with a diagonal that is not positive, a load
// that is not finite) are left not converged.
void IterativeSolver::Impl::SolveTogether(std::vector<std::vector<double>*>& rhs, std::vector<Outcome*>& out)
{
    const long n = a.rows;
    std::vector<int> exponent;
    std::vector<std::size_t> solved;  // of rhs
    for (std::size_t v = 0; v < rhs.size(); ++v) {
        std::vector<double>& f = *rhs[v];
        Outcome& o = *out[v];
        o = {};
        const int e = LoadExponent(f, scale, n);
        if (n == 0 || e == kNoLoad) {
            // No load: the answer is exactly zero.
            std::fill_n(f.begin(), n, 0.0);
            o.converged = true;
            continue;
        }
        o.relativeResidual = 1;
        if (!positive || !std::all_of(f.begin(), f.begin() + n, [](double x) { return std::isfinite(x); }))
            continue;
        solved.push_back(v);
        exponent.push_back(e);
    }
    const int count = static_cast<int>(solved.size());
    if (count == 0)
        return;
    try {
        if (!built) {
            multigrid.Build(a, unknowns, threads);
            unknowns = {};
            built = true;
        }
        std::vector<double> b(n * count), y(n * count), r(n * count);
        for (int v = 0; v < count; ++v) {
            const std::vector<double>& f = *rhs[solved[v]];
            for (long i = 0; i < n; ++i)
                b[i * count + v] = Scaled(f[i], scale[i], -exponent[v]);
        }
        const std::vector<Steps> steps = Iterate(b, y, count);
        // Judged by the residual of the answer itself, not by the iteration's own estimate.
        a.Multiply(y.data(), r.data(), threads, count);
        for (long e = 0; e < n * count; ++e)
            r[e] = b[e] - r[e];
        const std::vector<double> rNorm = Norms(r, count, threads), bNorm = Norms(b, count, threads);
        for (int v = 0; v < count; ++v) {
            Outcome& o = *out[solved[v]];
            o.iterations = steps[v].taken;
            const double residual = rNorm[v] / bNorm[v];
            o.relativeResidual = std::isfinite(residual) ? residual : 1;
            // At the round-off of a stiff model's products the residual is taken at up to a
            // hundred times the tolerance: the direct solver's own is of that order there
            // (bench/solids).
            o.converged = std::isfinite(residual)
                          && (residual <= tolerance
                              || (steps[v].atRoundOff && residual <= kRoundOffAllowance * tolerance));
            if (!o.converged)
                continue;
            std::vector<double> answer(n);
            for (long i = 0; i < n && o.converged; ++i) {
                answer[i] = Scaled(y[i * count + v], scale[i], exponent[v]);
                o.converged = std::isfinite(answer[i]);
            }
            if (o.converged)
                std::copy(answer.begin(), answer.end(), rhs[solved[v]]->begin());
        }
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory for the iterative solver");
    } catch (const Error&) {
        // A matrix the multigrid cannot take: the direct solver judges it.
        return;
    }
}

void IterativeSolver::Release()
{
    impl_->Free();
}

int IterativeSolver::Threads() const
{
    return impl_->threads;
}

std::size_t IterativeSolver::MatrixEntries() const
{
    return impl_->a.Entries();
}

}  // namespace fe
