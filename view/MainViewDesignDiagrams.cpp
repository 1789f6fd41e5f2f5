// Member design results along the members: the concrete envelopes (moment, shear, required
// reinforcement) and the check colours of steel and concrete members.
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqText.h"
#include "view/DiagramLabels.h"
#include "view/MainView.h"
#include "view/ViewFormat.h"

namespace {

// Pass 0 draws the minima in the first colour and pass 1 the maxima in the second.
constexpr int ColorEnvelopeMinimum = 45, ColorEnvelopeMaximum = 46;
constexpr double CheckBlue[3] = {0, 0, 1}, CheckRed[3] = {1, 0, 0};

// ConcreteEnvelopeItem values.
enum EnvelopeItem { ENVELOPE_MOMENT = 0, ENVELOPE_SHEAR = 1, ENVELOPE_FLEXURAL_STEEL = 2, ENVELOPE_SHEAR_STEEL = 3 };

double UnitFactor(int32_t id)
{
    // An id outside the table gives factor 1, which leaves the value as it is and keeps the array
    // access in bounds.
    return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0;
}

bool IsDrawnWithResults(const pqBm& beam)
{
    return beam.Inactive == 0 && !IsRecordFrozen(beam);
}

bool HasMemberForces(const CMainDoc& doc)
{
    // Looks at the first combination only, as a sign that an analysis has been run. The test for
    // an empty list has to come first for element 0 to exist.
    return !doc.CombinationResults.empty() && !doc.CombinationResults[0].MemberForces.empty();
}

bool IsDesignType(const pqBm& beam, char type)
{
    // The member's letter may be in either case, but the type passed in has to be upper case: 'b'
    // on the member matches 'B' here.
    return pqAsciiUpper(beam.RcDesignType) == type;
}

// The station values one envelope pass draws, with their relative positions.
struct EnvelopeStation {
    // Relative position along the member: 0 is its first node and 1 its second.
    double x;
    double value;
};

// One thick line of a check list; a null colour keeps the one before.
struct CheckLine {
    const double* colour;
    double ends[2][3];
};

// Only collects the line. The node lookup, which can fail, is thereby done before DrawCheckLines
// opens its GL block.
void AddCheckLine(std::vector<CheckLine>& lines, const std::vector<pqNd>& nodes, const pqBm& beam, const double* colour)
{
    pqNd ends[2];
    FindBeamNodes(ends, nodes, beam);
    lines.push_back({colour, {{ends[0].x, ends[0].y, ends[0].z}, {ends[1].x, ends[1].y, ends[1].z}}});
}

void DrawCheckLines(const std::vector<CheckLine>& lines)
{
    if (lines.empty())
        return;
    // Line width may not be changed between glBegin and glEnd, so it is set outside them, whereas
    // colours may change from vertex to vertex. Width 1 is restored for later drawing.
    glLineWidth(4);
    glBegin(GL_LINES);
    for (const CheckLine& l : lines) {
        if (l.colour)
            glColor3dv(l.colour);
        glVertex3dv(l.ends[0]);
        glVertex3dv(l.ends[1]);
    }
    glEnd();
    glLineWidth(1);
}

}  // namespace

