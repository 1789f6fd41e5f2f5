/*
 * Serves the commands around the model rather than its structure: colours, the selected-only
 * switch, external tools, the command history, the model's folder and captured images. Handlers
 * work directly on the document and on the application's profile, where preferences outlast the
 * session. Two commands also have an update handler that sets their check mark or enabled state
 * from the same data the command uses. HousekeepingCommandEntries puts both kinds of handler into
 * one table.
 */
#include "commands/HousekeepingCommands.h"

#include <filesystem>
#include <string>

#include "commands/CommandEntries.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ICommandBar.h"
#include "document/ModelEngineFrame.h"
#include "document/SharedTables.h"
#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CColorDataDlg.h"
#include "libs/zelTrelvoDlgs/CUnitConversionDlg.h"

namespace {

// The result families' hint.
constexpr LPARAM ResultFamiliesHint = 0x3F80000;

void WriteColor(const char* entry, COLORREF color)
{
    AfxGetApp()->WriteProfileInt("Colors", entry, static_cast<int>(color));
}

// The configured program, or empty for none or a name that only exists on Windows.
std::string ConfiguredProgram(const char* entry, const char* windowsDefault)
{
    // The default name is also what a missing entry returns, so a missing entry and one that still
    // holds the default both end as empty, and the caller turns to its fallback.
    const std::string path = AfxGetApp()->GetProfileString("Preferences", entry, windowsDefault).str();
    if (path.empty() || pqCompareNoCase(path, windowsDefault) == 0)
        return {};
    return path;
}

void StartTool(const std::string& configured, std::vector<std::string> fallback, const char* what)
{
    // A configured path becomes a single argument and is not split, so a path with spaces works
    // but added command-line options would be read as part of the name.
    std::vector<std::string> argv = configured.empty() ? std::move(fallback) : std::vector<std::string> {configured};
    if (argv.empty()) {
        AfxMessageBox((std::string("Cannot start ") + what + ": no such program is installed.").c_str());
        return;
    }
    CString error;
    if (!ShellStartProgram(argv, &error))
        AfxMessageBox((std::string("Cannot start ") + argv.front()).c_str());
}

// Empty while the model has no base path; callers must test for that before they use the name.
std::string ModelFile(const CMainDoc& document)
{
    return document.ModelBasePath.empty() ? std::string() : document.ModelBasePath + ".trv";
}

// A captured image's suffix names a file beside the model, never elsewhere.
bool SafeSuffix(const std::string& suffix)
{
    // A suffix like _1.png passes. Two dots in a row are refused wherever they stand, so a..b
    // fails as well.
    return suffix.find('/') == std::string::npos && suffix.find('\\') == std::string::npos &&
           suffix.find("..") == std::string::npos;
}

// Builds the update entry for one id. The handler is a template argument, so the lambda captures
// nothing; a target that is not a CMainDoc passes the request on along the route.
template <void (*Handler)(CMainDoc&, CCmdUI*)>
CommandMap::Entry Update(UINT id)
{
    return {id, id, CommandMap::Kind::UpdateUI, [](CCmdTarget& target, UINT, CCmdUI* ui) {
                if (auto* document = dynamic_cast<CMainDoc*>(&target))
                    Handler(*document, ui);
                else
                    ui->ContinueRouting();
                return true;
            }};
}

}  // namespace

void OnColors(CMainDoc& document)
{
    // Brings the colour list to one entry per load case before the dialog copies it. This changes
    // the document itself, so it remains in place after a Cancel.
    if (document.CaseColorList.size() != document.LoadCases.size()) {
        document.CaseColorList.resize(document.LoadCases.size());
        CColorDataDlg::GetCaseDefaults(document.CaseColorList);
    }
    CColorDataDlg dialog;
    dialog.PrintBackground = document.PrintBackground;
    dialog.UseMaterialColorCue = document.UseMaterialColorCue;
    std::copy(document.ColorTable, document.ColorTable + ColorItemCount, dialog.ColorTable);
    dialog.CaseColors = document.CaseColorList;
    dialog.LoadCases = &document.LoadCases;
    for (const char* name : ColorItemTable)
        dialog.ColorNames.push_back(name);
    if (dialog.DoModal() != IDOK)
        return;
    document.PrintBackground = dialog.PrintBackground;
    document.UseMaterialColorCue = dialog.UseMaterialColorCue;
    // These two settings go to the profile on every OK, the colours below only when they are saved
    // as defaults.
    AfxGetApp()->WriteProfileInt("Colors", "PrintBackground", dialog.PrintBackground);
    AfxGetApp()->WriteProfileInt("Colors", "UseMaterialColorCue", dialog.UseMaterialColorCue);
    std::copy(dialog.ColorTable, dialog.ColorTable + ColorItemCount, document.ColorTable);
    document.CaseColorList = dialog.CaseColors;
    if (dialog.SaveAsDefault) {
        for (int i = 0; i < ColorItemCount; ++i)
            WriteColor(ColorItemTable[i], document.ColorTable[i]);
        // The entries are named by position, starting at LoadCase1, and not by the load case's own
        // id or name.
        for (size_t i = 0; i < document.CaseColorList.size(); ++i)
            WriteColor(("LoadCase" + std::to_string(i + 1)).c_str(), document.CaseColorList[i]);
    }
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, -1);
}

