// The keyboard and the mouse in the model view: what a key or a click means depends on
// MouseMode; selection goes to the pickers, camera moves to the camera fields.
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
#include "libs/zelShared/pqTrackers.h"
#include "libs/zelTools/pqException.h"
#include "view/CommandLine.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"
#include "view/Picking.h"
#include "view/ViewCursors.h"

namespace {

// Posted, not sent: the command runs from the message queue after the current key handler has
// returned. Without a main window nothing happens.
void PostToMain(UINT id)
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, id, 0);
}

void ShowMessagePane(const CString& text)
{
    if (IMainViewHost* host = GetMainViewHost())
        host->SetStatusPaneText(PANE_MESSAGE, text);
}

// Read from the profile on each call, so a changed preference applies from the next click. Without
// an application object or a stored value the answer is false.
bool TraditionalSelectionRectangle()
{
    CWinApp* app = AfxGetApp();
    return app && app->GetProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0) != 0;
}

// A negative key state means that the key is down. Operation 2 toggles, as PickPointClick relies
// on; holding Ctrl gives operation 0.
int SelectOperationFromKeys()
{
    return GetKeyState(VK_CONTROL) < 0 ? 0 : 2;
}

// The largest finite float. Settings.Scale is a double, and ZoomWindowClick holds it to this
// limit.
constexpr double LargestScale = 3.4028234663852886e38;

// Adds the common tail of both selection submenus. The pop-up is returned without a title, so the
// caller has to set text before using it.
CMenuItemDesc SelectAllItems(std::vector<CMenuItemDesc> items)
{
    items.push_back(CMenuItemDesc::Separator());
    items.push_back(CMenuItemDesc::Command(32827, "Select &All\tCtrl+A"));
    items.push_back(CMenuItemDesc::Command(32828, "Unselect All"));
    return CMenuItemDesc::Popup("", std::move(items));
}

} // namespace

// The view's context menu: the pop-up "&Context" with the texts users know (typos included).
CMenuItemDesc ViewContextMenu()
{
    using M = CMenuItemDesc;
    // In menu texts a single ampersand marks the access key, a double one prints an ampersand, and
    // a tab sets off the shortcut. The shortcut text is only display; the number is what gets sent
    // as the command.
    CMenuItemDesc byIds = SelectAllItems({M::Command(32883, "&Nodes..."), M::Command(32884, "&Members..."),
                                          M::Command(32885, "&Shell4s..."), M::Command(32886, "Bric&k8s...")});
    byIds.text = "Select by &IDs";
    CMenuItemDesc byProps = SelectAllItems(
        {M::Command(32890, "Member &Sections..."), M::Command(32891, "Shell &Thicknesses..."),
         M::Command(32892, "&Materials..."), M::Command(32895, "&Orientations..."),
         M::Command(32798, "&Coordinates.."), M::Command(32966, "Orphaned &Nodes"), M::Command(33098, "Groups...")});
    byProps.text = "Select by Pr&operties";
    return M::Popup(
        "&Context",
        {M::Command(33205, "Repeat Last Command\tEnter"), M::Separator(), M::Command(57643, "&Undo\tCtrl+Z"),
         M::Command(57644, "&Redo\tCtrl+Y"), M::Separator(),
         M::Popup("Preset &Views", {M::Command(32879, "&Isometric"), M::Separator(), M::Command(32873, "&Front"),
                                    M::Command(32874, "&Back"), M::Command(32875, "&Left"),
                                    M::Command(32876, "&Right"), M::Command(32877, "&Top"),
                                    M::Command(32878, "Botto&m")}),
         M::Separator(), M::Command(32823, "Zoom &Extent"), M::Command(32785, "&Zoom &Window"),
         M::Popup("Real &Time Motion", {M::Command(32860, "Real-Time &Pan"), M::Command(32950, "Real-Tiime &Zoom"),
                                        M::Command(32772, "Real-Time &Rotate")}),
         M::Separator(), M::Command(32781, "Window/Point &Select"), M::Command(33330, "Line Select"), byIds, byProps,
         M::Command(32841, "&Flip Selection"), M::Separator(), M::Command(32802, "Freeze Sele&cted"),
         M::Command(32779, "Tha&w"), M::Separator(), M::Command(32960, "&Load Diagram..."),
         M::Command(32787, "&Annotate..."), M::Command(33163, "&Query..."), M::Command(32814, "Re&nder Options..."),
         M::Separator(), M::Command(32837, "Shear && Moment Dia&gram..."),
         M::Command(32951, "&Deflection Diagram..."), M::Command(32831, "Contour Diagra&m..."),
         M::Command(33111, "Mode Shape..."), M::Command(33095, "Response Animation\tF12"), M::Separator(),
         M::Command(33068, "Capture Current Image\tF2")});
}

