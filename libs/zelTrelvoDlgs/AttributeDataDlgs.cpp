/*
 * Shows the model's supports, springs, member releases and coupled springs as tables edited in the
 * model's own lists. Each DescribeFields adds a keyed table, then its columns, and only then
 * finishes the table and the form. Each OnAccept checks the keys against the nodes, members or
 * Shell4s, and the codes where there are any, before sorting the rows by key. With only the
 * selected entities shown, those checks are skipped. A dialog lacking its lists describes nothing
 * and accepts.
 */
#include "libs/zelTrelvoDlgs/AttributeDataDlgs.h"

#include "libs/zelTrelvoDlgs/KeyedTable.h"

namespace {

// A table and its check on OK are given the same rule, so both work with the same key; change the
// rule here rather than at one of the calls.
const KeyRule SupportKey {"Node", "node", "support", true};
const KeyRule NodalSpringKey {"Node", "node", "spring", true};
const KeyRule LineSpringKey {"Member", "member", "spring", true};
const KeyRule SurfaceSpringKey {"Shell4", "Shell4", "spring", true};
const KeyRule ReleaseKey {"Member", "member", "release", true};
const KeyRule CoupledSpringKey {"Node", "node", "coupled spring", true};

// A code read from a file may hold other characters; the table shows them unticked, and OK
// asks for a deliberate choice rather than writing them back unseen.
template <class T>
bool CheckDofCode(const std::vector<T>& rows, pqDofCode T::*code, const char* labelPrefix, CString* reason)
{
    // Stops at the first bad character, so the reason names one box. Rows are counted from 1 in
    // the message: index 0 is reported as row 1.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int k = 0; k < 6; ++k) {
            // The pointer to member selects the code, which lets one function check support
            // restraints and both ends of a release.
            const char c = (rows[r].*code)[k];
            if (c == '0' || c == '1')
                continue;
            if (reason)
                reason->Format("Row %d, %s%s: the code holds '%c'; tick or clear the box.", static_cast<int>(r + 1),
                               labelPrefix, DofLabels[k], c);
            return false;
        }
    return true;
}

// Per-DOF spring behaviour as a choice; the index is the code's digit.
void AddBehaviourColumn(DialogTable& table, std::vector<pqSpring>& rows, int k)
{
    // Both lambdas capture k by value, so each column keeps its own DOF after the caller's loop
    // has moved on.
    AddColumn<pqSpring>(
        table, rows, std::string("Behaviour") + DofColumnNames[k], CString("Behaviour ") + DofLabels[k],
        DialogField::Kind::Choice,
        [k](const pqSpring& s) {
            // A character outside the three codes is shown as choice 0, "Linear"; showing it does
            // not change the record. The subtraction relies on the codes being consecutive
            // characters.
            const char c = s.Nonlinear[k];
            return DialogValueText(c >= SPRING_LINEAR && c <= SPRING_TENSION_ONLY ? c - SPRING_LINEAR : 0);
        },
        [k](pqSpring& s, const CString& text, CString* error) {
            // The text is the choice's index: "2" stores SPRING_LINEAR + 2, while "3" or text that
            // is no number is refused and leaves the code as it was.
            int v = 0;
            if (!DialogParseInt(text, v) || v < 0 || v > 2) {
                if (error)
                    *error = "choice out of range: " + text;
                return false;
            }
            s.Nonlinear[k] = static_cast<char>(SPRING_LINEAR + v);
            return true;
        });
    // This has to follow AddColumn directly, since back() is the column just added. The texts are
    // in the order of the codes.
    table.columns.back().choices = {"Linear", "Compression only", "Tension only"};
}

}  // namespace

// --- supports --------------------------------------------------------------------------------

