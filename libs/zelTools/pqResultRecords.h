#pragma once

// Analysis and design results. The fixed-size records are stored in the result files as raw
// little-endian byte images, so their layouts and sizes are part of the file formats: every
// byte is a declared field (no hidden padding) and the sizes are checked below.

#include "libs/zelTools/pqRecord.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// Nodal displacements (Dx, Dy, Dz, Dox, Doy, Doz), support reactions and spring reactions
// (three forces, three moments), mode-shape entries.
struct pqResult6Val
{
    int32_t Id = -1;
    uint32_t Flags = 0;
    double Values[6] = {0, 0, 0, 0, 0, 0};

    static const char* name() { return "result"; }
};

struct pqMultiDofConstraintForce
{
    int32_t Id = -1;                   // constraint number
    int32_t Nodes[2] = {0, 0};
    int32_t Dofs[2] = {0, 0};
    uint32_t Flags = 0;
    double Forces[2] = {0, 0};         // at the first and the second node

    static const char* name() { return "constraint force"; }
};

// Shell3 and Shell4 results at five points (0 the centre, then the corners in node order).
struct pqShellStress
{
    static constexpr int PointCount = 5;
    static constexpr int ValueCount = 120;

    int32_t Id = -1;
    uint32_t Flags = 0;
    double Values[ValueCount] = {};

    // Fxx, Fyy, Fxy (c = 0..2) at point p.
    static constexpr int Membrane(int p, int c) { return 3 * p + c; }
    // Mxx, Myy, Mxy, Vxx, Vyy (c = 0..4) at point p.
    static constexpr int Bending(int p, int c) { return 15 + 5 * p + c; }
    // Sxx, Syy, Szz, Sxy, Syz, Sxz (c = 0..5) at point p of layer 0 (top) or 1 (bottom).
    static constexpr int Stress(int layer, int p, int c) { return 40 + 30 * layer + 6 * p + c; }
    // Two membrane nodal resultants (c = 0, 1) at corner k = 0..3.
    static constexpr int MembraneResultant(int k, int c) { return 100 + 2 * k + c; }
    // Three bending nodal resultants (c = 0 a force, 1 and 2 moments) at corner k = 0..3.
    static constexpr int BendingResultant(int k, int c) { return 108 + 3 * k + c; }

    static const char* name() { return "shell stress"; }
};

// Brick results: Sxx, Syy, Szz, Sxy, Syz, Sxz at nine points (0 the centre, then the corners),
// then three nodal resultants at each of the eight corners.
struct pqBrickStress
{
    static constexpr int PointCount = 9;
    static constexpr int ValueCount = 78;

    int32_t Id = -1;
    uint32_t Flags = 0;
    double Values[ValueCount] = {};

    static constexpr int Stress(int p, int c) { return 6 * p + c; }
    static constexpr int Resultant(int k, int c) { return 54 + 3 * k + c; }

    static const char* name() { return "brick stress"; }
};

// Member end forces, at most one record per member.
struct pqBmEndForces
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    double Values[12] = {};

    static const char* name() { return "member end forces"; }
};

// Member end values, one record per member.
struct pqBmEndVMD
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    double Values[18] = {};

    static const char* name() { return "member end values"; }
};

// One station along a member: x, then N, Vy, Vz, T, My, Mz and the local deflections.
struct pqVMD
{
    double Values[9] = {};
};

// The force stations of one member.
struct pqBmVMD
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    std::vector<pqVMD> Stations{};

    static const char* name() { return "member forces"; }
};

// One envelope station: x, the six maxima (N, Vy, Vz, T, My, Mz), the six minima in the same
// order, six further values.
struct pqMaxVMD
{
    double Values[19] = {};
};

struct pqMaxBmVMD
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    std::vector<pqMaxVMD> Stations{};

    static const char* name() { return "member force envelope"; }
};

struct pqEnvelopeBmVMD
{
    int32_t Id = -1;                   // member id
    uint32_t Flags = 0;
    std::vector<pqMaxVMD> Stations{};

    static const char* name() { return "member envelope"; }
};

