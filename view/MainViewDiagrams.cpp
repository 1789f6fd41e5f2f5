// The member result diagrams: force and moment diagrams along the members, filled and labelled,
// and the deflected member curves with their largest deflections.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "framework/core/Registry.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqNumerics.h"
#include "view/DiagramLabels.h"
#include "view/MainView.h"
#include "view/Preferences.h"
#include "view/ViewFormat.h"

namespace {

// These are positions in the document's ColorTable, read through TableColour: 18 for force
// diagrams, 19 for moment diagrams and 20 for deflected curves.
constexpr int ColorShearDiagram = 18, ColorMomentDiagram = 19, ColorDeflectionDiagram = 20;

// An id outside the unit table gives 1.0, so an unknown unit leaves a value unscaled and never
// causes an index outside the table.
double UnitFactor(int32_t id)
{
    return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0;
}

// The point at relative position x from a to b, moved 'offset' along 'direction'.
void StationPoint(double out[3], const pqNd& a, const pqNd& b, double x, const double direction[3], double offset)
{
    out[0] = a.x + x * (b.x - a.x) + offset * direction[0];
    out[1] = a.y + x * (b.y - a.y) + offset * direction[1];
    out[2] = a.z + x * (b.z - a.z) + offset * direction[2];
}

// Appends three doubles to a flat array. LineStrip and TessellatePolygon step through it by three,
// so points must go in whole.
void Vertex(std::vector<double>& xyz, const double p[3])
{
    xyz.insert(xyz.end(), {p[0], p[1], p[2]});
}

void LineStrip(const std::vector<double>& xyz)
{
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        glVertex3dv(&xyz[i]);
    glEnd();
}

// Inactive and frozen members are never drawn with results.
bool IsDrawnWithResults(const pqBm& beam)
{
    return beam.Inactive == 0 && !IsRecordFrozen(beam);
}

using TessCallback = void (*)();

// One polygon through the GLU tessellator: begin, vertex and end go straight to GL (and so
// into the list being compiled). The tessellator keeps the vertex pointers until the polygon
// ends; it never writes them.
void TessellatePolygon(std::vector<double>& xyz)
{
    // GLU returns null when it cannot allocate a tessellator; the polygon is then left out and the
    // outline is still drawn.
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(glBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(glVertex3dv));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(glEnd));
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    // The first pointer gives the tessellator the position, the second is the data it hands back
    // to the vertex callback. Both are the same three doubles, which is what glVertex3dv expects,
    // so xyz must not be resized before gluTessEndPolygon.
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        gluTessVertex(tess, &xyz[i], &xyz[i]);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

}  // namespace

// Splits a table colour into components from 0 to 1, with red in the lowest byte. A colour equal
// to entry 0 is inverted so that the two differ: if both are 0x00FFFFFF, the result is 0, 0, 0,
// since the high byte is masked away. The entry is not range-checked, so callers must pass a valid
// one.
void CMainView::TableColour(int entry, double rgb[3]) const
{
    const CMainDoc* doc = GetDocument();
    COLORREF c = doc->ColorTable[entry];
    if (c == doc->ColorTable[0])
        c = ~c;
    rgb[0] = (c & 0xFF) / 255.0;
    rgb[1] = ((c >> 8) & 0xFF) / 255.0;
    rgb[2] = ((c >> 16) & 0xFF) / 255.0;
}

// Rounds to the document's own round-off setting. The diagram labels test this rounded value, so a
// result that rounds to zero gets no label there.
double CMainView::RoundResult(double value) const
{
    return round_off(value, GetDocument()->DataOptions.RoundOffValue);
}

// The slot selects both the precision and the unit id, so number and unit stay matched. An id
// outside the name table adds no name, but the space and the suffix are still appended.
std::string CMainView::ResultValueText(double value, int slot, bool withUnit, const char* unitSuffix) const
{
    const pqUnit& units = GetDocument()->Units;
    std::string text = FormatValueText(value, units.UnitPrecisions[slot]);
    if (withUnit) {
        const int32_t id = units.UnitIds[slot];
        text += " ";
        text += id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
        text += unitSuffix;
    }
    return text;
}