std::vector<pqNd> CMainView::ProjectNodes() const
{
    const CMainDoc* doc = GetDocument();
    if (!doc)
        return {};
    CRect client;
    GetClientRect(&client);
    const double height = client.bottom - client.top;
    // The projection depends only on the saved matrices, the viewport and the height: the
    // list is kept until one of them or the model changes.
    double key[37];
    // 16 model view values, 16 projection values, 4 viewport values and the height make the 37
    // entries of the key.
    std::copy(SavedModelView, SavedModelView + 16, key);
    std::copy(SavedProjection, SavedProjection + 16, key + 16);
    std::copy(SavedViewport, SavedViewport + 4, key + 32);
    key[36] = height;
    // The size test notices added or removed nodes. A node that merely moved changes neither the
    // size nor the key, so code that moves nodes has to clear ProjectedCacheValid.
    if (ProjectedCacheValid && ProjectedCache.size() == doc->Nodes.size()
        && std::equal(key, key + 37, ProjectedCacheKey))
        return ProjectedCache;
    // Whole records are copied, so the ids and flags come along and entry i still belongs to
    // doc->Nodes[i].
    std::vector<pqNd> projected = doc->Nodes;
    for (pqNd& n : projected) {
        double x = 0, y = 0, z = 0;
        gluProject(n.x, n.y, n.z, SavedModelView, SavedProjection, SavedViewport, &x, &y, &z);
        n.x = x;
        // GL counts window y from the bottom and the mouse from the top: with a height of 600, y
        // 450 becomes 150. The depth is kept in z.
        n.y = height - y;
        n.z = z;
    }
    ProjectedCache = projected;
    std::copy(key, key + 37, ProjectedCacheKey);
    ProjectedCacheValid = true;
    return projected;
}

void CMainView::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CMainDoc* doc = GetDocument();
    // Enter and Space do the same: they run the command line while the bar is visible, and
    // otherwise repeat the last command.
    if (doc && (ch == VK_RETURN || ch == VK_SPACE)) {
        ICommandBar* bar = FindCommandBar();
        if (bar && bar->IsBarVisible()) {
            if (CWnd* main = AfxGetMainWnd())
                main->SendMessage(WM_COMMAND, ID_RUN_COMMAND_LINE, 0);
        } else {
            RepeatLastCommand();
        }
    } else if (doc && ch == VK_ESCAPE) {
        // Mode 5 is the selection mode to which the others return. Escape there clears the
        // selection; in any other mode it first only ends that mode and keeps the selection.
        if (MouseMode == 5) {
            PostToMain(ID_UNSELECTALL);
        } else {
            if (MouseMode == 31)
                ShowMessagePane("Ready");
            MouseMode = 5;
            // Cleared before the lists are rebuilt, so that the rebuild no longer sees the picked
            // nodes.
            doc->CommandState.PickedNodes.clear();
            BuildDisplayLists(0x10000);
            EraseOverlaysByRepaint();
        }
        SetCommandPrompt(*doc, PROMPT_COMMAND);
    } else if (doc && ch == VK_DELETE) {
        if (!doc->ModelLocked)
            PostToMain(ID_DELETE);
    }
    Invalidate(FALSE);
    CView::OnKeyDown(ch, repeat, flags);
}

void CMainView::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Typing in the view goes to the command line; Space already ran the line as Enter does.
    // The character is sent, not posted: the keys typed after it go straight to the edit once
    // it has the focus and would overtake a posted one.
    ICommandBar* bar = FindCommandBar();
    if (bar && bar->IsBarVisible()) {
        // Space moves the focus as well, but is not passed on as a character.
        if (CWnd* edit = bar->GetCommandEdit()) {
            edit->SetFocus();
            if (ch != VK_SPACE)
                edit->SendMessage(WM_CHAR, ch, 0);
        }
    }
    CView::OnChar(ch, repeat, flags);
}

