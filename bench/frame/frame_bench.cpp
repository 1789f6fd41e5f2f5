// Static analysis of a generated 30-storey, 10 x 10-bay building frame (about 21,800 DOF):
// prints assembly, factorisation and solution times and the peak memory of the process.
// Usage: frame_bench [storeys] [bays] [--diaphragms] [--pdelta] (the wind combination with P-Delta)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libs/zelFEM/solver/FeStaticSolver.h"

// Builds the building frame in memory, runs the static solver on it once and prints the solver's
// own timings beside the total. Members, supports, loads and diaphragms refer to nodes and members
// by zero-based position in the model's vectors, while the stored node and member ids start at 1.
// The order of pushes therefore matters: nodes go in level by level, and the live loads follow
// once the members are there to be scanned. The exit code is 0 only when the largest equilibrium
// error stays below 1e-9.
int main(int argc, char** argv) {
    int storeys = 30, bays = 10;
    bool diaphragms = false, pDelta = false;
    // Counts the arguments that are not switches, so "--pdelta 20 8" still reads as 20 storeys and
    // 8 bays.
    int pos = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--diaphragms") == 0)
            diaphragms = true;
        else if (std::strcmp(argv[i], "--pdelta") == 0)
            pDelta = true;
        else if (pos++ == 0)
            storeys = std::atoi(argv[i]);
        else
            bays = std::atoi(argv[i]);
    }
    const double bay = 6.0, storey = 3.5;
    fe::Model m;
    m.materials.push_back({1, 30e6, 0, 0.2, 24, 2.4, 1e-5});
    // The bending terms are width x depth^3 / 12: 0.6^4 / 12 = 0.0108 here, and 0.00135 and 0.0054
    // for the beam below.
    m.sections.push_back({1, 0.36, 0, 0, 0.0108, 0.0108, 0.018});   // 600 x 600 column
    m.sections.push_back({2, 0.18, 0, 0, 0.00135, 0.0054, 0.003});  // 300 x 600 beam
    const int per = bays + 1;
    // Must match the nesting of the loops below, x fastest and level slowest. With 10 bays, per is
    // 11 and node(2, 1, 1) = (11 + 1) * 11 + 2 = 134.
    auto node = [&](int i, int j, int k) { return (k * per + j) * per + i; };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i)
                m.nodes.push_back({static_cast<int>(m.nodes.size()) + 1, {i * bay, j * bay, k * storey}});
    auto member = [&](int a, int b, int sec) {
        fe::Member mb;
        mb.id = static_cast<int>(m.members.size()) + 1;
        mb.node1 = a;
        mb.node2 = b;
        mb.section = sec;
        m.members.push_back(mb);
    };
    // At the default size this fixes 121 of 3,751 nodes; the other 3,630 with six freedoms each
    // give 21,780 equations when there are no diaphragms.
    for (int j = 0; j < per; ++j)
        for (int i = 0; i < per; ++i) {
            fe::Support s;
            s.node = node(i, j, 0);
            s.fixed.fill(true);
            m.supports.push_back(s);
        }
    // The combinations below pick these cases by position: 0, 1 and 2.
    m.loadCases.resize(3);
    m.loadCases[0].name = "Dead";
    m.loadCases[0].selfWeight = {0, 0, -1};
    m.loadCases[1].name = "Live";
    m.loadCases[2].name = "Wind X";
    for (int k = 1; k <= storeys; ++k) {
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) member(node(i, j, k - 1), node(i, j, k), 0);
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < bays; ++i) {
                member(node(i, j, k), node(i + 1, j, k), 1);
                // The swapped indices turn the same loop into beams along y: j now fixes the x
                // line. This works because the plan has equal bays both ways.
                member(node(j, i, k), node(j, i + 1, k), 1);
            }
        // Multiplying by 5.0 first keeps the division in floating point: level 15 of 30 gets 2.5,
        // the top level 5.
        for (int j = 0; j < per; ++j) m.loadCases[2].nodalLoads.push_back({node(0, j, k), fe::UX, 5.0 * k / storeys});
        if (diaphragms) {
            fe::Diaphragm d;
            d.id = k;
            for (int j = 0; j < per; ++j)
                for (int i = 0; i < per; ++i) d.nodes.push_back(node(i, j, k));
            // Integer division takes the centre line for even bays (10 gives 5) and the one before
            // the middle for odd (7 gives 3). The master also stays in the node list.
            d.master = node(bays / 2, bays / 2, k);
            m.diaphragms.push_back(d);
        }
    }
    for (size_t b = 0; b < m.members.size(); ++b) {
        // Section position 1 is the beam section, so columns carry no live load.
        if (m.members[b].section != 1) continue;
        fe::ElementLoad l;
        l.element = static_cast<int>(b);
        l.kind = fe::LoadKind::Line;
        l.axes = fe::LoadAxes::Global;
        l.direction = fe::UZ;
        l.relative = true;
        l.a = 0;
        l.b = 1;
        l.v1 = l.v2 = -12;
        m.loadCases[1].memberLoads.push_back(l);
    }
    m.combinations.push_back({"1.2D+1.6L", {{0, 1.2}, {1, 1.6}}, false});
    m.combinations.push_back({"1.2D+1.0L+1.0W", {{0, 1.2}, {1, 1.0}, {2, 1.0}}, pDelta});

    // The clock covers the solver's construction and its run, but not the building of the model.
    auto t0 = std::chrono::steady_clock::now();
    fe::StaticSolver solver(m);
    fe::StaticResults r = solver.Run();
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const fe::SolveStatistics& s = solver.Statistics();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    double maxErr = 0;
    for (const auto& c : r.cases) maxErr = std::max(maxErr, c.equilibriumError);
    for (const auto& c : r.combinations) maxErr = std::max(maxErr, c.equilibriumError);
    std::printf("frame %d storeys, %d x %d bays%s: %zu nodes, %zu members, %d equations\n", storeys,
                bays, bays, diaphragms ? ", rigid diaphragms" : "", m.nodes.size(),
                m.members.size(), s.equations);
    std::printf("load cases %zu, combinations %zu\n", m.loadCases.size(), m.combinations.size());
    std::printf("assembly        %8.3f s\n", s.assemblySeconds);
    std::printf("factorisation   %8.3f s (%d, %zu factor entries)\n", s.factorSeconds,
                s.factorizations, s.factorEntries);
    std::printf("solve+recovery  %8.3f s\n", s.solveSeconds);
    std::printf("total run       %8.3f s\n", total);
    // Linux reports ru_maxrss in kilobytes.
    std::printf("peak memory     %8.1f MB\n", ru.ru_maxrss / 1024.0);
    std::printf("largest equilibrium error %.2e\n", maxErr);
    return maxErr < 1e-9 ? 0 : 1;
}
