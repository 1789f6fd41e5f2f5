/*
 * Describes the result tables as layouts and turns the model's results into their rows, numbers
 * and text. MakeResultRows lists a table's rows as keys of combination, record and station, whose
 * meaning depends on the kind of row. FillRowValues turns a key into a vector of numbers, and
 * AppendCell either picks one of them by the column's Source or, for a negative Source, has
 * TextCell write a name or id. Keys are positions in the model's result lists, so they hold only
 * as long as those results, the selection of envelope combinations and the drift nodes stay as
 * they were.
 */
#include "libs/zelFEM/ResultTableSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/solver/shell_principal.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqNumerics.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"

// Indexed by a unit's precision choice. Choices 0 to 5 are fixed notation with 1 to 6 decimals, 6
// to 12 are scientific with 1 to 6 or 15. Choice 3 is thus four decimals and choice 8 three digits
// after the point with an exponent. AppendUnitNumber draws the line between the two at 5, so the
// order of this array must keep to it.
const int ResultPrecisionDigits[13] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 15};

namespace {

constexpr int L = UNIT_LENGTH, F = UNIT_FORCE, M = UNIT_MOMENT, LF = UNIT_LINEAR_FORCE, LM = UNIT_LINEAR_MOMENT,
              T = UNIT_TRANSLATION, R = UNIT_ROTATION, S = UNIT_STRESS, AS = UNIT_REINFORCEMENT_AREA,
              SP = UNIT_SURFACE_PRESSURE;

using K = ResultRowKind;

// Leading columns every table of its kind shows.
const ResultColumn Comb {"Load Combination", RESULT_TEXT, SOURCE_COMBINATION};
const ResultColumn Loc {"Location", RESULT_TEXT, SOURCE_LOCATION};
const ResultColumn Mode {"Mode", RESULT_TEXT, SOURCE_MODE};

ResultColumn Id(const char* heading) { return {heading, RESULT_TEXT, SOURCE_ID}; }

// The columns read values 0 to 5 of the row: the first three in unit slot `a` (translations or
// forces), the last three in slot `b` (rotations or moments).
std::vector<ResultColumn> SixColumns(const char* const (&names)[6], int a, int b)
{
    std::vector<ResultColumn> out;
    for (int k = 0; k < 6; ++k)
        out.push_back({names[k], k < 3 ? a : b, k});
    return out;
}

std::vector<ResultColumn> Join(std::vector<ResultColumn> head, const std::vector<ResultColumn>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const char* const DisplacementNames[6] = {"Dx", "Dy", "Dz", "Dox", "Doy", "Doz"};
const char* const ReactionNames[6] = {"Rx", "Ry", "Rz", "Rox", "Roy", "Roz"};
const char* const SpringNames[6] = {"SRx", "SRy", "SRz", "SRox", "SRoy", "SRoz"};
const char* const ForceNames[6] = {"Fx (Axial)", "Fy (Major)", "Fz (Minor)", "Mx (Torsion)", "My (Minor)", "Mz (Major)"};
const char* const InertiaNames[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
const char* const ComponentNames[6] = {"Fx (Axial)", "Fy (Major)", "Fz (Minor)", "Mx (Torsion)", "My (Minor)", "Mz (Major)"};

const char* const StaticRun = "No results: run Static Analysis to fill this table.";
const char* const FrequencyRun = "No results: run Frequency Analysis to fill this table.";
const char* const SpectrumRun = "No results: run Response Spectrum Analysis to fill this table.";
const char* const ConcreteRun = "No results: run Perform Concrete Design to fill this table.";
const char* const EnvelopeRun =
    "No results: run Static Analysis and choose the envelope's load combinations to fill this table.";

// A modal combination is a single result set, so its tables go without the combination column.
// Where that column is shown it has to come first, because ResultTableByCombination looks at the
// first column only.
std::vector<ResultColumn> NodalColumns(const char* idHeading, const char* const (&names)[6], int a, int b, bool comb)
{
    std::vector<ResultColumn> head;
    if (comb)
        head.push_back(Comb);
    head.push_back(Id(idHeading));
    return Join(head, SixColumns(names, a, b));
}

// The sources follow the nine numbers of a stored station: 0 is the position as a fraction of the
// member's length, 1 to 6 the forces and moments, 7 and 8 the deflections. ResultCellExtreme and
// Rounded rely on the same numbering.
std::vector<ResultColumn> SegmentalColumns(bool comb)
{
    std::vector<ResultColumn> c;
    if (comb)
        c.push_back(Comb);
    c.push_back(Id("Member"));
    c.push_back({"Distance", RESULT_PERCENT_L, 0});
    for (int k = 0; k < 6; ++k)
        c.push_back({ForceNames[k], k < 3 ? F : M, k + 1});
    c.push_back({"Dy (Major)", T, 7});
    c.push_back({"Dz (Minor)", T, 8});
    return c;
}

// Member ends are read from the first and last station, so the forces start at value 1 here too;
// value 0, the position, has no column because the node stands in its place.
std::vector<ResultColumn> EndColumns(bool comb)
{
    std::vector<ResultColumn> c;
    if (comb)
        c.push_back(Comb);
    c.push_back(Id("Member"));
    c.push_back({"Node", RESULT_TEXT, SOURCE_NODE});
    for (int k = 0; k < 6; ++k)
        c.push_back({ForceNames[k], k < 3 ? F : M, k + 1});
    return c;
}

// Shell4 values by position: 0-2 Fxx Fyy Fxy, 3-7 Mxx Myy Mxy Vxx Vyy, 8-10 Fmax Fmin angle,
// 11-13 Mmax Mmin angle, 14-15 Vmax angle, 16-21 top stresses, 22-27 bottom stresses,
// 28-31 top S1 S2 angle von Mises, 32-35 the same at the bottom.
std::vector<ResultColumn> ShellForceColumns(bool comb)
{
    std::vector<ResultColumn> c;
    if (comb)
        c.push_back(Comb);
    c.push_back(Id("Shell"));
    c.push_back(Loc);
    // Only the first entry has to name the tuple type; the braces after it are converted to the
    // same type.
    for (auto [h, slot, src] : {std::tuple {"Fxx", LF, 0}, {"Fyy", LF, 1}, {"Fxy", LF, 2}, {"Mxx", LM, 3},
                                {"Myy", LM, 4}, {"Mxy", LM, 5}, {"Vxx", LF, 6}, {"Vyy", LF, 7}})
        c.push_back({h, slot, src});
    return c;
}

std::vector<ResultColumn> ShellLayerColumns(int layer)
{
    // Each surface has six stresses in a row in the Shell4 values, the top from 16 and the bottom
    // from 22. Sxy at the bottom, for example, is value 22 + 3 = 25.
    const int base = layer == 0 ? 16 : 22;
    const char* const names[6] = {"Sxx", "Syy", "Szz", "Sxy", "Syz", "Sxz"};
    std::vector<ResultColumn> c {Comb, Id("Shell"), Loc};
    for (int k = 0; k < 6; ++k)
        c.push_back({names[k], S, base + k});
    return c;
}

// Brick values: 0-5 Sxx..Sxz, 6-8 S1 S3 von Mises, 9-11 the direction of S1, 12-14 that of S3.
std::vector<ResultColumn> BrickColumns(bool comb)
{
    const char* const names[6] = {"Sxx", "Syy", "Szz", "Sxy", "Syz", "Sxz"};
    std::vector<ResultColumn> c;
    if (comb)
        c.push_back(Comb);
    c.push_back(Id("Brick"));
    c.push_back(Loc);
    for (int k = 0; k < 6; ++k)
        c.push_back({names[k], S, k});
    return c;
}

// Source 0, the distance, is only shown for tables with stations. The Component column names the
// unit, since six rows of different units share the Maximum and Minimum columns.
std::vector<ResultColumn> EnvelopeColumns(const char* idHeading, int slotA, int slotB, bool stations)
{
    std::vector<ResultColumn> c {Id(idHeading)};
    if (stations)
        c.push_back({"Distance", RESULT_PERCENT_L, 0});
    c.push_back({"Component", RESULT_TEXT, SOURCE_COMPONENT});
    // Position 1 and 2 hold the maximum and the minimum in the component's unit; the slot
    // given here is only for the heading, the cell takes the component's own.
    c.push_back({"Maximum", slotA, 1});
    c.push_back({"Max Combination", RESULT_TEXT, SOURCE_MAX_COMBINATION});
    c.push_back({"Minimum", slotB, 2});
    c.push_back({"Min Combination", RESULT_TEXT, SOURCE_MIN_COMBINATION});
    return c;
}

// The first field of each layout is the table's number, which FindResultTableLayout searches for;
// the numbers have gaps, so a table's place in this list is not its number. A column's Source is
// an index into what FillRowValues returns for the layout's kind of row, or a negative code for
// text. Changing the order of the numbers there means changing the sources here, and the reverse.
std::vector<ResultTableLayout> MakeLayouts()
{
    std::vector<ResultTableLayout> s;
    // One flag sets three things for a modal table: where the results are read from, which
    // analysis the empty table asks for, and that no combination column is shown.
    auto nodal = [&](int n, const char* title, const char* prompt, int list, bool modal, const char* idHeading,
                     const char* const (&names)[6], int a, int b) {
        s.push_back({n, title, prompt, K::Nodal, list, modal, modal ? SpectrumRun : StaticRun,
                     NodalColumns(idHeading, names, a, b, !modal)});
    };
    nodal(0, "Nodal Displacements", "Nodal displacements data sheet\nDisplacement Data", LIST_DISPLACEMENTS, false,
          "Node", DisplacementNames, T, R);
    nodal(1, "Support Reactions", "Support reaction data sheet\nReactions Data", LIST_SUPPORT_REACTIONS, false, "Node",
          ReactionNames, F, M);
    nodal(2, "Nodal Spring Reactions", "Nodal spring reaction data sheet\nNodal Spring Reaction", LIST_NODAL_SPRINGS,
          false, "Node", SpringNames, F, M);
    nodal(3, "Line Spring Reactions", "Line spring reaction data sheet\nLine Spring Reaction", LIST_LINE_SPRINGS, false,
          "Member", SpringNames, LF, LF);
    nodal(4, "Surface (Shell3) Spring Reactions", "Surface (shell3) spring reaction data sheet\nSurface Reaction Data",
          LIST_SHELL3_SPRINGS, false, "Shell3", SpringNames, SP, SP);
    nodal(5, "Surface (Shell4) Spring Reactions", "Surface (shell4) spring reaction data sheet\nSurface Reaction Data",
          LIST_SHELL4_SPRINGS, false, "Shell4", SpringNames, SP, SP);
    s.push_back({6, "Member End Forces and Moments", "Member end forces and moments data sheet\nMember End V&M Data",
                 K::MemberEnd, 0, false, StaticRun, EndColumns(true)});
    s.push_back({7, "Member Segmental Results",
                 "Member segmental force, moment and deflection data sheet\nMember Segmental Data", K::MemberStation, 0,
                 false, StaticRun, SegmentalColumns(true)});
    // The sources match the vector built for K::MemberStress: position, axial stress, the two
    // bending stresses, then the greatest and the least fibre stress.
    s.push_back({8, "Member Stresses", "Member segmental stresses\nMember Stresses", K::MemberStress, 0, false, StaticRun,
                 {Comb, Id("Member"), {"Distance", RESULT_PERCENT_L, 0}, {"N/A", S, 1}, {"Mz*c/Iz", S, 2},
                  {"My*c/Iy", S, 3}, {"Max Fibre", S, 4}, {"Min Fibre", S, 5}}});
    s.push_back({13, "Shell4 Forces and Moments", "Shell4 internal force and moment data sheet\nShell4 V&M Data",
                 K::Shell4, 0, false, StaticRun, ShellForceColumns(true)});
    s.push_back({14, "Shell4 Nodal Resultants", "Shell4 nodal resultant data sheet\nShell4 Nodal Resultants",
                 K::Shell4Nodal, 0, false, StaticRun,
                 {Comb, Id("Shell"), Loc, {"Fx", F, 0}, {"Fy", F, 1}, {"Fz", F, 2}, {"Mx", M, 3}, {"My", M, 4}}});
    // These columns read the same Shell4 values as the forces table, only further along: 8 to 10
    // for the membrane forces, 11 to 13 for the moments, 14 and 15 for the shear.
    s.push_back({15, "Shell4 Principal Forces and Moments",
                 "Shell4 principal force and moment data sheet\nShell4 V&M Data", K::Shell4, 0, false, StaticRun,
                 {Comb, Id("Shell"), Loc, {"Fmax", LF, 8}, {"Fmin", LF, 9}, {"Angle-F", RESULT_DEGREES, 10},
                  {"Mmax", LM, 11}, {"Mmin", LM, 12}, {"Angle-M", RESULT_DEGREES, 13}, {"Vmax", LF, 14},
                  {"Angle-V", RESULT_DEGREES, 15}}});
    s.push_back({16, "Shell4 Stresses [Top]", "Shell4 top stress data sheet\nShell4 Top Stress Data", K::Shell4,
                 LIST_TOP, false, StaticRun, ShellLayerColumns(0)});
    s.push_back({17, "Shell4 Stresses [Bottom]", "Shell4 bottom stress data sheet\nShell4 Bottom Stress Data",
                 K::Shell4, LIST_BOTTOM, false, StaticRun, ShellLayerColumns(1)});
    // Values 30 and 34, the angles of the principal stresses, have no column here, which is why
    // the sources jump from 29 to 31 and from 33 to 35.
    s.push_back({18, "Shell4 Principal Stresses",
                 "Shell4 top/bottom principal stress data sheet\nShell4 Principal Stress Data", K::Shell4, 0, false,
                 StaticRun,
                 {Comb, Id("Shell"), Loc, {"Top - S1", S, 28}, {"Top-S2", S, 29}, {"Top-Von Mises", S, 31},
                  {"Bot-S1", S, 32}, {"Bot-S2", S, 33}, {"Bot-Von Mises", S, 35}}});
    s.push_back({19, "Brick Nodal Resultants", "", K::BrickNodal, 0, false, StaticRun,
                 {Comb, Id("Brick"), Loc, {"Fx", F, 0}, {"Fy", F, 1}, {"Fz", F, 2}}});
    s.push_back({20, "Brick Stresses", "Brick stress data sheet\nBrick Stress Data", K::Brick, 0, false, StaticRun,
                 BrickColumns(true)});
    s.push_back({21, "Brick Principal Stresses", "Brick principal stress data sheet\nBrick Stresses", K::Brick, 0,
                 false, StaticRun,
                 {Comb, Id("Brick"), Loc, {"S1", S, 6}, {"S3", S, 7}, {"Von Mises", S, 8}, {"v1x", RESULT_DIRECTION, 9},
                  {"v1y", RESULT_DIRECTION, 10}, {"v1z", RESULT_DIRECTION, 11}, {"v3x", RESULT_DIRECTION, 12},
                  {"v3y", RESULT_DIRECTION, 13}, {"v3z", RESULT_DIRECTION, 14}}});
    s.push_back({22, "Eigenvalues", "Eigenvaule data sheet \nEigenvalues", K::Eigenvalue, 0, false, FrequencyRun,
                 {Mode, {"Period", RESULT_SECONDS, 0}, {"Frequency", RESULT_HERTZ, 1},
                  {"Circular Freq", RESULT_RAD_PER_S, 2}, {"Eigenvalue", RESULT_EIGENVALUE, 3},
                  {"Error Measure", RESULT_SIGNIFICANT, 4}}});
    s.push_back({23, "Eigenvectors", "Eigenvector data sheet\nEigenvectors", K::Eigenvector, 0, false, FrequencyRun,
                 Join({Mode, Id("Node")}, SixColumns(DisplacementNames, T, R))});
    // Thirteen numbers a station: the position, the six maxima as 1 to 6 and the six minima as 7
    // to 12.
    s.push_back({24, "RC Analysis Envelope",
                 "RC member envelope moment and shear data sheet\nRC Member Envelope Data", K::RcEnvelope, 0, false,
                 StaticRun,
                 {Id("Member"), {"Distance", RESULT_PERCENT_L, 0}, {"Fx Max", F, 1}, {"Fy Max", F, 2},
                  {"Fz Max", F, 3}, {"Mx Max", M, 4}, {"My Max", M, 5}, {"Mz Max", M, 6}, {"Fx Min", F, 7},
                  {"Fy Min", F, 8}, {"Fz Min", F, 9}, {"Mx Min", M, 10}, {"My Min", M, 11}, {"Mz Min", M, 12}}});
    s.push_back({25, "Wood-Armer Moments", "Wood-Armer Moment data sheet\nWood-Armer Moments", K::WoodArmer, 0, false,
                 StaticRun,
                 {Id("Shell"), Loc, {"Mx Bottom", LM, 0}, {"My Bottom", LM, 1}, {"Mx Top", LM, 2},
                  {"My Top", LM, 3}}});
    s.push_back({26,
                 "RC Beam Results",
                 "RC beam flexural design result data sheet\nRC Beam Results",
                 K::RcBeam,
                 0,
                 false,
                 ConcreteRun,
                 {Id("Member"),
                  {"Distance", RESULT_PERCENT_L, 0},
                  {"Mu-", M, 1},
                  {"Mu+", M, 2},
                  {"As Top", AS, 3},
                  {"As Bottom", AS, 4}}});
    // The combination stands second here because each column's result carries its own.
    // ResultTableByCombination is therefore false for this table, and its rows do not depend on a
    // chosen combination.
    s.push_back({27, "RC Column Results", "RC column axial-flexural design result data sheet\nRC Column Results",
                 K::RcColumn, 0, false, ConcreteRun,
                 {Id("Member"), {"Load Combination", RESULT_TEXT, SOURCE_COMBINATION}, {"Pu", F, 0}, {"Mux", M, 1},
                  {"Muy", M, 2}, {"Cmx", RESULT_PLAIN, 3}, {"Cmy", RESULT_PLAIN, 4}, {"Beta-d", RESULT_PLAIN, 5},
                  {"Delta-x", RESULT_PLAIN, 6}, {"Delta-y", RESULT_PLAIN, 7}, {"Unity Check", RESULT_PLAIN, 8}}});
    // The columns are not in stored order: the shear forces are values 2 and 3, the shear steel is
    // value 1. FillRowValues rescales values 1 and 7 by position, so those two must stay the steel
    // areas.
    s.push_back({28,
                 "RC Member Shear Results",
                 "RC member shear design result data sheet\nRC Shear Result",
                 K::RcShear,
                 0,
                 false,
                 ConcreteRun,
                 {Id("Member"),
                  {"Distance", RESULT_PERCENT_L, 0},
                  {"Vu Max", F, 2},
                  {"Vu Min", F, 3},
                  {"phiVc", F, 4},
                  {"Av/s", RESULT_AREA_PER_DIMENSION, 1},
                  {"Spacing", UNIT_DIMENSION, 5},
                  {"Tu", M, 6},
                  {"Al", AS, 7}}});
    s.push_back({29,
                 "RC Plate Results",
                 "RC plate design result data sheet\nRC Plate Results",
                 K::RcPlate,
                 0,
                 false,
                 ConcreteRun,
                 {Id("Shell"),
                  Loc,
                  {"As Bottom X", RESULT_AREA_PER_LENGTH, 0},
                  {"As Bottom Y", RESULT_AREA_PER_LENGTH, 1},
                  {"As Top X", RESULT_AREA_PER_LENGTH, 2},
                  {"As Top Y", RESULT_AREA_PER_LENGTH, 3},
                  {"Added Thickness", UNIT_DIMENSION, 4}}});
    s.push_back({30, "Statistics", "Statistics about the model\nStatistics", K::Statistics, 0, false, "",
                 {{"Item", RESULT_TEXT, SOURCE_NAME}, {"Value", RESULT_PLAIN, 0}, {"Unit", RESULT_TEXT, SOURCE_UNIT}}});
    s.push_back({35, "Story Drifts", "Story drift data sheet\nStory Drift", K::Drift, 0, false, StaticRun,
                 {Comb, Id("Node"), {"Level", L, 0}, {"D1", T, 1}, {"D2", T, 2}, {"Drift 1", T, 3},
                  {"Drift 2", T, 4}, {"Drift Ratio 1", RESULT_RATIO, 5}, {"Drift Ratio 2", RESULT_RATIO, 6}}});
    s.push_back({36,
                 "Mode Participation Factors",
                 "",
                 K::Participation,
                 0,
                 false,
                 "No results: run Frequency Analysis or Response Spectrum Analysis to fill this table.",
                 {Mode,
                  {"Period", RESULT_SECONDS, 0},
                  {"SX-Participation", RESULT_SIGNIFICANT, 1},
                  {"SY-Participation", RESULT_SIGNIFICANT, 2},
                  {"SZ-Participation", RESULT_SIGNIFICANT, 3}}});
    // One table for each direction of the spectrum, numbered 37 to 39. The list index is the first
    // displacement list plus the direction, and the rows read it from each mode's `Lists`.
    for (int d = 0; d < 3; ++d) {
        static const char* const titles[3] = {"Modal Displacements SX", "Modal Displacements SY",
                                              "Modal Displacements SZ"};
        s.push_back({37 + d, titles[d], "", K::ModeNodal, pqResponseSpectrumResult::ModalDisplacements + d, false,
                     SpectrumRun, Join({Mode, Id("Node")}, SixColumns(DisplacementNames, T, R))});
    }
    // The same pattern for the inertia forces, as tables 40 to 42.
    for (int d = 0; d < 3; ++d) {
        static const char* const titles[3] = {"Inertia Forces SX", "Inertia Forces SY", "Inertia Forces SZ"};
        s.push_back({40 + d, titles[d], "", K::ModeNodal, pqResponseSpectrumResult::InertiaForces + d, false,
                     SpectrumRun, Join({Mode, Id("Node")}, SixColumns(InertiaNames, F, M))});
    }
    nodal(43, "Modal Combination Nodal Displacements", "", LIST_DISPLACEMENTS, true, "Node", DisplacementNames, T, R);
    nodal(44, "Modal Combination Support Reactions", "", LIST_SUPPORT_REACTIONS, true, "Node", ReactionNames, F, M);
    nodal(45, "Modal Combination Nodal Spring Reactions", "", LIST_NODAL_SPRINGS, true, "Node", SpringNames, F, M);
    nodal(46, "Modal Combination Line Spring Reactions", "", LIST_LINE_SPRINGS, true, "Member", SpringNames, LF, LF);
    nodal(48, "Modal Combination Surface Spring Reactions", "", LIST_SHELL4_SPRINGS, true, "Shell4", SpringNames, SP,
          SP);
    s.push_back({49, "Modal Combination Member End Forces and Moments", "", K::MemberEnd, 0, true, SpectrumRun,
                 EndColumns(false)});
    s.push_back({50, "Modal Combination Member Segmental Results", "", K::MemberStation, 0, true, SpectrumRun,
                 SegmentalColumns(false)});
    s.push_back({51, "Modal Combination Shell4 Forces and Moments", "", K::Shell4, 0, true, SpectrumRun,
                 ShellForceColumns(false)});
    s.push_back({52, "Modal Combination Brick Stresses", "", K::Brick, 0, true, SpectrumRun, BrickColumns(false)});
    // This table borrows text sources for its second end: SOURCE_LOCATION is the second node and
    // SOURCE_NAME the second degree of freedom, which TextCell resolves for constraint rows. The
    // force slot of the two values is only the starting point; AppendCell changes it to a moment
    // when the degree of freedom is a rotation.
    const std::vector<ResultColumn> constraint {Id("Id"), {"Node 1", RESULT_TEXT, SOURCE_NODE},
                                                {"DOF 1", RESULT_TEXT, SOURCE_COMPONENT}, {"Value 1", F, 0},
                                                {"Node 2", RESULT_TEXT, SOURCE_LOCATION},
                                                {"DOF 2", RESULT_TEXT, SOURCE_NAME}, {"Value 2", F, 1}};
    s.push_back({53, "Multi-DOF Constraint Forces and Moments", "", K::Constraint, 0, false, StaticRun,
                 Join({Comb}, constraint)});
    s.push_back({54, "Modal Combination Multi-DOF Constraint Forces and Moments", "", K::Constraint, 0, true,
                 SpectrumRun, constraint});
    nodal(55, "Coupled Spring Reactions", "", LIST_COUPLED_SPRINGS, false, "Node", SpringNames, F, M);
    nodal(56, "Modal Combination Coupled Spring Reactions", "", LIST_COUPLED_SPRINGS, true, "Node", SpringNames, F, M);
    s.push_back({57, "Envelope of Nodal Displacements", "", K::NodalEnvelope, LIST_DISPLACEMENTS, false, EnvelopeRun,
                 EnvelopeColumns("Node", RESULT_TEXT, RESULT_TEXT, false)});
    s.push_back({58, "Envelope of Support Reactions", "", K::NodalEnvelope, LIST_SUPPORT_REACTIONS, false, EnvelopeRun,
                 EnvelopeColumns("Node", RESULT_TEXT, RESULT_TEXT, false)});
    s.push_back({59, "Envelope of Member Segmental Results", "", K::MemberEnvelope, 0, false, EnvelopeRun,
                 EnvelopeColumns("Member", RESULT_TEXT, RESULT_TEXT, true)});
    // The group's name serves as the row's label through SOURCE_NAME; the six numbers are the sums
    // that GroupResultant returns.
    s.push_back({60, "Shell4 Group Nodal Resultants", "", K::GroupResultant, 0, false, StaticRun,
                 {Comb, {"Group", RESULT_TEXT, SOURCE_NAME}, {"Fx", F, 0}, {"Fy", F, 1}, {"Fz", F, 2}, {"Mx", M, 3},
                  {"My", M, 4}, {"Mz", M, 5}}});
    return s;
}

// 2 pi as the modal tables have always taken it (nine decimals).
constexpr double ModeTwoPi = 6.283185308;

// A root of a negative eigenvalue is not a number.
double CircularFrequency(double eigenvalue)
{
    // The NaN carries on through the period and the frequency and is shown as "nan". An eigenvalue
    // of exactly 0 gives a frequency of 0 and an infinite period.
    return eigenvalue < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(eigenvalue);
}

// --- lookups ----------------------------------------------------------------------------------

template <class Record>
const Record* FindId(const std::vector<Record>& list, int32_t id)
{
    // The fast path for lists in id order. An id that is not in the list at all costs a full pass
    // as well, since the loop below has to rule it out. The pointer points into the list and is
    // good only while the list is not changed.
    const auto it = std::lower_bound(list.begin(), list.end(), id, [](const Record& r, int32_t v) { return r.Id < v; });
    if (it != list.end() && it->Id == id)
        return &*it;
    for (const Record& r : list)  // lists read from hand-written files may be out of order
        if (r.Id == id)
            return &r;
    return nullptr;
}

template <class Record>
bool Selected(const std::vector<Record>& list, int32_t id)
{
    // A record whose entity no longer exists in the model counts as not selected, so "selected
    // only" tables leave it out.
    const Record* r = FindId(list, id);
    return r && IsRecordSelected(*r);
}

// For a modal table the index is ignored. Otherwise an index out of range, -1 included, gives
// null. Rows that belong to no combination carry -1, so null is an ordinary result for them and
// their branches in FillRowValues must not use it.
const pqCombResult* CombinationOf(const CpqStruct& m, const ResultTableLayout& layout, int combination)
{
    if (layout.ModalCombination)
        return &m.ResponseSpectrumCombinedResult;
    if (combination < 0 || combination >= static_cast<int>(m.CombinationResults.size()))
        return nullptr;
    return &m.CombinationResults[static_cast<size_t>(combination)];
}

const std::vector<pqResult6Val>& NodalList(const pqCombResult& c, int list)
{
    switch (list) {
    case LIST_SUPPORT_REACTIONS: return c.SupportReactions;
    case LIST_NODAL_SPRINGS: return c.NodalSpringReactions;
    case LIST_LINE_SPRINGS: return c.LineSpringReactions;
    case LIST_SHELL3_SPRINGS: return c.Shell3SpringReactions;
    case LIST_SHELL4_SPRINGS: return c.Shell4SpringReactions;
    case LIST_COUPLED_SPRINGS: return c.CoupledSpringReactions;
    // Displacements are the default, so a list code not named above also ends here.
    default: return c.NodalDisplacements;
    }
}

// A spring record's id is that of the entity the spring sits on: a member for line springs, a
// shell for surface springs, a node for the rest. The selection has to be looked up in the
// matching list.
bool NodalEntitySelected(const CpqStruct& m, int list, int32_t id)
{
    switch (list) {
    case LIST_LINE_SPRINGS: return Selected(m.Beams, id);
    case LIST_SHELL3_SPRINGS: return Selected(m.Shell3s, id);
    case LIST_SHELL4_SPRINGS: return Selected(m.Shell4s, id);
    default: return Selected(m.Nodes, id);
    }
}

// Shell output locations: 0 the centre, 1..4 the corners, as the model's output option asks.
void ShellLocations(const CpqStruct& m, int& first, int& last)
{
    // With output at nodes the range is 1 to 4, at the centre 0 to 0, and with any other setting 0
    // to 4, centre and corners together.
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    first = mode == OUTPUT_NODES ? 1 : 0;
    last = mode == OUTPUT_CENTER ? 0 : 4;
}

void BrickLocations(const CpqStruct& m, int& first, int& last)
{
    // As for shells, but the last point comes from the record's own point count.
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    first = mode == OUTPUT_NODES ? 1 : 0;
    last = mode == OUTPUT_CENTER ? 0 : pqBrickStress::PointCount - 1;
}

// The combinations the envelope report settings name, in list order.
std::vector<int> EnvelopeCombinations(const CpqStruct& m)
{
    // Stops at the shorter of the two lists, so a combination that has no results yet is not used.
    // Names are compared without regard to case, and a name that matches no combination is
    // ignored. The list is built anew on each call, and envelope keys refer to its first entry.
    std::vector<int> out;
    for (size_t k = 0; k < m.LoadCombinations.size() && k < m.CombinationResults.size(); ++k)
        for (const std::string& name : m.EnvelopeReportSettings.Texts)
            if (pqCompareNoCase(m.LoadCombinations[k].Label, name) == 0) {
                out.push_back(static_cast<int>(k));
                // Leaves the loop over the names, so a combination named twice is still taken
                // once.
                break;
            }
    return out;
}

// Drift nodes ordered by their level (the vertical coordinate).
std::vector<int32_t> DriftNodes(const CpqStruct& m)
{
    std::vector<const pqNd*> nodes;
    for (const pqNd& n : m.Nodes)
        if (n.StoryDrift != 0)
            nodes.push_back(&n);
    const bool zUp = m.VerticalAxis != 0;
    // The stable sort keeps nodes on the same level in model order, so each call gives the same
    // sequence. That matters because a drift row's Record is a position in this sequence, and both
    // FillRowValues and RowId build it again to find the node.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [zUp](const pqNd* a, const pqNd* b) { return zUp ? a->z < b->z : a->y < b->y; });
    std::vector<int32_t> out;
    for (const pqNd* n : nodes)
        out.push_back(n->Id);
    return out;
}

double Level(const CpqStruct& m, const pqNd& n) { return m.VerticalAxis != 0 ? n.z : n.y; }

// The size of one unit of slot `slot` in its block's base unit.
double SlotFactor(const CpqStruct& m, int slot)
{
    // An unknown unit id counts as a factor of 1, which leaves the value as it is. The slot itself
    // is not checked and must be one of the real unit slots, not one of the RESULT_ codes.
    const int id = m.Units.UnitIds[slot];
    return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0;
}

// The participation table reads the response spectrum's modes and, before any response
// spectrum run, the effective mass ratios the frequency run found (the same quantity).
bool FrequencyParticipation(const CpqStruct& m)
{
    // Any response spectrum result takes precedence. One frequency mode without a known mass ratio
    // is enough to refuse them all; the table then looks to the empty spectrum list and has no
    // rows.
    if (!m.ResponseSpectrumResults.empty() || m.EigenResults.empty())
        return false;
    for (const pqEigenResult& e : m.EigenResults)
        if (!e.MassRatioKnown)
            return false;
    return true;
}

// The concrete design keeps its steel areas in the dimension unit squared; the tables show
// them in the reinforcement area unit, which may be chosen apart (mm with cm^2).
double DesignAreaFactor(const CpqStruct& m)
{
    // With dimensions in mm and steel in cm^2 the factor is 0.01, so 500 mm^2 are shown as 5 cm^2.
    const double d = SlotFactor(m, UNIT_DIMENSION);
    return d * d / SlotFactor(m, UNIT_REINFORCEMENT_AREA);
}

// The order is shared with StatisticsNames, and an item's value is the Record of its row. A new
// item goes before STAT_COUNT, with its name at the same place in the array and a case in
// StatisticsValue.
enum StatisticsItem {
    STAT_NODES, STAT_MEMBERS, STAT_SHELL3S, STAT_SHELL4S, STAT_BRICKS, STAT_MATERIALS, STAT_SECTIONS,
    STAT_THICKNESSES, STAT_SUPPORTS, STAT_SPRINGS, STAT_RELEASES, STAT_CONSTRAINTS, STAT_LOAD_CASES,
    STAT_COMBINATIONS, STAT_GROUPS, STAT_XMIN, STAT_XMAX, STAT_YMIN, STAT_YMAX, STAT_ZMIN, STAT_ZMAX,
    STAT_WEIGHT, STAT_COUNT
};
const char* const StatisticsNames[STAT_COUNT] = {
    "Nodes", "Members", "Shell3 elements", "Shell4 elements", "Bricks", "Materials", "Sections", "Thicknesses",
    "Supports", "Springs (nodal, coupled, line, surface)", "Member releases", "Multi-DOF constraints", "Load cases",
    "Load combinations", "Groups", "Minimum X", "Maximum X", "Minimum Y", "Maximum Y", "Minimum Z", "Maximum Z",
    "Total weight"};

double Distance(const pqNd& a, const pqNd& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

double TriangleArea(const pqNd& a, const pqNd& b, const pqNd& c)
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    // The cross product of two edges; half its length is the area.
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

double TetraVolume(const pqNd& a, const pqNd& b, const pqNd& c, const pqNd& d)
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z},
                 w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
    // A sixth of the triple product of the three edges from `a`. The absolute value makes the
    // order of the corners irrelevant.
    return std::fabs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

template <class Record>
double DensityOf(const CpqStruct& m, const Record& e)
{
    // Materials are numbered from 1. A number of 0 becomes a huge unsigned index, fails the bounds
    // check and gives density 0, so the element weighs nothing.
    const size_t k = static_cast<size_t>(e.Mat - 1);
    return k < m.Materials.size() ? m.Materials[k].Density : 0.0;
}

// Self weight in the force unit: members by A·L, shells by area·thickness, bricks by volume.
double TotalWeight(const CpqStruct& m)
{
    // Every quantity is brought to base units before multiplying, and the sum goes back to the
    // force unit at the end. With sections in mm and lengths in m, A = 10000, L = 5 and a density
    // of 77 kN/m^3 give 0.01 * 5 * 77 = 3.85 kN.
    const double len = SlotFactor(m, UNIT_LENGTH), dim = SlotFactor(m, UNIT_DIMENSION),
                 density = SlotFactor(m, UNIT_WEIGHT_DENSITY), force = SlotFactor(m, UNIT_FORCE);
    double w = 0;  // base force units
    auto node = [&](int32_t id) { return FindId(m.Nodes, id); };
    for (const pqBm& b : m.Beams) {
        const pqNd *a = node(b.Nodes[0]), *c = node(b.Nodes[1]);
        const size_t s = static_cast<size_t>(b.Sect - 1);
        // A member with an unknown end node or section number is passed over and does not stop the
        // sum. Section numbers start at 1, like materials.
        if (a && c && s < m.Sections.size())
            w += m.Sections[s].A * dim * dim * Distance(*a, *c) * len * DensityOf(m, b) * density;
    }
    // Thickness numbers also start at 1, and one that is out of range gives thickness 0.
    auto thickness = [&](int32_t t) {
        const size_t k = static_cast<size_t>(t - 1);
        return k < m.Thicknesses.size() ? m.Thicknesses[k].fThick * dim : 0.0;
    };
    for (const pqShell3& e : m.Shell3s) {
        const pqNd *a = node(e.Nodes[0]), *b = node(e.Nodes[1]), *c = node(e.Nodes[2]);
        if (a && b && c)
            w += TriangleArea(*a, *b, *c) * len * len * thickness(e.Thick) * DensityOf(m, e) * density;
    }
    for (const pqShell4& e : m.Shell4s) {
        const pqNd *a = node(e.Nodes[0]), *b = node(e.Nodes[1]), *c = node(e.Nodes[2]), *d = node(e.Nodes[3]);
        // The quadrilateral is cut along the diagonal from its first to its third corner, and the
        // two triangles are added.
        if (a && b && c && d)
            w += (TriangleArea(*a, *b, *c) + TriangleArea(*a, *c, *d)) * len * len * thickness(e.Thick) *
                 DensityOf(m, e) * density;
    }
    // A hexahedron as five tetrahedra (corners 0-3 bottom, 4-7 top).
    static const int tets[5][4] = {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 4, 5, 6}, {3, 4, 6, 7}, {1, 3, 4, 6}};
    for (const pqBrick& e : m.Bricks) {
        const pqNd* n[8];
        bool ok = true;
        // All eight corners are looked up even after one has failed; a brick with an unknown
        // corner then adds no weight.
        for (int k = 0; k < 8; ++k)
            ok = (n[k] = node(e.Nodes[k])) != nullptr && ok;
        if (!ok)
            continue;
        // In a unit cube the four tetrahedra at the corners have 1/6 each and the one in the
        // middle 1/3, which together make 1.
        double v = 0;
        for (const auto& t : tets)
            v += TetraVolume(*n[t[0]], *n[t[1]], *n[t[2]], *n[t[3]]);
        w += v * len * len * len * DensityOf(m, e) * density;
    }
    return w / force;
}

void StatisticsValue(const CpqStruct& m, int item, double& value, int& slot)
{
    // The slot is an output as much as the value is: counts stay plain, while extents and weight
    // set the unit in which AppendCell formats them and which the Unit column names.
    slot = RESULT_PLAIN;
    auto extent = [&](int axis, bool max) {
        // Set before the check for an empty model, so that the 0 returned for it still appears
        // with a length unit.
        slot = UNIT_LENGTH;
        if (m.Nodes.empty())
            return 0.0;
        // Starting from the infinity on the far side makes the first node replace it whatever its
        // coordinate.
        double v = max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        for (const pqNd& n : m.Nodes) {
            const double c = axis == 0 ? n.x : axis == 1 ? n.y : n.z;
            v = max ? std::max(v, c) : std::min(v, c);
        }
        return v;
    };
    switch (item) {
    case STAT_NODES: value = double(m.Nodes.size()); break;
    case STAT_MEMBERS: value = double(m.Beams.size()); break;
    case STAT_SHELL3S: value = double(m.Shell3s.size()); break;
    case STAT_SHELL4S: value = double(m.Shell4s.size()); break;
    case STAT_BRICKS: value = double(m.Bricks.size()); break;
    case STAT_MATERIALS: value = double(m.Materials.size()); break;
    case STAT_SECTIONS: value = double(m.Sections.size()); break;
    case STAT_THICKNESSES: value = double(m.Thicknesses.size()); break;
    case STAT_SUPPORTS: value = double(m.Supports.size()); break;
    case STAT_SPRINGS:
        value = double(m.NodalSprings.size() + m.CoupledSprings.size() + m.LineSprings.size() + m.Shell3Springs.size() +
                       m.Shell4Springs.size());
        break;
    case STAT_RELEASES: value = double(m.Releases.size()); break;
    case STAT_CONSTRAINTS: value = double(m.MultiDofConstraints.size()); break;
    case STAT_LOAD_CASES: value = double(m.LoadCases.size()); break;
    case STAT_COMBINATIONS: value = double(m.LoadCombinations.size()); break;
    case STAT_GROUPS: value = double(m.GroupList.size()); break;
    case STAT_XMIN: value = extent(0, false); break;
    case STAT_XMAX: value = extent(0, true); break;
    case STAT_YMIN: value = extent(1, false); break;
    case STAT_YMAX: value = extent(1, true); break;
    case STAT_ZMIN: value = extent(2, false); break;
    case STAT_ZMAX: value = extent(2, true); break;
    case STAT_WEIGHT:
        // The weight is summed over the whole model each time this is called, and a statistics row
        // calls it for its values, again for the number's slot and again for the unit cell.
        value = TotalWeight(m);
        slot = UNIT_FORCE;
        break;
    default: value = 0;
    }
}

// A Shell4's local axes as the solver took them for its nodal resultants (the shell's angle
// included); global axes for a shell with a missing node or no plane.
void ShellAxes(const CpqStruct& m, const pqShell4& e, double ex[3], double ey[3], double ez[3])
{
    pqLocalAxes axes;
    const pqNd* n[4];
    bool found = true;
    for (int k = 0; k < 4; ++k)
        found = (n[k] = FindId(m.Nodes, e.Nodes[k])) != nullptr && found;
    // GetLocalAxis is reached only when all four nodes were found, so no null is dereferenced. If
    // it fails, the identity matrix stands in and the local components count as global ones.
    if (!found || !CpqShell4Group::GetLocalAxis(axes, *n[0], *n[1], *n[2], *n[3], e.Angle))
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                axes[r][c] = r == c ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i)
        ex[i] = axes[0][i], ey[i] = axes[1][i], ez[i] = axes[2][i];
}

// The resultant of a group's Shell4 nodal resultants about the group's reference point, in
// global axes: forces summed, moments of the forces about the point plus the nodal moments.
void GroupResultant(const CpqStruct& m, const pqCombResult& c, const pqResultantGroup& g, double out[6])
{
    // Zeroed first, so a group whose name is in no named selection yields a row of zeros.
    std::fill(out, out + 6, 0.0);
    const auto group = std::find_if(m.GroupList.begin(), m.GroupList.end(),
                                    [&](const pqNamedSelection& s) { return s.Name == g.Name; });
    if (group == m.GroupList.end())
        return;
    for (int32_t id : group->Shell4s) {
        const pqShell4* e = FindId(m.Shell4s, id);
        const pqShellStress* r = FindId(c.Shell4Stresses, id);
        // A shell that is gone from the model or has no stresses in this combination adds nothing
        // to the sum.
        if (!e || !r)
            continue;
        double ex[3], ey[3], ez[3];
        ShellAxes(m, *e, ex, ey, ez);
        for (int k = 0; k < 4; ++k) {
            const pqNd* n = FindId(m.Nodes, e->Nodes[k]);
            if (!n)
                continue;
            // The resultants are in the shell's local axes: two in-plane forces from the membrane
            // part, and from the bending part the force across the shell and two moments. There is
            // no moment about the shell's normal, which is why `mm` has no term in `ez`.
            const double fx = r->Values[pqShellStress::MembraneResultant(k, 0)],
                         fy = r->Values[pqShellStress::MembraneResultant(k, 1)],
                         fz = r->Values[pqShellStress::BendingResultant(k, 0)],
                         mx = r->Values[pqShellStress::BendingResultant(k, 1)],
                         my = r->Values[pqShellStress::BendingResultant(k, 2)];
            double f[3], mm[3];
            for (int i = 0; i < 3; ++i) {
                f[i] = fx * ex[i] + fy * ey[i] + fz * ez[i];
                mm[i] = mx * ex[i] + my * ey[i];
            }
            // The lever arm from the group's reference point, used in the cross product below. A
            // force of 10 along Z at d = (2, 0, 0) adds d[2] * f[0] - d[0] * f[2] = -20 to the
            // moment about Y.
            const double d[3] = {n->x - g.x, n->y - g.y, n->z - g.z};
            out[0] += f[0], out[1] += f[1], out[2] += f[2];
            out[3] += d[1] * f[2] - d[2] * f[1] + mm[0];
            out[4] += d[2] * f[0] - d[0] * f[2] + mm[1];
            out[5] += d[0] * f[1] - d[1] * f[0] + mm[2];
        }
    }
}

std::string IdText(int32_t id) { return std::to_string(id); }

const char* const DofNames[6] = {"X", "Y", "Z", "OX", "OY", "OZ"};
// A degree of freedom outside 0 to 5 shows as "?" and does not read past the array.
const char* DofName(int dof) { return dof >= 0 && dof < 6 ? DofNames[dof] : "?"; }

// The slots of the six components an envelope table reads.
int EnvelopeSlot(const ResultTableLayout& layout, int component)
{
    // The first three components are translations or forces and the last three rotations or
    // moments. Only the displacement envelope takes the translation and rotation units.
    if (layout.Rows == K::MemberEnvelope)
        return component < 3 ? F : M;
    if (layout.List == LIST_DISPLACEMENTS)
        return component < 3 ? T : R;
    return component < 3 ? F : M;
}

// The extremes of one envelope row and where they are: value positions 1 max, 2 min; the
// combinations' positions returned in maxAt and minAt.
void EnvelopeExtremes(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key, double out[3],
                      int& maxAt, int& minAt)
{
    // A combination index of -1 means that no combination had this record; CombinationName turns
    // it into an empty cell.
    maxAt = minAt = -1;
    out[0] = out[1] = out[2] = 0;
    const std::vector<int> combinations = EnvelopeCombinations(m);
    for (int k : combinations) {
        const pqCombResult& c = m.CombinationResults[static_cast<size_t>(k)];
        double v;
        if (layout.Rows == K::NodalEnvelope) {
            const std::vector<pqResult6Val>& list = NodalList(c, layout.List);
            // The key's Record is a position in the first envelope combination's list. Its id is
            // taken from there and looked up in each combination, so lists with different records
            // still compare the same node.
            const std::vector<pqResult6Val>& first = NodalList(m.CombinationResults[size_t(combinations[0])], layout.List);
            const pqResult6Val* r = FindId(list, first[size_t(key.Record)].Id);
            if (!r)
                continue;
            v = r->Values[key.Station];
        } else {
            const int32_t id = m.CombinationResults[size_t(combinations[0])].MemberForces[size_t(key.Record)].Id;
            const pqBmVMD* r = FindId(c.MemberForces, id);
            // For members the key packs station and component as station * 6 + component. Key 20
            // is station 3, component 2, which is value 3 of the station (Fz), because value 0 is
            // the position.
            const int station = key.Station / 6;
            if (!r || station >= static_cast<int>(r->Stations.size()))
                continue;
            v = r->Stations[size_t(station)].Values[1 + key.Station % 6];
            out[0] = r->Stations[size_t(station)].Values[0];
        }
        // The first combination found sets both extremes, whatever its sign. After that the strict
        // comparisons keep the earlier combination when two are equal.
        if (maxAt < 0 || v > out[1])
            out[1] = v, maxAt = k;
        if (minAt < 0 || v < out[2])
            out[2] = v, minAt = k;
    }
}

}  // namespace

