#pragma once

// What the limit-state files share: the section with its material, the resistance factors of
// the method and the unit names of the trace.

#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqException.h"

#include <cmath>
#include <numbers>

namespace steel {

inline constexpr double Pi2 = std::numbers::pi * std::numbers::pi;

enum ElementClass : int { COMPACT = 0, NONCOMPACT = 1, SLENDER = 2 };
const char* ElementClassName(ElementClass c);

// One plate element of the section against its B4.1 limits.
struct Element {
    double lambda = 0.0;
    double lambdaP = 0.0;   // flexure, compact limit (0 where none)
    double lambdaR = 0.0;   // flexure, noncompact limit
    double lambdaRc = 0.0;  // compression, slender limit
    ElementClass flexure() const
    {
        return lambda <= lambdaP ? COMPACT : (lambda <= lambdaR ? NONCOMPACT : SLENDER);
    }
    bool slenderInCompression() const { return lambda > lambdaRc; }
};

// B4.1: the flange and web (or walls, legs, D/t) of the section.
struct Classification {
    Element flange;        // I and channel flange, tee flange, HSS flange wall, angle long leg
    Element web;           // I and channel web, tee stem, HSS web wall, angle short leg
    Element flangeMinor;   // HSS: the walls' roles when bent about the minor axis
    Element webMinor;
    double h = 0.0;        // web depth used (d − 2 kdes, or Ht − 3 t)
    double bWall = 0.0;    // HSS flat width (B − 3 t)
};

struct Ctx {
    const pqSect_AISC& s;
    double Fy, Fu, E, G;
    DesignMethod method;
    std::string stress, force, moment, length, area;
    Classification cls;

    double available(double Rn, double phi, double omega) const
    {
        return method == METHOD_LRFD ? phi * Rn : Rn / omega;
    }
    const char* factorName() const { return method == METHOD_LRFD ? "φ" : "Ω"; }
    double factor(double phi, double omega) const { return method == METHOD_LRFD ? phi : omega; }
    double rootEFy() const { return std::sqrt(E / Fy); }
};

Classification Classify(const pqSect_AISC& s, double E, double Fy);

// Each returns the nominal strength with its governing limit state and the factors.
struct Nominal {
    double Rn = 0.0;
    const char* limitState = "";
    double phi = 0.9, omega = 1.67;
};

Nominal CompressionStrength(const Ctx& c, double Lcx, double Lcy, double Lcz, TraceWriter t,
                            std::vector<std::string>* notes);
Nominal TensionStrength(const Ctx& c, TraceWriter t);
// positive: Mrx ≥ 0, which puts the stem of a tee or double angle in tension.
Nominal MajorFlexureStrength(const Ctx& c, double Lb, double Cb, bool positive, TraceWriter t);
Nominal MinorFlexureStrength(const Ctx& c, double Lb, double Cb, TraceWriter t);
// Lv: G5's distance from the largest shear to zero shear (0: not known).
Nominal MajorShearStrength(const Ctx& c, double Lv, TraceWriter t);
Nominal MinorShearStrength(const Ctx& c, double Lv, TraceWriter t);

// F10: single angles about the principal axes w (major) and z (minor).
Nominal AngleFlexureW(const Ctx& c, double Lb, double Cb, TraceWriter t);
Nominal AngleFlexureZ(const Ctx& c, TraceWriter t);

}  // namespace steel