// Each drawn member becomes one line strip: member end, one offset point per station, other end.
// The fill goes in before the outline, and label texts are collected on the way and printed after
// the last member.
void CMainView::DrawShearMomentDiagrams(GLuint name)
{
    pqglListScope list(name);
    CMainDoc* doc = GetDocument();
    if (doc->CombinationResults.empty())
        return;
    // The stored index may exceed the results now present, so it is clamped and written back:
    // index 5 with three combinations becomes 2. The empty check must come first, because clamp
    // needs an upper bound that is not below the lower one.
    Settings.ResultCombinationIndex =
        std::clamp(Settings.ResultCombinationIndex, 0, static_cast<int>(doc->CombinationResults.size()) - 1);
    const auto& forces = doc->CombinationResults[Settings.ResultCombinationIndex].MemberForces;
    const int component = Settings.DiagramComponent;
    // A component outside the six (a hand-edited file) has no station value to draw.
    if (forces.empty() || Settings.DiagramScope == 2 || component < 0 || component > 5)
        return;
    if (Settings.HideMemberLinesWhenDeformed && !(Settings.DeflectionScale == 0))
        return;

    // Components 0 to 2 are forces and 3 to 5 are moments; this choice decides scale, colour and
    // unit slot below.
    const bool isForce = component < 3;
    // Moments are drawn on the side opposite to forces of the same sign.
    const double h =
        isForce ? 1 / Settings.GraphicScales[ForceDiagramScale] : -1 / Settings.GraphicScales[MomentDiagramScale];
    // H turns a result value into an offset in model coordinates. It keeps the sign of h, so
    // moments flip sides here and nowhere else.
    const double H = h * SliderFactor(Settings.DiagramSizeSlider) * AnimationFactor;
    const bool alongZ = component == 2 || component == 4;
    const int slot = isForce ? UNIT_FORCE : UNIT_MOMENT;

    double colour[3];
    TableColour(isForce ? ColorShearDiagram : ColorMomentDiagram, colour);
    glColor3dv(colour);
    const Registry registry;
    const bool fill = registry.GetInt("Preferences", "FillMomentAndShearDiagrams", 1) != 0;
    // The preference holds transparency while GL wants opacity: 0.25 gives an alpha of 0.75. Full
    // transparency is stored as -1, which FillMomentShearDiagram takes as "do not fill".
    const double t = ReadRealPreference(registry, "MomentAndShearFillTransparency", "0.5");
    DiagramFillAlpha = std::fabs(t - 1) <= 5e-7 ? -1 : std::clamp(1 - t, 0.0, 1.0);

    const bool zUp = doc->VerticalAxis != 0;
    pqNd docNodes[2], ends[2];
    pqBmVMD record;
    std::vector<double> line;
    std::vector<DiagramFillPoint> fillPoints;
    DiagramLabels labels;
    for (const pqBm& beam : doc->Beams) {
        if (!IsDrawnWithResults(beam) || (Settings.DiagramScope == 1 && !IsRecordSelected(beam)))
            continue;
        // The axes come from the undeformed document nodes, while the diagram's ends below come
        // from DeformedNodes. The diagram therefore follows the displaced member but keeps its
        // original offset direction.
        FindBeamNodes(docNodes, doc->Nodes, beam);
        pqLocalAxes axes;
        CpqBmGroup::GetLocalAxis(axes, docNodes[0], docNodes[1], beam.Beta, zUp);
        const double* direction = axes[alongZ ? 2 : 1];
        FindBeamNodes(ends, DeformedNodes, beam);
        FindRecordById(record, forces, beam.Id);
        const auto& stations = record.Stations;
        // Without stations there is no diagram to draw or label.
        if (stations.empty())
            continue;

        const int n = static_cast<int>(stations.size());
        int J = 0, I = 0;
        // Values[0] of a station is its relative position along the member, so the six components
        // start at index 1.
        double largest = stations[0].Values[component + 1], smallest = largest;
        line.clear();
        const double start[3] = {ends[0].x, ends[0].y, ends[0].z};
        const double end[3] = {ends[1].x, ends[1].y, ends[1].z};
        // The strip starts and ends on the member itself. The matching fill points carry the value
        // 0, which gives the fill its first and last boundary.
        Vertex(line, start);
        if (fill)
            fillPoints.push_back({{start[0], start[1], start[2]}, 0});
        for (int i = 0; i < n; ++i) {
            const double value = stations[i].Values[component + 1];
            double p[3];
            StationPoint(p, ends[0], ends[1], stations[i].Values[0], direction, H * value);
            Vertex(line, p);
            if (fill)
                fillPoints.push_back({{p[0], p[1], p[2]}, value});
            if (value > largest)
                largest = value, J = i;
            if (value < smallest)
                smallest = value, I = i;
        }
        Vertex(line, end);
        if (fill) {
            fillPoints.push_back({{end[0], end[1], end[2]}, 0});
            FillMomentShearDiagram(fillPoints, colour);
        }
        LineStrip(line);

        if (!Settings.ShowDiagramValues)
            continue;
        // For moments a negative value counts as positive, matching the sign flip in h, so the
        // label code follows the side on which the diagram is drawn.
        auto positive = [&](double v) { return isForce ? v > 0 : v < 0; };
        auto label = [&](double value, const double* p, int codePositive, int codeOther) {
            const double rounded = RoundResult(value);
            if (rounded == 0)
                return;
            const std::string text = ResultValueText(rounded, slot, Settings.ShowDiagramUnits != 0);
            labels.Add(text, positive(value) ? codePositive : codeOther, p);
        };
        // Vertex 0 is the member end, so station i starts at double 3 * (i + 1); station 2 starts
        // at index 9.
        auto stationPoint = [&](int i) { return &line[3 * (i + 1)]; };
        // No station lies above or below the first one, so one label at mid-length stands for the
        // whole member.
        if (J == 0 && I == 0) {
            const double value = stations[0].Values[component + 1];
            double mid[3];
            StationPoint(mid, ends[0], ends[1], 0.5, direction, value * H);
            label(value, mid, 18, 10);
            continue;
        }
        const bool centred = Settings.CentreEndValues != 0;
        label(stations[0].Values[component + 1], stationPoint(0), centred ? 18 : 20, centred ? 10 : 12);
        label(stations[n - 1].Values[component + 1], stationPoint(n - 1), centred ? 18 : 17, centred ? 10 : 9);
        // Extremes at the first or last station already have their end label; only interior ones
        // are added.
        if (J != 0 && J != n - 1)
            label(largest, stationPoint(J), 18, 10);
        if (I != 0 && I != n - 1)
            label(smallest, stationPoint(I), 18, 10);
    }
    glColor3dv(colour);
    labels.Print(TextFont2d);
}

