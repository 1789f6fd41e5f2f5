#include "libs/zelFEM/solver/shell_element.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace fe {
namespace {

using Eigen::Matrix2d;
using Eigen::Matrix3d;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;

// Per node the local DOFs fall in two sets of three that the flat element never couples: the
// membrane set (u, v, rz) and the bending set (w, rx, ry). Each part is formed on its own set
// in matrices of compile-time size (3n), so the small products stay in registers instead of
// going through the general matrix kernels, and nothing is allocated per element.
template <int N>
using HalfMatrix = Eigen::Matrix<double, 3 * N, 3 * N>;
template <int N>
using HalfVector = Eigen::Matrix<double, 3 * N, 1>;
template <int R, int N>
using HalfRows = Eigen::Matrix<double, R, 3 * N>;

// Element vectors of either node count (loads, displacements through the transformation).
constexpr int kMaxDof = 24;
using Eigen::Dynamic;
using ElemVector = Eigen::Matrix<double, Dynamic, 1, 0, kMaxDof, 1>;

constexpr double kGauss = 0.57735026918962576451;  // 1/sqrt(3)
const double kQuadXi[4] = {-1, 1, 1, -1};
const double kQuadEta[4] = {-1, -1, 1, 1};
const double kGaussXi[4] = {-kGauss, kGauss, kGauss, -kGauss};
const double kGaussEta[4] = {-kGauss, -kGauss, kGauss, kGauss};
// Triangle: interior three-point rule, exact for quadratics (weights 1/6 each in (xi, eta)).
const double kTriXi[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
const double kTriEta[3] = {1.0 / 6, 1.0 / 6, 2.0 / 3};
// Shear stabilisation of the Mindlin triangle (see elementShearRigidity).
constexpr double kTriangleShearAlpha = 0.1;

// Local DOF order per node: u v w rx ry rz (in local axes, at the projected node).
enum { LU = 0, LV = 1, LW = 2, LRX = 3, LRY = 4, LRZ = 5 };
// Positions within a node's membrane set and bending set, and where they sit among the six.
enum { MU = 0, MV = 1, MRZ = 2 };
enum { BW = 0, BRX = 1, BRY = 2 };
constexpr int kMembraneDof[3] = {LU, LV, LRZ};
constexpr int kBendingDof[3] = {LW, LRX, LRY};

// Shape functions of the corner nodes and their natural derivatives.
struct Shape {
    double N[4] = {}, dxi[4] = {}, deta[4] = {};
};

Shape cornerShape(int n, double xi, double eta) {
    Shape s;
    if (n == 4) {
        for (int i = 0; i < 4; ++i) {
            s.N[i] = 0.25 * (1 + xi * kQuadXi[i]) * (1 + eta * kQuadEta[i]);
            s.dxi[i] = 0.25 * kQuadXi[i] * (1 + eta * kQuadEta[i]);
            s.deta[i] = 0.25 * kQuadEta[i] * (1 + xi * kQuadXi[i]);
        }
    } else {
        s.N[0] = 1 - xi - eta; s.N[1] = xi; s.N[2] = eta;
        s.dxi[0] = -1; s.dxi[1] = 1; s.dxi[2] = 0;
        s.deta[0] = -1; s.deta[1] = 0; s.deta[2] = 1;
    }
    return s;
}

// J = [[x,xi  y,xi], [x,eta  y,eta]].
Matrix2d jacobian(const ShellGeometry& g, const Shape& s) {
    Matrix2d J = Matrix2d::Zero();
    for (int i = 0; i < g.n; ++i) {
        J(0, 0) += s.dxi[i] * g.x[i];
        J(0, 1) += s.dxi[i] * g.y[i];
        J(1, 0) += s.deta[i] * g.x[i];
        J(1, 1) += s.deta[i] * g.y[i];
    }
    return J;
}

struct Point {
    double xi, eta, w;
};

struct AreaRule {
    Point p[4];
    int count = 0;
    const Point* begin() const { return p; }
    const Point* end() const { return p + count; }
};

AreaRule areaRule(int n) {
    AreaRule r;
    if (n == 4)
        for (int i = 0; i < 4; ++i) r.p[r.count++] = {kGaussXi[i], kGaussEta[i], 1.0};
    else
        for (int i = 0; i < 3; ++i) r.p[r.count++] = {kTriXi[i], kTriEta[i], 1.0 / 6};
    return r;
}

// Natural coordinates of the corners.
void cornerCoords(int n, int i, double& xi, double& eta) {
    if (n == 4) {
        xi = kQuadXi[i];
        eta = kQuadEta[i];
    } else {
        xi = (i == 1) ? 1 : 0;
        eta = (i == 2) ? 1 : 0;
    }
}

void centreCoords(int n, double& xi, double& eta) {
    if (n == 4) xi = eta = 0;
    else xi = eta = 1.0 / 3;
}

Matrix3d planeStress(const ShellMaterial& m) {
    Matrix3d D;
    const double c = m.E / (1 - m.nu * m.nu);
    D << c, c * m.nu, 0, c * m.nu, c, 0, 0, 0, c * (1 - m.nu) / 2;
    return D;
}

// Multipliers f on the components: D_ij sqrt(f_i f_j), which scales each diagonal term by its
// own factor and keeps D symmetric positive definite.
Matrix3d scaled(Matrix3d D, const double* f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) D(i, j) *= std::sqrt(f[i] * f[j]);
    return D;
}

Matrix3d membraneRigidity(const ShellMaterial& m, double t) {
    return scaled(planeStress(m) * t, &m.factors[0]);
}

// Global -> local projected DOFs: rotate into local axes, then carry each node's motion
// rigidly to its projection on the mean plane. Block diagonal, one 6 x 6 block per node, and
// applied block by block: the full products cost more than the rest of the element.
struct Transformation {
    using Block = Eigen::Matrix<double, 6, 6>;
    int n = 0;
    Block t[4];