void CMainView::DrawConcreteEnvelopeDiagrams(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    if (!HasMemberForces(*doc))
        return;
    double minimum[3], maximum[3];
    TableColour(ColorEnvelopeMinimum, minimum);
    TableColour(ColorEnvelopeMaximum, maximum);
    glLineWidth(2);
    // The slider factor enters the moment and shear scales only; the animation factor also enters
    // the flexural steel.
    const double f = SliderFactor(Settings.DiagramSizeSlider);
    const double P = AnimationFactor;
    const double* scales = Settings.GraphicScales;
    const int item = Settings.ConcreteEnvelopeItem;
    switch (item) {
    case ENVELOPE_MOMENT:
    case ENVELOPE_SHEAR: {
        // The graphic scale is result per model length, so it divides: a moment of 100 at scale
        // 50, with both factors 1, is drawn 2 long. The minus sign puts positive moments on the
        // opposite side of the axis from positive shears.
        const double scale =
            item == ENVELOPE_MOMENT ? -1 / scales[MomentDiagramScale] * f * P : 1 / scales[ForceDiagramScale] * f * P;
        DrawConcreteEnvelopePass(minimum, scale, item, 0);
        DrawConcreteEnvelopePass(maximum, scale, item, 1);
        break;
    }
    case ENVELOPE_FLEXURAL_STEEL:
        if (!doc->BeamRcResults.empty()) {
            // The pass stores one steel value negated, and this scale is negative too, so the two
            // amounts land on opposite sides. At graphic scale 10 and factor 1, amounts of 8 and 4
            // give offsets of 0.8 and -0.4.
            const double scale = -1 / scales[FlexuralReinforcementScale] * P;
            DrawConcreteEnvelopePass(minimum, scale, item, 0);
            DrawConcreteEnvelopePass(maximum, scale, item, 1);
        }
        break;
    case ENVELOPE_SHEAR_STEEL:
        // Steel areas per length drawn in model lengths: neither the size slider nor the
        // animation applies.
        if (!doc->RcShearResults.empty()) {
            // The two unit factors convert from the dimension unit to the length unit. Here the
            // graphic scale multiplies instead of dividing, so a larger setting gives a larger
            // diagram. There is a single amount per station, hence a single pass.
            const int32_t* units = doc->Units.UnitIds;
            const double scale =
                UnitFactor(units[UNIT_DIMENSION]) / UnitFactor(units[UNIT_LENGTH]) * scales[ShearReinforcementScale];
            DrawConcreteEnvelopePass(maximum, scale, item, 1);
        }
        break;
    default:
        break;
    }
    glLineWidth(1);
}

