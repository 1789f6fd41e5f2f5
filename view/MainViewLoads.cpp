// The load lists (nodal loads and masses, member, surface, thermal and area loads), member end
// releases, rigid diaphragms and the mesh model of the automatic mesher.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelShared/pqglElements.h"
#include "libs/zelShared/pqglLoads.h"
#include "libs/zelTools/pqArc.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqPointMath.h"
#include "libs/zelTools/pqUnitTables.h"
#include "view/LoadLabelNames.h"
#include "view/MainView.h"
#include "view/ViewFormat.h"

namespace {

// Colour numbers handed to SetTableColor, except ColorDiaphragm, which DrawDiaphragms looks up in
// the document's ColorTable itself so that it can set its own alpha.
constexpr int ColorRelease = 12, ColorMass = 44, ColorDiaphragm = 50, ColorMesh = 52, ColorInactiveMesh = 53;
// Slots of Doc.Units.UnitIds, read through UnitText. The numbers are positions in that array and
// must follow its order.
constexpr int UnitLength = 0, UnitForce = 2, UnitLinearForce = 3, UnitMoment = 4, UnitLinearMoment = 5,
              UnitPressure = 6, UnitTemperature = 9;
// The limit itself still counts as small: a list of 1000 records gets arrow detail 1, a list of
// 1001 gets 0.
constexpr std::size_t DetailLimit = 1000;

// Row k is the unit vector of global axis k, in the same layout as an element's local axes, so
// either table can be indexed by a load's direction.
const double GlobalAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The view's settings and document for one build, with the steps every load family shares.
class LoadDrawing {
public:
    // The view must already have a document, since the pointer is dereferenced here. S is a
    // reference to the live settings, while Size is worked out once and stays fixed for the whole
    // build.
    explicit LoadDrawing(CMainView& view)
        : View(view), Doc(*view.GetDocument()), S(view.Settings), Size(SliderFactor(S.LoadSizeSlider))
    { }

    // While deformed member lines are hidden nothing here is drawn (a NaN scale is not 0).
    bool Hidden() const { return S.HideMemberLinesWhenDeformed != 0 && !(S.DeflectionScale == 0); }

    // The smallest of the three sizes, so that one index is valid in all of them: with 5 cases, 5
    // load sets and 3 visibility flags only cases 0 to 2 are visited.
    int CaseCount() const
    {
        return static_cast<int>(std::min({Doc.LoadCases.size(), Doc.CaseLoads.size(), S.LoadCaseShown.size()}));
    }

    // Sets the case colour; false when the case is hidden.
    bool BeginCase(int i, int transparency, std::size_t familySize)
    {
        // The colour is set before the visibility test, so a hidden case still changes the current
        // colour. That does no harm as long as callers skip the case on false and the next case
        // sets its own.
        double rgba[4] = {1, 1, 1, 1};
        Doc.GetLoadCaseColor(rgba, i);
        // Alpha is written after the colour lookup so that the transparency setting decides it: 30
        // percent transparency gives 0.7.
        rgba[3] = (100 - transparency) / 100.0;
        glColor4dv(rgba);
        if (pqFontLabelBatch* labels = CurrentFontLabelBatch())
            labels->SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        if (!S.LoadCaseShown[i])
            return false;
        // This is a field of the view and outlives the call, so it holds the detail of the last
        // shown case until something resets it.
        View.LoadArrowDetail = familySize > DetailLimit ? 0 : 1;
        return true;
    }

    std::string UnitText(int slot) const
    {
        // An id outside the table gives an empty name instead of reading past the end of
        // UnitNameTable.
        const int32_t id = Doc.Units.UnitIds[slot];
        return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
    }

    // "%g" of the value, with " " and the unit when units are shown; empty without values.
    std::string ValueText(double value, const std::string& unit) const
    {
        // Print skips empty text, so callers need not test the setting. Units are thus never shown
        // without their value here; thermal labels follow their own rule.
        if (!S.ShowLoadValues)
            return {};
        std::string out = pqFormat("%g", value);
        if (S.ShowLoadUnits)
            out += " " + unit;
        return out;
    }

