#pragma once
// The commands that act on the model as a whole: lock, undo and redo, clearing the undo history
// or the results, and the repair of the model's consistency.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;
class CCmdUI;

// Locking never asks; unlocking a model with static results asks first. Neither marks the
// document modified nor takes a checkpoint.
void OnLockModel(CMainDoc& document);
void OnUpdateLockModel(CMainDoc& document, CCmdUI* ui);
// Undo and Redo clear every result; Undo also forgets the picked nodes of a drawing command.
void OnUndo(CMainDoc& document);
void OnRedo(CMainDoc& document);
// Enabled while the model is unlocked and the history has the step.
void OnUpdateUndo(CMainDoc& document, CCmdUI* ui);
void OnUpdateRedo(CMainDoc& document, CCmdUI* ui);
void OnClearUndoRedo(CMainDoc& document);
void OnClearResults(CMainDoc& document);
// Repairs and redraws, keeping results and history.
void OnModelIntegrity(CMainDoc& document);
// Repairs, says so, then notifies as an edit (results cleared, checkpoint taken).
void OnCheckModelIntegrity(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> ModelStateCommandEntries();
