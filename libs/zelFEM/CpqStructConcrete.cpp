// The concrete design run over the frame members and the member force envelopes it reads.
//
// The design works in lb and in (ACI's sqrt(f'c) is in psi) on copies of the records it
// reads; the model itself is never converted, and results are stored in the model's units.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/ConcreteColumnDesign.h"
#include "libs/zelFEM/ConcretePlateDesign.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/DesignLoadStations.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelRC/AciFlexure.h"
#include "libs/zelRC/AciShearTorsion.h"
#include "libs/zelRC/ConcreteCodes.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqText.h"

namespace {

// Positions in a force station (pqVMD) and an envelope station (pqMaxVMD).
constexpr int kN = 1, kVy = 2, kVz = 3, kT = 4, kMz = 6;
constexpr int kForceCount = 6;
// An envelope station holds the position at 0, six maxima at 1 to 6, six minima at 7 to 12 and
// governing combination indexes from 13 on. The maxima and minima follow the force order of a
// station, so force c (from 0) is read at 1 + c.
constexpr int kMaxAt = 1, kMinAt = 7, kIndexAt = 13;

// Beam flexure stations: x, Mu-, Mu+, top steel, bottom steel.
enum { BM_X = 0, BM_MU_NEG, BM_MU_POS, BM_AS_TOP, BM_AS_BOTTOM };
// Shear stations: x, Av/s + 2At/s, Vu max, Vu min, phi Vc, spacing, |Tu| max, Al.
enum { SH_X = 0, SH_AV, SH_VU_MAX, SH_VU_MIN, SH_PHI_VC, SH_SPACING, SH_TU, SH_AL };

// Returns zero-based indexes valid in both LoadCombinations and CombinationResults, as only the
// length common to both is searched. With fallBackToAll, a model without marked combinations uses
// all of them. The envelopes ask for that, while the design run does not and stops on an empty
// list.
std::vector<size_t> DesignCombinations(const CpqStruct& m, bool fallBackToAll)
{
    std::vector<size_t> list;
    const size_t n = std::min(m.LoadCombinations.size(), m.CombinationResults.size());
    for (size_t i = 0; i < n; ++i)
        if (m.LoadCombinations[i].ConcreteDesign)
            list.push_back(i);
    if (list.empty() && fallBackToAll)
        for (size_t i = 0; i < n; ++i)
            list.push_back(i);
    return list;
}

// Any letter other than B or b makes the member a column, both for its own design and as a support
// of beams.
bool IsBeamType(const pqBm& b)
{
    return pqAsciiUpper(b.RcDesignType) == 'B';
}

// Model records refer to each other by one-based position: 1 is the first entry. Zero, negative
// and too large positions give null, which callers must test.
template <class Record>
const Record* ByPosition(const std::vector<Record>& list, int32_t position)
{
    return position >= 1 && position <= static_cast<int32_t>(list.size()) ? &list[position - 1] : nullptr;
}

// Everything the design needs of the model, in lb and in.
struct DesignContext {
    // The run fills this struct by position in a braced list, so the order of the fields must
    // match that list. The references and the pointer own nothing, so what they refer to must
    // outlive the context.
    const CpqStruct& m;
    aci::Edition edition;
    pqUnitScale toWork;         // model units -> lb, in
    const pqBarDatabase& bars;
    std::vector<size_t> combinations;
    bool excludeDisplaced;
    bool torsion;
    double lambda;
    // Full column depths, not halves; DesignBeamFlexure divides by two to get from the node to the
    // support face.
    std::map<int32_t, double> columnDepthAtNode;   // in
    // When null, ReadMember takes the stations straight from the combination results.
    const DesignLoadStations* loadStations = nullptr;
};

// A member's concrete section, when it has one.
bool ConcreteShape(const CpqStruct& m, const pqSect& s, aci::Shape& shape)
{
    // A label found in the steel pool rules the section out even if it has usable dimensions.
    if (m.SteelSectionPool.count(s.Label) || s.Depth <= 0)
        return false;
    // A section without a width is round and Depth is its diameter. Both b and h then receive the
    // diameter, so later checks on the smaller side work for round sections too.
    shape.round = s.Width <= 0;
    shape.b = shape.round ? s.Depth : s.Width;
    shape.h = s.Depth;
    return true;
}

bool TakesPart(const pqBm& b)
{
    return !b.Inactive && !b.RcExcluded;
}

// Binary search, so Nodes must be sorted by ascending Id. An unknown id gives null.
const pqNd* FindNode(const CpqStruct& m, int32_t id)
{
    auto it = std::lower_bound(m.Nodes.begin(), m.Nodes.end(), id, [](const pqNd& n, int32_t v) { return n.Id < v; });
    return it != m.Nodes.end() && it->Id == id ? &*it : nullptr;
}

// The result is in model units. A missing end node gives 0, which makes the beam design drop its
// support faces instead of dividing by the length.
double MemberLength(const CpqStruct& m, const pqBm& b)
{
    const pqNd* a = FindNode(m, b.Nodes[0]);
    const pqNd* c = FindNode(m, b.Nodes[1]);
    if (!a || !c) return 0.0;
    return std::sqrt((a->x - c->x) * (a->x - c->x) + (a->y - c->y) * (a->y - c->y) + (a->z - c->z) * (a->z - c->z));
}

// Half the support width at each node: the deepest concrete column meeting there.
std::map<int32_t, double> ColumnDepths(const DesignContext& c)
{
    std::map<int32_t, double> depth;
    for (const pqBm& b : c.m.Beams) {
        if (!TakesPart(b) || IsBeamType(b)) continue;
        const pqSect* s = ByPosition(c.m.Sections, b.Sect);
        aci::Shape shape;
        if (!s || !ConcreteShape(c.m, *s, shape)) continue;
        const double h = s->Depth * c.toWork.Dimension();
        // A new map entry starts at 0, so the first column at a node sets the depth and later ones
        // only raise it. Columns of 16 and 20 in at one node leave 20.
        for (int32_t n : b.Nodes)
            depth[n] = std::max(depth[n], h);
    }
    return depth;
}

// One value of a combination's station list at position x (a fraction of the length).
double ValueAt(const std::vector<pqVMD>& st, double x, int k)
{
    // Interpolates linearly between neighbouring stations and holds the end values outside them.
    // With values 10 at 0 and 20 at 0.5, x = 0.25 gives 15. Where two stations share a position, x
    // at that position returns the earlier one's value.
    if (st.empty()) return 0.0;
    if (x <= st.front().Values[0]) return st.front().Values[k];
    for (size_t i = 1; i < st.size(); ++i) {
        const double x0 = st[i - 1].Values[0];
        const double x1 = st[i].Values[0];
        if (x <= x1) {
            const double t = x1 > x0 ? (x - x0) / (x1 - x0) : 1.0;
            return st[i - 1].Values[k] + t * (st[i].Values[k] - st[i - 1].Values[k]);
        }
    }
    return st.back().Values[k];
}

// Section, length and material are converted to lb and in, but the stations stay in model units.
// The design routines convert each force where they use it and store envelope values unconverted.
struct MemberInput {
    const pqBm* beam = nullptr;
    size_t index = 0;           // position in Beams and in each combination's MemberForces
    aci::Shape shape;           // in
    aci::Materials mat;         // psi
    double length = 0.0;        // in
    double E = 0.0;             // psi
    std::string error;          // invalid input, reported by member
    // Per design combination, in the order of DesignContext::combinations: the stations, those
    // at the member's loads added, the same positions in each.
    std::vector<std::vector<pqVMD>> stations;
};

// Collects what the design of one member needs. Bad material data is returned in the error text
// instead of thrown, so one bad member does not stop the run.
MemberInput ReadMember(const DesignContext& c, size_t index, const aci::Shape& modelShape)
{
    MemberInput in;
    in.beam = &c.m.Beams[index];
    in.index = index;
    in.shape = modelShape;
    in.shape.b *= c.toWork.Dimension();
    in.shape.h *= c.toWork.Dimension();
    in.length = MemberLength(c.m, *in.beam) * c.toWork.Length();
    in.mat.lambda = c.lambda;
    // Filled before the material check, with one list per design combination in the order of
    // c.combinations. MemberForces is indexed by the member's position in Beams, not by its Id.
    for (size_t ci : c.combinations)
        in.stations.push_back(c.loadStations ? c.loadStations->Stations(index, ci)
                                             : c.m.CombinationResults[ci].MemberForces[index].Stations);
    const pqMat* mat = ByPosition(c.m.Materials, in.beam->Mat);
    if (!mat) {
        in.error = pqFormat("material %d does not exist", in.beam->Mat);
        return in;
    }
    // Strengths and E are converted with separate factors because stress and modulus have separate
    // units in the model.
    const double f = c.toWork[UNIT_STRESS];
    in.mat.fc = mat->fc * f;
    in.mat.fy = mat->fy * f;
    in.mat.fys = mat->fys * f;
    in.E = mat->E * c.toWork[UNIT_MODULUS];
    if (in.mat.fc <= 0 || in.mat.fy <= 0 || in.mat.fys <= 0)
        in.error = pqFormat("material %d needs positive f'c, fy and fys", in.beam->Mat);
    return in;
}

// ---- beam flexure -----------------------------------------------------------------------------

pqBmRcResult DesignBeamFlexure(const DesignContext& c, const MemberInput& in, const pqBmRcCrit* crit,
                               std::string& error)
{
    // Designs top and bottom steel at every station. The error is both input and output: a fault
    // found earlier is kept, otherwise missing criteria or unfit covers are written to it. The
    // caller passes it on to the shear design, so this has to run first.
    pqBmRcResult r;
    r.Id = in.beam->Id;
    const pqUnitScale& s = c.toWork;
    if (!crit && error.empty())
        error = pqFormat("beam design criteria %d does not exist", in.beam->RcCrit);
    // Covers reach from the concrete face to the steel that sets d, so each must be smaller than
    // the section depth to leave a positive d.
    const double top = crit ? crit->TopCover * s.Dimension() : 0.0;
    const double bottom = crit ? crit->BottomCover * s.Dimension() : 0.0;
    if (crit && error.empty() && (top >= in.shape.h || bottom >= in.shape.h || top < 0 || bottom < 0))
        error = pqFormat("the covers of beam design criteria %d do not fit the section depth", in.beam->RcCrit);

    // Support faces.
    auto face = [&](int32_t node) {
        auto it = c.columnDepthAtNode.find(node);
        return it == c.columnDepthAtNode.end() ? 0.0 : it->second / 2.0;
    };
    // The faces lie half a column depth in from the nodes: 20 in columns at both ends of a 240 in
    // beam give f1 = f2 = 10, so x1 is about 0.042 and x2 about 0.958. If the two halves would use
    // up the whole length, the design runs from node to node.
    double f1 = face(in.beam->Nodes[0]);
    double f2 = face(in.beam->Nodes[1]);
    if (in.length <= 0 || f1 + f2 >= in.length)
        f1 = f2 = 0.0;
    // Stored ahead of the error return, so an invalid beam still reports its support faces, in
    // model units.
    r.Values[0] = f1 / s.Length();
    r.Values[1] = f2 / s.Length();
    if (!error.empty()) {
        r.Status |= aci::FLEXURE_INVALID_INPUT;
        return r;
    }

    // The first list sets the number and positions of the stations for all combinations. It exists
    // because the run refuses to start without a design combination.
    const std::vector<pqVMD>& first = in.stations.front();
    r.Stations.resize(first.size());
    const double x1 = in.length > 0 ? f1 / in.length : 0.0;
    const double x2 = in.length > 0 ? 1.0 - f2 / in.length : 1.0;
    const double toMoment = s.Moment();
    for (size_t k = 0; k < first.size(); ++k) {
        pqBmRcStation& st = r.Stations[k];
        const double x = first[k].Values[0];
        st.Values[BM_X] = x;
        // Inside a support the forces at the face are designed for.
        auto at = [&](const std::vector<pqVMD>& list, int value) {
            return x < x1 ? ValueAt(list, x1, value) : x > x2 ? ValueAt(list, x2, value) : list[k].Values[value];
        };
        // Both extremes start at zero, so Mu- is never positive and Mu+ never negative. Moments of
        // 30 and 50 give Mu- = 0 and Mu+ = 50.
        double lo = 0.0;
        double hi = 0.0;
        for (const std::vector<pqVMD>& list : in.stations) {
            if (k >= list.size()) continue;
            const double Mz = at(list, kMz);
            lo = std::min(lo, Mz);
            hi = std::max(hi, Mz);
        }
        st.Values[BM_MU_NEG] = lo;
        st.Values[BM_MU_POS] = hi;
        // Positive Mz stretches the bottom (local -y) face.
        auto face = [&](double Mz, double tension) {
            // A negative moment puts the top in tension, so d is measured from the bottom face to
            // the top steel and the bottom cover locates the compression steel. For h = 24 and a
            // top cover of 3, d is 21. The moment is always passed as a magnitude.
            return Mz < 0 ? aci::FlexureInput{-Mz * toMoment, in.shape.h - top, bottom, c.excludeDisplaced, tension}
                          : aci::FlexureInput{Mz * toMoment, in.shape.h - bottom, top, c.excludeDisplaced, tension};
        };
        double asTop = 0.0;
        double asBottom = 0.0;
        // Compression steel of one face adds to the tension steel needed there.
        auto add = [&](double Mz, double tension) {
            // Each face keeps the largest area any combination asks of it, whether as tension or
            // compression steel. If one combination needs 2.0 on top with 0.3 in compression
            // below, and another needs 1.2 at the bottom, the result is 2.0 and 1.2.
            const aci::FlexureResult f = aci::DesignFlexure(c.edition, in.mat, in.shape, face(Mz, tension));
            (Mz < 0 ? asTop : asBottom) = std::max(Mz < 0 ? asTop : asBottom, f.As);
            (Mz < 0 ? asBottom : asTop) = std::max(Mz < 0 ? asBottom : asTop, f.AsComp);
            r.Status |= f.status;
        };
        // Each combination with its own axial tension: the tension adds tension steel and
        // relieves the compression zone, so the moment alone would overstate compression steel.
        for (const std::vector<pqVMD>& list : in.stations) {
            if (k >= list.size()) continue;
            // Axial force is positive in tension. Compression is cut to zero here, so it does not
            // reduce the flexural steel.
            add(at(list, kMz), std::max(0.0, at(list, kN)) * s.Force());
        }
        // Areas go back to model units, hence the square of the length factor.
        const double d2 = s.Dimension() * s.Dimension();
        st.Values[BM_AS_TOP] = asTop / d2;
        st.Values[BM_AS_BOTTOM] = asBottom / d2;
    }
    return r;
}

// ---- shear and torsion ----------------------------------------------------------------------

struct ShearDirection {
    int force;          // kVy or kVz
    double bw;          // in
    double d;           // in
};

// Designs stirrups and torsion steel at every station, for one shear direction in a beam and two
// in a column. A station reports the direction that needs more stirrup area, with the values
// belonging to that direction.
pqRcShearResult DesignShear(const DesignContext& c, const MemberInput& in, int legs, int barIndex,
                            double cover, double stirrupCover, bool beam, const std::string& error)
{
    pqRcShearResult r;
    r.Id = in.beam->Id;
    // Invalid input returns the section-too-small bit and no stations. Missing criteria also end
    // here, so the caller's default bar index is never looked up.
    if (!error.empty()) {
        r.Status |= aci::SHEAR_SECTION_TOO_SMALL;
        return r;
    }
    const pqUnitScale& s = c.toWork;
    const double barArea = c.bars.Bars[static_cast<size_t>(barIndex)].Area;
    // Round sections: bw the diameter, d 0.8 of it (22.5.2.2).
    auto direction = [&](int force, double width, double depth) {
        if (in.shape.round) return ShearDirection{force, in.shape.h, 0.8 * in.shape.h};
        return ShearDirection{force, width, depth - cover};
    };
    // Beams are checked for Vy only. Columns add Vz with the sides exchanged: a 12 by 20 section
    // has bw 12 and d 20 less cover for Vy, then bw 20 and d 12 less cover for Vz.
    std::vector<ShearDirection> dirs{direction(kVy, in.shape.b, in.shape.h)};
    if (!beam)
        dirs.push_back(direction(kVz, in.shape.h, in.shape.b));

    const std::vector<pqVMD>& first = in.stations.front();
    r.Stations.resize(first.size());
    const double d1 = s.Dimension();
    for (size_t k = 0; k < first.size(); ++k) {
        pqShearReinf& st = r.Stations[k];
        st.Values[SH_X] = first[k].Values[0];
        // Starting below zero lets the first direction be stored even when it needs no stirrups,
        // so the station's shear values are always filled.
        double best = -1.0;
        for (const ShearDirection& dir : dirs) {
            double need = 0.0, al = 0.0, phiVc = std::numeric_limits<double>::max(), spacing = 0.0;
            double vmax = -std::numeric_limits<double>::max(), vmin = std::numeric_limits<double>::max();
            double tmax = 0.0;
            for (const std::vector<pqVMD>& list : in.stations) {
                if (k >= list.size()) continue;
                const double* v = list[k].Values;
                const double V = v[dir.force] * s.Force();
                const double T = std::abs(v[kT]) * s.Moment();
                // The sign of the axial force is turned because this input counts compression as
                // positive, while stations count tension as positive.
                aci::ShearInput si{std::abs(V), -v[kN] * s.Force(), T, dir.bw, dir.d, stirrupCover, c.torsion};
                const aci::ShearResult sr = aci::DesignShearTorsion(c.edition, in.mat, in.shape, si);
                r.Status |= sr.status;
                vmax = std::max(vmax, v[dir.force]);
                vmin = std::min(vmin, v[dir.force]);
                tmax = std::max(tmax, std::abs(v[kT]));
                // Longitudinal torsion steel takes its own maximum over the combinations and may
                // come from a different one than the stirrups.
                al = std::max(al, sr.Al);
                const double sp = aci::StirrupSpacing(legs, barArea, sr.AvOverS, sr.maxSpacing);
                // The largest Av/s governs, and among equal needs the smallest spacing. A spacing
                // of 0 marks that no combination has been taken yet. Pairs of 0.02 at 12, 0.03 at
                // 8 and 0.03 at 6 end with 0.03 at 6.
                if (sr.AvOverS > need || spacing == 0.0 || (sr.AvOverS == need && sp < spacing)) {
                    need = sr.AvOverS;
                    phiVc = sr.phiVc;
                    spacing = sp;
                }
            }
            // The second direction replaces the first only when it needs strictly more, so a tie
            // keeps Vy.
            if (need <= best) continue;
            best = need;
            // Av/s is an area per length, so one length factor remains: 0.03 in2/in becomes about
            // 0.762 mm2/mm. Spacing also takes one factor and Al takes two, while Vu and Tu were
            // never converted.
            st.Values[SH_AV] = need / d1;
            st.Values[SH_VU_MAX] = vmax;
            st.Values[SH_VU_MIN] = vmin;
            st.Values[SH_PHI_VC] = phiVc / s.Force();
            st.Values[SH_SPACING] = spacing / d1;
            st.Values[SH_TU] = tmax;
            st.Values[SH_AL] = al / (d1 * d1);
        }
    }
    return r;
}

// ---- the run ----------------------------------------------------------------------------------

void CheckBarIndexes(const CpqStruct& m, const pqBarDatabase& db)
{
    // A bad index throws and ends the whole run, because the bars are later read by index. All
    // criteria are checked, even those no member uses, and the message counts them from 1.
    auto check = [&](const char* kind, size_t pos, const std::string& label, const char* field, int32_t index) {
        if (!db.HasIndex(index))
            throw pqException(pqFormat("%s design criteria %d (%s): the %s %d is not in the rebar database %s.", kind,
                                       static_cast<int>(pos + 1), label.c_str(), field, index, db.Name.c_str()));
    };
    for (size_t i = 0; i < m.BeamRcCriteria.size(); ++i)
        check("Beam", i, m.BeamRcCriteria[i].Label, "stirrup bar index", m.BeamRcCriteria[i].StirrupBarIndex);
    for (size_t i = 0; i < m.ColumnRcCriteria.size(); ++i) {
        const pqColRcCrit& cc = m.ColumnRcCriteria[i];
        check("Column", i, cc.Label, "stirrup bar index", cc.StirrupBarIndex);
        check("Column", i, cc.Label, "first column bar index", cc.ColBarStartIndex);
        check("Column", i, cc.Label, "last column bar index", cc.ColBarEndIndex);
    }
}

}  // namespace

