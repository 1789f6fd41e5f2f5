// P-Delta in shells and bricks: columns amplify their sway as a beam-column does, a plate
// compressed in its plane amplifies its deflection as the closed form says, and a model whose
// elements have no geometric stiffness says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"
#include "tests/solver_shell/brick_block.h"

namespace {

const double kPi = 3.14159265358979323846;

// Column 0.4 m wide (X), 0.2 m thick (Y) and 4 m high (Z), held at its base, carrying P down and
// a small H along Y at its top (about the weak axis); E = 30 GPa, nu = 0.2.
constexpr double kWidth = 0.4, kThick = 0.2, kHeight = 4, kE = 3e10, kNu = 0.2;
constexpr double kWeakI = kWidth * kThick * kThick * kThick / 12;
const double kPcr = kPi * kPi * kE * kWeakI / (4 * kHeight * kHeight);

// Tip sway of a cantilever under P and H over its first-order sway: 3 (tan u - u) / u^3.
double BeamColumnAmplification(double P, double Pcr) {
    const double u = kPi / 2 * std::sqrt(P / Pcr);
    return 3 * (std::tan(u) - u) / (u * u * u);
}

// One load case with P and H shared among the top nodes by the weights, and a combination of it
// marked for P-Delta.
void LoadTop(fe::Model& m, const std::vector<int>& top, const std::vector<double>& weights, double P, double H) {
    fe::LoadCase lc;
    lc.name = "PH";
    for (size_t k = 0; k < top.size(); ++k) {
        lc.nodalLoads.push_back({top[k], 2, -P * weights[k]});
        lc.nodalLoads.push_back({top[k], 1, H * weights[k]});
    }
    m.loadCases.push_back(lc);
    m.combinations.push_back({"PD", {{0, 1.0}}, true});
    m.options.maxIterations = 100;
    m.options.pDeltaTolerance = 0.01;
}

void HoldAll(fe::Model& m, int node) {
    fe::Support s;
    s.node = node;
    s.fixed.fill(true);
    m.supports.push_back(s);
}

// The P-Delta sway at a node over the linear one (the load case alone).
double Amplification(const fe::Model& m, int node, int dof) {
    const fe::StaticResults r = fe::StaticSolver(m).Run();
    return r.combinations[0].displacements[6 * node + dof] / r.cases[0].displacements[6 * node + dof];
}

fe::Model ShellColumn(double P, double H) {
    const int nx = 2, nz = 20;
    fe::Model m;
    m.materials.push_back({1, kE, 0, kNu, 0, 0, 0});
    auto id = [&](int i, int k) { return k * (nx + 1) + i; };
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) m.nodes.push_back({id(i, k) + 1, {kWidth * i / nx, 0, kHeight * k / nz}});
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            fe::ShellData d;
            d.id = static_cast<int>(m.elements.size()) + 1;
            d.nodes = {id(i, k), id(i + 1, k), id(i + 1, k + 1), id(i, k + 1)};
            d.thickness = kThick;
            m.elements.push_back(std::make_unique<fe::ShellElement>(d));
        }
    for (int i = 0; i <= nx; ++i) HoldAll(m, id(i, 0));
    LoadTop(m, {id(0, nz), id(1, nz), id(2, nz)}, {0.25, 0.5, 0.25}, P, H);
    return m;
}

fe::Model BrickColumn(double P, double H) {
    const shelltest::BrickBlock b{2, 2, 20};
    fe::Model m;
    m.materials.push_back({1, kE, 0, kNu, 0, 0, 0});
    b.AddTo(m, kWidth / b.nx, kThick / b.ny, kHeight / b.nz);
    for (int j = 0; j <= b.ny; ++j)
        for (int i = 0; i <= b.nx; ++i) HoldAll(m, b.Node(i, j, 0));
    std::vector<int> top;
    std::vector<double> weights;
    for (int j = 0; j <= b.ny; ++j)
        for (int i = 0; i <= b.nx; ++i) {
            top.push_back(b.Node(i, j, b.nz));
            weights.push_back((i == 1 ? 0.5 : 0.25) * (j == 1 ? 0.5 : 0.25));
        }
    LoadTop(m, top, weights, P, H);
    return m;
}

// Before, both columns' sway under P-Delta equalled the first-order sway (1.0000).
TEST(ShellAndBrickPDelta, ColumnsAmplifyAsABeamColumn) {
    const double P = 0.5 * kPcr, H = 1e3;
    const double expected = BeamColumnAmplification(P, kPcr);  // 1.98
    ASSERT_NEAR(expected, 1.98, 0.01);
    EXPECT_NEAR(Amplification(ShellColumn(P, H), 20 * 3 + 1, 1), expected, 0.02 * expected);
    const shelltest::BrickBlock b{2, 2, 20};
    EXPECT_NEAR(Amplification(BrickColumn(P, H), b.Node(1, 1, b.nz), 1), expected, 0.02 * expected);
}

