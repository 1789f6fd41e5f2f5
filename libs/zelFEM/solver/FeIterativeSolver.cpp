#include "libs/zelFEM/solver/FeIterativeSolver.h"

#define OMPI_SKIP_MPICXX 1
#include <mpi.h>
// The library's own matrix type: the matrix is written into its storage, not copied twice.
#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <_hypre_parcsr_mv.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {
namespace {

// The libraries are loaded on first use: linked in, hypre's dependencies (MPI, SuperLU_DIST and
// theirs) cost every run start-up time and memory (26 MB more on a 100 x 100 plate), for the
// sake of solid models only.
// clang-format off
#define FE_MPI_FUNCTIONS(X) X(MPI_Initialized) X(MPI_Init_thread) X(MPI_Finalized) X(MPI_Finalize)
#define FE_HYPRE_FUNCTIONS(X)                                                                                      \
    X(HYPRE_Init) X(HYPRE_GetError) X(HYPRE_ClearAllErrors) X(hypre_CAlloc) X(hypre_Free)                          \
    X(hypre_ParCSRMatrixCreate) X(hypre_ParCSRMatrixInitialize) X(hypre_ParCSRMatrixDestroy)                       \
    X(hypre_ParCSRMatrixSetNumNonzeros) X(hypre_ParCSRMatrixSetDNumNonzeros) X(HYPRE_ParVectorCreate)              \
    X(HYPRE_ParVectorInitialize) X(HYPRE_ParVectorDestroy) X(HYPRE_BoomerAMGCreate) X(HYPRE_BoomerAMGDestroy)      \
    X(HYPRE_BoomerAMGSetPrintLevel) X(HYPRE_BoomerAMGSetMaxIter) X(HYPRE_BoomerAMGSetTol)                          \
    X(HYPRE_BoomerAMGSetCoarsenType) X(HYPRE_BoomerAMGSetAggNumLevels) X(HYPRE_BoomerAMGSetInterpType)             \
    X(HYPRE_BoomerAMGSetPMaxElmts) X(HYPRE_BoomerAMGSetStrongThreshold) X(HYPRE_BoomerAMGSetRelaxType)             \
    X(HYPRE_BoomerAMGSetNumSweeps) X(HYPRE_BoomerAMGSetNumFunctions) X(HYPRE_BoomerAMGSetDofFunc)                  \
    X(HYPRE_BoomerAMGSetup) X(HYPRE_BoomerAMGSolve) X(HYPRE_ParCSRPCGCreate) X(HYPRE_ParCSRPCGDestroy)             \
    X(HYPRE_ParCSRPCGSetup) X(HYPRE_ParCSRPCGSolve) X(HYPRE_PCGSetTwoNorm) X(HYPRE_PCGSetRecomputeResidual)        \
    X(HYPRE_PCGSetPrintLevel) X(HYPRE_PCGSetPrecond) X(HYPRE_PCGSetTol) X(HYPRE_PCGSetMaxIter)                     \
    X(HYPRE_PCGGetNumIterations) X(HYPRE_PCGGetFinalRelativeResidualNorm) X(HYPRE_ParCSRMatrixMatvec)
// clang-format on

struct Library {
#define FE_MEMBER(name) decltype(&::name) name = nullptr;
    FE_MPI_FUNCTIONS(FE_MEMBER)
    FE_HYPRE_FUNCTIONS(FE_MEMBER)
#undef FE_MEMBER
    void* commSelf = nullptr;
    bool loaded = false;

    // MPI goes in the global scope: its own components, loaded later, look for its symbols.
    void Load()
    {
        void* mpi = Open({FE_MPI_LIBRARY, "libmpi.so.40"}, RTLD_NOW | RTLD_GLOBAL);
        void* hypre = mpi ? Open({FE_HYPRE_LIBRARY, "libHYPRE.so"}, RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!hypre)
            return;
        bool all = (commSelf = dlsym(mpi, "ompi_mpi_comm_self")) != nullptr;
#define FE_RESOLVE(from, name) all = all && (name = reinterpret_cast<decltype(name)>(dlsym(from, #name)));
#define FE_FROM_MPI(name) FE_RESOLVE(mpi, name)
#define FE_FROM_HYPRE(name) FE_RESOLVE(hypre, name)
        FE_MPI_FUNCTIONS(FE_FROM_MPI)
        FE_HYPRE_FUNCTIONS(FE_FROM_HYPRE)
#undef FE_FROM_HYPRE
#undef FE_FROM_MPI
#undef FE_RESOLVE
        loaded = all;
    }

