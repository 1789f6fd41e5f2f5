/*
 * Computes the stiffness, mass, loads and stresses of one brick by summing over eight integration
 * points. Shape functions lead to the Jacobian, that to the strain matrices of nodes and bubble
 * modes, and condensed() then eliminates the nine bubble amplitudes so that 24 nodal unknowns
 * remain. Stress recovery uses the same condensation to get the amplitudes back from the
 * displacements. checkGeometry must pass before the centre Jacobian is inverted for use, and bad
 * input ends in an ElementError. Nothing is kept between calls.
 */
#include "libs/zelFEM/solver/brick_element.h"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

using Eigen::Matrix3d;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;
using Mat6 = Eigen::Matrix<double, 6, 6>;
using Vec6 = Eigen::Matrix<double, 6, 1>;

// Natural coordinates of the corners. The integration points take their signs from the same
// tables, so point i is the one nearest corner i, which the extrapolation in brickStresses relies
// on.
const double kXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
const double kEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
const double kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
// 1/sqrt(3), the two-point Gauss rule. Its weights are 1, so the sums below carry only the
// Jacobian determinant.
constexpr double kGauss = 0.57735026918962576451;

struct Shape {
    double N[8];
    double d[8][3];
};

Shape shape(double xi, double eta, double zeta) {
    Shape s;
    for (int i = 0; i < 8; ++i) {
        const double a = 1 + xi * kXi[i], b = 1 + eta * kEta[i], c = 1 + zeta * kZeta[i];
        s.N[i] = 0.125 * a * b * c;
        s.d[i][0] = 0.125 * kXi[i] * b * c;
        s.d[i][1] = 0.125 * a * kEta[i] * c;
        s.d[i][2] = 0.125 * a * b * kZeta[i];
    }
    return s;
}

// Row r holds the derivatives of x, y, z along natural direction r, so the inverse times a natural
// gradient gives a global one. An axis-aligned box of edges 2, 4, 6 gives diag(1, 2, 3),
// determinant 6, and over the eight points 48, its volume.
Matrix3d jacobian(const Vector3d* x, const Shape& s) {
    Matrix3d J = Matrix3d::Zero();
    for (int i = 0; i < 8; ++i)
        for (int r = 0; r < 3; ++r) J.row(r) += s.d[i][r] * x[i].transpose();
    return J;
}

Mat6 elasticity(const BrickMaterial& m) {
    // Written as negated comparisons so that a NaN fails too. At a ratio of 0.5 the divisor of lam
    // would be zero.
    if (!(m.E > 0)) throw ElementError("modulus of elasticity must be positive");
    if (!(m.nu > -1 && m.nu < 0.5)) throw ElementError("Poisson's ratio must lie in (-1, 0.5)");
    const double lam = m.E * m.nu / ((1 + m.nu) * (1 - 2 * m.nu));
    const double mu = m.E / (2 * (1 + m.nu));
    Mat6 D = Mat6::Zero();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) D(i, j) = lam;
        D(i, i) = lam + 2 * mu;
        // mu rather than 2 mu, because the shear strains are engineering strains (see
        // addStrainColumns). E = 200 and nu = 0.25 give lam = mu = 80 and 240 on the normal
        // diagonal.
        D(3 + i, 3 + i) = mu;
    }
    return D;
}

// Fills the three columns of one node or bubble mode from its global gradient g. Rows run xx, yy,
// zz, xy, yz, xz, the order of the stress record, with each shear the sum of both cross
// derivatives.
void addStrainColumns(Eigen::Matrix<double, 6, Eigen::Dynamic>& B, int col, const Vector3d& g) {
    B(0, col) = g(0);
    B(1, col + 1) = g(1);
    B(2, col + 2) = g(2);
    B(3, col) = g(1);
    B(3, col + 1) = g(0);
    B(4, col + 1) = g(2);
    B(4, col + 2) = g(1);
    B(5, col) = g(2);
    B(5, col + 2) = g(0);
}

struct PointB {
    Eigen::Matrix<double, 6, Eigen::Dynamic> B;  // 6 x 24
    Eigen::Matrix<double, 6, Eigen::Dynamic> G;  // 6 x 9
    double detJ;                                 // signed
};

struct Centre {
    Matrix3d Jinv;
    double detJ;
};

Centre centre(const Vector3d* x) {
    Matrix3d J = jacobian(x, shape(0, 0, 0));
    return {J.inverse(), J.determinant()};
}

