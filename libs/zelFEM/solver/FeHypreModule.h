#pragma once
// The iterative solver's link to hypre and MPI, built as a module of its own and loaded on first
// use: linked into every program, the libraries would cost each run start-up time and memory for
// the sake of solid models only. Plain C between the two sides, so that the module is checked by
// kFeHypreAbi alone; the module checks at load that the libraries it finds are the versions it
// was built with.

extern "C" {

constexpr int kFeHypreAbi = 1;
constexpr const char* kFeHypreEntry = "fe_hypre_api";

struct FeHypreSystem;

struct FeHypreApi {
    int abi;
    // Starts MPI (once per process, after a trial start in a child process) and hypre. 0 on
    // success; otherwise why it could not, in why (size bytes).
    int (*start)(char* why, int size);
    // The matrix S A S from the upper triangle of A in compressed columns (rows ascending) and
    // the diagonal S (scale). function[i]: the direction (0 ..) of equation i, for the
    // multigrid; null when the matrix is of one kind. Null on failure, why says why.
    FeHypreSystem* (*create)(long n, const long* colStart, const long* rows, const double* values, const double* scale,
                             const int* function, char* why, int size);
    // Conjugate gradients from x = 0 to a residual of tolerance times that of b (2-norm);
    // returns the iterations, or -1 when the library failed (out of memory).
    int (*solve)(FeHypreSystem* system, double tolerance, int maxIterations, const double* b, double* x);
    // r = b - A x
    void (*residual)(FeHypreSystem* system, const double* b, const double* x, double* r);
    long (*entries)(const FeHypreSystem* system);
    void (*destroy)(FeHypreSystem* system);
};

typedef const FeHypreApi* (*FeHypreEntry)();
}