    static void* Open(std::initializer_list<const char*> names, int mode)
    {
        for (const char* name : names)
            if (void* h = dlopen(name, mode))
                return h;
        return nullptr;
    }
};

Library& Loaded()
{
    static Library library;
    static std::once_flag once;
    std::call_once(once, [] { library.Load(); });
    return library;
}

// From here on the names call through the loaded library.
#define FE_REDIRECT(name) Loaded().name
#define MPI_Initialized FE_REDIRECT(MPI_Initialized)
#define MPI_Init_thread FE_REDIRECT(MPI_Init_thread)
#define MPI_Finalized FE_REDIRECT(MPI_Finalized)
#define MPI_Finalize FE_REDIRECT(MPI_Finalize)
#define HYPRE_Init FE_REDIRECT(HYPRE_Init)
#define HYPRE_GetError FE_REDIRECT(HYPRE_GetError)
#define HYPRE_ClearAllErrors FE_REDIRECT(HYPRE_ClearAllErrors)
#define hypre_CAlloc FE_REDIRECT(hypre_CAlloc)
#define hypre_Free FE_REDIRECT(hypre_Free)
#define hypre_ParCSRMatrixCreate FE_REDIRECT(hypre_ParCSRMatrixCreate)
#define hypre_ParCSRMatrixInitialize FE_REDIRECT(hypre_ParCSRMatrixInitialize)
#define hypre_ParCSRMatrixDestroy FE_REDIRECT(hypre_ParCSRMatrixDestroy)
#define hypre_ParCSRMatrixSetNumNonzeros FE_REDIRECT(hypre_ParCSRMatrixSetNumNonzeros)
#define hypre_ParCSRMatrixSetDNumNonzeros FE_REDIRECT(hypre_ParCSRMatrixSetDNumNonzeros)
#define HYPRE_ParVectorCreate FE_REDIRECT(HYPRE_ParVectorCreate)
#define HYPRE_ParVectorInitialize FE_REDIRECT(HYPRE_ParVectorInitialize)
#define HYPRE_ParVectorDestroy FE_REDIRECT(HYPRE_ParVectorDestroy)
#define HYPRE_BoomerAMGCreate FE_REDIRECT(HYPRE_BoomerAMGCreate)
#define HYPRE_BoomerAMGDestroy FE_REDIRECT(HYPRE_BoomerAMGDestroy)
#define HYPRE_BoomerAMGSetPrintLevel FE_REDIRECT(HYPRE_BoomerAMGSetPrintLevel)
#define HYPRE_BoomerAMGSetMaxIter FE_REDIRECT(HYPRE_BoomerAMGSetMaxIter)
#define HYPRE_BoomerAMGSetTol FE_REDIRECT(HYPRE_BoomerAMGSetTol)
#define HYPRE_BoomerAMGSetCoarsenType FE_REDIRECT(HYPRE_BoomerAMGSetCoarsenType)
#define HYPRE_BoomerAMGSetAggNumLevels FE_REDIRECT(HYPRE_BoomerAMGSetAggNumLevels)
#define HYPRE_BoomerAMGSetInterpType FE_REDIRECT(HYPRE_BoomerAMGSetInterpType)
#define HYPRE_BoomerAMGSetPMaxElmts FE_REDIRECT(HYPRE_BoomerAMGSetPMaxElmts)
#define HYPRE_BoomerAMGSetStrongThreshold FE_REDIRECT(HYPRE_BoomerAMGSetStrongThreshold)
#define HYPRE_BoomerAMGSetRelaxType FE_REDIRECT(HYPRE_BoomerAMGSetRelaxType)
#define HYPRE_BoomerAMGSetNumSweeps FE_REDIRECT(HYPRE_BoomerAMGSetNumSweeps)
#define HYPRE_BoomerAMGSetNumFunctions FE_REDIRECT(HYPRE_BoomerAMGSetNumFunctions)
#define HYPRE_BoomerAMGSetDofFunc FE_REDIRECT(HYPRE_BoomerAMGSetDofFunc)
#define HYPRE_BoomerAMGSetup FE_REDIRECT(HYPRE_BoomerAMGSetup)
#define HYPRE_BoomerAMGSolve FE_REDIRECT(HYPRE_BoomerAMGSolve)
#define HYPRE_ParCSRPCGCreate FE_REDIRECT(HYPRE_ParCSRPCGCreate)
#define HYPRE_ParCSRPCGDestroy FE_REDIRECT(HYPRE_ParCSRPCGDestroy)
#define HYPRE_ParCSRPCGSetup FE_REDIRECT(HYPRE_ParCSRPCGSetup)
#define HYPRE_ParCSRPCGSolve FE_REDIRECT(HYPRE_ParCSRPCGSolve)
#define HYPRE_PCGSetTwoNorm FE_REDIRECT(HYPRE_PCGSetTwoNorm)
#define HYPRE_PCGSetRecomputeResidual FE_REDIRECT(HYPRE_PCGSetRecomputeResidual)
#define HYPRE_PCGSetPrintLevel FE_REDIRECT(HYPRE_PCGSetPrintLevel)
#define HYPRE_PCGSetPrecond FE_REDIRECT(HYPRE_PCGSetPrecond)
#define HYPRE_PCGSetTol FE_REDIRECT(HYPRE_PCGSetTol)
#define HYPRE_PCGSetMaxIter FE_REDIRECT(HYPRE_PCGSetMaxIter)
#define HYPRE_PCGGetNumIterations FE_REDIRECT(HYPRE_PCGGetNumIterations)
#define HYPRE_PCGGetFinalRelativeResidualNorm FE_REDIRECT(HYPRE_PCGGetFinalRelativeResidualNorm)
#define HYPRE_ParCSRMatrixMatvec FE_REDIRECT(HYPRE_ParCSRMatrixMatvec)

MPI_Comm SelfComm()
{
    return reinterpret_cast<MPI_Comm>(Loaded().commSelf);
}

// Started once per process; a second start of the message-passing layer is not allowed, so it
// ends only with the program.
void StartLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!Loaded().loaded)
            throw Error("The iterative solver's library (hypre with MPI) could not be loaded");
        int started = 0;
        MPI_Initialized(&started);
        if (!started) {
            // One process on this machine: no network transports to probe, and no helper
            // daemon (nothing is ever spawned). Nor a look for graphics cards: the hardware probe
            // opens every X display it finds, and one that closes meanwhile (another program's,
            // or a test's) ends the process.
            setenv("OMPI_MCA_btl", "self", 0);
            setenv("OMPI_MCA_pml", "ob1", 0);
            setenv("OMPI_MCA_ess_singleton_isolated", "1", 0);
            setenv("HWLOC_COMPONENTS", "-gl", 0);
            int provided = 0;
            if (MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS)
                throw Error("The iterative solver could not start its library");
            std::atexit([] {
                int finished = 0;
                MPI_Finalized(&finished);
                if (!finished)
                    MPI_Finalize();
            });
        }
        HYPRE_Init();
    });
}

}  // namespace

