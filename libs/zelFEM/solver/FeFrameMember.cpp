#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/FeFormat.h"
#include "libs/zelFEM/solver/FeBeamColumn.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {
namespace {

using Mat12 = Eigen::Matrix<double, 12, 12>;
using Vec12 = Eigen::Matrix<double, 12, 1>;
using Mat6 = Eigen::Matrix<double, 6, 6>;
using Vec6 = Eigen::Matrix<double, 6, 1>;
using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;

V3 ToV(const Vec3& a) { return V3(a[0], a[1], a[2]); }

M3 Skew(const V3& a) {
    M3 s;
    s << 0, -a.z(), a.y(), a.z(), 0, -a.x(), -a.y(), a.x(), 0;
    return s;
}

// Member loads in local axes along the flexible length.
struct PointLoadL {
    double a;
    V3 force, moment;
};
struct LineLoadL {
    double a, b;
    V3 q1, q2;  // force per length at a and b
    V3 m1, m2;  // moment per length
};

// Whether the model lets nodes turn about the given axis at all.
bool RotationFree(const Model& model, const Eigen::RowVector3d& axis) {
    for (int d = 0; d < 3; ++d)
        if (!model.suppressedDofs[3 + d] && std::abs(axis(d)) > 1e-9) return true;
    return false;
}

// Everything a member needs, worked out from the model once per call.
struct Setup {
    V3 xi, xj;  // member ends (node + offset)
    double L = 0;
    M3 R;       // rows: local axes
    double EA = 0, GAy = 0, GAz = 0, GJ = 0, EIy = 0, EIz = 0;
    bool truss = false;
    std::array<bool, 12> released{};
    int nReleased = 0;
    Mat12 B;     // local end displacements from global node displacements
    Mat12 k;     // local stiffness, unreleased
    Mat12 kc;    // with releases condensed
    Eigen::MatrixXd S;  // released DOFs from the others: u_r = S u + s0 (S: nr x 12)
    Eigen::MatrixXd krrInv;
    std::vector<int> rIdx;
    double alpha = 0;
};

Setup MakeSetup(const Model& model, int index, bool forStiffness = true) {
    const Member& m = model.members[index];
    Setup s;
    const Node& n1 = model.nodes[m.node1];
    const Node& n2 = model.nodes[m.node2];
    s.xi = ToV(n1.x) + ToV(m.offset1);
    s.xj = ToV(n2.x) + ToV(m.offset2);
    s.L = (s.xj - s.xi).norm();
    Vec3 a{s.xi.x(), s.xi.y(), s.xi.z()}, b{s.xj.x(), s.xj.y(), s.xj.z()};
    auto axes = MemberAxes(a, b, m.angle, model.options.verticalAxis);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.R(r, c) = axes[r][c];

    const Material& mat = model.materials[m.material];
    const Section& sec = model.sections[m.section];
    const auto& opt = model.options;
    std::array<double, 6> f{1, 1, 1, 1, 1, 1};
    double crack = 1;
    if (opt.applyModifiers) {
        f = m.modifiers;
        crack = m.crackingFactor > 0 ? m.crackingFactor : 1;
    }
    const double E = mat.E, G = mat.ShearModulus();
    s.alpha = mat.alpha;
    s.truss = m.truss;
    s.EA = E * sec.A * f[0];
    s.GJ = G * sec.J * f[3];
    s.EIy = E * sec.Iy * f[4] * crack;
    s.EIz = E * sec.Iz * f[5] * crack;
    if (opt.shearDeformation && !s.truss) {
        s.GAy = G * sec.Ay * f[1];
        s.GAz = G * sec.Az * f[2];
    }
    if (s.truss) {
        // Any bending stiffness serves: the pinned ends leave none of it in the member.
        double nominal = s.EA * s.L * s.L;
        if (!(s.EIy > 0)) s.EIy = nominal;
        if (!(s.EIz > 0)) s.EIz = nominal;
        if (!(s.GJ > 0)) s.GJ = nominal;
        for (int d : {3, 4, 5}) s.released[d] = true;
        s.released[10] = s.released[11] = true;
    } else {
        // A stiffness that acts only on DOFs the model suppresses may be missing (a plane
        // frame needs no torsional constant); any stand-in serves there.
        double nominal = s.EA * s.L * s.L;
        if (!(s.GJ > 0) && !RotationFree(model, s.R.row(0))) s.GJ = nominal;
        if (!(s.EIy > 0) && !RotationFree(model, s.R.row(1))) s.EIy = nominal;
        if (!(s.EIz > 0) && !RotationFree(model, s.R.row(2))) s.EIz = nominal;
        for (int d = 0; d < 6; ++d) {
            s.released[d] = m.release1[d];
            s.released[6 + d] = m.release2[d];
        }
    }
    if (!forStiffness) return s;

    // B = blockdiag(R) * offsets
    s.B.setZero();
    for (int e = 0; e < 2; ++e) {
        V3 o = ToV(e == 0 ? m.offset1 : m.offset2);
        M3 off = -Skew(o);
        int c0 = 6 * e;
        s.B.block<3, 3>(c0, c0) = s.R;
        s.B.block<3, 3>(c0, c0 + 3) = s.R * off;
        s.B.block<3, 3>(c0 + 3, c0 + 3) = s.R;
    }

    // Flexibility of the cantilever clamped at the start, loaded at the end.
    const double L = s.L;
    Mat6 C = Mat6::Zero();
    C(0, 0) = L / s.EA;
    C(1, 1) = L * L * L / (3 * s.EIz) + (s.GAy > 0 ? L / s.GAy : 0);
    C(1, 5) = C(5, 1) = L * L / (2 * s.EIz);
    C(5, 5) = L / s.EIz;
    C(2, 2) = L * L * L / (3 * s.EIy) + (s.GAz > 0 ? L / s.GAz : 0);
    C(2, 4) = C(4, 2) = -L * L / (2 * s.EIy);
    C(4, 4) = L / s.EIy;
    C(3, 3) = L / s.GJ;
    Mat6 Kjj = C.inverse();
    Mat6 Gam = Mat6::Identity();
    Gam.block<3, 3>(0, 3) = -Skew(V3(L, 0, 0));
    s.k.block<6, 6>(0, 0) = Gam.transpose() * Kjj * Gam;
    s.k.block<6, 6>(0, 6) = -Gam.transpose() * Kjj;
    s.k.block<6, 6>(6, 0) = -Kjj * Gam;
    s.k.block<6, 6>(6, 6) = Kjj;
    s.k = 0.5 * (s.k + s.k.transpose()).eval();

    for (int d = 0; d < 12; ++d)
        if (s.released[d]) s.rIdx.push_back(d);
    s.nReleased = static_cast<int>(s.rIdx.size());
    s.kc = s.k;
    if (s.nReleased) {
        const int nr = s.nReleased;
        Eigen::MatrixXd krr(nr, nr), kr(nr, 12);
        for (int i = 0; i < nr; ++i) {
            for (int j = 0; j < nr; ++j) krr(i, j) = s.k(s.rIdx[i], s.rIdx[j]);
            kr.row(i) = s.k.row(s.rIdx[i]);
        }
        Eigen::FullPivLU<Eigen::MatrixXd> lu(krr);
        lu.setThreshold(1e-10);
        if (lu.rank() < nr)
            throw Error("Member " + std::to_string(m.id) +
                        " is unstable: its end releases leave it free to turn about its own axis");
        s.krrInv = lu.inverse();
        s.S = -s.krrInv * kr;
        for (int i = 0; i < nr; ++i) s.S(i, s.rIdx[i]) = 0;  // released DOFs do not feed back
        s.kc = s.k - kr.transpose() * s.krrInv * kr;
        for (int d : s.rIdx) {
            s.kc.row(d).setZero();
            s.kc.col(d).setZero();
        }
        s.kc = 0.5 * (s.kc + s.kc.transpose()).eval();
    }
    if (s.truss) {
        // Exactly axial: what condensation leaves of the nominal bending is round-off.
        Mat12 t = Mat12::Zero();
        t(0, 0) = t(6, 6) = s.EA / L;
        t(0, 6) = t(6, 0) = -s.EA / L;
        s.kc = t;
    }
    return s;
}

// Unit vector of a load direction in local axes, and the intensity factor for projected loads.
V3 LoadDirection(const Setup& s, const ElementLoad& ld, double* factor) {
    int d = ld.direction % 3;
    V3 e = V3::Zero();
    e(d) = 1;
    *factor = 1;
    if (ld.axes == LoadAxes::Local) return e;
    if (ld.axes == LoadAxes::Projected && ld.direction < 3) {
        double c = s.R.row(0).dot(e);
        *factor = std::sqrt(std::max(0.0, 1 - c * c));
    }
    return s.R * e;
}

struct LocalLoads {
    std::vector<PointLoadL> points;
    std::vector<LineLoadL> lines;
    double thermalStrain = 0;
};

LocalLoads ToLocal(const Model& model, int index, const Setup& s,
                   std::span<const ElementLoad> loads, bool withThermal = true) {
    LocalLoads out;
    const Member& m = model.members[index];
    for (const ElementLoad& ld : loads) {
        switch (ld.kind) {
        case LoadKind::Gravity: {
            if (m.selfWeightExcluded) break;
            double w = model.materials[m.material].weightDensity * model.sections[m.section].A;
            V3 q = s.R * (w * ToV(ld.g));
            if (q.squaredNorm() > 0)
                out.lines.push_back({0, s.L, q, q, V3::Zero(), V3::Zero()});
            break;
        }
        case LoadKind::Point: {
            double f;
            V3 e = LoadDirection(s, ld, &f);
            double a = ld.relative ? ld.a * s.L : ld.a;
            if (a < -1e-9 * s.L || a > s.L * (1 + 1e-9))
                throw Error("Point load on member " + std::to_string(m.id) +
                            " lies outside the member");
            a = std::clamp(a, 0.0, s.L);
            PointLoadL p{a, V3::Zero(), V3::Zero()};
            if (ld.direction < 3)
                p.force = ld.v1 * e;
            else
                p.moment = ld.v1 * e;
            out.points.push_back(p);
            break;
        }
        case LoadKind::Line: {
            double f;
            V3 e = LoadDirection(s, ld, &f);
            double a = ld.relative ? ld.a * s.L : ld.a;
            double b = ld.relative ? ld.b * s.L : ld.b;
            double v1 = ld.v1 * f, v2 = ld.v2 * f;
            if (b < a) {
                std::swap(a, b);
                std::swap(v1, v2);
            }
            if (a < -1e-9 * s.L || b > s.L * (1 + 1e-9))
                throw Error("Line load on member " + std::to_string(m.id) +
                            " reaches beyond the member");
            a = std::clamp(a, 0.0, s.L);
            b = std::clamp(b, 0.0, s.L);
            if (b - a <= 1e-12 * s.L) break;
            LineLoadL l{a, b, V3::Zero(), V3::Zero(), V3::Zero(), V3::Zero()};
            if (ld.direction < 3) {
                l.q1 = v1 * e;
                l.q2 = v2 * e;
            } else {
                l.m1 = v1 * e;
                l.m2 = v2 * e;
            }
            out.lines.push_back(l);
            break;
        }
        case LoadKind::Thermal:
            if (withThermal) out.thermalStrain += s.alpha * ld.v1;
            break;
        default:
            break;
        }
    }
    return out;
}

// Internal forces at x (force and moment that the part beyond x exerts on the part before it),
// from the forces fi acting on the member at its start.
void SectionForces(const LocalLoads& ll, const Vec6& fi, double x, double L, V3& F, V3& M) {
    const V3 e1(1, 0, 0);
    V3 sf = fi.head<3>();
    V3 sm = fi.tail<3>() + (-x * e1).cross(V3(fi.head<3>()));
    const bool atEnd = x >= L;
    for (const PointLoadL& p : ll.points) {
        if (p.a < x || (atEnd && p.a <= x)) {
            sf += p.force;
            sm += p.moment + ((p.a - x) * e1).cross(p.force);
        }
    }
    for (const LineLoadL& l : ll.lines) {
        if (l.a >= x) continue;
        double c = std::min(l.b, x);
        double t = c - l.a;
        double len = l.b - l.a;
        V3 kq = (l.q2 - l.q1) / len, km = (l.m2 - l.m1) / len;
        V3 rq = l.q1 * t + kq * t * t / 2;
        V3 rm = l.m1 * t + km * t * t / 2;
        V3 mq = l.q1 * t * t / 2 + kq * t * t * t / 3 + (l.a - x) * rq;  // integral of (s - x) q
        sf += rq;
        sm += rm + e1.cross(mq);
    }
    F = -sf;
    M = -sm;
}

// The couples among a member's loads alone: with shear deformation their share of the moment
// strains no shear (the shear force is the slope of the rest).
LocalLoads CouplesOf(const LocalLoads& ll) {
    LocalLoads c;
    for (const auto& p : ll.points)
        if (p.moment.squaredNorm() > 0) c.points.push_back({p.a, V3::Zero(), p.moment});
    for (const auto& l : ll.lines)
        if (l.m1.squaredNorm() + l.m2.squaredNorm() > 0) c.lines.push_back({l.a, l.b, V3::Zero(), V3::Zero(), l.m1, l.m2});
    return c;
}

// Displacement and rotation at x of the member with its start held (no rigid-body motion),
// under the start forces fi and the loads.
void Deformation(const Setup& s, const LocalLoads& ll, const Vec6& fi, double x, V3& u, V3& th) {
    u.setZero();
    th.setZero();
    if (x <= 0) return;
    std::vector<double> bp{0, x};
    for (const auto& p : ll.points)
        if (p.a > 0 && p.a < x) bp.push_back(p.a);
    for (const auto& l : ll.lines) {
        if (l.a > 0 && l.a < x) bp.push_back(l.a);
        if (l.b > 0 && l.b < x) bp.push_back(l.b);
    }
    std::sort(bp.begin(), bp.end());
    static const double gp[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    V3 curv = V3::Zero();   // integral of kappa
    V3 curvX = V3::Zero();  // integral of (x - t) kappa
    V3 strain = V3::Zero(); // integral of eps e1 + gamma
    for (size_t i = 0; i + 1 < bp.size(); ++i) {
        double t0 = bp[i], t1 = bp[i + 1];
        if (t1 - t0 <= 0) continue;
        double h = (t1 - t0) / 2, mid = (t0 + t1) / 2;
        for (int g = 0; g < 3; ++g) {
            double t = mid + h * gp[g];
            // Inside a piece no point load is passed, so the side taken at t does not matter.
            V3 F, M;
            SectionForces(ll, fi, t, s.L, F, M);
            V3 kappa(M.x() / s.GJ, M.y() / s.EIy, M.z() / s.EIz);
            V3 eps(F.x() / s.EA + ll.thermalStrain, s.GAy > 0 ? F.y() / s.GAy : 0,
                   s.GAz > 0 ? F.z() / s.GAz : 0);
            double w = gw[g] * h;
            curv += w * kappa;
            curvX += w * (x - t) * kappa;
            strain += w * eps;
        }
    }
    th = curv;
    u = strain + curvX.cross(V3(1, 0, 0));
}

// Forces on the member at its start when its far end is free and its start clamped.
Vec6 CantileverReaction(const LocalLoads& ll) {
    const V3 e1(1, 0, 0);
    V3 f = V3::Zero(), m = V3::Zero();
    for (const auto& p : ll.points) {
        f += p.force;
        m += p.moment + (p.a * e1).cross(p.force);
    }
    for (const auto& l : ll.lines) {
        double t = l.b - l.a;
        V3 rq = (l.q1 + l.q2) * t / 2;
        V3 rm = (l.m1 + l.m2) * t / 2;
        V3 kq = (l.q2 - l.q1) / t;
        V3 mq = l.q1 * t * t / 2 + kq * t * t * t / 3 + l.a * rq;  // integral of s q
        f += rq;
        m += rm + e1.cross(mq);
    }
    Vec6 r;
    r << -f, -m;
    return r;
}

// Fixed-end forces (on the member, local axes, both ends clamped), before releases.
Vec12 FixedEndForces(const Setup& s, const LocalLoads& ll) {
    Vec12 f0 = Vec12::Zero();
    if (ll.points.empty() && ll.lines.empty() && ll.thermalStrain == 0) return f0;
    Vec6 fc = CantileverReaction(ll);
    V3 u, th;
    Deformation(s, ll, fc, s.L, u, th);
    Vec6 d0;
    d0 << u, th;
    Vec6 fj = -s.k.block<6, 6>(6, 6) * d0;
    // Equilibrium of the whole member gives the start.
    const V3 e1(1, 0, 0);
    V3 Fj = fj.head<3>(), Mj = fj.tail<3>();
    V3 Fi = fc.head<3>() - Fj;
    V3 Mi = fc.tail<3>() - Mj - (s.L * e1).cross(Fj);
    f0 << Fi, Mi, Fj, Mj;
    return f0;
}

// Fixed-end forces with the releases taken into account, and the part of the released DOFs'
// displacements that the loads cause.
void ReleasedFixedEnd(const Setup& s, const Vec12& f0, Vec12& f0c, Eigen::VectorXd& s0) {
    f0c = f0;
    s0.setZero(s.nReleased);
    if (!s.nReleased) return;
    Eigen::VectorXd fr(s.nReleased);
    for (int i = 0; i < s.nReleased; ++i) fr(i) = f0(s.rIdx[i]);
    s0 = -s.krrInv * fr;
    Eigen::MatrixXd kr(s.nReleased, 12);
    for (int i = 0; i < s.nReleased; ++i) kr.row(i) = s.k.row(s.rIdx[i]);
    f0c = f0 + kr.transpose() * s0;
    for (int d : s.rIdx) f0c(d) = 0;
}

Vec12 ToVec12(const Eigen::VectorXd& v) {
    Vec12 r;
    for (int i = 0; i < 12; ++i) r(i) = v(i);
    return r;
}

// The two bending planes of a member: the transverse DOF and the rotation at the start (the
// end's are 6 on), the sign that turns the rotation into the slope of the deflection, and the
// bending moment in the plane's convention (EI w'' = M) from a section's moment.
struct Plane {
    int v, r;
    double sign;
};
constexpr Plane kPlanes[2] = {{1, 5, 1}, {2, 4, -1}};
double PlaneEI(const Setup& s, int p) { return p == 0 ? s.EIz : s.EIy; }
double PlaneGA(const Setup& s, int p) { return p == 0 ? s.GAy : s.GAz; }
double PlaneMoment(const V3& M, int p) { return p == 0 ? M.z() : -M.y(); }

// The member under its axial force N: its bending stiffness, fixed-end forces and released
// DOFs those of the beam-column (`BeamColumnPlane`), its axial and torsional parts as without
// N. Not ok for a truss member, or where the releases leave the member free to bend at N (a
// strut between hinges at its own buckling load): the cubic geometric stiffness stands in.
struct AxialLoaded {
    bool ok = false;
    Mat12 k;   // unreleased
    Vec12 f0;  // fixed-end forces, unreleased
    Mat12 kc;  // releases condensed
    Vec12 f0c;
    Eigen::MatrixXd S;  // released DOFs from the others
    Eigen::VectorXd s0;
};

// The loads' moments in both planes on the member held at its ends by hinges, at the rule's
// points, and the shears those hinges take (start and end, in each plane).
struct HingedLoads {
    std::vector<RulePoint> rule;
    std::array<std::vector<double>, 2> m;
    std::array<std::vector<double>, 2> couples;  // the couples' share of m
    // m less its couples' share just inside the start and the end
    std::array<std::array<double, 2>, 2> ends{};
    std::array<std::array<double, 2>, 2> shear{};
};

HingedLoads HingedMoments(const Setup& s, const LocalLoads& ll, double step) {
    HingedLoads h;
    const double L = s.L;
    const Vec6 fc = CantileverReaction(ll);
    // Moments about the start of the loads balanced by end shears alone.
    const double fjy = fc(5) / L, fjz = -fc(4) / L;
    h.shear[0] = {fc(1) - fjy, fjy};
    h.shear[1] = {fc(2) - fjz, fjz};
    Vec6 fi = Vec6::Zero();
    fi(1) = h.shear[0][0];
    fi(2) = h.shear[1][0];
    std::vector<double> breaks;
    for (const auto& pl : ll.points) breaks.push_back(pl.a);
    for (const auto& l : ll.lines) {
        breaks.push_back(l.a);
        breaks.push_back(l.b);
    }
    h.rule = StationRule({0, L}, breaks, step);
    for (int q = 0; q < 2; ++q) {
        h.m[q].resize(h.rule.size());
        h.couples[q].resize(h.rule.size());
    }
    const LocalLoads couples = CouplesOf(ll);
    V3 F, M, Fc, Mc;
    for (size_t p = 0; p < h.rule.size(); ++p) {
        SectionForces(ll, fi, h.rule[p].t, L, F, M);
        SectionForces(couples, Vec6::Zero(), h.rule[p].t, L, Fc, Mc);
        for (int q = 0; q < 2; ++q) {
            h.m[q][p] = PlaneMoment(M, q);
            h.couples[q][p] = PlaneMoment(Mc, q);
        }
    }
    const double inside = 1e-12 * L;
    for (int e = 0; e < 2; ++e) {
        SectionForces(ll, fi, e == 0 ? inside : L - inside, L, F, M);
        SectionForces(couples, Vec6::Zero(), e == 0 ? inside : L - inside, L, Fc, Mc);
        for (int q = 0; q < 2; ++q) h.ends[q][e] = PlaneMoment(M, q) - PlaneMoment(Mc, q);
    }
    return h;
}

bool CondenseReleases(const Setup& s, const Mat12& k, const Vec12& f0, AxialLoaded& a) {
    a.kc = k;
    a.f0c = f0;
    a.s0.setZero(s.nReleased);
    if (!s.nReleased) return true;
    const int nr = s.nReleased;
    Eigen::MatrixXd krr(nr, nr), kr(nr, 12);
    Eigen::VectorXd fr(nr);
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < nr; ++j) krr(i, j) = k(s.rIdx[i], s.rIdx[j]);
        kr.row(i) = k.row(s.rIdx[i]);
        fr(i) = f0(s.rIdx[i]);
    }
    Eigen::FullPivLU<Eigen::MatrixXd> lu(krr);
    lu.setThreshold(1e-10);
    if (lu.rank() < nr) return false;
    const Eigen::MatrixXd inv = lu.inverse();
    a.S = -inv * kr;
    for (int i = 0; i < nr; ++i) a.S(i, s.rIdx[i]) = 0;
    a.s0 = -inv * fr;
    a.kc = k - kr.transpose() * inv * kr;
    a.f0c = f0 + kr.transpose() * a.s0;
    for (int d : s.rIdx) {
        a.kc.row(d).setZero();
        a.kc.col(d).setZero();
        a.f0c(d) = 0;
    }
    a.kc = 0.5 * (a.kc + a.kc.transpose()).eval();
    return true;
}

