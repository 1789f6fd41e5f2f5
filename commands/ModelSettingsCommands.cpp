/*
 * Runs the dialogs for the model's general settings and carries each accepted change to what
 * depends on it. The dialog handlers copy document values into a dialog and write them back only
 * when the user accepts. A change of units reaches furthest: after the document has converted,
 * factors from the old units to the new rescale every model view, the document's own view setting
 * and the drawing grid, so the old units must be kept from before the change. Undo and Redo share
 * this rescaling through FollowUnitsInGraphicScales.
 */
#include "commands/ModelSettingsCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/CommandEntries.h"
#include "commands/DocumentCommands.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/SharedTables.h"
#include "document/ViewSetting.h"
#include "framework/core/Shell.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTrelvoDlgs/CUnitsDlg.h"
#include "libs/zelTrelvoDlgs/ModelSettingsDialogs.h"

namespace {

constexpr int SettingsHint = 0x3F80000;
// The smallest round-off the dialog shows: 0 would mean no rounding step at all.
constexpr double RoundOffFloor = 1e-300;
// The editor setting's value when the user never chose one: the desktop's default opener.
constexpr const char* DefaultTextEditor = "Notepad.exe";

// Stores a pair of profile values for each unit slot, Unit0 and Prec0 for slot 0 and so on.
// Without an application object there is no profile to write to, and nothing happens.
void SaveDefaultUnits(const pqUnit& units)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Sixteen bytes hold the four-letter prefix, any 32-bit int with its sign and the terminator,
    // so no slot number can be cut short.
    char name[16];
    for (int j = 0; j < UnitSlotCount; ++j) {
        std::snprintf(name, sizeof name, "Unit%d", j);
        app->WriteProfileInt("Units", name, units.UnitIds[j]);
        std::snprintf(name, sizeof name, "Prec%d", j);
        app->WriteProfileInt("Units", name, units.UnitPrecisions[j]);
    }
}

// Every view's scales and camera, and the document's copy that the model file keeps: the
// picture stays as it was, only the numbers change.
void ConvertGraphicScales(CMainDoc& document, const double* f)
{
    auto convert = [f](ViewSetting& settings) {
        settings.ConvertGraphicScales(f);
        settings.ConvertCamera(f[UNIT_LENGTH]);
    };
    // Views that do not implement IModelView have no view setting to convert and are passed over.
    for (CView* view : document.GetViews())
        if (auto* modelView = dynamic_cast<IModelView*>(view))
            convert(modelView->GetViewSetting());
    convert(document.ViewSetting);
}

// The shortest text within a billionth of `value`, so that a change of units and its undo
// give "5" back rather than 4.99999999999.
std::string ShortestText(double value)
{
    std::string text = "0";
    // Takes the first precision that is close enough: 12.7 fails as 1e+01 and as 13, then passes
    // as 12.7 with three digits. The comparison is <= so that a value of 0, whose tolerance is 0
    // too, stops at the first try.
    for (int digits = 1; digits <= 15; ++digits) {
        text = pqFormat("%.*g", digits, value);
        if (std::fabs(pqLeadingDouble(text) - value) <= 1e-9 * std::fabs(value))
            break;
    }
    return text;
}

// A span list ("20@5, 2.5") with every length multiplied by `factor`; counts, separators and
// anything past the list stay as they were.
CString ScaledSpanList(const CString& text, double factor)
{
    const std::string in = text.str();
    std::string out;
    std::size_t i = 0;
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    // Separators are copied one by one, so the user's spacing survives. With a factor of 3, "20@5,
    // 2.5" becomes "20@15, 7.5".
    while (i < in.size()) {
        if (separator(in[i])) {
            out += in[i++];
            continue;
        }
        std::size_t j = i;
        while (j < in.size() && !separator(in[j]))
            ++j;
        const std::string item = in.substr(i, j - i);
        const std::size_t at = item.find('@');
        // The count keeps its '@', so it can be put back unscaled in front of the new length;
        // without an '@' it is empty and the whole item is the length.
        const std::string count = at == std::string::npos ? std::string() : item.substr(0, at + 1);
        const std::string value = at == std::string::npos ? item : item.substr(at + 1);
        std::vector<double> parsed;
        // An item that does not read as exactly one number ends the conversion, and it and all the
        // text after it are copied unchanged: "5, x 3" with a factor of 3 gives "15, x 3".
        if (ParseList(parsed, value) != 1) {
            out += in.substr(i);
            break;
        }
        out += count + ShortestText(parsed[0] * factor);
        i = j;
    }
    return CString(out.c_str());
}

// The drawing grid keeps its place and spacing on the model: its lengths follow the unit.
void ConvertDrawingGrid(CMainDoc& document, double lengthFactor)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors. A factor of 1 leaves the user's texts exactly as typed.
    if (!(lengthFactor > 0) || lengthFactor == 1)
        return;
    DrawingGridSettings& grid = document.DrawingGridSettings;
    grid.SpanX = ScaledSpanList(grid.SpanX, lengthFactor);
    grid.SpanY = ScaledSpanList(grid.SpanY, lengthFactor);
    grid.SpanZ = ScaledSpanList(grid.SpanZ, lengthFactor);
    for (double& c : grid.Origin)
        c *= lengthFactor;
    // Built last, when spans and origin are both in the new unit; earlier it would mix old and new
    // lengths.
    document.BuildDrawingGrid();
}

}  // namespace

