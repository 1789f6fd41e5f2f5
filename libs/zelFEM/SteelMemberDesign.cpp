// A member's design input from the model and the check of one section over all its stations.
#include "libs/zelFEM/SteelMemberDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/design/steel/SteelLimits.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqText.h"

namespace steel {

namespace {

// Positions in a force station (pqVMD).
constexpr int kX = 0, kN = 1, kVy = 2, kVz = 3, kMy = 5, kMz = 6, kDy = 7, kDz = 8;

// Unbraced segments take this many equal steps for F1-1 (quarter points fall on steps).
constexpr int kCbSteps = 16;

// Without the member loads, moments between stations are taken on a parabola (as under uniform
// load) through the three nearest stations.
double Interpolate(const std::vector<pqVMD>& st, double fraction, int k)
{
    if (st.empty())
        return 0.0;
    if (st.size() < 3) {
        if (st.size() == 1 || fraction <= st.front().Values[kX])
            return st.front().Values[k];
        const double x0 = st[0].Values[kX], x1 = st[1].Values[kX];
        const double t = x1 > x0 ? std::clamp((fraction - x0) / (x1 - x0), 0.0, 1.0) : 1.0;
        return st[0].Values[k] + t * (st[1].Values[k] - st[0].Values[k]);
    }
    size_t i = 1;
    while (i + 1 < st.size() && st[i].Values[kX] < fraction)
        ++i;
    const size_t a = std::min(i - 1, st.size() - 3);
    const double x[3] = {st[a].Values[kX], st[a + 1].Values[kX], st[a + 2].Values[kX]};
    const double y[3] = {st[a].Values[k], st[a + 1].Values[k], st[a + 2].Values[k]};
    if (!(x[0] < x[1] && x[1] < x[2]))
        return y[1];
    const double f = std::clamp(fraction, st.front().Values[kX], st.back().Values[kX]);
    double v = 0.0;
    for (int p = 0; p < 3; ++p) {
        double l = 1.0;
        for (int q = 0; q < 3; ++q)
            if (q != p)
                l *= (f - x[q]) / (x[p] - x[q]);
        v += l * y[p];
    }
    return v;
}

// Appendix 8: a member loaded between its ends takes Cm = 1.0 (A-8-4(b)); without such a load
// Cm = 0.6 - 0.4 M1/M2 (A-8-4(a)), M1/M2 negative in single curvature. A transverse load in
// the plane of bending shows as a change of the shear that goes with the moment (the shear is
// taken first-order even where P-Delta bends the moment diagram). The station values are
// internal moments, so equal signs at both ends mean single curvature. End moments that are
// round-off against the member's largest moment mean Cm = 1.0 as well.
double MemberCm(const std::vector<pqVMD>& st, int moment, int shear, double shearTimesLength)
{
    const double mStart = st.front().Values[moment], mEnd = st.back().Values[moment];
    double largest = 0.0, vLow = st.front().Values[shear], vHigh = vLow;
    for (const pqVMD& v : st) {
        largest = std::max(largest, std::abs(v.Values[moment]));
        vLow = std::min(vLow, v.Values[shear]);
        vHigh = std::max(vHigh, v.Values[shear]);
    }
    if ((vHigh - vLow) * shearTimesLength > 1e-6 * largest)
        return 1.0;
    const bool startLarger = std::abs(mStart) >= std::abs(mEnd);
    const double m2 = startLarger ? mStart : mEnd, m1 = startLarger ? mEnd : mStart;
    if (m2 == 0.0 || std::abs(m2) <= 1e-6 * largest) return 1.0;
    return 0.6 + 0.4 * (m1 / m2);
}

// G5's Lv: the distance along the member from its largest shear to the nearest point where the
// shear is zero, or 0 where the shear keeps its sign along the member (its zero lies beyond).
double ShearSpan(const std::vector<pqVMD>& st, int shear, double length)
{
    size_t top = 0;
    for (size_t i = 0; i < st.size(); ++i)
        if (std::abs(st[i].Values[shear]) > std::abs(st[top].Values[shear]))
            top = i;
    if (st.empty() || st[top].Values[shear] == 0.0)
        return 0.0;
    const double x0 = st[top].Values[kX], sign = st[top].Values[shear] > 0.0 ? 1.0 : -1.0;
    double nearest = HUGE_VAL;
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        const double a = sign * st[i].Values[shear], b = sign * st[i + 1].Values[shear];
        if (a > 0.0 && b > 0.0)
            continue;
        if (a < 0.0 && b < 0.0)
            continue;
        const double xa = st[i].Values[kX], xb = st[i + 1].Values[kX];
        const double x = a == b ? xa : xa + (xb - xa) * a / (a - b);
        nearest = std::min(nearest, std::abs(x - x0));
    }
    return std::isfinite(nearest) && nearest > 0.0 ? nearest * length : 0.0;
}

int FlexureStateCode(const std::string& state)
{
    const std::string s = pqAsciiLower(state);
    if (s.find("lateral-torsional") != std::string::npos)
        return STEEL_FLEX_LTB;
    if (s.find("web local") != std::string::npos || s.find("stem local") != std::string::npos)
        return STEEL_FLEX_WEB_LOCAL;
    if (s.find("leg local") != std::string::npos)
        return STEEL_FLEX_LEG_LOCAL;
    if (s.find("local buckling") != std::string::npos)
        return STEEL_FLEX_FLANGE_LOCAL;
    return STEEL_FLEX_YIELDING;
}

int CompressionStateCode(const std::string& state)
{
    if (state.find("lexural-torsional") != std::string::npos)
        return STEEL_COMP_FLEXURAL_TORSIONAL;
    if (state.find("orsional") != std::string::npos)
        return STEEL_COMP_TORSIONAL;
    return STEEL_COMP_FLEXURAL;
}

// The value of the first (or last) step whose equation starts with `symbol` and " =".
double StepValue(const std::vector<CalculationStep>& steps, const std::string& symbol, bool last = false)
{
    double v = 0.0;
    for (const CalculationStep& s : steps)
        if (s.equation.rfind(symbol + " =", 0) == 0) {
            v = s.value;
            if (!last)
                break;
        }
    return v;
}

// E3-2 and E3-3 solved for Fe.
double ElasticStressOf(double Fcr, double Fy)
{
    if (!(Fcr > 0.0) || !(Fy > 0.0) || Fcr >= Fy)
        return 0.0;
    const double Fe = Fcr >= std::pow(0.658, 2.25) * Fy ? Fy * std::log(0.658) / std::log(Fcr / Fy) : Fcr / 0.877;
    return std::isfinite(Fe) ? Fe : 0.0;
}

int ClassBits(const pqSect_AISC& s, double E, double Fy)
{
    const Classification c = Classify(s, E, Fy);
    int bits = 0;
    auto add = [&](const Element& e, int noncompact, int slender) {
        if (e.lambda <= 0.0)
            return;
        if (e.flexure() == SLENDER || (e.lambdaRc > 0.0 && e.slenderInCompression()))
            bits |= slender;
        else if (e.flexure() == NONCOMPACT)
            bits |= noncompact;
    };
    add(c.flange, STEEL_FLANGE_NONCOMPACT, STEEL_FLANGE_SLENDER);
    add(c.web, STEEL_WEB_NONCOMPACT, STEEL_WEB_SLENDER);
    return bits;
}

double Largest(const double* v, int n)
{
    return *std::max_element(v, v + n);
}

// The six ratios of other forces against the strengths of a check, as the check forms them.
void RatiosAgainst(const SteelCheckResult& r, const SteelCheckInput& in, double out[6])
{
    out[0] = std::abs(in.Pr) / (in.Pr >= 0.0 ? r.compression.available : r.tension.available);
    out[1] = std::abs(in.Mrx) / r.flexureX.available;
    out[2] = std::abs(in.Mry) / r.flexureY.available;
    const double sum = out[1] + out[2];
    out[3] = out[0] >= 0.2 ? out[0] + 8.0 / 9.0 * sum : out[0] / 2.0 + sum;  // H1-1a, H1-1b
    out[4] = std::abs(in.Vrx) / r.shearX.available;
    out[5] = std::abs(in.Vry) / r.shearY.available;
}

// Strengths depend on the forces only through Lb, Cb, the shear spans and the signs of Pr and
// Mrx unless B1 magnifies the moments; single angles transform their moments first.
class StrengthMemo {
public:
    StrengthMemo(const MemberDesignInput& m, const pqSect_AISC& s)
        : m_section(s), m_on(m.reuseStrengths && !m.base.applyB1 && s.Shape != AISC_L)
    { }

