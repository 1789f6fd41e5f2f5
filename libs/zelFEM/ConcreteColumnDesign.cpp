#include "libs/zelFEM/ConcreteColumnDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

#include "libs/zelRC/ColumnSlenderness.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqText.h"

namespace {

// Positions in a force station (pqVMD).
constexpr int kN = 1, kMy = 5, kMz = 6;
constexpr double kFailedRatio = 999.9;

const std::vector<pqVMD>& Stations(const ColumnDesignRun& run, size_t combination, size_t member)
{
    return run.m.CombinationResults[combination].MemberForces[member].Stations;
}

bool IsPDeltaRun(const ColumnDesignRun& run, size_t combination)
{
    return run.m.LoadCombinations[combination].PDelta != 0 && run.m.AnalysisOptions.MaximumPDeltaIterations != 0;
}

// The two bending axes: 0 Mux about local z (depth h), 1 Muy about local y (depth b).
struct AxisGeometry {
    double depth, width;
};

AxisGeometry Axis(const aci::Shape& s, int axis)
{
    return axis == 0 ? AxisGeometry {s.h, s.Width()} : AxisGeometry {s.Width(), s.h};
}

aci::SlendernessInput SlendernessOf(const ColumnDesignRun& run, const ColumnMember& mb, const pqColRcCrit& crit,
                                    size_t combination, int axis)
{
    const pqUnitScale& s = run.toWork;
    const AxisGeometry g = Axis(mb.shape, axis);
    aci::SlendernessInput in;
    in.sway = crit.Sway[axis] != 0;
    in.pDelta = IsPDeltaRun(run, combination);
    in.Lu = crit.Lu[axis] > 0 ? crit.Lu[axis] * s.Length() : mb.length;
    in.k = crit.K[axis];
    in.r = mb.shape.round ? 0.25 * mb.shape.h : 0.3 * g.depth;
    in.h = g.depth;
    in.Ec = mb.E;
    in.Ig = mb.shape.round ? std::numbers::pi * std::pow(mb.shape.h, 4) / 64 : g.width * std::pow(g.depth, 3) / 12;
    in.betaDns = run.m.LoadCombinations[combination].SustainedFactor;
    in.CmGiven = crit.Cm[axis];
    const std::vector<pqVMD>& st = Stations(run, combination, mb.index);
    const int k = axis == 0 ? kMz : kMy;
    for (const pqVMD& v : st)
        in.Pu = std::max(in.Pu, -v.Values[kN] * s.Force());
    if (!st.empty()) {
        in.Mend1 = st.front().Values[k] * s.Moment();
        in.Mend2 = st.back().Values[k] * s.Moment();
    }
    return in;
}

// One design point: the forces of a station with the moments magnified.
struct Demand {
    size_t combination;
    double P, Mx, My;
};

struct CombinationSlenderness {
    aci::SlendernessResult axis[2];
    double betaD = 0.0;
};

struct Demands {
    std::vector<Demand> points;
    std::vector<CombinationSlenderness> slenderness;  // by position in run.combinations
    bool unstable = false;
};

Demands DesignPoints(const ColumnDesignRun& run, const ColumnMember& mb, const pqColRcCrit& crit)
{
    Demands d;
    const pqUnitScale& s = run.toWork;
    for (size_t ci : run.combinations) {
        CombinationSlenderness cs;
        aci::SlendernessInput in[2];
        for (int a = 0; a < 2; ++a) {
            in[a] = SlendernessOf(run, mb, crit, ci, a);
            cs.axis[a] = aci::Magnification(in[a]);
            if (in[a].sway && cs.axis[a].slender && !in[a].pDelta && run.log)
                *run.log << pqFormat("Member %d: sway magnification about the %s axis in load combination %s from the "
                                     "member's own Pc (no story sums): %.3f.",
                                     mb.beam->Id, a == 0 ? "local z" : "local y",
                                     run.m.LoadCombinations[ci].Label.c_str(), cs.axis[a].delta)
                         << '\n';
            if (cs.axis[a].unstable) {
                d.unstable = true;
                if (run.log)
                    *run.log << pqFormat("Member %d: Pu reaches 0.75 Pc about the %s axis in load combination %s.",
                                         mb.beam->Id, a == 0 ? "local z" : "local y",
                                         run.m.LoadCombinations[ci].Label.c_str())
                             << '\n';
            }
        }
        cs.betaD = in[0].betaDns;
        for (const pqVMD& v : Stations(run, ci, mb.index)) {
            const double P = -v.Values[kN] * s.Force();
            const double Mx = aci::MagnifiedMoment(in[0], cs.axis[0], v.Values[kMz] * s.Moment());
            const double My = aci::MagnifiedMoment(in[1], cs.axis[1], v.Values[kMy] * s.Moment());
            d.points.push_back({ci, P, Mx, My});
        }
        d.slenderness.push_back(cs);
    }
    // A member without force stations is checked for no load.
    if (d.points.empty() && !run.combinations.empty())
        d.points.push_back({run.combinations.front(), 0.0, 0.0, 0.0});
    return d;
}

struct Check {
    double unity = 0.0;
    size_t point = 0;
};

Check CheckArrangement(const aci::Interaction& diagram, const Demands& d)
{
    Check c;
    // Stations of one combination mostly share their axial force: one contour serves them.
    aci::Contour contour;
    bool haveContour = false;
    for (size_t i = 0; i < d.points.size(); ++i) {
        const Demand& p = d.points[i];
        if (!haveContour || contour.P != p.P || !contour.inside) {
            contour = aci::ContourAt(diagram.design, p.P);
            haveContour = true;
        }
        const double u = d.unstable ? kFailedRatio : aci::UnityCheck(diagram, contour, p.P, p.Mx, p.My);
        if (i == 0 || u > c.unity) {
            c.unity = u;
            c.point = i;
        }
    }
    return c;
}

std::string FormatNumber(double v)
{
    return pqFormat("%g", v);
}

std::string SectionName(const ColumnMember& mb, const pqBar& bar, const aci::BarArrangement& a, double toModel)
{
    const std::string bars =
        bar.Label.starts_with("#") ? std::to_string(a.total) + bar.Label : std::to_string(a.total) + "-" + bar.Label;
    if (mb.shape.round)
        return "D" + FormatNumber(mb.shape.h * toModel) + "-" + bars;
    return "C" + FormatNumber(mb.shape.b * toModel) + "x" + FormatNumber(mb.shape.h * toModel) + "-" + bars;
}

std::string ShapeText(const ColumnMember& mb, double toModel)
{
    if (mb.shape.round)
        return "D" + FormatNumber(mb.shape.h * toModel);
    return FormatNumber(mb.shape.b * toModel) + " × " + FormatNumber(mb.shape.h * toModel);
}

P_M_Point Stored(const aci::PMPoint& p, const pqUnitScale& s)
{
    return {{p.epsT, p.c / s.Dimension(), p.P / s.Force(), p.Mx / s.Moment(), p.My / s.Moment(), p.phi}};
}

std::vector<P_M_Int> StoredCurves(const std::vector<aci::PMCurve>& curves, const pqUnitScale& s)
{
    std::vector<P_M_Int> list;
    for (const aci::PMCurve& c : curves) {
        P_M_Int i;
        for (int f = 0; f < P_M_Int::FixedCount; ++f)
            i.Fixed[f] = Stored(c.fixed[f], s);
        for (const aci::PMPoint& p : c.points)
            i.Points.push_back(Stored(p, s));
        list.push_back(std::move(i));
    }
    return list;
}

pqConcreteSection MakeSection(const ColumnDesignRun& run, const ColumnMember& mb, const pqColRcCrit& crit,
                              const aci::BarArrangement& a, const aci::Interaction& diagram, const std::string& name)
{
    const pqUnitScale& s = run.toWork;
    const double d = s.Dimension();
    const double stress = s[UNIT_STRESS];
    pqConcreteSection sec;
    pqSetFixedText(sec.Name, name);
    sec.Shape = mb.shape.round ? RC_SECTION_ROUND : RC_SECTION_RECTANGLE;
    sec.Option = mb.shape.round && crit.Confinement == CONFINEMENT_SPIRAL ? RC_SECTION_SPIRAL : RC_SECTION_TIED;
    const aci::Shape& sh = mb.shape;
    const double ix = sh.round ? std::numbers::pi * std::pow(sh.h, 4) / 64 : sh.b * std::pow(sh.h, 3) / 12;
    const double iy = sh.round ? ix : sh.h * std::pow(sh.b, 3) / 12;
    const double dims[12] = {sh.Width() / d,      sh.h / d,           a.ccCover / d,
                             crit.Cover,          mb.mat.fc / stress, mb.mat.fy / stress,
                             sh.Area() / (d * d), a.As / (d * d),     ix / std::pow(d, 4),
                             iy / std::pow(d, 4), a.clearSpacing / d, a.diameter / d};
    std::copy(std::begin(dims), std::end(dims), sec.Dimensions);
    sec.Ints[RC_SECT_BAR_INDEX] = a.barIndex;
    sec.Ints[RC_SECT_WIDTH_BARS] = a.widthBars;
    sec.Ints[RC_SECT_DEPTH_BARS] = a.depthBars;
    sec.Ints[RC_SECT_DATABASE] = static_cast<int32_t>(run.m.ConcreteDesignOptions.RebarDatabaseIndex);
    sec.Ints[RC_SECT_TIE_INDEX] = crit.StirrupBarIndex;
    sec.BarCount = a.total;
    sec.Values[0] = diagram.beta1;
    sec.Values[1] = diagram.epsY;
    sec.Point = {diagram.plasticCentroid.x / d, diagram.plasticCentroid.y / d};
    sec.Vector[0] = diagram.phiPo / s.Force();
    sec.Vector[1] = diagram.phiPnMax / s.Force();
    sec.Vector[2] = diagram.phiPnt / s.Force();
    sec.Values2[0] = aci::Es / stress;
    if (sh.round) {
        aci::CConcRoundCol c;
        c.SetDim(sh.h / 2, a.ccCover, crit.Cover * s.Dimension());
        for (const aci::Point2& p : c.GetRoundPts())
            sec.Lists[0].push_back({p.x / d, p.y / d});
    } else {
        aci::CConcRectCol c;
        c.SetDim(sh.b, sh.h, a.ccCover);
        for (const aci::Point2& p : c.GetRectPts())
            sec.Lists[0].push_back({p.x / d, p.y / d});
    }
    for (const aci::Bar& b : aci::ArrangementBars(sh, run.bars, a))
        sec.Lists[1].push_back({b.x / d, b.y / d});
    for (const aci::BarLine& l : aci::ArrangementLines(sh, a))
        sec.Bars.push_back({l.x1 / d, l.y1 / d, l.x2 / d, l.y2 / d, l.barIndex, l.count});
    return sec;
}

bool SameSection(const pqConcreteSection& x, const pqConcreteSection& y)
{
    return x.Shape == y.Shape && x.Option == y.Option
           && std::equal(std::begin(x.Dimensions), std::end(x.Dimensions), std::begin(y.Dimensions))
           && std::equal(std::begin(x.Ints), std::end(x.Ints), std::begin(y.Ints));
}

// The position of the section in the list, adding it (under a name of its own) when new.
size_t AddSection(ColumnSections& out, pqConcreteSection sec, const aci::Interaction& diagram, const pqUnitScale& s)
{
    const std::string base = pqGetFixedText(sec.Name);
    std::string name = base;
    for (int n = 2;; ++n) {
        auto same = std::find_if(out.sections.begin(), out.sections.end(),
                                 [&](const pqConcreteSection& x) { return pqGetFixedText(x.Name) == name; });
        if (same == out.sections.end())
            break;
        if (SameSection(*same, sec))
            return static_cast<size_t>(same - out.sections.begin());
        name = base + " (" + std::to_string(n) + ")";
    }
    pqSetFixedText(sec.Name, name);
    sec.Id = static_cast<int32_t>(out.sections.size()) + 1;
    out.sections.push_back(std::move(sec));
    P_M_Sect pm;
    pm.Lists[0] = StoredCurves(diagram.design, s);
    pm.Lists[1] = StoredCurves(diagram.nominal, s);
    out.interaction.push_back(std::move(pm));
    return out.sections.size() - 1;
}

}  // namespace