const std::vector<ResultTableLayout>& ResultTableLayouts()
{
    // Built on the first call and constant from then on, so the pointers and references handed out
    // stay good for the rest of the program's run.
    static const std::vector<ResultTableLayout> layouts = MakeLayouts();
    return layouts;
}

const ResultTableLayout* FindResultTableLayout(int number)
{
    // Null is returned for the numbers that no table uses, such as 9 to 12.
    for (const ResultTableLayout& s : ResultTableLayouts())
        if (s.Number == number)
            return &s;
    return nullptr;
}

bool ResultTableByCombination(const ResultTableLayout& layout)
{
    return !layout.Columns.empty() && layout.Columns.front().Source == SOURCE_COMBINATION;
}

std::string ResultUnitName(const pqUnit& units, int slot)
{
    // Slots in this range are the model's units; the RESULT_ codes handled below have a fixed
    // notation of their own. A unit id outside the table shows as "?".
    if (slot >= 0 && slot < UnitSlotCount) {
        const int id = units.UnitIds[slot];
        return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "?";
    }
    switch (slot) {
    case RESULT_DEGREES: return "deg";
    case RESULT_PERCENT_L: return "% L";
    case RESULT_SECONDS: return "sec";
    case RESULT_HERTZ: return "cycle/sec";
    case RESULT_RAD_PER_S: return "rad/sec";
    case RESULT_EIGENVALUE: return "(rad/sec)^2";
    case RESULT_AREA_PER_DIMENSION:
        // Compound units are put together from the names of two real slots, so they follow the
        // user's choice, as in "cm^2/m".
        return ResultUnitName(units, UNIT_REINFORCEMENT_AREA) + "/" + ResultUnitName(units, UNIT_DIMENSION);
    case RESULT_AREA_PER_LENGTH:
        return ResultUnitName(units, UNIT_REINFORCEMENT_AREA) + "/" + ResultUnitName(units, UNIT_LENGTH);
    default: return "";
    }
}