// The static results of one load combination.
struct pqCombResult
{
    std::vector<pqResult6Val> NodalDisplacements{};
    std::vector<pqResult6Val> SupportReactions{};
    std::vector<pqMultiDofConstraintForce> ConstraintForces{};
    std::vector<pqResult6Val> NodalSpringReactions{};
    std::vector<pqResult6Val> CoupledSpringReactions{};
    std::vector<pqResult6Val> LineSpringReactions{};
    std::vector<pqResult6Val> Shell3SpringReactions{};
    std::vector<pqResult6Val> Shell4SpringReactions{};
    std::vector<pqShellStress> Shell3Stresses{};
    std::vector<pqShellStress> Shell4Stresses{};
    std::vector<pqBrickStress> BrickStresses{};
    std::vector<pqBmEndForces> MemberEndForces{};
    std::vector<pqBmEndVMD> MemberEndValues{};
    std::vector<pqBmVMD> MemberForces{};
};

struct pqEigenResult
{
    double Eigenvalue = 0.0;           // (rad/s)^2
    double Error = 0.0;
    std::vector<pqResult6Val> ModeShape{}; // one per node
    // Effective modal mass over the total mass along X, Y, Z, as the run found it; the result
    // files do not keep it, so a mode read back has it unknown.
    double MassRatio[3] = {0, 0, 0};
    bool MassRatioKnown = false;

    static const char* name() { return "eigen result"; }
};

// One mode of the response spectrum analysis. Lists 0-2: modal displacements for SX, SY, SZ;
// lists 3-5: inertia forces for SX, SY, SZ; one entry per node in node order.
struct pqResponseSpectrumResult
{
    static constexpr int ModalDisplacements = 0;
    static constexpr int InertiaForces = 3;

    double Eigenvalue = 0.0;                 // (rad/s)^2
    double Participation[3] = {0, 0, 0};     // effective modal mass ratio along X, Y, Z
    std::vector<pqResult6Val> Lists[6]{};

    static const char* name() { return "response spectrum result"; }
};

// Beam flexure design at one station: x (as the member forces' stations), the design moments
// Mu- and Mu+ (moment unit), the required top and bottom steel (dimension unit squared).
struct pqBmRcStation
{
    double Values[5] = {};
};

constexpr int32_t RC_BEAM_FAILURE_BITS = 0x1 | 0x4;
constexpr int32_t RC_SHEAR_FAILURE_BIT = 0x10000;

struct pqBmRcResult
{
    int32_t Id = -1;                   // member id
    int32_t Status = 0;                // bits 0x1 and 0x4: failed design
    double Values[2] = {0, 0};
    std::vector<pqBmRcStation> Stations{};

    static const char* name() { return "beam concrete result"; }
};

struct pqPoint2D
{
    double x = 0.0;
    double y = 0.0;
};

// A line of longitudinal bars of a column section: count bars evenly spaced from (x1, y1) to
// (x2, y2), both ends included (one bar: the middle), of the rebar database's bar BarIndex.
struct pqLineBar
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    int32_t BarIndex = 0;
    int32_t Count = 0;
};

// Shapes and confinements of a column concrete section.
enum pqConcreteSectionShape : int32_t { RC_SECTION_RECTANGLE = 0, RC_SECTION_ROUND = 1 };
enum pqConcreteSectionOption : int32_t { RC_SECTION_TIED = 0, RC_SECTION_SPIRAL = 1 };

// Positions in pqConcreteSection::Dimensions and ::Ints.
enum pqConcreteSectionDimension {
    RC_SECT_B = 0,      // width, or the diameter of a round section
    RC_SECT_H,          // depth (round: the diameter)
    RC_SECT_CC_COVER,   // face to the bar centres
    RC_SECT_TIE_COVER,  // face to the ties
    RC_SECT_FC,
    RC_SECT_FY,
    RC_SECT_AG,
    RC_SECT_AS,
    RC_SECT_IX,
    RC_SECT_IY,
    RC_SECT_CLEAR_SPACING,
    RC_SECT_DB  // bar diameter
};
enum pqConcreteSectionInt {
    RC_SECT_BAR_INDEX = 0,
    RC_SECT_WIDTH_BARS,  // round: all bars
    RC_SECT_DEPTH_BARS,  // round: 0
    RC_SECT_DATABASE,    // the rebar database's index
    RC_SECT_TIE_INDEX
};