void CMainView::DrawConcreteEnvelopePass(const double colour[3], double scale, int item, int pass)
{
    glColor3dv(colour);
    const CMainDoc* doc = GetDocument();
    // Scope 2 draws no members. Nothing is drawn either when member lines are hidden on
    // deformation and the deflection scale is not zero.
    if (Settings.DiagramScope == 2 || (Settings.HideMemberLinesWhenDeformed && !(Settings.DeflectionScale == 0)))
        return;

    const int slot = item == ENVELOPE_MOMENT ? UNIT_MOMENT : item == ENVELOPE_SHEAR ? UNIT_FORCE : UNIT_DIMENSION;
    const char* unitSuffix = item == ENVELOPE_FLEXURAL_STEEL ? "^2" : "";
    const bool zUp = doc->VerticalAxis != 0;
    // The records are reused from member to member. A failed flexure lookup does no harm, because
    // its stations are read only after a successful one.
    pqNd docNodes[2], ends[2];
    pqMaxBmVMD envelope;
    pqBmRcResult flexure;
    pqRcShearResult shear;
    std::vector<EnvelopeStation> stations;
    std::vector<double> line;
    DiagramLabels labels;
    for (const pqBm& beam : doc->Beams) {
        if (!IsDrawnWithResults(beam) || beam.RcExcluded || (Settings.DiagramScope == 1 && !IsRecordSelected(beam)))
            continue;
        // Columns are left out of the flexural steel alone; their moments, shears and shear steel
        // are still drawn.
        if (item == ENVELOPE_FLEXURAL_STEEL && IsDesignType(beam, 'C'))
            continue;
        // The local axes come from the undeformed nodes, while the line is drawn between the
        // deformed ones looked up further down. The offsets thus keep their direction however far
        // the member is displaced.
        FindBeamNodes(docNodes, doc->Nodes, beam);
        pqLocalAxes axes;
        CpqBmGroup::GetLocalAxis(axes, docNodes[0], docNodes[1], beam.Beta, zUp);
        const double* direction = axes[1];
        FindBeamNodes(ends, DeformedNodes, beam);

        stations.clear();
        switch (item) {
        case ENVELOPE_MOMENT:
        case ENVELOPE_SHEAR: {
            FindRecordById(envelope, doc->BeamRcEnvelopes, beam.Id);
            // Maxima are values 1 to 6, minima 7 to 12 (N, Vy, Vz, T, My, Mz).
            const int k = (item == ENVELOPE_MOMENT ? 6 : 2) + (pass == 0 ? 6 : 0);
            // Value 0 is the position. The moment is Mz, read at 6 for the maximum and 6 + 6 = 12
            // for the minimum; the shear is Vy, read at 2 or 8.
            for (const pqMaxVMD& s : envelope.Stations)
                stations.push_back({s.Values[0], s.Values[k]});
            break;
        }
        case ENVELOPE_FLEXURAL_STEEL:
            // A member without a design result draws its axis only.
            if (FindRecordById(flexure, doc->BeamRcResults, beam.Id, false))
                for (const pqBmRcStation& s : flexure.Stations)
                    stations.push_back({s.Values[0], pass == 1 ? s.Values[4] : -s.Values[3]});
            break;
        default:
            FindRecordById(shear, doc->RcShearResults, beam.Id, true);
            for (const pqShearReinf& s : shear.Stations)
                stations.push_back({s.Values[0], s.Values[1]});
            break;
        }

        line.clear();
        // The line starts on the axis at the first node, so station i is point i + 1 of it. The
        // label positions below rely on this shift.
        line.insert(line.end(), {ends[0].x, ends[0].y, ends[0].z});
        // Each member's own extreme is labelled.
        double m = pass == 0 ? DBL_MAX : -DBL_MAX;
        // Stays -1 when there are no stations, which suppresses the label.
        int o = -1;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const double x = stations[i].x, offset = scale * stations[i].value;
            for (int c = 0; c < 3; ++c) {
                const double a = c == 0 ? ends[0].x : c == 1 ? ends[0].y : ends[0].z;
                const double b = c == 0 ? ends[1].x : c == 1 ? ends[1].y : ends[1].z;
                // Interpolates between the deformed ends and adds the offset. With ends at 0 and
                // 6, x of 0.5, an offset of 2 and a direction component of 1, the coordinate is 3
                // + 2 = 5.
                line.push_back(a + x * (b - a) + offset * direction[c]);
            }
            // The comparison is strict, so of equal extremes the first station gets the label. In
            // the flexural minimum pass the values are negated, and the lowest one is the largest
            // amount.
            if (pass == 1 ? stations[i].value > m : stations[i].value < m)
                m = stations[i].value, o = static_cast<int>(i);
        }
        // Brings the line back to the axis at the second node. Without stations only the straight
        // member line remains.
        line.insert(line.end(), {ends[1].x, ends[1].y, ends[1].z});
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = 0; i < line.size(); i += 3)
            glVertex3dv(&line[i]);
        glEnd();

        if (!Settings.ShowDiagramValues)
            continue;
        const bool withUnit = Settings.ShowDiagramUnits != 0;
        auto stationPoint = [&](int i) { return &line[3 * (i + 1)]; };
        const int last = static_cast<int>(stations.size()) - 1;
        // An extreme of exactly zero gets no label, as it would only mark the axis.
        if (o >= 0 && m != 0) {
            const int points = static_cast<int>(line.size() / 3);
            // Flag 2 centres the text; at an end station it is 1 in the first half and 4 in the
            // second, unless end values are to be centred. Five stations make 7 points, so station
            // 0 (below 3) gets 1 and station 4 gets 4.
            const int horizontal = Settings.CentreEndValues || (o != 0 && o != last) ? 2 : o < points / 2 ? 1 : 4;
            // Puts the label on the side to which the line is offset. Moment and flexural steel
            // have negative scales, so there a negative value is the one drawn in the positive
            // direction.
            const bool above = item == ENVELOPE_SHEAR_STEEL ? true : item == ENVELOPE_SHEAR ? m > 0 : m < 0;
            const std::string text = ResultValueText(RoundResult(m), slot, withUnit, unitSuffix);
            labels.Add(text, horizontal | (above ? 16 : 8), stationPoint(o));
        }
        if (item == ENVELOPE_SHEAR_STEEL && last >= 0) {
            // Shear steel also shows its amounts at both ends. They are rounded before the zero
            // test, so an amount that rounds to 0 gets no label. Flags 17 and 20 are 16 + 1 and 16
            // + 4, the end placements used above.
            const double ends2[2] = {RoundResult(stations[0].value), RoundResult(stations[last].value)};
            if (ends2[0] != 0)
                labels.Add(ResultValueText(ends2[0], slot, withUnit, unitSuffix), 17, stationPoint(0));
            if (ends2[1] != 0)
                labels.Add(ResultValueText(ends2[1], slot, withUnit, unitSuffix), 20, stationPoint(last));
        }
    }
    // The labels are printed together once all the member lines are drawn.
    labels.Print(TextFont2d);
}

