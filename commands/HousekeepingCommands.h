#pragma once
// Small document commands around the model: colours, the show-only-selected toggle, the
// external tools (unit conversion, calculator, text editor), clearing the command history,
// showing the model file in its folder and deleting the captured images. None depends on the
// lock. External programs start from argument vectors, never through a command string.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;
class CCmdUI;

void OnColors(CMainDoc& document);
void OnToggleShowOnlySelected(CMainDoc& document);
void OnUpdateToggleShowOnlySelected(CMainDoc& document, CCmdUI* ui);
void OnUnitConversion(CMainDoc& document);
// A configured path runs as it is. Without one, or with the Windows names that exist only
// there ("calc.exe", "Notepad.exe"), the calculator is the first desktop application of the
// category Calculator and the text editor the default application for plain text.
void OnCalculator(CMainDoc& document);
void OnTextEditor(CMainDoc& document);
void OnClearCommandHistory(CMainDoc& document);
void OnOpenContainingFolder(CMainDoc& document);
void OnUpdateOpenContainingFolder(CMainDoc& document, CCmdUI* ui);
// Deletes ModelBasePath + each captured image's suffix; a suffix that would leave the model's
// folder (a path separator or "..") is skipped and named in a history line.
void OnDeleteAllImages(CMainDoc& document);

inline constexpr const char* ShowOnlySelectedMessage =
    "By turning on 'show only selected entities in spreadsheet', you will not be able to modify data in some "
    "spreadsheets.  You can turn it off from Settings->Data Options.";

std::vector<CommandMap::Entry> HousekeepingCommandEntries();
