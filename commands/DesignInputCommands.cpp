/*
 * Runs the concrete and steel design input commands: each handler fills a dialog from the
 * document, shows it modally and, once it is accepted, writes back and sends a notification.
 * Several dialogs get pointers into the document and edit its lists in place, so those handlers
 * copy the list first wherever they must tell what changed. Criteria commands also repair element
 * references after deletions and can assign the current criterion to selected elements, clearing
 * their selection. Concrete input goes out through NotifyConcreteInputChanged, while steel input
 * and changed cracking factors go through NotifyModelChanged. The table at the end binds handlers
 * to command ids.
 */
#include "commands/DesignInputCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "commands/CommandEntries.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTrelvoDlgs/CRcSectionsDlg.h"
#include "libs/zelTrelvoDlgs/DesignInputDialogs.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/SelectionDialogs.h"

namespace {

// Index into the document's ColorTable, read without a range check, so the table must have more
// than 48 entries.
constexpr int AlternateRowColorEntry = 48;

constexpr int ConcreteOptionsHint = 0x3F80000;
constexpr int ConcreteMemberCriteriaHint = 0x2040002;
constexpr int ConcretePlateCriteriaHint = 0x204000C;
constexpr int ConcreteExcludeHint = 0x204001E;
// The stiffness and input hints of one spreadsheet differ only in bit 0x2000000: 0x4250C against
// 0x204250C for plates, 0x4434C2 against 0x24434C2 for members. The first of each pair goes with
// NotifyModelChanged, the second with NotifyConcreteInputChanged.
constexpr int PlateStiffnessHint = 0x4250C;
constexpr int MemberStiffnessHint = 0x4434C2;
constexpr int PlateInputHint = 0x204250C;
constexpr int MemberInputHint = 0x24434C2;
constexpr int RebarDatabaseHint = 0x24435CE;
constexpr int SteelOptionsHint = 0x3F80000;
constexpr int SteelCriteriaHint = 0x440002;
constexpr int SteelInputHint = 0x4434C2;
constexpr int SelectionHint = 0x3FC0002;

COLORREF AlternateRowColor(const CMainDoc& document)
{
    return document.ColorTable[AlternateRowColorEntry];
}

bool IsSelected(uint32_t flags)
{
    return (flags & RECORD_SELECTED) != 0;
}

// An exclusion that met no selected element says so and keeps the design results; one that
// changed nothing only redraws the cleared selection.
template <class Notify>
void EndExclusion(CMainDoc& document, int selected, int changed, const char* nothing, Notify notify)
{
    // Zero selected also means zero changed, so this test has to come first; otherwise the user
    // would get a plain redraw and no message.
    if (selected == 0)
        SayNothingSelected(document, nothing);
    else if (changed == 0)
        document.UpdateAllViews(nullptr, -1);
    else
        notify();
}

// Only the stored letter is upper-cased, so 'b' in a beam matches 'B', but the type passed in must
// already be a capital.
bool HasDesignType(const pqBm& m, char type)
{
    return pqAsciiUpper(m.RcDesignType) == type;
}

// Criteria ids count from 1, so with three criteria 1 to 3 are valid and 0 and 4 are not; an empty
// list makes every id invalid. The sign is tested before the cast because a negative id would turn
// into a huge unsigned number.
bool ValidCriteriaId(int32_t id, std::size_t count)
{
    return id >= 1 && static_cast<std::size_t>(id) <= count;
}

// The 0-based current index after a dialog chose number n.
int32_t CurrentIndexFrom(int n, std::size_t count)
{
    // Number 3 of 5 gives index 2. Number 0 (index -1) and number 6 of 5 (index 5) both fall back
    // to 0, which is also the answer for an empty list.
    const int index = n - 1;
    return index < 0 || static_cast<std::size_t>(index) >= count ? 0 : index;
}

// Assign-to-selected with nothing selected says so; the model stays unmodified unless the
// dialog's own table changed.
template <class Notify>
void EndCriteriaAssignment(CMainDoc& document, bool assign, int assigned, bool listChanged, const char* nothing,
                           Notify notify)
{
    // Asking to assign with nothing selected does not undo edits to the criteria list: the message
    // appears and, if the list changed, the notification still follows. Element ids repaired after
    // a deletion are covered too, because a shorter list always counts as changed.
    if (assign && assigned == 0) {
        SayNothingSelected(document, nothing);
        if (!listChanged)
            return;
    }
    // Also reached when no assignment was asked for, so accepting the dialog with the list
    // untouched notifies as well.
    notify();
}

const pqBarDatabase* RebarDatabaseInUse(const CMainDoc& document)
{
    // The index is unsigned, so one upper bound check is enough. The result points at the
    // document's own element rather than a copy, and is null when the index lies past the end or
    // the list is empty; callers choose between refusing, falling back and passing the null on.
    const uint32_t index = document.ConcreteDesignOptions.RebarDatabaseIndex;
    return index < document.RebarDatabaseList.size() ? &document.RebarDatabaseList[index] : nullptr;
}

// The beam and column commands differ in list, current slot, design type and message.
template <class Dialog, class Criteria>
void RunMemberCriteria(CMainDoc& document, Criteria& criteria, int slot, char type, const char* message,
                       const char* nothing)
{
    // The rebar database is a precondition here: without one the command ends before the dialog is
    // built and before the document is touched.
    const pqBarDatabase* database = RebarDatabaseInUse(document);
    if (!database) {
        AfxMessageBox("Invalid Rebar Database", MB_OK);
        return;
    }
    Dialog dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.RebarDatabase = database;
    // The dialog works on the document's list itself, so there is no list to copy back after IDOK.
    dialog.Criteria = &criteria;
    dialog.NewRecord = NewRecordIn<typename Criteria::value_type>(document.Units);
    dialog.ModelLocked = document.ModelLocked;
    // The document stores the current criterion from 0 and the dialog shows it from 1;
    // CurrentIndexFrom converts back afterwards.
    dialog.CurrentNumber = document.CurrentRcCriteria[slot] + 1;
    // Taken before DoModal because the dialog edits the list in place. It is needed twice: its
    // size shows that criteria were deleted, and its contents show whether the list changed at
    // all.
    const Criteria before = criteria;
    if (dialog.DoModal() != IDOK)
        return;
    // When the list shrinks from 5 to 3, a member holding id 4 is moved to 1 and one holding id 2
    // keeps it. Only members of this design type are checked, since RcCrit refers to the beam or
    // the column list depending on RcDesignType.
    if (criteria.size() < before.size()) {
        AfxMessageBox(message, MB_OK);
        for (pqBm& m : document.Beams)
            if (HasDesignType(m, type) && !ValidCriteriaId(m.RcCrit, criteria.size()))
                m.RcCrit = 1;
    }
    const int n = dialog.CurrentNumber;
    // A number of 0 or less means that no criterion is current, so there is nothing to assign even
    // if assignment was requested.
    const bool assign = dialog.AssignToSelection && n > 0;
    int assigned = 0;
    if (assign)
        for (pqBm& m : document.Beams)
            if (IsSelected(m.Flags)) {
                // The type has to be written along with the id, because the id alone does not say
                // which list it belongs to. Assigning a beam criterion to a selected column
                // therefore turns it into a beam for the design.
                m.RcDesignType = type;
                m.RcCrit = n;
                m.Flags &= ~RECORD_SELECTED;
                ++assigned;
            }
    document.CurrentRcCriteria[slot] = CurrentIndexFrom(n, criteria.size());
    // The lambda carries the notification, so EndCriteriaAssignment can drop it when nothing was
    // assigned and the list stayed the same.
    EndCriteriaAssignment(document, assign, assigned, !(criteria == before), nothing,
                          [&] { document.NotifyConcreteInputChanged(ConcreteMemberCriteriaHint); });
}

// Compares elements by position and exactly, without a tolerance: 0.35 edited to 0.7 is a change,
// and so is any difference in the last digit. The callers use the answer to choose between the
// stiffness notification and the input notification.
template <class Element>
bool CrackingFactorsChanged(const std::vector<Element>& before, const std::vector<Element>& after)
{
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A NaN on either side counts as a change.
        const double old = before[i].CrackingFactor;
        // If the list became shorter, NaN stands in for the absent element; it equals nothing, so
        // a removed element is reported as a change too.
        const double now = i < after.size() ? after[i].CrackingFactor : std::nan("");
        if (!(old == now))
            return true;
    }
    return false;
}