// Fills the area between diagram and member, one polygon for each stretch between zeros. It
// empties the points on both ways out, because the caller reuses the vector for the next member.
void CMainView::FillMomentShearDiagram(std::vector<DiagramFillPoint>& points, const double colour[3])
{
    if (points.size() < 3 || DiagramFillAlpha < 0) {
        points.clear();
        return;
    }
    // Zero crossings, so that each piece lies on one side of the member axis.
    std::vector<DiagramFillPoint> entries;
    entries.reserve(2 * points.size());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const DiagramFillPoint& a = points[i];
        const DiagramFillPoint& b = points[i + 1];
        entries.push_back(a);
        // The product is negative only for a true change of sign; a point that is exactly zero
        // already serves as a boundary. Between 6 and -2, f is 6 / 8 = 0.75, the place where the
        // straight line meets the member axis.
        if (a.Value * b.Value < 0) {
            const double f = std::fabs(a.Value) / (std::fabs(a.Value) + std::fabs(b.Value));
            DiagramFillPoint zero {{}, 0};
            for (int k = 0; k < 3; ++k)
                zero.Point[k] = a.Point[k] + f * (b.Point[k] - a.Point[k]);
            entries.push_back(zero);
        }
    }
    entries.push_back(points.back());
    points.clear();

    std::vector<std::size_t> zeros;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Value == 0)
            zeros.push_back(i);
    glColor4d(colour[0], colour[1], colour[2], DiagramFillAlpha);
    std::vector<double> xyz;
    // Neighbouring zeros bound each piece and belong to both sides. Zeros at entries 0 and 4 give
    // a polygon of five points, while zeros at 4 and 5 give only two and enclose no area.
    for (std::size_t z = 0; z + 1 < zeros.size(); ++z) {
        if (zeros[z + 1] - zeros[z] + 1 < 3)
            continue;
        xyz.clear();
        for (std::size_t i = zeros[z]; i <= zeros[z + 1]; ++i)
            xyz.insert(xyz.end(), entries[i].Point, entries[i].Point + 3);
        TessellatePolygon(xyz);
    }
    // The outline is drawn right after the fill, so the colour must be opaque again.
    glColor4d(colour[0], colour[1], colour[2], 1);
}

