// Shell3s among Shell4s: one plate theory for both, so that a mixed mesh passes the patch tests
// and its Shell4s read what they read in a mesh of Shell4s alone.
#include <gtest/gtest.h>

#include <set>

#include "tests/solver_shell/shell_mesh.h"

using Eigen::Vector3d;

namespace {

// A rectangular grid of cells, the cells for which split(i, j) holds cut into two Shell3s.
struct Grid {
    int nx, ny;
    double dx, dy;
    int id(int i, int j) const { return j * (nx + 1) + i; }
};

template <class Split>
std::vector<int> buildGrid(shelltest::ShellMesh& m, const Grid& g, Split&& split) {
    for (int j = 0; j <= g.ny; ++j)
        for (int i = 0; i <= g.nx; ++i) m.model.addNode(Vector3d(g.dx * i, g.dy * j, 0));
    std::vector<int> cellOf;  // element -> cell index j * nx + i
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const bool tri = split(i, j);
            m.addQuad(g.id(i, j), g.id(i + 1, j), g.id(i + 1, j + 1), g.id(i, j + 1), tri);
            cellOf.push_back(j * g.nx + i);
            if (tri) cellOf.push_back(j * g.nx + i);
        }
    m.assemble();
    return cellOf;
}

}  // namespace

// Plate 3 x 1.5 m, t 0.05, E 2e11, nu 0.3 in uniform twist w = c x y, given on the boundary:
// Mxy = D (1 - nu) c = 480.8 N m/m everywhere, no other moment, no transverse shear. One column
// of cells is split into Shell3s; the patch holds at every refinement.
TEST(MixedShellMesh, UniformTwistPatchIsExactAtEveryRefinement) {
    const double E = 2e11, nu = 0.3, t = 0.05, c = 3e-4;
    const double D = E * t * t * t / (12 * (1 - nu * nu));
    const double mxy = D * (1 - nu) * c;
    ASSERT_NEAR(mxy, 480.8, 0.05);
    for (bool thin : {false, true})
        for (int n : {1, 2, 4}) {
            SCOPED_TRACE(std::string(thin ? "thin-plate option" : "default option") + ", refinement " +
                         std::to_string(n));
            shelltest::ShellMesh m;
            m.mat = {E, nu, 0};
            m.t = t;
            m.opt.thinPlate = thin;
            const Grid g{6 * n, 3 * n, 0.5 / n, 0.5 / n};
            buildGrid(m, g, [&](int i, int) { return i >= 2 * n && i < 3 * n; });
            for (int j = 0; j <= g.ny; ++j)
                for (int i = 0; i <= g.nx; ++i) {
                    if (i != 0 && j != 0 && i != g.nx && j != g.ny) continue;
                    const double x = g.dx * i, y = g.dy * j;
                    const double exact[6] = {0, 0, c * x * y, c * x, -c * y, 0};
                    for (int d = 0; d < 6; ++d) m.model.fix(g.id(i, j), d, exact[d]);
                }
            const auto s = m.stresses(m.model.solve());
            double worstV = 0, worstM = 0;
            for (size_t e = 0; e < m.elems.size(); ++e) {
                // Local axes to global ones (a Shell3's x runs along its first edge).
                const Eigen::Matrix3d R = m.geometry(e).R;
                const Eigen::Matrix2d A = R.topLeftCorner<2, 2>();
                for (size_t p = 0; p <= m.elems[e].size(); ++p) {
                    const double* b = &s[e][fe::shellstress::Bending + 5 * p];
                    const Eigen::Matrix2d Ml = (Eigen::Matrix2d() << b[0], b[2], b[2], b[1]).finished();
                    const Eigen::Matrix2d M = A.transpose() * Ml * A;
                    worstM = std::max({worstM, std::abs(M(0, 0)), std::abs(M(1, 1)), std::abs(M(0, 1) - mxy)});
                    worstV = std::max({worstV, std::abs(b[3]), std::abs(b[4])});
                }
            }
            EXPECT_LT(worstM, 1e-6 * mxy);
            EXPECT_LT(worstV, 1e-6 * mxy);
        }
}

// Simply supported slab 6 x 6 m, t 0.2, 10 kPa, 24 x 24 cells, a strip of 6 x 2 cells near a
// corner split into Shell3s: the Shell4s around the strip read the transverse shears of the
// slab of Shell4s alone (the Shell4 below its middle -14334 N/m), and at twice the refinement
// (the same strip) they read them closer still: the mixed mesh converges.
TEST(MixedShellMesh, SlabShell4sBesideShell3sReadTheAllShell4Shears) {
    const double a = 6, q = 10e3;
    struct Reading {
        double issueCell[2];  // Vyy of the cell below the strip's middle: mixed, all Shell4
        double worst;         // largest |V| difference over the Shell4s beside the strip
        double scale;         // largest |V| of the slab
    };
    auto run = [&](int n, bool thin) {
        const int r = n / 24;  // cells per 0.25 m
        const Grid g{n, n, a / n, a / n};
        auto split = [&](int i, int j) { return i >= r && i < 7 * r && j >= r && j < 3 * r; };
        auto solveSlab = [&](bool mixed) {
            shelltest::ShellMesh m;
            m.mat = {3e10, 0.2, 0};
            m.t = 0.2;
            m.opt.thinPlate = thin;
            const std::vector<int> cellOf = buildGrid(m, g, [&](int i, int j) { return mixed && split(i, j); });
            m.addSurfaceLoad(1, 2, -q);
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    for (int d : {0, 1, 5}) m.model.fix(g.id(i, j), d);
                    if (i == 0 || j == 0 || i == n || j == n) m.model.fix(g.id(i, j), 2);
                }
            const auto s = m.stresses(m.model.solve());
            // The centre shears of the Shell4s, by cell.
            std::vector<std::array<double, 2>> byCell(n * n, {NAN, NAN});
            for (size_t e = 0; e < m.elems.size(); ++e)
                if (m.elems[e].size() == 4)
                    for (int k = 0; k < 2; ++k) byCell[cellOf[e]][k] = s[e][fe::shellstress::Bending + 3 + k];
            return byCell;
        };
        const auto all4 = solveSlab(false), mixed = solveSlab(true);
        Reading out{{mixed[4 * r][1], all4[4 * r][1]}, 0, 0};
        for (const auto& v : all4) out.scale = std::max({out.scale, std::abs(v[0]), std::abs(v[1])});
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const bool beside = !split(i, j) && (split(i - 1, j) || split(i + 1, j) || split(i, j - 1) ||
                                                     split(i, j + 1));
                if (!beside) continue;
                for (int k = 0; k < 2; ++k)
                    out.worst = std::max(out.worst, std::abs(mixed[j * n + i][k] - all4[j * n + i][k]));
            }
        return out;
    };
    for (bool thin : {false, true}) {
        SCOPED_TRACE(thin ? "thin-plate option" : "default option");
        const Reading coarse = run(24, thin), fine = run(48, thin);
        std::printf("%s: Vyy below the strip %.0f (all Shell4 %.0f) N/m; worst difference beside it %.0f, at "
                    "twice the refinement %.0f N/m (largest shear %.0f)\n",
                    thin ? "thin" : "default", coarse.issueCell[0], coarse.issueCell[1], coarse.worst, fine.worst,
                    coarse.scale);
        EXPECT_NEAR(coarse.issueCell[0], coarse.issueCell[1], 0.03 * std::abs(coarse.issueCell[1]));
        if (!thin) {
            EXPECT_NEAR(coarse.issueCell[1], -14334, 1);
            EXPECT_LT(fine.worst, 0.6 * coarse.worst);
        }
    }
}