    void Print(int code, const double p[3], const std::string& text) const
    {
        // The text goes in as an argument and not as the format, so a percent sign in a unit name
        // is printed as it is.
        if (!text.empty())
            Font2dPrintf(View.TextFont2d, code, p, "%s", text.c_str());
    }

    // A force along axis k (< 3) or a moment about axis k − 3, labelled code 10 or 18.
    void PointLoad(const double p[3], const double axes[3][3], int direction, double value, double forceScale,
                   double momentScale, double factor, bool detail, const std::string& forceUnit,
                   const std::string& momentUnit) const
    {
        // Directions 0 to 2 are forces along axes 0 to 2, and 3 to 5 are moments about the same
        // axes: direction 4 uses axes[1]. The test keeps the index inside the table.
        if (direction < 0 || direction > 5)
            return;
        // Filled by the symbol routine with the place for the text. The symbol length keeps the
        // sign of the value: -20 at scale 10 with factor 1.5 gives -3. Callers drop zero values
        // beforehand, so the label code only has to tell positive from negative.
        double label[3];
        if (direction < 3)
            pqglForce(label, p, axes[direction], value / forceScale * factor, detail);
        else
            pqglMoment(label, p, axes[direction - 3], value / momentScale * factor);
        Print(value > 0 ? 10 : 18, label, ValueText(value, direction < 3 ? forceUnit : momentUnit));
    }

    double Scale(GraphicScaleIndex k) const { return S.GraphicScales[k]; }

