#include "libs/zelFEM/solver/FeBeamColumn.h"

#include <algorithm>
#include <cmath>

namespace fe {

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


BeamColumnPlane::BeamColumnPlane(double EI, double GA, double N, double L) : EI_(EI), GA_(GA), N_(N), L_(L) {
    beta_ = GA > 0 ? 1 + N / GA : 1;
    if (!(beta_ > 0) || !(EI > 0) || !(L > 0)) {
        finite_ = false;
        clampedBuckled_ = N < 0 && !(beta_ > 0);
        return;
    }
    lambda_ = N / (EI * beta_);
    k_ = std::sqrt(std::abs(lambda_));
    kind_ = lambda_ < 0 && k_ > 0 ? -1 : lambda_ > 0 && k_ > 0 ? 1 : 0;
    u_ = k_ * L / 2;
    clampedBuckled_ = kind_ < 0 && u_ >= M_PI;
    const double sh = S(L / 2), ch = C(L / 2);
    ks_ = EI * ch / sh;
    // (1/u - cot u) / k in compression, (coth u - 1/u) / k in tension: L / 6 without N; by
    // its series where the difference would cancel.
    double d;
    if (kind_ == 0) {
        d = L / 6;
    } else if (u_ < 0.1) {
        const double s2 = kind_ < 0 ? u_ * u_ : -u_ * u_;
        d = L / 2 * (1.0 / 3 + s2 / 45 + 2 * s2 * s2 / 945 + s2 * s2 * s2 / 4725);
    } else if (kind_ < 0) {
        d = (1 / u_ - std::cos(u_) / std::sin(u_)) / k_;
    } else {
        d = (1 / std::tanh(u_) - 1 / u_) / k_;
    }
    const double ca = d / (EI * beta_) + (GA > 0 ? ch / sh / GA : 0);
    ka_ = 1 / ca;
    finite_ = std::isfinite(ks_) && std::isfinite(ka_);
}

double BeamColumnPlane::S(double x) const {
    if (kind_ < 0) return std::sin(k_ * x) / k_;
    if (kind_ > 0) return (std::exp(k_ * x - u_) - std::exp(-k_ * x - u_)) / (2 * k_);
    return x;
}

double BeamColumnPlane::C(double x) const {
    if (kind_ < 0) return std::cos(k_ * x);
    if (kind_ > 0) return (std::exp(k_ * x - u_) + std::exp(-k_ * x - u_)) / 2;
    return 1;
}

double BeamColumnPlane::RuleStep() const { return std::min(L_ / 4, k_ > 0 ? 1 / k_ : L_); }

// Split into the symmetric and antisymmetric parts about the middle, each over the kernel
// that stays finite up to the clamped member's buckling. With shear deformation the hinged
// member's deflection is as in Deflections: its loads M + (beta - 1) Mc, its ends a and b.
std::array<double, 2> BeamColumnPlane::FixedEndMoments(const std::vector<RulePoint>& rule, const std::vector<double>& M,
                                                       const std::vector<double>& Mc, double a, double b) const {
    double is = 0, ic = 0;
    for (size_t p = 0; p < rule.size(); ++p) {
        const double load = M[p] + (beta_ - 1) * Mc[p];
        is += rule[p].w * S(rule[p].t - L_ / 2) * load;
        ic += rule[p].w * C(rule[p].t - L_ / 2) * load;
    }
    const double sh = S(L_ / 2), ch = C(L_ / 2);
    const double ta = is / (2 * EI_ * beta_ * sh) + (GA_ > 0 ? (b - a) * ch / sh / (2 * GA_) : 0);
    const double ma = -ka_ * ta;
    const double ms = ic / (2 * beta_ * sh) + (GA_ > 0 ? lambda_ * EI_ * (a + b) / (2 * GA_) : 0);
    return {ma + ms, ma - ms};
}

// In compression (and without N) the deflection runs from each end with its slope, the two
// blended: no division by sin k L, so that a member past k L = pi (a strut clamped at both
// ends) reads as well as one below it. In tension the two-point problem, which is well posed
// there, keeps the exponentials in hand.
// With shear deformation the deflection is w = y - (M0 - Mc) / (GA beta) and a homogeneous
// part that meets the ends, where y'' - lambda y = (M0 + (beta - 1) Mc) / (EI beta^2): the
// section turns with M, and the shear strain follows the shear force, the slope of M0 - Mc.
std::vector<double> BeamColumnPlane::Deflections(const std::vector<double>& stations, const std::vector<RulePoint>& rule,
                                                 const std::vector<double>& m0Rule, const std::vector<double>& m0Stations,
                                                 const std::vector<double>& mcRule, const std::vector<double>& mcStations,
                                                 double t1, double t2) const {
    const size_t ns = stations.size();
    std::vector<double> w(ns, 0.0);
    if (ns < 3 || !finite_) return w;
    const double L = L_, EIb2 = EI_ * beta_ * beta_, GAb = GA_ * beta_;
    std::vector<double> load(rule.size()), shearing(ns);
    for (size_t p = 0; p < rule.size(); ++p) load[p] = m0Rule[p] + (beta_ - 1) * mcRule[p];
    for (size_t i = 0; i < ns; ++i) shearing[i] = m0Stations[i] - mcStations[i];
    const double mA = shearing.front(), mB = shearing.back();
    if (kind_ > 0) {
        std::vector<double> q(rule.size());
        for (size_t p = 0; p < rule.size(); ++p) q[p] = load[p] / EI_;
        const std::vector<double> wb = BeamColumnDeflections(lambda_, L, stations, rule, q);
        // sinh k y / sinh k L
        auto ratio = [&](double y) { return std::exp(k_ * (y - L)) * std::expm1(-2 * k_ * y) / std::expm1(-2 * k_ * L); };
        for (size_t i = 1; i + 1 < ns; ++i) {
            const double x = stations[i];
            w[i] = wb[i] / (beta_ * beta_);
            if (GA_ > 0) w[i] -= (shearing[i] - mA * ratio(L - x) - mB * ratio(x)) / GAb;
        }
        return w;
    }
    // sin and cos from 0 (no scaling in compression)
    std::vector<double> p1(ns, 0.0), p2(ns, 0.0);
    size_t p = 0;
    for (size_t i = 1; i < ns; ++i) {
        p1[i] = p1[i - 1];
        p2[i] = p2[i - 1];
        for (; p < rule.size() && rule[p].interval == static_cast<int>(i); ++p) {
            p1[i] += rule[p].w * C(rule[p].t) * load[p];
            p2[i] += rule[p].w * S(rule[p].t) * load[p];
        }
    }
    const double all1 = p1.back(), all2 = p2.back();
    for (size_t i = 1; i + 1 < ns; ++i) {
        const double x = stations[i], sx = S(x), cx = C(x), sl = S(L - x), cl = C(L - x);
        double fromStart = t1 * sx / beta_ + (sx * p1[i] - cx * p2[i]) / EIb2;
        double fromEnd = -t2 * sl / beta_ + (cx * (all2 - p2[i]) - sx * (all1 - p1[i])) / EIb2;
        if (GA_ > 0) {
            fromStart -= (shearing[i] - cx * mA) / GAb;
            fromEnd -= (shearing[i] - cl * mB) / GAb;
        }
        w[i] = (1 - x / L) * fromStart + x / L * fromEnd;
        if (!std::isfinite(w[i])) w[i] = 0;
    }
    return w;
}

}  // namespace fe