// The section table the model's steel design reads; null with the reason when it cannot be read.
std::shared_ptr<const pqSteelSectionTable> OpenSteelTable(const CMainDoc& document, CString* error)
{
    // Only pqException becomes a null result with a text; other exceptions pass through to the
    // caller. A caller with no use for the reason may pass a null error pointer.
    try {
        // An empty path in the model selects aisc16.tbl in the program's own folder.
        const std::string path = document.SteelSectionTablePath.empty()
                                     ? (CWinApp::GetExecutableFolder() + "aisc16.tbl").str()
                                     : document.SteelSectionTablePath;
        return pqSteelSectionTable::Open(path);
    } catch (const pqException& e) {
        if (error)
            *error = CString(e.GetText().c_str());
        return nullptr;
    }
}

template <class Dialog>
void ShowSteelTool(CMainDoc& document, Dialog& dialog)
{
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateRowColor = AlternateRowColor(document);
    // The dialog is a member of the document and outlives this call, so an error text from an
    // earlier run must be cleared before the table is opened again.
    dialog.TableError = "";
    // This local pointer shares ownership of the table for the whole modal run, while the dialog
    // gets only a raw pointer. If the table cannot be opened, the dialog still appears, with a
    // null Table and the reason in TableError.
    const std::shared_ptr<const pqSteelSectionTable> table = OpenSteelTable(document, &dialog.TableError);
    dialog.Table = table.get();
    dialog.DoModal();
    // The shared ownership ends on return, so the lasting dialog must not keep the raw pointer.
    dialog.Table = nullptr;
}

