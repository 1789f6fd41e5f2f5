// The camera commands of the model view: zoom, the zoom history, rotation and pan steps,
// preset and named views, the wheel, Zoom Object, the interactive modes and Restore Model.
// They change only the camera and repaint; none rebuilds a list except Restore Model.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ICommandBar.h"
#include "document/RecordLookups.h"
#include "framework/core/CommandBars.h"
#include "framework/core/WinApp.h"
#include "framework/core/WndInput.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/CNamedViewDlg.h"
#include "libs/zelTrelvoDlgs/CZoomObjectDlg.h"
#include "view/MainView.h"

namespace {

// The largest single-precision value: a scale beyond it would overflow the GL matrices.
constexpr double ScaleCap = 3.4028234663852886e38;

// Multiplies 'scale' by 'factor' under the cap; returns the factor actually applied.
double ApplyCappedZoom(double& scale, double factor)
{
    // The test is on the product, and the factor is cut to what is left below the cap. Callers
    // scale the pan by the returned factor, so pan and scale stay in step: at the cap already, a
    // request for 1.25 returns 1 and the pan does not move.
    if (scale * factor >= ScaleCap) {
        factor = ScaleCap / scale;
        scale = ScaleCap;
        return factor;
    }
    scale *= factor;
    return factor;
}

// Each row holds RotX, RotY, RotZ in that order, once for each setting of the document's
// VerticalAxis. OnPresetView finds the entry by the command's offset from ID_VFRONT, so the order
// of PresetViews must follow the ids.
struct PresetAngles {
    double ZVertical[3];
    double YVertical[3];
};

// Front, Back, Left, Right, Top, Bottom, Isometric (commands 32873 to 32879).
constexpr PresetAngles PresetViews[7] = {
    {{-90, 0, 0}, {0, 0, 0}}, {{-90, 0, 180}, {0, 180, 0}}, {{-90, 0, 90}, {0, 90, 0}},   {{-90, 0, -90}, {0, -90, 0}},
    {{0, 0, 0}, {90, 0, 0}},  {{180, 0, 0}, {-90, 0, 0}},   {{-70, 0, 20}, {45, -30, 0}},
};

}  // namespace

// Built once, on the first call. The range handlers take the command id and subtract the first id
// of their range, so those ids must stay consecutive and in order. The mouse modes use ranges of a
// single id because their shared handler needs the id to tell them apart.
const CommandMap& CMainView::NavigationCommandMap() const
{
    static const CommandMap map(
        CView::GetCommandMap(),
        {
            HandleCommand(ID_ZOOMEXTENT, &CMainView::OnZoomExtent),
            HandleCommand(ID_Z2X, &CMainView::OnZoomIn),
            HandleCommand(ID_Z_HALF_X, &CMainView::OnZoomOut),
            HandleCommand(ID_ZOOMPREVIOUS, &CMainView::OnZoomPrevious),
            HandleCommandRange(ID_PLUS_X, ID_MINUS_Z, &CMainView::OnRotateStep),
            HandleCommandRange(ID_LEFT, ID_DOWN, &CMainView::OnPanStep),
            HandleCommandRange(ID_VFRONT, ID_ISOMETRIC, &CMainView::OnPresetView),
            HandleCommandRange(ID_FRONT_VIEW_BUTTON, ID_TOP_VIEW_BUTTON, &CMainView::OnPresetViewButton),
            HandleCommand(ID_NAMEDVIEW, &CMainView::OnNamedViews),
            HandleCommand(ID_ZOOMOBJECT, &CMainView::OnZoomObject),
            HandleCommand(ID_RESTORE, &CMainView::OnRestoreModel),
            HandleCommandRange(ID_ZOOM, ID_ZOOM, &CMainView::OnMouseModeCommand),
            HandleCommandRange(ID_PAN, ID_PAN, &CMainView::OnMouseModeCommand),
            HandleCommandRange(ID_REALTIMEPAN, ID_REALTIMEPAN, &CMainView::OnMouseModeCommand),
            HandleCommandRange(ID_REALTIMEZOOM, ID_REALTIMEZOOM, &CMainView::OnMouseModeCommand),
            HandleCommandRange(ID_REALTIMEROTATE, ID_REALTIMEROTATE, &CMainView::OnMouseModeCommand),
            HandleCommandRange(ID_QUERY, ID_QUERY, &CMainView::OnMouseModeCommand),
            HandleUpdate(ID_ZOOM, &CMainView::OnUpdateMouseMode),
            HandleUpdate(ID_PAN, &CMainView::OnUpdateMouseMode),
            HandleUpdate(ID_REALTIMEPAN, &CMainView::OnUpdateMouseMode),
            HandleUpdate(ID_REALTIMEZOOM, &CMainView::OnUpdateMouseMode),
            HandleUpdate(ID_REALTIMEROTATE, &CMainView::OnUpdateMouseMode),
            HandleUpdate(ID_QUERY, &CMainView::OnUpdateMouseMode),
            HandleCommand(ID_CAPTURE, &CMainView::CaptureCurrentImage),
            HandleCommand(ID_ANIMATE, &CMainView::OnResponseAnimation),
            HandleUpdate(ID_ANIMATE, &CMainView::OnUpdateResponseAnimation),
        });
    return map;
}

