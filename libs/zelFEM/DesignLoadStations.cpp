/*
 * Finds the positions along each member where loads begin, end or act at a point and where moments
 * peak, and works out the member forces there from the neighbouring output stations and the loads
 * between them. The constructor builds the analysis model from a converted copy, gathers each
 * member's loads per load case in local axes and then looks for the peaks. Queries factor those
 * loads for a combination and interpolate with them. If the analysis model cannot be built, they
 * fall back on the output stations alone. Load positions count from the start of the flexible
 * part, station positions are fractions of the total length with offsets.
 */
#include "libs/zelFEM/DesignLoadStations.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeFrameMember.h"

namespace {

using V3 = std::array<double, 3>;
using Axes = std::array<fe::Vec3, 3>;

constexpr double kSame = 1e-9;  // positions closer than this share of the length coincide

V3 Scaled(const V3& v, double f)
{
    return {v[0] * f, v[1] * f, v[2] * f};
}

// The rows of `r` are the local axes, so each component is the dot product of one axis with the
// global vector.
V3 ToLocal(const Axes& r, const V3& g)
{
    V3 l {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            l[i] += r[i][k] * g[k];
    return l;
}

// A load's unit direction in local axes and the factor of a projected intensity, as the
// analysis takes them.
V3 LoadDirection(const Axes& r, const fe::ElementLoad& ld, double& factor)
{
    V3 e {0, 0, 0};
    // Directions 0 to 2 are forces and 3 to 5 moments about the same axes, hence the remainder.
    e[ld.direction % 3] = 1;
    factor = 1;
    if (ld.axes == fe::LoadAxes::Local)
        return e;
    // The intensity is given per projected length, so it shrinks with the sine of the angle
    // between member and load direction. At 60 degrees c is 0.5 and the factor sqrt(0.75), about
    // 0.866. The max guards against c * c rounding past 1.
    if (ld.axes == fe::LoadAxes::Projected && ld.direction < 3) {
        const double c = r[0][ld.direction % 3];
        factor = std::sqrt(std::max(0.0, 1 - c * c));
    }
    return ToLocal(r, e);
}

// Simpson's rule, exact for the quadratics integrated here.
template <class F>
double Simpson(double lo, double hi, F f)
{
    // An empty or reversed interval gives 0, which Between relies on when a load lies wholly on
    // the other side of the station.
    return hi > lo ? (hi - lo) / 6.0 * (f(lo) + 4.0 * f(0.5 * (lo + hi)) + f(hi)) : 0.0;
}

}  // namespace

DesignLoadStations::DesignLoadStations(const CpqStruct& m) : m_model(m), m_members(m.Beams.size())
{
    const pqUnit working;
    CpqStruct work;
    // The conversion works on a copy; the caller's model and its results keep their units.
    work.copy_input(m);
    work.ConvertUnits(m.Units, working);
    StaticModelMap map;
    fe::Model fm;
    try {
        fm = BuildStaticModel(work, map);
    } catch (const std::exception&) {
        return;  // the output stations alone
    }
    pqUnit all = m.Units;
    for (int& o : all.UnitOptions)
        o = 1;
    // Loads are stored in the working units of the analysis. These two factors bring their effects
    // to the units of the model's results when they are combined.
    const pqUnitScale back(working, all);
    m_force = back.Force();
    m_moment = back.Moment();

    // The terms are stored by combination index, which is later matched with the index into
    // CombinationResults.
    for (const fe::Combination& c : fm.combinations) {
        std::vector<std::pair<int, double>> terms;
        for (const fe::CombinationTerm& t : c.terms)
            terms.emplace_back(t.loadCase, t.factor);
        m_terms.push_back(std::move(terms));
    }

    // The way back from analysis member to beam, as loads name the analysis member. -1 marks one
    // without a beam, and its loads are skipped.
    std::vector<int> beamOf(fm.members.size(), -1);
    std::vector<Axes> axes(fm.members.size());
    for (size_t i = 0; i < m.Beams.size() && i < map.memberOfBeam.size(); ++i) {
        const int mem = map.memberOfBeam[i];
        if (mem < 0)
            continue;
        beamOf[mem] = static_cast<int>(i);
        const fe::Member& f = fm.members[mem];
        const fe::Vec3& n1 = fm.nodes[f.node1].x;
        const fe::Vec3& n2 = fm.nodes[f.node2].x;
        // The member runs between the offset points, not the nodes, so the axes and the flexible
        // length are taken from there.
        const fe::Vec3 xi {n1[0] + f.offset1[0], n1[1] + f.offset1[1], n1[2] + f.offset1[2]};
        const fe::Vec3 xj {n2[0] + f.offset2[0], n2[1] + f.offset2[1], n2[2] + f.offset2[2]};
        axes[mem] = fe::MemberAxes(xi, xj, f.angle, fm.options.verticalAxis);
        Member& mb = m_members[i];
        mb.offset1 = std::hypot(f.offset1[0], f.offset1[1], f.offset1[2]);
        mb.flexible = std::hypot(xj[0] - xi[0], xj[1] - xi[1], xj[2] - xi[2]);
        mb.total = mb.offset1 + mb.flexible + std::hypot(f.offset2[0], f.offset2[1], f.offset2[2]);
        mb.cases.resize(fm.loadCases.size());
    }

    for (size_t k = 0; k < fm.loadCases.size(); ++k)
        for (const fe::ElementLoad& ld : fm.loadCases[k].memberLoads) {
            if (ld.element < 0 || static_cast<size_t>(ld.element) >= beamOf.size() || beamOf[ld.element] < 0)
                continue;
            const fe::Member& f = fm.members[ld.element];
            Member& mb = m_members[beamOf[ld.element]];
            const Axes& r = axes[ld.element];
            const double L = mb.flexible;
            CaseLoads& out = mb.cases[k];
            double factor = 1.0;
            switch (ld.kind) {
            case fe::LoadKind::Gravity: {
                if (f.selfWeightExcluded)
                    break;
                // Weight per length, multiplied by the components of `g` and spread evenly over
                // the flexible length. It turns into a line load with equal ends.
                const double w = fm.materials[f.material].weightDensity * fm.sections[f.section].A;
                const V3 q = ToLocal(r, {w * ld.g[0], w * ld.g[1], w * ld.g[2]});
                out.lines.push_back({0.0, L, q, q, {0, 0, 0}, {0, 0, 0}});
                break;
            }
            case fe::LoadKind::Point: {
                const V3 e = LoadDirection(r, ld, factor);
                // Relative positions are shares of the flexible length. Clamping keeps the load on
                // the member, since stations beyond it are not looked at.
                const double a = std::clamp(ld.relative ? ld.a * L : ld.a, 0.0, L);
                PointLoad p;
                p.a = a;
                (ld.direction < 3 ? p.force : p.moment) = Scaled(e, ld.v1);
                out.points.push_back(p);
                break;
            }
            case fe::LoadKind::Line: {
                const V3 e = LoadDirection(r, ld, factor);
                double a = ld.relative ? ld.a * L : ld.a, b = ld.relative ? ld.b * L : ld.b;
                double v1 = ld.v1 * factor, v2 = ld.v2 * factor;
                // Puts the ends in rising order together with their values. Everything that reads
                // a LineLoad counts on a < b.
                if (b < a) {
                    std::swap(a, b);
                    std::swap(v1, v2);
                }
                a = std::clamp(a, 0.0, L);
                b = std::clamp(b, 0.0, L);
                // A load without extent is dropped, because Between divides by b - a.
                if (b - a <= 1e-12 * L)
                    break;
                LineLoad l;
                l.a = a;
                l.b = b;
                (ld.direction < 3 ? l.q1 : l.m1) = Scaled(e, v1);
                (ld.direction < 3 ? l.q2 : l.m2) = Scaled(e, v2);
                out.lines.push_back(l);
                break;
            }
            default:
                break;
            }
        }

    for (Member& mb : m_members) {
        if (!(mb.total > 0.0))
            continue;
        const double L = mb.flexible;
        auto add = [&](double a) {
            // Only positions inside the member are added; its ends are stations already. The
            // result is a fraction of the total: with an offset of 0.5, a flexible length of 9 and
            // a total of 10, a load at 4.5 gives (0.5 + 4.5) / 10 = 0.5.
            if (a > kSame * L && a < L * (1.0 - kSame))
                mb.added.push_back((mb.offset1 + a) / mb.total);
        };
        for (const CaseLoads& c : mb.cases) {
            for (const PointLoad& p : c.points)
                add(p.a);
            for (const LineLoad& l : c.lines) {
                add(l.a);
                add(l.b);
            }
        }
        // unique compares neighbours only, so the sort has to come first. Stations also depends on
        // the rising order.
        std::sort(mb.added.begin(), mb.added.end());
        mb.added.erase(std::unique(mb.added.begin(), mb.added.end(),
                                   [](double x, double y) { return std::abs(x - y) <= kSame; }),
                       mb.added.end());
    }
    // Set only once all loads are in place. After an early return from the failed build, the
    // queries see it unset and use the plain stations.
    m_loaded = true;
    AddPeaks();
}

// Adds the interior peaks of torsion and both moments to each member's positions. The list is
// shared by all combinations, so a peak found in one becomes a station in the others as well.
void DesignLoadStations::AddPeaks()
{
    // Within a piece free of point loads and load ends the moments are cubics and the torsion a
    // quadratic in the position: four points inside it give them exactly, and the roots of
    // their slope the peaks.
    constexpr double u[4] = {0.125, 0.375, 0.625, 0.875};
    for (size_t beam = 0; beam < m_members.size(); ++beam) {
        Member& mb = m_members[beam];
        if (!(mb.total > 0.0))
            continue;
        // Collected apart, because mb.added is still being read to form the pieces.
        std::vector<double> peaks;
        for (size_t c = 0; c < m_terms.size() && c < m_model.CombinationResults.size(); ++c) {
            const auto& forces = m_model.CombinationResults[c].MemberForces;
            if (beam >= forces.size() || forces[beam].Stations.size() < 2)
                continue;
            const std::vector<pqVMD>& out = forces[beam].Stations;
            const CaseLoads loads = Combined(mb, c);
            // Without line loads the moments run straight between the cuts, so their extremes are
            // at positions already listed.
            if (loads.lines.empty())
                continue;
            for (size_t i = 0; i + 1 < out.size(); ++i) {
                // The interval between two output stations is cut at every load position inside
                // it, which leaves pieces with a smooth load.
                std::vector<double> cuts {out[i].Values[0]};
                for (double x : mb.added)
                    if (x > out[i].Values[0] + kSame && x < out[i + 1].Values[0] - kSame)
                        cuts.push_back(x);
                cuts.push_back(out[i + 1].Values[0]);
                for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                    const double p = cuts[k], q = cuts[k + 1];
                    // Converts the fractions of the total length to distances along the flexible
                    // part, where the loads are described.
                    const double sp = p * mb.total - mb.offset1, sq = q * mb.total - mb.offset1;
                    const bool loaded = std::any_of(loads.lines.begin(), loads.lines.end(), [&](const LineLoad& l) {
                        return l.a < sq - kSame * mb.flexible && l.b > sp + kSame * mb.flexible;
                    });
                    if (!loaded || q - p <= 2.0 * kSame)
                        continue;
                    pqVMD at[4];
                    for (int j = 0; j < 4; ++j)
                        at[j] = Between(mb, loads, out[i], out[i + 1], p + (q - p) * u[j]);
                    for (int value : {4, 5, 6}) {
                        double f[4], size = 0.0;
                        for (int j = 0; j < 4; ++j) {
                            f[j] = at[j].Values[value];
                            size = std::max(size, std::abs(f[j]));
                        }
                        // a straight line within round-off has no peak inside
                        const double bend1 = f[1] - (2.0 * f[0] + f[3]) / 3.0, bend2 = f[2] - (f[0] + 2.0 * f[3]) / 3.0;
                        // The sample points are evenly spaced, so on a straight line f[1] is a
                        // third of the way from f[0] to f[3]: 1, 2, 3, 4 gives 2 - (2 + 4) / 3 =
                        // 0. The tolerance is relative to the largest value.
                        if (!(size > 0.0) || std::max(std::abs(bend1), std::abs(bend2)) <= 1e-9 * size)
                            continue;
                        // Newton's divided differences, then the slope as A u^2 + B u + C.
                        const double d1 = (f[1] - f[0]) / (u[1] - u[0]);
                        const double d12 = (f[2] - f[1]) / (u[2] - u[1]), d23 = (f[3] - f[2]) / (u[3] - u[2]);
                        const double d2 = (d12 - d1) / (u[2] - u[0]), d22 = (d23 - d12) / (u[3] - u[1]);
                        const double d3 = (d22 - d2) / (u[3] - u[0]);
                        // Derivative of the Newton form, gathered by powers of u. For f = u(1 - u)
                        // the differences are d1 = 0.5, d2 = -1 and d3 = 0, so A = 0, B = -2 and C
                        // = 1, and the peak is at 0.5.
                        const double A = 3.0 * d3, B = 2.0 * d2 - 2.0 * d3 * (u[0] + u[1] + u[2]);
                        const double C = d1 - d2 * (u[0] + u[1]) + d3 * (u[0] * u[1] + u[0] * u[2] + u[1] * u[2]);
                        std::vector<double> roots;
                        // With a negligible A the slope is a straight line with at most one root;
                        // the quadratic formula would divide by round-off.
                        if (std::abs(A) <= 1e-9 * (std::abs(B) + std::abs(C))) {
                            if (B != 0.0)
                                roots.push_back(-C / B);
                        } else {
                            const double disc = B * B - 4.0 * A * C;
                            if (disc >= 0.0) {
                                const double r = std::sqrt(disc);
                                // The root is added with the sign of B so that nothing cancels;
                                // the other root then follows from the product of the two, C / A.
                                // If w is 0, both roots are 0 and one entry is enough.
                                const double w = -0.5 * (B + (B >= 0.0 ? r : -r));
                                roots.push_back(w / A);
                                if (w != 0.0)
                                    roots.push_back(C / w);
                            }
                        }
                        // Roots are shares of the piece from 0 to 1. Only interior ones count and
                        // are mapped back: 0.5 in the piece 0.2 to 0.6 gives 0.4.
                        for (double r : roots)
                            if (r > kSame && r < 1.0 - kSame)
                                peaks.push_back(p + (q - p) * r);
                    }
                }
            }
        }
        if (peaks.empty())
            continue;
        mb.added.insert(mb.added.end(), peaks.begin(), peaks.end());
        std::sort(mb.added.begin(), mb.added.end());
        mb.added.erase(std::unique(mb.added.begin(), mb.added.end(),
                                   [](double x, double y) { return std::abs(x - y) <= kSame; }),
                       mb.added.end());
    }
}