// End slopes against the chord from a plane's DOFs (v1, r1, v2, r2).
Eigen::Matrix<double, 2, 4> EndSlopes(const Plane& pl, double L) {
    Eigen::Matrix<double, 2, 4> T;
    T << 1 / L, pl.sign, -1 / L, 0, 1 / L, 0, -1 / L, pl.sign;
    return T;
}

std::array<int, 4> PlaneDofs(const Plane& pl) { return {pl.v, pl.r, pl.v + 6, pl.r + 6}; }

// The beam-column's stiffness on a plane's DOFs, with the string N / L of its chord.
Eigen::Matrix4d PlaneStiffness(const BeamColumnPlane& bc, const Plane& pl, double N, double L) {
    const double b11 = (bc.Ka() + bc.Ks()) / 2, b12 = (bc.Ka() - bc.Ks()) / 2;
    const Eigen::Matrix<double, 2, 4> T = EndSlopes(pl, L);
    Eigen::Matrix2d kb;
    kb << b11, b12, b12, b11;
    Eigen::Matrix4d kp = T.transpose() * kb * T;
    const double string[4] = {N / L, 0, -N / L, 0};
    for (int i : {0, 2})
        for (int j = 0; j < 4; ++j) kp(i, j) += (i == 0 ? 1 : -1) * string[j];
    return kp;
}

