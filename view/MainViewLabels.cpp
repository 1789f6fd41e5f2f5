// The label lists: node, member, shell and brick annotations with local axes, the shells'
// nodal resultants, the support reactions and the labels of the mesh model.
#include <GL/gl.h>

#include <strings.h>

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelShared/pqglLoads.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqPointMath.h"
#include "libs/zelTools/pqUnitTables.h"
#include "view/MainView.h"
#include "view/ViewFormat.h"

namespace {

// Indices for SetTableColor. ColorNodeLabel also serves the mesh labels, and ColorResultLabel both
// the shell resultants and the reactions.
constexpr int ColorNodeLabel = 13, ColorMemberLabel = 14, ColorShellLabel = 15, ColorBrickLabel = 16,
              ColorResultLabel = 17;
// Slots in the document's Units: they pick the precision in UnitPrecisions and, for reactions, the
// unit name through UnitIds.
constexpr int UnitForce = 2, UnitMoment = 4;
// Radians to degrees, 180 / pi: an angle of 0.5 is printed as "28.6 deg".
constexpr double AngleTextFactor = 57.29577951;

// Appends 'part' to 'line', after 'separator' when the line already holds something.
void Append(std::string& line, const char* separator, const std::string& part)
{
    // No separator goes in front of the first part, so callers can add parts in any combination of
    // flags without a stray comma or space at the start.
    if (!line.empty())
        line += separator;
    line += part;
}

void Position(double out[3], const pqNd& n)
{
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
}

// Callers may pass an empty line when none of its flags is on; nothing is printed then. The text
// goes through "%s", so a percent sign in a user's label is not taken as a format. Lines that
// share an anchor are given different codes.
void Print(CMainView& view, int code, const double p[3], const std::string& text)
{
    if (!text.empty())
        Font2dPrintf(view.TextFont2d, code, p, "%s", text.c_str());
}

// The stiffness-modification line: the cracking factor and the other factors, each part only
// when it changes something.
std::string StiffnessLine(double cracking, const double* factors, const char* const* names, int count)
{
    // One factor other than 1 brings in the whole list, so the reader sees all of them together.
    // With cracking 0.35 and f_Iz 0.5 the line starts "cracking=0.35; f_Iz=0.50, f_Iy=1.00". With
    // everything at 1 it is empty and Print skips it.
    std::string a, b;
    if (cracking != 1)
        a = pqFormat("cracking=%.2f", cracking);
    bool any = false;
    for (int k = 0; k < count; ++k)
        any = any || factors[k] != 1;
    if (any)
        for (int k = 0; k < count; ++k)
            Append(b, ", ", pqFormat("%s=%.2f", names[k], factors[k]));
    std::string line = a;
    if (!b.empty())
        Append(line, "; ", b);
    return line;
}

// Matched by position with the StiffnessFactors of members and shells. The order must follow those
// arrays, and each table needs at least as many names as the count passed to StiffnessLine.
const char* const MemberFactorNames[] = {"f_Iz", "f_Iy", "f_J", "f_A", "f_Ay", "f_Az"};
const char* const ShellFactorNames[] = {"f_Fxx", "f_Fyy", "f_Fxy", "f_Mxx", "f_Myy", "f_Mxy", "f_Vxx", "f_Vyy"};

const char* SelfWeightText(int excluded)
{
    return excluded ? "Self weight excluded" : "Self weight included";
}
const char* ActivityText(int inactive)
{
    return inactive ? "Inactive" : "Active";
}

// The corners pulled halfway towards their centroid: where a shell's corner values go.
void ResultantAnchors(double anchors[4][3], const pqNd corners[4])
{
    // Keeping the values inside the shell stops neighbours that share a node from printing on the
    // same spot. With the centre at 2 and a corner at 0 along an axis, the anchor is at 1. Anchor
    // k belongs to corner k.
    double centre[3];
    NodeCentroid(corners, 4, centre);
    for (int k = 0; k < 4; ++k) {
        double p[3];
        Position(p, corners[k]);
        pt_interpolate(anchors[k], centre, p, 0.5);
    }
}

}  // namespace

