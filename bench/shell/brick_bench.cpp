// Static analysis of a cube of n x n x n bricks (30: 29,791 nodes, about 89,000 DOF), fixed at
// its base, under self weight and a lateral load on its top face: prints the times of
// assembly, factorisation (or the multigrid set-up) and solution with recovery, the solver that
// ran and the peak memory. The solver is the automatic choice unless named.
// Usage: brick_bench [n] [direct|iterative]

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/shell/solve_timing.h"
#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/brick_fe_element.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 30;
    const double a = 3.0;
    fe::Model m;
    if (argc > 2) {
        if (!std::strcmp(argv[2], "direct"))
            m.options.solver = fe::AnalysisOptions::Solver::Direct;
        else if (!std::strcmp(argv[2], "iterative"))
            m.options.solver = fe::AnalysisOptions::Solver::Iterative;
    }
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    auto id = [&](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) m.nodes.push_back({id(i, j, k) + 1, {a * i / n, a * j / n, a * k / n}});
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                fe::BrickData d;
                d.id = static_cast<int>(m.elements.size()) + 1;
                d.nodes = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                           id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                m.elements.push_back(std::make_unique<fe::BrickElement>(d));
            }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            fe::Support s;
            s.node = id(i, j, 0);
            s.fixed.fill(true);
            m.supports.push_back(s);
        }
    m.loadCases.resize(2);
    m.loadCases[0].name = "Dead";
    m.loadCases[0].selfWeight = {0, 0, -1};
    m.loadCases[1].name = "Lateral";
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.loadCases[1].nodalLoads.push_back({id(i, j, n), fe::UX, 1.0});

    std::printf("Brick block %d x %d x %d: %zu nodes, %zu elements\n", n, n, n, m.nodes.size(), m.elements.size());
    const fe::StaticResults r = SolveAndReport(m, "2 cases");
    std::printf("top lateral displacement %.10g\n", r.cases[1].displacements[6 * id(n, n, n)]);
    std::printf("top vertical displacement (dead) %.10g\n", r.cases[0].displacements[6 * id(n, n, n) + 2]);
    return 0;
}