// A column concrete section; written to files field by field, so its layout is free.
// Section axes: x along the width, y along the depth, origin at the centre. Dimensions in
// the model's dimension unit, fc and fy in its stress unit, forces in its force unit.
// Values: beta1, eps_y. Point: the plastic centroid. Vector: phi Po, phi Pn,max, phi Pnt
// (the design tensile strength, positive). Values2: Es, then a reserved zero; Int2 and
// Point2 are reserved zeros. Lists[0] the outline, Lists[1] the bar centres, Lists[2] and
// Lists[3] empty; Bars the bar lines.
struct pqConcreteSection
{
    int32_t Id = -1;
    char16_t Name[64] = {};
    int32_t Shape = RC_SECTION_RECTANGLE;
    int32_t Option = RC_SECTION_TIED;  // confinement
    double Dimensions[12] = {};
    int32_t Ints[5] = {};
    int32_t BarCount = 0;
    double Values[2] = {0, 0};
    pqPoint2D Point{};
    double Vector[3] = {0, 0, 0};
    double Values2[2] = {0, 0};
    int32_t Int2 = 0;
    pqPoint2D Point2{};
    std::vector<pqPoint2D> Lists[4]{};
    std::vector<pqLineBar> Bars{};

    static const char* name() { return "concrete section"; }
};

// Column interaction data. A P_M_Sect belongs to the concrete section at the same position:
// Lists[0] the design curves, Lists[1] the nominal ones, Lists[2] empty; one P_M_Int per
// neutral-axis angle step. A point holds, in this order: the strain of the extreme tension bar
// (tension +), the neutral-axis depth (0 at the pure axial ends), P (compression +), Mx, My,
// phi. The fixed points: 0 eps_s = eps_y, 1 eps_s = 0.5 eps_y, 2 phi Po (not capped), 3
// eps_s = 0, 4 pure tension, 5 the tension-controlled limit, 6 Pn = 0, 7 phi Pn,max.
enum P_M_Value { PM_EPS_S = 0, PM_DEPTH, PM_P, PM_MX, PM_MY, PM_PHI };

struct P_M_Point
{
    double Values[6] = {};
};

struct P_M_Int
{
    static constexpr int FixedCount = 8;
    P_M_Point Fixed[FixedCount]{};
    std::vector<P_M_Point> Points{};
};

struct P_M_Sect
{
    std::vector<P_M_Int> Lists[3]{};
};

// Positions in pqColRcResult::SectionData.
enum pqColRcSectionData {
    RC_COL_SHAPE = 0,
    RC_COL_B,
    RC_COL_H,
    RC_COL_CC_COVER,
    RC_COL_TIE_COVER,
    RC_COL_BAR_INDEX,
    RC_COL_WIDTH_BARS,
    RC_COL_DEPTH_BARS,
    RC_COL_FC,
    RC_COL_FY,
    RC_COL_AG,
    RC_COL_AS,
    RC_COL_IX,
    RC_COL_IY,
    RC_COL_CLEAR_SPACING,
    RC_COL_CONFINEMENT,
    RC_COL_PHI_PN_MAX,
    RC_COL_SECTION_POSITION
};

struct pqColRcResult
{
    int32_t Id = -1;                   // member id
    int32_t CombinationIndex = 0;
    double Pu = 0.0;
    double Mux = 0.0;
    double Muy = 0.0;
    double Cmx = 0.0;
    double Cmy = 0.0;
    double BetaD = 0.0;
    double DeltaX = 0.0;               // moment magnifications
    double DeltaY = 0.0;
    char16_t SectionName[64] = {};     // the design section
    double SectionData[18] = {};       // see pqColRcSectionData
    double UnityCheck = 0.0;           // capacity ratio, failure above 1

    static const char* name() { return "column concrete result"; }
};