bool IterativeSolver::Available()
{
    return Loaded().loaded;
}

namespace {

// Multigrid settings for 3D elasticity on one process: HMIS coarsening with one level of
// aggressive coarsening and truncated extended interpolation keep the hierarchy near the size
// of the matrix; symmetric l1 Gauss-Seidel keeps the preconditioner symmetric for CG.
void ConfigureMultigrid(HYPRE_Solver amg, int functions, HYPRE_Int* dofFunction)
{
    HYPRE_BoomerAMGSetPrintLevel(amg, 0);
    HYPRE_BoomerAMGSetMaxIter(amg, 1);
    HYPRE_BoomerAMGSetTol(amg, 0.0);
    HYPRE_BoomerAMGSetCoarsenType(amg, 10);
    HYPRE_BoomerAMGSetAggNumLevels(amg, 1);
    HYPRE_BoomerAMGSetInterpType(amg, 6);
    HYPRE_BoomerAMGSetPMaxElmts(amg, 4);
    HYPRE_BoomerAMGSetStrongThreshold(amg, 0.5);
    HYPRE_BoomerAMGSetRelaxType(amg, 8);
    HYPRE_BoomerAMGSetNumSweeps(amg, 1);
    if (functions > 1) {
        HYPRE_BoomerAMGSetNumFunctions(amg, functions);
        HYPRE_BoomerAMGSetDofFunc(amg, dofFunction);  // the solver frees it
    } else {
        hypre_TFree(dofFunction, HYPRE_MEMORY_HOST);
    }
}

}  // namespace

