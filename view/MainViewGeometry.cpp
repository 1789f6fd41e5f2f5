// The geometry lists drawn as lines and points: nodes, the rubber band, member, shell and
// brick lines.
#include <GL/gl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelShared/pqglElements.h"
#include "libs/zelTools/pqText.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

void Vertex(std::vector<double>& xyz, const pqNd& n)
{
    xyz.insert(xyz.end(), {n.x, n.y, n.z});
}

void Lines(const std::vector<double>& xyz)
{
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        glVertex3dv(&xyz[i]);
    glEnd();
}

} // namespace

int GetBrickEdges(double points[24][3], const pqNd* nodes)
{
    static constexpr int ends[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 1, 5, 0, 4, 3, 7, 2, 6};
    for (int i = 0; i < 24; ++i) {
        const pqNd& n = nodes[ends[i]];
        points[i][0] = n.x;
        points[i][1] = n.y;
        points[i][2] = n.z;
    }
    return 12;
}

bool CMainView::IsDeformed() const
{
    // The same test that moves the node copy (a NaN scale counts as not 0): without results
    // there is nothing deformed to set the shadow against.
    const CMainDoc* doc = GetDocument();
    if (Settings.ShowModeShape)
        return !(Settings.ModeShapeScale == 0) && !doc->EigenResults.empty();
    return !(Settings.DeflectionScale == 0) && !doc->CombinationResults.empty();
}

void CMainView::DrawNodes(GLuint name)
{
    pqglListScope list(name);
    // Selected nodes stand out by size as well as colour: a delete takes them and everything on
    // them, so they must never pass for the plain dots beside them.
    pqglAttribScope points(GL_POINT_BIT);
    const double size = Settings.GraphicScales[NodePointSize];
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            glPointSize(static_cast<GLfloat>(std::max(size * 2.5, size + 6.0)));
        SetTableColor(pass ? COLOR_SELECTED_NODE : COLOR_NODE);
        glBegin(GL_POINTS);
        for (const pqNd& n : DeformedNodes)
            if (!IsRecordFrozen(n) && IsRecordSelected(n) == (pass == 1))
                glVertex3d(n.x, n.y, n.z);
        glEnd();
    }
}

void CMainView::DrawMemberLineSet(const std::vector<pqNd>& nodes, int normal, int selected)
{
    const CMainDoc* doc = GetDocument();
    // One lookup per section, not per member; a missing section still throws.
    std::unordered_map<int32_t, bool> rigid;
    auto isRigidLink = [&](int32_t sect) {
        auto it = rigid.find(sect);
        if (it == rigid.end()) {
            pqSect s;
            FindSectionById(s, doc->Sections, sect, true);
            it = rigid.emplace(sect, pqCompareNoCase(s.Label, "RIGID_LINK") == 0).first;
        }
        return it->second;
    };
    // Every lookup is done before glBegin, so a failing one never leaves a block open.
    std::vector<double> xyz;
    auto lines = [&](bool rigidLinks) {
        for (int pass = 0; pass < 2; ++pass) {
            xyz.clear();
            for (const pqBm& b : doc->Beams) {
                if (IsRecordFrozen(b) || IsRecordSelected(b) != (pass == 1) || isRigidLink(b.Sect) != rigidLinks)
                    continue;
                pqNd ends[2];
                FindBeamNodes(ends, nodes, b);
                xyz.insert(xyz.end(), {ends[0].x, ends[0].y, ends[0].z, ends[1].x, ends[1].y, ends[1].z});
            }
            SetTableColor(pass ? selected : normal);
            Lines(xyz);
        }
    };
    lines(false);
    pqglAttribScope width(GL_LINE_BIT);
    glLineWidth(static_cast<GLfloat>(Settings.GraphicScales[RigidLinkWidth]));
    lines(true);
}