std::string ResultHeading(const pqUnit& units, const ResultColumn& column)
{
    // Slots without a unit name, such as text or plain numbers, give an empty string, and the
    // heading is then shown without brackets.
    const std::string unit = ResultUnitName(units, column.UnitSlot);
    return unit.empty() ? column.Heading : std::string(column.Heading) + " (" + unit + ")";
}

namespace {

// Appends `value` as printf's "%.*f", "%.*e" or "%.*g" with `digits` would print it, without
// its cost (whole tables are copied).
void AppendNumber(std::string& out, double value, std::chars_format form, int digits)
{
    // Large enough for the longest fixed form: the greatest double has 309 digits before the
    // point, and at most 15 decimals are asked for in the tables. Should the text not fit, the
    // printf form below takes over.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, form, digits);
    if (r.ec == std::errc()) {
        out.append(buf, static_cast<size_t>(r.ptr - buf));
        return;
    }
    out += form == std::chars_format::scientific ? pqFormat("%.*e", digits, value)
           : form == std::chars_format::fixed    ? pqFormat("%.*f", digits, value)
                                                 : pqFormat("%.*g", digits, value);
}

// As AppendNumber, but a zero never shows a sign and a fixed form never rounds a value that is
// not zero to zero.
void AppendShownNumber(std::string& out, double value, std::chars_format form, int digits)
{
    // Negative zero also compares equal to 0.0, so it enters here and leaves without its sign.
    if (value == 0.0) {
        value = 0.0;  // no sign on a zero
    } else if (std::isfinite(value) && form == std::chars_format::fixed) {
        // With four decimals the lower limit is 0.00005, so 0.00003 is shown as 3e-05 and not as
        // 0.0000. At the other end 12345678.9 becomes 1.234568e+07. Infinity and NaN skip this
        // block and go straight to AppendNumber, as do the scientific and general forms.
        const double magnitude = std::fabs(value);
        // Too small for the decimals: two significant digits, enough to tell it from zero and
        // narrow enough for the table's column. More whole digits than a result holds: the
        // compact form.
        if (magnitude < 0.5 * std::pow(10.0, -digits)) {
            AppendNumber(out, value, std::chars_format::general, 2);
            return;
        }
        if (magnitude >= 1e7) {
            AppendNumber(out, value, std::chars_format::general, 7);
            return;
        }
    }
    AppendNumber(out, value, form, digits);
}

void AppendUnitNumber(std::string& out, const pqUnit& units, double value, int slot)
{
    // A slot that is not a real unit or a precision choice outside 0 to 12 writes "?", which keeps
    // the index into ResultPrecisionDigits within its 13 entries.
    const int idx = slot >= 0 && slot < UnitSlotCount ? units.UnitPrecisions[slot] : -1;
    if (idx < 0 || idx > 12) {
        out += '?';
        return;
    }
    AppendShownNumber(out, value, idx > 5 ? std::chars_format::scientific : std::chars_format::fixed,
                      ResultPrecisionDigits[idx]);
}

// A span or drift ratio: one decimal up to a thousand, beyond that its four significant
// digits as a whole number (the deflection it divides by holds no more).
void AppendRatio(std::string& out, double value)
{
    // A drift ratio arrives as NaN when there is no drift or no level below, and shows as a dash.
    if (!std::isfinite(value)) {
        out += '-';
        return;
    }
    if (std::fabs(value) < 0.05) {  // below the decimal shown
        out += '0';
        return;
    }
    if (std::fabs(value) < 1000.0) {
        AppendShownNumber(out, value, std::chars_format::fixed, 1);
        return;
    }
    // The scale is the place value of the fourth digit. For 12346 the logarithm's floor is 4, so
    // the scale is 10, 1234.6 rounds to 1235 and the text is 12350.
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 3);
    AppendNumber(out, std::round(value / scale) * scale, std::chars_format::fixed, 0);
}