namespace {

// Who is labelled: unfrozen, and all or only the selected by LabelSelectedOnly.
template <class Record>
bool Labelled(const ViewSetting& s, const Record& r)
{
    // Frozen records are refused first, so selecting one does not bring its label back. A
    // LabelSelectedOnly of 2 matches neither case below and labels nothing.
    if (IsRecordFrozen(r))
        return false;
    return s.LabelSelectedOnly == 0 || (s.LabelSelectedOnly == 1 && IsRecordSelected(r));
}

// Lets a drawing method leave early when none of its labels is on. A new label must be added to
// the list its method passes here, or it will not show on its own.
bool AnyFlag(const ViewSetting& s, std::initializer_list<int> flags)
{
    for (int f : flags)
        if (s.LabelFlags[f])
            return true;
    return false;
}

}  // namespace

void CMainView::DrawAxisLetters(const double tips[3][3])
{
    static const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const char* const letters[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        // Changes the current GL colour for each letter, so callers must set their table colour
        // again before they print more of their own text.
        glColor3dv(colours[k]);
        Font2dPrintf(TextFont2d, 9, tips[k], "%s", letters[k]);
    }
}

void CMainView::DrawNodeLabels(GLuint name)
{
    pqglListScope list(name);
    const ViewSetting& s = Settings;
    // Only entries 0 and 1 are drawn here. The other entries of the nodes menu, 14 to 16, are the
    // reactions and shell resultants, which have their own lists.
    if (!s.LabelFlags[0] && !s.LabelFlags[1])
        return;
    const CMainDoc* doc = GetDocument();
    SetTableColor(ColorNodeLabel);
    // Deformed and model nodes are paired by index, so both vectors must keep the same order. The
    // label itself is placed at the deformed position.
    for (std::size_t i = 0; i < DeformedNodes.size(); ++i) {
        const pqNd& n = DeformedNodes[i];
        if (!Labelled(s, n))
            continue;
        std::string text;
        if (s.LabelFlags[0])
            text = pqFormat("N%d", n.Id);
        // Coordinates as the model holds them, not as drawn deformed.
        if (s.LabelFlags[1] && i < doc->Nodes.size()) {
            // The size test above guards this access: a deformed node with no model node at its
            // index gets no coordinates.
            const pqNd& own = doc->Nodes[i];
            Append(text, " ", pqFormat("(%g, %g, %g)", own.x, own.y, own.z));
        }
        double p[3];
        Position(p, n);
        Print(*this, 17, p, text);
    }
}

