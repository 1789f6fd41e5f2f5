/*
 * Connects command ids to numbered result tables. Each row of Commands pairs an id with a table
 * number and a gate. Because a handler receives only the document, the table number has to be
 * compiled into it, so EntryFor picks a template instance for each row at registration. The table
 * handlers all end in OpenResultsTable: directly, after a check that response-spectrum results
 * exist, or after the envelope settings dialog. Base shears are the exception and go to a message
 * box.
 */
#include "commands/ResultTableCommands.h"

#include <cstdio>

#include "commands/CommandEntries.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/CEnvelopeDlg.h"
#include "libs/zelTrelvoDlgs/CResultsDlg.h"

namespace {

// "Spreadsheet Alternate Background" of the colour table.
constexpr int AlternateRowColorItem = 48;

using C = ResultTableCommand;

// The table's status-bar prompt (its text before the newline) in the main frame's message pane
// while the table is open; the pane's text before it comes back after.
class TablePrompt {
public:
    // Frame stays null when the table has no layout, its prompt is empty or the main window is not
    // an MDI frame. A null Frame also tells the destructor that there is nothing to restore.
    explicit TablePrompt(int tableNumber)
    {
        const ResultTableLayout* layout = FindResultTableLayout(tableNumber);
        Frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        if (!layout || !*layout->Prompt || !Frame) {
            Frame = nullptr;
            return;
        }
        Before = Frame->GetMessageText();
        // A prompt without a newline is shown whole, because find then returns npos and substr
        // takes the entire text.
        const std::string prompt = layout->Prompt;
        Frame->SetMessageText(prompt.substr(0, prompt.find('\n')).c_str());
    }
    ~TablePrompt()
    {
        // The main window is looked up again because it can change while the table is open;
        // comparing pointers first avoids a call on a frame that is no longer the main window.
        if (Frame && AfxGetMainWnd() == Frame)
            Frame->SetMessageText(Before.c_str());
    }
    // A copy would write the old text back a second time, so copying is ruled out.
    TablePrompt(const TablePrompt&) = delete;
    TablePrompt& operator=(const TablePrompt&) = delete;

private:
    CMDIFrameWnd* Frame = nullptr;
    CString Before;
};

// The numbers 9 to 12, 31 to 34 and 47 have no row. A new row must stay within 0 to 60, the range
// ResultTableCommandEntries generates handlers for; a number beyond it would match none and give
// an empty entry.
const std::vector<ResultTableCommand> Commands = {
    {ID_NODALDISPLACEMENT, 0, C::Plain},
    {ID_SUPPORTREACTION, 1, C::Plain},
    {ID_NODALSPRINGREACTION, 2, C::Plain},
    {ID_LINESPRINGREACTION, 3, C::Plain},
    {ID_SHELL3_SURFACE_SPRING_REACTION, 4, C::Plain},
    {ID_SURFACESPRINGREACTION, 5, C::Plain},
    {ID_MEMBERENDFORCEMOMENT, 6, C::Plain},
    {ID_MSEGMENTALFORCEMOMENT, 7, C::Plain},
    {ID_MSEGMENTALSTRESS, 8, C::Plain},
    {ID_SHELLFORCEMOMENT, 13, C::Plain},
    {ID_SHELLNODALRESULTANT, 14, C::Plain},
    {ID_SPRINCIPALFORCEMOMENT, 15, C::Plain},
    {ID_SHELLTOPSTRESS, 16, C::Plain},
    {ID_SHELLBOTTOMSTRESS, 17, C::Plain},
    {ID_SHELLPRINCIPALSTRESS, 18, C::Plain},
    {ID_BRICKNODALRESULTANT, 19, C::Plain},
    {ID_BRICKSTRESS, 20, C::Plain},
    {ID_BRICKPRINCIPALSTRESS, 21, C::Plain},
    {ID_EIGENVALUE, 22, C::Plain},
    {ID_EIGENVECTOR, 23, C::Plain},
    {ID_RCENVELOPE, 24, C::Plain},
    {ID_WOODARMER, 25, C::Plain},
    {ID_RCBEAMRESULT, 26, C::Plain},
    {ID_RCCOLRESULT, 27, C::Plain},
    {ID_RCSHEARRESULT, 28, C::Plain},
    {ID_RCPLATERESULT, 29, C::Plain},
    {ID_STATISTICS, 30, C::Plain},
    {ID_STORYDRIFT, 35, C::Plain},
    {ID_PARTICIPATIONFACTORS, 36, C::Plain},
    {ID_MODALDISPLACEMENTSX, 37, C::Plain},
    {ID_MODALDISPLACEMENTSY, 38, C::Plain},
    {ID_MODALDISPLACEMENTSZ, 39, C::Plain},
    {ID_INERTIAFORCESX, 40, C::Plain},
    {ID_INERTIAFORCESY, 41, C::Plain},
    {ID_INERTIAFORCESZ, 42, C::Plain},
    {ID_MODALCOMBODISPLACEMENTS, 43, C::ResponseSpectrum},
    {ID_MODALCOMBSUPPORTREACTIONS, 44, C::ResponseSpectrum},
    {ID_MODALCOMBNODALSPRINGREACTIONS, 45, C::ResponseSpectrum},
    {ID_MODALCOMBLINESPRINGREACTIONS, 46, C::ResponseSpectrum},
    {ID_MODALCOMBSURFACESPRINGREACTIONS, 48, C::ResponseSpectrum},
    {ID_MODALCOMBMEMBERENDFORCESMOMENTS, 49, C::ResponseSpectrum},
    {ID_MODALCOMBMEMBERSEGMENTALRESULTS, 50, C::ResponseSpectrum},
    {ID_MODALCOMBSHELL4FORCESMOMENTS, 51, C::ResponseSpectrum},
    {ID_MODALCOMBBRICKSTRESSES, 52, C::ResponseSpectrum},
    {ID_CONSTRAINTFORCE, 53, C::Plain},
    {ID_MODALCOMBCONSTRAINTFORCE, 54, C::ResponseSpectrum},
    {ID_CSPRINGREACTION, 55, C::Plain},
    {ID_MODALCOMBCSPRINGREACTIONS, 56, C::ResponseSpectrum},
    {ID_NODALDISPLACEMENTENVELOPE, 57, C::Envelope},
    {ID_SUPPORTREACTIONENVELOPE, 58, C::Envelope},
    {ID_MSEGMENTALFORCEMOMENTENVELOPE, 59, C::Envelope},
    {ID_SHELLGROUPRESULTANT, 60, C::Plain},
};

template <int Table>
void OpenTable(CMainDoc& document)
{
    OpenResultsTable(document, Table);
}

template <int Table>
void OpenSpectrumTable(CMainDoc& document)
{
    if (!document.GetResponseSpectrumResults()) {
        AfxMessageBox(NoResponseSpectrumResults);
        return;
    }
    OpenResultsTable(document, Table);
}

// The envelope settings first; they are kept without marking the document modified.
template <int Table>
void OpenEnvelopeTable(CMainDoc& document)
{
    CEnvelopeDlg dialog;
    dialog.Settings = document.EnvelopeReportSettings;
    dialog.LoadCombinations = &document.LoadCombinations;
    // The document's settings are written back only on OK, so closing the dialog any other way
    // keeps the old ones and opens no table.
    if (dialog.DoModal() != IDOK)
        return;
    document.EnvelopeReportSettings = dialog.Settings;
    OpenResultsTable(document, Table);
}

// Turns the gate, known only at run time, into one of three functions for the same table number.
// DocumentCommandEntry takes its handler as a template argument, so each combination is a separate
// instance.
template <int Table>
CommandMap::Entry Entry(const ResultTableCommand& c)
{
    switch (c.gate) {
    case C::ResponseSpectrum: return DocumentCommandEntry<&OpenSpectrumTable<Table>>(c.id);
    case C::Envelope: return DocumentCommandEntry<&OpenEnvelopeTable<Table>>(c.id);
    default: return DocumentCommandEntry<&OpenTable<Table>>(c.id);
    }
}

// One handler per table number (the numbers run to 60).
template <int... Tables>
CommandMap::Entry EntryFor(const ResultTableCommand& c, std::integer_sequence<int, Tables...>)
{
    // The fold compares c.table with each number in the pack and assigns only on a match: for
    // table 57 one comparison of the 61 succeeds and out becomes Entry<57>, which chooses the
    // envelope handler.
    CommandMap::Entry out {};
    ((c.table == Tables ? (void)(out = Entry<Tables>(c)) : (void)0), ...);
    return out;
}

}  // namespace