bool TranslationFree(const Model& model, const Eigen::RowVector3d& direction) {
    for (int d = 0; d < 3; ++d)
        if (!model.suppressedDofs[d] && std::abs(direction(d)) > 1e-9) return true;
    return false;
}

// Whether the member buckles at N between its nodes, with them held: in a plane it can bend in
// (one the model does not suppress), at or past the member's buckling clamped at both ends, or
// where the DOFs its releases free lose their stiffness (the pencil of their block at N and
// without N has an eigenvalue at or below 0). Such a mode moves no node, so the structure's
// factorisation cannot see it, and the member's stiffness past it is finite and wrong.
bool BucklesBetweenItsNodes(const Model& model, const Setup& s, double N) {
    if (s.truss || !(N < 0)) return false;
    for (int q = 0; q < 2; ++q) {
        const Plane& pl = kPlanes[q];
        const Eigen::RowVector3d across = s.R.row(pl.v), axis = s.R.row(q == 0 ? 2 : 1);
        if (!TranslationFree(model, across) && !RotationFree(model, axis)) continue;
        const BeamColumnPlane bc(PlaneEI(s, q), PlaneGA(s, q), N, s.L);
        if (bc.ClampedBuckled()) return true;
        if (!bc.Finite()) continue;
        const std::array<int, 4> idx = PlaneDofs(pl);
        std::vector<int> freed;
        for (int i = 0; i < 4; ++i)
            if (s.released[idx[i]]) freed.push_back(i);
        if (freed.empty()) continue;
        const Eigen::Matrix4d kp = PlaneStiffness(bc, pl, N, s.L);
        const int n = static_cast<int>(freed.size());
        Eigen::MatrixXd at(n, n), without(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                at(i, j) = kp(freed[i], freed[j]);
                without(i, j) = s.k(idx[freed[i]], idx[freed[j]]);
            }
        const Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> pencil(at, without, Eigen::EigenvaluesOnly);
        if (pencil.info() != Eigen::Success || !(pencil.eigenvalues().minCoeff() > 1e-9)) return true;
    }
    return false;
}

