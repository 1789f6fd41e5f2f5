/*
 * Fills the preferences dialog from the settings store, shows it, and on OK writes the values back
 * and applies the ones that act at once. RunPreferencesCommand sets the order: load, remember what
 * was shown, run the dialog, then compare to decide whether the folder, the fonts or the display
 * lists need work. Cancelling leaves the store, the timer and the views as they were. Loading and
 * storing use the same section and value names, so a name changed in one function must change in
 * the other.
 */
#include "view/Preferences.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/core/Registry.h"
#include "framework/core/TimerPeriods.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTrelvoDlgs/CPreferencesDlg.h"
#include "view/MainView.h"

namespace {

constexpr const char* Section = "Preferences";

// "%g" keeps six significant digits, so 0.12345678 is stored as 0.123457.
CString FormatReal(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}

}  // namespace

// The product is taken in 64 bits and capped before the cast to UINT, because 71583 minutes x
// 60000 already passes 32 bits and would wrap to a very short period. Five minutes gives 300000
// ms; zero or a negative count gives the longest period, not 0.
unsigned AutoSavePeriodMs(int minutes)
{
    // A period past what a timer holds saves as rarely as a timer can (a held period never would).
    const std::uint64_t ms = minutes > 0 ? static_cast<std::uint64_t>(minutes) * 60000u : HeldTimerMs - 1u;
    return TimerPeriodMs("autosave", static_cast<UINT>(std::min<std::uint64_t>(ms, HeldTimerMs - 1u)));
}

// The default is text as well, so a missing value goes through the same parsing as a stored one.
double ReadRealPreference(const Registry& registry, const char* value, const char* defaultText)
{
    const CString text = registry.GetString(Section, value, defaultText);
    return pqLeadingDouble(text.str());
}

void LoadPreferences(CPreferencesDlg& d, const Registry& r, const CString& currentFolder, int processorCount)
{
    d.DataFolder = currentFolder;
    d.AutoSave = r.GetInt(Section, "AutoSave", 0);
    d.LockModel = r.GetInt(Section, "LockModel", 0);
    d.ExternalViewer = r.GetInt(Section, "ExternalViewer", 0);
    d.RubberBanding = r.GetInt(Section, "RubberBanding", 1);
    d.UseTraditionalSelectionRectangle = r.GetInt(Section, "UseTraditionalSelectionRectangle", 0);
    d.SpreadsheetAppendSave = r.GetInt(Section, "SpreadsheetAppendSave", 0);
    d.SaveDrawingGrid = r.GetInt(Section, "SaveDrawingGrid", 1);
    d.FillMomentAndShearDiagrams = r.GetInt(Section, "FillMomentAndShearDiagrams", 1);
    d.MomentAndShearFillTransparency = ReadRealPreference(r, "MomentAndShearFillTransparency", "0.5");
    d.ShowGridRowHeader = r.GetInt(Section, "ShowGridRowHeader", 1);
    d.SpreadRowHeight = r.GetInt(Section, "SpreadRowHeight", 14);
    d.SpreadFontSize = r.GetInt(Section, "SpreadFontSize", 7);
    d.AnimationFrames = r.GetInt(Section, "AnimationFrames", 10);
    d.AnimationDuration = ReadRealPreference(r, "AnimationDuration", "0.2");
    d.OocMaxCore = r.GetInt(Section, "OocMaxCore", 200);
    d.SolverCPUs = r.GetInt(Section, "SolverCPUs", processorCount);
    d.GraphicsFontName = r.GetString(Section, "GraphicsFontName", "Arial");
    // One default with the views, which draw with 16 when nothing is stored.
    d.GraphicsFontSize = r.GetInt(Section, "GraphicsFontSize", 16);
}