void AppendResultNumber(std::string& out, const CpqStruct& model, double value, int slot, bool rounded)
{
    // Each RESULT_ code has its own fixed number of digits; only real unit slots and the two steel
    // area codes use the model's precision settings. `rounded` has an effect for those alone.
    switch (slot) {
    case RESULT_DEGREES:
        AppendShownNumber(out, value, std::chars_format::fixed, 3);
        return;
    case RESULT_PERCENT_L:
        // Positions are stored as a fraction of the member's length: 0.25 is shown as 25.0.
        AppendShownNumber(out, 100.0 * value, std::chars_format::fixed, 1);
        return;
    case RESULT_PLAIN:
        AppendShownNumber(out, value, std::chars_format::fixed, 4);
        return;
    case RESULT_SECONDS:
    case RESULT_HERTZ:
    case RESULT_RAD_PER_S:
    case RESULT_EIGENVALUE:
    case RESULT_SIGNIFICANT:
        // A root of a negative eigenvalue prints as "nan", not as the sign bit's "-nan".
        if (std::isnan(value))
            out += "nan";
        else
            AppendShownNumber(out, value, std::chars_format::general, 4);
        return;
    case RESULT_DIRECTION:
        AppendShownNumber(out, value, std::chars_format::fixed, 3);
        return;
    case RESULT_RATIO:
        AppendRatio(out, value);
        return;
    case RESULT_AREA_PER_DIMENSION:
    case RESULT_AREA_PER_LENGTH:
        // Steel per length has no precision setting of its own, so it takes the one for the
        // reinforcement area. Only the number of digits comes from there; the value was converted
        // before.
        slot = UNIT_REINFORCEMENT_AREA;
        [[fallthrough]];
    default:
        AppendUnitNumber(out, model.Units, rounded ? round_off(value, model.DataOptions.RoundOffValue) : value, slot);
    }
}

}  // namespace

