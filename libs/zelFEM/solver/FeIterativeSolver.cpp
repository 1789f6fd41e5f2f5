#include "libs/zelFEM/solver/FeIterativeSolver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeHypreModule.h"

namespace fe {
namespace {

// The module (FeHypreModule.h) is looked for where the build put it, then beside the program.
std::string ProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    path.resize(static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

struct Module {
    const FeHypreApi* api = nullptr;
    std::string why;  // why there is none

    void Load()
    {
        void* handle = nullptr;
        std::string error;
        for (const std::string& path : {std::string(FE_HYPRE_MODULE), ProgramFolder() + "libfeHypre.so"}) {
            // Global: MPI's own components, loaded later, look for its symbols.
            if ((handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)))
                break;
            if (error.empty())
                error = ::dlerror();
        }
        if (!handle) {
            why = "its module could not be loaded: " + error;
            return;
        }
        const auto entry = reinterpret_cast<FeHypreEntry>(::dlsym(handle, kFeHypreEntry));
        const FeHypreApi* found = entry ? entry() : nullptr;
        if (!found || found->abi != kFeHypreAbi) {
            why = "its module is of another version";
            return;
        }
        char reason[256] = {};
        if (found->start(reason, sizeof reason) != 0) {
            why = reason;
            return;
        }
        api = found;
    }
};

const Module& Loaded()
{
    static Module module;
    static std::once_flag once;
    std::call_once(once, [] { module.Load(); });
    return module;
}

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

std::string IterativeSolver::Unavailable()
{
    return Loaded().why;
}

struct IterativeSolver::Impl {
    FeHypreSystem* system = nullptr;
    long n = 0;
    // The equations are solved scaled: S K S y = 2^-e S b, x = 2^e S y, with S a power of two
    // near the inverse square root of each diagonal, so that neither the matrix nor the loads
    // (from 1e-300 to 1e300) overflow or underflow, and the scaling itself is exact.
    std::vector<double> scale;
    bool positive = true;  // every diagonal entry > 0
    double tolerance = 1e-10;
    int maxIterations = 1000;

    ~Impl() { Free(); }

    void Free()
    {
        if (system)
            Loaded().api->destroy(system);
        system = nullptr;
        n = 0;
        scale.clear();
        positive = true;
    }
};

IterativeSolver::IterativeSolver() : impl_(std::make_unique<Impl>()) { }
IterativeSolver::~IterativeSolver() = default;

void IterativeSolver::SetLimits(double tolerance, int maxIterations)
{
    impl_->tolerance = tolerance;
    impl_->maxIterations = std::max(1, maxIterations);
}

void IterativeSolver::SetMatrix(long n, const long* colStart, const long* rows, const double* values,
                                const std::vector<int>& function)
{
    const Module& module = Loaded();
    if (!module.api)
        throw Error("The iterative solver is not available: " + module.why);
    Impl& m = *impl_;
    m.Free();
    if (n <= 0)
        return;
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
    char why[256] = {};
    const bool kinds = static_cast<long>(function.size()) >= n;
    m.system = module.api->create(n, colStart, rows, values, m.scale.data(), kinds ? function.data() : nullptr, why,
                                  sizeof why);
    if (!m.system)
        throw Error(std::string("The iterative solver could not take the matrix: ") + why);
    m.n = n;
}

IterativeSolver::Outcome IterativeSolver::Solve(std::vector<double>& rhs)
{
    Impl& m = *impl_;
    Outcome out;
    const int e = LoadExponent(rhs, m.scale, m.n);
    if (m.n == 0 || e == kNoLoad) {
        // No load: the answer is exactly zero.
        std::fill_n(rhs.begin(), m.n, 0.0);
        out.converged = true;
        return out;
    }
    out.relativeResidual = 1;
    if (!m.positive || !std::all_of(rhs.begin(), rhs.begin() + m.n, [](double v) { return std::isfinite(v); }))
        return out;
    std::vector<double> b(m.n), y(m.n), r(m.n);
    for (long i = 0; i < m.n; ++i)
        b[i] = Scaled(rhs[i], m.scale[i], -e);
    // Asked a little tighter than judged, so that round-off in the check does not fail it.
    const FeHypreApi& api = *Loaded().api;
    const int iterations = api.solve(m.system, m.tolerance / 2, m.maxIterations, b.data(), y.data());
    if (iterations < 0)
        throw Error("Not enough memory for the iterative solver");
    out.iterations = iterations;
    // Judged by the residual of the answer itself, not by the iteration's own estimate.
    api.residual(m.system, b.data(), y.data(), r.data());
    const double residual = Norm(r) / Norm(b);
    out.relativeResidual = std::isfinite(residual) ? residual : 1;
    out.converged = std::isfinite(residual) && residual <= m.tolerance;
    if (!out.converged)
        return out;
    for (long i = 0; i < m.n; ++i) {
        const double x = Scaled(y[i], m.scale[i], e);
        if (!std::isfinite(x)) {
            out.converged = false;
            return out;
        }
        rhs[i] = x;
    }
    return out;
}

void IterativeSolver::Release()
{
    impl_->Free();
}

std::size_t IterativeSolver::MatrixEntries() const
{
    const Impl& m = *impl_;
    return m.system ? static_cast<std::size_t>(Loaded().api->entries(m.system)) : 0;
}

}  // namespace fe