void CSuptDataDlg::DescribeFields(DialogForm& form)
{
    // The same test opens OnAccept, so a dialog that showed no table has nothing to check or sort.
    if (!Nodes || !Supports)
        return;
    auto& rows = *Supports;
    AddKeyedTable(form, "Supports", "Supports", rows, *Nodes, SupportKey, SpreadsheetSelectedOnly != 0);
    DialogTable& table = LastTable(form);
    AddDofCheckColumns(table, rows, "", "Restrained ", &pqSupt::Restraint);
    // The last argument picks the element of Displacement that the column edits. Elements 0 to 2
    // are labelled with the translational unit, 3 to 5 with the rotational one.
    for (int k = 0; k < 6; ++k)
        AddRealEntryColumn(table, rows, std::string("D") + DofColumnNames[k],
                           WithUnit(CString("Displacement ") + DofLabels[k],
                                    k < 3 ? "Translational Displacement" : "Rotational Displacement"),
                           &pqSupt::Displacement, static_cast<std::size_t>(k));
    FinishTable(form);
    FinishForm(form);
}

bool CSuptDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !Supports)
        return true;
    // Showing the selected entities' rows only, no key can change and hidden rows stay as they are.
    if (!SpreadsheetSelectedOnly
        && (!CheckKeyedRows(*Supports, *Nodes, SupportKey, reason)
            || !CheckDofCode(*Supports, &pqSupt::Restraint, "Restrained ", reason)))
        return false;
    // Edited keys may be out of order, and the list has to stay ascending by id. Sorting waits
    // until the checks pass, so the row numbers in a reason still match the rows as entered.
    SortByKey(*Supports);
    return true;
}

// --- springs ---------------------------------------------------------------------------------

CString CSpringDataDlg::GetDialogTitle() const
{
    // Any kind other than line or surface gets the nodal title, though the form shows a table only
    // for the nodal kind itself.
    switch (Kind) {
    case SPRING_KIND_LINE:
        return "Line Springs";
    case SPRING_KIND_SURFACE:
        return "Surface Springs";
    default:
        return "Nodal Springs";
    }
}

void CSpringDataDlg::DescribeFields(DialogForm& form)
{
    if (!Springs)
        return;
    auto& rows = *Springs;
    const bool selectedOnly = SpreadsheetSelectedOnly != 0;
    int dofs = 3;
    const char* translational = "Nodal Translational Spring";
    // A kind counts only when its own entity list is set; otherwise the form stays empty. Line and
    // surface springs keep three translations, and only nodal springs raise the count to six.
    if (Kind == SPRING_KIND_LINE && Members) {
        AddKeyedTable(form, "Springs", GetDialogTitle(), rows, *Members, LineSpringKey, selectedOnly);
        translational = "Line Translational Spring";
    } else if (Kind == SPRING_KIND_SURFACE && Shell4s) {
        AddKeyedTable(form, "Springs", GetDialogTitle(), rows, *Shell4s, SurfaceSpringKey, selectedOnly);
        translational = "Surface Translational Spring";
    } else if (Kind == SPRING_KIND_NODAL && Nodes) {
        AddKeyedTable(form, "Springs", GetDialogTitle(), rows, *Nodes, NodalSpringKey, selectedOnly);
        dofs = 6;
    } else {
        return;
    }
    DialogTable& table = LastTable(form);
    // The rotational unit is reached only for nodal springs, as the other kinds stop at k = 2.
    for (int k = 0; k < dofs; ++k)
        AddRealEntryColumn(table, rows, std::string("K") + DofColumnNames[k],
                           WithUnit(CString("K") + DofLabels[k], k < 3 ? translational : "Nodal Rotational Spring"),
                           &pqSpring::K, static_cast<std::size_t>(k));
    // A second loop, so that all the constants come before the behaviour columns instead of
    // alternating with them.
    for (int k = 0; k < dofs; ++k)
        AddBehaviourColumn(table, rows, k);
    FinishTable(form);
    FinishForm(form);
}

