// Shells through the static solver: self weight, thermal and surface loads, stiffness
// modifiers, nodal averaging and element errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace {

const double kPi = 3.14159265358979323846;

struct Grid {
    int nx, ny;
    int id(int i, int j) const { return j * (nx + 1) + i; }
};

// A flat nx x ny grid of Shell4s (or Shell3 pairs) over [0, a] x [0, b] in the XY plane.
Grid flatGrid(fe::Model& m, int nx, int ny, double a, double b, double t, bool triangles = false,
              const fe::ShellOptions& opt = {}) {
    Grid g{nx, ny};
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.nodes.push_back({g.id(i, j) + 1, {a * i / nx, b * j / ny, 0}});
    int eid = 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            fe::ShellData d;
            d.material = 0;
            d.thickness = t;
            d.options = opt;
            const int q[4] = {g.id(i, j), g.id(i + 1, j), g.id(i + 1, j + 1), g.id(i, j + 1)};
            if (triangles) {
                d.id = eid++;
                d.nodes = {q[0], q[1], q[2]};
                m.elements.push_back(std::make_unique<fe::ShellElement>(d));
                d.id = eid++;
                d.nodes = {q[0], q[2], q[3]};
            } else {
                d.id = eid++;
                d.nodes = {q[0], q[1], q[2], q[3]};
            }
            m.elements.push_back(std::make_unique<fe::ShellElement>(d));
        }
    return g;
}

// A load case with one load on every element, as `set` makes it for element e.
template <class Set>
fe::LoadCase LoadOnEveryElement(const fe::Model& m, const char* name, Set set)
{
    fe::LoadCase lc;
    lc.name = name;
    for (size_t e = 0; e < m.elements.size(); ++e) {
        fe::ElementLoad l;
        l.element = int(e);
        set(l, e);
        lc.elementLoads.push_back(l);
    }
    return lc;
}

void support(fe::Model& m, int node, std::initializer_list<int> dofs) {
    fe::Support s;
    s.node = node;
    for (int d : dofs) s.fixed[d] = true;
    m.supports.push_back(s);
}

}  // namespace

TEST(ShellsInTheSolver, ScordelisLoRoofUnderSelfWeight) {
    // The roof's 90 per unit area as the self weight of a 0.25 shell of weight density 360.
    // Quarter model, 8 x 8 Shell4s; reference 0.3024, measured +0.4 %.
    const int n = 8;
    const double R = 25, L = 50, phi = 40 * kPi / 180;
    fe::Model m;
    m.materials.push_back({1, 4.32e8, 0, 0.0, 360, 0, 0});
    auto id = [&](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double th = phi * j / n;
            m.nodes.push_back({id(i, j) + 1, {L / 2 * i / n, R * std::sin(th), R * std::cos(th)}});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            fe::ShellData d;
            d.id = j * n + i + 1;
            d.nodes = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
            d.thickness = 0.25;
            m.elements.push_back(std::make_unique<fe::ShellElement>(d));
        }
    for (int j = 0; j <= n; ++j) {
        support(m, id(0, j), {1, 2});
        support(m, id(n, j), {0, 4, 5});
    }
    for (int i = 1; i < n; ++i) support(m, id(i, 0), {1, 3, 5});
    // Corner nodes carry both sets of conditions.
    m.supports[0].fixed[3] = m.supports[0].fixed[5] = true;
    m.supports[1].fixed[1] = m.supports[1].fixed[3] = true;
    fe::LoadCase lc;
    lc.name = "DL";
    lc.selfWeight = {0, 0, -1};
    m.loadCases.push_back(lc);
    fe::StaticSolver solver(m);
    fe::StaticResults r = solver.Run();
    EXPECT_NEAR(-r.cases[0].displacements[6 * id(n, n) + 2], 0.3024, 0.02 * 0.3024);
    // The supports carry the whole weight: 90 over the quarter's flat facets.
    double area = 0;
    for (const auto& e : m.elements) area += static_cast<const fe::ShellElement&>(*e).Geometry(m).area;
    EXPECT_NEAR(r.cases[0].reactionSum[2], 90 * area, 1e-8 * 90 * area);
}

