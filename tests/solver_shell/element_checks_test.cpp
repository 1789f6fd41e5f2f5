// Element-level checks: rigid-body modes, zero-energy mode counts, and patch tests that must
// reproduce constant-strain membrane, constant-curvature bending and constant-strain solid
// states exactly on distorted meshes.
#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>

#include "libs/zelFEM/solver/brick_element.h"
#include "libs/zelFEM/solver/shell_element.h"
#include "tests/solver_shell/small_model.h"

using Eigen::Matrix3d;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;

namespace {

// Rigid-body motions of a node set: three translations, three rotations about the origin.
MatrixXd rigidModes(const std::vector<Vector3d>& x, bool rotations) {
    // Shell nodes carry three translations followed by three rotations, brick nodes only the
    // translations, so the row stride is 6 or 3. The six columns stay the same in both cases.
    const int dpn = rotations ? 6 : 3;
    MatrixXd R = MatrixXd::Zero(dpn * x.size(), 6);
    for (size_t i = 0; i < x.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            R(dpn * i + k, k) = 1;
            Vector3d e = Vector3d::Unit(k);
            // Small rotation about axis k through the origin: a point at x moves by e cross x.
            // This is the linearised motion, the one a linear stiffness must leave free of force;
            // a finite rotation would not give zero.
            R.block<3, 1>(dpn * i, 3 + k) = e.cross(x[i]);
            // The nodes turn with the body, so the nodal rotation is the unit vector itself.
            // Without it the element would see bending between its nodes and their rotations.
            if (rotations) R(dpn * i + 3 + k, 3 + k) = 1;
        }
    return R;
}

// Counts the modes without strain energy. The threshold is relative to the largest eigenvalue, so
// it does not depend on units or on the modulus. The self-adjoint solver reads only the lower
// triangle of K and would not notice an unsymmetric matrix.
int countZeroEigenvalues(const MatrixXd& K) {
    Eigen::SelfAdjointEigenSolver<MatrixXd> es(K);
    const double top = es.eigenvalues().cwiseAbs().maxCoeff();
    int n = 0;
    for (int i = 0; i < K.rows(); ++i)
        if (std::abs(es.eigenvalues()(i)) < 1e-10 * top) ++n;
    return n;
}

// The forces K produces under the six rigid motions, divided by the norms of both factors. The
// result is dimensionless, and one tolerance serves small and large elements alike.
double rigidResidual(const MatrixXd& K, const std::vector<Vector3d>& x, bool rotations) {
    MatrixXd R = rigidModes(x, rotations);
    return (K * R).norm() / (K.norm() * R.norm());
}

// A general plane to place planar patches in, so that the transformations take part.
Matrix3d planeRotation() {
    // A product of two rotations has determinant +1, so rotation vectors turn with it exactly as
    // displacements do. The patch test relies on this when it maps both with the same matrix.
    return (Eigen::AngleAxisd(0.7, Vector3d(1, 2, 3).normalized()) *
            Eigen::AngleAxisd(-0.3, Vector3d::UnitX())).toRotationMatrix();
}

const fe::ShellMaterial kSteel{2.0e5, 0.3, 1.2e-5};

}  // namespace

