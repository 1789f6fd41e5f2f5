#include "libs/zelRC/AciSection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aci {

double Shape::Area() const
{
    if (round)
        return std::numbers::pi * h * h / 4.0;
    return b * h + (Tee() ? (bf - b) * std::min(hf, h) : 0.0);
}

double Shape::Perimeter() const
{
    return round ? std::numbers::pi * h : 2.0 * (b + h);
}

void Shape::Compressed(double a, double& area, double& depth) const
{
    a = std::clamp(a, 0.0, h);
    if (Tee() && a > 0.0) {
        // The flange down to min(a, hf), the web below it.
        const double f = std::min(a, hf);
        const double flange = bf * f;
        const double web = b * (a - f);
        area = flange + web;
        depth = (flange * f / 2.0 + web * (f + a) / 2.0) / area;
        return;
    }
    if (!round) {
        area = b * a;
        depth = a / 2.0;
        return;
    }
    // A circular segment of height a: half angle t, centroid 2 r sin^3 t / (3 (t - sin t cos t))
    // from the centre.
    const double r = h / 2.0;
    const double t = std::acos(std::clamp((r - a) / r, -1.0, 1.0));
    const double k = t - std::sin(t) * std::cos(t);
    area = r * r * k;
    depth = k > 0 ? r - 2.0 * r * std::pow(std::sin(t), 3) / (3.0 * k) : 0.0;
}

double Beta1(double fc)
{
    return std::clamp(0.85 - 0.05 * (fc - 4000.0) / 1000.0, 0.65, 0.85);
}

double RootFc(double fc)
{
    return std::min(std::sqrt(std::max(fc, 0.0)), 100.0);
}

}  // namespace aci
