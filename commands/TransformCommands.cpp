/*
 * Changes the coordinates of the selected nodes in place, either by direct call or through
 * dialogs. The four node functions share one loop over the records flagged as selected and return
 * how many they visited. Move, rotate and scale pass their edit to FinishTransform, which runs it
 * as a model step, clears the selection, merges on request and sends one notification; switching
 * coordinates calls its edit and the notification directly. Rotate and scale get their centre from
 * RunPickPointCommand, to which they give a fill and an apply callback.
 */
#include "commands/TransformCommands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

#include "commands/CommandEntries.h"
#include "commands/CopyEngines.h"
#include "commands/EditCommandFrame.h"
#include "commands/PickPoint.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTrelvoDlgs/TransformDialogs.h"

namespace {

constexpr int TransformHint = -1;
// Pi/180 to nine decimals: 90 degrees becomes 1.57079637, about 4e-8 more than a quarter turn.
constexpr double DegreeFactor = 0.017453293;
constexpr int MergeWithDetail = 1;

// Applies the change in list order; a zero count tells FinishTransform that there was nothing to
// do.
template <class Change>
int ForSelectedNodes(CpqStruct& model, Change change)
{
    int count = 0;
    for (pqNd& n : model.Nodes)
        if (n.Flags & RECORD_SELECTED) {
            change(n);
            ++count;
        }
    return count;
}

// Deselect all, merge when asked, one notification; a failure puts the moved nodes back too.
void FinishTransform(CMainDoc& document, const std::function<int()>& change, bool merge)
{
    int changed = 0;
    RunModelStep(document, [&] {
        changed = change();
        // With no node selected, neither the merge nor the notification runs.
        if (changed == 0)
            return;
        document.SelectAll(0, 0);
        if (merge) {
            ProbeEditFailure("merge");
            (void)document.Merge(MergeWithDetail);
        }
        NotifyChange(document, ModelChange::Model, TransformHint);
    });
}

}  // namespace

int MoveSelectedNodes(CpqStruct& model, double dx, double dy, double dz)
{
    return ForSelectedNodes(model, [&](pqNd& n) {
        n.x += dx;
        n.y += dy;
        n.z += dz;
    });
}

int RotateSelectedNodes(CpqStruct& model, const double centre[3], double degrees, int axis)
{
    const double angle = degrees * DegreeFactor;
    return ForSelectedNodes(model, [&](pqNd& n) {
        // The turn is made about the origin, so the centre is taken off first and added back
        // after. Half a turn about Z with centre (1,0,0) takes (3,0,0) to (2,0,0), (-2,0,0) and
        // finally (-1,0,0).
        double p[3] = {n.x - centre[0], n.y - centre[1], n.z - centre[2]};
        rotate(p, 1, angle, axis);
        n.x = p[0] + centre[0];
        n.y = p[1] + centre[1];
        n.z = p[2] + centre[2];
    });
}

int ScaleSelectedNodes(CpqStruct& model, const double c[3], const double f[3])
{
    return ForSelectedNodes(model, [&](pqNd& n) {
        // With centre 2 and factor 3, x = 5 becomes (5 - 2) * 3 + 2 = 11. A factor of 1 keeps the
        // axis, 0 flattens it onto the centre and a negative one mirrors it.
        n.x = (n.x - c[0]) * f[0] + c[0];
        n.y = (n.y - c[1]) * f[1] + c[1];
        n.z = (n.z - c[2]) * f[2] + c[2];
    });
}

int SwitchSelectedNodes(CpqStruct& model, int choice)
{
    return ForSelectedNodes(model, [&](pqNd& n) {
        // Copies are needed because each case overwrites one coordinate before the other is set.
        // Node (1,2,3) becomes (3,2,-1) under choice 1 and (1,3,-2) under choice 3. Choices 0 and
        // 2 mirror the nodes; 1 and 3 are quarter turns.
        const double x = n.x, y = n.y, z = n.z;
        switch (choice) {
        case 0:
            n.x = z, n.z = x;
            break;
        case 1:
            n.x = z, n.z = -x;
            break;
        case 2:
            n.y = z, n.z = y;
            break;
        case 3:
            n.y = z, n.z = -y;
            break;
        default:
            break;
        }
    });
}

void OnMove(CMainDoc& document)
{
    CMoveDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    FinishTransform(
        document, [&] { return MoveSelectedNodes(document, dialog.Dx, dialog.Dy, dialog.Dz); }, dialog.Merge != 0);
}

void OnRotate(CMainDoc& document)
{
    // The document keeps the dialog, so that the merge choice stays from one use to the next.
    std::shared_ptr<CRotateDlg> kept(&document.RotateDlg, [](CRotateDlg*) {});
    // The shared pointer's deleter does nothing, because the dialog belongs to the document and
    // must survive the command.
    RunPickPointCommand<CRotateDlg>(
        document, kept,
        {.Fill = [&document](CRotateDlg& d) { d.UnitIds = document.Units.UnitIds; },
         .Apply =
             [&document](CRotateDlg& d, const double centre[3]) {
                 FinishTransform(
                     document, [&] { return RotateSelectedNodes(document, centre, d.Angle, d.Axis); },
                     d.Merge != 0);
                 // Only the merge choice carries over; the next use starts from no turn about Z.
                 d.Angle = 0;
                 d.Axis = 2;
             }});
}

void OnScale(CMainDoc& document)
{
    RunPickPointCommand<CScaleCoordinateDlg>(
        document, std::make_shared<CScaleCoordinateDlg>(),
        {.Fill = [&document](CScaleCoordinateDlg& d) { d.UnitIds = document.Units.UnitIds; },
         .Apply =
             [&document](CScaleCoordinateDlg& d, const double centre[3]) {
                 FinishTransform(
                     document, [&] { return ScaleSelectedNodes(document, centre, d.Factor); }, false);
             }});
}

void OnSwitchCoordinates(CMainDoc& document)
{
    CSwitchCoordintesDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    // The selection is not cleared here, so the command can be repeated on the same nodes; choice
    // 0 or 2 applied twice restores them.
    SwitchSelectedNodes(document, dialog.Switch);
    NotifyChange(document, ModelChange::Model, TransformHint);
}

std::vector<CommandMap::Entry> TransformCommandEntries()
{
    return {
        DocumentCommandEntry<&OnMove>(ID_MOVE),
        DocumentCommandEntry<&OnRotate>(ID_ROTATE),
        DocumentCommandEntry<&OnScale>(ID_SCALE),
        DocumentCommandEntry<&OnSwitchCoordinates>(ID_SWITCH),
    };
}
