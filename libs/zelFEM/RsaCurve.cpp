/*
 * Checks a response spectrum, reads ordinates from it and builds the two starting spectra.
 * SpectrumOrdinate relies on the strictly increasing periods that SpectrumFault demands, both for
 * its search and for its division. The design shape is rounded to ten digits point by point, so
 * that it still equals its own copy after a trip through a file.
 */
#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelTools/pqRecordText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string SpectrumFault(const pqSpectrum& s)
{
    const auto& p = s.Points;
    if (p.size() < 2)
        return "at least 2 points are needed (it has " + std::to_string(p.size()) + ")";
    for (size_t i = 0; i < p.size(); ++i) {
        const std::string at = " (point " + std::to_string(i + 1) + ")";
        if (!std::isfinite(p[i].first) || p[i].first < 0)
            return "periods must be finite and not negative" + at;
        if (i > 0 && !(p[i].first > p[i - 1].first))
            return "periods must increase" + at;
        if (!std::isfinite(p[i].second) || p[i].second < 0)
            return "accelerations must be finite and not negative" + at;
    }
    return {};
}

double SpectrumOrdinate(const pqSpectrum& s, double period, bool* outside)
{
    const auto& p = s.Points;
    // A period exactly on an end point counts as inside.
    if (outside)
        *outside = p.empty() || period < p.front().first || period > p.back().first;
    if (p.empty())
        return 0;
    if (period <= p.front().first)
        return p.front().second;
    if (period >= p.back().first)
        return p.back().second;
    // The period lies strictly between the ends here, so hi has a point before it. Between (0, 1)
    // and (10, 3), period 2.5 gives w 0.25 and ordinate 1.5.
    const auto hi = std::upper_bound(p.begin(), p.end(), period,
                                     [](double t, const std::pair<double, double>& q) { return t < q.first; });
    const auto lo = hi - 1;
    const double w = (period - lo->first) / (hi->first - lo->first);
    return lo->second + w * (hi->second - lo->second);
}

namespace {

// As the model file and the library file keep it.
double TenDigits(double v)
{
    double rounded = v;
    pqParseDouble(pqFormatDouble10(v), rounded);
    return rounded;
}

}  // namespace

pqSpectrum FlatSpectrum()
{
    pqSpectrum s;
    s.Name = "Flat 1.0 g";
    s.bBuiltIn = 1;
    s.Points = {{0.0, 1.0}, {10.0, 1.0}};
    return s;
}

pqSpectrum DesignShapeSpectrum()
{
    const double sds = 1.0, sd1 = 0.6, tl = 8.0;
    const double ts = sd1 / sds, t0 = 0.2 * ts;
    auto sa = [&](double t) {
        if (t < t0)
            return sds * (0.4 + 0.6 * t / t0);
        if (t <= ts)
            return sds;
        if (t <= tl)
            return sd1 / t;
        // Meets the branch above at tl: both give 0.075 at 8 s.
        return sd1 * tl / (t * t);
    };
    pqSpectrum s;
    s.Name = "Design SDS 1.0 g, SD1 0.6 g, TL 8 s";
    s.bBuiltIn = 1;
    for (double t : {0.0, t0, ts})
        s.Points.emplace_back(TenDigits(t), TenDigits(sa(t)));
    // Starts at 0.7 because ts, 0.6, is already in the list; whole steps avoid the drift of adding
    // 0.1 repeatedly.
    for (int i = 7; i <= 100; ++i)
        s.Points.emplace_back(TenDigits(i / 10.0), TenDigits(sa(i / 10.0)));
    return s;
}