// The quick beam tools take the database in use; an index outside the list falls back to
// database 0, and the dialog says so.
template <class Dialog>
void ShowQuickBeamTool(CMainDoc& document, Dialog& dialog)
{
    // Kept separately because the note must name the index that was asked for, not the one used
    // instead: index 7 in a list of 3 opens database 0 and the note says 7.
    const uint32_t index = document.ConcreteDesignOptions.RebarDatabaseIndex;
    const pqBarDatabase* database = RebarDatabaseInUse(document);
    // These dialogs live on in the document, so a note from an earlier run would otherwise show
    // again after the database was put right.
    dialog.DatabaseNote = "";
    if (!database && !document.RebarDatabaseList.empty()) {
        database = &document.RebarDatabaseList[0];
        dialog.DatabaseNote.Format("The rebar database in use (%u) does not exist: database 0 (%s) is used.", index,
                                   database->Name.c_str());
    } else if (!database) {
        dialog.DatabaseNote = "The model has no rebar database: no bar counts are given.";
    }
    // May be null when the model has no databases; the tool opens even then, with the note set
    // above.
    dialog.RebarDatabase = database;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.DoModal();
    // Cleared so that the lasting dialog does not keep pointing into a list that can change before
    // its next use.
    dialog.RebarDatabase = nullptr;
}

}  // namespace

void OnConcreteModelCriteria(CMainDoc& document)
{
    CConcreteDesignOptionsDlg dialog;
    dialog.ModelLocked = document.ModelLocked;
    dialog.LoadCombinations = &document.LoadCombinations;
    const int32_t code = document.ConcreteDesignOptions.DesignCode;
    // The document numbers the codes 1 to 6 and the dialog 0 to 5, so code 4 is shown as 3. A
    // stored code outside that range leaves the dialog at its own initial value.
    if (code >= 1 && code <= 6)
        dialog.DesignCode = code - 1;
    dialog.Options = document.ConcreteDesignOptions;
    if (dialog.DoModal() == IDCANCEL)
        return;
    pqConcreteDesignOptions options = dialog.Options;
    // DesignCode travels apart from the other options and must be set over the copy taken from the
    // dialog. A choice of 3 is stored as 4; a value outside 0 to 5 keeps the code the document
    // had.
    options.DesignCode = dialog.DesignCode >= 0 && dialog.DesignCode <= 5 ? dialog.DesignCode + 1
                                                                          : document.ConcreteDesignOptions.DesignCode;
    document.ConcreteDesignOptions = options;
    document.NotifyConcreteInputChanged(ConcreteOptionsHint);
}