// Returns the member's loads of all cases in the combination, multiplied by their factors. The
// loop variables are copies, so the stored case loads stay unfactored. An unknown combination
// gives no loads.
DesignLoadStations::CaseLoads DesignLoadStations::Combined(const Member& mb, size_t combination) const
{
    CaseLoads all;
    if (combination >= m_terms.size())
        return all;
    for (const auto& [k, factor] : m_terms[combination]) {
        if (k < 0 || static_cast<size_t>(k) >= mb.cases.size())
            continue;
        for (PointLoad p : mb.cases[k].points) {
            p.force = Scaled(p.force, factor);
            p.moment = Scaled(p.moment, factor);
            all.points.push_back(p);
        }
        for (LineLoad l : mb.cases[k].lines) {
            l.q1 = Scaled(l.q1, factor);
            l.q2 = Scaled(l.q2, factor);
            l.m1 = Scaled(l.m1, factor);
            l.m2 = Scaled(l.m2, factor);
            all.lines.push_back(l);
        }
    }
    return all;
}

// Fractions of the total length in rising order. An unknown beam gets a shared empty list, so the
// reference is always valid.
const std::vector<double>& DesignLoadStations::AddedPositions(size_t beam) const
{
    static const std::vector<double> none;
    return beam < m_members.size() ? m_members[beam].added : none;
}