    explicit Transformation(const ShellGeometry& g) : n(g.n) {
        for (int i = 0; i < n; ++i) {
            Block Ti = Block::Zero();
            Ti.block<3, 3>(0, 0) = g.R;
            Ti.block<3, 3>(3, 3) = g.R;
            Block Wi = Block::Identity();
            Wi(LU, LRY) = -g.h[i];
            Wi(LV, LRX) = g.h[i];
            t[i] = Wi * Ti;
        }
    }
    // T u
    ElemVector apply(const ElemVector& u) const {
        ElemVector r(6 * n);
        for (int i = 0; i < n; ++i) r.segment<6>(6 * i).noalias() = t[i] * u.segment<6>(6 * i);
        return r;
    }
    // T' f
    ElemVector applyTransposed(const ElemVector& f) const {
        ElemVector r(6 * n);
        for (int i = 0; i < n; ++i) r.segment<6>(6 * i).noalias() = t[i].transpose() * f.segment<6>(6 * i);
        return r;
    }
};

// T' K T into global DOFs for the local stiffness given as its membrane and bending parts,
// node pair by node pair: the offsets to the mean plane touch two columns and two rows of a
// local block, the rotation its four 3 x 3 sub-blocks. The local parts are averaged with their
// transposes and only the upper blocks formed, then mirrored: the result is exactly symmetric.
template <int N>
MatrixXd globalStiffness(const ShellGeometry& g, const HalfMatrix<N>& Km, const HalfMatrix<N>& Kb)
{
    using Block = Eigen::Matrix<double, 6, 6>;
    const Matrix3d& R = g.R;
    MatrixXd K(6 * N, 6 * N);
    for (int i = 0; i < N; ++i)
        for (int j = i; j < N; ++j) {
            Block L = Block::Zero();
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const int r = 3 * i + a, c = 3 * j + b;
                    L(kMembraneDof[a], kMembraneDof[b]) = 0.5 * (Km(r, c) + Km(c, r));
                    L(kBendingDof[a], kBendingDof[b]) = 0.5 * (Kb(r, c) + Kb(c, r));
                }
            L.col(LRY) -= g.h[j] * L.col(LU);
            L.col(LRX) += g.h[j] * L.col(LV);
            L.row(LRY) -= g.h[i] * L.row(LU);
            L.row(LRX) += g.h[i] * L.row(LV);
            Block G;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    const Matrix3d LR = L.block<3, 3>(3 * a, 3 * b).lazyProduct(R);
                    G.block<3, 3>(3 * a, 3 * b).noalias() = R.transpose().lazyProduct(LR);
                }
            if (i == j) {
                K.block<6, 6>(6 * i, 6 * i) = 0.5 * (G + G.transpose());
            } else {
                K.block<6, 6>(6 * i, 6 * j) = G;
                K.block<6, 6>(6 * j, 6 * i) = G.transpose();
            }
        }
    return K;
}

template <int N>
void splitLocal(const ElemVector& ul, HalfVector<N>& um, HalfVector<N>& ub)
{
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < 3; ++a) {
            um(3 * i + a) = ul(6 * i + kMembraneDof[a]);
            ub(3 * i + a) = ul(6 * i + kBendingDof[a]);
        }
}

template <int N>
ElemVector joinLocal(const HalfVector<N>& fm, const HalfVector<N>& fb)
{
    ElemVector f(6 * N);
    for (int i = 0; i < N; ++i)
        for (int a = 0; a < 3; ++a) {
            f(6 * i + kMembraneDof[a]) = fm(3 * i + a);
            f(6 * i + kBendingDof[a]) = fb(3 * i + a);
        }
    return f;
}

// K += B' (wD B) for the rows B of one point. B' is formed once so that the product walks
// contiguous columns; a transposed operand is read across its storage.
template <int R, int C>
void addPoint(Eigen::Matrix<double, C, C>& K, const Eigen::Matrix<double, R, C>& B,
              const Eigen::Matrix<double, R, R>& wD)
{
    const Eigen::Matrix<double, C, R> Bt = B.transpose();
    const Eigen::Matrix<double, R, C> DB = wD.lazyProduct(B);
    K.noalias() += Bt.lazyProduct(DB);
}

// ---- membrane -------------------------------------------------------------------------

struct CentreJacobian {
    Matrix2d inv;
    double det;
};

CentreJacobian centreJacobian(const ShellGeometry& g)
{
    double xi, eta;
    centreCoords(g.n, xi, eta);
    Matrix2d J0 = jacobian(g, cornerShape(g.n, xi, eta));
    return {J0.inverse(), J0.determinant()};
}

// Strain-displacement rows of the compatible membrane part at one point, on the membrane
// DOFs; also the drilling constraint row theta_z - omega.
template <int N>
struct MembraneB {
    HalfRows<3, N> B;               // eps_x, eps_y, gamma_xy
    HalfRows<1, N> drill;           // theta_z - omega
    Eigen::Matrix<double, 3, 4> G;  // incompatible modes (Shell4 only)
    Eigen::RowVector4d drillG;      // the modes' part of theta_z - omega
    double detJ = 0;
};

