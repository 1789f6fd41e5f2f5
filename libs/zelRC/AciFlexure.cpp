#include "libs/zelRC/AciFlexure.h"

#include <algorithm>
#include <cmath>

namespace aci {

namespace {

constexpr double kPhiFlexure = 0.9;  // 21.2.2, tension-controlled

// Nominal moment of the concrete block of depth a about the tension steel.
double BlockMoment(const Materials& m, const Shape& s, double d, double a, double* force = nullptr)
{
    double area = 0.0;
    double depth = 0.0;
    s.Compressed(a, area, depth);
    const double cc = 0.85 * m.fc * area;
    if (force)
        *force = cc;
    return cc * (d - depth);
}

// The block depth whose moment is Mn, within [0, aMax] where the moment grows with a.
double SolveBlockDepth(const Materials& m, const Shape& s, double d, double Mn, double aMax)
{
    if (!s.round && !s.Tee()) {
        // 0.85 f'c b a (d - a/2) = Mn
        const double k = 0.85 * m.fc * s.b;
        const double disc = d * d - 2.0 * Mn / k;
        return disc > 0 ? std::min(d - std::sqrt(disc), aMax) : aMax;
    }
    double lo = 0.0;
    double hi = aMax;
    for (int i = 0; i < 80 && hi - lo > 1e-12 * d; ++i) {
        const double mid = 0.5 * (lo + hi);
        (BlockMoment(m, s, d, mid) < Mn ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// 9.6.1.2, with 9.6.1.3: the minimum need not exceed 4/3 of the steel the strength needs.
double ApplyMinimum(const Materials& m, const Shape& s, double d, double As, int& status)
{
    const double bw = s.Width();
    const double minimum = std::max(3.0 * std::sqrt(m.fc) / m.fy, 200.0 / m.fy) * bw * d;
    const double governing = std::min(minimum, 4.0 / 3.0 * As);
    if (governing > As) {
        status |= FLEXURE_MINIMUM_GOVERNS;
        return governing;
    }
    return As;
}

}  // namespace

double TensionControlledStrain(Edition e, double fy)
{
    return e == Edition::Aci318_19 ? fy / Es + EpsCu : 0.005;
}

FlexureResult DesignFlexure(Edition e, const Materials& m, const Shape& s, const FlexureInput& in)
{
    FlexureResult r;
    if (m.fc <= 0 || m.fy <= 0 || s.h <= 0 || (!s.round && s.b <= 0) || in.d <= 0 || in.d > s.h) {
        r.status = FLEXURE_INVALID_INPUT;
        return r;
    }
    const double Tn = std::max(in.Tu, 0.0) / kPhiFlexure;
    if (in.Mu <= 0 && Tn <= 0)
        return r;
    const double Mn = std::max(in.Mu, 0.0) / kPhiFlexure;
    // The tension acts at the centroid, yc below the compression face: about the tension steel
    // the concrete and compression steel take Mn - Tn (d - yc), and the tension steel Tn more.
    double gross = 0.0;
    double yc = 0.0;
    s.Compressed(s.h, gross, yc);
    const double Ms = Mn - Tn * (in.d - yc);
    if (Tn > 0 && Ms <= 0) {
        // No compression zone: both faces in tension, by moments about each of them.
        const double arm = in.d - in.dComp;
        if (arm <= 0) {
            r.status |= FLEXURE_NOT_DESIGNABLE;
            return r;
        }
        // A tie without moment is no flexural member: no minimum flexural steel.
        const double As = (Mn + Tn * (yc - in.dComp)) / (m.fy * arm);
        r.As = Mn > 0 ? ApplyMinimum(m, s, in.d, As, r.status) : As;
        r.AsComp = -Ms / (m.fy * arm);
        return r;
    }
    const double beta1 = Beta1(m.fc);
    const double epsLimit = TensionControlledStrain(e, m.fy);
    const double cMax = EpsCu * in.d / (EpsCu + epsLimit);
    const double aMax = beta1 * cMax;

    double cc = 0.0;
    const double mMax = BlockMoment(m, s, in.d, aMax, &cc);
    if (Ms <= mMax) {
        const double a = SolveBlockDepth(m, s, in.d, Ms, aMax);
        double area = 0.0;
        double depth = 0.0;
        s.Compressed(a, area, depth);
        r.c = a / beta1;
        r.epsT = EpsCu * (in.d - r.c) / r.c;
        r.As = ApplyMinimum(m, s, in.d, (0.85 * m.fc * area + Tn) / m.fy, r.status);
        return r;
    }

    // Doubly reinforced at the strain limit: the concrete takes mMax, a steel couple the rest.
    r.status |= FLEXURE_COMPRESSION_STEEL;
    r.c = cMax;
    r.epsT = epsLimit;
    const double epsComp = EpsCu * (cMax - in.dComp) / cMax;
    const double fsComp = std::min(Es * epsComp, m.fy);
    const double stress = fsComp - (in.excludeDisplacedConcrete ? 0.85 * m.fc : 0.0);
    const double arm = in.d - in.dComp;
    if (stress <= 0 || arm <= 0) {
        r.status |= FLEXURE_NOT_DESIGNABLE;
        return r;
    }
    const double couple = (Ms - mMax) / arm;
    r.AsComp = couple / stress;
    r.As = (cc + couple + Tn) / m.fy;
    if (r.AsComp > MaxCompressionSteelRatio * s.Width() * in.d)
        r.status |= FLEXURE_NOT_DESIGNABLE;
    return r;
}

}  // namespace aci