PointB pointB(const Vector3d* x, const Centre& c0, double xi, double eta, double zeta) {
    Shape s = shape(xi, eta, zeta);
    Matrix3d J = jacobian(x, s);
    PointB p;
    p.detJ = J.determinant();
    // Compared with the centre's sign instead of with zero, so that either turning sense of the
    // first face passes.
    if (!(p.detJ * c0.detJ > 0)) throw ElementError("distorted brick (Jacobian changes sign)");
    Matrix3d Ji = J.inverse();
    p.B = Eigen::Matrix<double, 6, Eigen::Dynamic>::Zero(6, 24);
    for (int i = 0; i < 8; ++i)
        addStrainColumns(p.B, 3 * i, Ji * Vector3d(s.d[i][0], s.d[i][1], s.d[i][2]));
    // Bubble modes 1 - xi^2, 1 - eta^2, 1 - zeta^2 for each displacement component.
    const double scale = c0.detJ / p.detJ;
    // With this scale the point's determinant cancels in the weighted sum of G, leaving multiples
    // of xi, eta and zeta that add to zero over the symmetric points. A constant stress therefore
    // does no work on the bubble modes, as the patch test demands.
    const Vector3d dn[3] = {c0.Jinv * Vector3d(-2 * xi, 0, 0) * scale,
                            c0.Jinv * Vector3d(0, -2 * eta, 0) * scale,
                            c0.Jinv * Vector3d(0, 0, -2 * zeta) * scale};
    // Columns: mode k of component u, v, w as 3k, 3k+1, 3k+2 (same layout as the nodes).
    p.G = Eigen::Matrix<double, 6, Eigen::Dynamic>::Zero(6, 9);
    for (int k = 0; k < 3; ++k) addStrainColumns(p.G, 3 * k, dn[k]);
    return p;
}

struct Gauss {
    double xi, eta, zeta;
};

std::array<Gauss, 8> gaussPoints() {
    std::array<Gauss, 8> g;
    for (int i = 0; i < 8; ++i) g[i] = {kXi[i] * kGauss, kEta[i] * kGauss, kZeta[i] * kGauss};
    return g;
}

struct Condensed {
    MatrixXd K;       // 24 x 24
    MatrixXd alphaU;  // 9 x 24
    VectorXd alphaT;  // 9, per unit thermal strain
};

void checkGeometry(const Vector3d* x) {
    double size = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) size = std::max(size, (x[i] - x[j]).norm());
    if (!(size > 0)) throw ElementError("degenerate brick (coincident nodes)");
    Centre c0 = centre(x);
    // Relative to the cube of the largest node distance, so the unit of length does not matter: a
    // size of 10 puts the limit at 1e-9.
    if (!(std::abs(c0.detJ) > 1e-12 * size * size * size))
        throw ElementError("degenerate brick (zero volume)");
    // The integration points must see the same orientation as the centre; corners may be
    // flat or slightly folded in well-shaped distorted meshes, which is why stresses are
    // extrapolated from the integration points rather than evaluated at the corners.
    for (int i = 0; i < 8; ++i) {
        const double d = jacobian(x, shape(kXi[i] * kGauss, kEta[i] * kGauss, kZeta[i] * kGauss)).determinant();
        if (!(d * c0.detJ > 0)) throw ElementError("distorted brick (Jacobian changes sign)");
    }
}

// Static condensation: the bubble equations Kaa a = fa e - Kua^T u, with e the thermal strain, are
// solved for a and put into the nodal ones. alphaU and alphaT are the two parts of that solution,
// kept for brickStresses.
Condensed condensed(const Vector3d* x, const BrickMaterial& m) {
    const Mat6 D = elasticity(m);
    checkGeometry(x);
    const Centre c0 = centre(x);
    MatrixXd Kuu = MatrixXd::Zero(24, 24), Kua = MatrixXd::Zero(24, 9), Kaa = MatrixXd::Zero(9, 9);
    VectorXd fa = VectorXd::Zero(9);
    const Vec6 s0 = D * (Vec6() << 1, 1, 1, 0, 0, 0).finished();
    for (const Gauss& q : gaussPoints()) {
        PointB p = pointB(x, c0, q.xi, q.eta, q.zeta);
        const double w = std::abs(p.detJ);
        Kuu += w * p.B.transpose() * D * p.B;
        Kua += w * p.B.transpose() * D * p.G;
        Kaa += w * p.G.transpose() * D * p.G;
        fa += w * p.G.transpose() * s0;
    }
    Condensed c;
    MatrixXd KaaInv = Kaa.inverse();
    c.alphaU = -KaaInv * Kua.transpose();
    c.alphaT = KaaInv * fa;
    c.K = Kuu + Kua * c.alphaU;
    // Removes the rounding asymmetry left by the inverse and the products.
    c.K = 0.5 * (c.K + c.K.transpose());
    return c;
}

// The shape functions add up to 1 at each point, so the eight shares add up to the integrated
// volume; the 2 x 4 x 6 box gives 6 per node.
std::array<double, 8> nodalVolumes(const Vector3d* x) {
    checkGeometry(x);
    std::array<double, 8> v{};
    for (const Gauss& q : gaussPoints()) {
        Shape s = shape(q.xi, q.eta, q.zeta);
        const double w = std::abs(jacobian(x, s).determinant());
        for (int i = 0; i < 8; ++i) v[i] += w * s.N[i];
    }
    return v;
}

}  // namespace

void checkBrick(const Vector3d* nodes, const BrickMaterial& m) {
    // Called only for its property checks; the matrix is dropped.
    elasticity(m);
    checkGeometry(nodes);
}

