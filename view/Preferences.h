#pragma once
// The Preferences command of the main frame, in steps: the dialog filled from the settings
// store, the values written back in their order, the auto-save timer restarted or stopped, the
// views' fonts remade when the font changed, the views rebuilt when the diagram filling
// changed. The frame's handler supplies what belongs to the application.
#include "framework/core/CString.h"

class CPreferencesDlg;
class CWnd;
class Registry;

// Timer 0 of the main frame: the auto-save period.
constexpr unsigned AutoSaveTimerId = 0;
// Its period for "AutoSave" minutes (positive): minutes x 60000 ms, capped at the longest a
// timer holds, unless TRELVO_TIMERS sets "autosave".
unsigned AutoSavePeriodMs(int minutes);

struct PreferencesContext {
    CWnd* Frame = nullptr;             // owns the auto-save timer
    CString* CurrentFolder = nullptr;  // the application's data folder
    int ProcessorCount = 1;            // default of "SolverCPUs"
};

// Step 1: every field from its stored value or its default; the folder from currentFolder.
void LoadPreferences(CPreferencesDlg& dialog, const Registry& registry, const CString& currentFolder,
                     int processorCount);
// Step 3's writes, in the table's order (the two real numbers with "%g").
void StorePreferences(const CPreferencesDlg& dialog, Registry& registry);
// A real number as the settings store keeps it: the number the text starts with, always with
// the dot (0 when it starts with none).
double ReadRealPreference(const Registry& registry, const char* value, const char* defaultText);

// The whole command; the dialog is shown through the dialog host. True on OK.
bool RunPreferencesCommand(CPreferencesDlg& dialog, const PreferencesContext& context);
