// The drawing pick and the object snap: while a drawing command runs, a click supplies one
// node (an existing one, a drawing-grid point, a division point of a member or the foot of the
// perpendicular from the node picked last), and every mouse move shows in the status bar the
// point a click would use.
#include <GL/gl.h>
#include <GL/glu.h>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqGeom2d.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqUnitTables.h"
#include "view/CommandLine.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"
#include "view/Picking.h"

namespace {

// Lets FindSnapTarget go on to the foot of the perpendicular. In other modes the search ends with
// the division points, even when SnapPerpendicular is on.
bool PerpendicularMode(int mode)
{
    return mode == 9 || mode == 10 || mode == 11 || mode == 13 || mode == 14;
}

CString LengthUnitName(const CMainDoc& doc)
{
    const int id = doc.Units.UnitIds[0];
    // The range test guards the table read; a unit id outside it gives an empty name, and the
    // readout then shows the coordinates without a unit.
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

// A node made by a snap: after the last id, marked new (-1), no flags.
pqNd NewSnapNode(const CMainDoc& doc, const double at[3])
{
    pqNd n;
    // The last record is taken to hold the highest id, as the list is sorted: after 41 the new
    // node gets 42, in an empty list 1. Appending it at the end then keeps the order that the
    // binary searches rely on.
    n.Id = doc.Nodes.empty() ? 1 : doc.Nodes.back().Id + 1;
    n.RenumberTarget = -1;
    n.Flags = 0;
    n.x = at[0];
    n.y = at[1];
    n.z = at[2];
    n.StoryDrift = 0;
    return n;
}

}  // namespace

// --- the snap commands ----------------------------------------------------------------------

const CommandMap& CMainView::SnapCommandMap() const
{
    // The range entries send the eight division commands to one handler pair, which works out the
    // division from the command id.
    static const CommandMap map(InputCommandMap(),
                                {
                                    HandleCommandRange(ID_SNAP2, ID_SNAP9, &CMainView::OnSnapFraction),
                                    HandleUpdateRange(ID_SNAP2, ID_SNAP9, &CMainView::OnUpdateSnapFraction),
                                    HandleCommand(ID_CLEARSNAP, &CMainView::OnClearSnapPoints),
                                    HandleCommand(ID_PERPENDICULAR, &CMainView::OnSnapPerpendicular),
                                    HandleUpdate(ID_PERPENDICULAR, &CMainView::OnUpdateSnapPerpendicular),
                                });
    return map;
}

void CMainView::OnSnapFraction(UINT id)
{
    // The ids from ID_SNAP2 to ID_SNAP9 index the flags directly, so they must stay consecutive.
    // Slot k stands for k + 2 equal parts: ID_SNAP2 is slot 0 and halves the member. Each flag
    // toggles by itself, so several divisions can be on together.
    int32_t& flag = SnapFractionFlags[id - ID_SNAP2];
    flag = !flag;
}

void CMainView::OnUpdateSnapFraction(CCmdUI* ui)
{
    ui->SetCheck(SnapFractionFlags[ui->m_nID - ID_SNAP2] == 1);
}

void CMainView::OnClearSnapPoints()
{
    for (int32_t& flag : SnapFractionFlags)
        flag = 0;
}

void CMainView::OnSnapPerpendicular()
{
    SnapPerpendicular = !SnapPerpendicular;
}

void CMainView::OnUpdateSnapPerpendicular(CCmdUI* ui)
{
    ui->SetCheck(SnapPerpendicular == 1);
}

const BeamEndIndexList& CMainView::CachedBeamEnds() const
{
    const CMainDoc* doc = GetDocument();
    if (!doc) {
        BeamEndCache.clear();
        return BeamEndCache;
    }
    // The size test notices added or removed members even without an invalidation. A change that
    // keeps the count, such as a member given other end nodes, goes unnoticed until
    // InvalidatePickCaches is called.
    if (!BeamEndCacheValid || BeamEndCache.size() != doc->Beams.size()) {
        BeamEndCache = BeamEndIndices(doc->Nodes, doc->Beams);
        BeamEndCacheValid = true;
    }
    return BeamEndCache;
}

// Has to follow a change to the nodes or members: the cached member ends are positions in the node
// list, and the projected points are matched to the nodes by position too.
void CMainView::InvalidatePickCaches()
{
    ProjectedCacheValid = false;
    BeamEndCacheValid = false;
}

// --- the snap search --------------------------------------------------------------------------

SnapTarget CMainView::FindSnapTarget(const std::vector<pqNd>& projected, CPoint point) const
{
    // Candidates are tried in a fixed order and the first hit returns: a node, a grid point, then
    // on the nearest member a division point and last the foot of the perpendicular. When none
    // fits, t goes back with its kind as constructed.
    SnapTarget t;
    const CMainDoc* doc = GetDocument();
    if (!doc)
        return t;
    const CRect square = PickSquare(point);

    // A node always wins, frozen or not: frozen nodes stay snappable for drawing.
    if (const int i = PickNearestProjectedPoint(projected, square); i >= 0) {
        // The index found in the projected list is used on the document's nodes, so both lists
        // must have the same order and length.
        const pqNd& n = doc->Nodes[i];
        t.kind = SnapTarget::Kind::Node;
        t.Index = i;
        t.Model[0] = n.x, t.Model[1] = n.y, t.Model[2] = n.z;
        t.WindowX = projected[i].x, t.WindowY = projected[i].y;
        return t;
    }
    if (Settings.ShowDrawingGrid) {
        const int g = PickNearestProjectedPoint(ProjectedGridPoints, square);
        // The projected grid points are kept apart from the document's grid nodes, so the index is
        // checked against the latter before it is used there.
        if (g >= 0 && g < static_cast<int>(doc->DrawingGridNodes.size())) {
            const pqNd& n = doc->DrawingGridNodes[g];
            t.kind = SnapTarget::Kind::Grid;
            t.Index = g;
            t.Model[0] = n.x, t.Model[1] = n.y, t.Model[2] = n.z;
            t.WindowX = ProjectedGridPoints[g].x, t.WindowY = ProjectedGridPoints[g].y;
            return t;
        }
    }
    // Only this one member is examined further. A frozen member is passed over, so it offers no
    // division points and no perpendicular.
    const int b = PickNearestBeam(projected, doc->Beams, square, CachedBeamEnds());
    if (b < 0)
        return t;
    // The same two ends twice: w in window pixels for the hit test, m in model coordinates for the
    // resulting point.
    pqNd w[2], m[2];
    FindBeamNodes(w, projected, doc->Beams[b]);
    FindBeamNodes(m, doc->Nodes, doc->Beams[b]);
    // Slot k gives the inner points of k + 2 parts, without the ends: k = 2 tries 1/4, 2/4 and
    // 3/4. Coarser divisions come first, so with halves and quarters both on the midpoint is
    // reported as 1/2, not 2/4.
    for (int k = 0; k < 8; ++k) {
        if (!SnapFractionFlags[k])
            continue;
        const int parts = k + 2;
        for (int j = 1; j <= k + 1; ++j) {
            const double f = static_cast<double>(j) / parts;
            const double qx = w[0].x + (w[1].x - w[0].x) * f, qy = w[0].y + (w[1].y - w[0].y) * f;
            // With thirds on and a level member from x = 100 to 400 in the window, the points lie
            // at 200 and 300. A click at 203 covers 198 to 207 and takes the first, J = 1 of 3.
            if (!PointInPickRect(square, qx, qy))
                continue;
            t.kind = SnapTarget::Kind::Fraction;
            t.Model[0] = m[0].x + (m[1].x - m[0].x) * f;
            t.Model[1] = m[0].y + (m[1].y - m[0].y) * f;
            t.Model[2] = m[0].z + (m[1].z - m[0].z) * f;
            t.WindowX = qx, t.WindowY = qy;
            t.J = j, t.Parts = parts;
            return t;
        }
    }
    const std::vector<pqNd>& picked = doc->CommandState.PickedNodes;
    // The perpendicular is dropped from the node picked last, so the first pick of a command
    // cannot use it.
    if (!SnapPerpendicular || !PerpendicularMode(MouseMode) || picked.empty())
        return t;
    const double p[3] = {picked.back().x, picked.back().y, picked.back().z};
    const double a[3] = {m[0].x, m[0].y, m[0].z}, e[3] = {m[1].x, m[1].y, m[1].z};
    double foot[3];
    if (!perperdicularPtPointSegment(p, a, e, foot))
        return t;
    double wx = 0, wy = 0, wz = 0;
    gluProject(foot[0], foot[1], foot[2], SavedModelView, SavedProjection, SavedViewport, &wx, &wy, &wz);
    CRect client;
    GetClientRect(&client);
    // gluProject counts y from the bottom of the viewport, while the click counts from the top: in
    // a client area 600 high, 450 becomes 150.
    wy = (client.bottom - client.top) - wy;
    if (!PointInPickRect(square, wx, wy))
        return t;
    t.kind = SnapTarget::Kind::Perpendicular;
    t.Model[0] = foot[0], t.Model[1] = foot[1], t.Model[2] = foot[2];
    t.WindowX = wx, t.WindowY = wy;
    return t;
}

// --- clicks -----------------------------------------------------------------------------------

void CMainView::DrawingPickClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    std::vector<pqNd>& picked = doc->CommandState.PickedNodes;
    // The search runs before anything is changed, so a pqException from a member with a missing
    // node leaves the node list and the picks as they were.
    const SnapTarget snap = FindSnapTarget(ProjectNodes(), point);
    bool created = false;
    switch (snap.kind) {
    case SnapTarget::Kind::None:
        return;
    case SnapTarget::Kind::Node: {
        const pqNd& node = doc->Nodes[snap.Index];
        // A second click on the node picked last is ignored.
        if (!picked.empty() && picked.back().Id == node.Id)
            return;
        picked.push_back(node);
        break;
    }
    case SnapTarget::Kind::Grid: {
        // A copy, so the drawing grid keeps its own record. Only the id is replaced, by the next
        // free one at the end of the node list; the other fields come along from the grid node.
        pqNd node = doc->DrawingGridNodes[snap.Index];
        node.Id = doc->Nodes.empty() ? 1 : doc->Nodes.back().Id + 1;
        doc->Nodes.push_back(node);
        picked.push_back(node);
        created = true;
        break;
    }
    case SnapTarget::Kind::Fraction:
    case SnapTarget::Kind::Perpendicular: {
        // The coordinates come from the exact model point of the snap, not from the clicked pixel.
        const pqNd node = NewSnapNode(*doc, snap.Model);
        doc->Nodes.push_back(node);
        picked.push_back(node);
        created = true;
        break;
    }
    }
    // A node added above is missing from the cached projection, and the next search would not find
    // it without this.
    InvalidatePickCaches();
    RubberBand.Restart = 1;
    // The overlay lines drawn so far start from the previous anchor, so they go before the anchor
    // moves to the new point.
    Overlay.Lines.clear();
    RubberBand.Anchor = CPoint {static_cast<int>(snap.WindowX), static_cast<int>(snap.WindowY)};
    CString line;
    line.Format("Nodal Coordinates: %g, %g, %g", picked.back().x, picked.back().y, picked.back().z);
    AddCommandHistoryLine(*doc, line);
    FeedPickedNode(created);
}

