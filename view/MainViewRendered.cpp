// The rendered forms of members, shells and bricks: lit solids compiled with their shadow and
// plain lines.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "document/SharedTables.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelShared/pqglBeams.h"
#include "libs/zelShared/pqglElements.h"
#include "libs/zelTools/SectionPropertyCalculator.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

// An id outside the table gives 1.0, so a bad unit id leaves that side of a conversion unscaled
// instead of reading past the array.
double UnitFactor(int32_t id)
{
    return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0;
}

std::string Upper(const std::string& s)
{
    return pqAsciiUpper(s);
}

// How one section is drawn, decided once per section and build.
struct SectionSolid {
    enum Kind { None, Rect, Tube, WideFlange, Round, Pipe, Tee, Channel, Angle, DoubleAngle } kind = None;
    int set = 0;  // colour set: 0 base, 1 dimensions, 2 wood
    // Sizes in the model's length unit, passed on by position in DrawPiece. a and b are width and
    // depth, but for Round and Pipe a is the radius. c is the flange thickness of Tee and Channel,
    // a leg thickness of Angle and the gap of DoubleAngle, whose thickness is d.
    double a = 0, b = 0, c = 0, d = 0;
};

enum ColourSet { BaseSet = 0, DimensionSet = 1, WoodSet = 2 };

// Twelve colours per set: faces 1-3, the same at 0.9, then the selected faces 1-3 and at 0.9.
using ColourSets = float[3][12][4];

// Zero stands for a field the table leaves unfilled; the result is 0 only if all the values are.
double FirstNonZero(std::initializer_list<double> values)
{
    for (double v : values)
        if (v != 0)
            return v;
    return 0;
}

// The record is already in the model's length unit, converted by ReadSteelSections, so only the
// back-to-back distance, taken from the name, is multiplied by fLen. A shape without a case stays
// None and is not drawn as a solid.
SectionSolid FromTable(const pqSect_AISC& t, const std::string& name, double fLen)
{
    SectionSolid s;
    switch (get_shape(name)) {
    case AISC_W:
    case AISC_M:
    case AISC_S:
    case AISC_HP:
        s = {SectionSolid::WideFlange, BaseSet, t.bf, t.d};
        break;
    case AISC_C:
    case AISC_MC:
        s = {SectionSolid::Channel, BaseSet, t.bf, t.d, t.tf};
        break;
    case AISC_L:
        // The shorter leg becomes the width and the longer one the depth, whichever field holds
        // it: b = 6 and d = 4 give 4 by 6.
        s = {SectionSolid::Angle, BaseSet, std::min(t.b, t.d), std::max(t.b, t.d), t.t, t.t};
        break;
    case AISC_WT:
    case AISC_MT:
    case AISC_ST:
        s = {SectionSolid::Tee, BaseSet, t.bf, t.d, t.tf};
        break;
    case AISC_2L:
        s = {SectionSolid::DoubleAngle, BaseSet, t.b, t.d, get_2L_back2back_distance(name) * fLen, t.t};
        break;
    case AISC_HSS_RECT:
    case AISC_HSS_SQUARE:
        s = {SectionSolid::Tube, BaseSet, FirstNonZero({t.B, t.b, t.bf}), FirstNonZero({t.Ht, t.OD, t.d})};
        break;
    case AISC_HSS_ROUND:
    case AISC_PIPE:
        s = {SectionSolid::Pipe, BaseSet, 0.5 * t.OD};
        break;
    default:
        break;
    }
    return s;
}

