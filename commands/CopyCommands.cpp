/*
 * Runs Duplicate, Mirror and Array from dialog to notification. Each command asks for its values,
 * checks with CopyRefusal that the new ids will fit, and only then enters RunModelEngine, where
 * the copy, the deselection and the optional merge happen as one edit. Array repeats the duplicate
 * engine from the original selection, which it remembers by position.
 */
#include "commands/CopyCommands.h"

#include <string>

#include "commands/CommandEntries.h"
#include "commands/CopyEngines.h"
#include "commands/EditCommandFrame.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/CopyDialogs.h"

namespace {

constexpr int CopyHint = -1;

// Merge argument of Duplicate and Mirror, and of Array.
constexpr int MergeWithDetail = 1;
constexpr int MergeQuietly = 0;

// Shows a reason and returns true, or returns false for an empty reason, which is how CopyRefusal
// says that the copy may go ahead.
bool Refused(const std::string& reason)
{
    if (reason.empty())
        return false;
    AfxMessageBox(reason.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// SelectAll with two zeros clears the selection; OnArray uses the same call between copies.
void DeselectAndMerge(CMainDoc& document, bool merge, int mergeArgument)
{
    document.SelectAll(0, 0);
    if (merge) {
        ProbeEditFailure("merge");
        (void)document.Merge(mergeArgument);
    }
}

// Positions of the selected records; appends leave them where they are.
template <class Record>
std::vector<size_t> SelectedPositions(const IdSortedRecordVector<Record>& list)
{
    std::vector<size_t> positions;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Flags & RECORD_SELECTED)
            positions.push_back(i);
    return positions;
}

// The positions must come from SelectedPositions on the same list, with nothing removed or
// inserted in between; appending is allowed.
template <class Record>
void SelectAt(IdSortedRecordVector<Record>& list, const std::vector<size_t>& positions)
{
    for (size_t i : positions)
        list[i].Flags |= RECORD_SELECTED;
}

// The original selection of an array. Each run of the engine also selects nodes of elements and
// leaves its copies selected, so this has to be restored before the next run.
struct ArraySelection {
    std::vector<size_t> nodes, beams, shell3s, shell4s, bricks;
};

}  // namespace

void OnDuplicate(CMainDoc& document)
{
    CCopyDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    if (Refused(CopyRefusal(document, dialog.CopyLoads)))
        return;
    const CopyParameters p {dialog.Dx, dialog.Dy, dialog.Dz, dialog.CopyLoads};
    RunModelEngine(
        document,
        [&] {
            DuplicateSelection(document, p);
            DeselectAndMerge(document, dialog.Merge != 0, MergeWithDetail);
        },
        ModelChange::Model, CopyHint);
}

// Same course as Duplicate, with a plane and its coordinate in place of a translation.
void OnMirror(CMainDoc& document)
{
    CMirrorDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    if (Refused(CopyRefusal(document, dialog.CopyLoads)))
        return;
    const MirrorParameters p {dialog.Plane, dialog.C, dialog.CopyLoads};
    RunModelEngine(
        document,
        [&] {
            MirrorSelection(document, p);
            DeselectAndMerge(document, dialog.Merge != 0, MergeWithDetail);
        },
        ModelChange::Model, CopyHint);
}

void OnArray(CMainDoc& document)
{
    CArrayDlg array;
    array.UnitIds = document.Units.UnitIds;
    if (array.DoModal() != IDOK)
        return;
    if (array.Copies > CArrayDlg::MaxCopies) {
        Refused("An array has at most 10000 copies.");
        return;
    }
    // The number of copies goes into the check, so an array that would run out of ids halfway is
    // refused before its first copy.
    if (array.Copies > 0 && Refused(CopyRefusal(document, array.CopyLoads, array.Copies)))
        return;
    // Shell3s are copied too, so that arrayed floors have no holes.
    ArraySelection selection {SelectedPositions(document.Nodes), SelectedPositions(document.Beams),
                              SelectedPositions(document.Shell3s), SelectedPositions(document.Shell4s),
                              SelectedPositions(document.Bricks)};
    RunModelEngine(
        document,
        [&] {
            // Every copy is measured from the original, not from the copy before: with Dx = 2.5
            // the third one lies at 7.5. With zero copies the loop does nothing, but the
            // deselection and the merge still run.
            for (int i = 1; i <= array.Copies; ++i) {
                // Never shown; it only carries the values of this copy.
                CCopyDlg copy;
                copy.Dx = i * array.Dx;
                copy.Dy = i * array.Dy;
                copy.Dz = i * array.Dz;
                copy.CopyLoads = array.CopyLoads;
                document.SelectAll(0, 0);
                SelectAt(document.Nodes, selection.nodes);
                SelectAt(document.Beams, selection.beams);
                SelectAt(document.Shell3s, selection.shell3s);
                SelectAt(document.Shell4s, selection.shell4s);
                SelectAt(document.Bricks, selection.bricks);
                DuplicateSelection(document, {copy.Dx, copy.Dy, copy.Dz, copy.CopyLoads});
            }
            // The saved positions hold only while the lists grow at their ends, so merging waits
            // until the last copy is made.
            DeselectAndMerge(document, array.Merge != 0, MergeQuietly);
        },
        ModelChange::Model, CopyHint);
}

std::vector<CommandMap::Entry> CopyCommandEntries()
{
    return {
        DocumentCommandEntry<&OnDuplicate>(ID_DUPLICATE),
        DocumentCommandEntry<&OnArray>(ID_ARRAY),
        DocumentCommandEntry<&OnMirror>(ID_MIRROR),
    };
}
