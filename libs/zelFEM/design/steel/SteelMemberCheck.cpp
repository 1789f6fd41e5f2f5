// The station check: validates the input, computes each strength and the ratios, and the
// interaction of H1 (H2 for single angles), with B1 from Appendix 8 when asked.
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>
#include <cmath>

namespace steel {

namespace {

// The message is built by the caller even when the check passes, so it may only use data already
// known to be good. The exception leaves CheckSteelMember, and no partial result is returned.
void Require(bool ok, const std::string& what)
{
    if (!ok) throw pqException(what);
}

void Validate(const SteelCheckInput& in)
{
    // Must come before all else: the next line dereferences the section, and every later message
    // reads its name.
    if (!in.section)
        throw pqException("Section " + in.sectionName + " is not in the steel section table.");
    const pqSect_AISC& s = *in.section;
    Require(s.Shape >= AISC_W && s.Shape <= AISC_HSS_SQUARE, "Section " + s.Name + " has no shape family.");
    Require(s.A > 0.0 && s.Ix > 0.0 && s.Iy > 0.0, "Section " + s.Name + " has no area or inertia.");
    // Written as "greater than zero" so that a NaN is refused as well, since any comparison with
    // NaN is false. Fy is a divisor in the slenderness limits and in the stiffness reduction of
    // B1.
    Require(in.Fy > 0.0, "Fy must be positive.");
    Require(in.Fu > 0.0, "Fu must be positive.");
    Require(in.E > 0.0, "E must be positive.");
    Require(in.G > 0.0, "G must be positive.");
    // Lcx and Lcy are squared in the denominator of Pe1, so zero is refused here, whereas Lb = 0
    // is valid and means continuous bracing.
    Require(in.Lcx > 0.0, "Lcx must be positive.");
    Require(in.Lcy > 0.0, "Lcy must be positive.");
    Require(in.Lb >= 0.0, "Lb must not be negative.");
    // Only these families must give a torsional length; the other shapes pass with Lcz left at
    // zero.
    const bool needsTorsion = IsAiscChannel(s.Shape) || IsAiscTee(s.Shape) || s.Shape == AISC_2L;
    Require(!needsTorsion || in.Lcz > 0.0, "Lcz must be positive for section " + s.Name + ".");
    Require(in.allowedRatio > 0.0, "The allowed ratio must be positive.");
    // These may be negative or zero, so only NaN and infinity are refused. A Cb of zero or less is
    // not an error: it asks for the value computed from the moments.
    for (double v : {in.Pr, in.Mrx, in.Mry, in.Vrx, in.Vry, in.Cb, in.Cmx, in.Cmy, in.Lvx, in.Lvy})
        Require(std::isfinite(v), "A required force is not a number.");
}

int Status(double ratio, double allowed)
{
    return RatioStatus(ratio, allowed);
}

const char* Verdict(double ratio, double allowed)
{
    return RatioVerdict(ratio, allowed);
}

// Turns a nominal strength into the available one and the ratio, and writes the closing steps of
// that check. The sign of the required force is dropped, so any effect of sign must be settled
// before the call. With Rn = 100, φ = 0.9 and a required force of -45, LRFD gives 90 available and
// a ratio of 0.5; ASD with Ω = 1.67 gives 59.9 and 0.75.
void Finish(Strength& out, const Nominal& n, const Ctx& c, double required, TraceWriter t,
            const char* what, const std::string& unit, double allowed)
{
    out.nominal = n.Rn;
    out.available = c.available(n.Rn, n.phi, n.omega);
    out.limitState = n.limitState;
    // The negated comparison catches NaN as well as zero and negative strengths, and keeps the
    // division below from yielding an infinite ratio.
    if (!(out.available > 0.0))
        throw pqException(std::string("Section ") + c.s.Name + " has no " + what + " strength.");
    out.ratio = std::abs(required) / out.available;
    // The factor's symbol as its equation: a step without one shows no value.
    t.add(c.method == METHOD_LRFD ? "Resistance factor φ" : "Safety factor Ω", c.method == METHOD_LRFD ? "φ" : "Ω", "",
          c.factor(n.phi, n.omega), "");
    t.add(("Available " + std::string(what) + " strength").c_str(),
          c.method == METHOD_LRFD ? "φ Rn" : "Rn / Ω", "", out.available, unit, n.limitState);
    t.add((std::string(what) + " ratio").c_str(), "required / available", "", out.ratio, "",
          Verdict(out.ratio, allowed), Status(out.ratio, allowed));
}

// Records the values as they were given, before B1 or the change to principal axes. Units are
// labels only and nothing is converted, so section, material and forces must already agree.
void AddInputs(const SteelCheckInput& in, const Ctx& c, SteelTrace& tr)
{
    const pqSect_AISC& s = c.s;
    auto p = [&](const char* name, double v, const std::string& u) {
        tr.sectionProperties.push_back({name, v, u});
    };
    const std::string in4 = c.length + "^4";
    p("A", s.A, c.area);
    p("Ix", s.Ix, in4);
    p("Iy", s.Iy, in4);
    p("Sx", s.Sx, c.length + "^3");
    p("Sy", s.Sy, c.length + "^3");
    p("Zx", s.Zx, c.length + "^3");
    p("Zy", s.Zy, c.length + "^3");
    p("rx", s.rx, c.length);
    p("ry", s.ry, c.length);
    p("J", s.J, in4);
    p("Cw", s.Cw, c.length + "^6");
    auto d = [&](const char* name, double v, const std::string& u) {
        tr.designInputs.push_back({name, v, u});
    };
    d("Fy", in.Fy, c.stress);
    d("Fu", in.Fu, c.stress);
    d("E", in.E, c.stress);
    d("G", in.G, c.stress);
    d("Lcx*", in.Lcx, c.length);
    d("Lcy*", in.Lcy, c.length);
    d("Lcz*", in.Lcz, c.length);
    d("Lb", in.Lb, c.length);
    d("Cmx", in.Cmx, "");
    d("Cmy", in.Cmy, "");
    d("Pr", in.Pr, c.force);
    d("Mrx", in.Mrx, c.moment);
    d("Mry", in.Mry, c.moment);
    d("Vrx", in.Vrx, c.force);
    d("Vry", in.Vry, c.force);
}

// Appendix 8: B1 = Cm / (1 - α Pr / Pe1) ≥ 1, K1 = 1.
double B1(const SteelCheckInput& in, const Ctx& c, double I, double Lc1, double Cm, TraceWriter t,
          const char* axis)
{
    // Tension and zero axial force are not magnified. This return also leaves the trace without B1
    // steps.
    if (!in.applyB1 || in.Pr <= 0.0) return 1.0;
    // ASD loads are raised by 1.6 to strength level, because the second-order effect is not linear
    // in the load.
    const double alpha = in.method == METHOD_LRFD ? 1.0 : 1.6;
    double tau = 1.0;
    if (in.directAnalysis) {
        // r is the axial load over the yield load. Up to 0.5 there is no reduction, and the curve
        // joins there without a jump: 4 · 0.5 · 0.5 = 1. At r = 0.8 tau is 0.64. At r = 1 it
        // reaches zero and beyond that it is negative, so Pe1 is no longer positive and the test
        // below throws.
        const double r = alpha * in.Pr / (c.Fy * c.s.A);
        tau = r <= 0.5 ? 1.0 : 4.0 * r * (1.0 - r);   // C2-2b
    }
    const double EI = (in.directAnalysis ? 0.8 * tau : 1.0) * c.E * I;
    const double Pe1 = Pi2 * EI / (Lc1 * Lc1);   // A-8-5
    // Has to precede B1: at equality the denominator is zero, and beyond it the quotient turns
    // negative, which the lower bound of 1 would hide as "no magnification".
    if (alpha * in.Pr >= Pe1)
        throw pqException("Pr exceeds the elastic buckling load Pe1 about " + std::string(axis) +
                          "; B1 is not defined.");
    // With α Pr / Pe1 = 0.2, Cm = 1.0 gives 1.25, while Cm = 0.6 gives 0.75 and is raised to 1.0.
    const double b1 = std::max(1.0, Cm / (1.0 - alpha * in.Pr / Pe1));   // A-8-3
    t.add((std::string("Elastic critical buckling load about ") + axis).c_str(), "Pe1 = π² EI* / (K1 L)²", "", Pe1, c.force);
    t.add((std::string("Moment multiplier about ") + axis).c_str(), "B1 = Cm / (1 - α Pr/Pe1) ≥ 1", "", b1, "");
    return b1;
}

}  // namespace

int RatioStatus(double ratio, double allowed)
{
    // A ratio equal to the allowed one still passes, in step with the test that sets passes. With
    // 1.0 allowed, 0.95 and 1.0 are both near and 1.01 fails.
    return ratio > allowed ? STEP_FAILS : (ratio >= 0.95 * allowed ? STEP_NEAR : STEP_OK);
}

// The verdict in words beside its colour: a printed report may be read in black and white.
const char* RatioVerdict(double ratio, double allowed)
{
    const int status = RatioStatus(ratio, allowed);
    return status == STEP_FAILS ? "Not OK" : status == STEP_NEAR ? "OK, near the limit" : "OK";
}

SteelMaterial SteelMaterialOf(const pqMat& m)
{
    // Filled by position, so the order must follow the fields of SteelMaterial. For E = 29000 and
    // ν = 0.3, G is about 11154.
    return {m.fy, m.fys, m.E, m.E / (2.0 * (1.0 + m.Poisson))};
}

SteelCheckResult CheckSteelMember(const SteelCheckInput& in, SteelTrace* trace)
{
    Validate(in);
    const pqSect_AISC& s = *in.section;
    const std::string L = in.lengthUnit, F = in.forceUnit;
    // Only the label changes: kip and in are written as ksi, any other pair as a quotient such as
    // kN/m^2.
    const std::string stress = (F == "kip" && L == "in") ? "ksi" : F + "/" + L + "^2";
    // Filled by position in the order of Ctx's fields. Ctx keeps a reference to the section, which
    // must outlive the check, and the classification is made once here for all the limit states.
    Ctx c{s, in.Fy, in.Fu, in.E, in.G, in.method, stress, F, F + "-" + L, L, L + "^2", Classify(s, in.E, in.Fy)};
    SteelTrace local;
    SteelTrace* tr = trace;
    if (tr) {
        AddInputs(in, c, *tr);
        tr->notes.push_back("Net area taken as the gross area (Ae = Ag): holes are not known.");
    }
    // Picks one list of the trace by pointer to member. Without a trace the writer gets null and
    // its add calls do nothing, so the calculation is the same either way.
    auto W = [&](std::vector<CalculationStep> SteelTrace::*list) { return TraceWriter(tr ? &(tr->*list) : nullptr); };
    SteelCheckResult r;
    const double allowed = in.allowedRatio;
    const bool angle = s.Shape == AISC_L;

    // axial
    TraceWriter axial = W(&SteelTrace::axial);
    // Only one of the two axial strengths is filled; the other keeps its zeros. Pr = 0 counts as
    // compression.
    if (in.Pr >= 0.0) {
        Finish(r.compression, CompressionStrength(c, in.Lcx, in.Lcy, in.Lcz, axial, tr ? &tr->notes : nullptr),
               c, in.Pr, axial, "compressive", F, allowed);
    } else {
        Finish(r.tension, TensionStrength(c, axial), c, in.Pr, axial, "tensile", F, allowed);
    }

    // moments: B1 for members, the principal-axis transformation for single angles
    double Mx = in.Mrx, My = in.Mry;
    TraceWriter moment = W(&SteelTrace::moment);
    r.Cb = in.Cb > 0.0 ? in.Cb : ComputeCb(in.momentsAlongLb);
    // Single angles skip this block, so their B1x and B1y stay 1.0 and the moments go to the
    // transformation unmagnified.
    if (!angle) {
        r.B1x = B1(in, c, s.Ix, in.Lcx, in.Cmx, moment, "x");
        r.B1y = B1(in, c, s.Iy, in.Lcy, in.Cmy, moment, "y");
        Mx *= r.B1x;
        My *= r.B1y;
        if (in.applyB1) {
            moment.add("Magnified moment about x", "Mrx = B1x Mrx", "", Mx, c.moment);
            moment.add("Magnified moment about y", "Mry = B1y Mry", "", My, c.moment);
        }
    }
    TraceWriter major = W(&SteelTrace::majorFlexure);
    // A positive Cb may also come from the caller's own F1-1 calculation, so the flag decides
    // whether the trace calls it given.
    const bool cbGiven = in.Cb > 0.0 && !in.cbComputed;
    if (!in.lbNote.empty())
        major.add("Unbraced length", "Lb", "", in.Lb, c.length, in.lbNote.c_str());
    // the rule Cb comes from
    const char* cbRule = cbGiven        ? "given in the steel criteria"
                         : in.cbFreeEnd ? "Cb = 1.0: the segment reaches an unbraced free end (F1)"
                                        : "Cb = 12.5 Mmax / (2.5 Mmax + 3 MA + 4 MB + 3 MC)";
    major.add("Cb", cbRule, "", r.Cb, "", cbGiven ? "given" : in.cbFreeEnd ? "free end" : "computed");
    double sum = 0.0;
    if (angle) {
        if (tr) tr->momentTransformation = true;
        // Rotates the moments by α, which keeps Mx² + My² unchanged. With tan α = 1, Mx = 10 and
        // My = 0, Mw is 7.07 and Mz is -7.07.
        const double a = std::atan(s.tanAlpha);
        const double Mw = Mx * std::cos(a) + My * std::sin(a);
        const double Mz = -Mx * std::sin(a) + My * std::cos(a);
        moment.add("Moment about the major principal axis", "Mw = Mx cos α + My sin α", "", Mw, c.moment);
        moment.add("Moment about the minor principal axis", "Mz = -Mx sin α + My cos α", "", Mz, c.moment);
        TraceWriter ww = W(&SteelTrace::principalW), zz = W(&SteelTrace::principalZ);
        Finish(r.flexureW, AngleFlexureW(c, in.Lb, r.Cb, ww), c, Mw, ww, "flexural (w-w)", c.moment, allowed);
        Finish(r.flexureZ, AngleFlexureZ(c, zz), c, Mz, zz, "flexural (z-z)", c.moment, allowed);
        sum = r.flexureW.ratio + r.flexureZ.ratio;
    } else {
        // The sign of Mx is passed separately because Finish drops it. B1 is at least 1, so
        // magnification cannot change that sign.
        Finish(r.flexureX, MajorFlexureStrength(c, in.Lb, r.Cb, Mx >= 0.0, major), c, Mx, major,
               "major flexural", c.moment, allowed);
        TraceWriter minor = W(&SteelTrace::minorFlexure);
        Finish(r.flexureY, MinorFlexureStrength(c, in.Lb, r.Cb, minor), c, My, minor, "minor flexural",
               c.moment, allowed);
        sum = r.flexureX.ratio + r.flexureY.ratio;
    }

    // interaction
    TraceWriter inter = W(&SteelTrace::interaction);
    // Must use the same sign test as the axial check above, otherwise it would read the unfilled
    // strength and its zero ratio.
    const double pRatio = in.Pr >= 0.0 ? r.compression.ratio : r.tension.ratio;
    if (angle) {
        r.interaction = pRatio + sum;   // H2-1 with the terms taken at their worst signs
        r.interactionEquation = "H2-1";
        inter.add("Combined stress ratio by H2-1", "fra/Fca + frbw/Fcbw + frbz/Fcbz ≤ 1.0", "Eq.H2-1.png",
                  r.interaction, "", Verdict(r.interaction, allowed), Status(r.interaction, allowed));
    } else if (pRatio >= 0.2) {
        // Both forms meet where the total is 1.0: an axial ratio of 0.2 with a bending sum of 0.9
        // gives 0.2 + 0.8 here and 0.1 + 0.9 by H1-1b. The axial ratio may be the tensile one.
        r.interaction = pRatio + 8.0 / 9.0 * sum;   // H1-1a
        r.interactionEquation = "H1-1a";
        inter.add("Axial ratio Pr/Pc", "Pr/Pc ≥ 0.2: H1-1a applies", "", pRatio, "");
        inter.add("Interaction ratio by H1-1a", "Pr/Pc + 8/9 (Mrx/Mcx + Mry/Mcy) ≤ 1.0", "Eq.H1-1a.png", r.interaction,
                  "", Verdict(r.interaction, allowed), Status(r.interaction, allowed));
    } else {
        r.interaction = pRatio / 2.0 + sum;   // H1-1b
        r.interactionEquation = "H1-1b";
        inter.add("Axial ratio Pr/Pc", "Pr/Pc < 0.2: H1-1b applies", "", pRatio, "");
        inter.add("Interaction ratio by H1-1b", "Pr/(2 Pc) + (Mrx/Mcx + Mry/Mcy) ≤ 1.0", "Eq.H1-1b.png", r.interaction,
                  "", Verdict(r.interaction, allowed), Status(r.interaction, allowed));
    }

    TraceWriter vx = W(&SteelTrace::majorShear), vy = W(&SteelTrace::minorShear);
    Finish(r.shearX, MajorShearStrength(c, in.Lvx, vx), c, in.Vrx, vx, "major shear", F, allowed);
    Finish(r.shearY, MinorShearStrength(c, in.Lvy, vy), c, in.Vry, vy, "minor shear", F, allowed);

    // Axial force and bending enter through the interaction ratio alone. Since the comparison
    // below accepts equality, a tie goes to the later entry, and governing is named even when all
    // ratios are zero.
    const std::pair<double, const char*> all[] = {
        {r.interaction, "interaction"}, {r.shearX.ratio, "major shear"}, {r.shearY.ratio, "minor shear"}};
    for (const auto& [v, name] : all)
        if (v >= r.maxRatio) { r.maxRatio = v; r.governing = name; }
    r.passes = r.maxRatio <= allowed;
    return r;
}

}  // namespace steel