// A simply supported square plate (1 m, t = 10 mm) compressed along X at half its buckling load
// 4 pi^2 D / a^2, with a lateral load in the shape of its first mode, sin(pi x/a) sin(pi y/a):
// the deflection doubles, 2 q0 a^4 / (4 pi^4 D) at the centre.
TEST(ShellAndBrickPDelta, CompressedPlateDoublesItsDeflection) {
    const int n = 16;
    const double a = 1, t = 0.01, E = 2e11, nu = 0.3, q0 = 1e3;
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const double Ncr = 4 * kPi * kPi * D / (a * a), N = 0.5 * Ncr;
    for (bool triangles : {false, true}) {
        fe::Model m;
        m.materials.push_back({1, E, 0, nu, 0, 0, 0});
        auto id = [&](int i, int j) { return j * (n + 1) + i; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                m.nodes.push_back({id(i, j) + 1, {a * i / n, a * j / n, 0}});
                fe::Support s;
                s.node = id(i, j);
                s.fixed[2] = i == 0 || j == 0 || i == n || j == n;
                s.fixed[0] = (i == 0 && j == 0) || (i == 0 && j == n);
                s.fixed[1] = i == 0 && j == 0;
                if (s.fixed[0] || s.fixed[1] || s.fixed[2]) m.supports.push_back(s);
            }
        fe::LoadCase lc;
        lc.name = "NQ";
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int q[4] = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                std::vector<std::vector<int>> shells = {{q[0], q[1], q[2], q[3]}};
                if (triangles) shells = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
                for (const std::vector<int>& nodes : shells) {
                    fe::ShellData d;
                    d.id = static_cast<int>(m.elements.size()) + 1;
                    d.nodes = nodes;
                    d.thickness = t;
                    fe::ElementLoad l;
                    l.element = static_cast<int>(m.elements.size());
                    l.kind = fe::LoadKind::Surface;
                    l.axes = fe::LoadAxes::Global;
                    l.direction = 2;
                    l.v1 = -q0 * std::sin(kPi * (i + 0.5) / n) * std::sin(kPi * (j + 0.5) / n);
                    lc.elementLoads.push_back(l);
                    m.elements.push_back(std::make_unique<fe::ShellElement>(d));
                }
            }
        for (int j = 0; j <= n; ++j) {
            const double share = N * a / n * (j == 0 || j == n ? 0.5 : 1);
            lc.nodalLoads.push_back({id(0, j), 0, share});
            lc.nodalLoads.push_back({id(n, j), 0, -share});
        }
        m.loadCases.push_back(lc);
        m.combinations.push_back({"PD", {{0, 1.0}}, true});
        m.options.maxIterations = 100;
        m.options.pDeltaTolerance = 0.01;
        const fe::StaticResults r = fe::StaticSolver(m).Run();
        const int centre = id(n / 2, n / 2);
        const double wLinear = r.cases[0].displacements[6 * centre + 2];
        const double w = r.combinations[0].displacements[6 * centre + 2];
        EXPECT_NEAR(w / wLinear, 2.0, 0.03 * 2.0) << triangles;
        const double closed = -2 * q0 * std::pow(a, 4) / (4 * std::pow(kPi, 4) * D);
        EXPECT_NEAR(w, closed, 0.03 * std::abs(closed)) << triangles;
    }
}

// A model whose loaded elements have no geometric stiffness (a node on a spring to the ground) is
// analysed linearly and says so, in the log and among the progress lines.
TEST(ShellAndBrickPDelta, AModelWithoutGeometricStiffnessSaysSo) {
    fe::Model m;
    m.nodes = {{1, {0, 0, 0}}};
    fe::NodalSpring sp;
    for (int d = 0; d < 6; ++d) sp.k[7 * d] = 1e3;
    m.springs.push_back(sp);
    fe::LoadCase lc;
    lc.name = "F";
    lc.nodalLoads = {{0, 0, 10.0}};
    m.loadCases.push_back(lc);
    m.combinations.push_back({"PD", {{0, 1.0}}, true});
    std::ostringstream log;
    std::vector<std::string> progress;
    fe::StaticSolver solver(m);
    solver.SetLog(&log);
    solver.SetProgress([&](const std::string& line) { progress.push_back(line); });
    const fe::StaticResults r = solver.Run();
    EXPECT_NEAR(r.combinations[0].displacements[0], 0.01, 1e-12);
    const std::string said = "P-Delta is not taken for load combination PD: no element of the model has a geometric "
                             "stiffness; it is analysed linearly.";
    EXPECT_NE(log.str().find(said), std::string::npos) << log.str();
    EXPECT_NE(std::find(progress.begin(), progress.end(), "Warning: " + said), progress.end());
}

}  // namespace