std::string FixedNumberText(double value, int decimals)
{
    std::string out;
    AppendShownNumber(out, value, std::chars_format::fixed, decimals);
    return out;
}

std::string RatioText(double value)
{
    std::string out;
    AppendRatio(out, value);
    return out;
}

std::string FormatResultNumber(const pqUnit& units, double value, int slot)
{
    // Meant for real unit slots: a RESULT_ code gives "?" here, and no round-off is applied.
    // ResultNumberText is the one that handles both.
    std::string out;
    AppendUnitNumber(out, units, value, slot);
    return out;
}

std::string ResultNumberText(const CpqStruct& model, double value, int slot, bool rounded)
{
    std::string out;
    AppendResultNumber(out, model, value, slot, rounded);
    return out;
}

namespace {

// Spring reactions, element stresses and deflections print as stored (so small values keep
// their sign); displacements, reactions and member forces after the round-off.
bool Rounded(const ResultTableLayout& layout, const ResultColumn& column)
{
    // For member stations the position and the deflections, values 0, 7 and 8, are left as stored,
    // and values 1 to 6 are rounded. For nodal tables the list decides: displacements and support
    // reactions are rounded, the spring lists are not.
    switch (layout.Rows) {
    case K::Nodal: return layout.List == LIST_DISPLACEMENTS || layout.List == LIST_SUPPORT_REACTIONS;
    case K::MemberEnd:
    case K::MemberStation: return column.Source >= 1 && column.Source <= 6;
    case K::Shell4:
    case K::Shell4Nodal:
    case K::Brick:
    case K::BrickNodal: return false;
    default: return true;
    }
}

}  // namespace

std::string ResultValueText(const CpqStruct& model, const ResultTableLayout& layout, size_t column, double value)
{
    // Uses the slot written in the layout. Rows whose unit depends on the record, as in envelopes,
    // constraints and statistics, get their slot in AppendCell and not here.
    const ResultColumn& c = layout.Columns[column];
    return ResultNumberText(model, value, c.UnitSlot, Rounded(layout, c));
}

