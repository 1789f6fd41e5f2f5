// The overlays of the model view: the snap marker, the rubber-band lines of a drawing command
// and the band of a drag. The window draws through a framebuffer, so nothing can be drawn
// into the front buffer and erased with XOR: the steps keep the picture as data, ask for a
// repaint, and every paint draws it on top of the model and resets the bookkeeping.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "view/MainView.h"

// Adding a line that is already present removes it, just as drawing it twice with XOR would.
// Erasing therefore depends on passing exactly the coordinates used before.
void OverlayPicture::ToggleLine(const Line& line)
{
    const auto it = std::find(Lines.begin(), Lines.end(), line);
    if (it != Lines.end())
        Lines.erase(it);
    else
        Lines.push_back(line);
}

void OverlayPicture::ToggleMarker(CPoint at)
{
    const auto it = std::find_if(Markers.begin(), Markers.end(), [at](CPoint m) { return m.x == at.x && m.y == at.y; });
    if (it != Markers.end())
        Markers.erase(it);
    else
        Markers.push_back(at);
}

namespace {

// Mode 8 shows only the snap marker; the others also have rubber-band lines in UpdateRubberBand.
bool MarkerMode(int mode)
{
    return mode == 8 || mode == 9 || mode == 10 || mode == 13 || mode == 14 || mode == 30;
}

// gluProject measures y from the bottom, so it is turned over to match mouse coordinates. The
// result is cut to whole pixels and, with an unchanged camera, is the same each time, which lets a
// later toggle find the earlier line.
CPoint WindowPosition(const CMainView& view, const pqNd& node)
{
    double x = 0, y = 0, z = 0;
    gluProject(node.x, node.y, node.z, view.SavedModelView, view.SavedProjection, view.SavedViewport, &x, &y, &z);
    CRect client;
    view.GetClientRect(&client);
    return CPoint {static_cast<int>(x), static_cast<int>((client.bottom - client.top) - y)};
}

}  // namespace

void CMainView::DrawXorSnapMarker(int x, int y)
{
    Overlay.ToggleMarker(CPoint {x, y});
}

void CMainView::DrawXorLine(int x1, int y1, int x2, int y2)
{
    Overlay.ToggleLine({x1, y1, x2, y2});
}

// Keeps at most one marker by toggling the old position off and the new one on. On first sight the
// marker is toggled on at p, off again as the stored position, then on once more, which leaves
// one.
void CMainView::UpdateSnapMarker(const CRect&, const SnapTarget& snap)
{
    if (!MarkerMode(MouseMode))
        return;
    if (snap.kind != SnapTarget::Kind::None) {
        const CPoint p {static_cast<int>(snap.WindowX), static_cast<int>(snap.WindowY)};
        if (!RubberBand.MarkerDrawn) {
            RubberBand.Marker = p;
            DrawXorSnapMarker(p.x, p.y);
            RubberBand.MarkerDrawn = 1;
        }
        DrawXorSnapMarker(RubberBand.Marker.x, RubberBand.Marker.y);
        DrawXorSnapMarker(p.x, p.y);
        RubberBand.Marker = p;
    } else if (RubberBand.MarkerDrawn) {
        // Toggling the stored position removes the marker once the cursor no longer snaps to
        // anything.
        DrawXorSnapMarker(RubberBand.Marker.x, RubberBand.Marker.y);
        RubberBand.MarkerDrawn = 0;
    }
}

// Mode 9 draws from the last picked node to the cursor; the polygon modes draw from the first node
// and, with two or more picked, from the last as well. Moving from c0 to c1 with nodes A and B
// toggles A-c0 and B-c0 off, then A-c1 and B-c1 on.
void CMainView::UpdateRubberBand(const CRect&, CPoint c)
{
    const CMainDoc* doc = GetDocument();
    const std::vector<pqNd>* picked = doc ? &doc->CommandState.PickedNodes : nullptr;
    RubberBandState& b = RubberBand;
    const bool member = MouseMode == 9;
    const bool polygon = MouseMode == 10 || MouseMode == 13 || MouseMode == 14 || MouseMode == 30;
    if (!(member || polygon) || !picked || picked->empty()) {
        // The flag limits the repaint to the first call after the lines end; later mouse moves
        // cost nothing.
        if (b.LineDrawn) {
            b.LineDrawn = 0;
            Overlay.Lines.clear();
            Invalidate(TRUE);
        }
        return;
    }
    if (member) {
        b.Anchor = WindowPosition(*this, picked->back());
        // With Restart set, no line to Previous is in the list, so toggling one would add a stray
        // line instead of erasing it.
        if (b.Restart)
            b.Restart = 0;
        else
            DrawXorLine(b.Anchor.x, b.Anchor.y, b.Previous.x, b.Previous.y);
        DrawXorLine(b.Anchor.x, b.Anchor.y, c.x, c.y);
    } else {
        // With one node picked, first and last are the same, and a second identical line would
        // cancel the first.
        const bool two = picked->size() >= 2;
        b.Anchor = WindowPosition(*this, picked->front());
        b.LastNode = WindowPosition(*this, picked->back());
        if (b.Restart) {
            b.Restart = 0;
            DrawXorLine(b.Anchor.x, b.Anchor.y, c.x, c.y);
        } else {
            DrawXorLine(b.Anchor.x, b.Anchor.y, b.Previous.x, b.Previous.y);
            if (two)
                DrawXorLine(b.LastNode.x, b.LastNode.y, b.Previous.x, b.Previous.y);
            DrawXorLine(b.Anchor.x, b.Anchor.y, c.x, c.y);
        }
        if (two)
            DrawXorLine(b.LastNode.x, b.LastNode.y, c.x, c.y);
    }
    b.LineDrawn = 1;
    b.Previous = c;
}

