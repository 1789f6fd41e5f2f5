#pragma once
// The shape every editing command of the document shares; the frame of the commands that run
// a model engine is the document's (document/ModelEngineFrame.h), shared with the views.
#include <functional>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinTypes.h"

// Dialog on the handler's stack (no parent), its inputs, DoModal, the write-back on IDOK and
// one notification, which takes the undo checkpoint. Any other result ends the command with no
// checkpoint. True when the dialog was accepted.
template <class Dialog, class Fill, class WriteBack>
bool RunDialogCommand(CMainDoc& document, Fill fill, WriteBack writeBack, ModelChange change, int hint)
{
    Dialog dialog;
    fill(dialog);
    if (dialog.DoModal() != IDOK)
        return false;
    writeBack(dialog);
    NotifyChange(document, change, hint);
    return true;
}

// How an assign dialog's write-back went: nothing was selected to take it, the selected records
// already held its values, or the model changed.
enum class AssignOutcome { NothingSelected, Unchanged, Changed };

// An assign dialog on the selection: `writeBack` applies it and says how it went. Only a change
// notifies (a checkpoint, results cleared). Nothing selected: `nothing` goes to the command
// history and the status bar. Unchanged: the views redraw the cleared selection, the results
// stay. True when the dialog was accepted.
template <class Dialog, class Fill, class WriteBack>
bool RunAssignCommand(CMainDoc& document, Fill fill, WriteBack writeBack, ModelChange change, int hint,
                      const CString& nothing)
{
    Dialog dialog;
    fill(dialog);
    if (dialog.DoModal() != IDOK)
        return false;
    switch (writeBack(dialog)) {
    case AssignOutcome::NothingSelected:
        SayNothingSelected(document, nothing);
        break;
    case AssignOutcome::Unchanged:
        document.UpdateAllViews(nullptr, -1);
        break;
    case AssignOutcome::Changed:
        NotifyChange(document, change, hint);
        break;
    }
    return true;
}