    // The station's six ratios and its largest B1; throws pqException as the check does.
    void Ratios(const SteelCheckInput& in, double out[6], double& b1)
    {
        if (!m_on) {
            const SteelCheckResult r = CheckSteelMember(in);
            StrengthRatios(m_section, in, r, out);
            b1 = std::max(r.B1x, r.B1y);
            return;
        }
        const Key key {in.Lb, in.Cb, in.Lvx, in.Lvy, in.Pr >= 0.0, in.Mrx >= 0.0};
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
        if (it == m_entries.end()) {
            Entry e {key, {}, {}};
            try {
                e.result = CheckSteelMember(in);
            } catch (const pqException& x) {
                e.error = x.what();
            }
            m_entries.push_back(std::move(e));
            it = m_entries.end() - 1;
        }
        if (!it->error.empty())
            throw pqException(it->error);
        RatiosAgainst(it->result, in, out);
        b1 = 1.0;
    }

private:
    struct Key {
        double lb, cb, lvx, lvy;
        bool compression, positive;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        SteelCheckResult result;
        std::string error;
    };
    const pqSect_AISC& m_section;
    bool m_on;
    std::vector<Entry> m_entries;
};

void SetForces(SteelCheckInput& in, const DesignStation& st)
{
    in.Lb = st.Lb;
    in.Pr = st.Pr;
    in.Mrx = st.Mrx;
    in.Mry = st.Mry;
    in.Vrx = st.Vrx;
    in.Vry = st.Vry;
    in.Cb = st.Cb;
    in.cbFreeEnd = st.cbFreeEnd;
    in.Cmx = st.Cmx;
    in.Cmy = st.Cmy;
    in.Lvx = st.Lvx;
    in.Lvy = st.Lvy;
}

// A member's place on a span, in working lengths: the span, its length and the span
// coordinates of the member's node 1 and node 2.
struct SpanPlace {
    const DesignSpan* span = nullptr;
    size_t place = 0;
    double length = 0.0, u0 = 0.0, u1 = 0.0;
};

// The rule and the length of deflections measured over `span`.
int DeflectionRuleOf(const DesignSpan& span)
{
    return span.free[0] != span.free[1] ? DEFLECTION_FROM_SUPPORT : DEFLECTION_BETWEEN_SUPPORTS;
}

// The member's deflections in the combinations checked for them, along local y relative to the
// supports of span y and along local z relative to those of span z, each as that combination's
// analysis found them (`spansOf`). The stations hold them from the chord between the member's
// ends: the ends' own displacements (along the member's local axes) are added back first.
template <class SpansOf>
void ReadDeflections(const CpqStruct& m, const pqBm& beam, size_t index, const SpansOf& spansOf, double ft,
                     MemberDesignInput& d)
{
    pqBmEx ex;
    CpqBmGroup::GetBeamEx(ex, beam, m, 0);
    auto along = [&](const pqCombResult& r, int32_t node, int axis) {
        const auto it = std::lower_bound(m.Nodes.begin(), m.Nodes.end(), node,
                                         [](const pqNd& n, int32_t v) { return n.Id < v; });
        const size_t i = static_cast<size_t>(it - m.Nodes.begin());
        if (it == m.Nodes.end() || it->Id != node || i >= r.NodalDisplacements.size())
            return 0.0;
        const double* g = r.NodalDisplacements[i].Values;
        return ex.Axes[axis][0] * g[0] + ex.Axes[axis][1] * g[1] + ex.Axes[axis][2] * g[2];
    };
    for (size_t c = 0; c < m.LoadCombinations.size() && c < m.CombinationResults.size(); ++c) {
        const pqLoadComb& lc = m.LoadCombinations[c];
        if (!lc.TotalDeflectionCheck && !lc.LiveDeflectionCheck)
            continue;
        const pqCombResult& r = m.CombinationResults[c];
        if (index >= r.MemberForces.size())
            continue;
        const std::array<SpanPlace, 2> spans = spansOf(static_cast<int32_t>(c));
        MeasuredSpans measured;
        for (int k = 0; k < 2; ++k) {
            DeflectionSpan& out = k == 0 ? measured.y : measured.z;
            const DesignSpan& span = *spans[k].span;
            out.rule = DeflectionRuleOf(span);
            out.length = spans[k].length;
            for (int e = 0; e < 2; ++e) {
                out.ends[e] = span.ends[e];
                out.free[e] = span.free[e];
                out.restsOn[e] = span.restsOn[e];
                out.moves[e] = span.moves[e];
            }
        }
        const size_t measuredAt =
            static_cast<size_t>(std::find(d.measured.begin(), d.measured.end(), measured) - d.measured.begin());
        if (measuredAt == d.measured.size())
            d.measured.push_back(measured);

        double own[2][2], ends[2][2];  // [node][local y, z]
        for (int k = 0; k < 2; ++k) {
            own[0][k] = along(r, beam.Nodes[0], k + 1);
            own[1][k] = along(r, beam.Nodes[1], k + 1);
            ends[0][k] = along(r, spans[k].span->ends[0], k + 1);
            ends[1][k] = along(r, spans[k].span->ends[1], k + 1);
        }
        for (const pqVMD& st : r.MemberForces[index].Stations) {
            const double x = st.Values[kX];
            double rel[2];
            for (int k = 0; k < 2; ++k) {
                const SpanPlace& p = spans[k];
                const DesignSpan& span = *p.span;
                const double u = p.length > 0.0 ? std::clamp((p.u0 + x * (p.u1 - p.u0)) / p.length, 0.0, 1.0) : 0.0;
                const double absolute = st.Values[kDy + k] + (1.0 - x) * own[0][k] + x * own[1][k];
                const double support = DeflectionRuleOf(span) == DEFLECTION_BETWEEN_SUPPORTS
                                           ? (1.0 - u) * ends[0][k] + u * ends[1][k]
                                       : span.free[1] ? ends[0][k]
                                                      : ends[1][k];
                rel[k] = absolute - support;
            }
            const DeflectionStation s {static_cast<int32_t>(c), x * d.length, rel[0] * ft, rel[1] * ft, measuredAt};
            if (lc.TotalDeflectionCheck)
                d.total.push_back(s);
            if (lc.LiveDeflectionCheck)
                d.live.push_back(s);
        }
    }
}

}  // namespace

