#pragma once
// The timed static run both model benches share: solve, average the element stresses, print the
// solver's statistics and the peak memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

// `cases` describes the solve line's work, for example "2 cases".
inline fe::StaticResults SolveAndReport(fe::Model& m, const char* cases) {
    auto t0 = std::chrono::steady_clock::now();
    fe::StaticSolver solver(m);
    fe::StaticResults r = solver.Run();
    fe::AverageElementStresses(m, r.cases[0].elements);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const fe::SolveStatistics& s = solver.Statistics();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("solver           %s\n", s.iterative ? "iterative" : "direct");
    std::printf("equations        %d\n", s.equations);
    if (s.iterative)
        std::printf("iterations       %d\n", s.iterations);
    std::printf("factor entries   %zu\n", s.factorEntries);
    std::printf("assembly         %.2f s\n", s.assemblySeconds);
    std::printf("factorisation    %.2f s\n", s.factorSeconds);
    std::printf("solve + recovery %.2f s (%s)\n", s.solveSeconds, cases);
    std::printf("total            %.2f s\n", total);
    std::printf("peak memory      %.0f MiB\n", ru.ru_maxrss / 1024.0);
    return r;
}