void CMainView::DrawMemberLabels(GLuint name)
{
    pqglListScope list(name);
    const ViewSetting& s = Settings;
    const int* f = s.LabelFlags;
    // Entry 35, the stiffness line, is shared with the shells. Entry 13 is left out because it
    // only adds text to the axes of entry 6.
    if (!AnyFlag(s, {2, 3, 4, 5, 6, 17, 20, 21, 22, 25, 35}))
        return;
    CMainDoc* doc = GetDocument();
    SetTableColor(ColorMemberLabel);
    for (const pqBm& b : doc->Beams) {
        if (!Labelled(s, b))
            continue;
        pqNd ends[2];
        // All of a member's text hangs on the midpoint of its deformed ends, so the labels move
        // with the drawn shape.
        FindBeamNodes(ends, DeformedNodes, b);
        double anchor[3];
        NodeCentroid(ends, 2, anchor);

        std::string line;
        if (f[2])
            line = pqFormat("B%d", b.Id);
        if (f[3]) {
            // The length is taken from the model's nodes, not the deformed ones, so it stays the
            // same whatever deformation is shown.
            pqNd own[2];
            FindBeamNodes(own, doc->Nodes, b);
            double a[3], c[3];
            Position(a, own[0]);
            Position(c, own[1]);
            Append(line, " ", pqFormat("(L = %.2f)", calc_distance(a, c)));
        }
        // Any Nonlinear value other than the two named ones reads "Linear".
        if (f[21])
            Append(line, ", ",
                   b.Nonlinear == NONLINEAR_TENSION_ONLY       ? "Tension only"
                   : b.Nonlinear == NONLINEAR_COMPRESSION_ONLY ? "Compression only"
                                                               : "Linear");
        if (f[22])
            Append(line, ", ", SelfWeightText(b.SelfWeightExcluded));
        if (f[25])
            Append(line, ", ", ActivityText(b.Inactive));
        Print(*this, 18, anchor, line);

        // The first line has been printed; without this its text would be repeated in the section
        // and material line when only the material is on.
        line.clear();
        if (f[4]) {
            pqSect sect;
            FindSectionById(sect, doc->Sections, b.Sect, true);
            line = pqFormat("Sec%d-%s", b.Sect, sect.Label.c_str());
        }
        if (f[5]) {
            pqMat mat;
            FindMaterialById(mat, doc->Materials, b.Mat, true);
            Append(line, ", ", pqFormat("Mat%d-%s", b.Mat, mat.Label.c_str()));
        }
        Print(*this, 10, anchor, line);

        if (f[17]) {
            // The design type decides which criteria list the id in RcCrit refers to. Either case
            // of B means a beam; every other letter is looked up among the column criteria.
            if (b.RcDesignType == 'B' || b.RcDesignType == 'b') {
                pqBmRcCrit crit;
                FindBeamRcCritById(crit, doc->BeamRcCriteria, b.RcCrit);
                // Assigned, not appended, so whatever the section line left behind is dropped. The
                // same holds for the steel line below.
                line = pqFormat("RcB%d-%s", b.RcCrit, crit.Label.c_str());
            } else {
                pqColRcCrit crit;
                FindColumnRcCritById(crit, doc->ColumnRcCriteria, b.RcCrit);
                line = pqFormat("RcC%d-%s", b.RcCrit, crit.Label.c_str());
            }
            if (b.RcExcluded)
                line += ", Excluded";
            Print(*this, 34, anchor, line);
        }
        if (f[20]) {
            pqSteelCrit crit;
            FindSteelCritById(crit, doc->SteelCriteria, b.SteelCrit);
            line = pqFormat("Sc%d-%s", b.SteelCrit, crit.Label.c_str());
            if (b.SteelExcluded)
                line += ", Excluded";
            Print(*this, 258, anchor, line);
        }
        if (f[35])
            Print(*this, 514, anchor,
                  StiffnessLine(b.CrackingFactor, b.StiffnessFactors, MemberFactorNames, BM_STIFFNESS_FACTOR_COUNT));
    }

    if (!f[6])
        return;
    // The axes are drawn in a pass of their own, after all member text, because they change the
    // colour that the text pass sets only once before its loop.
    const bool zUp = doc->VerticalAxis != 0;
    for (const pqBm& b : doc->Beams) {
        if (!Labelled(s, b))
            continue;
        pqNd own[2], ends[2];
        // The directions come from the model's nodes and the position from the deformed ones: the
        // triad follows the drawn member but is not turned by its deformation.
        FindBeamNodes(own, doc->Nodes, b);
        FindBeamNodes(ends, DeformedNodes, b);
        pqLocalAxes axes;
        CpqBmGroup::GetLocalAxis(axes, own[0], own[1], b.Beta, zUp);
        double origin[3], tips[3][3];
        NodeCentroid(ends, 2, origin);
        // Also fills tips with the ends of the three axes, which DrawAxisLetters needs, so it has
        // to run first.
        pqglLocalAxes(tips, origin, axes, s.GraphicScales[LocalAxesSize]);
        if (f[13]) {
            // Set again for each member, because the letters of the one before have left another
            // colour.
            SetTableColor(ColorMemberLabel);
            Font2dPrintf(TextFont2d, 12, origin, "%.1f deg", b.Beta * AngleTextFactor);
            DrawAxisLetters(tips);
        }
    }
}

