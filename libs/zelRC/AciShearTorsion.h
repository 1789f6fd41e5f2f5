#pragma once
// Required transverse steel of a member section under shear, axial force and torsion
// (ACI 318: one-way shear 22.5, torsion 22.7, minimum steel 9.6.3 and 9.6.4, spacing 9.7.6).
// Stirrups are vertical and the torsion strut is at 45 degrees.
#include "libs/zelRC/AciSection.h"

namespace aci {

constexpr int SHEAR_SECTION_TOO_SMALL = 0x10000;
constexpr int SHEAR_TORSION_DESIGNED = 0x20000;

struct ShearInput {
    double Vu = 0.0;          // lb, magnitude
    double Nu = 0.0;          // lb, compression positive
    double Tu = 0.0;          // lb-in, magnitude
    double bw = 0.0;          // web width
    double d = 0.0;           // effective depth
    double stirrupCover = 0.0; // section face to the stirrup centreline
    bool designTorsion = true;
};

struct ShearResult {
    double AvOverS = 0.0;     // Av/s + 2 At/s, in^2/in
    double AtOverS = 0.0;     // one leg, in^2/in
    double Al = 0.0;          // longitudinal torsion steel, in^2
    double phiVc = 0.0;       // lb
    double maxSpacing = 0.0;  // in
    int status = 0;
};

ShearResult DesignShearTorsion(Edition e, const Materials& m, const Shape& s, const ShearInput& in);

// Spacing of stirrups of `legs` legs of `barArea` each for the required Av/s, capped at the
// code maximum; the maximum where no steel is needed.
double StirrupSpacing(int legs, double barArea, double avOverS, double maxSpacing);

}  // namespace aci