// The document must already hold the restored units when this is called. The model itself is not
// converted here, since Undo or Redo brought it back in those units; just the scales, cameras and
// grid still stand in `before`.
void FollowUnitsInGraphicScales(CMainDoc& document, const pqUnit& before)
{
    if (document.Units == before)
        return;
    double f[UnitSlotCount];
    GetConversionFactors(f, before, document.Units);
    ConvertGraphicScales(document, f);
    // True means the grid was dealt with as a new model's grid in the new unit, so scaling it as
    // well would convert it twice.
    if (!document.DefaultGridFollowsLengthUnit(before.UnitIds[UNIT_LENGTH]))
        ConvertDrawingGrid(document, f[UNIT_LENGTH]);
}

void OnUnits(CMainDoc& document)
{
    CUnitsDlg dialog;
    dialog.Units = document.Units;
    dialog.ModelLocked = document.ModelLocked;
    for (const char* format : NumberFormatTable)
        dialog.PrecisionNames.push_back(format);
    if (dialog.DoModal() != IDOK)
        return;
    // A copy, taken before ChangeUnits replaces the document's units: the factors below need both
    // ends of the conversion.
    const pqUnit current = document.Units;
    const pqUnit next = dialog.Units;
    // The results convert with the model, or go (CpqStruct::ChangeUnits).
    document.ChangeUnits(next);
    double f[UnitSlotCount];
    GetConversionFactors(f, current, next);
    ConvertGraphicScales(document, f);
    if (!document.DefaultGridFollowsLengthUnit(current.UnitIds[UNIT_LENGTH]))
        ConvertDrawingGrid(document, f[UNIT_LENGTH]);
    // Reached on every OK, even with no unit altered, so accepting the dialog unchanged still adds
    // a checkpoint and marks the model modified.
    document.CheckPoint();
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, -1);
    if (dialog.SaveAsDefault) {
        SaveDefaultUnits(next);
        AfxMessageBox("It is a good idea to save graphic scales also at this time.\nTo do that, go to menu Setting | "
                      "Graphic Scales...");
    }
}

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
    // Happens before the dialog opens, so cancelling the dialog does not bring the solver window
    // back.
    StopSolverWindow(&document);
    CRunOptionDlg dialog;
    dialog.Options = document.AnalysisOptions;
    // There are two ways to accept, plain OK and RunResult, so the test is against IDCANCEL rather
    // than for IDOK.
    const int result = dialog.DoModal();
    if (result == IDCANCEL)
        return;
    document.AnalysisOptions = dialog.Options;
    // Placed after the new options are stored and before the notification, whose checkpoint then
    // includes the outcome.
    document.FindSuppressedDofs();
    document.NotifyModelChanged(SettingsHint);
    if (result != CRunOptionDlg::RunResult)
        return;
    // Only the run is refused here; the options accepted above stay in force.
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
    // Raises only the dialog's copy: a stored 0 is shown as 1e-300, and reaches the document in
    // that form on OK, while Cancel leaves the 0 alone.
    dialog.Options.RoundOffValue = std::max(dialog.Options.RoundOffValue, RoundOffFloor);
    if (dialog.DoModal() != IDOK)
        return;
    document.DataOptions = dialog.Options;
    // The undo history keeps its own limit, so storing the option is not enough. Set before the
    // notification, it already applies to the checkpoint taken there.
    document.SetUndoLevels(document.DataOptions.UndoLevels);
    // The tolerance and the shell and diaphragm factors are read by the runs, the rest not:
    // the results' stamps tell.
    document.NotifyModelChanged(SettingsHint);
}

void OnViewLogFile(CMainDoc& document)
{
    const CString log = CString(document.CompanionBasePath()) + ".log";
    const CString editor = AfxGetApp() ? AfxGetApp()->GetProfileString("Preferences", "TextEditorPath", DefaultTextEditor)
                                       : CString(DefaultTextEditor);
    // An empty setting or the default's name in any letter case counts as no choice, so
    // "NOTEPAD.EXE" also goes to the desktop's opener.
    const bool useDefault = editor.IsEmpty() || editor.CompareNoCase(DefaultTextEditor) == 0;
    const bool opened = useDefault ? ShellOpenPath(log) : ShellOpenWith(editor, log);
    if (!opened)
        AfxMessageBox(("Error opening the file " + log + ".\nMake sure you have rights to access the folder or file.").c_str());
}

std::vector<CommandMap::Entry> ModelSettingsCommandEntries()
{
    return {
        DocumentCommandEntry<&OnGeneralInformation>(ID_GENERALINFO),
        DocumentCommandEntry<&OnUnits>(ID_UNIT),
        DocumentCommandEntry<&OnAnalysisOptions>(ID_RUNOPTION),
        DocumentCommandEntry<&OnDataOptions>(ID_DATAOPTION),
        DocumentCommandEntry<&OnViewLogFile>(ID_VIEWLOG),
    };
}