// Sums the combination's point forces that act right at the ends of the flexible part, in local
// axes and result units. These are the positions the constructor leaves out of the added list.
// Point moments are not part of the sum.
DesignLoadStations::EndForces DesignLoadStations::EndPointForces(size_t beam, size_t combination) const
{
    EndForces e;
    if (!m_loaded || beam >= m_members.size() || !(m_members[beam].total > 0.0))
        return e;
    const Member& mb = m_members[beam];
    for (const PointLoad& p : Combined(mb, combination).points) {
        V3* at = p.a <= kSame * mb.flexible ? &e.start : p.a >= mb.flexible * (1.0 - kSame) ? &e.end : nullptr;
        if (at)
            for (int i = 0; i < 3; ++i)
                (*at)[i] += p.force[i] * m_force;
    }
    return e;
}

// Forces at a position between two neighbouring stations. The stations must differ in position,
// since their distance `h` is a divisor, and `loads` must already be factored for the same
// combination as the station values.
pqVMD DesignLoadStations::Between(const Member& mb, const CaseLoads& loads, const pqVMD& a, const pqVMD& b,
                                  double position) const
{
    const double xa = a.Values[0], xb = b.Values[0];
    const double sa = xa * mb.total - mb.offset1, sb = xb * mb.total - mb.offset1;
    const double s = position * mb.total - mb.offset1;
    const double h = sb - sa, t = (s - sa) / h;
    pqVMD v {};
    v.Values[0] = position;

    // Forces and torsion: the left neighbour's less the loads from it up to the station,
    // without (left) and with (right) a load exactly there; the larger of the two.
    V3 fLeft {0, 0, 0}, fAt {0, 0, 0};
    double tLeft = 0.0, tAt = 0.0;
    for (const PointLoad& p : loads.points) {
        const bool here = std::abs(p.a - s) <= kSame * mb.flexible;
        if (p.a >= sa - kSame * mb.flexible && p.a < s && !here) {
            for (int c = 0; c < 3; ++c)
                fLeft[c] += p.force[c];
            tLeft += p.moment[0];
        } else if (here) {
            for (int c = 0; c < 3; ++c)
                fAt[c] += p.force[c];
            tAt += p.moment[0];
        }
    }
    for (const LineLoad& l : loads.lines) {
        // The part of the load between the left station and the position; if there is none, the
        // integral is 0.
        const double lo = std::max(l.a, sa), hi = std::min(l.b, s);
        const double len = l.b - l.a;
        for (int c = 0; c < 3; ++c) {
            fLeft[c] += Simpson(lo, hi, [&](double x) { return l.q1[c] + (l.q2[c] - l.q1[c]) * (x - l.a) / len; });
        }
        tLeft += Simpson(lo, hi, [&](double x) { return l.m1[0] + (l.m2[0] - l.m1[0]) * (x - l.a) / len; });
    }
    // Compares magnitudes but returns the signed value; on a tie the first one, left of the load,
    // stays.
    auto larger = [](double x, double y) { return std::abs(y) > std::abs(x) ? y : x; };
    for (int c = 0; c < 3; ++c) {
        // With 1 on the left and a load of 4 at the position, the two sides are 1 and -3, and -3
        // is kept.
        const double left = a.Values[1 + c] - fLeft[c] * m_force;
        v.Values[1 + c] = larger(left, left - fAt[c] * m_force);
    }
    const double tl = a.Values[4] - tLeft * m_moment;
    v.Values[4] = larger(tl, tl - tAt * m_moment);

    // Moments: the straight line between the neighbours plus the simple span [sa, sb]
    // under the loads between them. Forces along y bend about z with the opposite sign
    // of forces along z about y; couples step the moment down by their value.
    for (int axis : {1, 2}) {
        const int q = axis == 1 ? 2 : 1;  // the force component that bends about `axis`
        const double sign = axis == 1 ? 1.0 : -1.0;
        double span = 0.0, stepLeft = 0.0, stepAt = 0.0, stepAll = 0.0;
        for (const PointLoad& p : loads.points) {
            // Loads at the two stations themselves do not bend the span between them.
            if (p.a <= sa + kSame * mb.flexible || p.a >= sb - kSame * mb.flexible)
                continue;
            // Moment of a simple span at s under a point load: force times the two outer distances
            // over the span. A force of 10 at 4 in a span of 10 gives 10 * 4 * 6 / 10 = 24 beneath
            // the load.
            span += p.force[q] * (p.a <= s ? (p.a - sa) * (sb - s) : (s - sa) * (sb - p.a)) / h;
            stepAll -= p.moment[axis];
            // A couple right at the position is kept apart, so that the values on both sides of
            // its jump can be compared at the end.
            if (std::abs(p.a - s) <= kSame * mb.flexible)
                stepAt -= p.moment[axis];
            else if (p.a < s)
                stepLeft -= p.moment[axis];
        }
        for (const LineLoad& l : loads.lines) {
            const double len = l.b - l.a;
            auto f = [&](double x) { return l.q1[q] + (l.q2[q] - l.q1[q]) * (x - l.a) / len; };
            auto mm = [&](double x) { return l.m1[axis] + (l.m2[axis] - l.m1[axis]) * (x - l.a) / len; };
            const double lo = std::max(l.a, sa), mid = std::clamp(s, lo, std::min(l.b, sb));
            const double hi = std::min(l.b, sb);
            if (hi <= lo)
                continue;
            // The influence line has a kink at s, so each side is integrated by itself to stay
            // exact. A uniform load of 2 on a span of 10 gives 12.5 from each side at the middle,
            // together 25 = 2 * 10 * 10 / 8.
            span += (sb - s) / h * Simpson(lo, std::min(hi, std::max(lo, s)), [&](double x) { return f(x) * (x - sa); });
            span += (s - sa) / h * Simpson(std::max(lo, std::min(hi, s)), hi, [&](double x) { return f(x) * (sb - x); });
            stepLeft -= Simpson(lo, mid, mm);
            stepAll -= Simpson(lo, hi, mm);
        }
        const double base = (1.0 - t) * a.Values[4 + axis] + t * b.Values[4 + axis];
        // Subtracting the share t of all couples makes the curve meet the right station's value:
        // at t = 1 the couples to the left equal the total and cancel.
        const double left = base + (sign * span + stepLeft - t * stepAll) * m_moment;
        v.Values[4 + axis] = larger(left, left + stepAt * m_moment);
    }
    // These two values take no load term and run straight between the stations.
    for (int c : {7, 8})
        v.Values[c] = (1.0 - t) * a.Values[c] + t * b.Values[c];
    return v;
}