    // References only: an instance must not outlive the view or its document. Each Draw method
    // keeps one on its stack.
    CMainView& View;
    CMainDoc& Doc;
    const ViewSetting& S;
    const double Size;
};

void Position(double out[3], const pqNd& n)
{
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

// The records of one element in an id-sorted load list.
struct IdLess {
    // std::equal_range compares a record with the id in one half of its search and the id with a
    // record in the other, so both argument orders are needed.
    template <class Record>
    bool operator()(const Record& r, int32_t id) const
    {
        return r.Id < id;
    }
    template <class Record>
    bool operator()(int32_t id, const Record& r) const
    {
        return id < r.Id;
    }
};

// Binary search, so the list must be in ascending id order. With ids 3, 5, 5, 8 and id 5 the range
// covers the two middle records; an id without records gives two equal iterators. The iterators
// point into the caller's list and end with any change to it.
template <class Record>
std::pair<typename std::vector<Record>::const_iterator, typename std::vector<Record>::const_iterator> RecordsOf(
    const std::vector<Record>& list, int32_t id)
{
    return std::equal_range(list.begin(), list.end(), id, IdLess {});
}

// The corner arrows and tail edges of surface pressures drawn so far, by node ids, direction
// and length: a uniform pressure on a mesh draws each node's arrow once instead of four times.
class SharedAreaParts {
public:
    // An open table kept at most half full: no node allocated per key (a model of 90,000
    // pressures inserts 720,000 of them, a third of them new).
    explicit SharedAreaParts(std::size_t loads)
    {
        // The size must be a power of two because Insert wraps its index with a bit mask. 300
        // loads need at least 1200 slots and get 2048.
        std::size_t size = 1024;
        while (size < 4 * loads)
            size *= 2;
        Drawn.assign(size, 0);
    }
    // Returns the parts still to draw and marks them as drawn in the same step, so asking twice
    // gives 0 the second time. Bits 0 to 3 stand for the arrows at the corners, bits 4 to 7 for
    // the edges from corner k to the next. A neighbour sharing one edge, with equal direction and
    // length, gets two arrows and three edges.
    unsigned Undrawn(const int32_t nodes[4], const double direction[3], double length)
    {
        unsigned parts = 0;
        for (int k = 0; k < 4; ++k) {
            if (Insert(Key(nodes[k], nodes[k], direction, length)))
                parts |= 1u << k;
            // Neighbouring elements may run along a shared edge in opposite senses. Ordering the
            // ids gives 7-9 and 9-7 the same key, and the modulo closes the loop from corner 3 to
            // corner 0.
            const int32_t a = nodes[k], b = nodes[(k + 1) % 4];
            // The salt separates edges from corners: an edge whose two ends are the same node
            // would otherwise have that corner's key.
            if (Insert(Key(std::min(a, b), std::max(a, b), direction, length) ^ EdgeSalt))
                parts |= 0x10u << k;
        }
        return parts;
    }

private:
    // True when the key was not there yet. Zero marks an empty slot; the key zero itself is kept
    // apart.
    bool Insert(uint64_t key)
    {
        // std::exchange returns the former flag, so the first zero key reports true and later ones
        // false.
        if (key == 0)
            return !std::exchange(HasZero, true);
        // Growing at half load keeps empty slots in the table, and the search below needs one to
        // stop at. With 1024 slots the 512th key still fits; the next insertion doubles the table
        // first.
        if (2 * (Count + 1) > Drawn.size())
            Grow();
        const std::size_t mask = Drawn.size() - 1;
        // Linear probing from a scrambled start, wrapping at the end. Keys are never removed, so
        // the first empty slot proves that the key is absent.
        for (std::size_t i = (key * 0x9e3779b97f4a7c15ull) >> 7 & mask;; i = (i + 1) & mask) {
            if (Drawn[i] == key)
                return false;
            if (Drawn[i] == 0) {
                Drawn[i] = key;
                ++Count;
                return true;
            }
        }
    }
    void Grow()
    {
        // After the swap old holds the former keys and Drawn is the doubled, zeroed table. Every
        // key is inserted again because its slot depends on the table size. Count restarts at 0
        // since Insert counts them anew, and at a quarter full these insertions cannot trigger
        // another Grow.
        std::vector<uint64_t> old(2 * Drawn.size(), 0);
        old.swap(Drawn);
        Count = 0;
        for (uint64_t key : old)
            if (key != 0)
                Insert(key);
    }

    static constexpr uint64_t EdgeSalt = 0x9e3779b97f4a7c15ull;
    // Folds one more value into the hash. The result depends on the order of the values, which is
    // why edge ids are sorted before they get here. Unsigned overflow wraps by definition.
    static uint64_t Mix(uint64_t h, uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h * 0xff51afd7ed558ccdull;
    }
    // Doubles are hashed by their bits, so only exactly equal directions and lengths match; 0.0
    // and -0.0 count as different, which merely draws a part twice. The casts to uint32_t keep a
    // negative id from spreading its sign into the upper half.
    static uint64_t Key(int32_t a, int32_t b, const double d[3], double length)
    {
        uint64_t h = Mix(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
        for (double v : {d[0], d[1], d[2], length}) {
            uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = Mix(h, bits);
        }
        return h;
    }
    // Zero means an empty slot, and the size is a power of two throughout. Count leaves out the
    // zero key, which only HasZero records.
    std::vector<uint64_t> Drawn;
    std::size_t Count = 0;
    bool HasZero = false;
};

}  // namespace

void CMainView::DrawNodalLoads(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    if (d.Hidden())
        return;
    const std::string force = d.UnitText(UnitForce), moment = d.UnitText(UnitMoment);
    // Entries of LoadKindShown as used in this file: 0 nodal loads, 1 member point loads, 2 member
    // line loads, 3 surface loads, 4 masses, 5 area loads, 6 thermal loads.
    if (Settings.LoadKindShown[0]) {
        for (int i = 0; i < d.CaseCount(); ++i) {
            const auto& loads = GetDocument()->CaseLoads[i].NodalLoads;
            if (!d.BeginCase(i, Settings.LoadTransparency, loads.size()))
                continue;
            // Declared inside the case loop so that it ends before the next case changes the
            // colour.
            pqglLineBatch batch;
            for (const pqNdLoad& l : loads) {
                if (l.Value == 0)
                    continue;
                pqNd n;
                FindNodeById(n, DeformedNodes, l.Id, true);
                if (IsRecordFrozen(n))
                    continue;
                double p[3];
                Position(p, n);
                d.PointLoad(p, GlobalAxes, l.Direction, l.Value, d.Scale(ForceScale), d.Scale(MomentScale), d.Size,
                            LoadArrowDetail, force, moment);
            }
        }
    }

    // Masses belong to no load case, so they take a table colour, and the arrow detail left by the
    // last case is reset.
    SetTableColor(ColorMass);
    LoadArrowDetail = 0;
    if (!Settings.LoadKindShown[4])
        return;
    // Mass units are built from force and length: with kN and m the texts are kN-sec^2/m for
    // translation and kN-sec^2-m for rotation.
    const std::string length = d.UnitText(UnitLength);
    // Masses are drawn at their own scales: the slider leaves them alone.
    pqglLineBatch batch;
    for (const pqNdLoad& m : GetDocument()->Masses) {
        if (m.Value == 0)
            continue;
        pqNd n;
        FindNodeById(n, DeformedNodes, m.Id, true);
        if (IsRecordFrozen(n))
            continue;
        double p[3];
        Position(p, n);
        d.PointLoad(p, GlobalAxes, m.Direction, m.Value, d.Scale(MassScale), d.Scale(RotationalMassScale), 1.0, false,
                    force + "-sec^2/" + length, force + "-sec^2-" + length);
    }
}

void CMainView::DrawMemberLoads(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden() || !(Settings.LoadKindShown[1] || Settings.LoadKindShown[2]))
        return;
    const std::string force = d.UnitText(UnitForce), moment = d.UnitText(UnitMoment),
                      lineForce = d.UnitText(UnitLinearForce), lineMoment = d.UnitText(UnitLinearMoment);
    const double m = d.Size;
    // Case by case, so that each case's symbols go to GL as one block in its colour.
    for (int i = 0; i < d.CaseCount(); ++i) {
        const pqCaseLoad& c = doc->CaseLoads[i];
        // A case without member loads is skipped before its colour is set. The longer of the two
        // lists decides the arrow detail for both.
        if ((c.PointLoads.empty() && c.LineLoads.empty())
            || !d.BeginCase(i, Settings.LoadTransparency, std::max(c.PointLoads.size(), c.LineLoads.size())))
            continue;
        pqglLineBatch batch;
        for (const pqBm& b : doc->Beams) {
            if (IsRecordFrozen(b))
                continue;
            const auto points = RecordsOf(c.PointLoads, b.Id);
            const auto lines = RecordsOf(c.LineLoads, b.Id);
            if (points.first == points.second && lines.first == lines.second)
                continue;
            pqBmEx ex;
            // Length and local axes are derived from the document, whereas the end points below
            // come from DeformedNodes, so the symbols sit on the member line as displayed.
            CpqBmGroup::GetBeamEx(ex, b, *doc, 1);
            pqNd ends[2];
            FindBeamNodes(ends, DeformedNodes, b);
            double n1[3], n2[3];
            Position(n1, ends[0]);
            Position(n2, ends[1]);
            const double L = ex.Length;
            // Turns a load position into a fraction of the member: an absolute 2 on a length of 8
            // becomes 0.25, and a relative distance passes unchanged. A member of zero length puts
            // the load at its start instead of dividing by zero.
            auto at = [&](double distance, int type) {
                if (!pqIsAbsoluteDistance(type))
                    return distance;
                return L > 0 ? distance / L : 0.0;
            };
            // Projected loads act along the global axes; only their intensity is per projected
            // length.
            auto axesOf = [&](int coord) -> const double(*)[3] { return coord == COORD_LOCAL ? ex.Axes : GlobalAxes; };
            if (Settings.LoadKindShown[1])
                for (auto it = points.first; it != points.second; ++it) {
                    if (it->Value == 0)
                        continue;
                    double p[3];
                    pt_interpolate(p, n1, n2, at(it->Distance, it->DistanceType));
                    d.PointLoad(p, axesOf(it->CoordSystem), it->Direction, it->Value, d.Scale(ForceScale),
                                d.Scale(MomentScale), m, LoadArrowDetail, force, moment);
                }
            if (!Settings.LoadKindShown[2])
                continue;
            for (auto it = lines.first; it != lines.second; ++it) {
                const double v1 = it->Value[0], v2 = it->Value[1];
                const int k = it->Direction;
                // One end may be zero: a triangular load from 0 to 5 is drawn, and only a load
                // that is zero at both ends is dropped.
                if ((v1 == 0 && v2 == 0) || k < 0 || k > 5)
                    continue;
                double p1[3], p2[3], out1[3], out2[3];
                pt_interpolate(p1, n1, n2, at(it->Distance[0], it->DistanceType));
                pt_interpolate(p2, n1, n2, at(it->Distance[1], it->DistanceType));
                const double(*axes)[3] = axesOf(it->CoordSystem);
                std::string unit;
                if (k < 3) {
                    const double s = d.Scale(LineForceScale);
                    pqglLnForce(out1, out2, p1, p2, axes[k], v1 / s * m, v2 / s * m, Settings.LineLoadStyle,
                                LoadArrowDetail);
                    unit = lineForce;
                } else {
                    const double s = d.Scale(LineMomentScale);
                    pqglLnMoment(out1, out2, p1, p2, axes[k - 3], v1 / s * m, v2 / s * m, Settings.LineLoadStyle);
                    unit = lineMoment;
                }
                // Unequal ends get a label each, except an end that is zero. Equal ends get one
                // label halfway; the value cannot be zero there, because that case was skipped
                // above.
                if (v1 != v2) {
                    if (v1 != 0)
                        d.Print(v1 > 0 ? 12 : 20, out1, d.ValueText(v1, unit));
                    if (v2 != 0)
                        d.Print(v2 > 0 ? 9 : 17, out2, d.ValueText(v2, unit));
                } else {
                    double mid[3];
                    pt_interpolate(mid, out1, out2, 0.5);
                    d.Print(v1 > 0 ? 10 : 18, mid, d.ValueText(v1, unit));
                }
            }
        }
    }
}

void CMainView::DrawShellSurfaceLoads(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden() || !Settings.LoadKindShown[3])
        return;
    const std::string unit = d.UnitText(UnitPressure);
    for (int i = 0; i < d.CaseCount(); ++i) {
        const auto& all = doc->CaseLoads[i].Shell4Loads;
        if (all.empty() || !d.BeginCase(i, Settings.LoadTransparency, all.size()))
            continue;
        pqglLineBatch batch;
        // One set per case: arrows drawn for one case must not suppress the same arrows in the
        // colour of another.
        SharedAreaParts shared(all.size());
        for (const pqShell4& e : doc->Shell4s) {
            if (IsRecordFrozen(e))
                continue;
            const auto loads = RecordsOf(all, e.Id);
            if (loads.first == loads.second)
                continue;
            pqNd corners[4], own[4];
            double c[4][3];
            FindShell4Nodes(corners, DeformedNodes, e);
            for (int k = 0; k < 4; ++k)
                Position(c[k], corners[k]);
            // The local axes come from the undeformed nodes, so the load direction does not swing
            // with the deflection scale, while the arrows start at the displaced corners.
            FindShell4Nodes(own, doc->Nodes, e);
            pqLocalAxes local;
            CpqShell4Group::GetLocalAxis(local, own[0], own[1], own[2], own[3], e.Angle);
            for (auto it = loads.first; it != loads.second; ++it) {
                if (it->Value == 0 || it->Direction < 0 || it->Direction > 2)
                    continue;
                const double(*axes)[3] = it->CoordSystem == COORD_LOCAL ? local : GlobalAxes;
                double out[4][3], label[3];
                // The signed length is also part of the sharing key, so elements with different
                // pressures keep their own arrows at common nodes.
                const double length = it->Value / d.Scale(AreaLoadScale) * d.Size;
                pqglAreaForce(out, c, axes[it->Direction], length, LoadArrowDetail,
                              shared.Undrawn(e.Nodes, axes[it->Direction], length));
                // The label is placed for every load, even when neighbours have already drawn all
                // of its arrows.
                PointCentroid(out, 4, label);
                d.Print(34, label, d.ValueText(it->Value, unit));
            }
        }
    }
}