// Brings the client point p to the centre and scales about it. A pan of 1 is half the shorter
// client side, and the y sign is reversed because window y grows downwards. In an 800 by 600
// window with centre (400,300), p = (550,300), factor 2 and PanX 0, PanX becomes (0 - 0.5) * 2 =
// -1.
void CMainView::ZoomAboutPoint(double factor, CPoint centre, CPoint p)
{
    factor = ApplyCappedZoom(Settings.Scale, factor);
    // The lower limit of 1 keeps the divisions below valid when the client area is empty.
    const double m = std::max(std::min(ClientWidth, ClientHeight), 1);
    Settings.PanX = (Settings.PanX + 2.0 * (centre.x - p.x) / m) * factor;
    Settings.PanY = (Settings.PanY - 2.0 * (centre.y - p.y) / m) * factor;
}

// The history entry must come before the fit, otherwise Zoom Previous would return to the fitted
// camera.
void CMainView::OnZoomExtent()
{
    PushZoomHistory();
    FitToExtent();
}

// Pan is multiplied by the same factor as the scale, so the model point at the centre of the view
// stays there. Using the returned factor keeps this true at the cap as well.
void CMainView::OnZoomIn()
{
    GetDocument()->SetModifiedFlag(TRUE);
    PushZoomHistory();
    const double k = ApplyCappedZoom(Settings.Scale, 1.25);
    Settings.PanX *= k;
    Settings.PanY *= k;
    OnPaint();
}

void CMainView::OnZoomOut()
{
    GetDocument()->SetModifiedFlag(TRUE);
    PushZoomHistory();
    Settings.Scale *= 0.8;
    Settings.PanX *= 0.8;
    Settings.PanY *= 0.8;
    OnPaint();
}

// The history works as a stack: each call takes the newest entry and pushes nothing, so repeated
// calls walk further back. With no entry left, the message goes to the command bar, or to the
// document's own history if there is no bar, and the camera stays as it is.
void CMainView::OnZoomPrevious()
{
    if (ZoomHistory.empty()) {
        if (ICommandBar* bar = FindCommandBar())
            bar->AddHistoryLine("There is no previous zoom");
        else
            GetDocument()->CommandState.History.push_back("There is no previous zoom");
        return;
    }
    // Copied, not referenced, because pop_back destroys the element before its fields are read.
    const pqNamedView v = ZoomHistory.back();
    ZoomHistory.pop_back();
    Settings.PanX = v.PanX;
    Settings.PanY = v.PanY;
    Settings.RotX = v.RotX;
    Settings.RotY = v.RotY;
    Settings.RotZ = v.RotZ;
    Settings.Scale = v.Scale;
    Settings.HalfSize = v.HalfSize;
    GetDocument()->SetModifiedFlag(TRUE);
    OnPaint();
}

