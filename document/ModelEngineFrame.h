#pragma once
// The frame of the editing commands that run a model engine: when the engine throws, the model
// is put back exactly as it was and the reason goes to the command history. The commands of
// the document and those of the views share it.
#include <functional>

#include "document/CMainDoc.h"
#include "framework/core/WinTypes.h"

// Which change notification ends a command: each clears its own kind of results.
enum class ModelChange { Model, Frequency, Concrete, Steel };

void NotifyChange(CMainDoc& document, ModelChange change, int hint);

// Runs `engine` on the model. When it throws, the model is put back exactly as it was before
// (results too), the model's repair runs, the reason goes to the command history and there is
// no notification, so neither a checkpoint nor a view update follows. Otherwise one
// notification with `hint`. True when the engine finished.
bool RunModelEngine(CMainDoc& document, const std::function<void()>& engine, ModelChange change, int hint);

// The same put-back for one step of a longer edit, without any notification: true when the
// step finished, false when it threw and the model was put back.
bool RunModelStep(CMainDoc& document, const std::function<void()>& step);

// Writes one line to the document's command history (through the command bar when it shows
// this document).
void AddHistoryLine(CMainDoc& document, const CString& line);

// An editing dialog accepted with nothing selected to apply it to: `line` ("No members are
// selected: no line loads were added.") goes to the command history and the status bar, so
// that the user does not take the dialog's OK for a change.
void SayNothingSelected(CMainDoc& document, const CString& line);