// A free element must have exactly six zero eigenvalues. Fewer would mean that some rigid motion
// is resisted, more that a deforming pattern, such as a free drilling rotation, costs no energy.
// The residual check then shows that the rigid motions are the zero modes.
TEST(ShellElement, RigidBodyModesAndZeroEnergyCounts) {
    const Matrix3d Q = planeRotation();
    std::vector<Vector3d> flat = {Q * Vector3d(0, 0, 0) + Vector3d(3, 1, 2), Q * Vector3d(2.2, 0.3, 0) + Vector3d(3, 1, 2),
                                  Q * Vector3d(1.9, 1.7, 0) + Vector3d(3, 1, 2), Q * Vector3d(-0.2, 1.2, 0) + Vector3d(3, 1, 2)};
    // The fourth node lies well off the plane through the first three, so the warping correction
    // has to keep the rigid rotations free of force.
    std::vector<Vector3d> warped = {{0, 0, 0}, {2, 0, 0.15}, {2.1, 1.8, -0.05}, {0.1, 1.5, 0.2}};
    std::vector<Vector3d> tri = {flat[0], flat[1], flat[2]};
    // Long and thin, where the membrane's bending modes and the drilling rotation meet.
    std::vector<Vector3d> strip, warpedStrip = {{0, 0, 0}, {6, 0, 0.02}, {6, 0.2, -0.01}, {0, 0.2, 0.015}};
    for (const Vector3d& p : std::vector<Vector3d> {{0, 0, 0}, {6, 0, 0}, {6, 0.2, 0}, {0, 0.2, 0}})
        strip.push_back(Q * p);
    struct Case {
        const char* name;
        std::vector<Vector3d> x;
        fe::ShellOptions o;
    };
    fe::ShellOptions thin;
    thin.thinPlate = true;
    fe::ShellOptions plain;
    plain.incompatibleModes = false;
    // An empty option set keeps the defaults, which give the MITC formulations with incompatible
    // modes. The thin set switches to the discrete Kirchhoff ones, the plain set drops the
    // incompatible modes.
    const Case cases[] = {
        {"flat MITC4", flat, {}},     {"flat DKQ", flat, thin},     {"flat Q4", flat, plain},
        {"warped MITC4", warped, {}}, {"warped DKQ", warped, thin}, {"Shell3 MITC3", tri, {}},
        {"Shell3 DKT", tri, thin},
        {"30:1 MITC4", strip, {}},    {"30:1 Q4", strip, plain},    {"warped 30:1 MITC4", warpedStrip, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angle 0.4 turns the local axes within the element's plane, so that the
        // local-to-global transformation is not a trivial one even for the untilted warped shapes.
        auto g = fe::shellGeometry(c.x.data(), int(c.x.size()), 0.4);
        MatrixXd K = fe::shellStiffness(g, kSteel, 0.05, c.o);
        EXPECT_LT(rigidResidual(K, c.x, true), 1e-12);
        EXPECT_EQ(countZeroEigenvalues(K), 6);
        // Needs its own check because the eigenvalue count above reads just one triangle of K.
        EXPECT_LT((K - K.transpose()).norm(), 1e-12 * K.norm());
    }
}

// The recovery's end forces come from the local parts turned one node vector at a time, the
// stiffness from node blocks turned whole: on warped elements in a general plane both must
// agree, for every formulation, and the element's loads must be taken off.
TEST(ShellElement, NodalForcesAreTheStiffnessTimesTheDisplacements)
{
    const Matrix3d Q = planeRotation();
    std::vector<Vector3d> warped = {{0, 0, 0}, {2, 0, 0.15}, {2.1, 1.8, -0.05}, {0.1, 1.5, 0.2}};
    for (Vector3d& p : warped)
        p = Q * p + Vector3d(-1, 4, 2);
    // Copied after the loop has moved the nodes, so the triangle lies in the same general position
    // as the quadrilateral.
    const std::vector<Vector3d> tri = {warped[0], warped[1], warped[2]};
    fe::ShellOptions thin, plain;
    thin.thinPlate = true;
    plain.incompatibleModes = false;
    struct Case {
        const char* name;
        // A reference to warped or tri, not a copy: both must outlive the table, and a later
        // change to either would show in the cases that use it.
        const std::vector<Vector3d>& x;
        fe::ShellOptions o;
    };
    const Case cases[] = {{"MITC4", warped, {}}, {"DKQ", warped, thin}, {"Q4", warped, plain},
                          {"Shell3 MITC3", tri, {}}, {"Shell3 DKT", tri, thin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.x.size());
        auto g = fe::shellGeometry(c.x.data(), n, 0.3);
        const MatrixXd K = fe::shellStiffness(g, kSteel, 0.05, c.o);
        // Arbitrary values without symmetry: no entry of u is zero, so each column of K
        // contributes to the product, and f is unrelated to any real load, so it must be
        // subtracted just as given.
        VectorXd u(6 * n), f(6 * n), r;
        for (int i = 0; i < 6 * n; ++i) {
            u(i) = 1e-3 * std::sin(1.0 + 1.7 * i);
            f(i) = std::cos(0.5 * i);
        }
        // The temperature rise of 20 is not zero on purpose. The expected vector has no term for
        // it, so thermal effects may enter the end forces only through f, never a second time
        // through the rise.
        fe::shellStresses(g, kSteel, 0.05, c.o, u, f, 20.0, &r);
        const VectorXd expected = K * u - f;
        EXPECT_LT((r - expected).norm(), 1e-12 * (K * u).norm());
    }
}

TEST(BrickElement, RigidBodyModesAndZeroEnergyCounts) {
    std::vector<Vector3d> x = {{0, 0, 0}, {1.1, 0.1, 0}, {1.2, 0.9, 0.1}, {-0.1, 1, 0},
                               {0, 0.1, 1}, {1, 0, 1.2}, {1.1, 1.1, 0.9}, {0.1, 1, 1}};
    fe::BrickMaterial m{2.0e5, 0.3, 1e-5};
    MatrixXd K = fe::brickStiffness(x.data(), m);
    EXPECT_LT(rigidResidual(K, x, false), 1e-12);
    // Of 24 degrees of freedom, 18 must resist deformation. An unstabilised hourglass mode would
    // raise the count above six.
    EXPECT_EQ(countZeroEigenvalues(K), 6);
    // The other turning sense of the first face describes the same element.
    std::vector<Vector3d> mirrored = {x[0], x[3], x[2], x[1], x[4], x[7], x[6], x[5]};
    MatrixXd Km = fe::brickStiffness(mirrored.data(), m);
    // Position in the mirrored list to position in x; it swaps 1 with 3 and 5 with 7, so it is its
    // own inverse. For a = 1, b = 2, block (1, 2) of Km is compared with block (3, 2) of K.
    const int perm[8] = {0, 3, 2, 1, 4, 7, 6, 5};
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
            EXPECT_LT((Km.block<3, 3>(3 * a, 3 * b) - K.block<3, 3>(3 * perm[a], 3 * perm[b])).norm(), 1e-9 * K.norm());
}

TEST(ElementErrors, DegenerateAndDistortedElementsAreRefused) {
    std::vector<Vector3d> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_THROW(fe::shellGeometry(line.data(), 4, 0), fe::ElementError);
    // The third node lies inside the triangle of the other three. The signed area is still
    // positive (1), but the corner there turns the wrong way, so a check on total area alone would
    // let it pass.
    std::vector<Vector3d> dart = {{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}};
    EXPECT_THROW(fe::shellGeometry(dart.data(), 4, 0), fe::ElementError);
    std::vector<Vector3d> same = {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}};
    EXPECT_THROW(fe::shellGeometry(same.data(), 3, 0), fe::ElementError);
    std::vector<Vector3d> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // A valid geometry, so that the errors expected next can come only from the zero thickness,
    // the zero modulus and the load's coordinate system 2, where the load tests use 0 (local) and
    // 1 (global).
    auto g = fe::shellGeometry(sq.data(), 4, 0);
    EXPECT_THROW(fe::shellStiffness(g, kSteel, 0.0, {}), fe::ElementError);
    EXPECT_THROW(fe::shellStiffness(g, {0, 0.3, 0}, 0.1, {}), fe::ElementError);
    EXPECT_THROW(fe::shellSurfaceLoad(g, 2, 2, 1.0), fe::ElementError);

    // Top and bottom faces coincide, so the volume is zero.
    std::vector<Vector3d> flatBrick = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_THROW(fe::brickStiffness(flatBrick.data(), {1, 0.3, 0}), fe::ElementError);
    // The last node is pushed through the bottom face. The Jacobian at that corner has the
    // opposite sign to the one at node 0, whose neighbours have not moved, so no choice of turning
    // sense makes the element valid.
    std::vector<Vector3d> folded = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 0.5, -1}};
    EXPECT_THROW(fe::brickStiffness(folded.data(), {1, 0.3, 0}), fe::ElementError);
}