void CMainView::DrawShellLabels(GLuint name)
{
    pqglListScope list(name);
    const ViewSetting& s = Settings;
    const int* f = s.LabelFlags;
    // As for members, entry 35 counts here and entry 13 does not: the angle and the axis letters
    // appear only together with the axes of entry 10.
    if (!AnyFlag(s, {7, 8, 9, 10, 18, 23, 26, 35}))
        return;
    CMainDoc* doc = GetDocument();
    SetTableColor(ColorShellLabel);
    for (const pqShell4& e : doc->Shell4s) {
        if (!Labelled(s, e))
            continue;
        pqNd corners[4];
        // The corners come from the deformed nodes, so the text sits at the centroid of the shell
        // as drawn.
        FindShell4Nodes(corners, DeformedNodes, e);
        double anchor[3];
        NodeCentroid(corners, 4, anchor);

        std::string line;
        if (f[7])
            line = pqFormat("Q%d", e.Id);
        if (f[8]) {
            // The label shows the thickness value itself, with two decimals, not the id of the
            // thickness record.
            pqThick t;
            FindThicknessById(t, doc->Thicknesses, e.Thick);
            Append(line, " ", pqFormat("[%.2f]", t.fThick));
        }
        if (f[9]) {
            pqMat mat;
            FindMaterialById(mat, doc->Materials, e.Mat, true);
            Append(line, "; ", pqFormat("Mat%d-%s", e.Mat, mat.Label.c_str()));
        }
        Print(*this, 2, anchor, line);

        // The criteria line overwrites the text already printed and goes out under its own code.
        if (f[18]) {
            pqPlateRcCrit crit;
            FindPlateRcCritById(crit, doc->PlateRcCriteria, e.PlateRcCrit);
            line = pqFormat("RcP%d-%s", e.PlateRcCrit, crit.Label.c_str());
            if (e.RcExcluded)
                line += ", Excluded";
            Print(*this, 34, anchor, line);
        }
        // Needed whether or not the criteria line ran: line still holds either that text or the
        // first line, and entry 26 would append to it.
        line.clear();
        if (f[23])
            line = SelfWeightText(e.SelfWeightExcluded);
        if (f[26])
            Append(line, ", ", ActivityText(e.Inactive));
        Print(*this, 258, anchor, line);
        if (f[35])
            Print(*this, 514, anchor,
                  StiffnessLine(e.CrackingFactor, e.StiffnessFactors, ShellFactorNames, SH_STIFFNESS_FACTOR_COUNT));
    }

    if (!f[10])
        return;
    for (const pqShell4& e : doc->Shell4s) {
        if (!Labelled(s, e))
            continue;
        pqNd own[4], corners[4];
        // Two sets of corners again: the model's give the axis directions, to which the shell's
        // own Angle is applied, and the deformed ones give the origin.
        FindShell4Nodes(own, doc->Nodes, e);
        FindShell4Nodes(corners, DeformedNodes, e);
        pqLocalAxes axes;
        CpqShell4Group::GetLocalAxis(axes, own[0], own[1], own[2], own[3], e.Angle);
        double origin[3], tips[3][3];
        NodeCentroid(corners, 4, origin);
        pqglLocalAxes(tips, origin, axes, s.GraphicScales[LocalAxesSize]);
        if (f[13]) {
            // The letters of the previous shell changed the colour, so the angle text needs it set
            // again.
            SetTableColor(ColorShellLabel);
            Font2dPrintf(TextFont2d, 12, origin, "%.1f deg", e.Angle * AngleTextFactor);
            DrawAxisLetters(tips);
        }
    }
}

