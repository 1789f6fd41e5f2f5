#pragma once
// The shape every editing command of the document shares, and the frame of the commands that
// run a model engine.
#include <functional>

#include "document/CMainDoc.h"
#include "framework/core/WinTypes.h"

// Which change notification ends a command: each clears its own kind of results.
enum class ModelChange { Model, Frequency, Concrete, Steel };

void NotifyChange(CMainDoc& document, ModelChange change, int hint);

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

// Runs `engine` on the model. When it throws, the model is put back exactly as it was before
// (results too), the model's repair runs, the reason goes to the command history and there is
// no notification, so neither a checkpoint nor a view update follows. Otherwise one
// notification with `hint`. True when the engine finished.
bool RunModelEngine(CMainDoc& document, const std::function<void()>& engine, ModelChange change, int hint);

// Writes one line to the document's command history (through the command bar when it shows
// this document).
void AddHistoryLine(CMainDoc& document, const CString& line);