pqUnit SteelWorkingUnits()
{
    pqUnit u;                           // in
    u.UnitIds[UNIT_FORCE] = 16;         // kip
    u.UnitIds[UNIT_LINEAR_FORCE] = 39;  // kip/in
    u.UnitIds[UNIT_MOMENT] = 23;        // kip-in
    u.UnitIds[UNIT_STRESS] = 71;        // kip/in^2
    u.UnitIds[UNIT_MODULUS] = 71;
    return u;
}

MemberDesignInput ReadMemberDesign(const CpqStruct& m, const pqBm& beam, const pqMat& mat, const pqSect& sect,
                                   const pqSect_AISC& own, const pqSteelCrit& crit,
                                   const std::vector<int32_t>& combinations, const DesignSettings& settings,
                                   const pqUnitScale& toWork)
{
    MemberDesignInput d;
    d.beam = &beam;
    d.sectionName = sect.Label;
    d.own = own;
    const auto node = [&](int32_t id) -> const pqNd* {
        auto it =
            std::lower_bound(m.Nodes.begin(), m.Nodes.end(), id, [](const pqNd& n, int32_t v) { return n.Id < v; });
        return it != m.Nodes.end() && it->Id == id ? &*it : nullptr;
    };
    const pqNd* a = node(beam.Nodes[0]);
    const pqNd* b = node(beam.Nodes[1]);
    if (!a || !b)
        throw pqException("Member " + std::to_string(beam.Id) + " has a missing node.");
    const double fl = toWork.Length();
    d.length =
        std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z)) * fl;
    if (!(d.length > 0.0))
        throw pqException("Member " + std::to_string(beam.Id) + " has no length.");

    d.Lb = crit.Lb > 0.0 ? crit.Lb * fl : d.length;
    for (int i = 0; i < 3; ++i) {
        const double Lu = crit.Lu[i] > 0.0 ? crit.Lu[i] * fl : d.length;
        d.K[i] = crit.K[i] > 0.0 ? crit.K[i] : 1.0;
        if (settings.directAnalysis && i < 2)
            d.K[i] = 1.0;  // flexural buckling
        d.Lc[i] = d.K[i] * Lu;
    }
    d.cbGiven = crit.Cb > 0.0;

    const SteelMaterial sm = SteelMaterialOf(mat);
    SteelCheckInput& in = d.base;
    in.Fy = sm.Fy * toWork[UNIT_STRESS];
    in.Fu = sm.Fu * toWork[UNIT_STRESS];
    in.E = sm.E * toWork[UNIT_MODULUS];
    in.G = sm.G * toWork[UNIT_MODULUS];
    in.method = settings.method;
    in.Lcx = d.Lc[0];
    in.Lcy = d.Lc[1];
    in.Lcz = d.Lc[2];
    in.Lb = d.Lb;
    in.applyB1 = settings.applyB1;
    in.directAnalysis = settings.directAnalysis;
    in.allowedRatio = settings.allowedRatio;

    const double f4 = std::pow(toWork.Dimension(), 4.0);
    d.modelIx = sect.Ix * f4;
    d.modelIy = sect.Iy * f4;

    const size_t index = static_cast<size_t>(&beam - m.Beams.data());
    const double ff = toWork.Force(), fm = toWork.Moment();
    auto stationsOf = [&](size_t member, int32_t c) {
        return settings.loadStations ? settings.loadStations->Stations(member, static_cast<size_t>(c))
                                     : m.CombinationResults[c].MemberForces[member].Stations;
    };

    // The member on its spans, in working lengths; alone on a span of its own without spans.
    DesignSpan alone;
    alone.members = {index};
    alone.reversed = {false};
    alone.starts = {0.0};
    alone.length = d.length / fl;
    alone.ends[0] = beam.Nodes[0];
    alone.ends[1] = beam.Nodes[1];
    // The member on its span of the kind as the analysis of combination c found it.
    auto placeOn = [&](int32_t c, int kind) {
        SpanPlace p;
        const DesignSpans* spans =
            c >= 0 && static_cast<size_t>(c) < settings.spans.size() ? settings.spans[static_cast<size_t>(c)].get() : nullptr;
        const DesignSpan* found = spans ? spans->Of(index, kind) : nullptr;
        p.span = found ? found : &alone;
        p.place = found ? spans->PlaceOf(index, kind) : 0;
        p.length = p.span->length * fl;
        const double start = p.span->starts[p.place] * fl;
        p.u0 = p.span->reversed[p.place] ? start + d.length : start;
        p.u1 = p.span->reversed[p.place] ? start : start + d.length;
        return p;
    };

    for (int32_t c : combinations) {
        std::vector<pqVMD> st = stationsOf(index, c);
        if (st.empty())
            continue;
        const SpanPlace braced = placeOn(c, SPAN_BRACED);
        const DesignSpan& span = *braced.span;
        const size_t place = braced.place;
        const double spanLength = braced.length;
        auto memberLength = [&](size_t k) {
            return (k + 1 < span.members.size() ? span.starts[k + 1] : span.length) * fl - span.starts[k] * fl;
        };
        // Span coordinate of the point x from node 1 of span member k.
        auto along = [&](size_t k, double x) {
            return span.starts[k] * fl + (span.reversed[k] ? memberLength(k) - x : x);
        };

        // Unbraced segments: with Lb given, steps of Lb along the span from its start; without,
        // the member itself.
        const bool lbGiven = crit.Lb > 0.0;
        const double origin = lbGiven ? 0.0 : span.starts[place] * fl;
        const double step = lbGiven ? d.Lb : d.length;
        const int lastSegment = std::max(0, static_cast<int>(std::ceil((spanLength - origin) / step - 1e-9)) - 1);
        auto segmentOf = [&](double x) {
            // a station on a segment boundary belongs to the segment inside this member
            const double u = along(place, x), middle = along(place, d.length / 2.0);
            const double inside = u + (middle - u) * 1e-9;
            return std::clamp(static_cast<int>(std::floor((inside - origin) / step)), 0, lastSegment);
        };
        const double near = 1e-9 * spanLength;
        const int firstOwn = std::min(segmentOf(0.0), segmentOf(d.length));
        const int lastOwn = std::max(segmentOf(0.0), segmentOf(d.length));

        // Shear (model units) times length (in) against moment (model units), as kip-in.
        const double vl = ff * d.length / fm;
        // A point load exactly at an end is no load between the ends: the end station's shear
        // taken on the inner side.
        std::vector<pqVMD> inner = st;
        if (settings.loadStations) {
            const DesignLoadStations::EndForces e = settings.loadStations->EndPointForces(index, c);
            for (int k : {1, 2}) {
                inner.front().Values[kN + k] -= e.start[k];
                inner.back().Values[kN + k] += e.end[k];
            }
        }
        const double cmx = crit.Cm[0] > 0.0 ? crit.Cm[0]
                           : crit.Sway[0]   ? 1.0
                                            : MemberCm(inner, kMz, kVy, vl);
        const double cmy = crit.Cm[1] > 0.0 ? crit.Cm[1]
                           : crit.Sway[1]   ? 1.0
                                            : MemberCm(inner, kMy, kVz, vl);

        const double lvx = ShearSpan(st, kVy, d.length), lvy = ShearSpan(st, kVz, d.length);

        // F1-1 over a segment of the span from the moments of every member it covers, by
        // statics between the stations (without the loads, a parabola through them).
        std::vector<std::vector<pqVMD>> lists(span.members.size());
        auto momentAt = [&](double u) {
            size_t k = 0;
            while (k + 1 < span.members.size() && u > span.starts[k + 1] * fl)
                ++k;
            const double len = memberLength(k);
            double t = len > 0.0 ? std::clamp((u - span.starts[k] * fl) / len, 0.0, 1.0) : 0.0;
            if (span.reversed[k])
                t = 1.0 - t;
            pqVMD v;
            if (settings.loadStations && settings.loadStations->At(span.members[k], static_cast<size_t>(c), t, v))
                return v.Values[kMz];
            if (lists[k].empty())
                lists[k] = k == place ? st : stationsOf(span.members[k], c);
            return Interpolate(lists[k], t, kMz);
        };
        // The largest moment of the design stations between span coordinates a and b: the peaks
        // the equal steps of F1-1 may miss.
        auto peakIn = [&](double a, double b) {
            double peak = 0.0;
            for (size_t k = 0; k < span.members.size(); ++k) {
                const double from = span.starts[k] * fl, len = memberLength(k);
                if (from > b + near || from + len < a - near)
                    continue;
                if (lists[k].empty())
                    lists[k] = k == place ? st : stationsOf(span.members[k], c);
                for (const pqVMD& v : lists[k]) {
                    const double u = from + (span.reversed[k] ? 1.0 - v.Values[kX] : v.Values[kX]) * len;
                    if (u >= a - near && u <= b + near)
                        peak = std::max(peak, std::abs(v.Values[kMz]));
                }
            }
            return peak;
        };
        // The node at span coordinate u, or 0.
        auto nodeAt = [&](double u) {
            for (size_t k = 0; k < span.members.size(); ++k)
                if (std::abs(u - span.starts[k] * fl) <= near) {
                    const pqBm& b = m.Beams[span.members[k]];
                    return b.Nodes[span.reversed[k] ? 1 : 0];
                }
            return std::abs(u - spanLength) <= near ? span.ends[1] : 0;
        };
        auto pointText = [&](double u) {
            const int32_t n = nodeAt(u);
            return n ? pqFormat("node %d", n) : pqFormat("%.4g in from node %d", u, span.ends[0]);
        };
        // Where segment [a, b] lies and why it is as long as it is: each takes its own length
        // as Lb, cut short where the span ends before the criteria's Lb does.
        auto segmentNote = [&](double a, double b) {
            if (!lbGiven)
                return pqFormat("the member, %s to %s (no Lb in the criteria)", pointText(a).c_str(), pointText(b).c_str());
            if (b - a >= d.Lb - near)
                return pointText(a) + " to " + pointText(b) + ": the criteria's Lb";
            const std::string to = pqFormat("%s to the %s at node %d", pointText(a).c_str(),
                                            span.free[1] ? "free end" : "brace point", span.ends[1]);
            if (a <= near)
                return to + pqFormat(", which cuts the criteria's Lb of %.4g in", d.Lb);
            return to + pqFormat(": the rest of the span after Lb of %.4g in", d.Lb);
        };
        std::vector<double> cbOf(lastSegment + 1, crit.Cb), lbOf(lastSegment + 1, d.Lb);
        std::vector<size_t> noteOf(lastSegment + 1, 0);
        std::vector<bool> freeEndOf(lastSegment + 1, false);
        for (int k = firstOwn; k <= lastOwn; ++k) {
            const double a = std::max(0.0, origin + k * step), b = std::min(spanLength, origin + (k + 1) * step);
            lbOf[k] = b - a;
            const std::string note = segmentNote(a, b);
            noteOf[k] = static_cast<size_t>(std::find(d.lbNotes.begin(), d.lbNotes.end(), note) - d.lbNotes.begin());
            if (noteOf[k] == d.lbNotes.size())
                d.lbNotes.push_back(note);
            if (d.cbGiven)
                continue;
            // F1: Cb = 1.0 for a cantilever or overhang whose free end is unbraced.
            if ((span.free[0] && a <= near) || (span.free[1] && b >= spanLength - near)) {
                cbOf[k] = 1.0;
                freeEndOf[k] = true;
                continue;
            }
            std::vector<double> moments(kCbSteps + 1);
            for (int i = 0; i <= kCbSteps; ++i)
                moments[i] = momentAt(a + (b - a) * i / kCbSteps);
            cbOf[k] = ComputeCb(moments, peakIn(a, b));
        }
        for (size_t i = 0; i < st.size(); ++i) {
            const double* v = st[i].Values;
            DesignStation s;
            s.combination = c;
            s.index = i;
            s.x = v[kX] * d.length;
            s.Pr = -v[kN] * ff;
            s.Mrx = v[kMz] * fm;
            s.Mry = v[kMy] * fm;
            s.Vrx = v[kVy] * ff;
            s.Vry = v[kVz] * ff;
            const int segment = segmentOf(s.x);
            s.Lb = lbOf[segment];
            s.lbNote = noteOf[segment];
            s.Cb = cbOf[segment];
            s.cbFreeEnd = freeEndOf[segment];
            s.Cmx = cmx;
            s.Cmy = cmy;
            s.Lvx = lvx;
            s.Lvy = lvy;
            d.stations.push_back(s);
        }
    }

    ReadDeflections(m, beam, index,
                    [&](int32_t c) {
                        return std::array<SpanPlace, 2> {placeOn(c, SPAN_DEFLECTION_Y), placeOn(c, SPAN_DEFLECTION_Z)};
                    },
                    toWork[UNIT_TRANSLATION], d);
    d.totalLimit = settings.totalLimit;
    d.liveLimit = settings.liveLimit;
    return d;
}