// Builds the maximum and minimum of each force at every member station over the design
// combinations, in model units. Entries follow the order of Beams; an inactive member keeps its Id
// but has no stations.
void CpqStruct::CalcRcBeamEnvelop()
{
    BeamRcEnvelopes.clear();
    // Remembered even if no static solution follows, because RefreshDesignEnvelopes compares
    // against this list to decide whether to rebuild.
    m_envelopeCombinations = DesignCombinations(*this, true);
    if (!HasStaticSolution())
        return;
    const std::vector<size_t>& combos = m_envelopeCombinations;
    if (combos.empty())
        return;
    BeamRcEnvelopes.resize(Beams.size());
    for (size_t i = 0; i < Beams.size(); ++i) {
        pqMaxBmVMD& e = BeamRcEnvelopes[i];
        e.Id = Beams[i].Id;
        if (Beams[i].Inactive) continue;
        const pqCombResult& r0 = CombinationResults[combos.front()];
        if (i >= r0.MemberForces.size()) continue;
        const std::vector<pqVMD>& first = r0.MemberForces[i].Stations;
        e.Stations.resize(first.size());
        for (size_t k = 0; k < first.size(); ++k) {
            double* v = e.Stations[k].Values;
            v[0] = first[k].Values[0];
            // The first combination sets both extremes, so the zeros the station starts with
            // cannot win. Forces of -5 and -3 give a maximum of -3, not 0.
            bool any = false;
            int at[kForceCount][2] = {};
            for (size_t ci : combos) {
                const pqCombResult& r = CombinationResults[ci];
                if (i >= r.MemberForces.size() || k >= r.MemberForces[i].Stations.size()) continue;
                const double* f = r.MemberForces[i].Stations[k].Values;
                for (int c = 0; c < kForceCount; ++c) {
                    const double x = f[1 + c];
                    if (!any || x > v[kMaxAt + c]) {
                        v[kMaxAt + c] = x;
                        // The index refers to the model's combination list, not to the position
                        // within combos. The strict comparisons keep the earlier combination on a
                        // tie.
                        at[c][0] = static_cast<int>(ci);
                    }
                    if (!any || x < v[kMinAt + c]) {
                        v[kMinAt + c] = x;
                        at[c][1] = static_cast<int>(ci);
                    }
                }
                any = true;
            }
            // Governing combinations of Mz, Vy and T, maximum then minimum.
            const int governing[3] = {kMz - 1, kVy - 1, kT - 1};
            for (int g = 0; g < 3; ++g) {
                // Slots 13 to 18 hold the indexes as doubles: Mz maximum and minimum, then Vy,
                // then T. The positions in governing are one less than the station constants
                // because at[] starts at the first force.
                v[kIndexAt + 2 * g] = at[governing[g]][0];
                v[kIndexAt + 2 * g + 1] = at[governing[g]][1];
            }
        }
    }
}

