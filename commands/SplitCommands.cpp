/*
 * Lays out the drawing grid, splits members, divides shells into finer meshes and merges the
 * model. The split and mesh commands read a dialog, make their edits inside RunModelStep and
 * notify the views only if that step succeeded. New nodes and shells are numbered after the last
 * id in use and appended, which keeps the lists in id order for later searches. Springs and loads
 * of a divided shell are copied to its new parts under the same numbering.
 */
#include "commands/SplitCommands.h"

#include <algorithm>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelRegistry.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTrelvoDlgs/CGenerateFrameDlg.h"
#include "libs/zelTrelvoDlgs/GeometryDialogs.h"

namespace {

constexpr int DrawingGridHint = 0x20000;
constexpr int SplitHint = 0x4434C3;
constexpr int SubMeshHint = 0x4250D;
constexpr int AllHint = -1;

// equal_range compares record with id and id with record, so both argument orders are needed.
struct IdLess {
    template <class Record>
    bool operator()(const Record& r, int32_t id) const { return r.Id < id; }
    template <class Record>
    bool operator()(int32_t id, const Record& r) const { return id < r.Id; }
};

// Copies of the records of `id` for the new shells first .. first + copies - 1, each shell's
// copies together and in list order, appended at once (the new ids follow every id in use).
template <class Record>
void CopyForNewShells(IdSortedRecordVector<Record>& list, int32_t id, int32_t first, int copies)
{
    // Relies on the list being in id order, where all records of one shell lie side by side.
    auto range = std::equal_range(list.begin(), list.end(), id, IdLess{});
    if (range.first == range.second)
        return;
    const std::vector<Record> source(range.first, range.second);
    std::vector<Record> added;
    added.reserve(source.size() * copies);
    // With two loads on the source shell, first 11 and two copies, the added ids run 11, 11, 12,
    // 12. That order is what allows a plain append without sorting.
    for (int k = 0; k < copies; ++k)
        for (Record r : source) {
            r.Id = first + k;
            added.push_back(r);
        }
    list.insert(list.end(), added.begin(), added.end());
}

}  // namespace

void OnDrawingGrid(CMainDoc& document)
{
    ::DrawingGridSettings& grid = document.DrawingGridSettings;
    CGenerateFrameDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    std::copy(std::begin(grid.Origin), std::end(grid.Origin), dialog.Origin);
    dialog.Axis = grid.Axis;
    dialog.Angle = grid.Angle;
    dialog.SpansX = grid.SpanX;
    dialog.SpansY = grid.SpanY;
    dialog.SpansZ = grid.SpanZ;
    dialog.Mode = CGenerateFrameDlg::MODE_GRID;
    if (dialog.DoModal() != IDOK)
        return;
    std::copy(std::begin(dialog.Origin), std::end(dialog.Origin), grid.Origin);
    grid.Axis = dialog.Axis;
    grid.Angle = dialog.Angle;
    grid.SpanX = dialog.SpansX;
    grid.SpanY = dialog.SpansY;
    grid.SpanZ = dialog.SpansZ;
    // Saving is on unless the preference is set to 0. Only the three spans go to the registry;
    // origin, axis and angle stay with the document.
    if (ReadProfileInt("Preferences", "SaveDrawingGrid", 1) != 0) {
        ModelRegistry().WriteString("Preferences", "GridSpanX", grid.SpanX.c_str());
        ModelRegistry().WriteString("Preferences", "GridSpanY", grid.SpanY.c_str());
        ModelRegistry().WriteString("Preferences", "GridSpanZ", grid.SpanZ.c_str());
    }
    // The call takes no arguments, so the new settings have to be in the document before it.
    document.BuildDrawingGrid();
    // The grid is a drawing aid: no analysis input changed, so the results stay.
    document.CheckPoint();
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, DrawingGridHint);
}