struct IterativeSolver::Impl {
    hypre_ParCSRMatrix* A = nullptr;
    HYPRE_Solver pcg = nullptr;
    HYPRE_Solver amg = nullptr;
    HYPRE_ParVector b = nullptr, x = nullptr;
    // The equations are solved scaled: S K S y = 2^-e S b, x = 2^e S y, with S a power of two
    // near the inverse square root of each diagonal, so that neither the matrix nor the loads
    // (from 1e-300 to 1e300) overflow or underflow, and the scaling itself is exact.
    std::vector<double> scale;
    bool positive = true;  // every diagonal entry > 0
    bool setUp = false;
    long n = 0;
    double tolerance = 1e-10;
    int maxIterations = 1000;

    ~Impl() { Free(); }

    void Free()
    {
        if (pcg)
            HYPRE_ParCSRPCGDestroy(pcg);
        if (amg)
            HYPRE_BoomerAMGDestroy(amg);
        if (b)
            HYPRE_ParVectorDestroy(b);
        if (x)
            HYPRE_ParVectorDestroy(x);
        if (A)
            hypre_ParCSRMatrixDestroy(A);
        pcg = amg = nullptr;
        b = x = nullptr;
        A = nullptr;
        setUp = false;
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
    StartLibrary();
    Impl& m = *impl_;
    m.Free();
    if (n <= 0)
        return;
    // Entries per row of the whole matrix: column c of the upper triangle gives row c its
    // entries left of and on the diagonal, and each row r < c one entry right of it.
    std::vector<HYPRE_Int> rowStart(n + 1, 0);
    for (long c = 0; c < n; ++c)
        for (long k = colStart[c]; k < colStart[c + 1]; ++k) {
            ++rowStart[c + 1];
            if (rows[k] != c)
                ++rowStart[rows[k] + 1];
        }
    for (long r = 0; r < n; ++r)
        rowStart[r + 1] += rowStart[r];
    const HYPRE_Int nnz = rowStart[n];
    HYPRE_BigInt starts[2] = {0, static_cast<HYPRE_BigInt>(n)};
    m.A = hypre_ParCSRMatrixCreate(SelfComm(), n, n, starts, starts, 0, nnz, 0);
    if (!m.A || hypre_ParCSRMatrixInitialize(m.A) != 0) {
        m.Free();
        throw Error("Not enough memory for the iterative solver's matrix");
    }
    hypre_CSRMatrix* diag = hypre_ParCSRMatrixDiag(m.A);
    HYPRE_Int* Ai = hypre_CSRMatrixI(diag);
    HYPRE_Int* Aj = hypre_CSRMatrixJ(diag);
    HYPRE_Complex* Ax = hypre_CSRMatrixData(diag);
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
    const std::vector<double>& sc = m.scale;
    // Each row starts with its diagonal, as the smoothers expect; the other entries follow
    // in ascending columns: first those of column r (left part), then the mirrored ones.
    std::vector<HYPRE_Int> next(rowStart.begin(), rowStart.end() - 1);
    for (long r = 0; r < n; ++r) {
        HYPRE_Int& q = next[r];
        Ai[r] = rowStart[r];
        for (long k = colStart[r]; k < colStart[r + 1]; ++k)
            if (rows[k] == r) {
                Aj[q] = static_cast<HYPRE_Int>(r);
                Ax[q++] = sc[r] * values[k] * sc[r];
            }
        if (q == rowStart[r]) {
            // No stored diagonal: a zero one keeps the layout.
            Aj[q] = static_cast<HYPRE_Int>(r);
            Ax[q++] = 0.0;
        }
    }
    Ai[n] = nnz;
    for (long c = 0; c < n; ++c)
        for (long k = colStart[c]; k < colStart[c + 1]; ++k) {
            const long r = rows[k];
            if (r == c)
                continue;
            // (r, c) goes to row c as its left part and to row r as its mirror: both ascend
            // because the columns are visited in order.
            const double v = sc[r] * values[k] * sc[c];
            HYPRE_Int& qc = next[c];
            Aj[qc] = static_cast<HYPRE_Int>(r);
            Ax[qc++] = v;
            HYPRE_Int& qr = next[r];
            Aj[qr] = static_cast<HYPRE_Int>(c);
            Ax[qr++] = v;
        }
    hypre_CSRMatrixNumNonzeros(diag) = nnz;
    hypre_ParCSRMatrixSetNumNonzeros(m.A);
    hypre_ParCSRMatrixSetDNumNonzeros(m.A);
    m.n = n;

    HYPRE_ParVectorCreate(SelfComm(), n, starts, &m.b);
    HYPRE_ParVectorInitialize(m.b);
    HYPRE_ParVectorCreate(SelfComm(), n, starts, &m.x);
    HYPRE_ParVectorInitialize(m.x);

    int functions = 1;
    for (int f : function)
        functions = std::max(functions, f + 1);
    auto* dofFunction = hypre_CTAlloc(HYPRE_Int, n, HYPRE_MEMORY_HOST);
    for (long i = 0; i < n && i < static_cast<long>(function.size()); ++i)
        dofFunction[i] = function[i];
    HYPRE_BoomerAMGCreate(&m.amg);
    ConfigureMultigrid(m.amg, functions, dofFunction);
    HYPRE_ParCSRPCGCreate(SelfComm(), &m.pcg);
    HYPRE_PCGSetTwoNorm(m.pcg, 1);
    HYPRE_PCGSetRecomputeResidual(m.pcg, 1);
    HYPRE_PCGSetPrintLevel(m.pcg, 0);
    HYPRE_PCGSetPrecond(m.pcg, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                        reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), m.amg);
}