// Rebuilds only when the set of design combinations has changed. New forces under the same set go
// unnoticed here, so ExecuteStatic calls the two Calc methods directly.
void CpqStruct::RefreshDesignEnvelopes()
{
    if (DesignCombinations(*this, true) == m_envelopeCombinations)
        return;
    CalcRcBeamEnvelop();
    CalcRcWoodArmerMoment();
}

void CpqStruct::CalcRcWoodArmerMoment()
{
    // Without a static solution the list stays empty.
    WoodArmerMoments.clear();
    if (HasStaticSolution())
        WoodArmerMoments = WoodArmerEnvelope(*this, DesignCombinations(*this, true));
}

// Checks the preconditions, designs each participating member, then the plates. Old results are
// cleared before the checks, so a run that throws leaves none behind. Member results gather in
// local lists and reach the model only after the loop.
int CpqStruct::ExecuteConcreteDesign()
{
    ClearConcreteResult();
    const int32_t code = ConcreteDesignOptions.DesignCode;
    if (!IsConcreteDesignCodeAvailable(code))
        throw pqException(pqFormat("Concrete design code %d is not available.", code));
    if (!HasStaticSolution())
        throw pqException("Run the static analysis before the concrete design.");
    // No fallback to all combinations here: at least one must be marked for design.
    const std::vector<size_t> combos = DesignCombinations(*this, false);
    if (combos.empty())
        throw pqException("No load combination is marked for concrete design.");
    const uint32_t dbIndex = ConcreteDesignOptions.RebarDatabaseIndex;
    if (dbIndex >= RebarDatabaseList.size())
        throw pqException(pqFormat("The rebar database %u does not exist.", dbIndex));
    const pqBarDatabase& db = RebarDatabaseList[dbIndex];
    CheckBarIndexes(*this, db);

    list_msg("Concrete design", pqFormat("(%s)", ConcreteDesignCodeName(code).c_str()));
    std::ostream* log = SolverLog.is_open() ? &SolverLog : nullptr;
    auto note = [&](const std::string& line) {
        if (log) *log << line << '\n';
    };
    note("Concrete design, " + ConcreteDesignCodeName(code) + ", rebar database " + db.Name);

    DesignContext c{*this,
                    code == RC_CODE_ACI318_14 ? aci::Edition::Aci318_14 : aci::Edition::Aci318_19,
                    pqUnitScale(Units, pqUnit()),
                    db,
                    combos,
                    ConcreteDesignOptions.ExcludeDisplacedConcrete != 0,
                    ConcreteDesignOptions.DesignTorsion != 0,
                    ConcreteDesignOptions.LightweightFactorOrDefault(),
                    {}};
    // Filled after construction because ColumnDepths reads the context's own unit scale. It must
    // be complete before the first beam is designed, since a supporting column may come later in
    // Beams.
    c.columnDepthAtNode = ColumnDepths(c);
    const DesignLoadStations loadStations(*this);
    c.loadStations = &loadStations;

    std::vector<pqBmRcResult> beams;
    std::vector<pqRcShearResult> shear;
    std::vector<pqColRcResult> columns;
    // Shared by all columns of the run: DesignColumn receives it each time, and its contents move
    // to the model at the end.
    ColumnSections sections;
    const ColumnDesignRun columnRun {*this, c.edition, c.toWork, db, combos, c.excludeDisplaced, log};
    std::set<std::string> skippedSections;
    int designed = 0;
    int failures = 0;
    for (size_t i = 0; i < Beams.size(); ++i) {
        const pqBm& b = Beams[i];
        if (!TakesPart(b)) continue;
        const pqSect* sect = ByPosition(Sections, b.Sect);
        aci::Shape shape;
        if (!sect || !ConcreteShape(*this, *sect, shape)) {
            const std::string name = sect ? sect->Label : pqFormat("%d", b.Sect);
            // insert reports whether the name is new, so a section used by many members is noted
            // once.
            if (skippedSections.insert(name).second) {
                const std::string line =
                    "Section " + name + " is not a rectangular or round concrete section: its members are not designed.";
                note(line);
                list_msg(line, "");
            }
            continue;
        }
        MemberInput in = ReadMember(c, i, shape);
        std::string error = in.error;
        const bool beam = IsBeamType(b);
        // Placeholders for a member without criteria. Such a member carries an error, which makes
        // DesignShear return before using them.
        int legs = 2;
        int barIndex = 0;
        double cover = 0.0;         // face to the steel that sets d, in
        double stirrupCover = 0.0;  // face to the stirrups, in
        if (beam) {
            const pqBmRcCrit* crit = ByPosition(BeamRcCriteria, b.RcCrit);
            pqBmRcResult flexure = DesignBeamFlexure(c, in, crit, error);
            if (crit) {
                legs = crit->StirrupLegs;
                barIndex = crit->StirrupBarIndex;
                // Stirrups take the smaller cover and d the larger. With 2.5 on top and 3 at the
                // bottom, the stirrup cover is 2.5 and the shear depth is h - 3.
                stirrupCover = std::min(crit->TopCover, crit->BottomCover) * c.toWork.Dimension();
                // Shear takes d of the shallower steel layer.
                cover = std::max(crit->TopCover, crit->BottomCover) * c.toWork.Dimension();
            }
            pqRcShearResult sr = DesignShear(c, in, legs, barIndex, cover, stirrupCover, true, error);
            const bool failed = (flexure.Status & RC_BEAM_FAILURE_BITS) || (sr.Status & RC_SHEAR_FAILURE_BIT);
            failures += failed;
            note(pqFormat("Member %d (beam): %s, status 0x%X / 0x%X%s%s", b.Id, failed ? "failed" : "designed",
                          flexure.Status, sr.Status, error.empty() ? "" : ": ", error.c_str()));
            beams.push_back(std::move(flexure));
            shear.push_back(std::move(sr));
        } else {
            const pqColRcCrit* crit = ByPosition(ColumnRcCriteria, b.RcCrit);
            if (!crit && error.empty())
                error = pqFormat("column design criteria %d does not exist", b.RcCrit);
            if (crit) {
                legs = crit->StirrupLegs;
                barIndex = crit->StirrupBarIndex;
                cover = crit->Cover * c.toWork.Dimension();
                stirrupCover = cover;
                // Two covers must leave some width between the bars: a 12 by 20 section with a
                // cover of 6 is refused, as 2 * 6 is not less than 12.
                if (error.empty() && 2 * cover >= std::min(in.shape.b, in.shape.h))
                    error = pqFormat("the cover of column design criteria %d does not fit the section", b.RcCrit);
            }
            pqRcShearResult sr = DesignShear(c, in, legs, barIndex, cover, stirrupCover, false, error);
            pqColRcResult cr;
            bool placed = false;
            if (error.empty() && crit) {
                const ColumnMember member {in.beam, in.index, in.shape, in.mat, in.length, in.E};
                placed = DesignColumn(columnRun, member, *crit, sections, cr, error);
            }
            // A unity check above 1.0 counts as a failure, yet the column's results are still
            // stored if its bars were placed.
            const bool failed = !placed || (sr.Status & RC_SHEAR_FAILURE_BIT) != 0 || cr.UnityCheck > 1.0;
            failures += failed;
            note(pqFormat("Member %d (column): %s, unity %.3f, shear status 0x%X%s%s", b.Id,
                          failed ? "failed" : "designed", cr.UnityCheck, sr.Status, error.empty() ? "" : ": ",
                          error.c_str()));
            // A column whose bars do not fit has no result at all.
            if (placed) {
                shear.push_back(std::move(sr));
                columns.push_back(cr);
            }
        }
        if (!error.empty())
            list_msg(pqFormat("Member %d: %s.", b.Id, error.c_str()), "");
        // Counts failed members as well, so "10 members, 3 failed" means 7 passed. Members skipped
        // for their section are not counted.
        ++designed;
    }

    // The marks for concrete design may have changed since the static run, so the envelopes are
    // rebuilt to match the combinations just designed.
    CalcRcBeamEnvelop();
    CalcRcWoodArmerMoment();
    int plateFailures = 0;
    PlateRcResults = DesignPlates(*this, c.edition, c.toWork, plateFailures, note);
    BeamRcResults = std::move(beams);
    RcShearResults = std::move(shear);
    // Columns are ordered by Id, whereas beam and shear results keep the order of Beams.
    std::sort(columns.begin(), columns.end(),
              [](const pqColRcResult& x, const pqColRcResult& y) { return x.Id < y.Id; });
    ColumnRcResults.assign(columns.begin(), columns.end());
    ConcreteSections = std::move(sections.sections);
    PMSections = std::move(sections.interaction);
    const std::string summary = pqFormat("Concrete design completed: %d members, %d failed.", designed, failures);
    note(summary);
    list_msg(summary, "");
    if (!PlateRcResults.empty()) {
        const std::string plates = pqFormat("Plate design completed: %d Shell4s, %d not tension-controlled or invalid.",
                                            static_cast<int>(PlateRcResults.size()), plateFailures);
        note(plates);
        list_msg(plates, "");
    }
    if (log) log->flush();
    // Stamped only after every result is stored, so a run that ended early by an exception does
    // not get here.
    ResultStamps.Concrete = AnalysisInputFingerprint(*this, pqResultFamily::Concrete);
    return 0;
}