// Returns true when the click must go no further. Modes 0 to 4 only move the camera and pass
// without a question, even on a deformed model.
bool CMainView::DeformedShapeGuard()
{
    CMainDoc* doc = GetDocument();
    const int combinations = static_cast<int>(doc->CombinationResults.size());
    const int modes = static_cast<int>(doc->EigenResults.size());
    // Keeps the indices inside the result lists: 5 with 3 combinations becomes 2. With no results
    // the outcome is 0, which is still not a valid index, hence the separate tests against the
    // counts below.
    Settings.ResultCombinationIndex = std::max(0, std::min(Settings.ResultCombinationIndex, combinations - 1));
    Settings.ModeIndex = std::max(0, std::min(Settings.ModeIndex, modes - 1));
    bool deformed = false;
    if (!Settings.ShowModeShape)
        deformed = Settings.DeflectionScale != 0 && Settings.ResultCombinationIndex < combinations &&
                   !doc->CombinationResults[Settings.ResultCombinationIndex].NodalDisplacements.empty();
    else
        deformed = Settings.ModeShapeScale != 0 && modes > 0;
    if (!deformed || MouseMode < 5)
        return false;
    if (AfxMessageBox("The model is in deformed shape.\nYou can only run Zoom, Pan or Rotate command with left "
                      "mouse button.\n\nDo you want to view undeformed shape instead?",
                      MB_YESNO) == IDYES) {
        // Both scales are cleared, so the model is undeformed whichever of the two displays is on.
        // The click that raised the question is used up either way; the user has to click again.
        Settings.DeflectionScale = 0;
        Settings.ModeShapeScale = 0;
        doc->SetModifiedFlag(TRUE);
        BuildDisplayLists(-1);
        OnPaint();
    }
    return true;
}

void CMainView::OnLButtonDown(UINT flags, CPoint point)
{
    if (!GetDocument() || DeformedShapeGuard()) {
        CView::OnLButtonDown(flags, point);
        return;
    }
    try {
        switch (MouseMode) {
        case 0:
            ZoomWindowClick(point);
            break;
        case 1:
            PanScreenClick(point);
            break;
        case 2:
        // The press only records the start; OnMouseMove does the work. Pushing the history here
        // gives one entry per drag and not one per move.
        case 3:
        case 4:
            MouseAnchor = point;
            PushZoomHistory();
            break;
        case 5:
            SelectionClick(point);
            break;
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
        case 14:
            DrawingPickClick(point);
            break;
        case 12:
            QueryClick(point);
            break;
        case 30:
            DistancePickClick(point);
            break;
        case 15:
            LineSelectClick(point);
            break;
        case 31:
            PickPointClick(point);
            break;
        default:
            // Every mode without a case of its own is treated as an assignment to the picked
            // element, so a new mode needs a case above to avoid ending up here.
            Assign.ApplyByPick(*GetDocument(), *this, point, MouseMode);
            break;
        }
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str(), MB_OK);
    }
    // Reached after a reported pqException as well, so the GL context is released in both cases.
    if (fwgl::GLViewPeer* peer = GetGLPeer())
        peer->DoneCurrent();
    CView::OnLButtonDown(flags, point);
}

