// Shell4 membranes bent in their own plane: strips under an end couple, whose incompatible modes
// carry the bending exactly on rectangles at any aspect ratio, and the straight cantilever of
// MacNeal and Harder under a tip shear.
#include <gtest/gtest.h>

#include "tests/solver_shell/shell_mesh.h"

using Eigen::Matrix3d;
using Eigen::Vector3d;

namespace {

// 6 x 0.2 x 0.1, E 1e7, nu 0.3, nx x ny Shell4s in the plane that Q turns XY into, one end held
// in every DOF. Returns the free end's deflection across the strip, in strip axes, and the
// shell stresses.
struct Strip {
    static constexpr double L = 6, h = 0.2, t = 0.1, E = 1e7;
    int nx, ny;
    Matrix3d Q;
    shelltest::ShellMesh m;

    Strip(int nx_, int ny_, const Matrix3d& q, bool incompatible = true) : nx(nx_), ny(ny_), Q(q)
    {
        m.mat = {E, 0.3, 0};
        m.t = t;
        m.opt.incompatibleModes = incompatible;
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                m.model.addNode(Q * Vector3d(L * i / nx, h * j / ny, 0));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                m.addQuad(id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
        m.assemble();
        for (int j = 0; j <= ny; ++j)
            for (int d = 0; d < 6; ++d)
                m.model.fix(id(0, j), d);
    }
    int id(int i, int j) const { return j * (nx + 1) + i; }
    // A force along strip axis `axis` at a node of the free end.
    void load(int j, int axis, double f)
    {
        const Vector3d F = Q.col(axis) * f;
        for (int d = 0; d < 3; ++d)
            m.model.addLoad(id(nx, j), d, F(d));
    }
    // Strip-axis component `axis` of node (i, j)'s displacement.
    double displacement(const Eigen::VectorXd& u, int i, int j, int axis) const
    {
        return Q.col(axis).dot(u.segment<3>(6 * id(i, j)));
    }
    double I() const { return t * h * h * h / 12; }
};

Matrix3d generalPlane()
{
    return (Eigen::AngleAxisd(0.9, Vector3d(1, -2, 2).normalized()) * Eigen::AngleAxisd(0.4, Vector3d::UnitZ()))
        .toRotationMatrix();
}

}  // namespace

// Pure bending needs a quadratic deflection; the modes supply it, and the drilling rotation must
// follow them rather than hold the element to its bilinear rotation (which gave 0.81 on 6 x 1,
// 0.94 on 12 x 1 and 0.13 on one 30:1 element).
TEST(InPlaneBending, StripsUnderAnEndCoupleBendExactlyAtAnyAspectRatio)
{
    struct Case {
        const char* name;
        int nx, ny;
        Matrix3d Q;
        double tol;
    };
    const Case cases[] = {
        {"6 x 1, elements 5:1", 6, 1, Matrix3d::Identity(), 1e-6},
        {"12 x 1, elements 2.5:1", 12, 1, Matrix3d::Identity(), 1e-6},
        {"one element 30:1", 1, 1, Matrix3d::Identity(), 1e-6},
        {"6 x 1 in a general plane", 6, 1, generalPlane(), 1e-6},
        // Two deep, the end couple on three nodes is not the linear stress exactly.
        {"6 x 2", 6, 2, Matrix3d::Identity(), 0.01},
    };
    const double M = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(c.nx, c.ny, c.Q);
        // The linear stress of pure bending, lumped to the end nodes.
        for (int j = 0; j < c.ny; ++j) {
            const double y0 = Strip::h * j / c.ny - Strip::h / 2, y1 = Strip::h * (j + 1) / c.ny - Strip::h / 2;
            const double k = -12 * M / (Strip::h * Strip::h * Strip::h) * (y1 - y0) / 6;
            s.load(j, 0, k * (2 * y0 + y1));
            s.load(j + 1, 0, k * (y0 + 2 * y1));
        }
        const Eigen::VectorXd u = s.m.model.solve();
        const double exact = M * Strip::L * Strip::L / (2 * Strip::E * s.I());
        for (int j = 0; j <= c.ny; ++j)
            EXPECT_NEAR(s.displacement(u, c.nx, j, 1), exact, c.tol * exact);
        if (c.ny != 1)
            continue;
        // The stress of the recovered modes: M y / I at every corner, tension at the bottom.
        const auto stresses = s.m.stresses(u, false);
        const double edge = M * (Strip::h / 2) / s.I();
        for (const fe::ShellStressValues& e : stresses)
            for (int corner = 0; corner < 4; ++corner) {
                const double bottom = corner < 2 ? 1 : -1;
                EXPECT_NEAR(e[fe::shellstress::Top + 6 * (corner + 1)], bottom * edge, 1e-6 * edge);
            }
    }
}

// Beyond what rectangles reproduce exactly, a bending moment that varies along the strip; the
// plain bilinear membrane locks here (about 0.09 on this mesh).
TEST(InPlaneBending, StraightCantileverUnderTipShear)
{
    Strip s(6, 1, generalPlane());
    s.load(0, 1, 0.5);
    s.load(1, 1, 0.5);
    const Eigen::VectorXd u = s.m.model.solve();
    const double tip = 0.5 * (s.displacement(u, 6, 0, 1) + s.displacement(u, 6, 1, 1));
    // Measured 0.9929 of the reference 0.1081; it was 0.801.
    EXPECT_NEAR(tip / 0.1081, 0.993, 0.005);
}
