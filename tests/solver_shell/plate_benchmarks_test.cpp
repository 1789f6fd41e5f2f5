// Square plates under uniform pressure against Timoshenko's series solutions (nu = 0.3):
//   simply supported: w = 0.00406 q a^4 / D, Mx = My = 0.0479 q a^2 at the centre;
//   clamped:          w = 0.00126 q a^4 / D, Mx = 0.0231 q a^2 at the centre,
//                     Mx = -0.0513 q a^2 at the middle of an edge.
// Full plate a = 1, t = 0.01 (a/t = 100), 16 x 16 elements (Shell3: each quad split in two).
#include <gtest/gtest.h>

#include "tests/solver_shell/shell_mesh.h"

using Eigen::Vector3d;

namespace {

enum class Kind { Mitc4, Dkq, Mitc3, Dkt };

struct PlateResult {
    double w, mCentre, mEdge;
    double mEdgeFromResultants;  // the clamped edge's nodal moment over its tributary length
};

PlateResult squarePlate(Kind kind, bool clamped, double t = 0.01, bool hardSupport = false) {
    const int n = 16;
    const double a = 1.0, q = 1.0;
    shelltest::ShellMesh m;
    m.mat = {1.0e7, 0.3, 0};
    m.t = t;
    m.opt.thinPlate = kind == Kind::Dkq || kind == Kind::Dkt;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.model.addNode(Vector3d(a * i / n, a * j / n, 0));
    auto id = [&](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m.addQuad(id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1),
                      kind == Kind::Mitc3 || kind == Kind::Dkt);
    m.assemble();
    m.addSurfaceLoad(1, 2, -q);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // No membrane action: hold the in-plane DOFs.
            for (int d : {0, 1, 5}) m.model.fix(id(i, j), d);
            if (i == 0 || j == 0 || i == n || j == n) {
                m.model.fix(id(i, j), 2);
                if (clamped) {
                    m.model.fix(id(i, j), 3);
                    m.model.fix(id(i, j), 4);
                } else if (hardSupport) {
                    // The rotation that tilts the edge line stays zero.
                    if (i == 0 || i == n) m.model.fix(id(i, j), 3);
                    if (j == 0 || j == n) m.model.fix(id(i, j), 4);
                }
            }
        }
    Eigen::VectorXd u = m.model.solve();
    auto s = m.stresses(u);
    const double D = m.mat.E * m.t * m.t * m.t / (12 * (1 - m.mat.nu * m.mat.nu));
    PlateResult r;
    r.w = -u(6 * id(n / 2, n / 2) + 2) * D / (q * a * a * a * a);
    r.mCentre = m.nodalBending(s, id(n / 2, n / 2), 0) / (q * a * a);
    r.mEdge = m.nodalBending(s, id(0, n / 2), 0) / (q * a * a);
    r.mEdgeFromResultants = 0;
    for (size_t e = 0; e < m.elems.size(); ++e)
        for (size_t c = 0; c < m.elems[e].size(); ++c)
            if (m.elems[e][c] == id(0, n / 2)) r.mEdgeFromResultants += s[e][108 + 3 * c + 2];
    r.mEdgeFromResultants /= (a / n) * q * a * a;
    return r;
}

}  // namespace

TEST(PlateBenchmarks, SimplySupportedSquarePlate) {
    // Errors reached on 16 x 16 (measured): MITC4 w 0.1 %, M 0.1 %; DKQ 0.05 %, 0.2 %;
    // MITC3 0.0 %, 0.9 %; DKT 0.2 %, 0.4 %.
    struct Case {
        const char* name;
        Kind kind;
        double wTol, mTol;
    };
    for (const Case& c : {Case{"MITC4", Kind::Mitc4, 0.005, 0.005}, Case{"DKQ", Kind::Dkq, 0.005, 0.005},
                          Case{"MITC3", Kind::Mitc3, 0.005, 0.01}, Case{"DKT", Kind::Dkt, 0.005, 0.01}}) {
        SCOPED_TRACE(c.name);
        PlateResult r = squarePlate(c.kind, false);
        EXPECT_NEAR(r.w, 0.00406, c.wTol * 0.00406);
        EXPECT_NEAR(r.mCentre, 0.0479, c.mTol * 0.0479);
    }
}

TEST(PlateBenchmarks, NoShearLockingWhenVeryThin) {
    // a/t = 10,000: a locking element would come out orders of magnitude too stiff.
    for (Kind k : {Kind::Mitc4, Kind::Dkq, Kind::Mitc3, Kind::Dkt}) {
        SCOPED_TRACE(int(k));
        PlateResult r = squarePlate(k, false, 1e-4);
        EXPECT_NEAR(r.w, 0.00406, 0.005 * 0.00406);
        EXPECT_NEAR(r.mCentre, 0.0479, 0.01 * 0.0479);
    }
}

TEST(PlateBenchmarks, ThickPlateShearDeformation) {
    // a/t = 10, hard simple supports: the Mindlin deflection is the Kirchhoff one plus the
    // Marcus moment over the shear rigidity, 0.00406 + 0.0737 (t/a)^2 (12 (1 - nu^2) / k) / (2 (1 + nu))
    // = 0.004273 q a^4 / D. MITC4 16 x 16, measured -0.1 %.
    PlateResult r = squarePlate(Kind::Mitc4, false, 0.1, true);
    EXPECT_NEAR(r.w, 0.004273, 0.01 * 0.004273);
}

TEST(PlateBenchmarks, ClampedSquarePlate) {
    // Errors reached on 16 x 16 (measured): MITC4 w 0.3 %, Mc 0.4 %; DKQ w 1.5 %, Mc 0.7 %,
    // edge moment 0.3 %; MITC3 w 0.8 %, Mc 3.1 %; DKT w 1.2 %, Mc 0.8 %. The edge moment of
    // MITC4, MITC3 and DKT taken from the stresses lies half an element inside the edge (MITC4
    // -0.0396, DKT -0.0400); their clamped edge's nodal resultant over its tributary length gives
    // it: MITC4 0.4 %, MITC3 17 %, DKT 10 %.
    struct Case {
        const char* name;
        Kind kind;
        double wTol, mTol;
        double edgeTol;           // on the edge moment from stresses (0: not checked)
        double edgeResultantTol;  // on the edge moment from the nodal resultants
    };
    for (const Case& c : {Case{"MITC4", Kind::Mitc4, 0.01, 0.01, 0, 0.01},
                          Case{"DKQ", Kind::Dkq, 0.02, 0.01, 0.01, 0.02},
                          Case{"MITC3", Kind::Mitc3, 0.02, 0.04, 0, 0.2},
                          Case{"DKT", Kind::Dkt, 0.02, 0.01, 0, 0.11}}) {
        SCOPED_TRACE(c.name);
        PlateResult r = squarePlate(c.kind, true);
        EXPECT_NEAR(r.w, 0.00126, c.wTol * 0.00126);
        EXPECT_NEAR(r.mCentre, 0.0231, c.mTol * 0.0231);
        if (c.edgeTol > 0) {
            EXPECT_NEAR(r.mEdge, -0.0513, c.edgeTol * 0.0513);
        }
        EXPECT_NEAR(r.mEdgeFromResultants, -0.0513, c.edgeResultantTol * 0.0513);
    }
}
