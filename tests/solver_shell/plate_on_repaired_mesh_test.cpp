// A simply supported square plate meshed by the mesh library with unequal steps on its sides,
// a mesh whose interior the library had to repair: the analysis takes it and deflects as the
// series solution says (w = 0.00406 q a^4 / D at the centre, nu = 0.3).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/meshpipeline/plane_run.h"
#include "tests/solver_shell/shell_mesh.h"

TEST(PlateOnRepairedMesh, DeflectsAsTheSeriesSolution) {
    std::ifstream in(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/square_plate_unequal_steps.sur");
    std::stringstream sur;
    sur << in.rdbuf();
    plane_run::MeshRun run = plane_run::mesh("square_plate", sur.str());
    ASSERT_EQ(run.result, 0) << run.messages;
    ASSERT_NE(run.messages.find(" Mesh repaired: "), std::string::npos) << "the mesh no longer needs a repair";

    const double a = 2.0, q = 1.0;
    shelltest::ShellMesh m;
    m.mat = {1.0e7, 0.3, 0};
    m.t = 0.01;
    for (const auto& p : run.mesh.nodes) m.model.addNode(Eigen::Vector3d(p[0], p[1], p[2]));
    for (const auto& e : run.mesh.elements) m.addQuad(e[0], e[1], e[2], e[3]);
    m.assemble();
    m.addSurfaceLoad(1, 2, -q);
    for (size_t i = 0; i < run.mesh.nodes.size(); ++i) {
        const auto& p = run.mesh.nodes[i];
        for (int d : {0, 1, 5}) m.model.fix(int(i), d);
        const bool edge = std::fabs(p[0]) < 1e-9 || std::fabs(p[1]) < 1e-9 || std::fabs(p[0] - a) < 1e-9 ||
                          std::fabs(p[1] - a) < 1e-9;
        if (edge) m.model.fix(int(i), 2);
    }
    const Eigen::VectorXd u = m.model.solve();
    // The deepest node: the mesh need not have one at the centre, but one lies within a step of it.
    double deepest = 0;
    for (size_t i = 0; i < run.mesh.nodes.size(); ++i) deepest = std::max(deepest, -u(6 * int(i) + 2));
    const double D = m.mat.E * m.t * m.t * m.t / (12 * (1 - m.mat.nu * m.mat.nu));
    EXPECT_NEAR(deepest * D / (q * a * a * a * a), 0.00406, 0.005 * 0.00406);
}