namespace {

// The 2-norm without overflow or underflow of the squares (the values are near 1 here, but a
// diverging iteration is not).
double Norm(const double* v, long n)
{
    double largest = 0;
    for (long i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(v[i]));
    if (!(largest > 0) || !std::isfinite(largest))
        return largest;
    double sum = 0;
    for (long i = 0; i < n; ++i)
        sum += (v[i] / largest) * (v[i] / largest);
    return largest * std::sqrt(sum);
}

// The exponent e that brings the largest of S b near 1.
int LoadExponent(const std::vector<double>& b, const std::vector<double>& scale, long n)
{
    int largest = std::numeric_limits<int>::min();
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

IterativeSolver::Outcome IterativeSolver::Solve(std::vector<double>& rhs)
{
    Impl& m = *impl_;
    Outcome out;
    const int e = LoadExponent(rhs, m.scale, m.n);
    if (m.n == 0 || e == std::numeric_limits<int>::min()) {
        // No load: the answer is exactly zero.
        std::fill_n(rhs.begin(), m.n, 0.0);
        out.converged = true;
        return out;
    }
    out.relativeResidual = 1;
    if (!m.positive)
        return out;
    for (long i = 0; i < m.n; ++i)
        if (!std::isfinite(rhs[i]))
            return out;
    // Asked a little tighter than judged, so that round-off in the check does not fail it.
    HYPRE_PCGSetTol(m.pcg, m.tolerance / 2);
    HYPRE_PCGSetMaxIter(m.pcg, m.maxIterations);
    double* bx = hypre_VectorData(hypre_ParVectorLocalVector(m.b));
    double* xx = hypre_VectorData(hypre_ParVectorLocalVector(m.x));
    for (long i = 0; i < m.n; ++i)
        bx[i] = Scaled(rhs[i], m.scale[i], -e);
    std::fill_n(xx, m.n, 0.0);
    auto* A = reinterpret_cast<HYPRE_ParCSRMatrix>(m.A);

    if (!m.setUp) {
        HYPRE_ParCSRPCGSetup(m.pcg, A, m.b, m.x);
        m.setUp = true;
        if (HYPRE_GetError() & HYPRE_ERROR_MEMORY) {
            HYPRE_ClearAllErrors();
            throw Error("Not enough memory for the iterative solver");
        }
    }
    HYPRE_ParCSRPCGSolve(m.pcg, A, m.b, m.x);
    HYPRE_ClearAllErrors();
    HYPRE_Int iterations = 0;
    HYPRE_PCGGetNumIterations(m.pcg, &iterations);
    out.iterations = iterations;
    // Judged by the residual of the answer itself, not by the iteration's own estimate.
    const double loads = Norm(bx, m.n);
    std::vector<double> b(bx, bx + m.n);
    HYPRE_ParCSRMatrixMatvec(-1.0, A, m.x, 1.0, m.b);
    const double residual = Norm(bx, m.n) / loads;
    std::copy(b.begin(), b.end(), bx);
    out.relativeResidual = std::isfinite(residual) ? residual : 1;
    out.converged = std::isfinite(residual) && residual <= m.tolerance;
    if (!out.converged)
        return out;
    for (long i = 0; i < m.n; ++i) {
        const double x = Scaled(xx[i], m.scale[i], e);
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
    return m.A ? static_cast<std::size_t>(hypre_CSRMatrixNumNonzeros(hypre_ParCSRMatrixDiag(m.A))) : 0;
}

}  // namespace fe