void CMainView::DrawBrickLabels(GLuint name)
{
    pqglListScope list(name);
    const ViewSetting& s = Settings;
    const int* f = s.LabelFlags;
    // None of these four entries belongs to a quick menu group; the Annotate dialog is where they
    // are switched on.
    if (!AnyFlag(s, {11, 12, 24, 27}))
        return;
    CMainDoc* doc = GetDocument();
    SetTableColor(ColorBrickLabel);
    for (const pqBrick& h : doc->Bricks) {
        if (!Labelled(s, h))
            continue;
        pqNd corners[8];
        FindBrickNodes(corners, DeformedNodes, h);
        double anchor[3];
        NodeCentroid(corners, 8, anchor);
        std::string line;
        if (f[11])
            line = pqFormat("H%d", h.Id);
        if (f[12]) {
            pqMat mat;
            FindMaterialById(mat, doc->Materials, h.Mat, true);
            Append(line, "; ", pqFormat("Mat%d-%s", h.Mat, mat.Label.c_str()));
        }
        Print(*this, 2, anchor, line);
        // Starts the second line afresh, so self weight and activity do not repeat the id and
        // material printed above.
        line.clear();
        if (f[24])
            line = SelfWeightText(h.SelfWeightExcluded);
        if (f[27])
            Append(line, ", ", ActivityText(h.Inactive));
        Print(*this, 258, anchor, line);
    }
}

namespace {

// The shown combination's result, or null when there is none to label.
const pqCombResult* ShownResult(const CMainDoc& doc, const ViewSetting& s, const std::vector<pqNd>& deformed)
{
    // The index is a stored setting and may no longer fit the results, for instance when there are
    // none. The result also counts as missing without deformed nodes, since the labels are placed
    // on them.
    if (deformed.empty() || s.ResultCombinationIndex < 0
        || static_cast<std::size_t>(s.ResultCombinationIndex) >= doc.CombinationResults.size())
        return nullptr;
    // Points into the document's own vector, so it is good only until CombinationResults changes;
    // callers use it within one drawing call.
    return &doc.CombinationResults[s.ResultCombinationIndex];
}

std::string Formatted(const CMainDoc& doc, int slot, double value)
{
    return FormatValueText(value, doc.Units.UnitPrecisions[slot]);
}

// Both resultant lists: each shell's record found by id, so that shells added after the run
// (no record) stay unlabelled instead of reading another shell's values.
void DrawResultantLabels(CMainView& view, bool bending)
{
    const CMainDoc& doc = *view.GetDocument();
    const ViewSetting& s = view.Settings;
    // Entry 15 is the membrane list and 16 the bending list. When it is off, the caller's list
    // stays without labels.
    if (!s.LabelFlags[bending ? 16 : 15])
        return;
    const pqCombResult* r = ShownResult(doc, s, view.DeformedNodes);
    if (!r || r->Shell4Stresses.empty())
        return;
    std::unordered_map<int32_t, const pqShellStress*> byId;
    byId.reserve(r->Shell4Stresses.size());
    // The map holds pointers into Shell4Stresses, which must not change while it is in use. If an
    // id occurs twice, emplace keeps the first record.
    for (const pqShellStress& st : r->Shell4Stresses)
        byId.emplace(st.Id, &st);
    for (const pqShell4& e : doc.Shell4s) {
        // Inactive shells get no resultants even if the results hold a record for them.
        if (e.Inactive || !Labelled(s, e))
            continue;
        auto it = byId.find(e.Id);
        if (it == byId.end())
            continue;
        const double* v = it->second->Values;
        pqNd corners[4];
        FindShell4Nodes(corners, view.DeformedNodes, e);
        double anchors[4][3];
        ResultantAnchors(anchors, corners);
        for (int k = 0; k < 4; ++k) {
            // Membrane gives two values at each corner, both with the force precision. Bending
            // gives three: component 0 with the force precision, 1 and 2 with the moment
            // precision. The differing codes keep the values at one anchor apart.
            if (!bending) {
                Print(view, 18, anchors[k], Formatted(doc, UnitForce, v[pqShellStress::MembraneResultant(k, 0)]));
                Print(view, 10, anchors[k], Formatted(doc, UnitForce, v[pqShellStress::MembraneResultant(k, 1)]));
                continue;
            }
            Print(view, 34, anchors[k], Formatted(doc, UnitForce, v[pqShellStress::BendingResultant(k, 0)]));
            Print(view, 2, anchors[k], Formatted(doc, UnitMoment, v[pqShellStress::BendingResultant(k, 1)]));
            Print(view, 66, anchors[k], Formatted(doc, UnitMoment, v[pqShellStress::BendingResultant(k, 2)]));
        }
    }
}

}  // namespace