void OnConcreteBeamCriteria(CMainDoc& document)
{
    RunMemberCriteria<CBeamDesignCriteriaDlg>(
        document, document.BeamRcCriteria, 0, 'B',
        "Some RC beam design criteria have been deleted.\nInvalid RC design criteria in elements are assigned to "
        "defaults.",
        "No members are selected: no RC beam design criteria were assigned.");
}

void OnConcreteColumnCriteria(CMainDoc& document)
{
    RunMemberCriteria<CColumnDesignCriteriaDlg>(
        document, document.ColumnRcCriteria, 1, 'C',
        "Some RC column design criteria have been deleted.\nInvalid RC design criteria in elements are assigned to "
        "defaults.",
        "No members are selected: no RC column design criteria were assigned.");
}

void OnConcretePlateCriteria(CMainDoc& document)
{
    CPlateDesignCriteriaDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    // A null database is passed on here, whereas the beam and column commands refuse to open
    // without one.
    dialog.RebarDatabase = RebarDatabaseInUse(document);
    dialog.Criteria = &document.PlateRcCriteria;
    dialog.NewRecord = NewRecordIn<pqPlateRcCrit>(document.Units);
    dialog.ModelLocked = document.ModelLocked;
    dialog.CurrentNumber = document.CurrentRcCriteria[2] + 1;
    // Copied before the dialog edits the list in place, to detect deletions and other changes
    // afterwards.
    const std::vector<pqPlateRcCrit> before = document.PlateRcCriteria;
    if (dialog.DoModal() != IDOK)
        return;
    const std::size_t count = document.PlateRcCriteria.size();
    if (count < before.size()) {
        AfxMessageBox("Some RC Plate design criteria have been deleted.\nInvalid RC design criteria in elements are "
                      "assigned to defaults.",
                      MB_OK);
        // Plates have a single criteria list, so every Shell4 is checked with no design type to
        // filter by. After a cut from 4 criteria to 2, ids 3 and 4 become 1.
        for (pqShell4& s : document.Shell4s)
            if (!ValidCriteriaId(s.PlateRcCrit, count))
                s.PlateRcCrit = 1;
    }
    const int n = dialog.CurrentNumber;
    const bool assign = dialog.AssignToSelection && n > 0;
    int assigned = 0;
    if (assign)
        for (pqShell4& s : document.Shell4s)
            if (IsSelected(s.Flags)) {
                s.PlateRcCrit = n;
                s.Flags &= ~RECORD_SELECTED;
                ++assigned;
            }
    document.CurrentRcCriteria[2] = CurrentIndexFrom(n, count);
    EndCriteriaAssignment(document, assign, assigned, !(document.PlateRcCriteria == before),
                          "No Shell4s are selected: no RC plate design criteria were assigned.",
                          [&] { document.NotifyConcreteInputChanged(ConcretePlateCriteriaHint); });
}