bool CSpringDataDlg::OnAccept(CString* reason)
{
    if (!Springs)
        return true;
    bool ok = true;
    // Keys cannot change in this mode, so the rows are still in order and need no sort.
    if (SpreadsheetSelectedOnly)
        return true;
    // Pairs kinds and lists just as DescribeFields does. Where no table was shown, no branch runs
    // and ok stays true.
    if (Kind == SPRING_KIND_LINE && Members)
        ok = CheckKeyedRows(*Springs, *Members, LineSpringKey, reason);
    else if (Kind == SPRING_KIND_SURFACE && Shell4s)
        ok = CheckKeyedRows(*Springs, *Shell4s, SurfaceSpringKey, reason);
    else if (Kind == SPRING_KIND_NODAL && Nodes)
        ok = CheckKeyedRows(*Springs, *Nodes, NodalSpringKey, reason);
    if (!ok)
        return false;
    SortByKey(*Springs);
    return true;
}

// --- releases --------------------------------------------------------------------------------

void CMomentReleasesDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members || !Releases)
        return;
    auto& rows = *Releases;
    AddKeyedTable(form, "Releases", "Member Releases", rows, *Members, ReleaseKey, SpreadsheetSelectedOnly != 0);
    DialogTable& table = LastTable(form);
    // The columns run in four groups of six: start checks, end checks, start coefficients, end
    // coefficients. The prefixes "Start" and "StartCoef" keep the column names apart.
    AddDofCheckColumns(table, rows, "Start", "Start ", &pqRels::StartRelease);
    AddDofCheckColumns(table, rows, "End", "End ", &pqRels::EndRelease);
    for (int k = 0; k < 6; ++k)
        AddRealEntryColumn(table, rows, std::string("StartCoef") + DofColumnNames[k],
                           CString("Start coefficient ") + DofLabels[k], &pqRels::StartCoef,
                           static_cast<std::size_t>(k));
    for (int k = 0; k < 6; ++k)
        AddRealEntryColumn(table, rows, std::string("EndCoef") + DofColumnNames[k],
                           CString("End coefficient ") + DofLabels[k], &pqRels::EndCoef, static_cast<std::size_t>(k));
    FinishTable(form);
    FinishForm(form);
}

bool CMomentReleasesDataDlg::OnAccept(CString* reason)
{
    if (!Members || !Releases)
        return true;
    // The checks stop at the first failure, so a wrong key is reported before a bad code, and the
    // start code before the end code.
    if (!SpreadsheetSelectedOnly
        && (!CheckKeyedRows(*Releases, *Members, ReleaseKey, reason)
            || !CheckDofCode(*Releases, &pqRels::StartRelease, "Start ", reason)
            || !CheckDofCode(*Releases, &pqRels::EndRelease, "End ", reason)))
        return false;
    SortByKey(*Releases);
    return true;
}

// --- coupled springs -------------------------------------------------------------------------

void CCoupledSpringDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !Springs)
        return;
    auto& rows = *Springs;
    AddKeyedTable(form, "Springs", "Coupled Springs", rows, *Nodes, CoupledSpringKey, SpreadsheetSelectedOnly != 0);
    DialogTable& table = LastTable(form);
    // Counts on across the rows of the triangle: K11 to K16 are terms 0 to 5, K22 is 6 and K66 is
    // 20, giving 21 terms. Starting j at i leaves out the mirrored terms.
    std::size_t term = 0;
    for (int i = 1; i <= 6; ++i)
        for (int j = i; j <= 6; ++j, ++term) {
            const std::string name = "K" + std::to_string(i) + std::to_string(j);
            AddRealEntryColumn(table, rows, name, CString(name.c_str()), &pqCoupledSpring::K, term);
        }
    FinishTable(form);
    FinishForm(form);
}

bool CCoupledSpringDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !Springs)
        return true;
    // The terms are plain numbers with no codes, so only the keys are checked here.
    if (!SpreadsheetSelectedOnly && !CheckKeyedRows(*Springs, *Nodes, CoupledSpringKey, reason))
        return false;
    SortByKey(*Springs);
    return true;
}