template <int N>
MembraneB<N> membraneB(const ShellGeometry& g, double xi, double eta, const CentreJacobian& c0)
{
    MembraneB<N> r;
    const Shape s = cornerShape(N, xi, eta);
    const Matrix2d J = jacobian(g, s);
    r.detJ = J.determinant();
    if (!(r.detJ > 0)) throw ElementError("distorted element (non-positive Jacobian)");
    const Matrix2d Jinv = J.inverse();
    r.B.setZero();
    for (int i = 0; i < N; ++i) {
        const double dx = Jinv(0, 0) * s.dxi[i] + Jinv(0, 1) * s.deta[i];
        const double dy = Jinv(1, 0) * s.dxi[i] + Jinv(1, 1) * s.deta[i];
        r.B(0, 3 * i + MU) = dx;
        r.B(1, 3 * i + MV) = dy;
        r.B(2, 3 * i + MU) = dy;
        r.B(2, 3 * i + MV) = dx;
        r.drill(3 * i + MRZ) = s.N[i];
        r.drill(3 * i + MU) = 0.5 * dy;
        r.drill(3 * i + MV) = -0.5 * dx;
    }
    r.G.setZero();
    if constexpr (N == 4) {
        // Derivatives taken with the centre Jacobian and scaled so that the modes integrate
        // to zero strain over any element: the element then passes the patch test.
        const double scale = c0.det / r.detJ;
        const double d5x = c0.inv(0, 0) * (-2 * xi) * scale, d5y = c0.inv(1, 0) * (-2 * xi) * scale;
        const double d6x = c0.inv(0, 1) * (-2 * eta) * scale, d6y = c0.inv(1, 1) * (-2 * eta) * scale;
        // alpha = (a5u, a6u, a5v, a6v)
        r.G << d5x, d6x, 0, 0,
               0, 0, d5y, d6y,
               d5y, d6y, d5x, d6x;
        // omega = (v,x - u,y) / 2 of the same fields: in-plane bending turns the element
        // through the modes, and a drilling rotation tied to the bilinear field alone would
        // resist it.
        r.drillG << 0.5 * d5y, 0.5 * d6y, -0.5 * d5x, -0.5 * d6x;
    } else {
        r.drillG.setZero();
    }
    return r;
}

// Membrane + drilling stiffness on the membrane DOFs, with the incompatible modes condensed
// out. Kaa^-1 Kau is kept for stress recovery (alpha = -Kaa^-1 Kau u).
template <int N>
struct MembraneParts {
    HalfMatrix<N> K;
    bool modes = false;
    Eigen::Matrix<double, 4, 3 * N> alphaU;  // alpha = alphaU * u_membrane
    Eigen::Vector4d alphaT;                  // alpha contribution per unit temperature (thermal)
};

template <int N>
MembraneParts<N> membraneStiffness(const ShellGeometry& g, const ShellMaterial& m, double t, const ShellOptions& o)
{
    const Matrix3d D = membraneRigidity(m, t);
    MembraneParts<N> r;
    r.modes = N == 4 && o.incompatibleModes;
    // A Shell4 carries a true in-plane rotation (Hughes-Brezzi penalty at a tenth of the shear
    // modulus): with only a token stiffness, the drilling rotation of one facet would be free
    // to take up the bending rotation of a neighbour at a kink, and warped or folded meshes
    // (twisted members, curved roofs) turn far too flexible. The constant-strain triangle has
    // no in-plane rotation field to tie to, so a Shell3 keeps the fictitious stiffness.
    const double gammaDrill = N == 4 ? 0.1 * m.E / (2 * (1 + m.nu)) * t : o.ozFactor * m.E * t;
    const CentreJacobian c0 = centreJacobian(g);
    HalfMatrix<N> Kuu = HalfMatrix<N>::Zero();
    Eigen::Matrix<double, 3 * N, 4> Kua = Eigen::Matrix<double, 3 * N, 4>::Zero();
    Eigen::Matrix4d Kaa = Eigen::Matrix4d::Zero();
    Eigen::Vector4d fa = Eigen::Vector4d::Zero();
    const Vector3d eps0(1, 1, 0);
    for (const Point& p : areaRule(N)) {
        const MembraneB<N> b = membraneB<N>(g, p.xi, p.eta, c0);
        const double w = p.w * b.detJ;
        const Matrix3d wD = w * D;
        addPoint<3, 3 * N>(Kuu, b.B, wD);
        addPoint<1, 3 * N>(Kuu, b.drill, Eigen::Matrix<double, 1, 1>(w * gammaDrill));
        if (r.modes) {
            const Eigen::Matrix<double, 3 * N, 3> Bt = b.B.transpose();
            const Eigen::Matrix<double, 3, 4> DG = wD.lazyProduct(b.G);
            Kua.noalias() += Bt.lazyProduct(DG);
            Kaa.noalias() += b.G.transpose().lazyProduct(DG);
            fa.noalias() += DG.transpose().lazyProduct(eps0);
            const double wg = w * gammaDrill;
            Kua.noalias() += (wg * b.drill.transpose()).lazyProduct(b.drillG);
            Kaa.noalias() += (wg * b.drillG.transpose()).lazyProduct(b.drillG);
        }
    }
    if (r.modes) {
        const Eigen::Matrix4d KaaInv = Kaa.inverse();
        r.alphaU.noalias() = -KaaInv.lazyProduct(Kua.transpose());
        r.alphaT.noalias() = KaaInv.lazyProduct(fa);
        r.K = Kuu;
        r.K.noalias() += Kua.lazyProduct(r.alphaU);
    } else {
        r.K = Kuu;
        r.alphaU.setZero();
        r.alphaT.setZero();
    }
    return r;
}

// ---- bending: MITC4 and MITC3 (Mindlin) --------------------------------------------------

// Bending DOFs in local order are w, rx, ry; the plate rotations beta_x = ry, beta_y = -rx
// give u = z beta_x, v = z beta_y.
Matrix3d bendingRigidity(const ShellMaterial& m, double t) {
    return scaled(planeStress(m) * (t * t * t / 12), &m.factors[3]);
}

