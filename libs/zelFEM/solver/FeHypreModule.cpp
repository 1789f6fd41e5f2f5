// The module behind FeHypreModule.h: hypre's conjugate gradients and BoomerAMG on one MPI
// process, reached through the libraries' public headers only.
#include "libs/zelFEM/solver/FeHypreModule.h"

#define OMPI_SKIP_MPICXX 1
#include <HYPRE.h>
#include <HYPRE_IJ_mv.h>
#include <HYPRE_config.h>
#include <HYPRE_parcsr_ls.h>
#include <HYPRE_parcsr_mv.h>
#include <HYPRE_utilities.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mpi.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

extern char** environ;

// The multigrid takes ownership of the array of directions and frees it with hypre's host
// allocator, which is the C library's unless hypre manages memory of its own.
#if defined(HYPRE_USING_UMPIRE) || defined(HYPRE_USING_GPU) || defined(HYPRE_USING_MEMORY_TRACKER)
#error "hypre with its own memory management: the array of directions needs its allocator"
#endif

namespace {

void Say(char* why, int size, const std::string& text)
{
    if (why && size > 0)
        std::snprintf(why, static_cast<size_t>(size), "%s", text.c_str());
}

// The libraries found at run time are those the module was built with.
bool SameVersions(std::string& why)
{
    HYPRE_Int major = 0, minor = 0, patch = 0, single = 0;
    HYPRE_VersionNumber(&major, &minor, &patch, &single);
    const int found = 10000 * major + 100 * minor + patch;
    if (found != HYPRE_RELEASE_NUMBER) {
        why = "hypre " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch)
              + " is installed, the solver was built with " HYPRE_RELEASE_VERSION;
        return false;
    }
    int version = 0, subversion = 0;
    MPI_Get_version(&version, &subversion);
    if (version != MPI_VERSION || subversion != MPI_SUBVERSION) {
        why = "the MPI library implements MPI " + std::to_string(version) + "." + std::to_string(subversion)
              + ", the solver was built for " + std::to_string(MPI_VERSION) + "." + std::to_string(MPI_SUBVERSION);
        return false;
    }
#ifdef OMPI_MAJOR_VERSION
    char library[MPI_MAX_LIBRARY_VERSION_STRING] = {};
    int length = 0;
    MPI_Get_library_version(library, &length);
    const std::string built =
        "Open MPI v" + std::to_string(OMPI_MAJOR_VERSION) + "." + std::to_string(OMPI_MINOR_VERSION) + ".";
    if (std::strncmp(library, built.c_str(), built.size()) != 0) {
        why = "the MPI library is " + std::string(library, strnlen(library, 40)) + ", the solver was built with "
              + built + "x";
        return false;
    }
#endif
    return true;
}

// A folder where a directory can be made, for the library's session files: the user's TMPDIR
// when it is one, else the usual places.
std::string WritableFolder()
{
    std::vector<std::string> candidates;
    if (const char* t = std::getenv("TMPDIR"); t && *t)
        candidates.emplace_back(t);
    candidates.insert(candidates.end(), {"/tmp", "/var/tmp", "/dev/shm"});
    for (const std::string& folder : candidates) {
        std::string probe = folder + "/trelvo-mpi-XXXXXX";
        if (::mkdtemp(probe.data())) {
            ::rmdir(probe.c_str());
            return folder;
        }
    }
    return {};
}

// Settings inherited from the environment (or a user's or the system's settings files) could
// choose transports that cannot start here, or a launcher that is not there: every one is
// removed and the program's own are set. One process on this machine: no network transports,
// no helper daemon, and no look for graphics cards (the hardware probe opens every X display it
// finds, and one that closes meanwhile ends the process).
void SetEnvironment(const std::string& folder)
{
    std::vector<std::string> inherited;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        for (const char* prefix : {"OMPI_", "ORTE_", "OPAL_", "PMIX_", "PRTE_", "HWLOC_"})
            if (entry.rfind(prefix, 0) == 0)
                inherited.push_back(entry.substr(0, entry.find('=')));
    }
    for (const std::string& name : inherited)
        ::unsetenv(name.c_str());
    ::setenv("OMPI_MCA_btl", "self", 1);
    ::setenv("OMPI_MCA_pml", "ob1", 1);
    ::setenv("OMPI_MCA_ess_singleton_isolated", "1", 1);
    ::setenv("OMPI_MCA_mca_base_param_files", "/dev/null", 1);
    ::setenv("OMPI_MCA_orte_tmpdir_base", folder.c_str(), 1);
    ::setenv("HWLOC_COMPONENTS", "-gl", 1);
}

