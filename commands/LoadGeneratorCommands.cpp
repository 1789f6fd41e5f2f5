/*
 * Runs the pattern load and moving load dialogs and adds the load cases they generate. Each
 * command presets its dialog, and after OK passes the dialog's Generated result to AddGenerated,
 * the single place where the model changes.
 */
#include "commands/LoadGeneratorCommands.h"

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "libs/zelFEM/LoadCaseGenerators.h"
#include "libs/zelFEM/MemberChains.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/LoadGeneratorDialogs.h"

namespace {

constexpr int CaseLoadsHint = 0x7E0;
constexpr LPARAM EveryList = -1;
constexpr int AlternateRowColorEntry = 48;  // "Spreadsheet Alternate Background"

// A template, so that it serves any dialog with these two fields.
template <class Dialog>
void FillCommon(CMainDoc& document, Dialog& d)
{
    d.Model = &document;
    d.AlternateRowColor = document.ColorTable[AlternateRowColorEntry];
}

// Adds what the dialog generated; on a model exception the model goes back as it was.
void AddGenerated(CMainDoc& document, const GeneratedLoadCases& generated)
{
    // Both follow-up calls belong inside the step, after the cases are added: an exception in
    // either one then undoes the added cases too.
    const bool added = RunModelStep(document, [&] {
        AddGeneratedLoadCases(document, generated);
        document.OnLoadCasesChanged();
        document.OnLoadCombinationsChanged();
    });
    if (added)
        NotifyChange(document, ModelChange::Model, CaseLoadsHint);
    else
        document.UpdateAllViews(nullptr, EveryList);
}

// The lower end of the selected run, where a vehicle starts unless the user says otherwise.
int FirstRunEnd(const CMainDoc& document)
{
    try {
        // Only selected members form chains. The first node of the first chain is taken, or 0 if
        // nothing is selected.
        const auto chains = FindMemberChains(document.Nodes, document.Beams,
                                             [](const pqBm& m) { return IsRecordSelected(m); });
        return chains.empty() ? 0 : chains.front().Nodes.front();
    } catch (const pqException&) {
        return 0;  // the dialog says what is wrong when it is accepted
    }
}

}  // namespace

void OnPatternLoads(CMainDoc& document)
{
    CPatternLoadDataDlg dialog;
    FillCommon(document, dialog);
    // An index outside the list falls back to the first case: 7 with three cases gives 0.
    dialog.LiveCase = document.CurrentLoadCase >= 0
                              && static_cast<std::size_t>(document.CurrentLoadCase) < document.LoadCases.size()
                          ? document.CurrentLoadCase
                          : 0;
    if (dialog.DoModal() != IDOK)
        return;
    AddGenerated(document, dialog.Generated);
}

void OnMovingLoads(CMainDoc& document)
{
    CMovingLoadDlg dialog;
    FillCommon(document, dialog);
    dialog.StartNode = FirstRunEnd(document);
    if (dialog.DoModal() != IDOK)
        return;
    AddGenerated(document, dialog.Generated);
}

std::vector<CommandMap::Entry> LoadGeneratorCommandEntries()
{
    // LoadCaseCommandEntries appends these rows to its own, so they need no separate registration.
    return {
        DocumentCommandEntry<&OnPatternLoads>(ID_PATTERNLOAD),
        DocumentCommandEntry<&OnMovingLoads>(ID_MOVINGLOAD),
    };
}