bool DesignColumn(const ColumnDesignRun& run, const ColumnMember& mb, const pqColRcCrit& crit, ColumnSections& out,
                  pqColRcResult& result, std::string& error)
{
    const pqUnitScale& s = run.toWork;
    aci::ArrangementRules rules;
    rules.tieCover = crit.Cover * s.Dimension();
    rules.tieDiameter = run.bars.Bars[static_cast<size_t>(crit.StirrupBarIndex)].Diameter;
    rules.firstBar = crit.ColBarStartIndex;
    rules.lastBar = crit.ColBarEndIndex;
    rules.layout = crit.BarLayout;
    rules.rhoMin = run.m.ConcreteDesignOptions.ColumnMinRatioOrDefault();
    rules.rhoMax = run.m.ConcreteDesignOptions.ColumnMaxRatioOrDefault();
    const std::vector<aci::BarArrangement> candidates = aci::ColumnArrangements(mb.shape, run.bars, rules);
    if (candidates.empty()) {
        error = pqFormat("no bar arrangement of %s–%s fits the %s section",
                         run.bars.Bars[static_cast<size_t>(crit.ColBarStartIndex)].Label.c_str(),
                         run.bars.Bars[static_cast<size_t>(crit.ColBarEndIndex)].Label.c_str(),
                         ShapeText(mb, 1.0 / s.Dimension()).c_str());
        return false;
    }
    const Demands demands = DesignPoints(run, mb, crit);
    const int angles = run.m.ConcreteDesignOptions.BiaxialAngleStepsOrDefault();
    const int depths = run.m.ConcreteDesignOptions.NeutralAxisStepsOrDefault();
    aci::ColumnInput in;
    in.shape = mb.shape;
    in.mat = mb.mat;
    in.edition = run.edition;
    in.spiral = mb.shape.round && crit.Confinement == CONFINEMENT_SPIRAL;
    in.excludeDisplaced = run.excludeDisplaced;

    // Least steel first: the first arrangement that holds is the lightest; none: the heaviest.
    const aci::BarArrangement* chosen = nullptr;
    const aci::Interaction* diagram = nullptr;
    Check check;
    // Edition, steps and the displaced-concrete setting are the run's, the same for every key.
    auto diagramOf = [&](const aci::BarArrangement& a) -> const aci::Interaction& {
        const ColumnSections::DiagramKey key {mb.shape.round, mb.shape.b, mb.shape.h,  a.ccCover,   mb.mat.fc,
                                              mb.mat.fy,      a.barIndex, a.widthBars, a.depthBars, in.spiral};
        auto it = out.diagrams.find(key);
        if (it == out.diagrams.end()) {
            in.bars = aci::ArrangementBars(mb.shape, run.bars, a);
            it = out.diagrams.emplace(key, aci::BuildInteraction(in, angles, depths)).first;
        }
        return it->second;
    };
    for (const aci::BarArrangement& a : candidates) {
        diagram = &diagramOf(a);
        check = CheckArrangement(*diagram, demands);
        chosen = &a;
        if (check.unity <= 1.0 || demands.unstable)
            break;
    }
    if (check.unity > 1.0 && chosen != &candidates.back()) {
        chosen = &candidates.back();
        diagram = &diagramOf(*chosen);
        check = CheckArrangement(*diagram, demands);
    }

    const pqBar& bar = run.bars.Bars[static_cast<size_t>(chosen->barIndex)];
    pqConcreteSection sec =
        MakeSection(run, mb, crit, *chosen, *diagram, SectionName(mb, bar, *chosen, 1.0 / s.Dimension()));
    const size_t position = AddSection(out, sec, *diagram, s);
    const pqConcreteSection& stored = out.sections[position];

    result = pqColRcResult {};
    result.Id = mb.beam->Id;
    const Demand& g = demands.points[check.point];
    result.CombinationIndex = static_cast<int32_t>(g.combination);
    result.Pu = g.P / s.Force();
    result.Mux = g.Mx / s.Moment();
    result.Muy = g.My / s.Moment();
    const size_t ci = static_cast<size_t>(std::find(run.combinations.begin(), run.combinations.end(), g.combination)
                                          - run.combinations.begin());
    const CombinationSlenderness& cs = demands.slenderness[ci];
    result.Cmx = cs.axis[0].Cm;
    result.Cmy = cs.axis[1].Cm;
    result.BetaD = cs.betaD;
    result.DeltaX = cs.axis[0].delta;
    result.DeltaY = cs.axis[1].delta;
    std::copy(std::begin(stored.Name), std::end(stored.Name), result.SectionName);
    const double data[18] = {static_cast<double>(stored.Shape),
                             stored.Dimensions[RC_SECT_B],
                             stored.Dimensions[RC_SECT_H],
                             stored.Dimensions[RC_SECT_CC_COVER],
                             stored.Dimensions[RC_SECT_TIE_COVER],
                             static_cast<double>(chosen->barIndex),
                             static_cast<double>(chosen->widthBars),
                             static_cast<double>(chosen->depthBars),
                             stored.Dimensions[RC_SECT_FC],
                             stored.Dimensions[RC_SECT_FY],
                             stored.Dimensions[RC_SECT_AG],
                             stored.Dimensions[RC_SECT_AS],
                             stored.Dimensions[RC_SECT_IX],
                             stored.Dimensions[RC_SECT_IY],
                             stored.Dimensions[RC_SECT_CLEAR_SPACING],
                             static_cast<double>(stored.Option),
                             stored.Vector[1],
                             static_cast<double>(position)};
    std::copy(std::begin(data), std::end(data), result.SectionData);
    result.UnityCheck = check.unity;
    return true;
}

std::vector<aci::PMCurve> CurvesOf(const std::vector<P_M_Int>& list, const pqUnitScale& s)
{
    auto point = [&](const P_M_Point& p) {
        const double* v = p.Values;
        return aci::PMPoint {v[PM_EPS_S],           v[PM_DEPTH] * s.Dimension(), v[PM_P] * s.Force(),
                             v[PM_MX] * s.Moment(), v[PM_MY] * s.Moment(),       v[PM_PHI]};
    };
    std::vector<aci::PMCurve> curves;
    for (const P_M_Int& i : list) {
        aci::PMCurve c;
        for (int f = 0; f < P_M_Int::FixedCount; ++f)
            c.fixed[f] = point(i.Fixed[f]);
        for (const P_M_Point& p : i.Points)
            c.points.push_back(point(p));
        curves.push_back(std::move(c));
    }
    return curves;
}
