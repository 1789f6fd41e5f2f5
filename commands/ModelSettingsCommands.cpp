#include "commands/ModelSettingsCommands.h"

#include <algorithm>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/CommandEntries.h"
#include "commands/DocumentCommands.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/ModelSettingsDialogs.h"

namespace {

constexpr int SettingsHint = 0x3F80000;
// The smallest round-off the dialog shows: 0 would mean no rounding step at all.
constexpr double RoundOffFloor = 1e-300;
// The editor setting's value when the user never chose one: the desktop's default opener.
constexpr const char* DefaultTextEditor = "Notepad.exe";

// Differs, a NaN on either side included.
bool Differs(double a, double b)
{
    return !(a == b);
}

}  // namespace

void OnGeneralInformation(CMainDoc& document)
{
    CGeneralInfo dialog;
    for (int i = 0; i < INFO_TEXT_COUNT; ++i)
        dialog.Texts[i] = CString(document.GeneralInfoTexts[i]);
    if (dialog.DoModal() != IDOK)
        return;
    for (int i = 0; i < INFO_TEXT_COUNT; ++i)
        document.GeneralInfoTexts[i] = dialog.Texts[i].str();
    document.CheckPoint();
    document.SetModifiedFlag(TRUE);
}

void OnAnalysisOptions(CMainDoc& document)
{
    StopSolverWindow(&document);
    CRunOptionDlg dialog;
    dialog.Options = document.AnalysisOptions;
    const int result = dialog.DoModal();
    if (result == IDCANCEL)
        return;
    document.AnalysisOptions = dialog.Options;
    document.FindSuppressedDofs();
    document.NotifyModelChanged(SettingsHint);
    if (result != CRunOptionDlg::RunResult)
        return;
    if (document.HasResponseSpectrumLoadCombination()) {
        AfxMessageBox(ResponseSpectrumRunNeeded);
        return;
    }
    // The notification took this edit's checkpoint.
    RunStaticAnalysis(&document, false);
}

void OnDataOptions(CMainDoc& document)
{
    CDataSettingsDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.Options = document.DataOptions;
    dialog.Options.RoundOffValue = std::max(dialog.Options.RoundOffValue, RoundOffFloor);
    if (dialog.DoModal() != IDOK)
        return;
    const bool clearResults =
        Differs(dialog.Options.FictitiousOzFactor, document.DataOptions.FictitiousOzFactor)
        || Differs(dialog.Options.DiaphragmStiffnessFactor, document.DataOptions.DiaphragmStiffnessFactor);
    document.DataOptions = dialog.Options;
    document.SetUndoLevels(document.DataOptions.UndoLevels);
    if (clearResults) {
        document.NotifyModelChanged(SettingsHint);
        return;
    }
    document.CheckPoint();
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, SettingsHint);
}

void OnViewLogFile(CMainDoc& document)
{
    const CString log = CString(document.ModelBasePath) + ".log";
    const CString editor = AfxGetApp() ? AfxGetApp()->GetProfileString("Preferences", "TextEditorPath", DefaultTextEditor)
                                       : CString(DefaultTextEditor);
    const bool useDefault = editor.IsEmpty() || editor.CompareNoCase(DefaultTextEditor) == 0;
    const bool opened = useDefault ? ShellOpenPath(log) : ShellOpenWith(editor, log);
    if (!opened)
        AfxMessageBox(("Error opening the file " + log + ".\nMake sure you have rights to access the folder or file.").c_str());
}

std::vector<CommandMap::Entry> ModelSettingsCommandEntries()
{
    return {
        DocumentCommandEntry<&OnGeneralInformation>(ID_GENERALINFO),
        DocumentCommandEntry<&OnAnalysisOptions>(ID_RUNOPTION),
        DocumentCommandEntry<&OnDataOptions>(ID_DATAOPTION),
        DocumentCommandEntry<&OnViewLogFile>(ID_VIEWLOG),
    };
}
