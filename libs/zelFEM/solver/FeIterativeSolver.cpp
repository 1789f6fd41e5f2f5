#include "libs/zelFEM/solver/FeIterativeSolver.h"

#define OMPI_SKIP_MPICXX 1
#include <mpi.h>
// The library's own matrix type: the matrix is written into its storage, not copied twice.
#include <HYPRE.h>
#include <HYPRE_parcsr_ls.h>
#include <_hypre_parcsr_mv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {
namespace {

// Started once per process; a second start of the message-passing layer is not allowed, so it
// ends only with the program.
void StartLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int started = 0;
        MPI_Initialized(&started);
        if (!started) {
            // One process on this machine: no network transports to probe.
            setenv("OMPI_MCA_btl", "self", 0);
            setenv("OMPI_MCA_pml", "ob1", 0);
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
    m.A = hypre_ParCSRMatrixCreate(MPI_COMM_SELF, n, n, starts, starts, 0, nnz, 0);
    if (!m.A || hypre_ParCSRMatrixInitialize(m.A) != 0) {
        m.Free();
        throw Error("Not enough memory for the iterative solver's matrix");
    }
    hypre_CSRMatrix* diag = hypre_ParCSRMatrixDiag(m.A);
    HYPRE_Int* Ai = hypre_CSRMatrixI(diag);
    HYPRE_Int* Aj = hypre_CSRMatrixJ(diag);
    HYPRE_Complex* Ax = hypre_CSRMatrixData(diag);
    // Each row starts with its diagonal, as the smoothers expect; the other entries follow
    // in ascending columns: first those of column r (left part), then the mirrored ones.
    std::vector<HYPRE_Int> next(rowStart.begin(), rowStart.end() - 1);
    for (long r = 0; r < n; ++r) {
        HYPRE_Int& q = next[r];
        Ai[r] = rowStart[r];
        for (long k = colStart[r]; k < colStart[r + 1]; ++k)
            if (rows[k] == r) {
                Aj[q] = static_cast<HYPRE_Int>(r);
                Ax[q++] = values[k];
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
            HYPRE_Int& qc = next[c];
            Aj[qc] = static_cast<HYPRE_Int>(r);
            Ax[qc++] = values[k];
            HYPRE_Int& qr = next[r];
            Aj[qr] = static_cast<HYPRE_Int>(c);
            Ax[qr++] = values[k];
        }
    hypre_CSRMatrixNumNonzeros(diag) = nnz;
    hypre_ParCSRMatrixSetNumNonzeros(m.A);
    hypre_ParCSRMatrixSetDNumNonzeros(m.A);
    m.n = n;

    HYPRE_ParVectorCreate(MPI_COMM_SELF, n, starts, &m.b);
    HYPRE_ParVectorInitialize(m.b);
    HYPRE_ParVectorCreate(MPI_COMM_SELF, n, starts, &m.x);
    HYPRE_ParVectorInitialize(m.x);

    int functions = 1;
    for (int f : function)
        functions = std::max(functions, f + 1);
    auto* dofFunction = hypre_CTAlloc(HYPRE_Int, n, HYPRE_MEMORY_HOST);
    for (long i = 0; i < n && i < static_cast<long>(function.size()); ++i)
        dofFunction[i] = function[i];
    HYPRE_BoomerAMGCreate(&m.amg);
    ConfigureMultigrid(m.amg, functions, dofFunction);
    HYPRE_ParCSRPCGCreate(MPI_COMM_SELF, &m.pcg);
    HYPRE_PCGSetTwoNorm(m.pcg, 1);
    HYPRE_PCGSetRecomputeResidual(m.pcg, 1);
    HYPRE_PCGSetPrintLevel(m.pcg, 0);
    HYPRE_PCGSetPrecond(m.pcg, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                        reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), m.amg);
}

IterativeSolver::Outcome IterativeSolver::Solve(std::vector<double>& rhs)
{
    Impl& m = *impl_;
    Outcome out;
    if (m.n == 0) {
        out.converged = true;
        return out;
    }
    HYPRE_PCGSetTol(m.pcg, m.tolerance);
    HYPRE_PCGSetMaxIter(m.pcg, m.maxIterations);
    double* bx = hypre_VectorData(hypre_ParVectorLocalVector(m.b));
    double* xx = hypre_VectorData(hypre_ParVectorLocalVector(m.x));
    std::copy(rhs.begin(), rhs.begin() + m.n, bx);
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
    const HYPRE_Int error = HYPRE_GetError();
    HYPRE_ClearAllErrors();
    HYPRE_Int iterations = 0;
    HYPRE_Real residual = 0;
    HYPRE_PCGGetNumIterations(m.pcg, &iterations);
    HYPRE_PCGGetFinalRelativeResidualNorm(m.pcg, &residual);
    out.iterations = iterations;
    out.relativeResidual = residual;
    out.converged = !(error & HYPRE_ERROR_CONV) && residual <= m.tolerance && std::isfinite(residual);
    if (out.converged)
        std::copy(xx, xx + m.n, rhs.begin());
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