// Shear reinforcement at one station: x, Av/s (dimension unit squared per dimension unit), the
// largest and smallest Vu, phiVc (force unit), the stirrup spacing (dimension unit), Tu (moment
// unit), Al (dimension unit squared). Values[5] (byte 40) is -1 in results of old files.
struct pqShearReinf
{
    double Values[8] = {};
};

struct pqRcShearResult
{
    int32_t Id = -1;                   // member id
    int32_t Status = 0;                // bit 0x10000: failed design
    std::vector<pqShearReinf> Stations{};

    static const char* name() { return "shear concrete result"; }
};

// Plate design at five points of a Shell4 (centre, then its corners in node order) and four
// layers (bottom x, bottom y, top x, top y).
struct pqPlateRcResult
{
    int32_t Id = -1;                   // Shell4 id
    int32_t Status[5][4] = {};         // bits 0 and 2: no valid reinforcement
    int32_t Reserved = 0;
    double AddedThickness = 0.0;       // added to the shell's thickness
    double Reinforcement[5][4] = {};   // dimension unit squared per length unit; negative: no value

    static const char* name() { return "plate concrete result"; }
};

struct pqWoodArmerMoment
{
    int32_t Id = -1;                   // Shell4 id
    uint32_t Flags = 0;
    double Moments[5][4] = {};         // bottom x, bottom y, top x, top y
    int32_t Status[5][4] = {};

    static const char* name() { return "Wood-Armer moment"; }
};

// Steel design: one section checked for one member over every steel design combination.
// Values (model units: lengths slot 0, forces 2, moments 4, stresses 13, weight per length 3):
//  0 combination (0-based index) and 1 station (distance from node 1) of the largest strength
//  ratio, 2 governing check over all (SteelCheckKind, a deflection check included),
//  3-7 Pr (compression positive), Mrx (positive sagging), Mry, Vrx, Vry at that station,
//  8-13 available compression, tension, Mcx, Mcy, Vcx, Vcy at that station,
//  14-21 the worst ratio of each check in SteelCheckKind order, 22-23 the largest total- and
//  live-load deflections, 24 weight per length, 25 largest Lc/r, 26 Fcr, 27 Fe, 28 Lp, 29 Lr,
//  30 Mp, 31 flexural limit state (SteelFlexureState), 32 compression limit state
//  (SteelCompressionState), 33 B1x, 34 B1y, 35 class bits (SteelClassBits), 36 Ae/Ag,
//  37-43 reserved (0).
enum SteelCheckKind : int {
    STEEL_CHECK_NONE = 0,
    STEEL_CHECK_AXIAL = 1,
    STEEL_CHECK_MAJOR_FLEXURE = 2,
    STEEL_CHECK_MINOR_FLEXURE = 3,
    STEEL_CHECK_INTERACTION = 4,
    STEEL_CHECK_MAJOR_SHEAR = 5,
    STEEL_CHECK_MINOR_SHEAR = 6,
    STEEL_CHECK_TOTAL_DEFLECTION = 7,
    STEEL_CHECK_LIVE_DEFLECTION = 8,
};
enum SteelFlexureState : int {
    STEEL_FLEX_YIELDING = 1,
    STEEL_FLEX_LTB = 2,
    STEEL_FLEX_FLANGE_LOCAL = 3,
    STEEL_FLEX_WEB_LOCAL = 4,
    STEEL_FLEX_LEG_LOCAL = 5,
};
enum SteelCompressionState : int {
    STEEL_COMP_FLEXURAL = 1,
    STEEL_COMP_TORSIONAL = 2,
    STEEL_COMP_FLEXURAL_TORSIONAL = 3
};
enum SteelClassBits : int {
    STEEL_FLANGE_NONCOMPACT = 1,
    STEEL_FLANGE_SLENDER = 2,
    STEEL_WEB_NONCOMPACT = 4,
    STEEL_WEB_SLENDER = 8,
};
enum SteelSectionValue : int {
    SV_COMBINATION = 0,
    SV_STATION = 1,
    SV_CHECK = 2,
    SV_PR = 3,
    SV_MRX = 4,
    SV_MRY = 5,
    SV_VRX = 6,
    SV_VRY = 7,
    SV_PC = 8,
    SV_TC = 9,
    SV_MCX = 10,
    SV_MCY = 11,
    SV_VCX = 12,
    SV_VCY = 13,
    SV_RATIO_FIRST = 14,  // + SteelCheckKind - 1
    SV_TOTAL_DEFLECTION = 22,
    SV_LIVE_DEFLECTION = 23,
    SV_WEIGHT = 24,
    SV_SLENDERNESS = 25,
    SV_FCR = 26,
    SV_FE = 27,
    SV_LP = 28,
    SV_LR = 29,
    SV_MP = 30,
    SV_FLEXURE_STATE = 31,
    SV_COMPRESSION_STATE = 32,
    SV_B1X = 33,
    SV_B1Y = 34,
    SV_CLASS = 35,
    SV_AE_RATIO = 36,
};