AxialLoaded MakeAxialLoaded(const Setup& s, const LocalLoads* ll, double N) {
    AxialLoaded a;
    if (s.truss) return a;
    const double L = s.L;
    a.k = s.k;
    a.f0 = ll ? FixedEndForces(s, *ll) : Vec12::Zero();
    const bool loaded = ll && (!ll->points.empty() || !ll->lines.empty());
    HingedLoads hinged;
    for (int q = 0; q < 2; ++q) {
        const Plane& pl = kPlanes[q];
        const BeamColumnPlane bc(PlaneEI(s, q), PlaneGA(s, q), N, L);
        if (!bc.Finite()) return a;
        const Eigen::Matrix<double, 2, 4> T = EndSlopes(pl, L);
        const Eigen::Matrix4d kp = PlaneStiffness(bc, pl, N, L);
        const std::array<int, 4> idx = PlaneDofs(pl);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) a.k(idx[i], idx[j]) = kp(i, j);
        if (!loaded) continue;
        if (hinged.rule.empty()) {
            double step = L / 4;
            for (int r = 0; r < 2; ++r)
                step = std::min(step, BeamColumnPlane(PlaneEI(s, r), PlaneGA(s, r), N, L).RuleStep());
            hinged = HingedMoments(s, *ll, step);
        }
        const auto m = bc.FixedEndMoments(hinged.rule, hinged.m[q], hinged.couples[q], hinged.ends[q][0],
                                          hinged.ends[q][1]);
        const Eigen::Vector4d fp = T.transpose() * Eigen::Vector2d(m[0], m[1]);
        a.f0(idx[0]) = hinged.shear[q][0] + fp(0);
        a.f0(idx[1]) = fp(1);
        a.f0(idx[2]) = hinged.shear[q][1] + fp(2);
        a.f0(idx[3]) = fp(3);
    }
    a.ok = CondenseReleases(s, a.k, a.f0, a);
    return a;
}

