#pragma once
// Required longitudinal steel of a beam section under one bending moment and an axial tension
// (ACI 318: rectangular stress block and strain compatibility, 22.2; strength reduction,
// 21.2; minimum steel, 9.6.1). The section stays tension-controlled: where the concrete alone
// would need a strain below the limit, compression steel is added. A tension too large for a
// compression zone to remain puts steel in tension at both faces.
#include "libs/zelRC/AciSection.h"

namespace aci {

// Status bits, as the beam design result stores them.
constexpr int FLEXURE_NOT_DESIGNABLE = 0x1;   // compression steel beyond the limit
constexpr int FLEXURE_COMPRESSION_STEEL = 0x2;
constexpr int FLEXURE_INVALID_INPUT = 0x4;
constexpr int FLEXURE_MINIMUM_GOVERNS = 0x8;

// Compression steel above this share of b d is not designed.
constexpr double MaxCompressionSteelRatio = 0.04;

struct FlexureInput {
    double Mu = 0.0;        // lb-in, the magnitude of the factored moment
    double d = 0.0;         // compression face to the tension steel
    double dComp = 0.0;     // compression face to the compression steel
    bool excludeDisplacedConcrete = true;
    double Tu = 0.0;        // lb, factored axial tension at the section's centroid; 0 or less: none
};

struct FlexureResult {
    double As = 0.0;        // required tension steel
    double AsComp = 0.0;    // required steel at the compression face (in tension when c is 0)
    double c = 0.0;         // neutral axis depth
    double epsT = 0.0;      // net tensile strain
    int status = 0;
};

// The net tensile strain that keeps phi at 0.9 (21.2.2): eps_ty + 0.003 in 318-19, 0.005 in
// 318-14.
double TensionControlledStrain(Edition e, double fy);

FlexureResult DesignFlexure(Edition e, const Materials& m, const Shape& s, const FlexureInput& in);

}  // namespace aci