TEST(ShellsInTheSolver, FreeThermalExpansionAndRestrainedStress) {
    // A plate held statically determinate expands freely: no stress, u = alpha dT x. Held at
    // every edge node, it carries -E alpha dT / (1 - nu).
    for (bool triangles : {false, true}) {
        SCOPED_TRACE(triangles ? "Shell3" : "Shell4");
        for (bool restrained : {false, true}) {
            fe::Model m;
            m.materials.push_back({1, 2.0e5, 0, 0.3, 0, 0, 1.2e-5});
            Grid g = flatGrid(m, 3, 2, 3.0, 2.0, 0.1, triangles);
            if (restrained) {
                for (int j = 0; j <= g.ny; ++j)
                    for (int i = 0; i <= g.nx; ++i)
                        if (i == 0 || j == 0 || i == g.nx || j == g.ny) support(m, g.id(i, j), {0, 1, 2, 3, 4, 5});
            } else {
                // Held at one node, with a roller on the x axis against turning in plane.
                support(m, 0, {0, 1, 2, 3, 4, 5});
                support(m, g.id(g.nx, 0), {1});
            }
            m.loadCases.push_back(LoadOnEveryElement(m, "T", [](fe::ElementLoad& l, size_t) {
                l.kind = fe::LoadKind::Thermal;
                l.v1 = 40;
            }));
            fe::StaticResults r = fe::StaticSolver(m).Run();
            const double eps = 1.2e-5 * 40, s = -2.0e5 * eps / (1 - 0.3);
            for (const fe::ElementResult& er : r.cases[0].elements)
                for (int p = 0; p < 5; ++p) {
                    EXPECT_NEAR(er.values[40 + 6 * p], restrained ? s : 0, 1e-8 * std::abs(s));
                    EXPECT_NEAR(er.values[70 + 6 * p + 1], restrained ? s : 0, 1e-8 * std::abs(s));
                    EXPECT_NEAR(er.values[40 + 6 * p + 3], 0, 1e-8 * std::abs(s));
                    if (triangles && p == 3) break;
                }
            if (!restrained) {
                const int far = g.id(g.nx, g.ny);
                const double tol = 1e-10 * eps;
                EXPECT_NEAR(r.cases[0].displacements[6 * far + 0], eps * 3.0, tol);
                EXPECT_NEAR(r.cases[0].displacements[6 * far + 1], eps * 2.0, tol);
            }
        }
    }
}

TEST(ShellsInTheSolver, SurfaceLoadsModifiersAndAveraging) {
    // Simply supported square plate, 8 x 8 MITC4, pressure given in local axes on shells whose
    // local z is global Z. Halving the bending stiffness (cracking factor 0.5) doubles the
    // deflection while modifiers apply, and changes nothing when they do not.
    // mNode: Mxx at node (4, 2) as elements (3, 1) and (3, 2) report it.
    auto run = [](double cracking, bool apply, bool averaged, double mNode[2]) {
        fe::Model m;
        m.options.applyModifiers = apply;
        m.materials.push_back({1, 1.0e7, 0, 0.3, 0, 0, 0});
        Grid g = flatGrid(m, 8, 8, 1.0, 1.0, 0.01);
        fe::LoadCase lc;
        lc.name = "q";
        for (size_t e = 0; e < m.elements.size(); ++e) {
            auto& sh = static_cast<fe::ShellElement&>(*m.elements[e]);
            fe::ShellData d = sh.Data();
            d.crackingFactor = cracking;
            m.elements[e] = std::make_unique<fe::ShellElement>(d);
            fe::ElementLoad l;
            l.element = int(e);
            l.kind = fe::LoadKind::Surface;
            l.axes = fe::LoadAxes::Local;
            l.direction = 2;
            l.v1 = -1;
            lc.elementLoads.push_back(l);
        }
        m.loadCases.push_back(lc);
        for (int j = 0; j <= g.ny; ++j)
            for (int i = 0; i <= g.nx; ++i) {
                fe::Support s;
                s.node = g.id(i, j);
                s.fixed[0] = s.fixed[1] = s.fixed[5] = true;
                s.fixed[2] = i == 0 || j == 0 || i == g.nx || j == g.ny;
                m.supports.push_back(s);
            }
        fe::StaticResults r = fe::StaticSolver(m).Run();
        if (averaged) fe::AverageElementStresses(m, r.cases[0].elements);
        mNode[0] = r.cases[0].elements[1 * 8 + 3].values[15 + 5 * 3];
        mNode[1] = r.cases[0].elements[2 * 8 + 3].values[15 + 5 * 2];
        return -r.cases[0].displacements[6 * g.id(4, 4) + 2];
    };
    double m1[2], m2[2], m3[2], m4[2];
    const double w = run(1.0, true, true, m1);
    const double D = 1.0e7 * 1e-6 / (12 * (1 - 0.09));
    EXPECT_NEAR(w * D, 0.00406, 0.01 * 0.00406);
    // The transverse shear deformation does not scale with the cracking factor.
    EXPECT_NEAR(run(0.5, true, true, m2) / w, 2.0, 2e-3);
    EXPECT_NEAR(run(0.5, false, true, m3) / w, 1.0, 1e-12);
    // Averaged, the elements at a node agree on its moment; not averaged, they differ.
    run(1.0, true, false, m4);
    EXPECT_NEAR(m1[0], m1[1], 1e-12 * m1[0]);
    EXPECT_GT(std::abs(m4[0] - m4[1]), 1e-3 * m1[0]);
    EXPECT_NEAR(m2[0], m1[0], 1e-3 * m1[0]);  // a uniform scaling of the bending stiffness keeps the moments
}

