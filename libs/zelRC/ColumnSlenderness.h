#pragma once
// Moment magnification of a slender column about one axis (ACI 318 6.2.5, 6.6.4). lb, in.
//
// End moments are the member's internal moments at its two ends, so equal signs mean single
// curvature; M1/M2 below is ACI's ratio, negative in single curvature.

namespace aci {

struct SlendernessInput {
    bool sway = false;
    bool pDelta = false;  // the combination's analysis already holds second-order effects
    double Lu = 0.0;      // unbraced length
    double k = 1.0;       // effective length factor
    double r = 0.0;       // radius of gyration
    double h = 0.0;       // section depth in the plane of bending (for M2,min)
    double Ec = 0.0;
    double Ig = 0.0;
    double betaDns = 0.0;  // sustained load ratio, 0..1
    double CmGiven = 0.0;  // used when positive
    double Pu = 0.0;       // compression positive
    double Mend1 = 0.0;    // internal moments at the two ends
    double Mend2 = 0.0;
};

struct SlendernessResult {
    bool slender = false;   // kLu/r above the limit
    bool unstable = false;  // Pu reaches 0.75 Pc
    double ratio = 0.0;     // kLu/r
    double limit = 0.0;
    double Cm = 1.0;
    double delta = 1.0;  // delta (nonsway) or delta_s (sway)
    double Pc = 0.0;
    double M1overM2 = 0.0;
    double M2 = 0.0;  // nonsway: the larger end moment's magnitude, at least M2,min
};

SlendernessResult Magnification(const SlendernessInput& in);

// The moment to design for at a station: nonsway magnifies max(|M2|, M2,min) and keeps the
// station's sign; sway magnifies the station's moment; a short column keeps it.
double MagnifiedMoment(const SlendernessInput& in, const SlendernessResult& r, double stationMoment);

}  // namespace aci