void CMainView::OnRotateStep(UINT id)
{
    GetDocument()->SetModifiedFlag(TRUE);
    PushZoomHistory();
    // The offset from ID_PLUS_X is split in two: half of it selects the axis, its parity the sign.
    // Offset 3 gives angles[1] and an odd remainder, so RotY drops by 5. The angles add up without
    // being wrapped.
    double* angles[3] = {&Settings.RotX, &Settings.RotY, &Settings.RotZ};
    const UINT step = id - ID_PLUS_X;  // +x, -x, +y, -y, +z, -z
    *angles[step / 2] += step % 2 == 0 ? 5.0 : -5.0;
    OnPaint();
}

void CMainView::OnPanStep(UINT id)
{
    GetDocument()->SetModifiedFlag(TRUE);
    PushZoomHistory();
    // By the pixel conversion in ZoomAboutPoint, 0.05 is a fortieth of the shorter client side,
    // which is 15 pixels when that side is 600. The step does not depend on the scale.
    switch (id) {
    case ID_LEFT:
        Settings.PanX -= 0.05;
        break;
    case ID_RIGHT:
        Settings.PanX += 0.05;
        break;
    case ID_UP:
        Settings.PanY += 0.05;
        break;
    case ID_DOWN:
        Settings.PanY -= 0.05;
        break;
    }
    OnPaint();
}

// The angles are replaced, not added to, and the fit runs last so that it works on the new
// orientation. The id must lie within the seven preset commands, since it indexes the table
// unchecked.
void CMainView::OnPresetView(UINT id)
{
    PushZoomHistory();
    const PresetAngles& preset = PresetViews[id - ID_VFRONT];
    const double* angles = GetDocument()->VerticalAxis != 0 ? preset.ZVertical : preset.YVertical;
    Settings.RotX = angles[0];
    Settings.RotY = angles[1];
    Settings.RotZ = angles[2];
    FitToExtent();
}

// With Ctrl held, a button gives the opposite view: back for front, left for right, bottom for
// top. The two arrays must keep the same order as the button ids.
void CMainView::OnPresetViewButton(UINT id)
{
    const bool other = (GetKeyboardModifiers() & FCONTROL) != 0;
    static constexpr UINT plain[3] = {ID_VFRONT, ID_VRIGHT, ID_VTOP};
    static constexpr UINT withCtrl[3] = {ID_VBACK, ID_VLEFT, ID_VBOTTOM};
    const UINT k = id - ID_FRONT_VIEW_BUTTON;
    OnPresetView(other ? withCtrl[k] : plain[k]);
}

// The dialog works on copies of the camera values, so Cancel leaves the camera untouched. The list
// of named views is handed over as a pointer to the document's own list.
void CMainView::OnNamedViews()
{
    CMainDoc* doc = GetDocument();
    CNamedViewDlg dlg;
    dlg.PanX = Settings.PanX;
    dlg.PanY = Settings.PanY;
    dlg.RotX = Settings.RotX;
    dlg.RotY = Settings.RotY;
    dlg.RotZ = Settings.RotZ;
    dlg.Scale = Settings.Scale;
    dlg.NamedViews = &doc->NamedViews;
    if (dlg.DoModal() != IDOK)
        return;
    // Pushed only after OK, while Settings still holds the old camera, so a cancelled dialog
    // leaves no entry in the history.
    PushZoomHistory();
    Settings.PanX = dlg.PanX;
    Settings.PanY = dlg.PanY;
    Settings.RotX = dlg.RotX;
    Settings.RotY = dlg.RotY;
    Settings.RotZ = dlg.RotZ;
    Settings.Scale = dlg.Scale;
    doc->SetModifiedFlag(TRUE);
    OnPaint();
}

// Only the sign of delta counts, and zero zooms in. The pan is shifted by a tenth of the cursor's
// distance from the centre, which keeps the model point under the cursor almost still: below the
// cap its distance from the centre becomes 1.1 * 0.9 = 0.99 of what it was when zooming in, and
// stays the same when zooming out.
BOOL CMainView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    GetDocument()->SetModifiedFlag(TRUE);
    // The conversion is done on a copy because the base class is given the original screen
    // coordinates at the end.
    CPoint p = point;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    const CPoint centre {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    PushZoomHistory();
    const bool in = delta >= 0;
    const double d = in ? 0.1 : -0.1;
    const double c = ApplyCappedZoom(Settings.Scale, in ? 1.1 : 0.9090909090909091);
    const double m = std::max(std::min(ClientWidth, ClientHeight), 1);
    Settings.PanX = (Settings.PanX + 2.0 * (centre.x - p.x) * d / m) * c;
    Settings.PanY = (Settings.PanY - 2.0 * (centre.y - p.y) * d / m) * c;
    OnPaint();
    return CView::OnMouseWheel(flags, delta, point);
}

