// F10: single angles bent about their principal axes, w-w (major) and z-z (minor). The
// moments' signs are not tracked through the transformation, so each limit state takes the
// leg tip and the βw sign that give the smaller strength.
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>
#include <array>

namespace steel {

namespace {

struct Principal {
    double Iw, Iz;
    double cw, cz;      // farthest fibre from the w axis (a z distance) and from the z axis
    double betaW;       // F10 βw, from the thin-walled legs
};

Principal PrincipalProperties(const pqSect_AISC& s)
{
    const double a = std::atan(s.tanAlpha), ca = std::cos(a), sa = std::sin(a);
    const double d = std::max(s.d, s.b), b = std::min(s.d, s.b), t = s.t;
    Principal p{s.Ix + s.Iy - s.Iz, s.Iz, 0.0, 0.0, 0.0};
    // the heel and the toes at mid-thickness, as the published section moduli take them
    const std::array<std::pair<double, double>, 3> corners{{{0, 0}, {b, t / 2.0}, {t / 2.0, d}}};
    for (auto [x, y] : corners) {
        x -= s.xbar;
        y -= s.ybar;
        p.cw = std::max(p.cw, std::abs(-x * sa + y * ca));
        p.cz = std::max(p.cz, std::abs(x * ca + y * sa));
    }
    // βw = (1/Iw) ∫ z (w² + z²) dA - 2 zo over the leg midlines
    const int n = 200;
    double integral = 0.0;
    auto add = [&](double x, double y, double area) {
        x -= s.xbar;
        y -= s.ybar;
        const double w = x * ca + y * sa, z = -x * sa + y * ca;
        integral += z * (w * w + z * z) * area;
    };
    for (int i = 0; i < n; ++i) {
        add(t / 2.0, (i + 0.5) * d / n, t * d / n);                        // long leg
        add(t + (i + 0.5) * (b - t) / n, t / 2.0, t * (b - t) / n);        // short leg
    }
    const double zo = -(t / 2.0 - s.xbar) * sa + (t / 2.0 - s.ybar) * ca;
    p.betaW = integral / p.Iw - 2.0 * zo;
    return p;
}

Nominal Choose(double Mn1, const char* s1, double Mn2, const char* s2)
{
    Nominal n;
    n.phi = 0.90;
    n.omega = 1.67;
    if (Mn2 >= 0.0 && Mn2 < Mn1) { n.Rn = Mn2; n.limitState = s2; }
    else { n.Rn = Mn1; n.limitState = s1; }
    return n;
}

// F10.3: leg local buckling with the tip of the longer (more slender) leg in compression.
double LegLocalBuckling(const Ctx& c, double Sc, TraceWriter t)
{
    const Element& e = c.cls.flange;
    if (e.flexure() == COMPACT) return -1.0;
    double Mn;
    if (e.flexure() == NONCOMPACT) {
        Mn = c.Fy * Sc * (2.43 - 1.72 * e.lambda * std::sqrt(c.Fy / c.E));   // F10-6
        t.add("Leg local buckling", "Mn = Fy Sc (2.43 - 1.72 (b/t) √(Fy/E))", "Eq.F10-6.png", Mn, c.moment);
    } else {
        const double Fcr = 0.71 * c.E / (e.lambda * e.lambda);   // F10-8
        Mn = Fcr * Sc;                                            // F10-7
        t.add("Leg local buckling", "Mn = Fcr Sc, Fcr = 0.71 E / (b/t)²", "Eq.F10-7.png", Mn, c.moment);
    }
    return Mn;
}

}  // namespace

Nominal AngleFlexureW(const Ctx& c, double Lb, double Cb, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const Principal p = PrincipalProperties(s);
    const double Sw = p.Iw / p.cw;
    const double My = c.Fy * Sw;
    const double Mp = 1.5 * My;   // F10-1
    t.add("Yield moment about w-w", "My = Fy Sw", "", My, c.moment);
    t.add("Yielding", "Mn = 1.5 My", "", Mp, c.moment);
    Nominal n = Choose(Mp, "Yielding", -1.0, "");
    if (Lb > 0.0) {
        const double beta = -std::abs(std::max(s.d, s.b) - std::min(s.d, s.b) < 1e-9 ? 0.0 : p.betaW);
        const double q = 4.4 * beta * s.rz / (Lb * s.t);
        // F10.2: single angles take Cb at most 1.5
        const double cb = std::min(Cb, 1.5);
        if (cb < Cb)
            t.add("Cb of a single angle", "Cb ≤ 1.5", "", cb, "");
        const double Mcr = 9.0 * c.E * s.A * s.rz * s.t * cb / (8.0 * Lb) * (std::sqrt(1.0 + q * q) + q);   // F10-4
        const double Mltb = My / Mcr <= 1.0 ? std::min(Mp, (1.92 - 1.17 * std::sqrt(My / Mcr)) * My)   // F10-2
                                            : (0.92 - 0.17 * Mcr / My) * Mcr;                          // F10-3
        t.add("Elastic LTB moment", "Mcr = 9 E A rz t Cb/(8 Lb) [√(1 + (4.4 βw rz/(Lb t))²) + 4.4 βw rz/(Lb t)]",
              "Eq.F10-4.png", Mcr, c.moment);
        t.add("Lateral-torsional buckling", My / Mcr <= 1.0 ? "Mn = (1.92 - 1.17 √(My/Mcr)) My ≤ 1.5 My" : "Mn = (0.92 - 0.17 Mcr/My) Mcr",
              My / Mcr <= 1.0 ? "Eq.F10-2.png" : "Eq.F10-3.png", Mltb, c.moment);
        n = Choose(n.Rn, n.limitState, Mltb, "Lateral-torsional buckling");
    }
    return Choose(n.Rn, n.limitState, LegLocalBuckling(c, Sw, t), "Leg local buckling");
}

Nominal AngleFlexureZ(const Ctx& c, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const Principal p = PrincipalProperties(s);
    const double Sz = s.Sz > 0.0 ? s.Sz : p.Iz / p.cz;
    const double My = c.Fy * Sz;
    const double Mp = 1.5 * My;   // F10-1
    t.add("Yielding about z-z", "Mn = 1.5 Fy Sz", "", Mp, c.moment);
    return Choose(Mp, "Yielding", LegLocalBuckling(c, Sz, t), "Leg local buckling");
}

}  // namespace steel