void CMainView::ZoomWindowClick(CPoint point)
{
    if (!TraditionalSelectionRectangle())
        Invalidate(TRUE);
    CRectTrackerEx tracker;
    tracker.SetMode(1);
    const bool dragged = TrackBand(tracker, point, DragBand::Kind::Box, false);
    if (dragged) {
        CRect r;
        tracker.GetTrackRect(&r);
        // A drag to the left or upwards gives reversed edges. They are put in order because the
        // zoom factor below needs a positive width and height.
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        CRect c;
        GetClientRect(&c);
        const int m = std::min(ClientWidth, ClientHeight);
        // Without a client area there is nothing to zoom into.
        if (m > 0) {
            const int cxC = (c.left + c.right) / 2, cyC = (c.top + c.bottom) / 2;
            const int cxR = (r.left + r.right) / 2, cyR = (r.top + r.bottom) / 2;
            // Saved before Scale and the pan change, so the history holds the view as it was.
            PushZoomHistory();
            // The smaller ratio lets the whole rectangle fit: a 200 by 100 box in an 800 by 600
            // client gives min(4, 6) = 4.
            double f = std::min(double(c.Width()) / r.Width(), double(c.Height()) / r.Height());
            const double old = Settings.Scale;
            Settings.Scale = old * f;
            if (Settings.Scale > LargestScale) {
                Settings.Scale = LargestScale;
                // The factor is reduced along with the scale, so that the pan below matches the
                // zoom really applied.
                f = LargestScale / old;
            }
            // Pan is measured in halves of the shorter client side. In an 800 by 600 client a box
            // centred at x 250 lies 150 pixels left of the middle: 2 * 150 / 600 = 0.5, and with
            // factor 4 and no earlier pan PanX becomes 2. PanY has the opposite sign because
            // screen y grows downwards.
            Settings.PanX = (2.0 * (cxC - cxR) / m + Settings.PanX) * f;
            Settings.PanY = (Settings.PanY - 2.0 * (cyC - cyR) / m) * f;
        }
    }
    OnPaint();
}

void CMainView::PanScreenClick(CPoint point)
{
    CRectTrackerEx tracker;
    tracker.SetMode(2);
    if (TrackBand(tracker, point, DragBand::Kind::Line, false)) {
        CRect r;
        tracker.GetTrackRect(&r);
        const int m = std::min(ClientWidth, ClientHeight);
        if (m > 0) {
            PushZoomHistory();
            // The edges are not put in order here, since their sign is the direction of the drag.
            // With a shorter side of 600, dragging 60 pixels to the right adds 0.2, and 60 pixels
            // up adds 0.2 to PanY.
            Settings.PanX += 2.0 * (r.right - r.left) / m;
            Settings.PanY += 2.0 * (r.top - r.bottom) / m;
        }
    }
    OnPaint();
}

namespace {

// Follows the drag with its band on show; the band goes when the drag ends, however it ends.
template <class Tracker>
bool TrackBandOf(CMainView& view, Tracker& tracker, CPoint press, DragBand::Kind kind, bool crossingDashed)
{
    view.BeginDragBand(kind, press, crossingDashed);
    // The handler only stores the new end point and asks for a repaint. It holds a reference to
    // the view, which must therefore outlive the tracking.
    tracker.SetMoveHandler([&view](CPoint p) {
        view.Drag.To = p;
        view.Invalidate(FALSE);
    });
    bool dragged = false;
    try {
        // Does not return until the drag is over; false means there was no drag to speak of, which
        // the pickers receive as dragged == false.
        dragged = tracker.TrackRubberBand(&view, press, TRUE) != FALSE;
    } catch (...) {
        view.EndDragBand();
        throw;
    }
    view.EndDragBand();
    return dragged;
}

// The lists point straight into the document and are valid only while its vectors stay in place.
// Only the projected nodes are owned, moved in to avoid another copy.
PickLists DocumentPickLists(CMainDoc& doc, std::vector<pqNd> projected)
{
    PickLists l;
    l.Projected = std::move(projected);
    l.Nodes = &doc.Nodes;
    l.Beams = &doc.Beams;
    l.Shell3s = &doc.Shell3s;
    l.Shell4s = &doc.Shell4s;
    l.Bricks = &doc.Bricks;
    return l;
}

} // namespace

// The two overloads give other code a plain entry for each tracker type, as the template itself is
// local to this file.
bool CMainView::TrackBand(CRectTrackerEx& tracker, CPoint press, DragBand::Kind kind, bool crossingDashed)
{
    return TrackBandOf(*this, tracker, press, kind, crossingDashed);
}

bool CMainView::TrackBand(pqglLineTracker& tracker, CPoint press, DragBand::Kind kind, bool crossingDashed)
{
    return TrackBandOf(*this, tracker, press, kind, crossingDashed);
}

