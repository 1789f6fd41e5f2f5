#include "libs/zelRC/ColumnSlenderness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aci {

namespace {

constexpr double kUnstable = 999.9;
constexpr double kSwayLimit = 22.0;  // 6.2.5.1(a)

double CriticalLoad(const SlendernessInput& in, double beta)
{
    const double EIeff = 0.4 * in.Ec * in.Ig / (1.0 + beta);  // 6.6.4.4.4(b)
    const double kl = in.k * in.Lu;
    return kl > 0 ? std::numbers::pi * std::numbers::pi * EIeff / (kl * kl) : 0.0;
}

// 1 / (1 - Pu / (0.75 Pc)), or the unstable mark.
double Amplifier(const SlendernessInput& in, double Pc, bool& unstable)
{
    if (in.Pu <= 0)
        return 1.0;
    if (Pc <= 0 || in.Pu >= 0.75 * Pc) {
        unstable = true;
        return kUnstable;
    }
    return 1.0 / (1.0 - in.Pu / (0.75 * Pc));
}

}  // namespace

SlendernessResult Magnification(const SlendernessInput& in)
{
    SlendernessResult r;
    r.ratio = in.r > 0 ? in.k * in.Lu / in.r : 0.0;
    const double a1 = std::abs(in.Mend1), a2 = std::abs(in.Mend2);
    const double small = std::min(a1, a2), large = std::max(a1, a2);
    if (large > 0) {
        // Same signs at both ends: single curvature, a negative ratio.
        const bool single = in.Mend1 * in.Mend2 >= 0;
        r.M1overM2 = (single ? -1.0 : 1.0) * small / large;
    }
    r.M2 = large;
    if (in.sway) {
        r.limit = kSwayLimit;
        r.slender = r.ratio > r.limit;
        if (!r.slender || in.pDelta)
            return r;
        r.Pc = CriticalLoad(in, 0.0);
        r.delta = Amplifier(in, r.Pc, r.unstable);
        return r;
    }
    r.limit = std::min(34.0 + 12.0 * r.M1overM2, 40.0);  // 6.2.5.1(b)
    r.slender = r.ratio > r.limit;
    const double M2min = std::max(in.Pu, 0.0) * (0.6 + 0.03 * in.h);  // 6.6.4.5.4
    // A column designed for M2,min (or with no end moments to take a ratio of) takes Cm = 1.0
    // (6.6.4.5.4); otherwise 6.6.4.5.3(a).
    const bool minimumGoverns = large == 0.0 || M2min > large;
    r.Cm = in.CmGiven > 0 ? in.CmGiven : minimumGoverns ? 1.0 : 0.6 - 0.4 * r.M1overM2;
    if (!r.slender)
        return r;
    r.Pc = CriticalLoad(in, std::clamp(in.betaDns, 0.0, 1.0));
    const double amp = Amplifier(in, r.Pc, r.unstable);
    r.delta = r.unstable ? amp : std::max(r.Cm * amp, 1.0);
    r.M2 = std::max(large, M2min);
    return r;
}

double MagnifiedMoment(const SlendernessInput& in, const SlendernessResult& r, double stationMoment)
{
    if (!r.slender)
        return stationMoment;
    if (in.sway)
        return r.delta * stationMoment;
    const double sign = stationMoment < 0 ? -1.0 : 1.0;
    return sign * r.delta * r.M2;
}

}  // namespace aci