// The generic shapes by name and dimensions first, then the steel table, then the rectangle
// of the same area and inertia.
SectionSolid ChooseSolid(const pqSect& sect, const std::vector<pqSect_AISC>& table, double d, double fLen)
{
    using SPC = SectionPropertyCalculator;
    // Upper case, so that the comparison with RIGID_LINK below ignores the label's case. The first
    // test that holds wins, and a generic name without the dimensions it needs falls through to
    // the steel table and then to the equivalent rectangle.
    const std::string n = Upper(sect.Label);
    const double w = sect.Width, h = sect.Depth;
    if (SPC::IsRectangularSection(n) && w > 0 && h > 0)
        return {SectionSolid::Rect, DimensionSet, w * d, h * d};
    if (SPC::IsWideFlangeSection(n) && w > 0 && h > 0)
        return {SectionSolid::WideFlange, DimensionSet, w * d, h * d};
    if (SPC::IsRoundSection(n) && h > 0)
        return {SectionSolid::Round, DimensionSet, 0.5 * h * d};
    // Only the depth is required here. The flange thickness is taken as a third of it: a depth of
    // 12 with d = 1 gives 4.
    if (SPC::IsTeeSection(n) && h > 0)
        return {SectionSolid::Tee, DimensionSet, w * d, h * d, h * d / 3};
    // No thickness is stored for a generic channel, so a quarter of the width is used; the angle
    // below does the same with each of its two dimensions.
    if (SPC::IsChannelSection(n) && w > 0 && h > 0)
        return {SectionSolid::Channel, DimensionSet, w * d, h * d, 0.25 * w * d};
    if (SPC::IsTubeSection(n) && w > 0 && h > 0)
        return {SectionSolid::Tube, DimensionSet, w * d, h * d};
    if (SPC::IsPipeSection(n) && h > 0)
        return {SectionSolid::Pipe, DimensionSet, 0.5 * h * d};
    if (SPC::IsAngleSection(n) && w > 0 && h > 0)
        return {SectionSolid::Angle, DimensionSet, w * d, h * d, 0.25 * w * d, 0.25 * h * d};
    if (SPC::IsWoodSection(n) && w > 0 && h > 0)
        return {SectionSolid::Rect, WoodSet, w * d, h * d};
    // Returned before the table and the rectangle are tried, so a rigid link gets no solid even if
    // it has an area; its plain line is drawn elsewhere in the list.
    if (n == "RIGID_LINK")
        return {};

    // The binary search needs the case-blind order made by SortSectionsByName; the two comparisons
    // must change together. It yields the first name not less than the key, which may be another
    // section, hence the equality test that follows.
    auto it = std::lower_bound(table.begin(), table.end(), n, [](const pqSect_AISC& r, const std::string& key) {
        return pqCompareNoCase(r.Name, key) < 0;
    });
    if (it != table.end() && pqCompareNoCase(it->Name, n) == 0)
        return FromTable(*it, n, fLen);
    if (sect.A > 0) {
        // Solves A = bh and I = bh³/12 for the depth. A = 8 and Ix = 10.67 give sqrt(12 * 10.67 /
        // 8) = 4, and the width is then 8 / 4 = 2.
        const double he = std::sqrt(12 * sect.Ix / sect.A);
        return {SectionSolid::Rect, BaseSet, sect.A / he * d, he * d};
    }
    return {};
}

// Draws one straight piece from P to Q. Solid and hollow forms share a routine and differ only in
// the fill, and a None section adds nothing to the buffer.
void DrawPiece(const SectionSolid& s, const double P[3], const double Q[3], const pqglAxes axes, double r,
               const pqglRGBA colours[6], pqglFaceBuffer* buffer)
{
    switch (s.kind) {
    case SectionSolid::Rect:
        pqglRectBeam(P, Q, axes, s.a, s.b, r, colours, pqglFill::Solid, buffer);
        break;
    case SectionSolid::Tube:
        pqglRectBeam(P, Q, axes, s.a, s.b, r, colours, pqglFill::Hollow, buffer);
        break;
    case SectionSolid::WideFlange:
        pqglWideFBeam(P, Q, axes, s.a, s.b, r, colours, buffer);
        break;
    case SectionSolid::Round:
        pqglRoundBeam(P, Q, axes, s.a, r, colours, pqglFill::Solid, buffer);
        break;
    case SectionSolid::Pipe:
        pqglRoundBeam(P, Q, axes, s.a, r, colours, pqglFill::Hollow, buffer);
        break;
    case SectionSolid::Tee:
        pqglWideTBeam(P, Q, axes, s.a, s.b, s.c, r, colours, buffer);
        break;
    case SectionSolid::Channel:
        pqglChannelBeam(P, Q, axes, s.a, s.b, s.c, r, colours, buffer);
        break;
    case SectionSolid::Angle:
        pqglLBeam(P, Q, axes, s.a, s.b, s.c, s.d, r, colours, buffer);
        break;
    case SectionSolid::DoubleAngle:
        pqgl2LBeam(P, Q, axes, s.a, s.b, s.c, s.d, r, colours, buffer);
        break;
    case SectionSolid::None:
        break;
    }
}

