// The geometry lists drawn as lines and points: nodes and member lines.
#include <GL/gl.h>

#include <strings.h>

#include <unordered_map>
#include <vector>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "libs/zelShared/pqGL.h"
#include "view/MainView.h"

namespace {

constexpr int ColorNode = 2, ColorSelectedNode = 3, ColorMember = 4, ColorSelectedMember = 5,
              ColorShadow = 21;

} // namespace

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
    for (int pass = 0; pass < 2; ++pass) {
        SetTableColor(pass ? ColorSelectedNode : ColorNode);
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
            it = rigid.emplace(sect, strcasecmp(s.Label.c_str(), "RIGID_LINK") == 0).first;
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
            glBegin(GL_LINES);
            for (std::size_t i = 0; i < xyz.size(); i += 3)
                glVertex3dv(&xyz[i]);
            glEnd();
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
        DrawMemberLineSet(GetDocument()->Nodes, ColorShadow, ColorShadow);
    if (!Settings.HideMemberLinesWhenDeformed || !deformed)
        DrawMemberLineSet(DeformedNodes, ColorMember, ColorSelectedMember);
}