// Curvature rows (kx, ky, kxy) of the rotations interpolated like w (bilinear, linear) at a
// point, on the bending DOFs.
template <int N>
HalfRows<3, N> mitcCurvature(const ShellGeometry& g, double xi, double eta, double* detJ)
{
    const Shape s = cornerShape(N, xi, eta);
    const Matrix2d J = jacobian(g, s);
    if (detJ) *detJ = J.determinant();
    const Matrix2d Jinv = J.inverse();
    HalfRows<3, N> B = HalfRows<3, N>::Zero();
    for (int i = 0; i < N; ++i) {
        const double dx = Jinv(0, 0) * s.dxi[i] + Jinv(0, 1) * s.deta[i];
        const double dy = Jinv(1, 0) * s.dxi[i] + Jinv(1, 1) * s.deta[i];
        B(0, 3 * i + BRY) = dx;   // beta_x,x
        B(1, 3 * i + BRX) = -dy;  // beta_y,y
        B(2, 3 * i + BRY) = dy;   // beta_x,y + beta_y,x
        B(2, 3 * i + BRX) = -dx;
    }
    return B;
}

// Covariant transverse shear strain along xi (dir 0) or eta (dir 1) of the displacement
// interpolation at a point: w,dir + beta . x,dir.
template <int N>
HalfRows<1, N> covariantShear(const ShellGeometry& g, double xi, double eta, int dir)
{
    const Shape s = cornerShape(N, xi, eta);
    const Matrix2d J = jacobian(g, s);
    const double* d = dir == 0 ? s.dxi : s.deta;
    const double xd = J(dir, 0), yd = J(dir, 1);
    HalfRows<1, N> r;
    for (int i = 0; i < N; ++i) {
        r(3 * i + BW) = d[i];
        r(3 * i + BRY) = s.N[i] * xd;   // beta_x
        r(3 * i + BRX) = -s.N[i] * yd;  // beta_y
    }
    return r;
}

// The covariant shear strains at the tying points, the same for every point of the element.
// MITC4: the mid-sides. MITC3: the mid-sides of the two edges along the natural axes and the
// third edge's tangential strain at its mid-side; the assumed field is then constant along each
// edge, so that a triangle beside a quadrilateral sees the same transverse shear on their
// common edge and both plates are one Mindlin plate.
template <int N>
struct MitcTying;

template <>
struct MitcTying<4> {
    HalfRows<1, 4> eA, eB, eC, eD;
    explicit MitcTying(const ShellGeometry& g)
        : eA(covariantShear<4>(g, 0, 1, 0)), eB(covariantShear<4>(g, 1, 0, 1)),
          eC(covariantShear<4>(g, 0, -1, 0)), eD(covariantShear<4>(g, -1, 0, 1)) {}
};

template <>
struct MitcTying<3> {
    HalfRows<1, 3> e1, e2, c;
    explicit MitcTying(const ShellGeometry& g)
        : e1(covariantShear<3>(g, 0.5, 0, 0)), e2(covariantShear<3>(g, 0, 0.5, 1)),
          c(covariantShear<3>(g, 0.5, 0.5, 0) - covariantShear<3>(g, 0.5, 0.5, 1) + e2 - e1) {}
};

// Assumed transverse shear strains (gamma_xz, gamma_yz) at a point.
template <int N>
HalfRows<2, N> mitcShear(const ShellGeometry& g, const MitcTying<N>& t, double xi, double eta)
{
    HalfRows<2, N> e;
    if constexpr (N == 4) {
        e.row(0) = 0.5 * (1 + eta) * t.eA + 0.5 * (1 - eta) * t.eC;
        e.row(1) = 0.5 * (1 + xi) * t.eB + 0.5 * (1 - xi) * t.eD;
    } else {
        e.row(0) = t.e1 + eta * t.c;
        e.row(1) = t.e2 - xi * t.c;
    }
    const Matrix2d J = jacobian(g, cornerShape(N, xi, eta));
    return J.inverse().lazyProduct(e);
}

Eigen::Matrix2d shearRigidity(const ShellMaterial& m, double t) {
    const double k = 5.0 / 6.0 * m.E / (2 * (1 + m.nu)) * t;
    return Eigen::Vector2d(k * m.factors[6], k * m.factors[7]).asDiagonal();
}

// The triangle's linear rotations leave it stiff in shear where it is thin beside its size; its
// shear rigidity is taken as t^2 / (t^2 + alpha h^2) of the plate's (h its longest edge), which
// keeps the element free of locking and tends to the plate's as the mesh is refined. The
// quadrilateral needs none.
template <int N>
Eigen::Matrix2d elementShearRigidity(const ShellGeometry& g, const ShellMaterial& m, double t)
{
    Eigen::Matrix2d Ds = shearRigidity(m, t);
    if constexpr (N == 3) {
        double h2 = 0;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            h2 = std::max(h2, (g.x[j] - g.x[i]) * (g.x[j] - g.x[i]) + (g.y[j] - g.y[i]) * (g.y[j] - g.y[i]));
        }
        Ds *= t * t / (t * t + kTriangleShearAlpha * h2);
    }
    return Ds;
}

// The triangle's rule is exact for the quadratic product of its linear assumed shears.
template <int N>
HalfMatrix<N> mitcStiffness(const ShellGeometry& g, const ShellMaterial& m, double t)
{
    HalfMatrix<N> K = HalfMatrix<N>::Zero();
    const Matrix3d Db = bendingRigidity(m, t);
    const Eigen::Matrix2d Ds = elementShearRigidity<N>(g, m, t);
    const MitcTying<N> tying(g);
    for (const Point& p : areaRule(N)) {
        double detJ = 0;
        const HalfRows<3, N> Bk = mitcCurvature<N>(g, p.xi, p.eta, &detJ);
        const HalfRows<2, N> Bs = mitcShear<N>(g, tying, p.xi, p.eta);
        const double w = p.w * detJ;
        addPoint<3, 3 * N>(K, Bk, Matrix3d(w * Db));
        addPoint<2, 3 * N>(K, Bs, Matrix2d(w * Ds));
    }
    return K;
}

// ---- bending: discrete Kirchhoff (DKT, DKQ) ---------------------------------------------

