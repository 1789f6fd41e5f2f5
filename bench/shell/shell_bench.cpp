// Static analysis of a square Shell4 plate, n x n elements (300 x 300: 90,601 nodes, about
// 540,000 DOF), clamped along its edges, under a pressure case and a temperature case: prints
// the times of assembly, factorisation and solution with recovery, and the peak memory.
// Usage: shell_bench [n]

#include <cstdio>
#include <cstdlib>

#include "bench/shell/solve_timing.h"
#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const double a = 30.0, t = 0.25;
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    auto id = [&](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.nodes.push_back({id(i, j) + 1, {a * i / n, a * j / n, 0}});
    m.loadCases.resize(2);
    m.loadCases[0].name = "Pressure";
    m.loadCases[1].name = "Temperature";
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            fe::ShellData d;
            d.id = j * n + i + 1;
            d.nodes = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
            d.thickness = t;
            m.elements.push_back(std::make_unique<fe::ShellElement>(d));
            fe::ElementLoad l;
            l.element = d.id - 1;
            l.kind = fe::LoadKind::Surface;
            l.axes = fe::LoadAxes::Global;
            l.direction = 2;
            l.v1 = -5.0;
            m.loadCases[0].elementLoads.push_back(l);
            l.kind = fe::LoadKind::Thermal;
            l.v1 = 20.0 * (i + j) / n;  // a temperature that varies over the plate
            m.loadCases[1].elementLoads.push_back(l);
        }
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            if (i == 0 || j == 0 || i == n || j == n) {
                fe::Support s;
                s.node = id(i, j);
                s.fixed.fill(true);
                m.supports.push_back(s);
            }
    m.combinations.push_back({"1.2 P + T", {{0, 1.2}, {1, 1.0}}});

    std::printf("Shell4 plate %d x %d: %zu nodes, %zu elements\n", n, n, m.nodes.size(), m.elements.size());
    const fe::StaticResults r = SolveAndReport(m, "2 cases, 1 combination");
    std::printf("centre deflection %.6g\n", r.cases[0].displacements[6 * id(n / 2, n / 2) + 2]);
    return 0;
}