void OnConcreteExclude(CMainDoc& document)
{
    CElementExcludeDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    int selected = 0, changed = 0;
    // One generic lambda serves beams and Shell4s, as both have RcExcluded and Flags. The
    // comparison must come before the write: with three selected elements of which one already
    // holds the chosen value, selected ends at 3 and changed at 2.
    auto write = [&](auto& element) {
        ++selected;
        changed += element.RcExcluded != dialog.Exclude ? 1 : 0;
        element.RcExcluded = dialog.Exclude;
        element.Flags &= ~RECORD_SELECTED;
    };
    // The two kinds are switched independently, and elements of a kind left out keep both their
    // exclusion and their selection.
    if (dialog.Members)
        for (pqBm& m : document.Beams)
            if (IsSelected(m.Flags))
                write(m);
    if (dialog.Shells)
        for (pqShell4& s : document.Shell4s)
            if (IsSelected(s.Flags))
                write(s);
    EndExclusion(document, selected, changed, "No members or Shell4s are selected: no design exclusions were assigned.",
                 [&] { document.NotifyConcreteInputChanged(ConcreteExcludeHint); });
}

void OnConcretePlateInput(CMainDoc& document)
{
    CRcPlateDataDlg dialog;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.SelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    dialog.ModelLocked = document.ModelLocked;
    dialog.Shell4s = &document.Shell4s;
    dialog.Criteria = &document.PlateRcCriteria;
    // The spreadsheet writes straight into the document's Shell4s, so the old cracking factors are
    // available only from this copy.
    const std::vector<pqShell4> before = document.Shell4s;
    if (dialog.DoModal() != IDOK)
        return;
    // A changed cracking factor is announced as a model change with the stiffness hint; all other
    // accepted edits count as concrete input only. One notification is sent, never both.
    if (CrackingFactorsChanged(before, document.Shell4s))
        document.NotifyModelChanged(PlateStiffnessHint);
    else
        document.NotifyConcreteInputChanged(PlateInputHint);
}

void OnConcreteMemberInput(CMainDoc& document)
{
    CRcBeamColumnDataDlg dialog;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.SelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    dialog.ModelLocked = document.ModelLocked;
    dialog.Members = &document.Beams;
    dialog.BeamCriteria = &document.BeamRcCriteria;
    dialog.ColumnCriteria = &document.ColumnRcCriteria;
    // Holds the cracking factors from before the spreadsheet edits the beams in place.
    const std::vector<pqBm> before = document.Beams;
    if (dialog.DoModal() != IDOK)
        return;
    if (CrackingFactorsChanged(before, document.Beams))
        document.NotifyModelChanged(MemberStiffnessHint);
    else
        document.NotifyConcreteInputChanged(MemberInputHint);
}

void OnRebarDatabase(CMainDoc& document)
{
    CRebarDatabaseDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    // Passed by address, so the dialog can set the index in the document's options directly;
    // nothing is copied back after IDOK.
    dialog.DatabaseIndex = &document.ConcreteDesignOptions.RebarDatabaseIndex;
    dialog.Databases = document.RebarDatabaseList;
    dialog.ModelLocked = document.ModelLocked;
    if (dialog.DoModal() == IDOK)
        document.NotifyConcreteInputChanged(RebarDatabaseHint);
}

void OnKCalculator(CMainDoc& document)
{
    // The calculator belongs to the document, so its state lasts from one call to the next; the
    // command itself sends no notification.
    document.ComputeKDlg.DoModal();
}

void OnQuickRectangularBeam(CMainDoc& document)
{
    ShowQuickBeamTool(document, document.ComputeRectAsDlg);
}

void OnQuickTeeBeam(CMainDoc& document)
{
    ShowQuickBeamTool(document, document.ComputeTeeAsDlg);
}

void OnConcreteSections(CMainDoc& document)
{
    CRcSectionsDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.RebarDatabase = RebarDatabaseInUse(document);
    // Uses the same fallback to database 0 as the quick beam tools. This dialog is local, so there
    // is no old note to clear and no pointer to reset afterwards. With no databases at all it
    // opens with a null database and no note.
    if (!dialog.RebarDatabase && !document.RebarDatabaseList.empty()) {
        dialog.RebarDatabase = &document.RebarDatabaseList[0];
        dialog.DatabaseNote.Format("The rebar database in use (%u) does not exist: database 0 (%s) is used.",
                                   document.ConcreteDesignOptions.RebarDatabaseIndex,
                                   dialog.RebarDatabase->Name.c_str());
    }
    dialog.Sections = &document.ConcreteSections;
    dialog.DoModal();
}