// A node is only moved to the centre, while members, shells and bricks are also scaled to the
// window. A pqException raised on the way ends the command with its text in a message box, before
// the repaint.
void CMainView::OnZoomObject()
{
    CMainDoc* doc = GetDocument();
    CZoomObjectDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    doc->SetModifiedFlag(TRUE);
    CRect client;
    GetClientRect(&client);
    const CPoint centre {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const double height = client.Height();
    try {
        if (dlg.Kind == CZoomObjectDlg::Node) {
            pqNd node;
            FindNodeById(node, doc->Nodes, dlg.Id, true);
            double x = 0, y = 0, z = 0;
            // Before the first paint there is no projection to place the node with.
            if (gluProject(node.x, node.y, node.z, SavedModelView, SavedProjection, SavedViewport, &x, &y, &z))
                ZoomAboutPoint(1, centre, CPoint {static_cast<int>(x), static_cast<int>(height - y)});
        } else {
            // Eight entries cover the largest element, the brick. The count must match the element
            // type, since ZoomToElement reads that many nodes and picks its size rule by it.
            pqNd nodes[8];
            int count = 0;
            if (dlg.Kind == CZoomObjectDlg::Member) {
                pqBm beam;
                FindBeamById(beam, doc->Beams, dlg.Id, true);
                FindBeamNodes(nodes, doc->Nodes, beam);
                count = 2;
            } else if (dlg.Kind == CZoomObjectDlg::Shell4) {
                pqShell4 shell;
                FindShell4ById(shell, doc->Shell4s, dlg.Id, true);
                FindShell4Nodes(nodes, doc->Nodes, shell);
                count = 4;
            } else {
                pqBrick brick;
                FindBrickById(brick, doc->Bricks, dlg.Id, true);
                FindBrickNodes(nodes, doc->Nodes, brick);
                count = 8;
            }
            ZoomToElement(nodes, count, centre);
        }
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str(), MB_OK);
        return;
    }
    OnPaint();
}

// Repeats project, measure and zoom until the element's mean point is less than 2 pixels from the
// centre on both axes, with five rounds at most. The test comes before the zoom, so an element
// already centred keeps its scale. The count must not exceed 8, the size of the local arrays.
void CMainView::ZoomToElement(const pqNd* nodes, int count, CPoint centre)
{
    fwgl::GLViewPeer* peer = GetGLPeer();
    CRect client;
    GetClientRect(&client);
    const double height = client.Height();
    for (int round = 0; round < 5; ++round) {
        // Each round projects with the camera the last one left.
        if (!peer || !HasContext() || !peer->MakeCurrent())
            return;
        SetupGlState();
        SetupProjection();
        double px[8] {}, py[8] {};
        for (int i = 0; i < count; ++i) {
            double x = 0, y = 0, z = 0;
            gluProject(nodes[i].x, nodes[i].y, nodes[i].z, SavedModelView, SavedProjection, SavedViewport, &x, &y, &z);
            px[i] = x;
            py[i] = height - y;
        }
        // The context is needed only up to here; what follows is arithmetic, so the early return
        // below leaves nothing current.
        peer->DoneCurrent();
        // The mean is cut to whole pixels after each node. For x values 10.6 and 20.6 it runs 5,
        // then 15, where the exact mean is 15.6.
        CPoint anchor {0, 0};
        for (int i = 0; i < count; ++i) {
            anchor.x = static_cast<int>(anchor.x + px[i] / count);
            anchor.y = static_cast<int>(anchor.y + py[i] / count);
        }
        if (std::abs(anchor.x - centre.x) < 2 && std::abs(anchor.y - centre.y) < 2)
            return;
        auto distance = [&](int a, int b) { return std::hypot(px[a] - px[b], py[a] - py[b]); };
        // Two nodes give the member's length, four the longer diagonal, and eight the larger of
        // the distances from nodes 0 and 1 to node 7.
        double size = 0;
        if (count == 2)
            size = distance(0, 1);
        else if (count == 4)
            size = std::max(distance(0, 2), distance(1, 3));
        else
            size = std::max(distance(0, 7), distance(1, 7));
        // Below one pixel the integer size is 0: move without zooming.
        const double whole = std::floor(size);
        // Makes the measured size fill the shorter client side: 600 over a size of 150.7, cut to
        // 150, gives 4. An element larger than the window gives a factor below 1 and so zooms out.
        const double factor = whole >= 1 ? std::min(ClientWidth, ClientHeight) / whole : 1.0;
        ZoomAboutPoint(factor, centre, anchor);
    }
}