// Enough shells for the averaging's threads: the means come out the same to the last bit as
// on one thread, whatever the thread count.
TEST(ShellsInTheSolver, AveragingIsTheSameOnOneThreadAndOnMany)
{
    fe::Model m;
    m.materials.push_back({1, 1.0e7, 0, 0.3, 0, 0, 0});
    Grid g = flatGrid(m, 70, 70, 7.0, 7.0, 0.05);
    ASSERT_GE(static_cast<long>(m.elements.size()), fe::kThreadedItems);
    m.loadCases.push_back(LoadOnEveryElement(m, "q", [](fe::ElementLoad& l, size_t e) {
        l.kind = fe::LoadKind::Surface;
        l.axes = fe::LoadAxes::Local;
        l.direction = 2;
        l.v1 = -1 - 0.001 * double(e % 17);
    }));
    for (int j = 0; j <= g.ny; ++j)
        for (int i = 0; i <= g.nx; ++i)
            if (i == 0 || j == 0 || i == g.nx || j == g.ny) {
                fe::Support s;
                s.node = g.id(i, j);
                s.fixed.fill(true);
                m.supports.push_back(s);
            }
    const fe::StaticResults r = fe::StaticSolver(m).Run();
    std::vector<fe::ElementResult> one = r.cases[0].elements, many = r.cases[0].elements;
    setenv("TRELVO_SOLVER_THREADS", "1", 1);
    fe::AverageElementStresses(m, one);
    setenv("TRELVO_SOLVER_THREADS", "4", 1);
    fe::AverageElementStresses(m, many);
    unsetenv("TRELVO_SOLVER_THREADS");
    ASSERT_EQ(one.size(), many.size());
    for (size_t e = 0; e < one.size(); ++e)
        ASSERT_TRUE(one[e].values == many[e].values) << e;
    // Averaged: elements (11, 10) and (11, 11) agree on the moment at node (12, 11).
    EXPECT_EQ(one[10 * 70 + 11].values[15 + 5 * 3], one[11 * 70 + 11].values[15 + 5 * 2]);
}

TEST(ShellsInTheSolver, BadElementsAreReportedWithTheirId) {
    fe::Model m;
    m.materials.push_back({1, 1.0, 0, 0.3, 0, 0, 0});
    m.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {3, 0, 0}}};
    fe::ShellData d;
    d.id = 7;
    d.nodes = {0, 1, 2, 3};
    d.thickness = 0.1;
    m.elements.push_back(std::make_unique<fe::ShellElement>(d));
    fe::LoadCase lc;
    lc.name = "L";
    m.loadCases.push_back(lc);
    try {
        fe::StaticSolver(m).Run();
        FAIL() << "no error";
    } catch (const fe::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Shell4 7: degenerate shell"), std::string::npos) << e.what();
    }
    // A quadrilateral collapsed to a triangle names the nodes that coincide.
    m.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {1, 1, 0}}};
    try {
        fe::StaticSolver(m).Run();
        FAIL() << "no error";
    } catch (const fe::Error& e) {
        EXPECT_STREQ(e.what(), "Shell4 7: degenerate shell (nodes 3 and 4 coincide)");
    }
    d.nodes = {0, 1, 2};
    d.thickness = 0;
    m.nodes[2].x = {1, 1, 0};
    m.elements[0] = std::make_unique<fe::ShellElement>(d);
    EXPECT_THROW(fe::StaticSolver(m).Run(), fe::Error);
}