// Rotations (beta_x, beta_y) at the corner and mid-side nodes: 2 per node, 2n nodes.
template <int N>
using DkMap = Eigen::Matrix<double, 4 * N, 3 * N>;

// Quadratic rotation field on corner + mid-side nodes; mid-side rotations follow from the
// corner DOFs by the Kirchhoff constraints along each edge. Returns the map from the bending
// DOFs to (beta_x, beta_y) at the 2n nodes: row 2a + c is component c at node a.
template <int N>
DkMap<N> dkRotationMap(const ShellGeometry& g)
{
    DkMap<N> T = DkMap<N>::Zero();
    for (int i = 0; i < N; ++i) {
        T(2 * i + 0, 3 * i + BRY) = 1;   // beta_x = ry
        T(2 * i + 1, 3 * i + BRX) = -1;  // beta_y = -rx
    }
    for (int k = 0; k < N; ++k) {
        const int i = k, j = (k + 1) % N, a = N + k;
        const double dx = g.x[j] - g.x[i], dy = g.y[j] - g.y[i];
        const double L = std::hypot(dx, dy);
        const double cs = dx / L, sn = dy / L;  // tangent s = (cs, sn), normal nrm = (sn, -cs)
        // beta_s(m) = -3/(2L) (w_j - w_i) - (beta_s_i + beta_s_j)/4
        // beta_n(m) = (beta_n_i + beta_n_j)/2
        HalfRows<1, N> bs = HalfRows<1, N>::Zero(), bn = HalfRows<1, N>::Zero();
        bs(3 * j + BW) += -1.5 / L;
        bs(3 * i + BW) += 1.5 / L;
        for (int node : {i, j}) {
            const HalfRows<1, N> bx = T.row(2 * node), by = T.row(2 * node + 1);
            bs += -0.25 * (cs * bx + sn * by);
            bn += 0.5 * (sn * bx - cs * by);
        }
        T.row(2 * a + 0) = cs * bs + sn * bn;
        T.row(2 * a + 1) = sn * bs - cs * bn;
    }
    return T;
}

// Quadratic shape functions (6-node triangle or 8-node serendipity quad) with first and
// second natural derivatives.
struct QuadShape {
    double N[8] = {}, d1[8] = {}, d2[8] = {}, d11[8] = {}, d22[8] = {}, d12[8] = {};
};

QuadShape quadraticShape(int n, double xi, double eta) {
    QuadShape q;
    if (n == 3) {
        const double L[3] = {1 - xi - eta, xi, eta};
        const double dL1[3] = {-1, 1, 0}, dL2[3] = {-1, 0, 1};
        for (int i = 0; i < 3; ++i) {
            q.N[i] = L[i] * (2 * L[i] - 1);
            q.d1[i] = (4 * L[i] - 1) * dL1[i];
            q.d2[i] = (4 * L[i] - 1) * dL2[i];
            q.d11[i] = 4 * dL1[i] * dL1[i];
            q.d22[i] = 4 * dL2[i] * dL2[i];
            q.d12[i] = 4 * dL1[i] * dL2[i];
            const int j = (i + 1) % 3, a = 3 + i;
            q.N[a] = 4 * L[i] * L[j];
            q.d1[a] = 4 * (dL1[i] * L[j] + L[i] * dL1[j]);
            q.d2[a] = 4 * (dL2[i] * L[j] + L[i] * dL2[j]);
            q.d11[a] = 8 * dL1[i] * dL1[j];
            q.d22[a] = 8 * dL2[i] * dL2[j];
            q.d12[a] = 4 * (dL1[i] * dL2[j] + dL2[i] * dL1[j]);
        }
        return q;
    }
    for (int i = 0; i < 4; ++i) {
        const double a = kQuadXi[i], b = kQuadEta[i];
        const double p = 1 + xi * a, r = 1 + eta * b, s = xi * a + eta * b - 1;
        q.N[i] = 0.25 * p * r * s;
        q.d1[i] = 0.25 * r * (a * s + p * a);
        q.d2[i] = 0.25 * p * (b * s + r * b);
        q.d11[i] = 0.25 * r * 2 * a * a;
        q.d22[i] = 0.25 * p * 2 * b * b;
        q.d12[i] = 0.25 * (b * (a * s + p * a) + r * a * b);
    }
    // Mid-sides of edges 1-2, 2-3, 3-4, 4-1.
    const double mxi[4] = {0, 1, 0, -1}, meta[4] = {-1, 0, 1, 0};
    for (int k = 0; k < 4; ++k) {
        const int a = 4 + k;
        if (mxi[k] == 0) {
            const double b = meta[k];
            q.N[a] = 0.5 * (1 - xi * xi) * (1 + eta * b);
            q.d1[a] = -xi * (1 + eta * b);
            q.d2[a] = 0.5 * (1 - xi * xi) * b;
            q.d11[a] = -(1 + eta * b);
            q.d22[a] = 0;
            q.d12[a] = -xi * b;
        } else {
            const double a0 = mxi[k];
            q.N[a] = 0.5 * (1 + xi * a0) * (1 - eta * eta);
            q.d1[a] = 0.5 * a0 * (1 - eta * eta);
            q.d2[a] = -eta * (1 + xi * a0);
            q.d11[a] = 0;
            q.d22[a] = -(1 + xi * a0);
            q.d12[a] = -a0 * eta;
        }
    }
    return q;
}

// Curvatures (kx, ky, kxy) and, for output, their gradient (rows kx,x kx,y ky,x ky,y kxy,x
// kxy,y) at a point, on the rotations at the 2n nodes; the rotation map carries them to the
// bending DOFs.
template <int N>
struct DkPoint {
    Eigen::Matrix<double, 3, 4 * N> B;
    Eigen::Matrix<double, 6, 4 * N> dB;
    double detJ = 0;
};

