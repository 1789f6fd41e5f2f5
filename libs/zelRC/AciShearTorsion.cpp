#include "libs/zelRC/AciShearTorsion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aci {

namespace {

constexpr double kPhiShear = 0.75;  // 21.2.1 (b), shear and torsion

// Vc with axial force: 22.5.6.1 and 22.5.7.1 in 318-14; Table 22.5.5.1 (a) in 318-19, which
// holds where Av >= Av,min, and this design never provides less.
double ConcreteShear(Edition e, const Materials& m, double Ag, const ShearInput& in)
{
    const double root = RootFc(m.fc);
    const double bd = in.bw * in.d;
    if (e == Edition::Aci318_14) {
        const double k = in.Nu >= 0 ? 1.0 + in.Nu / (2000.0 * Ag) : 1.0 + in.Nu / (500.0 * Ag);
        return std::max(0.0, 2.0 * k * m.lambda * root * bd);
    }
    const double axial = std::min(in.Nu / (6.0 * Ag), 0.05 * m.fc);  // 22.5.5.1.2
    const double vc = (2.0 * m.lambda * root + axial) * bd;
    return std::clamp(vc, 0.0, 5.0 * m.lambda * root * bd);  // 22.5.5.1.1
}

struct TorsionGeometry {
    double Acp = 0.0;  // area within the outside perimeter
    double pcp = 0.0;
    double Aoh = 0.0;  // area within the stirrup centreline
    double ph = 0.0;
};

TorsionGeometry Geometry(const Shape& s, double c)
{
    TorsionGeometry g;
    g.Acp = s.Area();
    g.pcp = s.Perimeter();
    if (s.round) {
        const double d = std::max(s.h - 2.0 * c, 0.0);
        g.Aoh = std::numbers::pi * d * d / 4.0;
        g.ph = std::numbers::pi * d;
    } else {
        const double x = std::max(s.b - 2.0 * c, 0.0);
        const double y = std::max(s.h - 2.0 * c, 0.0);
        g.Aoh = x * y;
        g.ph = 2.0 * (x + y);
    }
    return g;
}

}  // namespace

ShearResult DesignShearTorsion(Edition e, const Materials& m, const Shape& s, const ShearInput& in)
{
    ShearResult r;
    if (m.fc <= 0 || m.fy <= 0 || m.fys <= 0 || in.bw <= 0 || in.d <= 0 || s.h <= 0) {
        r.status = SHEAR_SECTION_TOO_SMALL;
        return r;
    }
    const double root = RootFc(m.fc);
    const double Ag = s.Area();
    const double bd = in.bw * in.d;
    const double Vc = ConcreteShear(e, m, Ag, in);
    r.phiVc = kPhiShear * Vc;
    const TorsionGeometry g = Geometry(s, in.stirrupCover);

    // 22.7.4.1: torsion below phi Tth may be neglected (nonprestressed, with axial force).
    const double axialFactor = std::max(0.0, 1.0 + in.Nu / (4.0 * Ag * m.lambda * root));
    const double Tth = m.lambda * root * g.Acp * g.Acp / g.pcp * std::sqrt(axialFactor);
    const bool torsion = in.designTorsion && in.Tu >= kPhiShear * Tth && in.Tu > 0;

    // Section limits: 22.5.1.2 for shear, 22.7.7.1 (a) for shear with torsion.
    const double limit = kPhiShear * (Vc / bd + 8.0 * root);
    if (torsion) {
        if (g.Aoh <= 0) {
            r.status |= SHEAR_SECTION_TOO_SMALL;
            return r;
        }
        const double v = in.Vu / bd;
        const double t = in.Tu * g.ph / (1.7 * g.Aoh * g.Aoh);
        if (std::sqrt(v * v + t * t) > limit)
            r.status |= SHEAR_SECTION_TOO_SMALL;
    } else if (in.Vu / bd > limit) {
        r.status |= SHEAR_SECTION_TOO_SMALL;
    }

    // 22.5.10.5.3: Vs = Av fyt d / s.
    const double Vs = std::max(0.0, in.Vu / kPhiShear - Vc);
    const double av = Vs / (m.fys * in.d);
    double total = av;
    if (torsion) {
        // 22.7.6.1 with theta 45 degrees and Ao = 0.85 Aoh (22.7.6.1.1).
        const double Ao = 0.85 * g.Aoh;
        r.AtOverS = in.Tu / (kPhiShear * 2.0 * Ao * m.fys);
        total += 2.0 * r.AtOverS;
        r.Al = r.AtOverS * g.ph * m.fys / m.fy;
        // 9.6.4.3, with At/s not less than 25 bw / fyt.
        const double atMin = std::max(r.AtOverS, 25.0 * in.bw / m.fys);
        const double alMin = 5.0 * root * g.Acp / m.fy - atMin * g.ph * m.fys / m.fy;
        r.Al = std::max(r.Al, alMin);
        r.status |= SHEAR_TORSION_DESIGNED;
    }

    // Minimum transverse steel: 9.6.3.1 says where; 9.6.3.3 (318-14) / 9.6.3.4 (318-19) and
    // 9.6.4.2 say how much.
    const bool needsMinimum = torsion || (e == Edition::Aci318_14 ? in.Vu > 0.5 * r.phiVc
                                                                   : in.Vu > kPhiShear * m.lambda * root * bd);
    if (needsMinimum)
        total = std::max(total, std::max(0.75 * root, 50.0) * in.bw / m.fys);
    r.AvOverS = total;

    // 9.7.6.2.2 for shear, 9.7.6.3.3 for torsion.
    r.maxSpacing = Vs <= 4.0 * root * bd ? std::min(in.d / 2.0, 24.0) : std::min(in.d / 4.0, 12.0);
    if (torsion)
        r.maxSpacing = std::min(r.maxSpacing, std::min(g.ph / 8.0, 12.0));
    return r;
}

double StirrupSpacing(int legs, double barArea, double avOverS, double maxSpacing)
{
    if (avOverS <= 0)
        return maxSpacing;
    return std::min(legs * barArea / avOverS, maxSpacing);
}

}  // namespace aci