// Draws one curve per active member from the chosen combination's stations, then prints the
// collected labels. A zero scale or curve type 0 draws nothing. With unit factors of 0.001 for
// translation and 1 for length, a DeflectionScale of 100 multiplies displacements by 0.1 before
// the animation factor.
void CMainView::DrawDeflectionDiagram(GLuint name)
{
    pqglListScope list(name);
    CMainDoc* doc = GetDocument();
    if (doc->CombinationResults.empty())
        return;
    Settings.ResultCombinationIndex =
        std::clamp(Settings.ResultCombinationIndex, 0, static_cast<int>(doc->CombinationResults.size()) - 1);
    const auto& forces = doc->CombinationResults[Settings.ResultCombinationIndex].MemberForces;
    if (forces.empty() || Settings.DeflectionScale == 0 || Settings.DeflectionCurve == 0)
        return;

    double colour[3];
    TableColour(ColorDeflectionDiagram, colour);
    glColor3dv(colour);
    const int32_t* units = doc->Units.UnitIds;
    // Displacements in the length unit of the coordinates.
    const double scale = UnitFactor(units[UNIT_TRANSLATION]) / UnitFactor(units[UNIT_LENGTH]) * Settings.DeflectionScale
                         * AnimationFactor;

    pqBmVMD record;
    std::vector<CurvePoint> curve;
    DiagramLabels labels;
    for (const pqBm& beam : doc->Beams) {
        if (!IsDrawnWithResults(beam))
            continue;
        FindRecordById(record, forces, beam.Id);
        // The curve, indices and extreme are reset for each member, so nothing from the previous
        // one can reach this member's line or label.
        curve.clear();
        int first = 0, last = 0, extremeIndex = 0;
        double extreme = 0, direction[3] = {0, 0, 0};
        ComputeDeflectedMemberCurve(curve, first, last, extremeIndex, extreme, direction, record, beam, scale);
        glBegin(GL_LINE_STRIP);
        for (const CurvePoint& p : curve)
            glVertex3dv(p.data());
        glEnd();

        // Curve point i + 1 is station i: label only a largest deflection inside the member.
        const int stations = static_cast<int>(record.Stations.size());
        // The last test keeps the index inside the curve before the point is read for the label.
        if (Settings.ShowDeflectionValue && extremeIndex != 0 && extremeIndex != stations
            && extremeIndex < static_cast<int>(curve.size())) {
            const std::string text =
                ResultValueText(RoundResult(extreme), UNIT_TRANSLATION, Settings.ShowDeflectionUnit != 0);
            labels.Add(text, 10, curve[extremeIndex].data());
        }
    }
    labels.Print(TextFont2d);
}