template <int N>
DkPoint<N> dkCurvature(const ShellGeometry& g, double xi, double eta, bool gradient)
{
    constexpr int na = 2 * N;
    const Matrix2d J = jacobian(g, cornerShape(N, xi, eta));
    DkPoint<N> r;
    r.detJ = J.determinant();
    const Matrix2d Ji = J.inverse();
    const QuadShape q = quadraticShape(N, xi, eta);
    // Second derivatives of the bilinear map (only x,xi-eta is non-zero).
    double xxe = 0, yxe = 0;
    if constexpr (N == 4)
        for (int i = 0; i < 4; ++i) {
            xxe += 0.25 * kQuadXi[i] * kQuadEta[i] * g.x[i];
            yxe += 0.25 * kQuadXi[i] * kQuadEta[i] * g.y[i];
        }
    r.B.setZero();
    r.dB.setZero();
    for (int a = 0; a < na; ++a) {
        const double dx = Ji(0, 0) * q.d1[a] + Ji(0, 1) * q.d2[a];
        const double dy = Ji(1, 0) * q.d1[a] + Ji(1, 1) * q.d2[a];
        r.B(0, 2 * a) = dx;
        r.B(1, 2 * a + 1) = dy;
        r.B(2, 2 * a) = dy;
        r.B(2, 2 * a + 1) = dx;
        if (!gradient)
            continue;
        Matrix2d Hn;
        const double d12 = q.d12[a] - (dx * xxe + dy * yxe);
        Hn << q.d11[a], d12, d12, q.d22[a];
        const Matrix2d H = Ji * Hn * Ji.transpose();  // [[,xx ,xy],[,xy ,yy]]
        r.dB(0, 2 * a) = H(0, 0);
        r.dB(1, 2 * a) = H(0, 1);
        r.dB(2, 2 * a + 1) = H(0, 1);
        r.dB(3, 2 * a + 1) = H(1, 1);
        r.dB(4, 2 * a) = H(0, 1);
        r.dB(4, 2 * a + 1) = H(0, 0);
        r.dB(5, 2 * a) = H(1, 1);
        r.dB(5, 2 * a + 1) = H(0, 1);
    }
    return r;
}

template <int N>
HalfMatrix<N> dkStiffness(const ShellGeometry& g, const ShellMaterial& m, double t)
{
    const DkMap<N> T = dkRotationMap<N>(g);
    const Matrix3d Db = bendingRigidity(m, t);
    HalfMatrix<N> K = HalfMatrix<N>::Zero();
    for (const Point& p : areaRule(N)) {
        const DkPoint<N> d = dkCurvature<N>(g, p.xi, p.eta, false);
        const HalfRows<3, N> B = d.B.lazyProduct(T);
        addPoint<3, 3 * N>(K, B, Matrix3d(p.w * d.detJ * Db));
    }
    return K;
}

// One plate theory for both node counts, so that a mesh of Shell3s and Shell4s is one plate.
bool usesDiscreteKirchhoff(const ShellOptions& o)
{
    return o.thinPlate;
}

template <int N>
HalfMatrix<N> bendingStiffness(const ShellGeometry& g, const ShellMaterial& m, double t, const ShellOptions& o)
{
    if (!usesDiscreteKirchhoff(o))
        return mitcStiffness<N>(g, m, t);
    return dkStiffness<N>(g, m, t);
}

// Runs f with the node count as a compile-time constant.
template <class F>
auto byNodeCount(const ShellGeometry& g, F&& f)
{
    if (g.n == 4)
        return f(std::integral_constant<int, 4> {});
    if (g.n == 3)
        return f(std::integral_constant<int, 3> {});
    throw ElementError("a shell has 3 or 4 nodes");
}

template <int N>
MatrixXd stiffness(const ShellGeometry& g, const ShellMaterial& m, double t, const ShellOptions& o)
{
    const MembraneParts<N> mem = membraneStiffness<N>(g, m, t, o);
    return globalStiffness<N>(g, mem.K, bendingStiffness<N>(g, m, t, o));
}

template <int N>
VectorXd thermalLoad(const ShellGeometry& g, const ShellMaterial& m, double t, double dT)
{
    const Matrix3d D = membraneRigidity(m, t);
    const Vector3d s0 = D * Vector3d(1, 1, 0) * (m.alpha * dT);
    const CentreJacobian c0 = centreJacobian(g);
    HalfVector<N> fm = HalfVector<N>::Zero();
    for (const Point& p : areaRule(N)) {
        const MembraneB<N> b = membraneB<N>(g, p.xi, p.eta, c0);
        fm.noalias() += p.w * b.detJ * b.B.transpose() * s0;
    }
    // The incompatible modes integrate to zero strain, so they take no thermal load.
    return Transformation(g).applyTransposed(joinLocal<N>(fm, HalfVector<N>::Zero()));
}

