#pragma once

// The AISC 360-16 check of one member at one station. The section comes from the steel table
// in the units of the forces and lengths given here.

#include "libs/zelFEM/design/steel/SteelTrace.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTools/pqSectAISC.h"

#include <string>
#include <vector>

namespace steel {

enum DesignMethod : int { METHOD_LRFD = 0, METHOD_ASD = 1 };

struct SteelCheckInput {
    const pqSect_AISC* section = nullptr;   // null: the section is not in the table
    std::string sectionName;                // named in the message when section is null
    double Fy = 0.0, Fu = 0.0, E = 0.0, G = 0.0;
    DesignMethod method = METHOD_LRFD;
    double Lcx = 0.0, Lcy = 0.0, Lcz = 0.0; // effective lengths K·L about x, y and in torsion
    double Lb = 0.0;                        // laterally unbraced length; 0: braced continuously
    std::string lbNote;                     // where Lb was taken, for the trace
    double Cb = 0.0;                        // > 0 used as given, else F1-1 from momentsAlongLb
    bool cbComputed = false;                // Cb > 0 was found by the caller from F1-1, not given
    bool cbFreeEnd = false;                 // Cb is F1's 1.0 of a segment reaching a free end
    std::vector<double> momentsAlongLb;     // Mx at equal steps over Lb, ends included
    double Cmx = 1.0, Cmy = 1.0;
    bool applyB1 = false;
    bool directAnalysis = true;             // EI* = 0.8 τb EI for B1
    // Required forces: Pr compression positive; Mrx, Mry about the major and minor axes;
    // Vrx the shear that goes with Mrx (along the web), Vry the one that goes with Mry.
    double Pr = 0.0, Mrx = 0.0, Mry = 0.0, Vrx = 0.0, Vry = 0.0;
    // G5 (round HSS): the distance from the largest Vrx (Vry) to zero shear; 0 where it is not
    // known, which leaves G5-2b alone.
    double Lvx = 0.0, Lvy = 0.0;
    double allowedRatio = 1.0;              // ratios above it fail, from 0.95 of it are near
    std::string forceUnit = "kip", lengthUnit = "in";
};

struct Strength {
    double available = 0.0;   // φRn (LRFD) or Rn/Ω (ASD)
    double nominal = 0.0;
    double ratio = 0.0;       // required over available
    std::string limitState;   // the governing one
};

struct SteelCheckResult {
    Strength compression, tension, flexureX, flexureY, shearX, shearY;
    // single angles: flexure about the principal axes after the moment transformation
    Strength flexureW, flexureZ;
    double B1x = 1.0, B1y = 1.0;
    double Cb = 1.0;
    double interaction = 0.0;           // H1-1a/b (or H2 for single angles)
    std::string interactionEquation;    // "H1-1a", "H1-1b", "H2-1"
    double maxRatio = 0.0;
    bool passes = false;
    std::string governing;              // the check of maxRatio
};

struct SteelMaterial {
    double Fy = 0.0, Fu = 0.0, E = 0.0, G = 0.0;
};

// A model material as steel: Fy is its fy, Fu its fys (as the steel materials dialog labels
// them), G = E / (2 (1 + ν)).
SteelMaterial SteelMaterialOf(const pqMat& m);

// Throws pqException for input that cannot be checked.
SteelCheckResult CheckSteelMember(const SteelCheckInput& in, SteelTrace* trace = nullptr);

// The colour and the verdict in words of a ratio beside the allowed one: above it fails, from
// 0.95 of it is near.
int RatioStatus(double ratio, double allowed);
const char* RatioVerdict(double ratio, double allowed);

// F1-1 from moments at equal steps along the unbraced length, ends included (at least 2), with
// Mmax at least `largest` (the exact peak where the steps miss it).
double ComputeCb(const std::vector<double>& moments, double largest = 0.0);

}  // namespace steel