void CMainView::SelectionClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    // Read before tracking starts, so Ctrl counts as it was at the press and not at the release.
    const int op = SelectOperationFromKeys();
    PickLists lists = DocumentPickLists(*doc, ProjectNodes());
    if (!TraditionalSelectionRectangle())
        Invalidate(TRUE);
    CRectTrackerEx tracker;
    tracker.SetMode(0);
    const bool dragged = TrackBand(tracker, point, DragBand::Kind::Box, true);
    CRect r;
    // Needed after a plain click too: the rectangle is passed on together with dragged, and
    // SelectByDrag tells the two cases apart.
    tracker.GetTrackRect(&r);
    int hint = PICK_HINT_RESULTS;
    try {
        hint = SelectByDrag(lists, r, dragged, op);
    } catch (...) {
        // The marks changed before the failing element stay: show them.
        doc->UpdateAllViews(nullptr, PICK_HINT_RESULTS | 0x1F | 0x40000);
        throw;
    }
    // The hint returned by the picker is passed to the views, whereas the failure path above sends
    // a fixed, broader one.
    doc->UpdateAllViews(nullptr, hint);
}

void CMainView::LineSelectClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    const int op = SelectOperationFromKeys();
    PickLists lists = DocumentPickLists(*doc, ProjectNodes());
    // Unlike the selection box, the line repaints the view whatever the rectangle preference says.
    Invalidate(TRUE);
    pqglLineTracker tracker;
    const bool dragged = TrackBand(tracker, point, DragBand::Kind::Line, false);
    CPoint a, b;
    tracker.GetLinePoint(&a, &b);
    int hint = PICK_HINT_RESULTS;
    try {
        hint = SelectByLineDrag(lists, a, b, dragged, op);
    } catch (...) {
        doc->UpdateAllViews(nullptr, PICK_HINT_RESULTS | 0x1F | 0x40000);
        throw;
    }
    doc->UpdateAllViews(nullptr, hint);
}

void CMainView::PickPointClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    const std::vector<pqNd> projected = ProjectNodes();
    const CRect square = PickSquare(point);
    const int id = PickNearestNode(projected, doc->Nodes, square, 2);
    if (id != -1) {
        // The pick toggled the node: toggle it back so the selection is as it was.
        PickNearestNode(projected, doc->Nodes, square, 2);
        // The coordinates are taken from the document's node, because the projected copy holds
        // pixels.
        pqNd node;
        FindNodeById(node, doc->Nodes, id, true);
        doc->CommandState.PickedPoint[0] = node.x;
        doc->CommandState.PickedPoint[1] = node.y;
        doc->CommandState.PickedPoint[2] = node.z;
    } else if (Settings.ShowDrawingGrid) {
        // The grid is tried only when no node was hit. The index found among the projected points
        // is used for DrawingGridNodes, so both lists must be in the same order; the bounds test
        // covers lists of different length. With no hit at all PickedPoint keeps its former value.
        const int i = PickNearestProjectedPoint(ProjectedGridPoints, square);
        if (i >= 0 && i < static_cast<int>(doc->DrawingGridNodes.size())) {
            const pqNd& g = doc->DrawingGridNodes[i];
            doc->CommandState.PickedPoint[0] = g.x;
            doc->CommandState.PickedPoint[1] = g.y;
            doc->CommandState.PickedPoint[2] = g.z;
        }
    }
    // The mode is restored before the callback runs, so a callback that starts another pick can
    // set its own mode without losing it.
    MouseMode = 5;
    ShowMessagePane("");
    if (PickPointCallback)
        PickPointCallback();
}

void CMainView::OnRButtonDown(UINT flags, CPoint point)
{
    CMainDoc* doc = GetDocument();
    if (!doc) {
        CView::OnRButtonDown(flags, point);
        return;
    }
    const int mode = MouseMode;
    // Cancelling takes two steps: the first right click drops the nodes picked so far, and the
    // next one finds none and falls through to the branch that leaves the mode.
    if ((mode == 9 || mode == 10 || mode == 13 || mode == 14 || mode == 30) &&
        !doc->CommandState.PickedNodes.empty()) {
        // The mode stays: the user starts the element or the measurement again.
        doc->CommandState.PickedNodes.clear();
        BuildDisplayLists(0x10000);
        // The band went with the picked nodes; the marker stays.
        Overlay.Lines.clear();
        RubberBand.LineDrawn = 0;
        OnPaint();
        CView::OnRButtonDown(flags, point);
        return;
    }
    if (mode == 5 || mode == 15) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The chosen command goes to the main window, or to the view itself when there is none.
        CWnd* main = AfxGetMainWnd();
        TrackPopupMenu(ViewContextMenu(), TPM_RIGHTBUTTON, screen.x, screen.y, main ? main : this);
    } else {
        if (mode == 31)
            ShowMessagePane("Ready");
        MouseMode = 5;
        SetCommandPrompt(*doc, PROMPT_COMMAND);
        if (RubberBand.MarkerDrawn || OverlayOnScreen)
            EraseOverlaysByRepaint();
    }
    CView::OnRButtonDown(flags, point);
}