template <int N>
ShellStressValues stresses(const ShellGeometry& g, const ShellMaterial& m, double t, const ShellOptions& o,
                           const VectorXd& ue, const VectorXd& fe, double dT, VectorXd* nodalForces)
{
    ShellStressValues out {};
    const Transformation T(g);
    const MembraneParts<N> mem = membraneStiffness<N>(g, m, t, o);
    const HalfMatrix<N> Kb = bendingStiffness<N>(g, m, t, o);
    HalfVector<N> um, ub;
    splitLocal<N>(T.apply(ue), um, ub);
    Eigen::Vector4d alpha = Eigen::Vector4d::Zero();
    if (mem.modes)
        alpha = mem.alphaU * um + mem.alphaT * (m.alpha * dT);

    const Matrix3d Dm = membraneRigidity(m, t);
    const Matrix3d Db = bendingRigidity(m, t);
    const Eigen::Matrix2d Ds = elementShearRigidity<N>(g, m, t);
    const Vector3d eps0 = Vector3d(1, 1, 0) * (m.alpha * dT);
    const CentreJacobian c0 = centreJacobian(g);
    const bool dk = usesDiscreteKirchhoff(o);
    // Rotations at the 2n nodes of the discrete Kirchhoff field, once per element.
    Eigen::Matrix<double, 4 * N, 1> beta = Eigen::Matrix<double, 4 * N, 1>::Zero();
    if (dk)
        beta.noalias() = dkRotationMap<N>(g) * ub;
    std::optional<MitcTying<N>> tying;
    if (!dk)
        tying.emplace(g);

    for (int pnt = 0; pnt <= N; ++pnt) {
        double xi, eta;
        if (pnt == 0)
            centreCoords(N, xi, eta);
        else
            cornerCoords(N, pnt - 1, xi, eta);
        const MembraneB<N> b = membraneB<N>(g, xi, eta, c0);
        Vector3d eps = b.B * um;
        if (mem.modes)
            eps += b.G * alpha;
        const Vector3d F = Dm * (eps - eps0);
        Vector3d M = Vector3d::Zero();
        double Vx = 0, Vy = 0;
        if (dk) {
            const DkPoint<N> d = dkCurvature<N>(g, xi, eta, true);
            M = -Db * (d.B * beta);
            const Eigen::Matrix<double, 6, 1> dk6 = d.dB * beta;
            // Gradients of M = -Db k; V = -(Mx,x + Mxy,y, Mxy,x + My,y).
            const Vector3d Mx = -Db * Vector3d(dk6(0), dk6(2), dk6(4));
            const Vector3d My = -Db * Vector3d(dk6(1), dk6(3), dk6(5));
            Vx = -(Mx(0) + My(2));
            Vy = -(Mx(2) + My(1));
        } else {
            M = -Db * (mitcCurvature<N>(g, xi, eta, nullptr) * ub);
            const Eigen::Vector2d Vq = Ds * (mitcShear<N>(g, *tying, xi, eta) * ub);
            Vx = Vq(0);
            Vy = Vq(1);
        }
        for (int k = 0; k < 3; ++k)
            out[shellstress::Membrane + 3 * pnt + k] = F(k);
        double* bend = &out[shellstress::Bending + 5 * pnt];
        bend[0] = M(0);
        bend[1] = M(1);
        bend[2] = M(2);
        bend[3] = Vx;
        bend[4] = Vy;
        for (int layer = 0; layer < 2; ++layer) {
            const double sgn = layer == 0 ? -1 : 1;
            double* s = &out[(layer == 0 ? shellstress::Top : shellstress::Bottom) + 6 * pnt];
            s[0] = F(0) / t + sgn * 6 * M(0) / (t * t);
            s[1] = F(1) / t + sgn * 6 * M(1) / (t * t);
            s[2] = 0;
            s[3] = F(2) / t + sgn * 6 * M(2) / (t * t);
            s[4] = Vy / t;
            s[5] = Vx / t;
        }
    }

    // Nodal resultants: element end forces K u - f, turned into local axes at each node.
    const HalfVector<N> fm = mem.K * um, fb = Kb * ub;
    ElemVector r = T.applyTransposed(joinLocal<N>(fm, fb));
    if (fe.size() == r.size())
        r -= fe;
    if (nodalForces)
        *nodalForces = r;
    for (int i = 0; i < N; ++i) {
        const Vector3d F = g.R * r.segment<3>(6 * i);
        const Vector3d Mo = g.R * r.segment<3>(6 * i + 3);
        out[shellstress::NodalFxy + 2 * i] = F(0);
        out[shellstress::NodalFxy + 2 * i + 1] = F(1);
        out[shellstress::NodalFzM + 3 * i] = F(2);
        out[shellstress::NodalFzM + 3 * i + 1] = Mo(0);
        out[shellstress::NodalFzM + 3 * i + 2] = Mo(1);
    }
    return out;
}

void checkProperties(const ShellMaterial& m, double t) {
    if (!(t > 0)) throw ElementError("shell thickness must be positive");
    for (double f : m.factors)
        if (!(f > 0)) throw ElementError("stiffness modification factors must be positive");
    if (!(m.E > 0)) throw ElementError("modulus of elasticity must be positive");
    if (!(m.nu > -1 && m.nu < 0.5)) throw ElementError("Poisson's ratio must lie in (-1, 0.5)");
}

// Integral of each corner's shape function over the flat element.
std::array<double, 4> nodalAreas(const ShellGeometry& g) {
    std::array<double, 4> a{};
    for (const Point& p : areaRule(g.n)) {
        Shape s = cornerShape(g.n, p.xi, p.eta);
        const double w = p.w * jacobian(g, s).determinant();
        for (int i = 0; i < g.n; ++i) a[i] += w * s.N[i];
    }
    return a;
}

}  // namespace

// Throws only when the nodes span no plane: a distorted shell still has axes to show.
Matrix3d shellLocalAxes(const Vector3d* p, int n, double angle) {
    if (n != 3 && n != 4) throw ElementError("a shell has 3 or 4 nodes");
    Vector3d z = n == 4 ? Vector3d((p[2] - p[0]).cross(p[3] - p[1])) : Vector3d((p[1] - p[0]).cross(p[2] - p[0]));
    double size = 0;
    for (int i = 0; i < n; ++i) size = std::max(size, (p[(i + 1) % n] - p[i]).norm());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!((p[i] - p[j]).norm() > 1e-9 * size))
                throw ElementError("degenerate shell (nodes " + std::to_string(i + 1) + " and " +
                                   std::to_string(j + 1) + " coincide)");
    if (!(z.norm() > 1e-12 * size * size)) throw ElementError("degenerate shell (zero area)");
    z.normalize();
    Vector3d x = p[1] - p[0];
    x -= x.dot(z) * z;
    if (!(x.norm() > 1e-12 * size)) throw ElementError("degenerate shell (coincident nodes)");
    x.normalize();
    Vector3d y = z.cross(x);
    const double c = std::cos(angle), s = std::sin(angle);
    Vector3d xr = c * x + s * y;
    Vector3d yr = z.cross(xr);
    Matrix3d R;
    R.row(0) = xr.transpose();
    R.row(1) = yr.transpose();
    R.row(2) = z.transpose();
    return R;
}