void ReadModelForDesign(const CpqStruct& m, DesignSettings& settings)
{
    const DesignSpanFinder finder(m);
    const auto drawn = std::make_shared<const DesignSpans>(finder.Find());
    settings.spans.assign(m.LoadCombinations.size(), drawn);
    for (size_t c = 0; c < m.LoadCombinations.size() && c < m.CombinationResults.size(); ++c) {
        const pqLoadComb& lc = m.LoadCombinations[c];
        if (lc.SteelDesign || lc.TotalDeflectionCheck || lc.LiveDeflectionCheck)
            settings.spans[c] = std::make_shared<const DesignSpans>(finder.Find(&m.CombinationResults[c]));
    }
    settings.loadStations = std::make_shared<const DesignLoadStations>(m);
}
SteelCheckInput StationInput(const MemberDesignInput& m, const pqSect_AISC& s, const DesignStation& st)
{
    SteelCheckInput in = m.base;
    in.section = &s;
    in.sectionName = s.Name;
    in.Pr = st.Pr;
    in.Mrx = st.Mrx;
    in.Mry = st.Mry;
    in.Vrx = st.Vrx;
    in.Vry = st.Vry;
    in.Lb = st.Lb;
    in.lbNote = st.lbNote < m.lbNotes.size() ? m.lbNotes[st.lbNote] : std::string();
    in.Cb = st.Cb;
    in.cbComputed = !m.cbGiven;
    in.cbFreeEnd = st.cbFreeEnd;
    in.Cmx = st.Cmx;
    in.Cmy = st.Cmy;
    in.Lvx = st.Lvx;
    in.Lvy = st.Lvy;
    return in;
}