void OnInteractionDiagram(CMainDoc& document, int kind)
{
    CRcColumnResultDataDlg dialog;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.Kind = kind;
    dialog.Model = &document;
    dialog.DoModal();
}

void OnSteelDesign(CMainDoc&)
{
    AfxMessageBox("This feature has not been implemented", MB_OK);
}

void OnSteelSectionCheck(CMainDoc& document)
{
    ShowSteelTool(document, document.SteelBeamColumnCheckDlg);
}

void OnSteelSectionDesign(CMainDoc& document)
{
    ShowSteelTool(document, document.SteelBeamColumnDesignDlg);
}

void OnSteelMaterials(CMainDoc& document)
{
    CMaterialSteelDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.Materials = &document.Materials;
    dialog.ModelLocked = document.ModelLocked;
    // No copy is kept for comparison, so accepting the dialog counts as a model change even when
    // no material was edited.
    if (dialog.DoModal() == IDOK)
        document.NotifyModelChanged(SteelInputHint);
}

void OnSteelModelCriteria(CMainDoc& document)
{
    CSteelDesignOptionsDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.ModelLocked = document.ModelLocked;
    dialog.LoadCombinations = &document.LoadCombinations;
    const int32_t code = document.SteelDesignOptions.DesignCode;
    // Steel codes run from 0 to 2 in both the document and the dialog, so they need no shift,
    // unlike the concrete ones. A stored code of 7 is shown as 0, and accepting the dialog without
    // another choice then stores 0.
    dialog.DesignCode = code >= 0 && code <= 2 ? code : 0;
    dialog.Options = document.SteelDesignOptions;
    if (dialog.DoModal() == IDCANCEL)
        return;
    pqSteelDesignOptions options = dialog.Options;
    // As with the concrete options, the separately held code replaces the one inside the copied
    // options; a value outside 0 to 2 leaves the document's code as it was.
    options.DesignCode = dialog.DesignCode >= 0 && dialog.DesignCode <= 2 ? dialog.DesignCode
                                                                          : document.SteelDesignOptions.DesignCode;
    document.SteelDesignOptions = options;
    document.NotifyModelChanged(SteelOptionsHint);
}

void OnSteelMemberCriteria(CMainDoc& document)
{
    CSteelDesignCriteriaDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.Criteria = &document.SteelCriteria;
    dialog.NewRecord = NewRecordIn<pqSteelCrit>(document.Units);
    dialog.ModelLocked = document.ModelLocked;
    dialog.CurrentNumber = document.CurrentSteelCriteria + 1;
    const std::vector<pqSteelCrit> before = document.SteelCriteria;
    if (dialog.DoModal() != IDOK)
        return;
    const std::size_t count = document.SteelCriteria.size();
    if (count < before.size()) {
        AfxMessageBox("Some steel design criteria have been deleted.\nInvalid steel criteria in elements are assigned "
                      "to defaults.",
                      MB_OK);
        // Steel has one criteria list for all members, so the repair covers every beam whatever
        // its concrete design type.
        for (pqBm& m : document.Beams)
            if (!ValidCriteriaId(m.SteelCrit, count))
                m.SteelCrit = 1;
    }
    const int n = dialog.CurrentNumber;
    const bool assign = dialog.AssignToSelection && n > 0;
    int assigned = 0;
    if (assign)
        for (pqBm& m : document.Beams)
            if (IsSelected(m.Flags)) {
                // Only the id is written: steel criteria are not split by type, so the concrete
                // design type stays as it is.
                m.SteelCrit = n;
                m.Flags &= ~RECORD_SELECTED;
                ++assigned;
            }
    document.CurrentSteelCriteria = CurrentIndexFrom(n, count);
    EndCriteriaAssignment(document, assign, assigned, !(document.SteelCriteria == before),
                          "No members are selected: no steel design criteria were assigned.",
                          [&] { document.NotifyModelChanged(SteelCriteriaHint); });
}