// Takes existing nodes only: no grid point, division point or perpendicular foot is tried and no
// node is made. That is why the caches stay valid here and FeedPickedNode gets false.
void CMainView::DistancePickClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    std::vector<pqNd>& picked = doc->CommandState.PickedNodes;
    const std::vector<pqNd> projected = ProjectNodes();
    const int i = PickNearestProjectedPoint(projected, PickSquare(point));
    if (i < 0)
        return;
    const pqNd& node = doc->Nodes[i];
    if (!picked.empty() && picked.back().Id == node.Id)
        return;
    picked.push_back(node);
    RubberBand.Restart = 1;
    Overlay.Lines.clear();
    RubberBand.Anchor = CPoint {static_cast<int>(projected[i].x), static_cast<int>(projected[i].y)};
    CString line;
    line.Format("Nodal Coordinates: %g, %g, %g", node.x, node.y, node.z);
    AddCommandHistoryLine(*doc, line);
    // A new measurement clears the last one's result.
    if (picked.size() == 1)
        if (IMainViewHost* host = GetMainViewHost())
            host->SetStatusPaneText(PANE_MESSAGE, "");
    FeedPickedNode(false);
}

// --- the readout ------------------------------------------------------------------------------

void CMainView::UpdateSnapReadout(CPoint point)
{
    // Runs the same search as DrawingPickClick but adds no node and no pick, so it can be called
    // on every mouse move.
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    SnapTarget snap;
    try {
        snap = FindSnapTarget(ProjectNodes(), point);
    } catch (const pqException&) {
        // A member with a missing node snaps to nothing; the click reports it.
    }
    CString text;
    if (snap.kind != SnapTarget::Kind::None) {
        CString unit = LengthUnitName(*doc);
        if (snap.kind == SnapTarget::Kind::Fraction) {
            CString mark;
            mark.Format(" [%d/%d-Pt]", snap.J, snap.Parts);
            unit += mark;
        } else if (snap.kind == SnapTarget::Kind::Perpendicular) {
            unit += " [Perp]";
        }
        // Three significant digits, against six in the command history: 1234.5 shows as 1.23e+03.
        // A division point adds its mark after the unit, such as [1/3-Pt].
        text.Format("%.3g, %.3g, %.3g %s", snap.Model[0], snap.Model[1], snap.Model[2], unit.c_str());
    }
    // Without a snap the text is still empty, which wipes the coordinates of the previous position
    // from the pane.
    if (IMainViewHost* host = GetMainViewHost())
        host->SetStatusPaneText(PANE_CURSOR, text);

    CWinApp* app = AfxGetApp();
    // The default of 1 keeps rubber banding on until the preference is stored as 0.
    if (app && app->GetProfileInt("Preferences", "RubberBanding", 1) != 0) {
        CRect client;
        GetClientRect(&client);
        UpdateSnapMarker(client, snap);
        UpdateRubberBand(client, point);
    }
    // The overlays are drawn by the paint: a repaint, never a rebuild.
    if (!Overlay.Empty() || OverlayOnScreen)
        Invalidate(FALSE);
}