void CMainView::DrawThermalLoads(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden() || !Settings.LoadKindShown[6])
        return;
    const std::string unit = d.UnitText(UnitTemperature);
    auto text = [&](double value) {
        // The bare T marks a loaded element even when values are off. Value and unit are switched
        // separately: 25 with unit C gives "T 25 C", "T 25", "T C" or "T".
        std::string t = "T";
        if (Settings.ShowLoadValues)
            t += " " + pqFormat("%g", value);
        if (Settings.ShowLoadUnits)
            t += " " + unit;
        return t;
    };
    // One element family: its records in every shown case, at the anchor the element gives.
    auto family = [&](const auto& elements, auto listOf, auto anchorOf) {
        for (const auto& e : elements) {
            if (IsRecordFrozen(e))
                continue;
            for (int i = 0; i < d.CaseCount(); ++i) {
                const auto& all = listOf(doc->CaseLoads[i]);
                const auto loads = RecordsOf(all, e.Id);
                if (loads.first == loads.second || !d.BeginCase(i, Settings.LoadTransparency, all.size()))
                    continue;
                double p[3];
                anchorOf(e, p);
                for (auto it = loads.first; it != loads.second; ++it)
                    if (it->Temperature != 0)
                        d.Print(it->Temperature > 0 ? 10 : 18, p, text(it->Temperature));
            }
        }
    };
    family(
        doc->Beams, [](const pqCaseLoad& c) -> const auto& { return c.MemberThermalLoads; },
        [&](const pqBm& b, double p[3]) {
            pqNd n[2];
            FindBeamNodes(n, DeformedNodes, b);
            NodeCentroid(n, 2, p);
        });
    family(
        doc->Shell4s, [](const pqCaseLoad& c) -> const auto& { return c.Shell4ThermalLoads; },
        [&](const pqShell4& s, double p[3]) {
            pqNd n[4];
            FindShell4Nodes(n, DeformedNodes, s);
            NodeCentroid(n, 4, p);
        });
    family(
        doc->Bricks, [](const pqCaseLoad& c) -> const auto& { return c.BrickThermalLoads; },
        [&](const pqBrick& h, double p[3]) {
            pqNd n[8];
            FindBrickNodes(n, DeformedNodes, h);
            NodeCentroid(n, 8, p);
        });
}