void CMainView::DrawMemberLines(GLuint name)
{
    pqglListScope list(name);
    const bool deformed = IsDeformed();
    if (!Settings.HideUndeformedShadow && deformed)
        DrawMemberLineSet(GetDocument()->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    if (!Settings.HideMemberLinesWhenDeformed || !deformed)
        DrawMemberLineSet(DeformedNodes, COLOR_MEMBER, COLOR_SELECTED_MEMBER);
}

void CMainView::DrawRubberBand(GLuint name)
{
    pqglListScope list(name);
    const std::vector<pqNd>& picked = GetDocument()->CommandState.PickedNodes;
    std::vector<double> xyz;
    for (std::size_t i = 0; i + 1 < picked.size(); ++i) {
        if (i == 3)
            continue;
        Vertex(xyz, picked[i]);
        Vertex(xyz, picked[i + 1]);
    }
    SetTableColor(COLOR_RUBBER_BAND);
    Lines(xyz);
}

void CMainView::DrawShellLineSet(const std::vector<pqNd>& nodes, int normal, int selected)
{
    const CMainDoc* doc = GetDocument();
    std::vector<double> xyz;
    for (int pass = 0; pass < 2; ++pass) {
        xyz.clear();
        for (const pqShell4& e : doc->Shell4s) {
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[4];
            FindShell4Nodes(c, nodes, e);
            for (int k = 0; k < 4; ++k) {
                Vertex(xyz, c[k]);
                Vertex(xyz, c[(k + 1) % 4]);
            }
        }
        for (const pqShell3& e : doc->Shell3s) {
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[3];
            FindShell3Nodes(c, nodes, e);
            for (int k = 0; k < 3; ++k) {
                Vertex(xyz, c[k]);
                Vertex(xyz, c[(k + 1) % 3]);
            }
        }
        SetTableColor(pass ? selected : normal);
        Lines(xyz);
    }
}

void CMainView::DrawShellLines(GLuint name)
{
    pqglListScope list(name);
    if (!Settings.HideUndeformedShadow && IsDeformed())
        DrawShellLineSet(GetDocument()->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    DrawShellLineSet(DeformedNodes, COLOR_SHELL, COLOR_SELECTED_SHELL);
}

void CMainView::DrawBrickLineSet(const std::vector<pqNd>& nodes, int normal, int selected)
{
    const CMainDoc* doc = GetDocument();
    std::vector<double> xyz;
    for (int pass = 0; pass < 2; ++pass) {
        xyz.clear();
        for (const pqBrick& e : doc->Bricks) {
            if (IsRecordFrozen(e) || IsRecordSelected(e) != (pass == 1))
                continue;
            pqNd c[8];
            FindBrickNodes(c, nodes, e);
            double edges[24][3];
            GetBrickEdges(edges, c);
            xyz.insert(xyz.end(), &edges[0][0], &edges[0][0] + 72);
        }
        SetTableColor(pass ? selected : normal);
        Lines(xyz);
    }
}

void CMainView::DrawBrickLines(GLuint name)
{
    pqglListScope list(name);
    if (!Settings.HideUndeformedShadow && IsDeformed())
        DrawBrickLineSet(GetDocument()->Nodes, COLOR_SHADOW, COLOR_SHADOW);
    DrawBrickLineSet(DeformedNodes, COLOR_BRICK, COLOR_SELECTED_BRICK);
}

void CMainView::DrawMultiDofConstraints(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    double colour[3];
    TableColor(COLOR_MULTI_DOF_CONSTRAINT, colour);
    const double size = Settings.GraphicScales[SymbolSize] * 0.125;
    for (const pqMultiDofConstraint& m : doc->MultiDofConstraints) {
        pqNd ends[2];
        FindNodeById(ends[0], DeformedNodes, m.Nodes[0], true);
        FindNodeById(ends[1], DeformedNodes, m.Nodes[1], true);
        for (const pqNd& n : ends)
            if (!IsRecordFrozen(n)) {
                const double p[3] = {n.x, n.y, n.z};
                pqglMultiDofConstraint(p, size, colour);
            }
    }
}

void CMainView::TableColor(int entry, double rgb[3]) const
{
    const CMainDoc* doc = GetDocument();
    COLORREF c = doc->ColorTable[entry];
    if (c == doc->ColorTable[COLOR_BACKGROUND])
        c = ~c;
    rgb[0] = (c & 0xFF) / 255.0;
    rgb[1] = ((c >> 8) & 0xFF) / 255.0;
    rgb[2] = ((c >> 16) & 0xFF) / 255.0;
}

void CMainView::TableColorRGBA(int entry, float alpha, float rgba[4]) const
{
    double rgb[3];
    TableColor(entry, rgb);
    for (int c = 0; c < 3; ++c)
        rgba[c] = static_cast<float>(rgb[c]);
    rgba[3] = alpha;
}

void CMainView::DrawSupports(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    double line[3];
    TableColor(COLOR_SUPPORT, line);
    float faces[6][4];
    for (int k = 0; k < 6; ++k)
        TableColorRGBA(COLOR_SUPPORT_RENDER_FACE_1 + k % 3, 1.0f, faces[k]);
    // The symbols stand on the model's vertical axis.
    const int model[1] = {doc->VerticalAxis};
    const double size = Settings.GraphicScales[SymbolSize];
    // The symbols change material and colour; what the lists after them inherit stays.
    pqglAttribScope keep(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    for (const pqSupt& s : doc->Supports) {
        pqNd n;
        FindNodeById(n, DeformedNodes, s.Id, true);
        if (IsRecordFrozen(n))
            continue;
        const double p[3] = {n.x, n.y, n.z};
        pqglSupt(p, s.Restraint, model, size, faces, line);
    }
}

void CMainView::DrawSprings(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    SetTableColor(COLOR_SPRING);
    const double s = Settings.GraphicScales[SymbolSize];
    for (const pqSpring& k : doc->NodalSprings) {
        pqNd n;
        FindNodeById(n, DeformedNodes, k.Id, true);
        if (!IsRecordFrozen(n)) {
            const double p[3] = {n.x, n.y, n.z};
            pqglSpring(k, p, s, s * 0.125);
        }
    }
    for (const pqCoupledSpring& k : doc->CoupledSprings) {
        pqNd n;
        FindNodeById(n, DeformedNodes, k.Id, true);
        if (!IsRecordFrozen(n)) {
            const double p[3] = {n.x, n.y, n.z};
            pqglCoupledSpring(k, p, s, s * 0.125);
        }
    }
    for (const pqSpring& k : doc->LineSprings) {
        pqBm b;
        FindBeamById(b, doc->Beams, k.Id, true);
        if (IsRecordFrozen(b))
            continue;
        pqNd ends[2];
        FindBeamNodes(ends, DeformedNodes, b);
        const double mid[3] = {(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2, (ends[0].z + ends[1].z) / 2};
        pqglSpring(k, mid, s, s / 6);
    }
    for (const pqSpring& k : doc->Shell4Springs) {
        pqShell4 e;
        FindShell4ById(e, doc->Shell4s, k.Id, true);
        if (IsRecordFrozen(e))
            continue;
        pqNd c[4];
        FindShell4Nodes(c, DeformedNodes, e);
        double centre[3];
        NodeCentroid(c, 4, centre);
        pqglSpring(k, centre, s, s * 0.5);
    }
}