// The shapes of the model's sections found in the table beside the program, in the length
// unit, sorted by name; empty when the table cannot be read.
std::vector<pqSect_AISC> ReadSteelSections(const CMainDoc& doc, double fLen)
{
    std::vector<pqSect_AISC> out;
    pqInputFile in(std::string(CWinApp::GetExecutableFolder().c_str()) + SteelSectionTableFile);
    if (!in.IsOpen())
        return out;
    const pqSteelSectionTable table(in.Stream());
    for (const pqSect& s : doc.Sections) {
        pqSect_AISC rec;
        // A section that is not in the steel table is left out; ChooseSolid then finds no match
        // and falls back on its area and inertia.
        if (!table.Find(s.Label, rec))
            continue;
        convert_aisc_units(rec, fLen);
        // The record takes the model's own label, because ChooseSolid searches by that label and
        // not by the table's spelling.
        rec.Name = s.Label;
        out.push_back(rec);
    }
    // ChooseSolid searches this list by bisection, so it must be sorted before it is returned.
    SortSectionsByName(out.begin(), out.end());
    return out;
}

} // namespace

void SortSectionsByName(std::vector<pqSect_AISC>::iterator first, std::vector<pqSect_AISC>::iterator last)
{
    std::sort(first, last,
              [](const pqSect_AISC& a, const pqSect_AISC& b) { return pqCompareNoCase(a.Name, b.Name) < 0; });
}