void CMainView::OnMButtonDown(UINT flags, CPoint point)
{
    // Only selects the cursor; panning itself follows the button flag in OnMouseMove and works in
    // every mode. One history entry is pushed per press.
    MiddleDrag = 1;
    MouseAnchor = point;
    PushZoomHistory();
    if (fwgl::GLViewPeer* peer = GetGLPeer())
        peer->DoneCurrent();
    CView::OnMButtonDown(flags, point);
}

void CMainView::OnMButtonUp(UINT flags, CPoint point)
{
    // Must be cleared before OnSetCursor, which chooses the shape from it. The call is made
    // directly so that the cursor changes on release, without waiting for the mouse to move.
    MiddleDrag = 0;
    if (OnSetCursor(this, HTCLIENT, WM_MBUTTONUP))
        if (IWindowPeer* peer = GetPeer())
            peer->SetCursorShape(GetCursor());
    CView::OnMButtonUp(flags, point);
}

BOOL CMainView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (hitTest != HTCLIENT)
        return CView::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(MiddleDrag ? ViewCursorForMode(-1) : ViewCursorForMode(MouseMode));
    if (MouseMode >= 2 && MouseMode <= 4)
        if (CMainDoc* doc = GetDocument()) {
            // Setting the prompt wipes what the user is typing: only when another one shows.
            ICommandBar* bar = FindCommandBar();
            // Both the stored prompt and the one in the bar have to match; without a bar the
            // stored one is enough.
            const bool shown =
                doc->CommandState.Prompt == PROMPT_COMMAND && (!bar || bar->GetPrompt() == PROMPT_COMMAND);
            if (!shown)
                SetCommandPrompt(*doc, PROMPT_COMMAND);
        }
    return TRUE;
}

void CMainView::OnMouseMove(UINT flags, CPoint point)
{
    const int m = std::min(ClientWidth, ClientHeight);
    // The anchor follows the mouse, so each move adds only the step since the last one. It moves
    // even without a client area, where the division is skipped.
    auto pan = [&] {
        if (m > 0) {
            Settings.PanX += 2.0 * (point.x - MouseAnchor.x) / m;
            Settings.PanY -= 2.0 * (point.y - MouseAnchor.y) / m;
        }
        MouseAnchor = point;
    };
    // Tested before the left button, so with both held the view pans whatever the mode is.
    if (flags & MK_MBUTTON) {
        pan();
        OnPaint();
        return;
    }
    if (flags & MK_LBUTTON) {
        if (MouseMode == 2) {
            pan();
        } else if (MouseMode == 3) {
            // One fast downward move would make the factor zero or negative and lose the
            // camera: never shrink by more than ten times per move.
            if (ClientHeight > 0) {
                // In a client 500 high, 10 pixels up give 10 * 5 / 500 + 1 = 1.1. A jump of 120
                // pixels down would give -0.2 and is held at 0.1.
                const double factor = (MouseAnchor.y - point.y) * 5.0 / ClientHeight + 1.0;
                Settings.Scale *= std::max(0.1, factor);
            }
            MouseAnchor = point;
        } else if (MouseMode == 4) {
            const CMainDoc* doc = GetDocument();
            const double turn = (point.x - MouseAnchor.x) * 0.5;
            // Sideways motion turns the model about its vertical axis: Z when VerticalAxis is set,
            // otherwise Y. Each pixel adds 0.5, and motion up or down always changes RotX.
            if (doc && doc->VerticalAxis)
                Settings.RotZ += turn;
            else
                Settings.RotY += turn;
            Settings.RotX += (point.y - MouseAnchor.y) * 0.5;
            MouseAnchor = point;
        }
        OnPaint();
    }
    if (IsActiveChildDocument())
        UpdateSnapReadout(point);
    CView::OnMouseMove(flags, point);
}
