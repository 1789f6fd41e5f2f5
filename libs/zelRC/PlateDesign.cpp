#include "libs/zelRC/PlateDesign.h"

#include <algorithm>
#include <cmath>

#include "libs/zelRC/AciFlexure.h"

namespace aci {

namespace {

constexpr double kPhi = 0.9;

// Bottom design moments; the top ones are those of the reversed moments.
void BottomMoments(double mx, double my, double mxy, double& ax, double& ay)
{
    const double t = std::abs(mxy);
    ax = mx + t;
    ay = my + t;
    if (ax < 0 && ay < 0) {
        ax = ay = 0.0;
    } else if (ax < 0) {
        ax = 0.0;
        ay = std::max(my + mxy * mxy / std::abs(mx), 0.0);
    } else if (ay < 0) {
        ay = 0.0;
        ax = std::max(mx + mxy * mxy / std::abs(my), 0.0);
    }
}

}  // namespace

WoodArmer WoodArmerMoments(double mxx, double myy, double mxy)
{
    WoodArmer w;
    BottomMoments(mxx, myy, mxy, w.bottomX, w.bottomY);
    double tx = 0.0, ty = 0.0;
    BottomMoments(-mxx, -myy, mxy, tx, ty);
    w.topX = tx == 0.0 ? 0.0 : -tx;
    w.topY = ty == 0.0 ? 0.0 : -ty;
    return w;
}

double PlateMinimumRatio(Edition e, double fy)
{
    if (e == Edition::Aci318_19)
        return 0.0018;
    if (fy < 60000.0)
        return 0.0020;
    return std::max(0.0018 * 60000.0 / fy, 0.0014);
}

PlateLayerResult DesignPlateLayer(Edition e, const Materials& m, double Mu, double t, double d)
{
    PlateLayerResult r;
    Mu = std::abs(Mu);
    if (t <= 0 || d <= 0 || d > t || m.fc <= 0 || m.fy <= 0) {
        r.status = PLATE_INVALID_INPUT;
        r.As = -1.0;
        return r;
    }
    if (Mu == 0.0)
        return r;
    // At the tension-controlled limit c = eps_cu / (eps_cu + eps_tc) d, and phi Mn grows with d^2.
    const double beta1 = Beta1(m.fc);
    const double epsTc = TensionControlledStrain(e, m.fy);
    const double k = beta1 * EpsCu / (EpsCu + epsTc);
    const double unitLimit = kPhi * 0.85 * m.fc * k * (1.0 - k / 2.0);
    r.dNeeded = std::sqrt(Mu / unitLimit);

    const double rn = Mu / (kPhi * d * d);
    const double disc = 1.0 - 2.0 * rn / (0.85 * m.fc);
    const double minimum = PlateMinimumRatio(e, m.fy) * t;
    if (disc < 0 || d < r.dNeeded) {
        r.status = PLATE_NOT_TENSION_CONTROLLED;
        r.As = -1.0;
        return r;
    }
    const double as = 0.85 * m.fc / m.fy * d * (1.0 - std::sqrt(disc));
    if (minimum > as) {
        r.status = PLATE_MINIMUM_GOVERNS;
        r.As = minimum;
    } else {
        r.As = as;
    }
    return r;
}

}  // namespace aci
