// The assign tool's picks: what each assign mode picks, the pick itself and its report.
#include "view/AssignTool.h"

#include <cmath>
#include <utility>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/SharedTables.h"
#include "framework/core/Registry.h"
#include "libs/zelShared/pqTrackers.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "view/MainView.h"
#include "view/Picking.h"

AssignTool::AssignTool()
{
    DeleteDlg.ChoiceTexts = DeleteDependentsTable;
}

namespace {

// Gives the object kind that can carry the spring chosen in the dialog. Any value other than line
// or surface falls back to nodes.
int SpringPickKinds(int springKind)
{
    switch (springKind) {
    case SPRING_KIND_LINE:
        return PICK_KIND_BEAMS;
    case SPRING_KIND_SURFACE:
        return PICK_KIND_SHELL4S;
    default:
        return PICK_KIND_NODES;
    }
}

}  // namespace

// Runs one assign click from start to end: look up the mode's row, let PickForAssign select
// objects in the document, then hand the document to the row's method. Returns the pick's result
// bits, or 0 when the mode is not an assign mode or nothing was caught, in which case nothing is
// assigned.
int AssignTool::ApplyByPick(CMainDoc& doc, CMainView& view, CPoint point, int mode)
{
    struct ModeRow {
        // A bit mask, so one mode can pick several kinds at once, as 25 does.
        int Kinds;
        void (AssignTool::*Apply)(CMainDoc&);
    };
    // Modes 16 to 29; 17 picks by the spring kind and 25 deletes, both handled below.
    static const ModeRow rows[] = {
        {PICK_KIND_NODES, &AssignTool::AssignSupports},                                       // 16
        {0, &AssignTool::AssignSprings},                                                      // 17
        {PICK_KIND_BEAMS, &AssignTool::AssignMemberProperties},                               // 18
        {PICK_KIND_SHELL4S, &AssignTool::AssignShellProperties},                              // 19
        {PICK_KIND_NODES, &AssignTool::AssignNodalLoads},                                     // 20
        {PICK_KIND_BEAMS, &AssignTool::AssignPointLoads},                                     // 21
        {PICK_KIND_BEAMS, &AssignTool::AssignLineLoads},                                      // 22
        {PICK_KIND_SHELL4S, &AssignTool::AssignSurfaceLoads},                                 // 23
        {PICK_KIND_NODES, &AssignTool::AssignNodalMasses},                                    // 24
        {PICK_KIND_NODES | PICK_KIND_BEAMS | PICK_KIND_SHELL4S | PICK_KIND_BRICKS, nullptr},  // 25
        {PICK_KIND_BEAMS, &AssignTool::AssignSteelDesignProperties},                          // 26
        {PICK_KIND_BEAMS, &AssignTool::AssignConcreteBeamDesign},                             // 27
        {PICK_KIND_BEAMS, &AssignTool::AssignConcreteColumnDesign},                           // 28
        {PICK_KIND_SHELL4S, &AssignTool::AssignConcretePlateDesign},                          // 29
    };
    // Guards the table index below and comes before the pick, so a foreign mode leaves the
    // selection alone. The rows are found by position: mode 18 takes the third one, so a new mode
    // needs its row in the same place.
    if (mode < MOUSE_MODE_FIRST_ASSIGN || mode > MOUSE_MODE_LAST_ASSIGN)
        return 0;
    const ModeRow& row = rows[mode - MOUSE_MODE_FIRST_ASSIGN];
    const int kinds = mode == 17 ? SpringPickKinds(SpringDlg.SpringKind) : row.Kinds;
    const int result = PickForAssign(doc, view, point, kinds);
    if (result == 0) {
        // The selection was cleared for the pick: show that.
        doc.UpdateAllViews(nullptr, PICK_HINT_RESULTS | PICK_RESULT_BASE | 0x1F);
        return 0;
    }
    // This branch must come before the call through Apply, because row 25 holds a null member
    // pointer.
    if (mode == 25)
        AssignDeletion(doc, view);
    else
        (this->*row.Apply)(doc);
    return result;
}