void CMainView::DrawAreaLoads(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden() || !Settings.LoadKindShown[5])
        return;
    const std::string unit = d.UnitText(UnitPressure);
    // Load points into the case's AreaLoads, which must stay unchanged until the labels are done.
    struct Drawn {
        const pqAreaload* Load;
        double Corners[4][3];
    };
    std::vector<Drawn> drawn;
    for (int i = 0; i < d.CaseCount(); ++i) {
        const auto& loads = doc->CaseLoads[i].AreaLoads;
        if (!d.BeginCase(i, Settings.AreaLoadTransparency, loads.size()))
            continue;
        // Lookups before drawing, so that a missing node leaves no block open.
        drawn.clear();
        for (const pqAreaload& a : loads) {
            Drawn q {&a, {}};
            bool allFrozen = true;
            for (int k = 0; k < 4; ++k) {
                pqNd n;
                FindNodeById(n, DeformedNodes, a.Nodes[k], true);
                // A load disappears only when all four of its nodes are frozen; one unfrozen
                // corner keeps it on show.
                allFrozen = allFrozen && IsRecordFrozen(n);
                Position(q.Corners[k], n);
            }
            if (!allFrozen)
                drawn.push_back(q);
        }
        for (const Drawn& q : drawn)
            pqglQuad(q.Corners[0], q.Corners[1], q.Corners[2], q.Corners[3], Settings.AreaLoadRatio);

        // Labels in the complement of the case colour, over everything.
        double rgb[4] = {1, 1, 1, (100 - Settings.AreaLoadTransparency) / 100.0};
        doc->GetLoadCaseColor(rgb, i);
        // The colour lookup was given the whole array, so alpha is set once more. Only the three
        // colour parts are inverted: 1, 0.2, 0 becomes 0, 0.8, 1.
        rgb[3] = (100 - Settings.AreaLoadTransparency) / 100.0;
        for (int k = 0; k < 3; ++k)
            rgb[k] = 1 - rgb[k];
        glColor4dv(rgb);
        glDisable(GL_DEPTH_TEST);
        if (Settings.ShowLoadValues)
            for (const Drawn& q : drawn) {
                const pqAreaload& a = *q.Load;
                double p[3];
                PointCentroid(q.Corners, 4, p);
                const std::string value = pqFormat("%g", a.Value);
                std::string first = std::string("F") + NameAt(DofNames, DofNameCount, a.Direction) + " = " + value;
                if (Settings.ShowLoadUnits)
                    first += " " + unit;
                d.Print(34, p, first);
                d.Print(66, p,
                        std::string(NameAt(CoordinateTypeNames, CoordinateTypeNameCount, a.CoordSystem)) + ", "
                            + NameAt(AreaLoadDistributionNames, AreaLoadDistributionNameCount, a.Distribution));
            }
        glEnable(GL_DEPTH_TEST);
    }
}