// Stations under P-Delta: the member's own bending, as the beam-column has it. The end forces
// are turned onto the chord (the share N psi of the end shears that the axial force takes as
// the member turns is not bending); the first-order moments of those forces and of the loads
// along the member act with the axial force on the deflection w from the chord, which leaves
// the ends with the slopes the analysis found (`BeamColumnPlane::Deflections`, shear
// deformation with the axial force on it included). A bar hinged at both ends with nothing
// along it thus reads no moment and no deflection, however it turns.
void OwnBendingStations(const Setup& s, const LocalLoads& ll, const Vec6& fi, const Vec12& ul, double N,
                        ElementResult& out) {
    const double L = s.L;
    const V3 ui = ul.segment<3>(0), uj = ul.segment<3>(6);
    const V3 chord = (uj - ui) / L;
    Vec6 fc = fi;
    fc(1) += N * chord.y();
    fc(2) += N * chord.z();

    const size_t ns = out.stations.size();
    std::vector<double> xs(ns);
    for (size_t i = 0; i < ns; ++i) xs[i] = (i + 1 == ns) ? L : L * i / (ns - 1);
    std::vector<double> breaks;
    for (const auto& p : ll.points) breaks.push_back(p.a);
    for (const auto& l : ll.lines) {
        breaks.push_back(l.a);
        breaks.push_back(l.b);
    }
    const bool bends = !s.truss;
    std::array<BeamColumnPlane, 2> planes{BeamColumnPlane(s.EIz, s.GAy, N, L), BeamColumnPlane(s.EIy, s.GAz, N, L)};
    const double step = std::min(planes[0].RuleStep(), planes[1].RuleStep());
    const std::vector<RulePoint> rule = StationRule(xs, breaks, step);
    const LocalLoads couples = CouplesOf(ll);
    auto momentsAt = [&](double x, V3& F, V3& M, double* m, double* mc) {
        V3 Fc, Mc;
        SectionForces(ll, fc, x, L, F, M);
        SectionForces(couples, Vec6::Zero(), x, L, Fc, Mc);
        for (int q = 0; q < 2; ++q) {
            m[q] = PlaneMoment(M, q);
            mc[q] = PlaneMoment(Mc, q);
        }
    };
    auto perPlane = [](size_t n) { return std::array<std::vector<double>, 2>{std::vector<double>(n), std::vector<double>(n)}; };
    std::array<std::vector<double>, 2> mRule = perPlane(rule.size()), mcRule = perPlane(rule.size());
    std::vector<double> strain(rule.size());
    for (size_t p = 0; p < rule.size(); ++p) {
        V3 F, M;
        double m[2], mc[2];
        momentsAt(rule[p].t, F, M, m, mc);
        for (int q = 0; q < 2; ++q) {
            mRule[q][p] = m[q];
            mcRule[q][p] = mc[q];
        }
        strain[p] = F.x() / s.EA + ll.thermalStrain;
    }
    std::vector<V3> F(ns), M0(ns);
    std::array<std::vector<double>, 2> mSt = perPlane(ns), mcSt = perPlane(ns);
    for (size_t i = 0; i < ns; ++i) {
        double m[2], mc[2];
        momentsAt(xs[i], F[i], M0[i], m, mc);
        for (int q = 0; q < 2; ++q) {
            mSt[q][i] = m[q];
            mcSt[q][i] = mc[q];
        }
    }
    std::array<std::vector<double>, 2> w{std::vector<double>(ns, 0.0), std::vector<double>(ns, 0.0)};
    if (bends)
        for (int q = 0; q < 2; ++q) {
            const Plane& pl = kPlanes[q];
            const double psi = chord(pl.v);
            w[q] = planes[q].Deflections(xs, rule, mRule[q], mSt[q], mcRule[q], mcSt[q], pl.sign * ul(pl.r) - psi,
                                         pl.sign * ul(pl.r + 6) - psi);
        }
    // Axial strain to each station.
    std::vector<double> strainTo(ns, 0.0);
    for (size_t i = 1, p = 0; i < ns; ++i) {
        strainTo[i] = strainTo[i - 1];
        for (; p < rule.size() && rule[p].interval == static_cast<int>(i); ++p) strainTo[i] += rule[p].w * strain[p];
    }
    for (size_t i = 0; i < ns; ++i) {
        const double x = xs[i];
        Station& st = out.stations[i];
        st.x = x;
        const V3 wv(0, w[0][i], w[1][i]);
        const V3 M(M0[i].x(), M0[i].y() - N * wv.z(), M0[i].z() + N * wv.y());
        V3 d = ui + x * chord + wv;
        d.x() = ui.x() + strainTo[i];
        for (int c = 0; c < 3; ++c) {
            st.force[c] = F[i](c);
            st.force[3 + c] = M(c);
            st.disp[c] = d(c);
        }
    }
}
}  // namespace