std::vector<ResultRowKey> MakeResultRows(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowChoice& choice)
{
    // Keys come out grouped by combination or mode, then by record, then by station or component.
    // An analysis that has not run leaves the lists empty, and so the table. The keys index the
    // lists without further checks later, so they have to be made again whenever the results
    // change.
    std::vector<ResultRowKey> rows;
    std::vector<int> combinations;
    // The modal result set is represented by a single entry of -1, which CombinationOf ignores for
    // these tables. For the others a negative choice stands for all combinations, and an index
    // past the end for none.
    if (layout.ModalCombination) {
        if (m.GetResponseSpectrumResults())
            combinations.push_back(-1);
    } else if (choice.Combination >= 0) {
        if (choice.Combination < static_cast<int>(m.CombinationResults.size()))
            combinations.push_back(choice.Combination);
    } else {
        for (size_t k = 0; k < m.CombinationResults.size(); ++k)
            combinations.push_back(static_cast<int>(k));
    }
    const bool sel = choice.SelectedOnly;
    auto push = [&](int c, size_t r, int s) { rows.push_back({c, static_cast<int32_t>(r), s}); };

    switch (layout.Rows) {
    case K::Nodal:
        for (int k : combinations) {
            const std::vector<pqResult6Val>& list = NodalList(*CombinationOf(m, layout, k), layout.List);
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || NodalEntitySelected(m, layout.List, list[r].Id))
                    push(k, r, 0);
        }
        break;
    case K::MemberEnd:
    case K::MemberStation:
    case K::MemberStress:
        for (int k : combinations) {
            const std::vector<pqBmVMD>& list = CombinationOf(m, layout, k)->MemberForces;
            for (size_t r = 0; r < list.size(); ++r) {
                if (sel && !Selected(m.Beams, list[r].Id))
                    continue;
                const int n = static_cast<int>(list[r].Stations.size());
                // An end row needs two different stations, so a member with fewer is left out.
                // Stations 0 and 1 in these keys mean the first and the last station, not the
                // first two.
                if (layout.Rows == K::MemberEnd) {
                    if (n >= 2)
                        push(k, r, 0), push(k, r, 1);
                } else {
                    for (int s = 0; s < n; ++s)
                        push(k, r, s);
                }
            }
        }
        break;
    case K::Shell4:
    case K::Shell4Nodal: {
        int first, last;
        ShellLocations(m, first, last);
        // Nodal resultants exist at the four corners whatever the output option says. Here 0 is
        // the first corner and not the centre, which PointName is told by its last argument.
        if (layout.Rows == K::Shell4Nodal)
            first = 0, last = 3;
        for (int k : combinations) {
            const std::vector<pqShellStress>& list = CombinationOf(m, layout, k)->Shell4Stresses;
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Shell4s, list[r].Id))
                    for (int l = first; l <= last; ++l)
                        push(k, r, l);
        }
        break;
    }
    case K::Brick:
    case K::BrickNodal: {
        int first, last;
        BrickLocations(m, first, last);
        // The same for bricks: eight corners counted from 0.
        if (layout.Rows == K::BrickNodal)
            first = 0, last = 7;
        for (int k : combinations) {
            const std::vector<pqBrickStress>& list = CombinationOf(m, layout, k)->BrickStresses;
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Bricks, list[r].Id))
                    for (int l = first; l <= last; ++l)
                        push(k, r, l);
        }
        break;
    }
    case K::Constraint:
        for (int k : combinations) {
            const std::vector<pqMultiDofConstraintForce>& list = CombinationOf(m, layout, k)->ConstraintForces;
            // A constraint belongs to two nodes and is shown if either is selected.
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Nodes, list[r].Nodes[0]) || Selected(m.Nodes, list[r].Nodes[1]))
                    push(k, r, 0);
        }
        break;
    case K::Eigenvalue:
        // One row for each mode, with the mode in both Record and Station. The selection plays no
        // part, as a mode belongs to no entity.
        for (size_t r = 0; r < m.EigenResults.size(); ++r)
            push(-1, r, static_cast<int>(r));
        break;
    case K::Eigenvector:
        // Here Station is the mode and Record the position in that mode's shape, the other way
        // round from the eigenvalue rows; TextCell chooses accordingly when it writes the mode
        // number.
        for (size_t mode = 0; mode < m.EigenResults.size(); ++mode) {
            const std::vector<pqResult6Val>& list = m.EigenResults[mode].ModeShape;
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Nodes, list[r].Id))
                    push(-1, r, static_cast<int>(mode));
        }
        break;
    case K::Participation: {
        // Has to choose the same source as FillRowValues, since Record is then an index into that
        // list. Both ask FrequencyParticipation.
        const size_t n = FrequencyParticipation(m) ? m.EigenResults.size() : m.ResponseSpectrumResults.size();
        for (size_t r = 0; r < n; ++r)
            push(-1, r, static_cast<int>(r));
        break;
    }
    case K::ModeNodal:
        for (size_t mode = 0; mode < m.ResponseSpectrumResults.size(); ++mode) {
            const std::vector<pqResult6Val>& list = m.ResponseSpectrumResults[mode].Lists[layout.List];
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Nodes, list[r].Id))
                    push(-1, r, static_cast<int>(mode));
        }
        break;
    case K::Drift: {
        // Record is a position in the level order, counted over all drift nodes. Leaving out
        // unselected ones does not renumber the rest, so a drift is still taken against the next
        // drift node below, selected or not.
        const std::vector<int32_t> nodes = DriftNodes(m);
        for (int k : combinations)
            for (size_t r = 0; r < nodes.size(); ++r)
                if (!sel || Selected(m.Nodes, nodes[r]))
                    push(k, r, 0);
        break;
    }
    case K::NodalEnvelope:
    case K::MemberEnvelope: {
        const std::vector<int> env = EnvelopeCombinations(m);
        if (env.empty())
            break;
        // The first envelope combination decides which records and stations appear. A record found
        // only in a later combination gets no row.
        const pqCombResult& c = m.CombinationResults[size_t(env.front())];
        if (layout.Rows == K::NodalEnvelope) {
            const std::vector<pqResult6Val>& list = NodalList(c, layout.List);
            for (size_t r = 0; r < list.size(); ++r)
                if (!sel || Selected(m.Nodes, list[r].Id))
                    for (int comp = 0; comp < 6; ++comp)
                        push(-1, r, comp);
        } else {
            for (size_t r = 0; r < c.MemberForces.size(); ++r)
                if (!sel || Selected(m.Beams, c.MemberForces[r].Id))
                    for (size_t s = 0; s < c.MemberForces[r].Stations.size(); ++s)
                        for (int comp = 0; comp < 6; ++comp)
                            push(-1, r, static_cast<int>(s) * 6 + comp);
        }
        break;
    }
    case K::RcEnvelope:
        for (size_t r = 0; r < m.BeamRcEnvelopes.size(); ++r)
            if (!sel || Selected(m.Beams, m.BeamRcEnvelopes[r].Id))
                for (size_t s = 0; s < m.BeamRcEnvelopes[r].Stations.size(); ++s)
                    push(-1, r, static_cast<int>(s));
        break;
    case K::WoodArmer:
    case K::RcPlate: {
        const size_t n = layout.Rows == K::WoodArmer ? m.WoodArmerMoments.size() : m.PlateRcResults.size();
        for (size_t r = 0; r < n; ++r) {
            const int32_t id = layout.Rows == K::WoodArmer ? m.WoodArmerMoments[r].Id : m.PlateRcResults[r].Id;
            // Five points for each plate, the centre and four corners, whatever the output option
            // says.
            if (!sel || Selected(m.Shell4s, id))
                for (int l = 0; l < 5; ++l)
                    push(-1, r, l);
        }
        break;
    }
    case K::RcBeam:
        for (size_t r = 0; r < m.BeamRcResults.size(); ++r)
            if (!sel || Selected(m.Beams, m.BeamRcResults[r].Id))
                for (size_t s = 0; s < m.BeamRcResults[r].Stations.size(); ++s)
                    push(-1, r, static_cast<int>(s));
        break;
    case K::RcShear:
        for (size_t r = 0; r < m.RcShearResults.size(); ++r)
            if (!sel || Selected(m.Beams, m.RcShearResults[r].Id))
                for (size_t s = 0; s < m.RcShearResults[r].Stations.size(); ++s)
                    push(-1, r, static_cast<int>(s));
        break;
    case K::RcColumn:
        for (size_t r = 0; r < m.ColumnRcResults.size(); ++r)
            if (!sel || Selected(m.Beams, m.ColumnRcResults[r].Id))
                push(-1, r, 0);
        break;
    case K::Statistics:
        // Record is the StatisticsItem itself, so one row appears for each item, with or without a
        // selection.
        for (int item = 0; item < STAT_COUNT; ++item)
            push(-1, size_t(item), 0);
        break;
    case K::GroupResultant:
        for (int k : combinations)
            for (size_t r = 0; r < m.ResultantGroupList.size(); ++r)
                push(k, r, 0);
        break;
    }
    return rows;
}

