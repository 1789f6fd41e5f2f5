// Frequency analysis of a square Shell4 plate, n x n elements (300 x 300: 90,601 nodes, about
// 540,000 DOF), simply supported along its edges: the first 12 modes. Prints the times of
// assembly, factorisation, Lanczos iteration and recovery, the operator applications, the count
// of the eigenvalues below the highest mode (which checks that none was missed) and the peak memory.
// Usage: modal_bench [n] [modes]

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "libs/zelFEM/solver/FeEigenSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const int modes = argc > 2 ? std::atoi(argv[2]) : 12;
    const double a = 30.0, t = 0.25, E = 30e6, nu = 0.2, rho = 2.4;
    fe::Model m;
    m.materials.push_back({1, E, 0, nu, 24, rho, 1e-5});
    auto id = [&](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.nodes.push_back({id(i, j) + 1, {a * i / n, a * j / n, 0}});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            fe::ShellData d;
            d.id = static_cast<int>(m.elements.size()) + 1;
            d.material = 0;
            d.thickness = t;
            d.nodes = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
            m.elements.push_back(std::make_unique<fe::ShellElement>(d));
        }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            if (i != 0 && j != 0 && i != n && j != n)
                continue;
            fe::Support s;
            s.node = id(i, j);
            s.fixed = {true, true, true, false, false, false};
            m.supports.push_back(s);
        }

    std::printf("Shell4 plate %d x %d: %zu nodes, %zu elements, %d modes\n", n, n, m.nodes.size(), m.elements.size(),
                modes);
    auto t0 = std::chrono::steady_clock::now();
    fe::EigenSolver solver(m, {});
    fe::EigenOptions o;
    o.modes = modes;
    const fe::EigenResults r = solver.Run(o);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const fe::EigenStatistics& s = solver.Statistics();
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("equations %d, factor entries %zu\n", s.equations, s.factorEntries);
    std::printf("assembly %.2f s, factorisation %.2f s, iteration %.2f s (%ld operator applications, %d "
                "restarts), recovery %.2f s, total %.2f s\n",
                s.assemblySeconds, s.factorSeconds, s.iterationSeconds, s.operations, s.restarts, s.recoverySeconds,
                total);
    std::printf("count of the eigenvalues below the highest mode %.2f s (%d counted, %d missed by the first "
                "search)\n",
                s.checkSeconds, s.sturmCount, s.missedModes);
    std::printf("peak memory %.2f GiB\n", ru.ru_maxrss / 1024.0 / 1024.0);
    // Kirchhoff plate, simply supported: omega_mn = pi^2 ((m/a)^2 + (n/a)^2) sqrt(D / (rho t)).
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const double w11 = 2 * std::numbers::pi * std::numbers::pi / (a * a) * std::sqrt(D / (rho * t));
    for (size_t k = 0; k < r.modes.size(); ++k)
        std::printf("mode %2zu: omega %.6g rad/s (omega / omega11 %.4f), error %.2e\n", k + 1,
                    std::sqrt(r.modes[k].eigenvalue), std::sqrt(r.modes[k].eigenvalue) / w11, r.modes[k].error);
    return 0;
}