void OnSplitMembers(CMainDoc& document)
{
    CExplodeBmDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<double> positions;
    int count = dialog.Segments;
    // Positions and a segment count exclude each other: typed positions set the count to 0,
    // otherwise the position list stays empty.
    if (dialog.UsePositions) {
        ParseList(positions, dialog.Positions.str());
        count = 0;
    }
    int dropped = 0;
    const bool done = RunModelStep(document, [&] {
        dropped = document.ExplodeBeam(positions, count);
        if (dialog.Merge)
            document.Merge(1);
        document.SelectAll(0, 0);
    });
    if (!done)
        return;
    // Reported after the step has succeeded, so a split that did not go through leaves no line in
    // the history.
    if (dropped > 0) {
        CString line;
        line.Format("%d split positions were not inside their members and were passed over.", dropped);
        AddHistoryLine(document, line);
    }
    document.NotifyModelChanged(SplitHint);
}

void OnSubMeshShell4s(CMainDoc& document)
{
    CSubmeshShell4Dlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    const int m = dialog.M, n = dialog.N;
    if (m < 1 || n < 1)
        return;
    bool made = false;
    const bool done = RunModelStep(document, [&] {
        // The lists are sorted by id, so the last record has the highest one; an empty list starts
        // at 1.
        int32_t nextNode = document.Nodes.empty() ? 1 : document.Nodes.back().Id + 1;
        int32_t nextShell = document.Shell4s.empty() ? 1 : document.Shell4s.back().Id + 1;
        // New records are gathered apart because the loop below runs over document.Shell4s, and
        // inserting there would invalidate its iterators.
        std::vector<pqNd> newNodes;
        std::vector<pqShell4> newShells;
        // One part keeps the old shell's id, so a 3 by 2 mesh needs 5 new ids.
        const int shells = m * n - 1;
        for (pqShell4& shell : document.Shell4s) {
            if (!IsRecordSelected(shell))
                continue;
            pqNd corners[4];
            FindShell4Nodes(corners, document.Nodes, shell);
            submesh_shell4(newNodes, newShells, corners, shell, m, n, nextNode, nextShell);
            // One surface spring per shell: its copies go to the new shells.
            CopyForNewShells(document.Shell4Springs, shell.Id, nextShell, shells);
            for (pqCaseLoad& loads : document.CaseLoads) {
                CopyForNewShells(loads.Shell4Loads, shell.Id, nextShell, shells);
                CopyForNewShells(loads.Shell4ThermalLoads, shell.Id, nextShell, shells);
            }
            // The four corners exist already. A 3 by 2 mesh has 4 * 3 = 12 grid points and so
            // takes 8 new node ids. Neighbouring shells each get their own nodes along a shared
            // edge, which the optional merge can join.
            nextNode += (m + 1) * (n + 1) - 4;
            nextShell += shells;
        }
        // Empty when no shell was selected or the mesh is 1 by 1; made then stays false and no
        // change is notified.
        if (newNodes.empty())
            return;
        document.Nodes.insert(document.Nodes.end(), newNodes.begin(), newNodes.end());
        document.Shell4s.insert(document.Shell4s.end(), newShells.begin(), newShells.end());
        if (dialog.Merge)
            document.Merge(1);
        made = true;
    });
    if (done && made)
        document.NotifyModelChanged(SubMeshHint);
}

// Runs by itself, without a dialog, the same merge that splitting and meshing offer as an option.
void OnMergeAll(CMainDoc& document)
{
    RunModelEngine(document, [&] { document.Merge(1); }, ModelChange::Model, AllHint);
}

std::vector<CommandMap::Entry> SplitCommandEntries()
{
    return {
        DocumentCommandEntry<&OnDrawingGrid>(ID_GRID),
        DocumentCommandEntry<&OnSplitMembers>(ID_SPLIT),
        DocumentCommandEntry<&OnSubMeshShell4s>(ID_SUBMESH),
        DocumentCommandEntry<&OnMergeAll>(ID_MERGE),
    };
}