// Returns false and leaves `out` as it was when there are no results for this beam and
// combination.
bool DesignLoadStations::At(size_t beam, size_t combination, double fraction, pqVMD& out) const
{
    if (combination >= m_model.CombinationResults.size()
        || beam >= m_model.CombinationResults[combination].MemberForces.size())
        return false;
    const std::vector<pqVMD>& st = m_model.CombinationResults[combination].MemberForces[beam].Stations;
    if (st.empty())
        return false;
    // Stops at the interval that holds the fraction, never past the last one. With stations 0,
    // 0.5, 1 and a fraction of 0.7, i ends at 1.
    size_t i = 0;
    while (i + 2 < st.size() && st[i + 1].Values[0] < fraction)
        ++i;
    // Outside the stations, or with just one, the nearest end station is returned as it is, with
    // its own position.
    if (st.size() < 2 || fraction <= st.front().Values[0] || fraction >= st.back().Values[0]) {
        out = fraction >= st.back().Values[0] ? st.back() : st.front();
        return true;
    }
    if (!m_loaded || beam >= m_members.size() || !(m_members[beam].total > 0.0)) {
        // without the loads: a straight line between the stations
        const double t = (fraction - st[i].Values[0]) / (st[i + 1].Values[0] - st[i].Values[0]);
        out = st[i];
        for (int k = 0; k < 9; ++k)
            out.Values[k] = (1.0 - t) * st[i].Values[k] + t * st[i + 1].Values[k];
        return true;
    }
    const Member& mb = m_members[beam];
    out = Between(mb, Combined(mb, combination), st[i], st[i + 1], fraction);
    return true;
}