const std::vector<ResultTableCommand>& ResultTableCommands()
{
    return Commands;
}

void OpenResultsTable(CMainDoc& document, int tableNumber)
{
    // The dialog works on the document itself, so the old value must be taken before it opens to
    // be compared after it closes.
    const int32_t before = document.DataOptions.SpreadsheetSelectedOnly;
    CResultsDlg dialog;
    dialog.AlternateRowColor = document.ColorTable[AlternateRowColorItem];
    dialog.ResultTableNumber = tableNumber;
    dialog.Model = &document;
    {
        // The inner scope ends with the dialog, so the status text is restored as soon as the
        // table closes.
        const TablePrompt prompt(tableNumber);
        dialog.DoModal();
    }
    if (document.DataOptions.SpreadsheetSelectedOnly != before)
        document.SetModifiedFlag(TRUE);
}

void OnBaseShears(CMainDoc& document)
{
    if (!document.GetResponseSpectrumResults()) {
        AfxMessageBox(NoResponseSpectrumResults);
        return;
    }
    if (!document.MultiDofConstraints.empty()) {
        AfxMessageBox("Base shears are not computed in model that contains multi-DOF constraints.");
        return;
    }
    const int unit = document.Units.UnitIds[2];
    // A unit id outside the table gives an empty unit text, so the numbers are still shown and
    // nothing is read out of range.
    const char* u = unit >= 0 && unit < UNIT_COUNT ? UnitNameTable[unit] : "";
    const double* f = document.ResponseSpectrumBaseShear;
    // %g keeps six significant digits, so 1234567 appears as 1.23457e+06.
    const std::string text =
        pqFormat("Base Shears - Response Spectrum Modal Combinations\nFx = %g %s\nFy = %g %s\nFz = %g %s", f[0], u, f[1],
                 u, f[2], u);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::vector<CommandMap::Entry> ResultTableCommandEntries()
{
    std::vector<CommandMap::Entry> entries;
    // The sequence of 61 integers runs from 0 to 60; raise it together with the highest table
    // number in Commands.
    for (const ResultTableCommand& c : Commands)
        entries.push_back(EntryFor(c, std::make_integer_sequence<int, 61>()));
    entries.push_back(DocumentCommandEntry<&OnBaseShears>(ID_MODALCOMBBASESHEAR));
    return entries;
}