// The trial start: a start that fails ends its process, so a child tries first. Its output
// (the library's explanations) goes nowhere: the log gets the reason.
std::string ProbePath()
{
#ifdef FE_MPI_PROBE
    if (::access(FE_MPI_PROBE, X_OK) == 0)
        return FE_MPI_PROBE;
#endif
    // Beside the module.
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&ProbePath), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        path = path.substr(0, path.rfind('/') + 1) + "fe_mpi_probe";
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

bool TrialStart(std::string& why)
{
    const std::string probe = ProbePath();
    if (probe.empty()) {
        why = "its trial program (fe_mpi_probe) is missing";
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, probe.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        why = "its trial program could not be started (" + std::string(std::strerror(spawned)) + ")";
        return false;
    }
    // A start takes a fraction of a second; one that hangs (a stalled file system) is given up.
    int status = 0;
    const timespec pause {0, 5'000'000};
    for (int waited = 0;; ++waited) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            why = "its trial start could not be followed";
            return false;
        }
        if (waited == 12000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            why = "its trial start did not finish in a minute";
            return false;
        }
        ::nanosleep(&pause, nullptr);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    why = WIFSIGNALED(status) ? "its trial start ended with signal " + std::to_string(WTERMSIG(status))
                              : "its trial start failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
    return false;
}

bool StartOnce(std::string& why)
{
    if (!SameVersions(why))
        return false;
    int running = 0;
    MPI_Initialized(&running);
    if (!running) {
        const std::string folder = WritableFolder();
        if (folder.empty()) {
            why = "no folder for its session files can be written (TMPDIR, /tmp, /var/tmp, /dev/shm)";
            return false;
        }
        SetEnvironment(folder);
        if (!TrialStart(why))
            return false;
        // Its notes (a machine without a network interface gets one) are not the program's
        // output: the trial start has shown that it starts.
        const int output = ::dup(2);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (output >= 0 && nowhere >= 0)
            ::dup2(nowhere, 2);
        int provided = 0;
        const int started = MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided);
        if (output >= 0 && nowhere >= 0)
            ::dup2(output, 2);
        for (int fd : {output, nowhere})
            if (fd >= 0)
                ::close(fd);
        if (started != MPI_SUCCESS) {
            why = "MPI could not start";
            return false;
        }
        std::atexit([] {
            int finished = 0;
            MPI_Finalized(&finished);
            if (!finished)
                MPI_Finalize();
        });
    }
    if (HYPRE_Init() != 0) {
        why = "hypre could not start";
        return false;
    }
    return true;
}

int Start(char* why, int size)
{
    static std::once_flag once;
    static bool ok = false;
    static std::string reason;
    std::call_once(once, [] { ok = StartOnce(reason); });
    if (!ok)
        Say(why, size, reason);
    return ok ? 0 : 1;
}

}  // namespace

struct FeHypreSystem {
    long n = 0;
    HYPRE_IJMatrix ijA = nullptr;
    HYPRE_IJVector ijB = nullptr, ijX = nullptr;
    HYPRE_ParCSRMatrix A = nullptr;
    HYPRE_ParVector b = nullptr, x = nullptr;
    HYPRE_Solver pcg = nullptr, amg = nullptr;
    std::vector<HYPRE_Int> index;  // 0 .. n - 1, for the vectors' values
    long entries = 0;
    bool setUp = false;

    ~FeHypreSystem()
    {
        if (pcg)
            HYPRE_ParCSRPCGDestroy(pcg);
        if (amg)
            HYPRE_BoomerAMGDestroy(amg);
        if (ijB)
            HYPRE_IJVectorDestroy(ijB);
        if (ijX)
            HYPRE_IJVectorDestroy(ijX);
        if (ijA)
            HYPRE_IJMatrixDestroy(ijA);
    }
};