namespace {

// The row's numbers into `v` (its storage kept from row to row when a table is copied).
void FillRowValues(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key, std::vector<double>& v)
{
    // The vector is cleared but keeps its memory. What each branch puts in, and in what order, is
    // what the layouts' Source numbers refer to. Indices from the key are used unchecked, so a key
    // must come from MakeResultRows for the same layout and unchanged results.
    v.clear();
    const size_t r = static_cast<size_t>(key.Record);
    const pqCombResult* c = CombinationOf(m, layout, key.Combination);
    switch (layout.Rows) {
    case K::Nodal: {
        const pqResult6Val& rec = NodalList(*c, layout.List)[r];
        v.assign(rec.Values, rec.Values + 6);
        break;
    }
    case K::MemberEnd:
    case K::MemberStation: {
        const pqBmVMD& rec = c->MemberForces[r];
        // Member ends are the outermost stations, however many lie between them.
        const pqVMD& s = layout.Rows == K::MemberEnd ? (key.Station == 0 ? rec.Stations.front() : rec.Stations.back())
                                                   : rec.Stations[size_t(key.Station)];
        // Nine numbers: the position, six forces and moments and two deflections. The end table
        // simply does not show the first and the last two.
        v.assign(s.Values, s.Values + 9);
        break;
    }
    case K::MemberStress: {
        // N/A and M·c/I with c half the depth (major) or half the width (minor), in the
        // stress unit: the section in the dimension unit, the forces in the force and moment units.
        const pqBmVMD& rec = c->MemberForces[r];
        const pqVMD& s = rec.Stations[size_t(key.Station)];
        const pqBm* beam = FindId(m.Beams, rec.Id);
        // A member that is no longer in the model gets an index past the end, so the stresses stay
        // 0 and the row still shows its position.
        const size_t sect = beam ? static_cast<size_t>(beam->Sect - 1) : m.Sections.size();
        double axial = 0, major = 0, minor = 0;
        if (sect < m.Sections.size()) {
            const pqSect& p = m.Sections[sect];
            const double dim = SlotFactor(m, UNIT_DIMENSION), force = SlotFactor(m, UNIT_FORCE),
                         moment = SlotFactor(m, UNIT_MOMENT), stress = SlotFactor(m, UNIT_STRESS);
            // The section's Ix goes with Mz (value 6) and the depth, its Iy with My (value 5) and
            // the width. Inertias scale with the fourth power of the dimension unit and areas with
            // the square.
            const double area = p.A * dim * dim, iz = p.Ix * std::pow(dim, 4), iy = p.Iy * std::pow(dim, 4);
            if (area > 0)
                axial = s.Values[1] * force / area / stress;
            if (iz > 0)
                major = std::fabs(s.Values[6]) * moment * (0.5 * p.Depth * dim) / iz / stress;
            if (iy > 0)
                minor = std::fabs(s.Values[5]) * moment * (0.5 * p.Width * dim) / iy / stress;
        }
        // The bending parts are magnitudes, so adding both gives the greatest fibre stress and
        // subtracting both the least. An axial stress of -20 with bending stresses of 50 and 10
        // gives 40 and -80.
        v = {s.Values[0], axial, major, minor, axial + major + minor, axial - major - minor};
        break;
    }
    case K::Shell4: {
        // All 36 numbers are worked out for each row, whichever Shell4 table is shown, so that the
        // forces, principal and stress tables can share one numbering. The pushes below must stay
        // in this order.
        const pqShellStress& rec = c->Shell4Stresses[r];
        const int l = key.Station;
        const double* f = &rec.Values[pqShellStress::Membrane(l, 0)];
        const double* b = &rec.Values[pqShellStress::Bending(l, 0)];
        // The first eight values are stored ones, three membrane forces and five bending values;
        // the principal values that follow are derived from them.
        v.assign(f, f + 3);
        v.insert(v.end(), b, b + 5);
        double p1, p2, a;
        Calc_Principal_Stress_2D(p1, p2, a, f[0], f[1], f[2]);
        v.insert(v.end(), {p1, p2, a});
        Calc_Principal_Stress_2D(p1, p2, a, b[0], b[1], b[2]);
        v.insert(v.end(), {p1, p2, a});
        // The two transverse shears are combined to one resultant and its angle.
        Calc_Result_Stress_2D(p1, a, b[3], b[4]);
        v.insert(v.end(), {p1, a});
        for (int layer = 0; layer < 2; ++layer)
            for (int k = 0; k < 6; ++k)
                v.push_back(rec.Values[pqShellStress::Stress(layer, l, k)]);
        // The stresses are stored as Sxx, Syy, Szz, Sxy and so on, so the in-plane shear is st[3]
        // and Szz is passed over. For p1 = 100 and p2 = 0 the von Mises stress is the root of 0.5
        // * (10000 + 10000), which is 100.
        for (int layer = 0; layer < 2; ++layer) {
            const double* st = &rec.Values[pqShellStress::Stress(layer, l, 0)];
            Calc_Principal_Stress_2D(p1, p2, a, st[0], st[1], st[3]);
            // S3 = 0 on a surface.
            const double vm = std::sqrt(0.5 * ((p1 - p2) * (p1 - p2) + p2 * p2 + p1 * p1));
            v.insert(v.end(), {p1, p2, a, vm});
        }
        break;
    }
    case K::Shell4Nodal: {
        const pqShellStress& rec = c->Shell4Stresses[r];
        const int k = key.Station;
        // Five components in the shell's local axes, in the order of the table's Fx, Fy, Fz, Mx,
        // My columns; unlike in GroupResultant they are not turned to global axes.
        v = {rec.Values[pqShellStress::MembraneResultant(k, 0)], rec.Values[pqShellStress::MembraneResultant(k, 1)],
             rec.Values[pqShellStress::BendingResultant(k, 0)], rec.Values[pqShellStress::BendingResultant(k, 1)],
             rec.Values[pqShellStress::BendingResultant(k, 2)]};
        break;
    }
    case K::Brick: {
        const pqBrickStress& rec = c->BrickStresses[r];
        const double* st = &rec.Values[pqBrickStress::Stress(key.Station, 0)];
        v.assign(st, st + 6);
        // The solver owns two small matrices. Keeping one for each thread avoids allocating them
        // for every row and keeps two threads from working in the same matrices.
        thread_local BrickPrincipalSolver principal;
        double p[BrickPrincipalSolver::ValueCount];
        principal.Solve(st, p);
        // The six stored stresses are followed by the solver's nine results, which become values 6
        // to 14.
        v.insert(v.end(), p, p + BrickPrincipalSolver::ValueCount);
        break;
    }
    case K::BrickNodal: {
        const pqBrickStress& rec = c->BrickStresses[r];
        for (int k = 0; k < 3; ++k)
            v.push_back(rec.Values[pqBrickStress::Resultant(key.Station, k)]);
        break;
    }
    case K::Constraint: {
        const pqMultiDofConstraintForce& f = c->ConstraintForces[r];
        v = {f.Forces[0], f.Forces[1]};
        break;
    }
    case K::Eigenvalue: {
        const pqEigenResult& e = m.EigenResults[r];
        const double w = CircularFrequency(e.Eigenvalue);
        // An eigenvalue of 39.478 gives a circular frequency of 6.283, and so a period of 1 second
        // and a frequency of 1 cycle per second.
        v = {ModeTwoPi / w, w / ModeTwoPi, w, e.Eigenvalue, e.Error};
        break;
    }
    case K::Eigenvector: {
        const pqResult6Val& rec = m.EigenResults[size_t(key.Station)].ModeShape[r];
        v.assign(rec.Values, rec.Values + 6);
        break;
    }
    case K::Participation: {
        // Both sources put their numbers in the same order, the period and then one ratio for each
        // direction, so the columns need not know which was used.
        if (FrequencyParticipation(m)) {
            const pqEigenResult& e = m.EigenResults[r];
            v = {ModeTwoPi / CircularFrequency(e.Eigenvalue), e.MassRatio[0], e.MassRatio[1], e.MassRatio[2]};
            break;
        }
        const pqResponseSpectrumResult& e = m.ResponseSpectrumResults[r];
        v = {ModeTwoPi / CircularFrequency(e.Eigenvalue), e.Participation[0], e.Participation[1], e.Participation[2]};
        break;
    }
    case K::ModeNodal: {
        const pqResult6Val& rec = m.ResponseSpectrumResults[size_t(key.Station)].Lists[layout.List][r];
        v.assign(rec.Values, rec.Values + 6);
        break;
    }
    case K::Drift: {
        // Drift: this level's horizontal displacement less the level's below (the base for the
        // lowest); ratio: the level's height over the drift, in one length unit.
        const std::vector<int32_t> nodes = DriftNodes(m);
        const pqNd* n = FindId(m.Nodes, nodes[r]);
        const pqNd* below = r > 0 ? FindId(m.Nodes, nodes[r - 1]) : nullptr;
        // The two horizontal axes: X is always the first, the second is Y when Z is vertical and Z
        // otherwise.
        const int h1 = 0, h2 = m.VerticalAxis != 0 ? 1 : 2;
        auto displacement = [&](const pqNd* node, int axis) {
            if (!node)
                return 0.0;
            // A node without a displacement record counts as not moving, and so does the base
            // under the lowest level.
            const pqResult6Val* d = FindId(c->NodalDisplacements, node->Id);
            return d ? d->Values[axis] : 0.0;
        };
        const double d1 = displacement(n, h1), d2 = displacement(n, h2);
        const double drift1 = d1 - displacement(below, h1), drift2 = d2 - displacement(below, h2);
        // The lowest drift node has no level below to measure a height from. The NaN makes its
        // ratios show as a dash, while its drift is still its own displacement.
        const double height = below && n ? (Level(m, *n) - Level(m, *below)) * SlotFactor(m, UNIT_LENGTH) : NAN;
        const double t = SlotFactor(m, UNIT_TRANSLATION);
        // A height of 3 m over a drift of 6 mm gives 500: both are brought to base units first.
        // The sign of the drift does not matter for the ratio, and a drift of 0 gives NaN instead
        // of a division by zero.
        v = {n ? Level(m, *n) : 0.0, d1, d2, drift1, drift2, drift1 != 0 ? height / std::fabs(drift1 * t) : NAN,
             drift2 != 0 ? height / std::fabs(drift2 * t) : NAN};
        break;
    }
    case K::NodalEnvelope:
    case K::MemberEnvelope: {
        double out[3];
        int maxAt, minAt;
        // The combinations of the extremes are dropped here; TextCell asks for them again when it
        // writes their names.
        EnvelopeExtremes(m, layout, key, out, maxAt, minAt);
        v.assign(out, out + 3);
        break;
    }
    case K::RcEnvelope: {
        const pqMaxVMD& s = m.BeamRcEnvelopes[r].Stations[size_t(key.Station)];
        v.assign(s.Values, s.Values + 13);
        break;
    }
    case K::WoodArmer: {
        const pqWoodArmerMoment& w = m.WoodArmerMoments[r];
        v.assign(w.Moments[key.Station], w.Moments[key.Station] + 4);
        break;
    }
    case K::RcPlate: {
        const pqPlateRcResult& p = m.PlateRcResults[r];
        const double area = DesignAreaFactor(m);
        for (int k = 0; k < 4; ++k) {
            // Rescaling leaves negative markers alone, so that a marker shows as the number that
            // was stored.
            const double as = p.Reinforcement[key.Station][k];
            v.push_back(as < 0 ? as : as * area);  // a negative value marks a point without one
        }
        v.push_back(p.AddedThickness);
        break;
    }
    case K::RcBeam: {
        const pqBmRcStation& s = m.BeamRcResults[r].Stations[size_t(key.Station)];
        v.assign(s.Values, s.Values + 5);
        // Values 3 and 4 are the top and bottom steel. The moments before them are already in
        // their shown unit.
        v[3] *= DesignAreaFactor(m);
        v[4] *= DesignAreaFactor(m);
        break;
    }
    case K::RcShear: {
        const pqShearReinf& s = m.RcShearResults[r].Stations[size_t(key.Station)];
        v.assign(s.Values, s.Values + 8);
        // Value 1 is an area per dimension unit and value 7 an area. Only the area part changes
        // unit, so one factor does for both.
        v[1] *= DesignAreaFactor(m);
        v[7] *= DesignAreaFactor(m);
        break;
    }
    case K::RcColumn: {
        const pqColRcResult& p = m.ColumnRcResults[r];
        v = {p.Pu, p.Mux, p.Muy, p.Cmx, p.Cmy, p.BetaD, p.DeltaX, p.DeltaY, p.UnityCheck};
        break;
    }
    case K::Statistics: {
        double value;
        int slot;
        // Only the number is kept; AppendCell calls StatisticsValue once more to learn the unit
        // slot.
        StatisticsValue(m, key.Record, value, slot);
        v = {value};
        break;
    }
    case K::GroupResultant: {
        double out[6];
        GroupResultant(m, *c, m.ResultantGroupList[r], out);
        v.assign(out, out + 6);
        break;
    }
    }
}

}  // namespace

std::vector<double> ResultRowValues(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key)
{
    std::vector<double> v;
    FillRowValues(m, layout, key, v);
    return v;
}

namespace {

std::string CombinationName(const CpqStruct& m, int k)
{
    // No combination gives an empty name. Results beyond the end of the combination list are named
    // by their number, counted from 1.
    if (k < 0)
        return "";
    return k < static_cast<int>(m.LoadCombinations.size()) ? m.LoadCombinations[size_t(k)].Label : IdText(k + 1);
}

int32_t RowId(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key)
{
    // Reads the same lists by the same positions as FillRowValues, and a change to a kind of row
    // has to be made in both. Drift and envelope rows build their node or combination list anew
    // for each call.
    const size_t r = static_cast<size_t>(key.Record);
    const pqCombResult* c = CombinationOf(m, layout, key.Combination);
    switch (layout.Rows) {
    case K::Nodal: return NodalList(*c, layout.List)[r].Id;
    case K::MemberEnd:
    case K::MemberStation:
    case K::MemberStress: return c->MemberForces[r].Id;
    case K::Shell4:
    case K::Shell4Nodal: return c->Shell4Stresses[r].Id;
    case K::Brick:
    case K::BrickNodal: return c->BrickStresses[r].Id;
    case K::Constraint: return c->ConstraintForces[r].Id;
    case K::Eigenvector: return m.EigenResults[size_t(key.Station)].ModeShape[r].Id;
    case K::ModeNodal: return m.ResponseSpectrumResults[size_t(key.Station)].Lists[layout.List][r].Id;
    case K::Drift: return DriftNodes(m)[r];
    case K::NodalEnvelope: {
        const std::vector<int> env = EnvelopeCombinations(m);
        return NodalList(m.CombinationResults[size_t(env.front())], layout.List)[r].Id;
    }
    case K::MemberEnvelope: {
        const std::vector<int> env = EnvelopeCombinations(m);
        return m.CombinationResults[size_t(env.front())].MemberForces[r].Id;
    }
    case K::RcEnvelope: return m.BeamRcEnvelopes[r].Id;
    case K::WoodArmer: return m.WoodArmerMoments[r].Id;
    case K::RcPlate: return m.PlateRcResults[r].Id;
    case K::RcBeam: return m.BeamRcResults[r].Id;
    case K::RcShear: return m.RcShearResults[r].Id;
    case K::RcColumn: return m.ColumnRcResults[r].Id;
    // For kinds that have no entity, such as modes and statistics, the position itself is
    // returned.
    default: return key.Record;
    }
}

// "Center" or "Node <id>" for an element point (0 the centre, k the k-th corner).
template <class Element>
std::string PointName(const std::vector<Element>& elements, int32_t id, int point, bool centre)
{
    if (centre && point == 0)
        return "Center";
    const Element* e = FindId(elements, id);
    // With a centre the points are shifted by one: point 3 is corner 2, the third node of the
    // element. Without one, point and corner are the same. An element no longer in the model or a
    // corner out of range gives an empty text.
    const int corner = centre ? point - 1 : point;
    if (!e || corner < 0 || corner >= static_cast<int>(std::size(e->Nodes)))
        return "";
    return "Node " + IdText(e->Nodes[corner]);
}

}  // namespace

