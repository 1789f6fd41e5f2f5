#pragma once

// Materials, sections, thicknesses, levels and the four kinds of design criteria. Keyed by
// their property number; these lists carry no flags word. Default values are in the units of
// a default unit record (lb, in, F); a new model converts them to its own units.

#include "libs/zelTools/pqRecord.h"

#include <cstdint>
#include <string>

struct pqMat
{
    int32_t Id = -1;
    std::string Label = "Default";
    double E = 3605000.0;            // modulus of elasticity
    double Poisson = 0.2;
    double Density = 0.0868055556;   // weight density
    double Alpha = 5.5e-6;           // coefficient of thermal expansion
    double fc = 4000.0;              // concrete strength
    double fy = 60000.0;             // yield strength of flexural reinforcement
    double fys = 60000.0;            // yield strength of shear reinforcement

    bool operator==(const pqMat&) const = default;
    static const char* name() { return "material"; }
};

struct pqSect
{
    int32_t Id = -1;
    std::string Label = "Default";
    double A = 144.0;
    double Ax = 120.0;               // shear areas
    double Ay = 120.0;
    double Ix = 1728.0;              // moments of inertia
    double Iy = 1728.0;
    double J = 2916.0;               // torsional constant
    double Cw = 0.0;                 // warping constant
    double Width = 12.0;             // shape dimensions, dimension unit
    double Depth = 12.0;

    bool operator==(const pqSect&) const = default;
    static const char* name() { return "section"; }
};

struct pqThick
{
    int32_t Id = -1;
    std::string Label = "Default";
    double fThick = 6.0;

    bool operator==(const pqThick&) const = default;
    static const char* name() { return "thickness"; }
};

struct pqLevel
{
    int32_t Id = -1;
    std::string Label = "Default";
    double fElevation = 0.0;

    bool operator==(const pqLevel&) const = default;
    static const char* name() { return "level"; }
};

struct pqBmRcCrit
{
    int32_t Id = -1;
    std::string Label = "Default";
    double TopCover = 2.5;
    double BottomCover = 2.5;
    int32_t StirrupLegs = 2;
    int32_t StirrupBarIndex = 1;     // into the rebar database

    bool operator==(const pqBmRcCrit&) const = default;
    static const char* name() { return "beam concrete criteria"; }
};

enum pqConfinement : int32_t { CONFINEMENT_TIED = 0, CONFINEMENT_SPIRAL = 1 };

struct pqColRcCrit
{
    int32_t Id = -1;
    std::string Label = "Default";
    int32_t Sway[2] = {0, 0};        // per bending axis
    double Lu[2] = {0.0, 0.0};       // unbraced lengths, 0: the member length
    double K[2] = {1.0, 1.0};        // effective length factors
    double Cm[2] = {1.0, 1.0};
    double Cover = 1.5;
    int32_t StirrupLegs = 2;
    int32_t StirrupBarIndex = 1;
    int32_t BarLayout = 0;
    int32_t ColBarStartIndex = 3;    // range of longitudinal bar sizes tried
    int32_t ColBarEndIndex = 8;
    int32_t Confinement = CONFINEMENT_TIED;

    bool operator==(const pqColRcCrit&) const = default;
    static const char* name() { return "column concrete criteria"; }
};

struct pqPlateRcCrit
{
    int32_t Id = -1;
    std::string Label = "Default";
    double CoverXBottom = 1.0;
    double CoverYBottom = 1.5;
    double CoverXTop = 1.0;
    double CoverYTop = 1.5;

    bool operator==(const pqPlateRcCrit&) const = default;
    static const char* name() { return "plate concrete criteria"; }
};

struct pqSteelCrit
{
    int32_t Id = -1;
    std::string Label = "Default";
    int32_t Sway[2] = {0, 0};
    double Lb = 0.0;                 // unbraced length for lateral-torsional buckling, 0: member length
    double Cb = 1.0;
    double Lu[3] = {0.0, 0.0, 0.0};  // unbraced lengths, 0: member length
    double K[3] = {1.0, 1.0, 1.0};
    double Cm[2] = {1.0, 1.0};

    bool operator==(const pqSteelCrit&) const = default;
    static const char* name() { return "steel criteria"; }
};