MatrixXd brickStiffness(const Vector3d* nodes, const BrickMaterial& m) {
    return condensed(nodes, m).K;
}

MatrixXd brickGeometricStiffness(const Vector3d* nodes, const Matrix3d& S) {
    Eigen::Matrix<double, 8, 8> k = Eigen::Matrix<double, 8, 8>::Zero();
    for (const Gauss& q : gaussPoints()) {
        const Shape s = shape(q.xi, q.eta, q.zeta);
        const Matrix3d J = jacobian(nodes, s);
        const Matrix3d Ji = J.inverse();
        Eigen::Matrix<double, 3, 8> d;
        for (int i = 0; i < 8; ++i) d.col(i) = Ji * Vector3d(s.d[i][0], s.d[i][1], s.d[i][2]);
        k.noalias() += std::abs(J.determinant()) * d.transpose() * S * d;
    }
    MatrixXd K = MatrixXd::Zero(24, 24);
    // The one 8 x 8 matrix serves x, y and z alike, with no coupling between directions. Averaging
    // with the transpose keeps K symmetric to the bit.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int c = 0; c < 3; ++c) K(3 * i + c, 3 * j + c) = 0.5 * (k(i, j) + k(j, i));
    return K;
}

VectorXd brickLumpedMass(const Vector3d* nodes, double rho) {
    const auto v = nodalVolumes(nodes);
    VectorXd M(24);
    for (int i = 0; i < 8; ++i) M.segment<3>(3 * i).setConstant(rho * v[i]);
    return M;
}

VectorXd brickBodyLoad(const Vector3d* nodes, const Vector3d& b) {
    const auto v = nodalVolumes(nodes);
    VectorXd f(24);
    for (int i = 0; i < 8; ++i) f.segment<3>(3 * i) = v[i] * b;
    return f;
}

VectorXd brickThermalLoad(const Vector3d* nodes, const BrickMaterial& m, double dT) {
    const Mat6 D = elasticity(m);
    checkGeometry(nodes);
    const Centre c0 = centre(nodes);
    const Vec6 s0 = D * (Vec6() << 1, 1, 1, 0, 0, 0).finished() * (m.alpha * dT);
    VectorXd f = VectorXd::Zero(24);
    for (const Gauss& q : gaussPoints()) {
        PointB p = pointB(nodes, c0, q.xi, q.eta, q.zeta);
        f += std::abs(p.detJ) * p.B.transpose() * s0;
    }
    // The bubble modes integrate to zero strain and take no thermal load.
    return f;
}

BrickStressValues brickStresses(const Vector3d* nodes, const BrickMaterial& m, const VectorXd& ue,
                                const VectorXd& fe, double dT) {
    BrickStressValues out{};
    const Mat6 D = elasticity(m);
    Condensed c = condensed(nodes, m);
    const Centre c0 = centre(nodes);
    // The bubble amplitudes that condensation eliminated, for these displacements and this
    // temperature. Without them the stresses would not belong to the stiffness used in the
    // solution.
    const VectorXd alpha = c.alphaU * ue + c.alphaT * (m.alpha * dT);
    // Taken off the total strain, so that an element expanding freely shows no stress.
    const Vec6 eps0 = (Vec6() << 1, 1, 1, 0, 0, 0).finished() * (m.alpha * dT);
    Vec6 atGauss[8];
    const auto gp = gaussPoints();
    for (int i = 0; i < 8; ++i) {
        PointB p = pointB(nodes, c0, gp[i].xi, gp[i].eta, gp[i].zeta);
        atGauss[i] = D * (p.B * ue + p.G * alpha - eps0);
    }
    {
        // At the centre the bubble gradients are zero, so p.G adds nothing here.
        PointB p = pointB(nodes, c0, 0, 0, 0);
        const Vec6 s = D * (p.B * ue + p.G * alpha - eps0);
        for (int k = 0; k < 6; ++k) out[k] = s(k);
    }
    // Corners: trilinear extrapolation of the integration-point values (corner i lies at
    // sqrt(3) times its natural coordinates in the frame of the integration points).
    const double r3 = std::sqrt(3.0);
    for (int c = 0; c < 8; ++c) {
        // These arguments lie outside the element, so some weights are negative: the nearest point
        // gets about 2.549 and the farthest about -0.049. They still add up to 1, and a constant
        // stress comes out unchanged.
        Shape s = shape(kXi[c] * r3, kEta[c] * r3, kZeta[c] * r3);
        Vec6 v = Vec6::Zero();
        for (int i = 0; i < 8; ++i) v += s.N[i] * atGauss[i];
        for (int k = 0; k < 6; ++k) out[6 * (c + 1) + k] = v(k);
    }
    VectorXd r = c.K * ue;
    // An fe of another length, such as an empty one, counts as no load, and the record then holds
    // K u alone.
    if (fe.size() == 24) r -= fe;
    for (int k = 0; k < 24; ++k) out[54 + k] = r(k);
    return out;
}

}  // namespace fe