std::array<Vec3, 3> MemberAxes(const Vec3& x1, const Vec3& x2, double angle, int verticalAxis) {
    V3 ex = ToV(x2) - ToV(x1);
    double L = ex.norm();
    ex /= L > 0 ? L : 1;
    V3 up = V3::Zero();
    up(verticalAxis == 1 ? 1 : 2) = 1;
    V3 ey;
    if (ex.cross(up).norm() < 1e-6) {
        ey = V3(1, 0, 0);  // vertical member
        ey = (ey - ex.dot(ey) * ex).normalized();
    } else {
        ey = (up - ex.dot(up) * ex).normalized();
    }
    V3 ez = ex.cross(ey);
    if (angle != 0) {
        double c = std::cos(angle), sn = std::sin(angle);
        V3 y2 = c * ey + sn * ez;
        V3 z2 = -sn * ey + c * ez;
        ey = y2;
        ez = z2;
    }
    return {Vec3{ex.x(), ex.y(), ex.z()}, Vec3{ey.x(), ey.y(), ey.z()},
            Vec3{ez.x(), ez.y(), ez.z()}};
}

FrameMember::FrameMember(int memberIndex, const Model& model)
    : index_(memberIndex), id_(model.members[memberIndex].id),
      nodes_{model.members[memberIndex].node1, model.members[memberIndex].node2},
      behaviour_(model.members[memberIndex].behaviour) {}