// Compiles the shadow lines, the member lines and then the solids, in one pass for unselected
// members and one for selected ones. Solids follow the deflected curve when member forces allow it
// and otherwise run straight between the deformed nodes.
void CMainView::DrawMembersRendered(GLuint name)
{
    CMainDoc* doc = GetDocument();
    const int combinations = static_cast<int>(doc->CombinationResults.size());
    // Clamped to the number of results, not of load combinations, since the index is used on
    // CombinationResults below.
    Settings.ResultCombinationIndex =
        combinations ? std::clamp(Settings.ResultCombinationIndex, 0, combinations - 1) : 0;

    const int32_t* units = doc->Units.UnitIds;
    // Both factors turn a size into the model's length unit: fLen for the steel table, d for
    // section dimensions. If units[1] has the factor 1 and units[0] has 12, d is 1/12 and a depth
    // of 24 becomes 2.
    const double fLen = UnitFactor(0) / UnitFactor(units[0]);
    const double d = UnitFactor(units[1]) / UnitFactor(units[0]);
    const std::vector<pqSect_AISC> table = ReadSteelSections(*doc, fLen);

    ColourSets sets;
    // A transparency of 30 percent gives an alpha of 0.7.
    const float alpha = static_cast<float>((100 - Settings.MemberTransparency) / 100.0);
    for (int group = 0; group < 4; ++group)
        for (int k = 0; k < 3; ++k) {
            // Groups 0 and 1 are the plain and dimmed normal colours, 2 and 3 the same for
            // selected members. Group 3 with k = 1 fills entry 10. Dimming leaves alpha alone.
            float* c = sets[BaseSet][group * 3 + k];
            TableColorRGBA((group < 2 ? COLOR_MEMBER_RENDER_FACE_1 : COLOR_SELECTED_MEMBER_RENDER_FACE_1) + k, alpha, c);
            if (group & 1)
                for (int i = 0; i < 3; ++i)
                    c[i] *= 0.9f;
        }
    for (int set : {DimensionSet, WoodSet})
        for (int k = 0; k < 12; ++k)
            for (int i = 0; i < 4; ++i)
                sets[set][k][i] = sets[BaseSet][k][i];
    // With the cue on, less red and green shifts sections drawn from dimensions towards blue, and
    // removing blue shifts wood towards yellow. Without it all three sets look the same.
    if (doc->UseMaterialColorCue)
        for (int k = 0; k < 12; ++k) {
            sets[DimensionSet][k][0] *= 0.7f;
            sets[DimensionSet][k][1] *= 0.7f;
            sets[WoodSet][k][2] = 0;
        }

    pqglListScope list(name);
    glDisable(GL_LIGHTING);
    if (!Settings.HideUndeformedShadow)
        DrawMemberLineSet(doc->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    // The hide setting acts only while a deflection is displayed; at scale 0 the lines stay.
    if (!Settings.HideMemberLinesWhenDeformed || Settings.DeflectionScale == 0)
        DrawMemberLineSet(DeformedNodes, COLOR_MEMBER, COLOR_SELECTED_MEMBER);
    glEnable(GL_LIGHTING);
    // The list is still valid at this point and holds just the lines.
    if (!Settings.RenderOn || Settings.MemberRenderRatio == 0)
        return;

    const pqCombResult* results = combinations ? &doc->CombinationResults[Settings.ResultCombinationIndex] : nullptr;
    // The curve needs member forces, a nonzero scale and the curve setting. results is null
    // without combinations, so it is tested first.
    const bool deflected = results && !results->MemberForces.empty() && Settings.DeflectionScale != 0 &&
                           Settings.DeflectionCurve != 0;
    // Converts displacements from units[7] to the length unit, then applies the display scale and
    // the animation factor.
    const double scale = UnitFactor(units[7]) / UnitFactor(units[0]) * Settings.DeflectionScale * AnimationFactor;
    const bool zUp = doc->VerticalAxis != 0;

    // Keyed by section id and kept across both passes, so the name tests and the table search run
    // once per section, not once per member.
    std::unordered_map<int32_t, SectionSolid> solids;
    std::vector<CurvePoint> curve;
    for (int pass = 0; pass < 2; ++pass) {
        SetTableColor(pass ? COLOR_SELECTED_MEMBER : COLOR_MEMBER);
        // The second half of each set holds the selected colours, so pass 1 starts at entry 6.
        // Each set has its own buffer because a buffer is tied to one set of colours.
        pqglFaceBuffer buffers[3] = {pqglFaceBuffer(sets[BaseSet] + 6 * pass),
                                     pqglFaceBuffer(sets[DimensionSet] + 6 * pass),
                                     pqglFaceBuffer(sets[WoodSet] + 6 * pass)};
        for (const pqBm& b : doc->Beams) {
            if (IsRecordFrozen(b))
                continue;
            pqNd ends[2];
            FindBeamNodes(ends, doc->Nodes, b);
            // Every lookup is made in both passes, so that a missing record fails the same way
            // whichever pass its member belongs to; the curve is made only in the member's pass.
            pqBmVMD forces;
            if (deflected)
                FindRecordById(forces, results->MemberForces, b.Id);
            auto it = solids.find(b.Sect);
            if (it == solids.end()) {
                pqSect sect;
                FindSectionById(sect, doc->Sections, b.Sect, true);
                it = solids.emplace(b.Sect, ChooseSolid(sect, table, d, fLen)).first;
            }
            if (IsRecordSelected(b) != (pass == 1))
                continue;
            pqLocalAxes axes;
            // The axes come from the original node positions; ends is refilled with the deformed
            // ones further down if the member is drawn straight.
            CpqBmGroup::GetLocalAxis(axes, ends[0], ends[1], b.Beta, zUp);

            // Piece k joins points k and k + 1, so k stops before last. The values 0 and 1 suit
            // the two points of a straight member.
            int first = 0, last = 1;
            double r = Settings.MemberRenderRatio;
            curve.clear();
            if (deflected) {
                int extremeIndex = 0;
                double extreme = 0, direction[3];
                ComputeDeflectedMemberCurve(curve, first, last, extremeIndex, extreme, direction, forces, b, scale);
                // The render ratio setting applies to straight members only; the pieces of a curve
                // are drawn at 1.
                r = 1.0;
            } else {
                FindBeamNodes(ends, DeformedNodes, b);
                curve.push_back({ends[0].x, ends[0].y, ends[0].z});
                curve.push_back({ends[1].x, ends[1].y, ends[1].z});
            }
            const SectionSolid& solid = it->second;
            for (int k = first; k < last; ++k)
                DrawPiece(solid, curve[k].data(), curve[k + 1].data(), axes, r, sets[solid.set] + 6 * pass,
                          &buffers[solid.set]);
        }
        // The buffers last for one pass only, so the faces they have gathered are drawn out before
        // the pass ends.
        for (pqglFaceBuffer& f : buffers)
            f.Flush();
    }
}

void CMainView::DrawShellsRendered(GLuint name)
{
    const CMainDoc* doc = GetDocument();
    const float alpha = static_cast<float>((100 - Settings.ShellTransparency) / 100.0);
    // Colour table entries: six for unselected shells, then six for selected ones, each a group of
    // three given twice. The index 6 * pass picks the half.
    static constexpr int Entries[12] = {31, 30, 29, 31, 30, 29, 34, 33, 32, 34, 33, 32};
    float colours[12][4];
    for (int k = 0; k < 12; ++k)
        TableColorRGBA(Entries[k], alpha, colours[k]);

    pqglListScope list(name);
    glDisable(GL_LIGHTING);
    if (!Settings.HideUndeformedShadow)
        DrawShellLineSet(doc->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    glEnable(GL_LIGHTING);
    if (!Settings.RenderOn || Settings.ShellRenderRatio == 0)
        return;

    const double ratio = Settings.ShellRenderRatio;
    const int32_t* units = doc->Units.UnitIds;
    const double factor = UnitFactor(units[1]) / UnitFactor(units[0]);
    // Shell3s go with the Shell4s, their third corner doubled, as the solver analyses both.
    auto eachShell = [&](int pass, auto&& draw) {
        for (const pqShell4& e : doc->Shell4s) {
            // Frozen shells are skipped in both passes, and each other shell is drawn in exactly
            // one, by its selection.
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[4];
            FindShell4Nodes(c, DeformedNodes, e);
            draw(c, e.Angle, e.Thick);
        }
        for (const pqShell3& e : doc->Shell3s) {
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[4];
            FindShell3Nodes(c, DeformedNodes, e);
            c[3] = c[2];
            draw(c, e.Angle, e.Thick);
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (Settings.RenderShellThickness) {
            eachShell(pass, [&](const pqNd* c, double angle, int32_t thick) {
                pqThick t;
                FindThicknessById(t, doc->Thicknesses, thick);
                const double p[4][3] = {{c[0].x, c[0].y, c[0].z}, {c[1].x, c[1].y, c[1].z}, {c[2].x, c[2].y, c[2].z},
                                        {c[3].x, c[3].y, c[3].z}};
                double box[8][3];
                // Builds the eight corners of a slab from the four shell corners, with the
                // thickness first brought to the length unit by factor.
                Shell4Pts(box, p[0], p[1], p[2], p[3], angle, t.fThick * factor, ratio);
                pqglBox(box, colours + 6 * pass, false, 1.0);
            });
        } else {
            // The front takes entry 2 of the half and the back entry 3: colours 29 and 31 when
            // unselected, 32 and 34 when selected. The back one shows through the two-sided
            // lighting set in SetupGlState.
            glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colours[6 * pass + 2]);
            glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, colours[6 * pass + 3]);
            glColor4fv(colours[6 * pass + 2]);
            // The flat form ignores angle and thickness, so no thickness record is looked up here.
            eachShell(pass, [&](const pqNd* c, double, int32_t) {
                const double p[4][3] = {{c[0].x, c[0].y, c[0].z}, {c[1].x, c[1].y, c[1].z}, {c[2].x, c[2].y, c[2].z},
                                        {c[3].x, c[3].y, c[3].z}};
                pqglQuad(p[0], p[1], p[2], p[3], ratio);
            });
        }
    }
}

void CMainView::DrawBricksRendered(GLuint name)
{
    const CMainDoc* doc = GetDocument();
    const float alpha = static_cast<float>((100 - Settings.BrickTransparency) / 100.0);
    // Three face colours for unselected bricks, then three for selected ones; 3 * pass picks the
    // group.
    float colours[6][4];
    for (int k = 0; k < 6; ++k)
        TableColorRGBA(COLOR_BRICK_RENDER_FACE_1 + k, alpha, colours[k]);

    pqglListScope list(name);
    glDisable(GL_LIGHTING);
    SetTableColor(COLOR_SHADOW);
    if (!Settings.HideUndeformedShadow)
        DrawBrickLineSet(doc->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    glEnable(GL_LIGHTING);
    if (!Settings.RenderOn || Settings.BrickRenderRatio == 0)
        return;
    // Faces are wound outward, so the inner faces of a solid of bricks can be culled.
    pqglAttribScope cull(GL_ENABLE_BIT);
    // The scope above saves the enable flags, so culling does not carry over to the lists called
    // after this one.
    glEnable(GL_CULL_FACE);
    for (int pass = 0; pass < 2; ++pass)
        for (const pqBrick& e : doc->Bricks) {
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[8];
            FindBrickNodes(c, DeformedNodes, e);
            double p[8][3];
            // Exchanges the two groups of four corners, so p[0] takes corner 4 and p[4] takes
            // corner 0. This reverses the direction in which the faces are wound, which the
            // culling depends on.
            static constexpr int Order[8] = {4, 5, 6, 7, 0, 1, 2, 3};
            for (int k = 0; k < 8; ++k) {
                p[k][0] = c[Order[k]].x;
                p[k][1] = c[Order[k]].y;
                p[k][2] = c[Order[k]].z;
            }
            pqglBrick(p, colours + 3 * pass, Settings.BrickRenderRatio);
        }
}