void OnSteelExclude(CMainDoc& document)
{
    CElementExcludeSteelDesignDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    int selected = 0, changed = 0;
    for (pqBm& m : document.Beams)
        if (IsSelected(m.Flags)) {
            ++selected;
            // Counted before the write, so that members already holding the chosen value do not
            // cause a notification.
            changed += m.SteelExcluded != dialog.Exclude ? 1 : 0;
            m.SteelExcluded = dialog.Exclude;
            m.Flags &= ~RECORD_SELECTED;
        }
    EndExclusion(document, selected, changed, "No members are selected: no steel design exclusions were assigned.",
                 [&] { document.NotifyModelChanged(SteelCriteriaHint); });
}

std::string SectionPoolText(const CMainDoc& document)
{
    std::string text;
    // The line end after the last name does no harm on the way back: SetSectionPoolFromText sees
    // an empty piece there and skips it.
    for (const auto& entry : document.SteelSectionPool)
        text += entry.first + "\r\n";
    return text;
}

void SetSectionPoolFromText(CMainDoc& document, const std::string& text)
{
    document.SteelSectionPool.clear();
    std::size_t start = 0;
    // For "W10\r\nW12", 8 characters long, the pieces start at 0 and 5; the last has no separator,
    // so its end is 8 and the next start, 10, stops the loop. Text ending in a separator gives one
    // more pass with start equal to the size, which yields an empty name.
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(start, end - start);
        if (!name.empty())
            document.SteelSectionPool[name] = name;
        start = end + 2;
    }
}

void OnSteelSectionPool(CMainDoc& document)
{
    CSteelSectionPoolDlg dialog;
    dialog.PoolOption = document.SteelDesignOptions.Setting6;
    dialog.ModelLocked = document.ModelLocked;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.Text = CString(SectionPoolText(document).c_str());
    // The table only supplies names to the dialog, so a failure to open it is not reported: the
    // list stays empty and the pool can still be edited as text.
    if (const auto table = OpenSteelTable(document, nullptr))
        for (const pqSect_AISC& s : table->Sections())
            dialog.TableNames.push_back(s.Name);
    if (dialog.DoModal() != IDOK)
        return;
    document.SteelDesignOptions.Setting6 = dialog.PoolOption;
    // The pool is rebuilt from the text rather than merged, so a name deleted in the dialog leaves
    // the pool. Both writes come before the notification, which then reports the finished state.
    SetSectionPoolFromText(document, dialog.Text.str());
    document.NotifyModelChanged(SteelInputHint);
}

void OnSteelMemberInput(CMainDoc& document)
{
    CSteelMemberDataDlg dialog;
    dialog.AlternateColor = AlternateRowColor(document);
    dialog.SelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    dialog.ModelLocked = document.ModelLocked;
    dialog.Members = &document.Beams;
    dialog.Criteria = &document.SteelCriteria;
    // Every accepted edit is a model change here, so no earlier copy of the members is needed.
    if (dialog.DoModal() == IDOK)
        document.NotifyModelChanged(SteelInputHint);
}

void OnSelectBySteelCriteria(CMainDoc& document)
{
    CSelectByPropertiesDlg dialog;
    dialog.Kind = SELECT_PROPERTY_STEEL;
    for (const pqSteelCrit& c : document.SteelCriteria)
        dialog.Items.emplace_back(c.Id, CString(c.Label.c_str()));
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<int32_t> chosen = dialog.Chosen;
    // binary_search below requires ascending order, and the dialog's choice is not assumed to have
    // it.
    std::sort(chosen.begin(), chosen.end());
    bool affected = false;
    for (pqBm& m : document.Beams) {
        // Frozen members are passed over whatever their criterion, so none of the three operations
        // alters their selection.
        if ((m.Flags & RECORD_FROZEN) || !std::binary_search(chosen.begin(), chosen.end(), m.SteelCrit))
            continue;
        // Operation 0 adds to the selection, 1 removes from it and any other value inverts it. A
        // match counts as affected even if its flag already had the wanted state.
        if (dialog.SelectOperation == 0)
            m.Flags |= RECORD_SELECTED;
        else if (dialog.SelectOperation == 1)
            m.Flags &= ~RECORD_SELECTED;
        else
            m.Flags ^= RECORD_SELECTED;
        affected = true;
    }
    // Selection is not design input, so the views are redrawn but no change notification is sent.
    if (affected)
        document.UpdateAllViews(nullptr, SelectionHint);
}