void FrameMember::Check(const Model& model) const {
    const Member& m = model.members[index_];
    const std::string who = "Member " + std::to_string(m.id);
    const int nn = static_cast<int>(model.nodes.size());
    if (m.node1 < 0 || m.node1 >= nn || m.node2 < 0 || m.node2 >= nn)
        throw Error(who + " refers to a node that does not exist");
    if (m.material < 0 || m.material >= static_cast<int>(model.materials.size()))
        throw Error(who + " has no material");
    if (m.section < 0 || m.section >= static_cast<int>(model.sections.size()))
        throw Error(who + " has no section");
    Setup s = MakeSetup(model, index_, false);
    const Node& n1 = model.nodes[m.node1];
    const Node& n2 = model.nodes[m.node2];
    double span = (ToV(n1.x) - ToV(n2.x)).norm() + ToV(m.offset1).norm() + ToV(m.offset2).norm();
    if (!std::isfinite(s.L) || !std::isfinite(span))
        throw Error(who + " is too long: its length is not a finite number (check its nodes and offsets)", n1.id);
    if (!(s.L > 1e-9 * span) || !(s.L > 0))
        throw Error(who + " has zero length", n1.id);
    const Material& mat = model.materials[m.material];
    const Section& sec = model.sections[m.section];
    if (!(mat.E > 0)) throw Error(who + ": material " + std::to_string(mat.id) + " has no modulus of elasticity");
    if (!(sec.A > 0)) throw Error(who + ": section " + std::to_string(sec.id) + " has no area");
    if (!m.truss) {
        auto axes = MemberAxes(n1.x, n2.x, m.angle, model.options.verticalAxis);
        auto row = [&](int k) { return Eigen::RowVector3d(axes[k][0], axes[k][1], axes[k][2]); };
        if (!(sec.J > 0) && RotationFree(model, row(0)))
            throw Error(who + ": section " + std::to_string(sec.id) + " has no torsional constant");
        if ((!(sec.Iy > 0) && RotationFree(model, row(1))) || (!(sec.Iz > 0) && RotationFree(model, row(2))))
            throw Error(who + ": section " + std::to_string(sec.id) + " has no moment of inertia");
    }
    if (!m.truss && !(mat.ShearModulus() > 0)) {
        // E is positive: Poisson's ratio makes E / (2 (1 + nu)) negative, or too small to hold.
        const std::string nu = FeFormat("%g", mat.nu);
        throw Error(who + ": material " + std::to_string(mat.id) + " has no shear modulus: its Poisson's ratio " + nu
                    + (mat.nu <= -1 ? " is not above -1" : " is not below 0.5"));
    }
}

void FrameMember::Stiffness(const Model& model, unsigned state, Eigen::MatrixXd& k) const {
    if (state) {
        k.setZero(12, 12);
        return;
    }
    Setup s = MakeSetup(model, index_);
    k = s.B.transpose() * s.kc * s.B;
}

namespace {

// Geometric stiffness in local axes for the axial force N (tension positive), releases applied.
Mat12 LocalGeometric(const Setup& s, double N) {
    const double L = s.L;
    Mat12 g = Mat12::Zero();
    if (s.truss) {
        for (int d : {1, 2}) {
            g(d, d) = g(d + 6, d + 6) = N / L;
            g(d, d + 6) = g(d + 6, d) = -N / L;
        }
        return g;
    }
    const double c = N / (30 * L);
    const double base[4][4] = {{36, 3 * L, -36, 3 * L},
                               {3 * L, 4 * L * L, -3 * L, -L * L},
                               {-36, -3 * L, 36, -3 * L},
                               {3 * L, -L * L, -3 * L, 4 * L * L}};
    const int vIdx[4] = {1, 5, 7, 11};  // v, rz
    const int wIdx[4] = {2, 4, 8, 10};  // w, ry (ry enters with the opposite sign)
    const double wSign[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            g(vIdx[i], vIdx[j]) += c * base[i][j];
            g(wIdx[i], wIdx[j]) += c * base[i][j] * wSign[i] * wSign[j];
        }
    if (s.nReleased) {
        // Released rotations follow the member's own stiffness.
        Mat12 P = Mat12::Identity();
        for (int i = 0; i < s.nReleased; ++i) P.row(s.rIdx[i]) = s.S.row(i);
        g = (P.transpose() * g * P).eval();
    }
    return g;
}

double AxialForce(const ElementResult& r) { return (r.endForces[6] - r.endForces[0]) / 2; }

}  // namespace

bool FrameMember::GeometricStiffness(const Model& model, const ElementResult& previous,
                                     Eigen::MatrixXd& kg) const {
    if (previous.endForces.size() != 12 || previous.state) return false;
    Setup s = MakeSetup(model, index_);
    const double N = AxialForce(previous);
    // A tension-only member in compression goes out of action: it never stands buckled.
    if (behaviour_ != Behaviour::TensionOnly && BucklesBetweenItsNodes(model, s, N))
        throw Error("The structure is unstable at member " + std::to_string(id_), model.nodes[nodes_[0]].id);
    const AxialLoaded a = MakeAxialLoaded(s, nullptr, N);
    kg = s.B.transpose() * (a.ok ? Mat12(a.kc - s.kc) : LocalGeometric(s, N)) * s.B;
    return true;
}

bool FrameMember::GeometricLoadVector(const Model& model, const ElementResult& previous,
                                      std::span<const ElementLoad> loads, Eigen::VectorXd& f) const {
    if (loads.empty() || previous.endForces.size() != 12 || previous.state) return false;
    Setup s = MakeSetup(model, index_);
    LocalLoads ll = ToLocal(model, index_, s, loads);
    if (ll.points.empty() && ll.lines.empty()) return false;
    const AxialLoaded a = MakeAxialLoaded(s, &ll, AxialForce(previous));
    if (!a.ok) return false;
    Vec12 f0c;
    Eigen::VectorXd s0;
    ReleasedFixedEnd(s, FixedEndForces(s, ll), f0c, s0);
    f = -(s.B.transpose() * (a.f0c - f0c));
    return true;
}