struct pqSteelSectionResult
{
    char16_t Section[64] = {};         // section name
    double UnityRatio = 0.0;           // the governing ratio over all checks, stations, combinations
    double Values[44] = {};

    static const char* name() { return "steel section result"; }
};

// Pool outcome of a steel result: not asked (setting 6 is not 1), passing pool sections
// found (listed after the own section, lightest first, whether or not lighter than it), none
// of the member's family passes, the pool holds no section of the member's family.
enum SteelPoolOutcome : uint8_t {
    STEEL_POOL_NOT_ASKED = 0,
    STEEL_POOL_FOUND = 1,
    STEEL_POOL_NONE_PASSES = 2,
    STEEL_POOL_NO_CANDIDATE = 3,
};

// One designed member. Lengths in the model's length unit (slot 0).
struct pqSteelResult
{
    int32_t Id = -1;                   // member id
    double UnityRatio = 0.0;           // of the member's own section
    double Length = 0.0;               // member length
    double Lb = 0.0;                   // unbraced length used for lateral-torsional buckling
    uint8_t Passes = 0;                // own section passes: 0/1
    uint8_t PoolOutcome = STEEL_POOL_NOT_ASKED;
    double Lc[3] = {0, 0, 0};  // Lcx, Lcy, Lcz used (K L)
    double K[3] = {0, 0, 0};   // Kx, Ky, Kz used
    double Cb = 0.0;           // of the own section's governing station
    double Cmx = 0.0;
    double Cmy = 0.0;
    double B1 = 0.0;  // largest B1 of the own section
    // The member's own section first, then the passing pool sections, lightest first.
    std::vector<pqSteelSectionResult> Sections{};

    static const char* name() { return "steel result"; }
};

// Sizes and layouts of the record images in the result files.
static_assert(sizeof(pqResult6Val) == 56);
static_assert(sizeof(pqMultiDofConstraintForce) == 40);
static_assert(sizeof(pqShellStress) == 968);
static_assert(sizeof(pqBrickStress) == 632);
static_assert(sizeof(pqBmEndForces) == 104);
static_assert(sizeof(pqBmEndVMD) == 152);
static_assert(sizeof(pqVMD) == 72);
static_assert(sizeof(pqBmRcStation) == 40);
static_assert(sizeof(pqPoint2D) == 16);
static_assert(sizeof(pqLineBar) == 40);
static_assert(sizeof(P_M_Point) == 48);
static_assert(sizeof(pqColRcResult) == 352);
static_assert(sizeof(pqShearReinf) == 64);
static_assert(sizeof(pqPlateRcResult) == 256);
static_assert(sizeof(pqWoodArmerMoment) == 248);
static_assert(sizeof(pqSteelSectionResult) == 488);
static_assert(offsetof(pqPlateRcResult, AddedThickness) == 88);
static_assert(offsetof(pqShellStress, Values) == 8);
static_assert(std::is_trivially_copyable_v<pqResult6Val> && std::is_trivially_copyable_v<pqShellStress>
              && std::is_trivially_copyable_v<pqBrickStress> && std::is_trivially_copyable_v<pqColRcResult>
              && std::is_trivially_copyable_v<pqPlateRcResult> && std::is_trivially_copyable_v<pqSteelSectionResult>);