namespace {

// A command entry takes a handler whose only argument is the document, so each diagram kind needs
// a small function of its own to supply the kind.
void OnPmxPlus(CMainDoc& d)
{
    OnInteractionDiagram(d, RC_DIAGRAM_PMX_PLUS);
}
void OnPmxMinus(CMainDoc& d)
{
    OnInteractionDiagram(d, RC_DIAGRAM_PMX_MINUS);
}
void OnPmyPlus(CMainDoc& d)
{
    OnInteractionDiagram(d, RC_DIAGRAM_PMY_PLUS);
}
void OnPmyMinus(CMainDoc& d)
{
    OnInteractionDiagram(d, RC_DIAGRAM_PMY_MINUS);
}
void OnPmxmy(CMainDoc& d)
{
    OnInteractionDiagram(d, RC_DIAGRAM_PMXMY);
}

}  // namespace

std::vector<CommandMap::Entry> DesignInputCommandEntries()
{
    // Each handler is a template argument and its id an ordinary one. A new command needs a line
    // here, since this table is what RegisterDocumentCommands passes on.
    return {
        DocumentCommandEntry<&OnConcreteModelCriteria>(ID_RCMODEL),
        DocumentCommandEntry<&OnConcreteBeamCriteria>(ID_RCBEAM),
        DocumentCommandEntry<&OnConcreteColumnCriteria>(ID_RCCOLUMN),
        DocumentCommandEntry<&OnConcretePlateCriteria>(ID_RCPLATE),
        DocumentCommandEntry<&OnConcreteExclude>(ID_RCEXCLUDE),
        DocumentCommandEntry<&OnConcretePlateInput>(ID_RCPLATEDATA),
        DocumentCommandEntry<&OnConcreteMemberInput>(ID_RCMEMBERDATA),
        DocumentCommandEntry<&OnRebarDatabase>(ID_REBARDATABASE),
        DocumentCommandEntry<&OnConcreteSections>(ID_RCSECTION),
        DocumentCommandEntry<&OnPmxPlus>(ID_PMX_PLUS),
        DocumentCommandEntry<&OnPmxMinus>(ID_PMX_MINUS),
        DocumentCommandEntry<&OnPmyPlus>(ID_PMY_PLUS),
        DocumentCommandEntry<&OnPmyMinus>(ID_PMY_MINUS),
        DocumentCommandEntry<&OnPmxmy>(ID_PMXMY),
        DocumentCommandEntry<&OnKCalculator>(ID_KFACTOR),
        DocumentCommandEntry<&OnQuickRectangularBeam>(ID_RCRECTAS),
        DocumentCommandEntry<&OnQuickTeeBeam>(ID_RCTEEAS),
        DocumentCommandEntry<&OnSteelDesign>(ID_STEEL),
        DocumentCommandEntry<&OnSteelSectionCheck>(ID_SPROBE),
        DocumentCommandEntry<&OnSteelSectionDesign>(ID_SDESIGN),
        DocumentCommandEntry<&OnSteelMaterials>(ID_SMATERIAL),
        DocumentCommandEntry<&OnSteelModelCriteria>(ID_SMODEL),
        DocumentCommandEntry<&OnSteelMemberCriteria>(ID_SMEMBER),
        DocumentCommandEntry<&OnSteelExclude>(ID_SEXCLUDE),
        DocumentCommandEntry<&OnSteelSectionPool>(ID_SECTIONPOOL),
        DocumentCommandEntry<&OnSteelMemberInput>(ID_SMEMBERDATA),
        DocumentCommandEntry<&OnSelectBySteelCriteria>(ID_SELECTSTEELCRITERIA),
    };
}
