// Chapter E: flexural buckling (E3), torsional and flexural-torsional buckling (E4) and the
// effective area of slender elements (E7).
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>

namespace steel {

namespace {

double ElasticBuckling(double E, double Lc, double r) { return Pi2 * E / std::pow(Lc / r, 2.0); }

double CriticalStress(double Fy, double Fe)
{
    return Fy / Fe <= 2.25 ? std::pow(0.658, Fy / Fe) * Fy : 0.877 * Fe;   // E3-2, E3-3
}

double TorsionalElastic(const pqSect_AISC& s, double E, double G, double Lcz, double denominator)
{
    return (Pi2 * E * s.Cw / (Lcz * Lcz) + G * s.J) / denominator;
}

// E4-5 for a section symmetric about one axis, Fes the buckling stress about that axis.
double SinglySymmetric(double Fes, double Fez, double H)
{
    const double sum = Fes + Fez;
    return sum / (2.0 * H) * (1.0 - std::sqrt(std::max(0.0, 1.0 - 4.0 * Fes * Fez * H / (sum * sum))));
}

// E4-6, the lowest root of the cubic, by bisection below the smallest of the three stresses.
double Asymmetric(double Fex, double Fey, double Fez, double xo, double yo, double ro)
{
    const double ax = xo * xo / (ro * ro), ay = yo * yo / (ro * ro);
    auto f = [&](double F) {
        return (F - Fex) * (F - Fey) * (F - Fez) - F * F * (F - Fey) * ax - F * F * (F - Fex) * ay;
    };
    double lo = 0.0, hi = std::min({Fex, Fey, Fez});
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(mid) < 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

struct Plate {
    double b, t, lambda, lambdaR, c1, c2;
    int count;
};

// Plates of the section for E7, with Table E7.1's c1 and c2.
std::vector<Plate> Plates(const Ctx& c)
{
    const pqSect_AISC& s = c.s;
    const Classification& k = c.cls;
    const Plate unstiffenedFlange{s.bf / 2.0, s.tf, k.flange.lambda, k.flange.lambdaRc, 0.22, 1.49, 4};
    const Plate web{k.h, s.tw, k.web.lambda, k.web.lambdaRc, 0.18, 1.31, 1};
    switch (s.Shape) {
    case AISC_W: case AISC_M: case AISC_S: case AISC_HP:
        return {unstiffenedFlange, web};
    case AISC_C: case AISC_MC:
        return {{s.bf, s.tf, k.flange.lambda, k.flange.lambdaRc, 0.22, 1.49, 2}, web};
    case AISC_WT: case AISC_MT: case AISC_ST:
        return {{s.bf / 2.0, s.tf, k.flange.lambda, k.flange.lambdaRc, 0.22, 1.49, 2},
                {s.d, s.tw, k.web.lambda, k.web.lambdaRc, 0.22, 1.49, 1}};
    case AISC_L: case AISC_2L: {
        const int n = s.Shape == AISC_2L ? 2 : 1;
        return {{std::max(s.d, s.b), s.t, k.flange.lambda, k.flange.lambdaRc, 0.22, 1.49, n},
                {std::min(s.d, s.b), s.t, k.web.lambda, k.web.lambdaRc, 0.22, 1.49, n}};
    }
    case AISC_HSS_RECT: case AISC_HSS_SQUARE:
        return {{k.bWall, s.t, k.flange.lambda, k.flange.lambdaRc, 0.20, 1.38, 2},
                {k.h, s.t, k.web.lambda, k.web.lambdaRc, 0.20, 1.38, 2}};
    default:
        return {};
    }
}

// E7: the effective area at the stress Fcr.
double EffectiveArea(const Ctx& c, double Fcr, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    if (IsAiscRoundHss(s.Shape)) {
        const double Dt = c.cls.web.lambda;
        if (Dt <= 0.11 * c.E / c.Fy) return s.A;
        const double Ae = (0.038 * c.E / (c.Fy * Dt) + 2.0 / 3.0) * s.A;   // E7-7
        t.add("Effective area of a slender round wall", "Ae = [0.038 E / (Fy D/t) + 2/3] Ag",
              "", Ae, c.area);
        return Ae;
    }
    double Ae = s.A;
    for (const Plate& p : Plates(c)) {
        if (p.lambda <= p.lambdaR * std::sqrt(c.Fy / Fcr)) continue;   // E7-2
        const double Fel = std::pow(p.c2 * p.lambdaR / p.lambda, 2.0) * c.Fy;   // E7-5
        const double ratio = std::sqrt(Fel / Fcr);
        const double be = p.b * (1.0 - p.c1 * ratio) * ratio;   // E7-3
        Ae -= p.count * (p.b - be) * p.t;
        t.add("Effective width of a slender element", "be = b (1 - c1 √(Fel/Fcr)) √(Fel/Fcr)",
              "Eq.E7-3.png", be, c.length);
    }
    t.add("Effective area", "Ae = Ag - Σ (b - be) t", "", Ae, c.area);
    return Ae;
}

}  // namespace

Nominal CompressionStrength(const Ctx& c, double Lcx, double Lcy, double Lcz, TraceWriter t,
                            std::vector<std::string>* notes)
{
    const pqSect_AISC& s = c.s;
    const int code = s.Shape;
    Nominal n;
    n.phi = 0.90;
    n.omega = 1.67;
    double Fe = 0.0;
    const char* state = "Flexural buckling";

    if (code == AISC_L) {
        // principal axes: the legs' connections are unknown, so E5 is not used
        const double Lc = std::max(Lcx, Lcy);
        const double rw = std::sqrt(std::max(0.0, (s.Ix + s.Iy - s.Iz) / s.A));
        const double Fez = ElasticBuckling(c.E, Lc, s.rz);
        const double Few = ElasticBuckling(c.E, Lc, rw);
        t.add("Slenderness about the minor principal axis", "Lc / rz", "", Lc / s.rz, "");
        t.add("Elastic buckling stress about z-z", "Fez = π² E / (Lc/rz)²", "Eq.E4-6.png", Fez, c.stress);
        Fe = std::min(Fez, Few);
        if (Lcz > 0.0) {
            // shear centre at the legs' intersection, in the principal axes
            const double ex = -(s.xbar - s.t / 2.0), ey = -(s.ybar - s.t / 2.0);
            const double alpha = std::atan(s.tanAlpha);
            const double zo = -ex * std::sin(alpha) + ey * std::cos(alpha);
            const double wo = ex * std::cos(alpha) + ey * std::sin(alpha);
            const double ro2 = wo * wo + zo * zo + (s.Ix + s.Iy) / s.A;
            const double Fet = TorsionalElastic(s, c.E, c.G, Lcz, s.A * ro2);
            const double Fft = Asymmetric(Few, Fez, Fet, wo, zo, std::sqrt(ro2));
            t.add("Flexural-torsional buckling stress", "E4-6", "Eq.E4-6.png", Fft, c.stress);
            if (Fft < Fe * (1.0 - 1e-9)) { Fe = Fft; state = "Flexural-torsional buckling"; }
        }
        if (notes)
            notes->push_back("Single angle checked on its principal axes by E3 and E4 with "
                             "Lc = max(Lcx, Lcy); E5 needs the end connections.");
    } else {
        const double Fex = ElasticBuckling(c.E, Lcx, s.rx);
        const double Fey = ElasticBuckling(c.E, Lcy, s.ry);
        t.add("Slenderness about x", "Lcx / rx", "", Lcx / s.rx, "");
        t.add("Slenderness about y", "Lcy / ry", "", Lcy / s.ry, "");
        t.add("Elastic buckling stress about x", "Fex = π² E / (Lcx/rx)²", "", Fex, c.stress);
        t.add("Elastic buckling stress about y", "Fey = π² E / (Lcy/ry)²", "", Fey, c.stress);
        Fe = std::min(Fex, Fey);
        const bool channel = IsAiscChannel(code);
        const bool singly = channel || IsAiscTee(code) || code == AISC_2L;
        if (singly || (IsAiscIShape(code) && Lcz > 0.0)) {
            if (singly && (s.ro <= 0.0 || s.H <= 0.0))
                throw pqException("Section " + s.Name + " has no ro or H for flexural-torsional buckling.");
            double Fft;
            if (singly) {
                const double Fez = TorsionalElastic(s, c.E, c.G, Lcz, s.A * s.ro * s.ro);
                const double Fes = channel ? Fex : Fey;   // the axis of symmetry
                Fft = SinglySymmetric(Fes, Fez, s.H);
                t.add("Torsional buckling stress", "Fez = (π² E Cw / Lcz² + G J) / (Ag ro²)", "Eq.E4-3.png", Fez, c.stress);
                t.add("Flexural-torsional buckling stress", "Fe = (Fey+Fez)/2H [1 - √(1 - 4 Fey Fez H / (Fey+Fez)²)]", "Eq.E4-5.png", Fft, c.stress);
                // flexural buckling about the symmetric axis is part of E4
                Fe = channel ? Fey : Fex;
            } else {
                Fft = TorsionalElastic(s, c.E, c.G, Lcz, s.Ix + s.Iy);
                t.add("Torsional buckling stress", "Fe = (π² E Cw / Lcz² + G J) / (Ix + Iy)", "Eq.E4-2.png", Fft, c.stress);
            }
            if (Fft < Fe) {
                Fe = Fft;
                state = singly ? "Flexural-torsional buckling" : "Torsional buckling";
            }
        }
    }
    const double Fcr = CriticalStress(c.Fy, Fe);
    t.add("Critical stress", c.Fy / Fe <= 2.25 ? "Fcr = 0.658^(Fy/Fe) Fy" : "Fcr = 0.877 Fe",
          "", Fcr, c.stress);
    const double Ae = EffectiveArea(c, Fcr, t);
    if (Ae < s.A) state = Fe < c.Fy ? "Local buckling with flexural buckling" : "Local buckling";
    n.Rn = Fcr * Ae;
    n.limitState = state;
    t.add("Nominal compressive strength", "Pn = Fcr Ae", "", n.Rn, c.force);
    return n;
}

Nominal TensionStrength(const Ctx& c, TraceWriter t)
{
    const double yielding = c.Fy * c.s.A;   // D2-1
    const double rupture = c.Fu * c.s.A;    // D2-2, Ae = Ag
    const double ay = c.available(yielding, 0.90, 1.67), ar = c.available(rupture, 0.75, 2.00);
    t.add("Tensile yielding", "Pn = Fy Ag", "", yielding, c.force);
    t.add("Tensile rupture (Ae = Ag)", "Pn = Fu Ae", "", rupture, c.force);
    Nominal n;
    if (ay <= ar) { n.Rn = yielding; n.phi = 0.90; n.omega = 1.67; n.limitState = "Tensile yielding"; }
    else { n.Rn = rupture; n.phi = 0.75; n.omega = 2.00; n.limitState = "Tensile rupture"; }
    return n;
}

}  // namespace steel