namespace {

// The distorted five-quad patch of the standard membrane and plate patch tests.
struct Patch {
    // Points 0 to 3 are the corners of a 0.24 x 0.12 rectangle, points 4 to 7 lie inside. The
    // order matters: runShellPatch prescribes the first four and solves for the rest.
    std::vector<Eigen::Vector2d> p = {{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12},
                                      {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
    std::vector<std::vector<int>> quads = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
};

// Exact state: linear membrane field plus quadratic deflection, in plane coordinates.
struct ExactShell {
    double e = 1e-3;
    // The rotations follow from the deflection w: dw/dy about x and -dw/dx about y. The drilling
    // rotation is zero because du/dy equals dv/dx. At (0.24, 0.12), w = 5.04e-5, dw/dx = 3e-4 and
    // dw/dy = 2.4e-4.
    Eigen::Matrix<double, 6, 1> dofs(double x, double y) const {
        Eigen::Matrix<double, 6, 1> d;
        const double wx = e * (x + y / 2), wy = e * (y + x / 2);
        d << e * (x + y / 2), e * (y + x / 2), e * (x * x + x * y + y * y) / 2, wy, -wx, 0;
        return d;
    }
};

// Which quadrilaterals of the patch are split into two triangles.
enum class Split { None, All, Some };

// Prescribes the exact state at the four corners, solves for the inner nodes, then compares their
// displacements and the stress results of each element with the exact values. The patch lies in a
// tilted, shifted plane, so the exact values are turned into global axes for the solve and into
// element axes for the stresses.
void runShellPatch(Split split, const fe::ShellOptions& o) {
    const Matrix3d Q = planeRotation();
    const Vector3d origin(1, -2, 0.5);
    const fe::ShellMaterial m{1.0e6, 0.25, 0};
    const double t = 0.01;
    Patch patch;
    ExactShell ex;
    shelltest::SmallModel model(6);
    for (auto& p : patch.p) model.addNode(Q * Vector3d(p.x(), p.y(), 0) + origin);
    std::vector<std::vector<int>> elems;
    for (size_t k = 0; k < patch.quads.size(); ++k) {
        const auto& q = patch.quads[k];
        // Some splits quads 0, 2 and 4 along their first diagonal and keeps 1 and 3, giving eight
        // elements in which triangles and quads share edges.
        if (split == Split::All || (split == Split::Some && k % 2 == 0)) {
            elems.push_back({q[0], q[1], q[2]});
            elems.push_back({q[0], q[2], q[3]});
        } else {
            elems.push_back(q);
        }
    }
    // Kept in the order of elems, since the stress loop below pairs the two by index.
    std::vector<fe::ShellGeometry> geo;
    for (auto& e : elems) {
        std::vector<Vector3d> x;
        for (int i : e) x.push_back(model.nodes[i]);
        geo.push_back(fe::shellGeometry(x.data(), int(e.size()), 0.3));
        model.addElement(e, fe::shellStiffness(geo.back(), m, t, o));
    }
    auto globalDofs = [&](int node) {
        auto d = ex.dofs(patch.p[node].x(), patch.p[node].y());
        Eigen::Matrix<double, 6, 1> g;
        g << Q * d.head<3>(), Q * d.tail<3>();
        return g;
    };
    // All six components are prescribed at each corner, leaving the 24 of the inner nodes as
    // unknowns.
    for (int node = 0; node < 4; ++node)
        for (int k = 0; k < 6; ++k) model.fix(node, k, globalDofs(node)(k));
    VectorXd u = model.solve();
    for (int node = 4; node < 8; ++node) {
        SCOPED_TRACE(node);
        // Global rotations mix the drilling rotation in, which the tiny drilling stiffness
        // fixes only to about 1e-9; translations and the exact curvature state are tight.
        const Eigen::Matrix<double, 6, 1> err = u.segment<6>(6 * node) - globalDofs(node);
        EXPECT_LT(err.head<3>().cwiseAbs().maxCoeff(), 1e-10 * ex.e);
        EXPECT_LT(err.tail<3>().cwiseAbs().maxCoeff(), 1e-7 * ex.e);
    }
    // Exact resultants in plane axes.
    const double c = m.E / (1 - m.nu * m.nu);
    // The strains are e, e and an engineering shear of e/2 + e/2 = e. With E = 1e6, nu = 0.25 and
    // t = 0.01 the direct forces are 13.33 and the shear force is 4.
    const Eigen::Matrix2d Nm = (Eigen::Matrix2d() << c * t * ex.e * (1 + m.nu), m.E / (2 * (1 + m.nu)) * t * ex.e,
                                m.E / (2 * (1 + m.nu)) * t * ex.e, c * t * ex.e * (1 + m.nu)).finished();
    // About 0.0889 here, so the direct moments are 1.11e-4 and the twisting moment is 3.33e-5.
    const double Db = m.E * t * t * t / (12 * (1 - m.nu * m.nu));
    // Curvatures kx = ky = kxy = -e; M = -Db k.
    const Eigen::Matrix2d Mm = (Eigen::Matrix2d() << Db * (1 + m.nu) * ex.e, Db * (1 - m.nu) / 2 * ex.e,
                                Db * (1 - m.nu) / 2 * ex.e, Db * (1 + m.nu) * ex.e).finished();
    for (size_t k = 0; k < elems.size(); ++k) {
        SCOPED_TRACE(k);
        auto s = fe::shellStresses(geo[k], m, t, o, model.gather(elems[k], u), VectorXd(), 0);
        // Plane axes -> element local axes.
        Eigen::Matrix2d A;
        // The rows of R are the element's local axes in global coordinates, the columns of Q the
        // patch's. Their dot products give the turn in the plane, which differs between elements
        // because their local axes do.
        for (int r = 0; r < 2; ++r)
            for (int cc = 0; cc < 2; ++cc) A(r, cc) = geo[k].R.row(r).dot(Q.col(cc));
        const Eigen::Matrix2d Nl = A * Nm * A.transpose(), Ml = A * Mm * A.transpose();
        const double fs = Nm.norm(), ms = Mm.norm();
        // Point 0 comes before the corners, so a quad has five points and a triangle four. The
        // offsets are laid out for five in both cases: 3 x 5 forces from 0, 5 x 5 moments and
        // shears from 15, then 6 x 5 stresses for each face from 40 and 70.
        for (int pnt = 0; pnt <= int(elems[k].size()); ++pnt) {
            const double* F = &s[3 * pnt];
            const double* B = &s[15 + 5 * pnt];
            EXPECT_NEAR(F[0], Nl(0, 0), 1e-10 * fs);
            EXPECT_NEAR(F[1], Nl(1, 1), 1e-10 * fs);
            EXPECT_NEAR(F[2], Nl(0, 1), 1e-10 * fs);
            EXPECT_NEAR(B[0], Ml(0, 0), 1e-10 * ms);
            EXPECT_NEAR(B[1], Ml(1, 1), 1e-10 * ms);
            EXPECT_NEAR(B[2], Ml(0, 1), 1e-10 * ms);
            // Constant moments need no transverse shear for equilibrium. A shear force is a moment
            // per length, hence the tolerance divided by 0.01, which equals the thickness.
            EXPECT_NEAR(B[3], 0, 1e-10 * ms / 0.01);
            EXPECT_NEAR(B[4], 0, 1e-10 * ms / 0.01);
            // Top and bottom stresses follow from F and M.
            EXPECT_NEAR(s[40 + 6 * pnt], Nl(0, 0) / t - 6 * Ml(0, 0) / (t * t), 1e-9 * fs / t);
            // Index 3 of the six stresses is the in-plane shear. The moment enters with the
            // opposite sign to the face checked above.
            EXPECT_NEAR(s[70 + 6 * pnt + 3], Nl(0, 1) / t + 6 * Ml(0, 1) / (t * t), 1e-9 * fs / t);
        }
    }
}

}  // namespace

TEST(ShellPatchTest, MembraneAndBendingStatesAreExactOnDistortedMeshes) {
    fe::ShellOptions mitc, thin, q4;
    thin.thinPlate = true;
    q4.incompatibleModes = false;
    // Shell3s and Shell4s are one plate in either option: alone and side by side.
    struct Case {
        const char* name;
        Split split;
        fe::ShellOptions o;
    };
    const Case cases[] = {{"Shell4 MITC4, incompatible modes", Split::None, mitc},
                          {"Shell4 DKQ, incompatible modes", Split::None, thin},
                          {"Shell4 MITC4, plain bilinear membrane", Split::None, q4},
                          {"Shell3 MITC3", Split::All, mitc},
                          {"Shell3 DKT", Split::All, thin},
                          {"Shell3 MITC3 beside Shell4 MITC4", Split::Some, mitc},
                          {"Shell3 DKT beside Shell4 DKQ", Split::Some, thin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runShellPatch(c.split, c.o);
    }
}

TEST(BrickPatchTest, ConstantStrainIsExactOnDistortedMesh) {
    const std::vector<Vector3d> outer = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<Vector3d> inner = {{0.249, 0.342, 0.192}, {0.826, 0.288, 0.288}, {0.850, 0.649, 0.263},
                                         {0.273, 0.750, 0.230}, {0.320, 0.186, 0.643}, {0.677, 0.305, 0.683},
                                         {0.788, 0.693, 0.644}, {0.165, 0.745, 0.702}};
    const fe::BrickMaterial m{1.0e6, 0.25, 0};
    shelltest::SmallModel model(3);
    for (auto& p : outer) model.addNode(p);
    for (auto& p : inner) model.addNode(p);
    // The inner nodes are added after the eight outer ones, so they have indices 8 to 15 and form
    // the central brick.
    std::vector<std::vector<int>> bricks = {{8, 9, 10, 11, 12, 13, 14, 15}};
    // Each outer face is joined to the matching inner face, which lies 8 higher: {4, 5, 6, 7}
    // gives a brick with nodes 4 to 7 and 12 to 15. Three of the faces turn the other way relative
    // to the inner one, so this mesh needs brickStiffness to accept both turning senses.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (auto& f : faces) bricks.push_back({f[0], f[1], f[2], f[3], 8 + f[0], 8 + f[1], 8 + f[2], 8 + f[3]});
    // A symmetric displacement gradient: each direct strain is 1e-3, and each shear is the sum of
    // two halves, again 1e-3, with no rigid rotation.
    auto exact = [](const Vector3d& p) {
        return Vector3d(1e-3 * (2 * p.x() + p.y() + p.z()) / 2, 1e-3 * (p.x() + 2 * p.y() + p.z()) / 2,
                        1e-3 * (p.x() + p.y() + 2 * p.z()) / 2);
    };
    for (auto& b : bricks) {
        std::vector<Vector3d> x;
        for (int i : b) x.push_back(model.nodes[i]);
        model.addElement(b, fe::brickStiffness(x.data(), m));
    }
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) model.fix(i, k, exact(outer[i])(k));
    VectorXd u = model.solve();
    for (int i = 8; i < 16; ++i) EXPECT_LT((u.segment<3>(3 * i) - exact(model.nodes[i])).norm(), 1e-13);
    // eps = 1e-3 (1, 1, 1 | 1, 1, 1) (engineering shears)
    const double lam = m.E * m.nu / ((1 + m.nu) * (1 - 2 * m.nu)), mu = m.E / (2 * (1 + m.nu));
    // With E = 1e6 and nu = 0.25 both Lame constants are 4e5, so the direct stresses are 2000 and
    // the shears 400.
    const double sn = 1e-3 * (3 * lam + 2 * mu), ss = 1e-3 * mu;
    for (auto& b : bricks) {
        std::vector<Vector3d> x;
        for (int i : b) x.push_back(model.nodes[i]);
        auto s = fe::brickStresses(x.data(), m, model.gather(b, u), VectorXd(), 0);
        for (int pnt = 0; pnt < 9; ++pnt)
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[6 * pnt + k], k < 3 ? sn : ss, 1e-10 * sn);
    }
}

TEST(ThermalLoads, FreeExpansionIsStressFree) {
    // A free element heated uniformly expands without stress; restrained, it carries
    // -E alpha dT / (1 - nu) in plane (shell) or -E alpha dT / (1 - 2 nu) (brick).
    const double dT = 30;
    {
        std::vector<Vector3d> x = {{0, 0, 0}, {2, 0, 0.1}, {2.2, 1.5, 0}, {0, 1.3, 0.05}};
        auto g = fe::shellGeometry(x.data(), 4, 0);
        const double t = 0.2;
        fe::ShellOptions o;
        MatrixXd K = fe::shellStiffness(g, kSteel, t, o);
        VectorXd f = fe::shellThermalLoad(g, kSteel, t, o, dT);
        // Free expansion about the centre: u = alpha dT (x - c) in plane.
        VectorXd u = VectorXd::Zero(24);
        // The local in-plane expansion is turned to global axes by the transpose of R. The
        // rotations stay zero, since uniform heating does not bend the shell.
        for (int i = 0; i < 4; ++i)
            u.segment<3>(6 * i) = kSteel.alpha * dT * g.R.transpose() * Vector3d(g.x[i], g.y[i], 0);
        // Warped nodes: the in-plane expansion acts at the projected points, which is what
        // the element sees; the residual is zero.
        EXPECT_LT((K * u - f).norm(), 1e-9 * f.norm());
        auto s = fe::shellStresses(g, kSteel, t, o, u, f, dT);
        for (int k = 0; k < 100; ++k) EXPECT_NEAR(s[k], 0, 1e-8 * kSteel.E * kSteel.alpha * dT);
        // With zero displacements the whole thermal strain is suppressed: 2e5 x 1.2e-5 x 30 / 0.7
        // gives a compression of about 102.9.
        auto fixedStress = fe::shellStresses(g, kSteel, t, o, VectorXd::Zero(24), f, dT);
        EXPECT_NEAR(fixedStress[40], -kSteel.E * kSteel.alpha * dT / (1 - kSteel.nu), 1e-9 * kSteel.E);
    }
    {
        std::vector<Vector3d> x = {{0, 0, 0}, {1.1, 0.1, 0}, {1.2, 0.9, 0.1}, {-0.1, 1, 0},
                                   {0, 0.1, 1}, {1, 0, 1.2}, {1.1, 1.1, 0.9}, {0.1, 1, 1}};
        fe::BrickMaterial m{2.0e5, 0.3, 1e-5};
        MatrixXd K = fe::brickStiffness(x.data(), m);
        VectorXd f = fe::brickThermalLoad(x.data(), m, dT);
        VectorXd u(24);
        // Expansion about the origin rather than the centre. The two differ by a rigid
        // translation, which causes neither force nor stress.
        for (int i = 0; i < 8; ++i) u.segment<3>(3 * i) = m.alpha * dT * x[i];
        EXPECT_LT((K * u - f).norm(), 1e-9 * f.norm());
        auto s = fe::brickStresses(x.data(), m, u, f, dT);
        for (int k = 0; k < 78; ++k) EXPECT_NEAR(s[k], 0, 1e-8 * m.E * m.alpha * dT);
        auto fixedStress = fe::brickStresses(x.data(), m, VectorXd::Zero(24), f, dT);
        // Held in three directions the divisor is 1 - 2 nu = 0.4, so the compression is 60 / 0.4 =
        // 150.
        EXPECT_NEAR(fixedStress[0], -m.E * m.alpha * dT / (1 - 2 * m.nu), 1e-9 * m.E);
    }
}

TEST(SurfaceAndBodyLoads, TotalsMatchTheLoadedArea) {
    std::vector<Vector3d> x = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    auto g = fe::shellGeometry(x.data(), 4, 0.5);
    // Sums the nodal forces only, leaving out any moments. The stride of 6 fits shell vectors; the
    // brick load below has three values per node and is summed separately.
    auto total = [](const VectorXd& f, int n) {
        Vector3d s = Vector3d::Zero();
        for (int i = 0; i < n; ++i) s += f.segment<3>(6 * i);
        return s;
    };
    // Global pressure -5 along Z on 6 units of area.
    EXPECT_LT((total(fe::shellSurfaceLoad(g, 1, 2, -5), 4) - Vector3d(0, 0, -30)).norm(), 1e-12);
    // Local z of this shell is global Z.
    EXPECT_LT((total(fe::shellSurfaceLoad(g, 0, 2, 4), 4) - Vector3d(0, 0, 24)).norm(), 1e-12);
    // Local x is turned by the angle 0.5 from global X.
    EXPECT_LT((total(fe::shellSurfaceLoad(g, 0, 0, 1), 4) - 6 * Vector3d(std::cos(0.5), std::sin(0.5), 0)).norm(), 1e-12);
    // Self weight: 0.1 thick, 78.5 per unit volume, downwards.
    EXPECT_LT((total(fe::shellBodyLoad(g, 0.1, Vector3d(0, 0, -78.5)), 4) - Vector3d(0, 0, -47.1)).norm(), 1e-10);
    std::vector<Vector3d> tri = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
    auto gt = fe::shellGeometry(tri.data(), 3, 0);
    // Pressure 2 along global Y on the triangle's area of 3.
    EXPECT_LT((total(fe::shellSurfaceLoad(gt, 1, 1, 2), 3) - Vector3d(0, 6, 0)).norm(), 1e-12);
    std::vector<Vector3d> b = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}};
    VectorXd fb = fe::brickBodyLoad(b.data(), Vector3d(0, 0, -2));
    Vector3d tb = Vector3d::Zero();
    for (int i = 0; i < 8; ++i) tb += fb.segment<3>(3 * i);
    EXPECT_LT((tb - Vector3d(0, 0, -12)).norm(), 1e-12);
    // The mass of 3 x 6 = 18 appears once for each of the three directions, so the entries add up
    // to 54.
    EXPECT_NEAR(fe::brickLumpedMass(b.data(), 3).sum(), 3 * 3 * 6, 1e-10);
    // On a rectangle the four nodes share the mass equally, so the first node's three
    // translational entries times 4 give the total, 3 x 1.8 = 5.4. A distorted element would not
    // allow this shortcut.
    EXPECT_NEAR(fe::shellLumpedMass(g, 3, 0.1).segment<3>(0).sum() * 4, 3 * 3 * 0.1 * 6, 1e-10);
}
