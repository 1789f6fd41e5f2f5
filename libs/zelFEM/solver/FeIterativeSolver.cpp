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

// The 2-norm of vector v of `count` stored interleaved, without overflow or underflow of the
// squares.
double Norm(const std::vector<double>& all, int count, int v)
{
    const long n = static_cast<long>(all.size()) / count;
    double largest = 0;
    for (long i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(all[i * count + v]));
    if (!(largest > 0) || !std::isfinite(largest))
        return largest;
    double sum = 0;
    for (long i = 0; i < n; ++i) {
        const double x = all[i * count + v] / largest;
        sum += x * x;
    }
    return largest * std::sqrt(sum);
}

double Dot(const std::vector<double>& a, const std::vector<double>& b, int count, int v)
{
    double sum = 0;
    for (std::size_t e = v; e < a.size(); e += count)
        sum += a[e] * b[e];
    return sum;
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
    CsrMatrix a;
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
                                const std::vector<Equation>& equations)
{
    Impl& m = *impl_;
    m.Free();
    if (n <= 0)
        return;
    try {
        m.scale.assign(n, 1.0);
        for (long c = 0; c < n; ++c)
            for (long k = colStart[c]; k < colStart[c + 1]; ++k)
                if (rows[k] == c) {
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
        CsrMatrix& a = m.a;
        a.n = n;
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
        a.start.assign(n + 1, 0);
        for (long i = 0; i < n; ++i) {
            long at = a.start[i] + (leftEnd(i) - colStart[i]);
            for (int b = 0; b < blocks; ++b)
                at += std::exchange(place[b][i], at);
            a.start[i + 1] = at;
        }
        a.col.resize(a.start[n]);
        a.val.resize(a.start[n]);
        const std::vector<double>& scale = m.scale;
        ParallelFor(blocks, m.threads, [&](long b) {
            const auto [first, last] = blockColumns(b);
            std::vector<long>& at = place[b];
            for (long c = first; c < last; ++c)
                for (long k = colStart[c]; k < colStart[c + 1]; ++k) {
                    const long r = rows[k];
                    a.col[at[r]] = static_cast<int>(c);
                    a.val[at[r]++] = values[k] * scale[r] * scale[c];
                }
            place[b] = {};
            for (long i = first; i < last; ++i) {
                long to = a.start[i];
                for (long k = colStart[i]; k < leftEnd(i); ++k) {
                    a.col[to] = static_cast<int>(rows[k]);
                    a.val[to++] = values[k] * scale[rows[k]] * scale[i];
                }
            }
        });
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
    const long entries = a.n * count;
    std::vector<double> r(b), z(entries), p(entries), q(entries);
    std::fill(x.begin(), x.end(), 0.0);
    std::vector<Steps> out(count);
    std::vector<double> bNorm(count), rz(count, 0.0);
    std::vector<int> restarts(count, 0);
    std::vector<char> running(count, 1), fresh(count, 1);  // fresh: starts (again) from z
    for (int v = 0; v < count; ++v)
        bNorm[v] = Norm(b, count, v);
    auto stop = [&](int v) {
        running[v] = 0;
        for (long i = 0; i < a.n; ++i)
            p[i * count + v] = r[i * count + v] = 0;
    };
    auto anyRunning = [&] { return std::find(running.begin(), running.end(), 1) != running.end(); };
    std::vector<double> residual(count);
    for (;;) {
        // z = M^-1 r, and the new directions.
        multigrid.Apply(r.data(), z.data(), count);
        for (int v = 0; v < count; ++v) {
            if (!running[v])
                continue;
            const double next = Dot(r, z, count, v);
            const double beta = fresh[v] ? 0 : next / rz[v];
            rz[v] = next;
            fresh[v] = 0;
            for (long e = v; e < entries; e += count)
                p[e] = z[e] + beta * p[e];
        }
        a.Multiply(p.data(), q.data(), threads, count);
        bool check = false;
        for (int v = 0; v < count; ++v) {
            if (!running[v])
                continue;
            Steps& steps = out[v];
            ++steps.taken;
            const double pq = Dot(p, q, count, v);
            if (!(pq > 0) || !std::isfinite(pq)) {
                stop(v);
                continue;
            }
            const double alpha = rz[v] / pq;
            for (long e = v; e < entries; e += count) {
                x[e] += alpha * p[e];
                r[e] -= alpha * q[e];
            }
            residual[v] = Norm(r, count, v) / bNorm[v];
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
            for (int v = 0; v < count; ++v) {
                if (!running[v] || residual[v] > tolerance / 2)
                    continue;
                for (long e = v; e < entries; e += count)
                    r[e] = b[e] - q[e];
                if (!(Norm(r, count, v) / bNorm[v] > tolerance / 2))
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
    const long n = a.n;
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
        for (int v = 0; v < count; ++v) {
            Outcome& o = *out[solved[v]];
            o.iterations = steps[v].taken;
            const double residual = Norm(r, count, v) / Norm(b, count, v);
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
    return impl_->a.col.size();
}

}  // namespace fe