// Returns the output stations merged with the added positions, in rising order. Without loads,
// added positions or a second station, the output stations come back unchanged.
std::vector<pqVMD> DesignLoadStations::Stations(size_t beam, size_t combination) const
{
    static const std::vector<pqVMD> none;
    if (combination >= m_model.CombinationResults.size()
        || beam >= m_model.CombinationResults[combination].MemberForces.size())
        return none;
    const std::vector<pqVMD>& out = m_model.CombinationResults[combination].MemberForces[beam].Stations;
    if (!m_loaded || out.size() < 2 || beam >= m_members.size() || m_members[beam].added.empty())
        return out;
    const Member& mb = m_members[beam];
    const CaseLoads loads = Combined(mb, combination);

    std::vector<pqVMD> list;
    list.reserve(out.size() + mb.added.size());
    // Runs on across the intervals, which needs both lists sorted; each added position is then
    // visited once.
    size_t next = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        list.push_back(out[i]);
        const double xa = out[i].Values[0], xb = out[i + 1].Values[0];
        // Passes over positions that coincide with the station just written. One that coincides
        // with the right station ends the loop below and is passed over here in the next round.
        while (next < mb.added.size() && mb.added[next] <= xa + kSame)
            ++next;
        for (; next < mb.added.size() && mb.added[next] < xb - kSame; ++next) {
            list.push_back(Between(mb, loads, out[i], out[i + 1], mb.added[next]));
        }
    }
    list.push_back(out.back());
    return list;
}