GoverningDeflection LargestDeflectionRatio(const MemberDesignInput& m, const pqSect_AISC& s, bool own,
                                           const std::vector<DeflectionStation>& list, double limit)
{
    // Deflections of another section under the same loads scale with its stiffness.
    const double sy = own || s.Ix <= 0.0 ? 1.0 : m.modelIx / s.Ix;
    const double sz = own || s.Iy <= 0.0 ? 1.0 : m.modelIy / s.Iy;
    GoverningDeflection g;
    for (const DeflectionStation& d : list) {
        const double deflection = std::hypot(d.dy * sy, d.dz * sz);
        const double ratio = deflection / (m.measured.at(d.spans).y.length / limit);
        if (!g.at || ratio > g.ratio || (ratio == g.ratio && deflection > g.deflection))
            g = {&d, deflection, ratio};
    }
    return g;
}

SectionCheck CheckSection(const MemberDesignInput& m, const pqSect_AISC& s, bool own, size_t first, bool stopAtFailure)
{
    SectionCheck r;
    const double allowed = m.base.allowedRatio;

    const GoverningDeflection total = LargestDeflectionRatio(m, s, own, m.total, m.totalLimit);
    const GoverningDeflection live = LargestDeflectionRatio(m, s, own, m.live, m.liveLimit);
    r.maxTotal = total.deflection;
    r.maxLive = live.deflection;
    r.worst[STEEL_CHECK_TOTAL_DEFLECTION - 1] = total.ratio;
    r.worst[STEEL_CHECK_LIVE_DEFLECTION - 1] = live.ratio;
    if (stopAtFailure && Largest(r.worst + 6, 2) > allowed) {
        r.unity = Largest(r.worst + 6, 2);
        return r;
    }

    StrengthMemo memo(m, s);
    SteelCheckInput in = StationInput(m, s, m.stations.front());
    double refused = 0.0;
    double best = -1.0;
    bool governingRefused = false;
    const size_t n = m.stations.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = k == 0 ? std::min(first, n - 1) : (k <= std::min(first, n - 1) ? k - 1 : k);
        SetForces(in, m.stations[i]);
        double ratios[6];
        double b1 = 1.0;
        bool stationRefused = false;
        try {
            memo.Ratios(in, ratios, b1);
        } catch (const pqException& e) {
            if (r.error.empty())
                r.error = e.what();
            refused = STEEL_FAILED_RATIO;
            stationRefused = true;
            std::fill(ratios, ratios + 6, STEEL_FAILED_RATIO);
        }
        const double stationMax = Largest(ratios, 6);
        if (refused == 0.0)
            for (int j = 0; j < 6; ++j)
                r.worst[j] = std::max(r.worst[j], ratios[j]);
        if (stationMax > best) {
            best = stationMax;
            r.station = i;
            governingRefused = stationRefused;
        }
        r.maxB1 = std::max(r.maxB1, b1);
        if (stopAtFailure && stationMax > allowed) {
            r.unity = stationMax;
            return r;
        }
    }
    if (!governingRefused) {
        SetForces(in, m.stations[r.station]);
        r.at = CheckSteelMember(in);
    }

    r.unity = std::max(Largest(r.worst, 8), refused);
    if (refused > 0.0) {
        r.kind = STEEL_CHECK_NONE;
    } else {
        double top = -1.0;
        for (int j = 0; j < 8; ++j)  // ties go to the first, so a plain beam is governed by flexure
            if (r.worst[j] > top * (1.0 + 1e-9) + 1e-12) {
                top = r.worst[j];
                r.kind = j + 1;
            }
    }
    r.passes = r.unity <= allowed;
    return r;
}

