/*
 * Carries out the commands on the whole model and sets the state of their menu items. Undo and
 * Redo restore a snapshot and then bring the things outside it into line: case lists, graphic
 * scales, modified flag, results and finally the views. The old units and case count must
 * therefore be read before the restore. The lock stops Undo and Redo through their update
 * handlers; the command handlers do not test it themselves.
 */
#include "commands/ModelStateCommands.h"
#include "commands/CommandEntries.h"
#include "commands/ModelSettingsCommands.h"

#include <algorithm>
#include <iterator>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"

void OnLockModel(CMainDoc& document)
{
    // The conditions run in this order so the question appears only when a locked model with a
    // static solution is being unlocked. Any answer but Yes leaves the lock on.
    if (document.ModelLocked != 0 && document.HasStaticSolution() &&
        AfxMessageBox("By running this command, results will no longer be protected.\nDo you want to continue?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The mark is saved with the model but no run reads it: the results stand.
    document.ModelLocked = document.ModelLocked == 0 ? 1 : 0;
}

void OnUpdateLockModel(CMainDoc& document, CCmdUI* ui)
{
    // The text names what the next click will do, not the present state.
    ui->SetText(document.ModelLocked != 0 ? "Unlock Model" : "Lock Model");
}

namespace {

// The colour list and each view's shown-case flags live outside the snapshot: a restored case
// count must reach them, or drawing the loads reads past the flags.
void FollowCaseCounts(CMainDoc& document, std::size_t casesBefore)
{
    // Compares numbers only: going from 3 cases to 2 triggers the update, while an edit that
    // leaves 3 on both sides does not.
    if (document.LoadCases.size() != casesBefore)
        document.OnLoadCasesChanged();
}

}  // namespace

void OnUndo(CMainDoc& document)
{
    // Copied by value, because Undo overwrites the document's units and the conversion needs the
    // old ones.
    const pqUnit units = document.Units;
    const std::size_t cases = document.LoadCases.size();
    document.Undo();
    FollowCaseCounts(document, cases);
    FollowUnitsInGraphicScales(document, units);
    document.SetModifiedFlag(TRUE);
    document.SettleResults();
    // The restored model may no longer have the nodes that a half-finished drawing command had
    // picked.
    document.CommandState.PickedNodes.clear();
    document.UpdateAllViews(nullptr, -1);
}

void OnRedo(CMainDoc& document)
{
    const pqUnit units = document.Units;
    const std::size_t cases = document.LoadCases.size();
    document.Redo();
    FollowCaseCounts(document, cases);
    FollowUnitsInGraphicScales(document, units);
    document.SetModifiedFlag(TRUE);
    document.SettleResults();
    document.UpdateAllViews(nullptr, -1);
}

void OnUpdateUndo(CMainDoc& document, CCmdUI* ui)
{
    ui->Enable(document.ModelLocked == 0 && document.CanUndo() != 0);
}

void OnUpdateRedo(CMainDoc& document, CCmdUI* ui)
{
    ui->Enable(document.ModelLocked == 0 && document.CanRedo() != 0);
}

void OnClearUndoRedo(CMainDoc& document)
{
    // With no levels the checkpoint keeps only the current state.
    document.SetUndoLevels(0);
    document.CheckPoint();
    // Puts the user's limit back; left at 0, the history would keep no steps for later edits.
    document.SetUndoLevels(document.DataOptions.UndoLevels);
}

void OnClearResults(CMainDoc& document)
{
    // The one command that takes results whose input stands: the user asks for it.
    const bool had = std::any_of(std::begin(pqResultFamilies), std::end(pqResultFamilies),
                                 [&](pqResultFamily f) { return document.HasResults(f); });
    // Whether results existed had to be asked before this call, which removes the evidence. The
    // answer picks the hint: -1, as Undo and Redo send to the views, or the narrower one when
    // there was nothing to clear.
    document.ClearResult();
    document.NotifyModelChanged(had ? -1 : 0x3F80000);
}

void OnModelIntegrity(CMainDoc& document)
{
    document.RepaireData();
    document.UpdateAllViews(nullptr, -1);
}

void OnCheckModelIntegrity(CMainDoc& document)
{
    document.RepaireData();
    // Shown whether or not anything was repaired, and before the notification, so the views are
    // updated only after the user closes the box.
    AfxMessageBox("Model integrity check is finished.");
    document.NotifyModelChanged(-1);
}

namespace {

// Builds the enabling row for one command id. The handler is a template argument, so the lambda
// captures nothing.
template <void (*Handler)(CMainDoc&, CCmdUI*)>
CommandMap::Entry Update(UINT id)
{
    return {id, id, CommandMap::Kind::UpdateUI, [](CCmdTarget& target, UINT, CCmdUI* ui) {
                // A target that is not a CMainDoc passes the query on through ContinueRouting, so
                // another target can still set the item's state; the return value is true in both
                // cases.
                if (auto* document = dynamic_cast<CMainDoc*>(&target))
                    Handler(*document, ui);
                else
                    ui->ContinueRouting();
                return true;
            }};
}

}  // namespace

std::vector<CommandMap::Entry> ModelStateCommandEntries()
{
    return {
        DocumentCommandEntry<&OnLockModel>(ID_LOCK),
        Update<&OnUpdateLockModel>(ID_LOCK),
        DocumentCommandEntry<&OnUndo>(ID_UNDO),
        Update<&OnUpdateUndo>(ID_UNDO),
        DocumentCommandEntry<&OnRedo>(ID_REDO),
        Update<&OnUpdateRedo>(ID_REDO),
        DocumentCommandEntry<&OnClearUndoRedo>(ID_CLEARUNDO),
        DocumentCommandEntry<&OnClearResults>(ID_CLEARRESULT),
        DocumentCommandEntry<&OnModelIntegrity>(ID_INTEGRITY),
        DocumentCommandEntry<&OnCheckModelIntegrity>(ID_CHECK_MODEL_INTEGRITY),
    };
}