namespace {

// Entries per row of the whole matrix: column c of the upper triangle gives row c its entries
// left of and on the diagonal, and each row r < c one entry right of it.
std::vector<HYPRE_Int> RowSizes(long n, const long* colStart, const long* rows)
{
    std::vector<HYPRE_Int> size(n, 1);  // the diagonal, stored or not
    for (long c = 0; c < n; ++c)
        for (long k = colStart[c]; k < colStart[c + 1]; ++k)
            if (rows[k] != c) {
                ++size[c];
                ++size[rows[k]];
            }
    return size;
}

// The rows go in in blocks, each row in ascending columns: its left part from its own column,
// its right part from the later columns (each column's rows ascend, so a cursor per column
// moves on from block to block).
bool FillMatrix(HYPRE_IJMatrix ij, long n, const long* colStart, const long* rows, const double* values,
                const double* scale, const std::vector<HYPRE_Int>& size)
{
    const long block = std::max(1L, n / 16);
    std::vector<long> cursor(colStart, colStart + n);
    std::vector<HYPRE_Int> count, rowIds, cols, fill;
    std::vector<double> data;
    for (long first = 0; first < n; first += block) {
        const long end = std::min(n, first + block);
        count.assign(size.begin() + first, size.begin() + end);
        rowIds.resize(end - first);
        fill.assign(end - first + 1, 0);
        for (long r = first; r < end; ++r) {
            rowIds[r - first] = static_cast<HYPRE_Int>(r);
            fill[r - first + 1] = fill[r - first] + count[r - first];
        }
        cols.resize(fill.back());
        data.resize(fill.back());
        // The diagonal first, as the smoothers expect it; hypre keeps the order it is given.
        std::vector<HYPRE_Int> at(fill.begin(), fill.end() - 1);
        for (long r = first; r < end; ++r) {
            HYPRE_Int& q = at[r - first];
            cols[q] = static_cast<HYPRE_Int>(r);
            data[q++] = 0.0;
            for (long k = colStart[r]; k < colStart[r + 1]; ++k) {
                const double v = scale[rows[k]] * values[k] * scale[r];
                if (rows[k] == r) {
                    data[fill[r - first]] = v;
                    continue;
                }
                cols[q] = static_cast<HYPRE_Int>(rows[k]);
                data[q++] = v;
            }
        }
        for (long c = first + 1; c < n; ++c)
            for (long& k = cursor[c]; k < colStart[c + 1] && rows[k] < std::min(end, c); ++k) {
                HYPRE_Int& q = at[rows[k] - first];
                cols[q] = static_cast<HYPRE_Int>(c);
                data[q++] = scale[rows[k]] * values[k] * scale[c];
            }
        if (HYPRE_IJMatrixSetValues(ij, static_cast<HYPRE_Int>(end - first), count.data(), rowIds.data(), cols.data(),
                                    data.data())
            != 0)
            return false;
    }
    return true;
}

HYPRE_IJVector Vector(long n)
{
    HYPRE_IJVector v = nullptr;
    HYPRE_IJVectorCreate(MPI_COMM_SELF, 0, static_cast<HYPRE_BigInt>(n - 1), &v);
    HYPRE_IJVectorSetObjectType(v, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(v);
    return v;
}

void Put(FeHypreSystem& s, HYPRE_IJVector v, const double* values)
{
    HYPRE_IJVectorSetValues(v, static_cast<HYPRE_Int>(s.n), s.index.data(), values);
    HYPRE_IJVectorAssemble(v);
}

// Multigrid settings for 3D elasticity on one process: HMIS coarsening with one level of
// aggressive coarsening and truncated extended interpolation keep the hierarchy near the size
// of the matrix; symmetric l1 Gauss-Seidel keeps the preconditioner symmetric for CG.
void ConfigureMultigrid(HYPRE_Solver amg, long n, const int* function)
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
    if (!function)
        return;
    int functions = 1;
    for (long i = 0; i < n; ++i)
        functions = std::max(functions, function[i] + 1);
    if (functions < 2)
        return;
    auto* dofFunction = static_cast<HYPRE_Int*>(std::calloc(static_cast<size_t>(n), sizeof(HYPRE_Int)));
    if (!dofFunction)
        return;
    std::copy(function, function + n, dofFunction);
    HYPRE_BoomerAMGSetNumFunctions(amg, functions);
    HYPRE_BoomerAMGSetDofFunc(amg, dofFunction);  // the multigrid frees it
}

FeHypreSystem* Create(long n, const long* colStart, const long* rows, const double* values, const double* scale,
                      const int* function, char* why, int size)
{
    if (n <= 0 || n > 2'000'000'000L) {
        Say(why, size, "the matrix has no equations or too many");
        return nullptr;
    }
    try {
        auto s = std::make_unique<FeHypreSystem>();
        s->n = n;
        const std::vector<HYPRE_Int> rowSize = RowSizes(n, colStart, rows);
        const HYPRE_BigInt last = static_cast<HYPRE_BigInt>(n - 1);
        HYPRE_IJMatrixCreate(MPI_COMM_SELF, 0, last, 0, last, &s->ijA);
        HYPRE_IJMatrixSetObjectType(s->ijA, HYPRE_PARCSR);
        const std::vector<HYPRE_Int> none(n, 0);
        HYPRE_IJMatrixSetDiagOffdSizes(s->ijA, rowSize.data(), none.data());
        if (HYPRE_IJMatrixInitialize(s->ijA) != 0 || !FillMatrix(s->ijA, n, colStart, rows, values, scale, rowSize)
            || HYPRE_IJMatrixAssemble(s->ijA) != 0) {
            HYPRE_ClearAllErrors();
            Say(why, size, "not enough memory for the iterative solver's matrix");
            return nullptr;
        }
        HYPRE_IJMatrixGetObject(s->ijA, reinterpret_cast<void**>(&s->A));
        for (long r = 0; r < n; ++r)
            s->entries += rowSize[r];
        s->index.resize(n);
        for (long i = 0; i < n; ++i)
            s->index[i] = static_cast<HYPRE_Int>(i);
        s->ijB = Vector(n);
        s->ijX = Vector(n);
        std::vector<double> zero(n, 0.0);
        Put(*s, s->ijB, zero.data());
        Put(*s, s->ijX, zero.data());
        HYPRE_IJVectorGetObject(s->ijB, reinterpret_cast<void**>(&s->b));
        HYPRE_IJVectorGetObject(s->ijX, reinterpret_cast<void**>(&s->x));
        HYPRE_BoomerAMGCreate(&s->amg);
        ConfigureMultigrid(s->amg, n, function);
        HYPRE_ParCSRPCGCreate(MPI_COMM_SELF, &s->pcg);
        HYPRE_PCGSetTwoNorm(s->pcg, 1);
        HYPRE_PCGSetRecomputeResidual(s->pcg, 1);
        HYPRE_PCGSetPrintLevel(s->pcg, 0);
        HYPRE_PCGSetPrecond(s->pcg, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                            reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), s->amg);
        return s.release();
    } catch (const std::bad_alloc&) {
        Say(why, size, "not enough memory for the iterative solver's matrix");
        return nullptr;
    }
}

