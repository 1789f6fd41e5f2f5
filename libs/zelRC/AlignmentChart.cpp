#include "libs/zelRC/AlignmentChart.h"

#include <cmath>
#include <numbers>

namespace aci {

namespace {

constexpr double pi = std::numbers::pi;

// Braced: (a b / 4) x^2 + (a + b) / 2 (1 - x / tan x) + 2 tan(x/2) / x - 1 with x = pi / K,
// for K in (0.5, 1); it runs from +inf near 0.5 to -inf near 1 when a + b > 0.
double Braced(double a, double b, double K)
{
    const double x = pi / K;
    return a * b / 4.0 * x * x + (a + b) / 2.0 * (1.0 - x / std::tan(x)) + 2.0 * std::tan(x / 2.0) / x - 1.0;
}

// Sway: (a b x^2 - 36) / (6 (a + b)) - x / tan x, for x = pi / K in (0, pi); negative near 0,
// +inf near pi.
double Sway(double a, double b, double x)
{
    return (a * b * x * x - 36.0) / (6.0 * (a + b)) - x / std::tan(x);
}

// The root of f between lo and hi, where f(lo) and f(hi) differ in sign.
template <class F>
double Bisect(F f, double lo, double hi)
{
    const bool lowPositive = f(lo) > 0;
    for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) > 0) == lowPositive ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

EffectiveLength AlignmentChartK(double psiA, double psiB, FrameKind kind)
{
    EffectiveLength r;
    if (!std::isfinite(psiA) || !std::isfinite(psiB) || psiA < 0 || psiB < 0)
        return r;
    const double sum = psiA + psiB;
    if (kind == FrameKind::Braced) {
        // Both ends fixed: the limit of the equation as psi goes to 0.
        r.K = sum == 0 ? 0.5 : Bisect([&](double K) { return Braced(psiA, psiB, K); }, 0.5 + 1e-12, 1.0 - 1e-12);
        r.valid = true;
        return r;
    }
    if (sum == 0) {
        r.K = 1.0;
        r.valid = true;
        return r;
    }
    const double x = Bisect([&](double v) { return Sway(psiA, psiB, v); }, 1e-9, pi - 1e-12);
    if (x <= 1e-8)
        return r;  // no finite K: pinned (or nearly) at both ends
    r.K = pi / x;
    r.valid = true;
    return r;
}

}  // namespace aci