namespace {

// Declared ahead because CellText calls it, while its definition comes after TextCell, which it
// needs.
void AppendCell(std::string& out, const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key,
                size_t column, const std::vector<double>* rowValues);

std::string CellText(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key, size_t column,
                     const std::vector<double>* rowValues)
{
    std::string out;
    AppendCell(out, m, layout, key, column, rowValues);
    return out;
}

}  // namespace

std::string ResultCellText(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key, size_t column)
{
    // With no row values passed, a cell that shows a number computes its whole row first. For more
    // than one cell of a row, ResultRowCells or AppendResultRow computes it once.
    return CellText(m, layout, key, column, nullptr);
}

std::vector<std::string> ResultRowCells(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key)
{
    // Computed once and lent to all cells of the row; text cells make no use of it.
    const std::vector<double> values = ResultRowValues(m, layout, key);
    std::vector<std::string> cells;
    cells.reserve(layout.Columns.size());
    for (size_t c = 0; c < layout.Columns.size(); ++c)
        cells.push_back(CellText(m, layout, key, c, &values));
    return cells;
}

namespace {

// The text of a cell that is not one of the row's numbers.
std::string TextCell(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key,
                     const ResultColumn& col)
{
    // Only the cells that name the entity look it up (a drift or envelope row's lookup is long).
    const auto id = [&] { return RowId(m, layout, key); };
    switch (col.Source) {
    case SOURCE_COMBINATION:
        // An RC column result names the combination that it belongs to, and the key of such a row
        // holds -1.
        if (layout.Rows == K::RcColumn)
            return CombinationName(m, m.ColumnRcResults[size_t(key.Record)].CombinationIndex);
        return CombinationName(m, key.Combination);
    case SOURCE_ID:
        if (layout.Rows == K::GroupResultant)
            return IdText(m.ResultantGroupList[size_t(key.Record)].Id);
        return IdText(id());
    // Eigenvalue and participation rows have the mode in Record, mode shapes and modal lists in
    // Station. The stored index starts at 0 and the shown number at 1.
    case SOURCE_MODE: return IdText((layout.Rows == K::Eigenvalue || layout.Rows == K::Participation ? key.Record
                                                                                                  : key.Station) +
                                    1);
    case SOURCE_LOCATION:
        switch (layout.Rows) {
        case K::Shell4:
        case K::WoodArmer:
        case K::RcPlate: return PointName(m.Shell4s, id(), key.Station, true);
        case K::Shell4Nodal: return PointName(m.Shell4s, id(), key.Station, false);
        case K::Brick: return PointName(m.Bricks, id(), key.Station, true);
        case K::BrickNodal: return PointName(m.Bricks, id(), key.Station, false);
        case K::Constraint:
            return IdText(CombinationOf(m, layout, key.Combination)->ConstraintForces[size_t(key.Record)].Nodes[1]);
        default: return "";
        }
    case SOURCE_NODE: {
        // For constraints this source is the first node and SOURCE_LOCATION the second.
        if (layout.Rows == K::Constraint)
            return IdText(CombinationOf(m, layout, key.Combination)->ConstraintForces[size_t(key.Record)].Nodes[0]);
        const pqBm* beam = FindId(m.Beams, id());
        // Station 0 is the end at the member's first node; the other end row takes the second
        // node.
        return beam ? IdText(beam->Nodes[key.Station == 0 ? 0 : 1]) : "";
    }
    case SOURCE_COMPONENT:
        if (layout.Rows == K::Constraint)
            return DofName(CombinationOf(m, layout, key.Combination)->ConstraintForces[size_t(key.Record)].Dofs[0]);
        {
            // The envelope's components differ in unit, so the unit goes with the name.
            const char* name = layout.Rows == K::MemberEnvelope ? ComponentNames[key.Station % 6]
                               : layout.List == LIST_DISPLACEMENTS ? DisplacementNames[key.Station]
                                                                 : ReactionNames[key.Station];
            // A displacement row reads "Dx" followed by the translation unit in brackets, while
            // its rotations carry the rotation unit. The unit comes from EnvelopeSlot, the same
            // place AppendCell takes it from, so name and number agree.
            return std::string(name) + " (" + ResultUnitName(m.Units, EnvelopeSlot(layout, key.Station % 6)) + ")";
        }
    case SOURCE_MAX_COMBINATION:
    case SOURCE_MIN_COMBINATION: {
        double out[3];
        int maxAt, minAt;
        // Runs through all envelope combinations again for this one cell. An extreme that no
        // combination supplied has index -1 and gives an empty name.
        EnvelopeExtremes(m, layout, key, out, maxAt, minAt);
        return CombinationName(m, col.Source == SOURCE_MAX_COMBINATION ? maxAt : minAt);
    }
    case SOURCE_NAME:
        if (layout.Rows == K::Statistics)
            return StatisticsNames[key.Record];
        if (layout.Rows == K::GroupResultant)
            return m.ResultantGroupList[size_t(key.Record)].Name;
        if (layout.Rows == K::Constraint)
            return DofName(CombinationOf(m, layout, key.Combination)->ConstraintForces[size_t(key.Record)].Dofs[1]);
        return "";
    case SOURCE_UNIT: {
        double value;
        int slot;
        StatisticsValue(m, key.Record, value, slot);
        // Counts have no unit and leave the cell empty, as the plain slot has no unit name.
        return slot >= 0 ? ResultUnitName(m.Units, slot) : "";
    }
    default: return "";
    }
}

void AppendCell(std::string& out, const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key,
                size_t column, const std::vector<double>* rowValues)
{
    const ResultColumn& col = layout.Columns[column];
    // A negative Source is a code for text; 0 and above is an index into the row's values.
    if (col.Source < 0) {
        out += TextCell(m, layout, key, col);
        return;
    }
    std::vector<double> own;
    if (!rowValues)
        own = ResultRowValues(m, layout, key);
    const std::vector<double>& values = rowValues ? *rowValues : own;
    // A column that reads past the values its kind of row supplies gives an empty cell.
    if (static_cast<size_t>(col.Source) >= values.size())
        return;
    int slot = col.UnitSlot;
    if (layout.Rows == K::Statistics) {
        double value;
        StatisticsValue(m, key.Record, value, slot);
        // Counts are written as whole numbers. Extents and weight go on to the common formatting,
        // with the slot that StatisticsValue has just set.
        if (slot == RESULT_PLAIN && key.Record != STAT_WEIGHT) {
            AppendNumber(out, value, std::chars_format::fixed, 0);
            return;
        }
    } else if (layout.Rows == K::NodalEnvelope || layout.Rows == K::MemberEnvelope) {
        // The distance keeps its percent form; the maximum and minimum take the unit of the row's
        // component in place of the text slot written in the layout.
        if (col.Source == 0)
            slot = RESULT_PERCENT_L;
        else
            slot = EnvelopeSlot(layout, key.Station % 6);
    } else if (layout.Rows == K::Constraint) {
        const pqMultiDofConstraintForce& f = CombinationOf(m, layout, key.Combination)->ConstraintForces[size_t(key.Record)];
        // Source 0 or 1 picks both the force and the degree of freedom it acts on. Degrees 0 to 2
        // are translations and carry a force, the higher ones rotations and carry a moment.
        slot = f.Dofs[col.Source] <= 2 ? F : M;
    }
    AppendResultNumber(out, m, values[static_cast<size_t>(col.Source)], slot, Rounded(layout, col));
}

}  // namespace

void AppendResultRow(std::string& out, const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key,
                     std::vector<double>& scratch)
{
    // The caller passes the same scratch vector for each row, so copying a long table does not
    // allocate one every time. Whatever it held before is replaced.
    FillRowValues(m, layout, key, scratch);
    for (size_t c = 0; c < layout.Columns.size(); ++c) {
        // Tabs stand between the cells only, and each row, the last included, ends with a carriage
        // return and line feed.
        if (c)
            out += '\t';
        AppendCell(out, m, layout, key, c, &scratch);
    }
    out += "\r\n";
}

bool ResultCellExtreme(const CpqStruct& m, const ResultTableLayout& layout, const ResultRowKey& key, size_t column)
{
    // Only member station tables mark extremes, in the plain and the modal version alike; both
    // number their sources as SegmentalColumns does.
    if (layout.Rows != K::MemberStation || column >= layout.Columns.size())
        return false;
    const int source = layout.Columns[column].Source;
    if (source < 1 || source > 8)
        return false;
    const pqCombResult* c = CombinationOf(m, layout, key.Combination);
    // Unlike the formatting functions, this one checks the combination and the record, and answers
    // false for a key that no longer fits the results.
    if (!c || static_cast<size_t>(key.Record) >= c->MemberForces.size())
        return false;
    const std::vector<pqVMD>& stations = c->MemberForces[size_t(key.Record)].Stations;
    if (source <= 6) {
        double maxima[6], minima[6];
        int atMax[6], atMin[6];
        get_max_segmental_vmd_info(maxima, minima, atMax, atMin, stations);
        // Sources 1 to 6 map to entries 0 to 5. Both the station of the maximum and that of the
        // minimum count, so a column can have two marked cells for a member.
        return key.Station == atMax[source - 1] || key.Station == atMin[source - 1];
    }
    double extremes[2];
    int at[2];
    get_max_segmental_deflection_info(extremes, at, stations);
    // Deflections have one marked station each: source 7 is entry 0 and source 8 entry 1.
    return key.Station == at[source - 7];
}

// Both matrices are allocated with base 1, so rows and columns run from 1 to 3, as in the code of
// Solve. The destructor passes the same base when it frees them.
BrickPrincipalSolver::BrickPrincipalSolver() : A(alloc_matrix(3, 3, 1)), V(alloc_matrix(3, 3, 1)) { }

BrickPrincipalSolver::~BrickPrincipalSolver()
{
    free_matrix(A, 1);
    free_matrix(V, 1);
}

bool BrickPrincipalSolver::Solve(const double s[6], double out[ValueCount])
{
    // A stress that is not finite never reaches the iteration: all nine results become NaN. True
    // is returned, since this is not a failure to converge.
    for (int c = 0; c < 6; ++c)
        if (!std::isfinite(s[c])) {
            std::fill(out, out + ValueCount, std::numeric_limits<double>::quiet_NaN());
            return true;
        }
    // Fills all nine entries of the symmetric matrix on each call, so nothing is left from the
    // previous stress. The input order is Sxx, Syy, Szz, Sxy, Syz, Sxz: s[4] belongs to rows 2 and
    // 3, s[5] to rows 1 and 3.
    A[1][1] = s[0], A[2][2] = s[1], A[3][3] = s[2];
    A[1][2] = A[2][1] = s[3];
    A[2][3] = A[3][2] = s[4];
    A[1][3] = A[3][1] = s[5];
    double d[4];
    int32_t rotations = 0;
    const bool converged = jacobi(A, 3, d, V, &rotations);
    // The lines below depend on this order: d[1] is taken as S1 and d[3] as S3, with the columns
    // of V moved along with them.
    sort_eigen_pairs(d, V, 3);
    out[0] = d[1];
    out[1] = d[3];
    // The middle principal stress is not returned, but it does enter the von Mises stress.
    out[2] = std::sqrt(0.5 * ((d[1] - d[2]) * (d[1] - d[2]) + (d[2] - d[3]) * (d[2] - d[3]) + (d[1] - d[3]) * (d[1] - d[3])));
    for (int i = 0; i < 3; ++i) {
        // The eigenvectors are the columns of V. Column 1, the direction of S1, goes to out[3] to
        // out[5], and column 3, that of S3, to out[6] to out[8].
        out[3 + i] = V[1 + i][1];
        out[6 + i] = V[1 + i][3];
    }
    return converged;
}
