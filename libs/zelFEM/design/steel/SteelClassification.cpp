// B4.1: width-to-thickness ratios of the plate elements against Tables B4.1a (compression)
// and B4.1b (flexure).
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>

namespace steel {

const char* ElementClassName(ElementClass c)
{
    switch (c) {
    case COMPACT: return "compact";
    case NONCOMPACT: return "noncompact";
    default: return "slender";
    }
}

namespace {

Element MakeElement(double lambda, double p, double r, double rc)
{
    Element e;
    e.lambda = lambda;
    e.lambdaP = p;
    e.lambdaR = r;
    e.lambdaRc = rc;
    return e;
}

double Ratio(double b, double t) { return t > 0.0 ? b / t : 0.0; }

}  // namespace

Classification Classify(const pqSect_AISC& s, double E, double Fy)
{
    const double k = std::sqrt(E / Fy);
    Classification c;
    const int code = s.Shape;
    if (IsAiscIShape(code) || IsAiscChannel(code)) {
        const double b = IsAiscIShape(code) ? s.bf / 2.0 : s.bf;
        c.h = s.d - 2.0 * s.kdes;
        c.flange = MakeElement(Ratio(b, s.tf), 0.38 * k, 1.0 * k, 0.56 * k);   // cases 10, 1
        c.web = MakeElement(Ratio(c.h, s.tw), 3.76 * k, 5.70 * k, 1.49 * k);   // cases 15, 5
        c.flangeMinor = c.flange;
        c.webMinor = c.web;
    } else if (IsAiscTee(code)) {
        c.h = s.d;
        c.flange = MakeElement(Ratio(s.bf / 2.0, s.tf), 0.38 * k, 1.0 * k, 0.56 * k);   // 10, 1
        c.web = MakeElement(Ratio(s.d, s.tw), 0.84 * k, 1.52 * k, 0.75 * k);            // 14, 4
        c.flangeMinor = c.flange;
        c.webMinor = c.web;
    } else if (code == AISC_L || code == AISC_2L) {
        const double longLeg = std::max(s.d, s.b), shortLeg = std::min(s.d, s.b);
        c.flange = MakeElement(Ratio(longLeg, s.t), 0.54 * k, 0.91 * k, 0.45 * k);   // 12, 3
        c.web = MakeElement(Ratio(shortLeg, s.t), 0.54 * k, 0.91 * k, 0.45 * k);
        c.flangeMinor = c.flange;
        c.webMinor = c.web;
    } else if (IsAiscBoxHss(code)) {
        // flat widths with the corner radius taken as 1.5 t (B4.1b(d))
        c.bWall = s.B - 3.0 * s.t;
        c.h = s.Ht - 3.0 * s.t;
        const Element fl = MakeElement(Ratio(c.bWall, s.t), 1.12 * k, 1.40 * k, 1.40 * k);  // 17, 6
        const Element wb = MakeElement(Ratio(c.h, s.t), 2.42 * k, 5.70 * k, 1.40 * k);      // 19
        c.flange = fl;
        c.web = wb;
        // about the minor axis the sides of width Ht are the flanges
        c.flangeMinor = MakeElement(Ratio(c.h, s.t), 1.12 * k, 1.40 * k, 1.40 * k);
        c.webMinor = MakeElement(Ratio(c.bWall, s.t), 2.42 * k, 5.70 * k, 1.40 * k);
    } else if (IsAiscRoundHss(code)) {
        const double Dt = Ratio(s.OD, s.t);
        const Element e = MakeElement(Dt, 0.07 * E / Fy, 0.31 * E / Fy, 0.11 * E / Fy);  // 20, 9
        c.flange = c.web = c.flangeMinor = c.webMinor = e;
    }
    return c;
}

}  // namespace steel