void CMainView::OnMouseModeCommand(UINT id)
{
    CMainDoc* doc = GetDocument();
    // Choosing the active mode again switches to mode 5, which OnUpdateMouseMode ties to no
    // button, so none stays checked. ID_PAN does not toggle: a second press keeps mode 1.
    auto toggle = [this](int mode) { MouseMode = MouseMode != mode ? mode : 5; };
    switch (id) {
    case ID_ZOOM:
        toggle(0);
        doc->SetModifiedFlag(TRUE);
        break;
    case ID_PAN:
        MouseMode = 1;
        doc->SetModifiedFlag(TRUE);
        break;
    case ID_REALTIMEPAN:
        toggle(2);
        doc->SetModifiedFlag(TRUE);
        PushZoomHistory();
        break;
    case ID_REALTIMEZOOM:
        toggle(3);
        doc->SetModifiedFlag(TRUE);
        break;
    case ID_REALTIMEROTATE:
        toggle(4);
        doc->SetModifiedFlag(TRUE);
        break;
    case ID_QUERY:
        toggle(12);
        break;
    }
}

// The numbers must agree with those in OnMouseModeCommand, or the wrong button shows as checked.
// The initial -1 equals none of the modes set there.
void CMainView::OnUpdateMouseMode(CCmdUI* ui)
{
    int mode = -1;
    switch (ui->m_nID) {
    case ID_ZOOM:
        mode = 0;
        break;
    case ID_PAN:
        mode = 1;
        break;
    case ID_REALTIMEPAN:
        mode = 2;
        break;
    case ID_REALTIMEZOOM:
        mode = 3;
        break;
    case ID_REALTIMEROTATE:
        mode = 4;
        break;
    case ID_QUERY:
        mode = 12;
        break;
    }
    ui->SetCheck(MouseMode == mode ? 1 : 0);
}

// Resets the display options through a reference, so each assignment changes Settings directly.
// The rotation angles are not assigned here.
void CMainView::OnRestoreModel()
{
    ViewSetting& s = Settings;
    s.IsoSurfaceMode = 3;
    s.DeflectionScale = 0;
    s.ModeShapeScale = 0;
    s.ShowDeflectionValue = 0;
    s.ShowDeflectionUnit = 0;
    s.DeflectionCurve = 0;
    s.HideUndeformedShadow = 0;
    s.HideMemberLinesWhenDeformed = 0;
    s.DiagramScope = 2;
    std::fill(std::begin(s.LabelFlags), std::end(s.LabelFlags), 0);
    s.MemberRenderRatio = 0;
    s.ShellRenderRatio = 0;
    s.BrickRenderRatio = 0;
    s.RenderOn = 0;
    s.RenderShellThickness = 0;
    s.MemberTransparency = 0;
    s.ShellTransparency = 0;
    s.BrickTransparency = 0;
    s.LoadTransparency = 0;
    s.AreaLoadTransparency = 20;
    s.ShowUnityCheck = 0;
    s.ShowDiaphragms = 1;
    s.ShowMeshModel = 1;
    FitToExtent();
    // The lists are rebuilt after all options are set and before the paint, so the repaint shows
    // the restored state.
    BuildDisplayLists(LF_ALL);
    OnPaint();
}
