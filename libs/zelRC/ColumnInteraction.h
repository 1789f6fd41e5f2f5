#pragma once
// The axial force and biaxial moment interaction of a column section by strain compatibility
// (ACI 318 22.2: eps_cu = 0.003, the rectangular stress block, elastic-plastic bars) and its
// design strength (21.2 strength reduction, 22.4.2.1 cap on axial strength). lb, in, psi.
//
// Signs: P compression positive; Mx = sum F y and My = sum F x about the section's centre,
// F compression positive, so compression on the +y face gives +Mx. The neutral axis of angle
// step k puts the compression face in the direction (sin t, cos t), t = 360 k / n degrees:
// step 0 gives +Mx, step n/4 +My, step n/2 -Mx and step 3n/4 -My.
#include <vector>

#include "libs/zelRC/AciSection.h"
#include "libs/zelRC/ColumnSection.h"

namespace aci {

struct ColumnInput {
    Shape shape;
    std::vector<Bar> bars;
    Materials mat;
    Edition edition = Edition::Aci318_19;
    bool spiral = false;
    bool excludeDisplaced = true;  // deduct 0.85 f'c where bars sit in the stress block
};

// Values of one point, in this order: eps_t of the extreme tension bar (tension +), the
// neutral-axis depth (0 where there is none: pure tension, pure compression), P, Mx, My, phi.
struct PMPoint {
    double epsT = 0.0;
    double c = 0.0;
    double P = 0.0;
    double Mx = 0.0;
    double My = 0.0;
    double phi = 0.0;
};

// The fixed points of a curve.
enum PMFixedPoint {
    PM_EPS_YIELD = 0,         // eps_t = eps_y (balanced)
    PM_EPS_HALF_YIELD = 1,    // eps_t = 0.5 eps_y
    PM_PURE_COMPRESSION = 2,  // Po (design curve: phi Po, not capped)
    PM_EPS_ZERO = 3,          // eps_t = 0
    PM_PURE_TENSION = 4,
    PM_TENSION_CONTROLLED = 5,
    PM_ZERO_AXIAL = 6,  // Pn = 0
    PM_MAX_AXIAL = 7,   // phi Pn,max (nominal curve: Pn,max)
    PM_FIXED_COUNT = 8
};

// Strain stored at the pure tension point, which has no neutral axis.
constexpr double PureTensionStrain = 1.0;

struct PMCurve {
    PMPoint fixed[PM_FIXED_COUNT];
    std::vector<PMPoint> points;  // from pure tension to pure compression
};

struct Interaction {
    std::vector<PMCurve> design;  // phi Pn, phi Mn, capped at phi Pn,max
    std::vector<PMCurve> nominal;
    double Po = 0.0;
    double phiPo = 0.0;
    double phiPnMax = 0.0;
    double phiPnt = 0.0;  // design tensile strength, a positive number
    double beta1 = 0.0;
    double epsY = 0.0;
    Point2 plasticCentroid;
};

struct SectionForces {
    double P = 0.0, Mx = 0.0, My = 0.0, epsT = 0.0;
};

// The nominal forces with the compression face towards (sin t, cos t) and neutral-axis depth c.
SectionForces SectionStrength(const ColumnInput& in, double angle, double c);

// phi of 21.2.2 for the strain of the extreme tension bar.
double StrengthReductionFactor(const ColumnInput& in, double epsT);

Interaction BuildInteraction(const ColumnInput& in, int angleSteps, int depthSteps);

// The design moment contour at axial force P: one (Mx, My) per angle step. Outside the
// diagram the contour at its nearest end; `inside` says which.
struct Contour {
    std::vector<Point2> points;  // x = Mx, y = My
    double P = 0.0;              // the axial force the contour belongs to
    bool inside = true;
};
Contour ContourAt(const std::vector<PMCurve>& curves, double P);

// The ratio of (Mx, My) to the contour along the moment's direction; with no moment, P to the
// axial strength (phiPnMax in compression, phiPnt in tension). Capped at 999.9.
double UnityCheck(const Interaction& d, double P, double Mx, double My);
// The same with the contour at P already found (ContourAt(d.design, P)).
double UnityCheck(const Interaction& d, const Contour& atP, double P, double Mx, double My);

}  // namespace aci