pqSteelSectionResult MakeSectionResult(const MemberDesignInput& m, const pqSect_AISC& s, const SectionCheck& c,
                                       const pqUnitScale& toModel)
{
    pqSteelSectionResult out;
    pqSetFixedText(out.Section, s.Name);
    out.UnityRatio = c.unity;
    double* v = out.Values;
    const bool angle = s.Shape == AISC_L;
    const double fl = toModel.Length(), ff = toModel.Force(), fm = toModel.Moment(), fs = toModel[UNIT_STRESS];
    v[SV_CHECK] = c.kind;
    for (int j = 0; j < 8; ++j)
        v[SV_RATIO_FIRST + j] = c.worst[j];
    v[SV_TOTAL_DEFLECTION] = c.maxTotal * toModel[UNIT_TRANSLATION];
    v[SV_LIVE_DEFLECTION] = c.maxLive * toModel[UNIT_TRANSLATION];
    v[SV_WEIGHT] = s.W / 12000.0 * toModel[UNIT_LINEAR_FORCE];  // lb/ft to kip/in first
    v[SV_SLENDERNESS] = angle ? std::max(m.Lc[0], m.Lc[1]) / s.rz : std::max(m.Lc[0] / s.rx, m.Lc[1] / s.ry);
    v[SV_CLASS] = ClassBits(s, m.base.E, m.base.Fy);
    if (m.stations.empty())
        return out;

    const DesignStation& st = m.stations[c.station];
    v[SV_COMBINATION] = st.combination;
    v[SV_STATION] = st.x * fl;
    v[SV_PR] = st.Pr * ff;
    v[SV_MRX] = st.Mrx * fm;
    v[SV_MRY] = st.Mry * fm;
    v[SV_VRX] = st.Vrx * ff;
    v[SV_VRY] = st.Vry * ff;
    const SteelCheckResult& r = c.at;
    v[SV_MCX] = (angle ? r.flexureW.available : r.flexureX.available) * fm;
    v[SV_MCY] = (angle ? r.flexureZ.available : r.flexureY.available) * fm;
    v[SV_VCX] = r.shearX.available * ff;
    v[SV_VCY] = r.shearY.available * ff;
    v[SV_B1X] = r.B1x;
    v[SV_B1Y] = r.B1y;
    const Strength& flexure =
        c.kind == STEEL_CHECK_MINOR_FLEXURE ? (angle ? r.flexureZ : r.flexureY) : (angle ? r.flexureW : r.flexureX);
    if (!flexure.limitState.empty())
        v[SV_FLEXURE_STATE] = FlexureStateCode(flexure.limitState);

    // Both axial strengths and the figures of the calculation, with the station's moments.
    SteelCheckInput in = StationInput(m, s, st);
    in.Pr = 0.0;
    try {
        SteelTrace trace;
        const SteelCheckResult pc = CheckSteelMember(in, &trace);
        v[SV_PC] = pc.compression.available * ff;
        v[SV_COMPRESSION_STATE] = CompressionStateCode(pc.compression.limitState);
        const double Fcr = StepValue(trace.axial, "Fcr");
        const double Ae = StepValue(trace.axial, "Ae", true);
        v[SV_FCR] = Fcr * fs;
        v[SV_FE] = ElasticStressOf(Fcr, m.base.Fy) * fs;
        v[SV_AE_RATIO] = Ae > 0.0 ? Ae / s.A : 1.0;
        const auto& major = angle ? trace.principalW : trace.majorFlexure;
        v[SV_LP] = StepValue(major, "Lp") * fl;
        v[SV_LR] = StepValue(major, "Lr") * fl;
        v[SV_MP] = StepValue(major, "Mp") * fm;
        in.Pr = -1.0;
        v[SV_TC] = CheckSteelMember(in).tension.available * ff;
    } catch (const pqException&) {
        // the station's own check already carries the refusal
    }
    return out;
}

void StrengthRatios(const pqSect_AISC& s, const SteelCheckInput& in, const SteelCheckResult& r, double out[6])
{
    const bool angle = s.Shape == AISC_L;
    out[0] = in.Pr >= 0.0 ? r.compression.ratio : r.tension.ratio;
    out[1] = angle ? r.flexureW.ratio : r.flexureX.ratio;
    out[2] = angle ? r.flexureZ.ratio : r.flexureY.ratio;
    out[3] = r.interaction;
    out[4] = r.shearX.ratio;
    out[5] = r.shearY.ratio;
}

}  // namespace steel
