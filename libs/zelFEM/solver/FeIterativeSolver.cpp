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

// The 2-norm without overflow or underflow of the squares.
double Norm(const std::vector<double>& v)
{
    double largest = 0;
    for (double x : v)
        largest = std::max(largest, std::abs(x));
    if (!(largest > 0) || !std::isfinite(largest))
        return largest;
    double sum = 0;
    for (double x : v)
        sum += (x / largest) * (x / largest);
    return largest * std::sqrt(sum);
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
    Steps Iterate(const std::vector<double>& b, std::vector<double>& x);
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

// Preconditioned conjugate gradients from x = 0; the number of steps taken. They stop at the
// tolerance (asked a little tighter than judged, so that round-off in the check does not fail
// it), or after 25 steps once the rate so far would not reach it within 200: slower than that,
// the direct solver is faster (bench/solids). Where the updated residual has drifted from the
// true one (slender or stiff models), the iteration starts again from the true residual, twice
// at most; what is left then is the round-off of the products themselves.
IterativeSolver::Impl::Steps IterativeSolver::Impl::Iterate(const std::vector<double>& b, std::vector<double>& x)
{
    constexpr int kFirstRound = 25;
    constexpr double kPatience = 200;
    constexpr int kRestarts = 2;
    const long n = a.n;
    std::vector<double> r(b), z(n), p(n), q(n);
    std::fill(x.begin(), x.end(), 0.0);
    const double bNorm = Norm(b);
    double rz = 0;
    auto start = [&] {
        multigrid.Apply(r.data(), z.data());
        p = z;
        rz = 0;
        for (long i = 0; i < n; ++i)
            rz += r[i] * z[i];
    };
    start();
    Steps out;
    int& step = out.taken;
    int restarts = 0;
    while (step < maxIterations) {
        ++step;
        a.Multiply(p.data(), q.data(), threads);
        double pq = 0;
        for (long i = 0; i < n; ++i)
            pq += p[i] * q[i];
        if (!(pq > 0) || !std::isfinite(pq))
            break;
        const double alpha = rz / pq;
        for (long i = 0; i < n; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
        }
        double residual = Norm(r) / bNorm;
        if (!(residual > tolerance / 2)) {
            a.Multiply(x.data(), q.data(), threads);
            for (long i = 0; i < n; ++i)
                r[i] = b[i] - q[i];
            residual = Norm(r) / bNorm;
            if (!(residual > tolerance / 2))
                break;
            if (restarts == kRestarts) {
                out.atRoundOff = true;
                break;
            }
            ++restarts;
            start();
            continue;
        }
        if (!std::isfinite(residual)
            || (step >= kFirstRound && (!(residual < 1) || std::log(tolerance) / std::log(residual) * step > kPatience)))
            break;
        multigrid.Apply(r.data(), z.data());
        double next = 0;
        for (long i = 0; i < n; ++i)
            next += r[i] * z[i];
        const double beta = next / rz;
        rz = next;
        for (long i = 0; i < n; ++i)
            p[i] = z[i] + beta * p[i];
    }
    return out;
}

IterativeSolver::Outcome IterativeSolver::Solve(std::vector<double>& rhs)
{
    Impl& m = *impl_;
    Outcome out;
    const int e = LoadExponent(rhs, m.scale, m.a.n);
    if (m.a.n == 0 || e == kNoLoad) {
        // No load: the answer is exactly zero.
        std::fill_n(rhs.begin(), m.a.n, 0.0);
        out.converged = true;
        return out;
    }
    out.relativeResidual = 1;
    if (!m.positive || !std::all_of(rhs.begin(), rhs.begin() + m.a.n, [](double v) { return std::isfinite(v); }))
        return out;
    const long n = m.a.n;
    try {
        if (!m.built) {
            m.multigrid.Build(m.a, m.unknowns, m.threads);
            m.unknowns = {};
            m.built = true;
        }
        std::vector<double> b(n), y(n), r(n);
        for (long i = 0; i < n; ++i)
            b[i] = Scaled(rhs[i], m.scale[i], -e);
        const Impl::Steps steps = m.Iterate(b, y);
        out.iterations = steps.taken;
        // Judged by the residual of the answer itself, not by the iteration's own estimate.
        m.a.Multiply(y.data(), r.data(), m.threads);
        for (long i = 0; i < n; ++i)
            r[i] = b[i] - r[i];
        const double residual = Norm(r) / Norm(b);
        out.relativeResidual = std::isfinite(residual) ? residual : 1;
        // At the round-off of a stiff model's products the residual is taken at up to a hundred
        // times the tolerance: the direct solver's own is of that order there (bench/solids).
        out.converged = std::isfinite(residual)
                        && (residual <= m.tolerance || (steps.atRoundOff && residual <= kRoundOffAllowance * m.tolerance));
        if (!out.converged)
            return out;
        for (long i = 0; i < n; ++i) {
            const double x = Scaled(y[i], m.scale[i], e);
            if (!std::isfinite(x)) {
                out.converged = false;
                return out;
            }
            rhs[i] = x;
        }
    } catch (const std::bad_alloc&) {
        throw Error("Not enough memory for the iterative solver");
    } catch (const Error&) {
        // A matrix the multigrid cannot take: the direct solver judges it.
        return out;
    }
    return out;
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