void CMainView::DrawUnityCheckColours(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    if (!Settings.ShowUnityCheck || !HasMemberForces(*doc))
        return;
    // Collects the ratio of each result's first section by member id, so that the loop over the
    // members needs no search. Results without sections leave their member out.
    std::unordered_map<int32_t, double> ratios;
    for (const pqSteelResult& r : doc->SteelResults)
        if (!r.Sections.empty())
            ratios[r.Id] = r.Sections[0].UnityRatio;
    if (ratios.empty())
        return;

    // Every lookup before drawing, so that a missing node never leaves a block open.
    std::vector<CheckLine> lines;
    const double* colour = nullptr;
    for (const pqBm& beam : doc->Beams) {
        if (!IsDrawnWithResults(beam))
            continue;
        const auto it = ratios.find(beam.Id);
        if (it == ratios.end())
            continue;
        // A ratio of exactly 1 passes and is blue, while 1.01 is red. A ratio that is not a number
        // meets neither test and keeps the colour of the member before.
        if (it->second <= 1)
            colour = CheckBlue;
        else if (it->second > 1)
            colour = CheckRed;
        AddCheckLine(lines, DeformedNodes, beam, colour);
    }
    DrawCheckLines(lines);
}

void CMainView::DrawConcreteCheckColours(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    if (!Settings.ShowUnityCheck || !HasMemberForces(*doc))
        return;
    std::vector<CheckLine> lines;
    pqBmRcResult beamResult;
    pqColRcResult columnResult;
    pqRcShearResult shear;
    for (const pqBm& beam : doc->Beams) {
        if (!IsDrawnWithResults(beam) || beam.RcExcluded)
            continue;
        // The record of the other kind stays a fresh one, which passes.
        beamResult = pqBmRcResult {};
        columnResult = pqColRcResult {};
        // Type B looks in the beam results; any other type is treated as a column.
        const bool found = IsDesignType(beam, 'B')
                               ? FindRecordById(beamResult, doc->BeamRcResults, beam.Id, false)
                               : FindColumnRcResultById(columnResult, doc->ColumnRcResults, beam.Id);
        // A member is coloured only if it has both its own design result and a shear result.
        // Otherwise it is left undrawn and not shown as passing.
        if (!found || !FindRecordById(shear, doc->RcShearResults, beam.Id, false))
            continue;
        // One failed check is enough for red. The fresh record of the other kind adds no failure,
        // so the same expression serves beams and columns.
        const bool fails = (beamResult.Status & RC_BEAM_FAILURE_BITS) != 0 || (shear.Status & RC_SHEAR_FAILURE_BIT) != 0
                           || columnResult.UnityCheck > 1;
        AddCheckLine(lines, DeformedNodes, beam, fails ? CheckRed : CheckBlue);
    }
    // Drawn after the loop, when all node lookups are done.
    DrawCheckLines(lines);
}