// DataFolder is left out because RunPreferencesCommand writes it only when it was edited. The
// other values are written even when unchanged, so after the first OK the defaults, the processor
// count among them, are stored values.
void StorePreferences(const CPreferencesDlg& d, Registry& r)
{
    r.WriteInt(Section, "AutoSave", d.AutoSave);
    r.WriteInt(Section, "LockModel", d.LockModel);
    r.WriteInt(Section, "ExternalViewer", d.ExternalViewer);
    r.WriteInt(Section, "RubberBanding", d.RubberBanding);
    r.WriteInt(Section, "UseTraditionalSelectionRectangle", d.UseTraditionalSelectionRectangle);
    r.WriteInt(Section, "SpreadsheetAppendSave", d.SpreadsheetAppendSave);
    r.WriteInt(Section, "SaveDrawingGrid", d.SaveDrawingGrid);
    r.WriteInt(Section, "FillMomentAndShearDiagrams", d.FillMomentAndShearDiagrams);
    r.WriteString(Section, "MomentAndShearFillTransparency", FormatReal(d.MomentAndShearFillTransparency).c_str());
    r.WriteInt(Section, "ShowGridRowHeader", d.ShowGridRowHeader);
    r.WriteInt(Section, "SpreadRowHeight", d.SpreadRowHeight);
    r.WriteInt(Section, "SpreadFontSize", d.SpreadFontSize);
    r.WriteInt(Section, "AnimationFrames", d.AnimationFrames);
    r.WriteString(Section, "AnimationDuration", FormatReal(d.AnimationDuration).c_str());
    r.WriteInt(Section, "OocMaxCore", d.OocMaxCore);
    r.WriteInt(Section, "SolverCPUs", d.SolverCPUs);
    r.WriteString(Section, "GraphicsFontName", d.GraphicsFontName.c_str());
    r.WriteInt(Section, "GraphicsFontSize", d.GraphicsFontSize);
}

bool RunPreferencesCommand(CPreferencesDlg& dialog, const PreferencesContext& context)
{
    Registry registry;
    LoadPreferences(dialog, registry, context.CurrentFolder ? *context.CurrentFolder : CString(),
                    context.ProcessorCount);
    // The folder shown is where the program happens to stand (its own "examples" folder at
    // first): only a folder the user typed is theirs to keep.
    const CString shownFolder = dialog.DataFolder;
    // These copies must be taken before DoModal, since the dialog object they come from holds the
    // edited values afterwards.
    const CString shownFont = dialog.GraphicsFontName;
    const int shownSize = dialog.GraphicsFontSize;
    const int shownFill = dialog.FillMomentAndShearDiagrams;
    const double shownTransparency = dialog.MomentAndShearFillTransparency;
    if (dialog.DoModal() != IDOK)
        return false;

    // The texts are compared exactly, so a change of case or a trailing slash counts as a new
    // folder.
    const bool folderChosen = dialog.DataFolder.str() != shownFolder.str();
    if (folderChosen) {
        if (context.CurrentFolder)
            *context.CurrentFolder = dialog.DataFolder;
        registry.WriteString(Section, "Data Folder", dialog.DataFolder.c_str());
    }
    // A folder the user emptied is stored, but the working directory stays where it is.
    if (folderChosen && !dialog.DataFolder.IsEmpty()) {
        std::error_code error;
        // The error_code overload reports a failure instead of throwing, so the command goes on to
        // store the remaining values after the message.
        std::filesystem::current_path(dialog.DataFolder.str(), error);
        if (error) {
            CString text;
            text.Format("The data folder %s cannot be entered: %s", dialog.DataFolder.c_str(), error.message().c_str());
            AfxMessageBox(text.c_str(), MB_OK);
        }
    }
    StorePreferences(dialog, registry);

    // Setting a timer whose id is already running replaces it, so the new period counts from this
    // moment.
    if (context.Frame) {
        if (dialog.AutoSave != 0)
            context.Frame->SetTimer(AutoSaveTimerId, AutoSavePeriodMs(dialog.AutoSave));
        else
            context.Frame->KillTimer(AutoSaveTimerId);
    }

    const bool fontChanged = dialog.GraphicsFontSize != shownSize || dialog.GraphicsFontName.str() != shownFont.str();
    const bool fillChanged =
        dialog.FillMomentAndShearDiagrams != shownFill || dialog.MomentAndShearFillTransparency != shownTransparency;
    for (CMainView* view : AllMainViews()) {
        // A true result means this view needs nothing more; on false it is rebuilt by the lines
        // below.
        if (fontChanged && view->RecreateFontsAndRebuild())
            continue;
        // A preference is no model change: the views rebuild as a view command does.
        if (fontChanged || fillChanged) {
            view->BuildDisplayLists(LF_ALL);
            view->OnPaint();
        }
    }
    return true;
}