// The flags are cleared together with the picture, otherwise the next update would toggle off
// something no longer there and so add it. A drag band is left alone.
void CMainView::EraseOverlaysByRepaint()
{
    Overlay.Clear();
    RubberBand.LineDrawn = 0;
    RubberBand.MarkerDrawn = 0;
    Invalidate(TRUE);
}

void CMainView::BeginDragBand(DragBand::Kind kind, CPoint press, bool crossingDashed)
{
    Drag.kind = kind;
    Drag.From = Drag.To = press;
    Drag.CrossingDashed = crossingDashed;
    CWinApp* app = AfxGetApp();
    // Read at the start of each drag, so a changed preference takes effect with the next one.
    // Without an application object the band is translucent.
    Drag.Translucent = !app || app->GetProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0) == 0;
}

void CMainView::EndDragBand()
{
    if (Drag.kind == DragBand::Kind::None)
        return;
    Drag.kind = DragBand::Kind::None;
    Invalidate(FALSE);
}

// Draws in client pixels on top of the model, and needs a current GL context. All state it changes
// is put back at the end.
void CMainView::DrawOverlays()
{
    if (Overlay.Empty() && Drag.kind == DragBand::Kind::None)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    auto flip = [h](int y) { return static_cast<double>(h - y); };

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    // The viewport is one pixel larger on each side, so lines on the border are not cut off. At a
    // width of 800, x = 400 still lands on 400, while 0 lands on -1 and 800 on 801.
    glViewport(-1, -1, w + 2, h + 2);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);

    // Blending is off here, so the alpha of 0.5 does not make the lines translucent.
    glColor4d(1, 0, 0, 0.5);
    glBegin(GL_LINES);
    for (const OverlayPicture::Line& l : Overlay.Lines) {
        glVertex2d(l.x1, flip(l.y1));
        glVertex2d(l.x2, flip(l.y2));
    }
    glEnd();

    const double size = Settings.GraphicScales[NodePointSize];
    // The half-width is twice the node point size, at most 10. A size of 3 gives 6: a triangle 12
    // wide, reaching 9 above the point and 6 below.
    const double s = std::min(2 * size, 10.0);
    glColor4d(1, 1, 0, 0.5);
    glBegin(GL_LINES);
    for (const CPoint& m : Overlay.Markers) {
        const double x = m.x, y = flip(m.y);
        const double apex[2] = {x, y + 1.5 * s}, left[2] = {x - s, y - s}, right[2] = {x + s, y - s};
        glVertex2dv(apex), glVertex2dv(left);
        glVertex2dv(left), glVertex2dv(right);
        glVertex2dv(right), glVertex2dv(apex);
    }
    glEnd();

    if (Drag.kind != DragBand::Kind::None) {
        // The band takes the background's complement, so it shows on any background.
        const CMainDoc* doc = GetDocument();
        // A COLORREF keeps red in its lowest byte. Without a document the background counts as
        // black, which gives a white band.
        const COLORREF bg = doc ? doc->ColorTable[0] : 0;
        const double r = 1 - (bg & 0xFF) / 255.0, g = 1 - ((bg >> 8) & 0xFF) / 255.0,
                     b = 1 - ((bg >> 16) & 0xFF) / 255.0;
        const double x1 = Drag.From.x, y1 = flip(Drag.From.y), x2 = Drag.To.x, y2 = flip(Drag.To.y);
        if (Drag.Dashed()) {
            glEnable(GL_LINE_STIPPLE);
            // The pattern alternates four pixels on and four off.
            glLineStipple(1, 0x0F0F);
        }
        if (Drag.kind == DragBand::Kind::Box) {
            // The fill comes first, so the opaque outline is drawn over it.
            if (Drag.Translucent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glColor4d(0.25, 0.5, 1.0, 0.25);
                glRectd(x1, y1, x2, y2);
                glDisable(GL_BLEND);
            }
            glColor4d(r, g, b, 1);
            glBegin(GL_LINE_LOOP);
            glVertex2d(x1, y1);
            glVertex2d(x2, y1);
            glVertex2d(x2, y2);
            glVertex2d(x1, y2);
            glEnd();
        } else {
            glColor4d(r, g, b, 1);
            glBegin(GL_LINES);
            glVertex2d(x1, y1);
            glVertex2d(x2, y2);
            glEnd();
        }
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The matrix mode is not among the pushed attributes, so it is set by hand.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

// Must run after DrawOverlays, since it empties the picture, and the flag must be taken before the
// clear. The drag band is kept, so it is drawn on each paint until EndDragBand.
void CMainView::ResetOverlaysAfterPaint()
{
    // The frame now shows the overlays; the next update starts afresh, as after a paint that
    // overwrote them.
    OverlayOnScreen = !Overlay.Empty() || Drag.kind != DragBand::Kind::None;
    Overlay.Clear();
    RubberBand.ResetByPaint();
}