// The iteration runs 25 steps, and goes on from there only when its rate so far would reach the
// tolerance within 200: slower than that, it is slower than the direct solver on every solid
// measured (bench/solids; the 100 x 10 x 10 cantilever used to run 500 steps, 26 s, before it
// gave way). One restart, not one per round: each costs steps (cube 40^3: 139 in rounds of 25,
// 109 in one).
int Solve(FeHypreSystem* s, double tolerance, int maxIterations, const double* b, double* x)
{
    constexpr int kFirstRound = 25;
    constexpr double kPatience = 200;
    try {
        HYPRE_PCGSetTol(s->pcg, tolerance);
        Put(*s, s->ijB, b);
        const std::vector<double> zero(s->n, 0.0);
        Put(*s, s->ijX, zero.data());
        if (!s->setUp) {
            HYPRE_ParCSRPCGSetup(s->pcg, s->A, s->b, s->x);
            s->setUp = true;
            if (HYPRE_GetError() & HYPRE_ERROR_MEMORY) {
                HYPRE_ClearAllErrors();
                return -1;
            }
        }
        int total = 0;
        while (total < maxIterations) {
            HYPRE_PCGSetMaxIter(s->pcg, total == 0 ? std::min(kFirstRound, maxIterations) : maxIterations - total);
            HYPRE_ParCSRPCGSolve(s->pcg, s->A, s->b, s->x);
            HYPRE_ClearAllErrors();
            HYPRE_Int iterations = 0;
            HYPRE_Real residual = 1;
            HYPRE_PCGGetNumIterations(s->pcg, &iterations);
            HYPRE_PCGGetFinalRelativeResidualNorm(s->pcg, &residual);
            total += std::max<HYPRE_Int>(iterations, 1);
            if (!(residual > tolerance))
                break;
            if (!(residual > 0 && residual < 1) || std::log(tolerance) / std::log(residual) * total > kPatience)
                break;
        }
        HYPRE_IJVectorGetValues(s->ijX, static_cast<HYPRE_Int>(s->n), s->index.data(), x);
        return total;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void Residual(FeHypreSystem* s, const double* b, const double* x, double* r)
{
    Put(*s, s->ijB, b);
    Put(*s, s->ijX, x);
    HYPRE_ParCSRMatrixMatvec(-1.0, s->A, s->x, 1.0, s->b);
    HYPRE_IJVectorGetValues(s->ijB, static_cast<HYPRE_Int>(s->n), s->index.data(), r);
}

long Entries(const FeHypreSystem* s)
{
    return s->entries;
}

void Destroy(FeHypreSystem* s)
{
    delete s;
}

const FeHypreApi kApi {kFeHypreAbi, Start, Create, Solve, Residual, Entries, Destroy};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FeHypreApi* fe_hypre_api()
{
    return &kApi;
}
