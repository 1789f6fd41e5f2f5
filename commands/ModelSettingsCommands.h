#pragma once
// Settings of the model that are not entities: General Information, Units & Precisions,
// Analysis Options, Data Options, and the solver log of the model.
#include <vector>

#include "framework/core/CmdTarget.h"
#include "libs/zelFEM/pqUnit.h"

class CMainDoc;

// File > General Information: a checkpoint and the modified flag, no view update.
void OnGeneralInformation(CMainDoc& document);
// Settings > Units & Precisions: the whole model, every view's graphic scales and the drawing
// grid converted to the new units (a new model's grid becomes a new model's grid in the new
// length unit); the results go unless their quantities convert along.
void OnUnits(CMainDoc& document);
// After Undo or Redo: when the model came back in other units than `before`, the graphic
// scales and the drawing grid follow, as they did when the units changed.
void FollowUnitsInGraphicScales(CMainDoc& document, const pqUnit& before);
// Analysis > Analysis Options: accepting always clears the results; "OK and Run" then runs the
// static analysis unless the model needs the response spectrum run.
void OnAnalysisOptions(CMainDoc& document);
// Settings > Data Options: the results go only when a shell oz or diaphragm factor changed.
void OnDataOptions(CMainDoc& document);
// File > View Log File: the model's ".log" in the user's text editor, or in the desktop's
// default application when none is set.
void OnViewLogFile(CMainDoc& document);

std::vector<CommandMap::Entry> ModelSettingsCommandEntries();