void CMainView::DrawMembraneResultantLabels(GLuint name)
{
    pqglListScope list(name);
    // The colour is set here and not in the shared helper, which leaves it as it is.
    SetTableColor(ColorResultLabel);
    DrawResultantLabels(*this, false);
}

void CMainView::DrawBendingResultantLabels(GLuint name)
{
    pqglListScope list(name);
    SetTableColor(ColorResultLabel);
    DrawResultantLabels(*this, true);
}

void CMainView::DrawReactionLabels(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    const pqCombResult* r = ShownResult(*doc, Settings, DeformedNodes);
    // ShownResult may give null, so r is tested before its reactions are read.
    if (!Settings.LabelFlags[14] || !r || r->SupportReactions.empty())
        return;
    SetTableColor(ColorResultLabel);
    auto unit = [&](int slot) {
        // An id outside the unit table gives an empty name instead of reading past the table; the
        // numbers are still printed.
        const int32_t id = doc->Units.UnitIds[slot];
        return std::string(id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "");
    };
    const std::string forceUnit = unit(UnitForce), momentUnit = unit(UnitMoment);
    // Joins three components and the unit, as in "1.5, 0, -2 kN", with the decimals set by the
    // slot's precision.
    auto line = [&](int slot, const double* v, const std::string& u) {
        return Formatted(*doc, slot, v[0]) + ", " + Formatted(*doc, slot, v[1]) + ", " + Formatted(*doc, slot, v[2])
               + " " + u;
    };
    for (const pqResult6Val& reaction : r->SupportReactions) {
        // The node is taken from the deformed set, so the reaction is written where the support is
        // drawn, and it is the node's own frozen and selected state that decides whether it is
        // labelled.
        pqNd n;
        FindNodeById(n, DeformedNodes, reaction.Id, true);
        if (!Labelled(Settings, n))
            continue;
        double p[3];
        Position(p, n);
        // Values holds six numbers: the first three are printed as forces and the three after them
        // as moments.
        Print(*this, 66, p, line(UnitForce, reaction.Values, forceUnit));
        Print(*this, 258, p, line(UnitMoment, reaction.Values + 3, momentUnit));
    }
}

namespace {

// The mesh point of an id, or null when the mesh model lacks it.
const pqMeshPoint* MeshPoint(const pqMesh& mesh, int32_t id)
{
    // The map is keyed by text, so id 7 is looked up as "P7". Using find keeps a missing point
    // from being added.
    auto it = mesh.PointMap.find("P" + std::to_string(id));
    return it == mesh.PointMap.end() ? nullptr : &it->second;
}

}  // namespace

void CMainView::DrawMeshCurveLabels(const pqMeshCurve& curve)
{
    const int* f = Settings.LabelFlags;
    const pqMesh& mesh = GetDocument()->MeshModel;
    if (curve.PointIds.empty())
        return;
    // Only the first and last point of the curve are labelled. If either is missing from the mesh
    // model, the whole curve goes without labels, its name included.
    const pqMeshPoint* ends[2] = {MeshPoint(mesh, curve.PointIds.front()), MeshPoint(mesh, curve.PointIds.back())};
    if (!ends[0] || !ends[1])
        return;
    double p[2][3];
    for (int k = 0; k < 2; ++k) {
        p[k][0] = ends[k]->x;
        p[k][1] = ends[k]->y;
        p[k][2] = ends[k]->z;
    }
    if (f[32]) {
        double mid[3];
        // Halfway along the straight line between the end points, so for a curve that bends the
        // text may lie off the curve.
        pt_interpolate(mid, p[0], p[1], 0.5);
        Font2dPrintf(TextFont2d, 18, mid, "%s  (step=%g)", curve.Name.c_str(), curve.STEP);
    }
    for (int k = 0; k < 2; ++k) {
        // A point without a name is shown by its id, for example "P12".
        const std::string pointName = ends[k]->Name.empty() ? "P" + std::to_string(ends[k]->Id) : ends[k]->Name;
        // Name and coordinates go into one text when both are on, since two prints with the same
        // code and position would overlap. A point shared by two curves is printed once for each
        // of them.
        if (f[33] && f[34])
            Font2dPrintf(TextFont2d, 18, p[k], "%s (%g, %g, %g)", pointName.c_str(), p[k][0], p[k][1], p[k][2]);
        else if (f[33])
            Font2dPrintf(TextFont2d, 18, p[k], "%s", pointName.c_str());
        else if (f[34])
            Font2dPrintf(TextFont2d, 18, p[k], "(%g, %g, %g)", p[k][0], p[k][1], p[k][2]);
    }
}