void FrameMember::Mass(const Model& model, Eigen::MatrixXd& m) const {
    const Member& mb = model.members[index_];
    m.setZero(12, 12);
    double L = (ToV(model.nodes[mb.node2].x) - ToV(model.nodes[mb.node1].x)).norm();
    double half = model.materials[mb.material].massDensity * model.sections[mb.section].A * L / 2;
    for (int d = 0; d < 3; ++d) m(d, d) = m(d + 6, d + 6) = half;
}

void FrameMember::LoadVector(const Model& model, std::span<const ElementLoad> loads,
                             Eigen::VectorXd& f) const {
    f.setZero(12);
    if (loads.empty()) return;
    Setup s = MakeSetup(model, index_);
    LocalLoads ll = ToLocal(model, index_, s, loads);
    Vec12 f0 = FixedEndForces(s, ll), f0c;
    Eigen::VectorXd s0;
    ReleasedFixedEnd(s, f0, f0c, s0);
    f = -(s.B.transpose() * f0c);
}

void FrameMember::StateLoadVector(const Model& model, unsigned state,
                                  std::span<const ElementLoad> loads, Eigen::VectorXd& f) const {
    f.setZero(12);
    if (loads.empty()) return;
    Setup s = MakeSetup(model, index_);
    LocalLoads ll = ToLocal(model, index_, s, loads, state == 0);
    Vec12 f0 = FixedEndForces(s, ll), f0c;
    Eigen::VectorXd s0;
    ReleasedFixedEnd(s, f0, f0c, s0);
    f = -(s.B.transpose() * f0c);
}

void FrameMember::Recover(const Model& model, unsigned state, const Eigen::VectorXd& u,
                          std::span<const ElementLoad> loads, ElementResult& out) const {
    RecoverImpl(model, state, u, loads, nullptr, out);
}

void FrameMember::RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                                   std::span<const ElementLoad> loads,
                                   const ElementResult& previous, ElementResult& out) const {
    if (previous.endForces.size() != 12 || previous.state || state) {
        RecoverImpl(model, state, u, loads, nullptr, out);
        return;
    }
    const double N = AxialForce(previous);
    RecoverImpl(model, state, u, loads, &N, out);
}

void FrameMember::RecoverImpl(const Model& model, unsigned state, const Eigen::VectorXd& u,
                              std::span<const ElementLoad> loads, const double* pDeltaN,
                              ElementResult& out) const {
    Setup s = MakeSetup(model, index_);
    LocalLoads ll = ToLocal(model, index_, s, loads, state == 0);
    Vec12 f0 = FixedEndForces(s, ll), f0c;
    Eigen::VectorXd s0;
    ReleasedFixedEnd(s, f0, f0c, s0);
    Vec12 ul = s.B * ToVec12(u);
    Vec12 f;
    if (state) {
        f = f0c;  // the member is out: its loads go straight to its nodes
    } else {
        const AxialLoaded a = pDeltaN ? MakeAxialLoaded(s, &ll, *pDeltaN) : AxialLoaded{};
        if (a.ok) {
            if (s.nReleased) {
                Eigen::VectorXd ur = a.S * ul + a.s0;
                for (int i = 0; i < s.nReleased; ++i) ul(s.rIdx[i]) = ur(i);
            }
            f = a.k * ul + a.f0;
            for (int d : s.rIdx) f(d) = 0;
        } else {
            if (s.nReleased) {
                Eigen::VectorXd ur = s.S * ul + s0;
                for (int i = 0; i < s.nReleased; ++i) ul(s.rIdx[i]) = ur(i);
            }
            f = (s.truss ? s.kc : s.k) * ul + (s.truss ? f0c : f0);
            for (int d : s.rIdx) f(d) = 0;
            if (pDeltaN) f += LocalGeometric(s, *pDeltaN) * ul;
        }
    }
    out.state = state;
    out.endForces.assign(f.data(), f.data() + 12);
    Vec12 nf = s.B.transpose() * f;
    out.nodalForces.assign(nf.data(), nf.data() + 12);

    const int nseg = std::max(1, model.options.segments);
    out.stations.resize(nseg + 1);
    Vec6 fi = f.head<6>();
    if (pDeltaN && !state) {
        OwnBendingStations(s, ll, fi, ul, *pDeltaN, out);
        return;
    }
    const V3 e1(1, 0, 0);
    V3 ui = ul.segment<3>(0), thi = ul.segment<3>(3), uj = ul.segment<3>(6);
    for (int i = 0; i <= nseg; ++i) {
        double x = (i == nseg) ? s.L : s.L * i / nseg;
        Station& st = out.stations[i];
        st.x = x;
        V3 F, M;
        SectionForces(ll, fi, x, s.L, F, M);
        for (int c = 0; c < 3; ++c) {
            st.force[c] = F(c);
            st.force[3 + c] = M(c);
        }
        V3 d;
        if (s.truss || state) {
            double r = x / s.L;
            d = (1 - r) * ui + r * uj;
            if (!state) d.x() = ui.x() + x * (F.x() / s.EA + ll.thermalStrain);
        } else {
            V3 du, dth;
            Deformation(s, ll, fi, x, du, dth);
            d = ui + thi.cross(x * e1) + du;
        }
        for (int c = 0; c < 3; ++c) st.disp[c] = d(c);
    }
}

bool FrameMember::Nonlinear() const { return behaviour_ != Behaviour::Linear; }

unsigned FrameMember::NextState(const Model& model, const Eigen::VectorXd& u,
                                std::span<const ElementLoad> loads) const {
    const Member& m = model.members[index_];
    if (m.behaviour == Behaviour::Linear) return 0;
    // Axial force the member would carry if it were in (mean of its two ends).
    ElementResult r;
    RecoverImpl(model, 0, u, loads, nullptr, r);
    const double N = (r.endForces[6] - r.endForces[0]) / 2;
    if (m.behaviour == Behaviour::TensionOnly) return N < 0 ? 1u : 0u;
    return N > 0 ? 1u : 0u;
}

}  // namespace fe
