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