void CMainView::DrawReleases(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden())
        return;
    SetTableColor(ColorRelease);
    pqglLineBatch batch;
    for (const pqBm& b : doc->Beams) {
        if (IsRecordFrozen(b))
            continue;
        pqBmEx ex;
        CpqBmGroup::GetBeamEx(ex, b, *doc, 1);
        // Release data and axes both come from GetBeamEx, so it has to run before a member can be
        // passed over.
        if (!ex.HasRelease)
            continue;
        pqNd ends[2];
        FindBeamNodes(ends, DeformedNodes, b);
        double n1[3], n2[3];
        Position(n1, ends[0]);
        Position(n2, ends[1]);
        pqglRelease(&ex.Release, n1, n2, ex.Axes, Settings.GraphicScales[ReleaseSymbolSize]);
    }
}

void CMainView::DrawDiaphragms(GLuint name)
{
    pqglListScope list(name);
    LoadDrawing d(*this);
    CMainDoc* doc = GetDocument();
    if (d.Hidden() || !Settings.ShowDiaphragms)
        return;
    COLORREF c = doc->ColorTable[ColorDiaphragm];
    // A diaphragm colour equal to table entry 0 is replaced by its complement, black by white for
    // example. The inversion also sets the unused top byte, which the masks below ignore. Red is
    // the lowest byte of a COLORREF.
    if (c == doc->ColorTable[0])
        c = ~c;
    glColor4d((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 0.5);
    std::vector<pqNd> nodes;
    for (const pqDiaphragm& f : doc->Diaphragms) {
        double q[4][3];
        if (f.Type == DIAPHRAGM_GENERIC) {
            bool allFrozen = true;
            for (int k = 0; k < 4; ++k) {
                pqNd n;
                FindNodeById(n, DeformedNodes, f.Nodes[k], true);
                allFrozen = allFrozen && IsRecordFrozen(n);
                Position(q[k], n);
            }
            if (!allFrozen)
                pqglQuad(q[0], q[1], q[2], q[3], 1.0);
            continue;
        }
        pqNd reference;
        // Starts out of range so that an axis left unset is rejected by the test below.
        int axis = -1;
        doc->GetRegularDiaphragmNodes(nodes, reference, axis, f);
        if (nodes.empty() || axis < 0 || axis > 2
            || std::all_of(nodes.begin(), nodes.end(), [](const pqNd& n) { return IsRecordFrozen(n); }))
            continue;
        // The two axes in the diaphragm's plane, taken cyclically: axis 2 gives 0 and 1, axis 1
        // gives 2 and 0.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        auto coord = [](const pqNd& n, int k) { return k == 0 ? n.x : k == 1 ? n.y : n.z; };
        double lo[3], hi[3];
        // Bounding rectangle of the nodes in the plane. The list is known not to be empty, so
        // front() is valid; lo and hi stay unset for the normal axis and are not read there.
        for (int k : {a, b}) {
            lo[k] = hi[k] = coord(nodes.front(), k);
            for (const pqNd& n : nodes) {
                lo[k] = std::min(lo[k], coord(n, k));
                hi[k] = std::max(hi[k], coord(n, k));
            }
        }
        const double level = coord(reference, axis);
        // The corners go round the rectangle so that the quad does not cross itself. Nodes
        // spanning 0 to 6 in x and 0 to 4 in y, with the reference at z 3, give a 6 by 4 quad at
        // height 3.
        const double corner[4][2] = {{lo[a], lo[b]}, {hi[a], lo[b]}, {hi[a], hi[b]}, {lo[a], hi[b]}};
        for (int k = 0; k < 4; ++k) {
            q[k][axis] = level;
            q[k][a] = corner[k][0];
            q[k][b] = corner[k][1];
        }
        pqglQuad(q[0], q[1], q[2], q[3], 1.0);
    }
}

// Runs between glBegin(GL_LINES) and glEnd, so it may only emit vertices, and always in pairs; a
// single odd vertex would shift the segments of all curves after it in the block.
void CMainView::DrawMeshCurve(const pqMeshCurve& curve)
{
    const pqMesh& mesh = GetDocument()->MeshModel;
    double p[3][3];
    const std::size_t need = curve.Type == MESH_CURVE_LINE ? 2 : curve.Type == MESH_CURVE_ARC ? 3 : 0;
    if (need == 0 || curve.PointIds.size() < need)
        return;
    for (std::size_t k = 0; k < need; ++k) {
        // Points are keyed by text, id 12 as "P12". All of them are found before the first vertex
        // goes out, so a missing point drops the whole curve and not half a segment.
        auto it = mesh.PointMap.find("P" + std::to_string(curve.PointIds[k]));
        if (it == mesh.PointMap.end())
            return;
        p[k][0] = it->second.x;
        p[k][1] = it->second.y;
        p[k][2] = it->second.z;
    }
    if (curve.Type == MESH_CURVE_LINE) {
        glVertex3dv(p[0]);
        glVertex3dv(p[1]);
        return;
    }
    std::vector<pqArc::Point> polyline;
    pqArc(p[0], p[1], p[2]).calculateArcPoints(polyline, 50);
    // GL_LINES needs inner points twice: 4 points make 3 segments and 6 vertices. Writing the test
    // as k + 1 keeps an empty polyline from wrapping around below zero.
    for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
        glVertex3dv(polyline[k].data());
        glVertex3dv(polyline[k + 1].data());
    }
}

