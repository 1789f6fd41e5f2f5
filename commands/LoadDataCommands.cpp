/*
 * Opens the input tables for loads and masses and carries their results back to the document. Most
 * load commands go through RunLoadTable, which fills the common inputs, adds the lists the
 * particular table needs and, on OK, stores the load case shown as the current one. The area load
 * command does these steps itself because it may convert loads afterwards and then needs a wider
 * hint. The calculated masses are a separate path: a frequency run comes first, then the table,
 * and on OK the masses can be merged into the additional masses.
 */
#include "commands/LoadDataCommands.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/RunDrivers.h"
#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/AreaLoadConversion.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/LoadDataDlgs.h"
#include "libs/zelTrelvoDlgs/ModelDataDlgs.h"

namespace {

// An index into ColorTable; LoadGeneratorCommands.cpp reads the same entry for its dialogs.
constexpr int SpreadsheetAlternateBackground = 48;

// The list-family hints of these tables.
constexpr int NodalLoadHint = 0x20;
// Each load family has its own bit, so hints can be combined: 0x20 to 0x400 together make the
// 0x7E0 that the whole-case commands send.
constexpr int PointLoadHint = 0x40;
constexpr int LineLoadHint = 0x80;
constexpr int SurfaceLoadHint = 0x100;
constexpr int AreaLoadHint = 0x200;
constexpr int ConvertedAreaLoadHint = 0x280;  // area loads and the line loads they became
constexpr int ThermalLoadHint = 0x400;
// The same value as NodalLoadHint. The mass commands send it with a frequency change, not a model
// change.
constexpr int MassHint = 0x20;

// The inputs that the load tables and both mass tables share.
void FillTableInputs(CDataTableDlg& dialog, CMainDoc& document)
{
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.ModelLocked = document.ModelLocked;
}

void FillLoadInputs(CLoadTableDlg& dialog, CMainDoc& document)
{
    // The load case lists are passed by address, but the current case by value, which is why it
    // has to be copied back after OK.
    FillTableInputs(dialog, document);
    dialog.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    dialog.CurrentLoadCase = document.CurrentLoadCase;
    dialog.LoadCases = &document.LoadCases;
    dialog.CaseLoads = &document.CaseLoads;
}

// A load table: on OK the case it showed becomes the current one, then the table's notification.
template <class Dialog, class Fill>
void RunLoadTable(CMainDoc& document, Fill fill, int hint)
{
    RunDialogCommand<Dialog>(
        document,
        [&](Dialog& d) {
            // The common inputs come first, so a table's own fill can still override them.
            FillLoadInputs(d, document);
            fill(d);
        },
        [&](Dialog& d) { document.CurrentLoadCase = d.CurrentLoadCase; }, ModelChange::Model, hint);
}

// One case's area loads into line loads; a failure is shown and the caller goes on.
void ConvertCase(CMainDoc& document, int index)
{
    try {
        std::vector<std::string> problems;
        // True means that everything was converted and nothing is shown. Otherwise the problem
        // lines are gathered into one message, with the case counted from 1: index 0 reads "Load
        // case 1".
        if (ConvertAreaLoadsToLineLoads(document, index, problems))
            return;
        std::string text = "Load case " + std::to_string(index + 1) + ": not every area load could be converted.";
        for (const std::string& line : problems)
            text += "\n" + line;
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}

// Adds each calculated mass to the additional mass of its node and direction, so that a node
// keeps one record per direction.
void AddCalculatedMasses(CMainDoc& document)
{
    auto& masses = document.Masses;
    // Node id and direction are packed into one number, with the direction in the lowest three
    // bits: id 12 with direction 2 gives 12 * 8 + 2 = 98, direction 3 gives 99. Only directions 0
    // to 7 stay distinct. The id is widened before the shift so that a large one does not
    // overflow.
    auto key = [](const pqNdLoad& m) { return (static_cast<int64_t>(m.Id) << 3) | (m.Direction & 7); };
    std::unordered_map<int64_t, std::size_t> at;
    // try_emplace keeps the first index it sees for a key, so if the list already holds
    // duplicates, the calculated mass goes to the first of them. Indexes are stored rather than
    // pointers because the list may reallocate when it grows below.
    for (std::size_t i = 0; i < masses.size(); ++i)
        at.try_emplace(key(masses[i]), i);
    for (const pqNdLoad& m : document.CalculatedMasses) {
        auto found = at.find(key(m));
        if (found != at.end()) {
            masses[found->second].Value += m.Value;
            continue;
        }
        pqNdLoad added = m;
        added.Flags = 0;
        // The size before push_back is the index the new record is about to get: with three masses
        // it is 3. Recording it lets a later calculated mass of the same node and direction add to
        // this record instead of making another.
        at.emplace(key(m), masses.size());
        masses.push_back(added);
    }
    // Sorting has to wait until the loop is done, since it makes the stored indexes stale. Being
    // stable, it keeps the order of the directions within a node.
    std::stable_sort(masses.begin(), masses.end(), [](const pqNdLoad& a, const pqNdLoad& b) { return a.Id < b.Id; });
}

CString MassCombinationName(const CMainDoc& document)
{
    const int index = document.FrequencyOptions.MassCombinationIndex;
    // The index can point to no combination, for instance after one was deleted; the dialog then
    // gets an empty name.
    if (index < 0 || static_cast<std::size_t>(index) >= document.LoadCombinations.size())
        return CString();
    return CString(document.LoadCombinations[static_cast<std::size_t>(index)].Label.c_str());
}

}  // namespace

void OnNodalLoadData(CMainDoc& document)
{
    RunLoadTable<CNodalLoadDataDlg>(document, [&](CNodalLoadDataDlg& d) { d.Nodes = &document.Nodes; }, NodalLoadHint);
}

void OnPointLoadData(CMainDoc& document)
{
    // A model exception from the table ends here: the document's repair routine runs and all views
    // are redrawn. The hint -1 has every bit set, so no list family is left out.
    try {
        RunLoadTable<CPointLoadDataDlg>(document, [&](CPointLoadDataDlg& d) { d.Members = &document.Beams; },
                                        PointLoadHint);
    } catch (const pqException&) {
        document.RepaireData();
        document.UpdateAllViews(nullptr, -1);
    }
}

void OnLineLoadData(CMainDoc& document)
{
    RunLoadTable<CLineLoadDataDlg>(document, [&](CLineLoadDataDlg& d) { d.Members = &document.Beams; }, LineLoadHint);
}

void OnSurfaceLoadData(CMainDoc& document)
{
    RunLoadTable<CShellLoadDataDlg>(
        document,
        [&](CShellLoadDataDlg& d) {
            d.Editable = 1;
            d.Shell3s = &document.Shell3s;
            d.Shell4s = &document.Shell4s;
        },
        SurfaceLoadHint);
}

void OnAreaLoadData(CMainDoc& document)
{
    CAreaLoadDataDlg dialog;
    FillLoadInputs(dialog, document);
    dialog.Editable = 1;
    dialog.Nodes = &document.Nodes;
    if (dialog.DoModal() != IDOK)
        return;
    // This has to come before the conversion, which reads the current case from the document and
    // must convert the one the table showed.
    document.CurrentLoadCase = dialog.CurrentLoadCase;
    int hint = AreaLoadHint;
    // If both choices are set, only the current case is converted.
    if (dialog.ConvertCurrentCase) {
        ConvertCase(document, document.CurrentLoadCase);
        hint = ConvertedAreaLoadHint;
    } else if (dialog.ConvertAllCases) {
        for (std::size_t i = 0; i < document.CaseLoads.size(); ++i)
            ConvertCase(document, static_cast<int>(i));
        hint = ConvertedAreaLoadHint;
    }
    // Sent once, also when a conversion reported problems, because the table's own edits still
    // count.
    NotifyChange(document, ModelChange::Model, hint);
}

void OnMemberThermalLoadData(CMainDoc& document)
{
    RunLoadTable<CMemberThermalLoadDataDlg>(
        document, [&](CMemberThermalLoadDataDlg& d) { d.Members = &document.Beams; }, ThermalLoadHint);
}

void OnShell4ThermalLoadData(CMainDoc& document)
{
    RunLoadTable<CShell4ThermalLoadDataDlg>(
        document, [&](CShell4ThermalLoadDataDlg& d) { d.Shell4s = &document.Shell4s; }, ThermalLoadHint);
}

void OnBrickThermalLoadData(CMainDoc& document)
{
    RunLoadTable<CBrickThermalLoadDataDlg>(
        document, [&](CBrickThermalLoadDataDlg& d) { d.Bricks = &document.Bricks; }, ThermalLoadHint);
}

void OnAdditionalMassData(CMainDoc& document)
{
    RunDialogCommand<CNodalMassDataDlg>(
        document,
        [&](CNodalMassDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Masses = &document.Masses;
        },
        [](CNodalMassDataDlg&) {}, ModelChange::Frequency, MassHint);
}

void OnCalculatedMassData(CMainDoc& document)
{
    // The run must come before the dialog is filled, because the table shows the document's
    // calculated masses.
    RunFrequencyAnalysis(&document, true, true, true);
    CCombMassDataDlg dialog;
    FillTableInputs(dialog, document);
    dialog.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    dialog.Nodes = &document.Nodes;
    dialog.CombinationName = MassCombinationName(document);
    dialog.CalculatedMasses = &document.CalculatedMasses;
    // OK on an empty list changes nothing, so the load conversion option stays as it was.
    if (dialog.DoModal() != IDOK || document.CalculatedMasses.empty())
        return;
    // With loads converted to masses the next run counts these masses already; once the
    // conversion is off they may have been added before, and adding them again doubles them.
    const bool converting = document.FrequencyOptions.ConvertLoadToMass != 0;
    // The second button is the default, so pressing Enter answers No and leaves the masses alone.
    if (!converting
        && AfxMessageBox("Loads are not converted to masses any more: these masses may have been added to the "
                         "additional masses already.\nAdd them to the additional masses again?",
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
               != IDYES)
        return;
    AddCalculatedMasses(document);
    // Must go with the merge: if the loads were still converted, a mass of 5 now in the list would
    // be counted again from its load, giving 10.
    document.FrequencyOptions.ConvertLoadToMass = 0;
    // The masses now stand in the list, in the model's units: the modes of the loads' own
    // masses are no longer those of the model as it reads.
    document.NotifyFrequencyInputChanged(MassHint);
}

std::vector<CommandMap::Entry> LoadDataCommandEntries()
{
    // There are no update rows for the lock, because these tables may be opened on a locked model;
    // they receive ModelLocked as an input instead.
    return {
        DocumentCommandEntry<&OnNodalLoadData>(ID_NODALLOADDATA),
        DocumentCommandEntry<&OnPointLoadData>(ID_POINTLOADDATA),
        DocumentCommandEntry<&OnLineLoadData>(ID_LINELOADDATA),
        DocumentCommandEntry<&OnSurfaceLoadData>(ID_SURFACELOADDATA),
        DocumentCommandEntry<&OnAreaLoadData>(ID_AREALOADDATA),
        DocumentCommandEntry<&OnMemberThermalLoadData>(ID_MTHERMALDATA),
        DocumentCommandEntry<&OnShell4ThermalLoadData>(ID_STHERMALDATA),
        DocumentCommandEntry<&OnBrickThermalLoadData>(ID_BTHERMALDATA),
        DocumentCommandEntry<&OnAdditionalMassData>(ID_MASSDATA),
        DocumentCommandEntry<&OnCalculatedMassData>(ID_CALCMASSDATA),
    };
}