void OnToggleShowOnlySelected(CMainDoc& document)
{
    // A reference into the document's options, so the flip takes effect there directly; the
    // message appears only on switching on.
    int32_t& flag = document.DataOptions.SpreadsheetSelectedOnly;
    flag = flag ? 0 : 1;
    if (flag)
        AfxMessageBox(ShowOnlySelectedMessage);
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, ResultFamiliesHint);
}

void OnUpdateToggleShowOnlySelected(CMainDoc& document, CCmdUI* ui)
{
    ui->SetCheck(document.DataOptions.SpreadsheetSelectedOnly != 0 ? 1 : 0);
}

void OnUnitConversion(CMainDoc&)
{
    CUnitConversionDlg dialog;
    dialog.DoModal();
}

void OnCalculator(CMainDoc&)
{
    StartTool(ConfiguredProgram("CalculatorPath", "calc.exe"), DesktopApplicationOfCategory("Calculator"),
              "a calculator");
}

void OnTextEditor(CMainDoc&)
{
    StartTool(ConfiguredProgram("TextEditorPath", "Notepad.exe"), DesktopDefaultApplication("text/plain"),
              "a text editor");
}

void OnClearCommandHistory(CMainDoc& document)
{
    ICommandBar* bar = FindCommandBar();
    // The document's history is cleared only after the command bar has cleared its list, so that
    // the two stay in agreement.
    if (!bar || !bar->ClearHistoryList())
        return;
    document.CommandState.History.clear();
}

void OnOpenContainingFolder(CMainDoc& document)
{
    const std::string file = ModelFile(document);
    // With an error code the existence check does not throw; a path that cannot be examined counts
    // as missing.
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return;
    CString error;
    if (!ShellShowItemInFolder(CString(file), &error))
        AfxMessageBox(error.str().c_str());
}

void OnUpdateOpenContainingFolder(CMainDoc& document, CCmdUI* ui)
{
    // The same test as in the command, repeated at each update, so the item is disabled for an
    // unsaved model or a file that has since gone.
    const std::string file = ModelFile(document);
    std::error_code ec;
    ui->Enable(!file.empty() && std::filesystem::exists(file, ec));
}

void OnDeleteAllImages(CMainDoc& document)
{
    for (const auto& [suffix, caption] : document.ViewImageList) {
        const std::string s = suffix.str();
        // The suffix is joined to the base path to name the file to delete, so it is checked
        // before that; a refused one is reported in the history and its file is left alone.
        if (!SafeSuffix(s)) {
            AddHistoryLine(document, CString("Captured image skipped (its name leaves the model's folder): ") + suffix);
            continue;
        }
        // A file that is already gone or cannot be removed does not stop the loop. The list is
        // emptied afterwards in any case, skipped entries included.
        std::error_code ec;
        std::filesystem::remove(document.ModelBasePath + s, ec);
    }
    document.ViewImageList.clear();
}

std::vector<CommandMap::Entry> HousekeepingCommandEntries()
{
    // A command and its update handler share one id and are told apart by the entry's kind.
    return {
        DocumentCommandEntry<&OnColors>(ID_COLOR),
        DocumentCommandEntry<&OnToggleShowOnlySelected>(ID_TOGGLE_SHOW_ONLY_SELECTED),
        Update<&OnUpdateToggleShowOnlySelected>(ID_TOGGLE_SHOW_ONLY_SELECTED),
        DocumentCommandEntry<&OnUnitConversion>(ID_UNITCONVERSION),
        DocumentCommandEntry<&OnCalculator>(ID_CALCULATOR),
        DocumentCommandEntry<&OnTextEditor>(ID_TEXTEDITOR),
        DocumentCommandEntry<&OnClearCommandHistory>(ID_CLEARCOMMANDHISTORY),
        DocumentCommandEntry<&OnOpenContainingFolder>(ID_OPENFOLDER),
        Update<&OnUpdateOpenContainingFolder>(ID_OPENFOLDER),
        DocumentCommandEntry<&OnDeleteAllImages>(ID_DELETECAPTURE),
    };
}