void CMainView::DrawMeshModel(GLuint name)
{
    pqglListScope list(name);
    if (!Settings.ShowMeshModel)
        return;
    const pqMesh& mesh = GetDocument()->MeshModel;
    // Names without an entry in CurveMap are skipped, so a region with a missing curve still shows
    // the rest.
    auto curves = [&](const std::vector<std::string>& names) {
        for (const std::string& n : names)
            if (auto it = mesh.CurveMap.find(n); it != mesh.CurveMap.end())
                DrawMeshCurve(it->second);
    };
    // The first pass draws the active regions and the second the inactive ones, so each colour is
    // set once and outside glBegin.
    for (int pass = 0; pass < 2; ++pass) {
        SetTableColor(pass ? ColorInactiveMesh : ColorMesh);
        for (const auto& [id, r] : mesh.RegionMap) {
            if ((r.MeshInactive != 0) != (pass == 1))
                continue;
            glBegin(GL_LINES);
            curves(r.BoundaryCurves);
            for (const auto& [treeId, t] : r.Trees)
                curves(t.CurveNames);
            for (const auto& [holeId, h] : r.Holes)
                curves(h.CurveNames);
            glEnd();
        }
        // Points need a loop of their own, or at least a block of their own, because one glBegin
        // block holds a single primitive type.
        for (const auto& [id, r] : mesh.RegionMap) {
            if ((r.MeshInactive != 0) != (pass == 1))
                continue;
            glBegin(GL_POINTS);
            for (const pqMeshInternalPoint& p : r.InternalPoints)
                glVertex3d(p.x, p.y, p.z);
            glEnd();
        }
    }
}