// Replaces the selection with what the user clicks or drags over, limited to the kinds asked for,
// and returns PICK_RESULT_BASE plus the bits of the kinds hit, or 0 for none.
int AssignTool::PickForAssign(CMainDoc& doc, CMainView& view, CPoint point, int kinds)
{
    // Without this, objects selected earlier would be assigned to along with the new pick.
    doc.SelectAll(0, 0);
    const std::vector<pqNd> projected = view.ProjectNodes();
    if (Registry().GetInt("Preferences", "UseTraditionalSelectionRectangle", 0) == 0)
        view.Invalidate(TRUE);
    CRectTrackerEx tracker;
    tracker.SetMode(0);
    const bool dragged = tracker.TrackRubberBand(&view, point, TRUE) != 0;
    CRect r;
    tracker.GetTrackRect(&r);

    int result = 0;
    auto caught = [&](int kind, bool any) {
        if (any)
            result |= PICK_RESULT_BASE | kind;
    };
    // A drag counts as a box once either side exceeds 10: 40 by 3 is a box, 10 by 10 is still a
    // click. The absolute values matter because a drag to the left or upwards gives negative
    // differences.
    if (dragged && (std::fabs(double(r.right - r.left)) > 10 || std::fabs(double(r.bottom - r.top)) > 10)) {
        // Only the node test gets the ordered rectangle; the other kinds get r as it was dragged.
        // A drag from x 200 to x 120 reaches nodes as 120 to 200, but beams as 200 to 120.
        CRect normalised = r;
        if (normalised.left > normalised.right)
            std::swap(normalised.left, normalised.right);
        if (normalised.top > normalised.bottom)
            std::swap(normalised.top, normalised.bottom);
        if (kinds & PICK_KIND_NODES)
            caught(PICK_KIND_NODES, BoxSelectNodes(projected, doc.Nodes, normalised, 0));
        if (kinds & PICK_KIND_BEAMS)
            caught(PICK_KIND_BEAMS, BoxSelectBeams(projected, doc.Beams, r, 0));
        if (kinds & PICK_KIND_SHELL3S)
            caught(PICK_KIND_SHELL3S, BoxSelectShell3s(projected, doc.Shell3s, r, 0));
        if (kinds & PICK_KIND_SHELL4S)
            caught(PICK_KIND_SHELL4S, BoxSelectShell4s(projected, doc.Shell4s, r, 0));
        if (kinds & PICK_KIND_BRICKS)
            caught(PICK_KIND_BRICKS, BoxSelectBricks(projected, doc.Bricks, r, 0));
    } else {
        // A click tests around the pressed point and stops at the first kind hit, so a node wins
        // over a beam that ends there. A box, in contrast, collects every requested kind.
        const CRect s = PickSquare(point);
        if ((kinds & PICK_KIND_NODES) && PickNearestNode(projected, doc.Nodes, s, 0) != -1)
            result = PICK_RESULT_BASE | PICK_KIND_NODES;
        else if ((kinds & PICK_KIND_BEAMS) && PointPickBeam(projected, doc.Beams, s, 0) != -1)
            result = PICK_RESULT_BASE | PICK_KIND_BEAMS;
        else if ((kinds & PICK_KIND_SHELL3S) && PointPickShell3(projected, doc.Shell3s, s, 0) != -1)
            result = PICK_RESULT_BASE | PICK_KIND_SHELL3S;
        else if ((kinds & PICK_KIND_SHELL4S) && PointPickShell4(projected, doc.Shell4s, s, 0) != -1)
            result = PICK_RESULT_BASE | PICK_KIND_SHELL4S;
        else if ((kinds & PICK_KIND_BRICKS) && PointPickBrick(projected, doc.Bricks, s, 0) != -1)
            result = PICK_RESULT_BASE | PICK_KIND_BRICKS;
    }
    // Reported even when nothing was hit, and before the caller assigns anything.
    ReportSelectionCounts(doc);
    return result;
}

// Writes the selection to the history, counting from the document rather than from the pick's
// result bits.
void AssignTool::ReportSelectionCounts(CMainDoc& doc)
{
    const int counts[4] = {CountSelectedNodes(doc.Nodes), CountSelectedBeams(doc.Beams),
                           CountSelectedShell4s(doc.Shell4s), CountSelectedBricks(doc.Bricks)};
    // Same order as counts, since one index serves both arrays.
    static const char* const formats[4] = {"%d nodes selected; ", "%d beams selected; ", "%d shells selected; ",
                                           "%d bricks selected; "};
    CString text;
    for (int i = 0; i < 4; ++i)
        if (counts[i] != 0) {
            CString part;
            part.Format(formats[i], counts[i]);
            text += part;
        }
    // TrimRight drops the trailing separator: 3 nodes and 2 beams read "3 nodes selected; 2 beams
    // selected".
    if (text.IsEmpty())
        text = "No relevant objects are selected.";
    else
        text.TrimRight("; ");
    AddHistoryLine(doc, text);
}