ShellGeometry shellGeometry(const Vector3d* p, int n, double angle) {
    ShellGeometry g;
    g.n = n;
    g.R = shellLocalAxes(p, n, angle);
    double size = 0;
    for (int i = 0; i < n; ++i) size = std::max(size, (p[(i + 1) % n] - p[i]).norm());
    const Vector3d xr = g.R.row(0).transpose(), yr = g.R.row(1).transpose(), z = g.R.row(2).transpose();
    g.centre.setZero();
    for (int i = 0; i < n; ++i) g.centre += p[i];
    g.centre /= n;
    for (int i = 0; i < n; ++i) {
        Vector3d d = p[i] - g.centre;
        g.x[i] = d.dot(xr);
        g.y[i] = d.dot(yr);
        g.h[i] = d.dot(z);
    }
    double a = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        a += g.x[i] * g.y[j] - g.x[j] * g.y[i];
    }
    g.area = 0.5 * a;
    if (!(g.area > 1e-12 * size * size)) throw ElementError("degenerate shell (zero area)");
    if (n == 4) {
        // Convex: every corner turns the same way as the whole.
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4, k = (i + 3) % 4;
            const double cr = (g.x[j] - g.x[i]) * (g.y[k] - g.y[i]) - (g.y[j] - g.y[i]) * (g.x[k] - g.x[i]);
            if (!(cr > 1e-10 * size * size)) throw ElementError("distorted shell (not convex)");
        }
    }
    return g;
}

MatrixXd shellStiffness(const ShellGeometry& g, const ShellMaterial& m, double t,
                        const ShellOptions& o) {
    checkProperties(m, t);
    return byNodeCount(g, [&](auto n) { return stiffness<decltype(n)::value>(g, m, t, o); });
}

VectorXd shellLumpedMass(const ShellGeometry& g, double rho, double t) {
    const auto a = nodalAreas(g);
    VectorXd M = VectorXd::Zero(6 * g.n);
    for (int i = 0; i < g.n; ++i) {
        const double m = rho * t * a[i];
        const double r = m * t * t / 12;
        for (int k = 0; k < 3; ++k) {
            M(6 * i + k) = m;
            M(6 * i + 3 + k) = r;
        }
    }
    return M;
}

VectorXd shellSurfaceLoad(const ShellGeometry& g, int coordinateSystem, int direction,
                          double value) {
    if (coordinateSystem != 0 && coordinateSystem != 1)
        throw ElementError("shell load coordinate system must be local or global");
    if (direction < 0 || direction > 5) throw ElementError("shell load direction must be 0 to 5");
    Vector3d v = Vector3d::Zero();
    v(direction % 3) = value;
    if (coordinateSystem == 1) v = g.R * v;  // into local axes
    const auto a = nodalAreas(g);
    ElemVector fl = ElemVector::Zero(6 * g.n);
    const int off = direction < 3 ? 0 : 3;
    for (int i = 0; i < g.n; ++i) fl.segment<3>(6 * i + off) = a[i] * v;
    return Transformation(g).applyTransposed(fl);
}

VectorXd shellBodyLoad(const ShellGeometry& g, double t, const Vector3d& b) {
    const auto a = nodalAreas(g);
    const Vector3d bl = g.R * b;
    ElemVector fl = ElemVector::Zero(6 * g.n);
    for (int i = 0; i < g.n; ++i) fl.segment<3>(6 * i) = a[i] * t * bl;
    return Transformation(g).applyTransposed(fl);
}

VectorXd shellThermalLoad(const ShellGeometry& g, const ShellMaterial& m, double t, const ShellOptions&, double dT)
{
    checkProperties(m, t);
    return byNodeCount(g, [&](auto n) { return thermalLoad<decltype(n)::value>(g, m, t, dT); });
}

void checkShellSection(const ShellMaterial& m, double t) {
    checkProperties(m, t);
}

ShellStressValues shellStresses(const ShellGeometry& g, const ShellMaterial& m, double t,
                                const ShellOptions& o, const VectorXd& ue, const VectorXd& fe,
                                double dT, VectorXd* nodalForces) {
    checkProperties(m, t);
    return byNodeCount(g, [&](auto n) { return stresses<decltype(n)::value>(g, m, t, o, ue, fe, dT, nodalForces); });
}

MatrixXd shellGeometricStiffness(const ShellGeometry& g, const Vector3d& N) {
    const Eigen::Matrix2d S = (Eigen::Matrix2d() << N(0), N(2), N(2), N(1)).finished();
    Eigen::Matrix4d k = Eigen::Matrix4d::Zero();
    for (const Point& p : areaRule(g.n)) {
        const Shape s = cornerShape(g.n, p.xi, p.eta);
        const Matrix2d J = jacobian(g, s);
        const double detJ = J.determinant();
        const Matrix2d Ji = J.inverse();
        Eigen::Matrix<double, 2, 4> d = Eigen::Matrix<double, 2, 4>::Zero();
        for (int i = 0; i < g.n; ++i) d.col(i) = Ji * Eigen::Vector2d(s.dxi[i], s.deta[i]);
        k.noalias() += (p.w * detJ) * d.transpose() * S * d;
    }
    // The same for each global translation: the three local ones turn into them together.
    MatrixXd K = MatrixXd::Zero(6 * g.n, 6 * g.n);
    for (int i = 0; i < g.n; ++i)
        for (int j = 0; j < g.n; ++j)
            for (int c = 0; c < 3; ++c) K(6 * i + c, 6 * j + c) = 0.5 * (k(i, j) + k(j, i));
    return K;
}

}  // namespace fe
