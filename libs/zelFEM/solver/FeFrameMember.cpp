#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/FeFormat.h"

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

// Points of a Gauss rule over [0, L] whose pieces end at the stations and at the loads' ends
// and are no longer than h; each point knows the station interval it lies in (the stations
// are ascending, the first at 0).
struct RulePoint {
    double t, w;
    int interval;  // the point lies between stations interval - 1 and interval
};

std::vector<RulePoint> StationRule(const std::vector<double>& stations, std::vector<double> breaks, double h) {
    static const double gp[6] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                                 0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
    static const double gw[6] = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                                 0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
    std::vector<RulePoint> rule;
    for (size_t i = 1; i < stations.size(); ++i) {
        const double a = stations[i - 1], b = stations[i];
        std::vector<double> cuts{a, b};
        for (double c : breaks)
            if (c > a && c < b) cuts.push_back(c);
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double t0 = cuts[k], t1 = cuts[k + 1];
            if (!(t1 > t0)) continue;
            const int parts = std::max(1, static_cast<int>(std::ceil((t1 - t0) / h)));
            const double step = (t1 - t0) / parts;
            for (int p = 0; p < parts; ++p) {
                const double mid = t0 + (p + 0.5) * step, half = step / 2;
                for (int g = 0; g < 6; ++g) rule.push_back({mid + half * gp[g], gw[g] * half, static_cast<int>(i)});
            }
        }
    }
    return rule;
}

// w at the stations of w'' - lambda w = q on [0, L] with w(0) = w(L) = 0, q given at the
// rule's points. The Green's function is separable, -phi1(min) phi2(max) / D, so two running
// integrals give every station in one pass each way. In tension phi1 and phi2 are sinh: they
// are carried as e^-kt sinh kt (through expm1) with the exponentials applied step by step, so
// that a long member in strong tension (k L of hundreds) neither overflows nor cancels.
std::vector<double> BeamColumnDeflections(double lambda, double L, const std::vector<double>& stations,
                                          const std::vector<RulePoint>& rule, const std::vector<double>& q) {
    const size_t ns = stations.size();
    const double k = std::sqrt(std::abs(lambda));
    const bool taut = lambda > 0 && k > 0, bowed = lambda < 0 && k > 0;
    auto phi1 = [&](double x) {
        return taut ? -std::expm1(-2 * k * x) / 2 : bowed ? std::sin(k * x) : x;
    };
    auto phi2 = [&](double x) { return phi1(L - x); };
    const double D = taut ? k * phi1(L) : bowed ? k * std::sin(k * L) : L;
    // F(x) = integral over [0, x] of e^(k (t - x)) phi1(t) q(t); B(x) over [x, L] with phi2.
    std::vector<double> F(ns, 0.0), B(ns, 0.0);
    size_t p = 0;
    for (size_t i = 1; i < ns; ++i) {
        F[i] = taut ? std::exp(-k * (stations[i] - stations[i - 1])) * F[i - 1] : F[i - 1];
        for (; p < rule.size() && rule[p].interval == static_cast<int>(i); ++p) {
            const double decay = taut ? std::exp(k * (rule[p].t - stations[i])) : 1;
            F[i] += rule[p].w * decay * phi1(rule[p].t) * q[p];
        }
    }
    p = rule.size();
    for (size_t i = ns - 1; i-- > 0;) {
        B[i] = taut ? std::exp(-k * (stations[i + 1] - stations[i])) * B[i + 1] : B[i + 1];
        for (; p > 0 && rule[p - 1].interval == static_cast<int>(i + 1); --p) {
            const double decay = taut ? std::exp(k * (stations[i] - rule[p - 1].t)) : 1;
            B[i] += rule[p - 1].w * decay * phi2(rule[p - 1].t) * q[p - 1];
        }
    }
    std::vector<double> w(ns, 0.0);
    for (size_t i = 1; i + 1 < ns; ++i) {
        const double x = stations[i];
        w[i] = -(phi2(x) * F[i] + phi1(x) * B[i]) / D;
        if (!std::isfinite(w[i])) w[i] = 0;
    }
    return w;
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

// Stations under P-Delta: the member's own bending, as the beam-column has it. The end forces
// are turned onto the chord (the share N psi of the end shears that the axial force takes as
// the member turns is not bending); the first-order moments of those forces and of the loads
// along the member act with the axial force on the deflection w from the chord:
// EI w'' = M0 + N w, w = 0 at both ends. A bar hinged at both ends with nothing along it thus
// reads no moment and no deflection, however it turns.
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
    // w_y'' - lamY w_y = M0z / EIz and w_z'' - lamZ w_z = -M0y / EIy; pieces short beside the
    // kernel's length 1 / k.
    const double lamY = N / s.EIz, lamZ = N / s.EIy;
    const double kMax = std::sqrt(std::max(std::abs(lamY), std::abs(lamZ)));
    const std::vector<RulePoint> rule = StationRule(xs, breaks, std::min(L / 4, kMax > 0 ? 1 / kMax : L));
    std::vector<double> qy(rule.size()), qz(rule.size());
    std::vector<V3> strain(rule.size());
    for (size_t p = 0; p < rule.size(); ++p) {
        V3 F, M;
        SectionForces(ll, fc, rule[p].t, L, F, M);
        qy[p] = M.z() / s.EIz;
        qz[p] = -M.y() / s.EIy;
        strain[p] = V3(F.x() / s.EA + ll.thermalStrain, s.GAy > 0 ? F.y() / s.GAy : 0, s.GAz > 0 ? F.z() / s.GAz : 0);
    }
    const bool bends = !s.truss;
    std::vector<double> wy(ns, 0.0), wz(ns, 0.0);
    if (bends) {
        wy = BeamColumnDeflections(lamY, L, xs, rule, qy);
        wz = BeamColumnDeflections(lamZ, L, xs, rule, qz);
    }
    // Axial strain and shear deformation, from the forces on the chord, to each station.
    std::vector<V3> strainTo(ns, V3::Zero());
    for (size_t i = 1, p = 0; i < ns; ++i) {
        strainTo[i] = strainTo[i - 1];
        for (; p < rule.size() && rule[p].interval == static_cast<int>(i); ++p) strainTo[i] += rule[p].w * strain[p];
    }
    const V3 strainAll = strainTo.back();
    for (size_t i = 0; i < ns; ++i) {
        const double x = xs[i];
        Station& st = out.stations[i];
        st.x = x;
        V3 F, M0;
        SectionForces(ll, fc, x, L, F, M0);
        const V3 w(0, wy[i], wz[i]);
        const V3 M(M0.x(), M0.y() - N * w.z(), M0.z() + N * w.y());
        V3 d = ui + x * chord + w;
        d.x() = ui.x() + strainTo[i].x();
        if (bends)
            for (int c = 1; c < 3; ++c) d(c) += strainTo[i](c) - x / L * strainAll(c);
        for (int c = 0; c < 3; ++c) {
            st.force[c] = F(c);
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
    kg = s.B.transpose() * LocalGeometric(s, AxialForce(previous)) * s.B;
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
        if (s.nReleased) {
            Eigen::VectorXd ur = s.S * ul + s0;
            for (int i = 0; i < s.nReleased; ++i) ul(s.rIdx[i]) = ur(i);
        }
        f = (s.truss ? s.kc : s.k) * ul + (s.truss ? f0c : f0);
        for (int d : s.rIdx) f(d) = 0;
        if (pDeltaN) f += LocalGeometric(s, *pDeltaN) * ul;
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