void CMainView::DrawMeshLabels(GLuint name)
{
    pqglListScope list(name);
    // The mesh labels belong to the mesh model: with it hidden, nothing is drawn whatever entries
    // 28 to 34 say.
    if (!Settings.ShowMeshModel)
        return;
    const int* f = Settings.LabelFlags;
    const pqMesh& mesh = GetDocument()->MeshModel;
    SetTableColor(ColorNodeLabel);
    // Labels every curve of a group and prints the group's label at the mean of its distinct
    // end points.
    auto group = [&](const std::vector<std::string>& names, bool labelled, int code, const std::string& text) {
        // A set, so a point shared by neighbouring curves counts once. All ids of each curve go
        // in, not just the first and last. Four sides of a rectangle with corners (0,0), (4,0),
        // (4,2) and (0,2) name eight end points but four distinct ones, and the mean is (2,1).
        std::set<int32_t> ids;
        for (const std::string& n : names) {
            auto it = mesh.CurveMap.find(n);
            if (it == mesh.CurveMap.end())
                continue;
            DrawMeshCurveLabels(it->second);
            ids.insert(it->second.PointIds.begin(), it->second.PointIds.end());
        }
        // Tested only after the loop: the curves' own labels have separate flags and must be drawn
        // even when the group's label is off.
        if (!labelled)
            return;
        double mean[3] = {0, 0, 0};
        int count = 0;
        for (int32_t id : ids)
            if (const pqMeshPoint* p = MeshPoint(mesh, id)) {
                mean[0] += p->x;
                mean[1] += p->y;
                mean[2] += p->z;
                ++count;
            }
        // Without any known point there is no place for the label, and the division below would be
        // by zero.
        if (count == 0)
            return;
        for (double& c : mean)
            c /= count;
        Font2dPrintf(TextFont2d, code, mean, "%s", text.c_str());
    };
    // The map key is the region number shown in braces. Holes and trees carry the number of the
    // region that owns them, so equal names in two regions can be told apart.
    for (const auto& [number, r] : mesh.RegionMap) {
        group(r.BoundaryCurves, f[28], 18, pqFormat("%s {R%d}", r.Name.c_str(), number));
        for (const auto& [id, h] : r.Holes)
            group(h.CurveNames, f[29], 10, pqFormat("%s {R%d}", h.Name.c_str(), number));
        for (const auto& [id, t] : r.Trees)
            group(t.CurveNames, f[31], 18, pqFormat("%s  {R%d}", t.Name.c_str(), number));
        for (const pqMeshInternalPoint& p : r.InternalPoints) {
            const double at[3] = {p.x, p.y, p.z};
            // Entry 34 covers internal points as well as curve ends: on its own it prints bare
            // coordinates, and together with 30 it adds them to the point's name.
            if (f[30] && f[34])
                Font2dPrintf(TextFont2d, 18, at, "PINT%d (%g, %g, %g) {R%d}", p.Id, p.x, p.y, p.z, number);
            else if (f[30])
                Font2dPrintf(TextFont2d, 18, at, "PINT%d {R%d}", p.Id, number);
            else if (f[34])
                Font2dPrintf(TextFont2d, 18, at, "(%g, %g, %g)", p.x, p.y, p.z);
        }
    }
}
