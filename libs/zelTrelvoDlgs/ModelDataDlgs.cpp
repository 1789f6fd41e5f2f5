/*
 * Builds the tables for nodal masses, diaphragms, constraints, drift nodes and levels, and checks
 * some of them on OK. The lists are lent by the caller through pointers; a dialog whose list is
 * null adds no table, and its OK check, if it has one, accepts. DescribeFields binds columns to
 * the records and finishes the table only after the last column is added. SpreadsheetSelectedOnly
 * links the two halves: it filters rows by node selection, and OnAccept then skips the node
 * lookups.
 */
#include "libs/zelTrelvoDlgs/ModelDataDlgs.h"

#include "libs/zelTrelvoDlgs/KeyedTable.h"

namespace {

// Shared by the mass table and its OK check, so both work from one key rule.
const KeyRule MassKey {"Node", "node", "mass", false};

// The position is the code: a constraint stores 0 for X up to 5 for RZ in Dofs. Reordering the
// names would change what stored records mean, and the 0 to 5 test in the constraint table depends
// on there being six.
const std::vector<CString> DirectionChoices {"X", "Y", "Z", "RX", "RY", "RZ"};
// In the order of the diaphragm type codes.
const std::vector<CString> DiaphragmTypeChoices {"Generic", "XZ plane", "YZ plane", "XY plane"};

// Lets a check store its message and fail in one return statement. A null reason is allowed; the
// refusal still stands, without a text.
bool Refuse(CString* reason, const CString& why)
{
    if (reason)
        *reason = why;
    return false;
}

// Shows a numbered row when each node it names (0 for none) is selected.
template <class T>
void ShowRowsOfSelectedNodes(RecordTableBuilder<T>& builder, const IdSortedRecordVector<pqNd>* nodes)
{
    // The filter keeps the list pointer, not a copy, so the node list must outlive the table. A
    // row with nodes 4, 7, 0, 0 shows only when both 4 and 7 are selected; a node missing from the
    // list hides the row, and a row with no nodes at all is shown.
    builder.ShowOnly([nodes](const T& r) {
        for (int32_t id : r.Nodes) {
            if (id == 0)
                continue;
            const pqNd* n = FindById(*nodes, id);
            if (!n || !IsRecordSelected(*n))
                return false;
        }
        return true;
    });
}

// The node columns of a numbered table: typed, shown only in the selected-only view.
template <class T, std::size_t N>
void AddNodeColumns(DialogTable& table, std::vector<T>& rows, int32_t (T::*nodes)[N], bool fixed)
{
    // Keys and labels count from 1, the array from 0: column "Node1" edits Nodes[0]. N is deduced
    // from the record's own array, so the column count follows the record type.
    for (std::size_t k = 0; k < N; ++k) {
        CString label;
        label.Format("Node %d", static_cast<int>(k + 1));
        AddIntEntryColumn(table, rows, "Node" + std::to_string(k + 1), label, nodes, k);
        table.columns.back().readOnly = fixed;
    }
}

// Takes zero-based positions and prints them from 1: row 0, column 2, node 15 and "does not exist"
// give "Row 1, Node 3: node 15 does not exist."
CString NodeProblem(std::size_t row, std::size_t column, int32_t node, const char* what)
{
    CString why;
    why.Format("Row %d, Node %d: node %d %s.", static_cast<int>(row + 1), static_cast<int>(column + 1),
               static_cast<int>(node), what);
    return why;
}

// Masses along X, Y, Z are forces per acceleration, about OX, OY, OZ mass moments of inertia.
CString MassHeading(const CString& force, const CString& length)
{
    // With kip and ft the heading is "Mass (kip-sec^2/ft, kip-sec^2-ft)", translation first, then
    // rotation. Without a force unit neither part can be formed.
    if (force.IsEmpty())
        return "Mass";
    return "Mass (" + force + "-sec^2/" + length + ", " + force + "-sec^2-" + length + ")";
}

}  // namespace

// --- masses ----------------------------------------------------------------------------------

void CNodalMassDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !Masses)
        return;
    AddKeyedTable(form, "Masses", "Additional Masses", *Masses, *Nodes, MassKey, SpreadsheetSelectedOnly != 0)
        .Column("Direction", "Direction", &pqNdLoad::Direction, DialogField::Kind::Choice, DirectionChoices)
        .Column("Value", MassHeading(UnitName("Force"), UnitName("Length")), &pqNdLoad::Value);
    FinishTable(form);
    FinishForm(form);
}

bool CNodalMassDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !Masses)
        return true;
    // The key check covers the whole list, so it runs only when the whole list is on view.
    if (!SpreadsheetSelectedOnly && !CheckKeyedRows(*Masses, *Nodes, MassKey, reason))
        return false;
    // The sign is tested in both views, but in the selected-only view just for rows that are
    // shown, so a refusal never concerns a row the user cannot see. Zero passes.
    for (std::size_t r = 0; r < Masses->size(); ++r)
        if ((*Masses)[r].Value < 0 && KeyRowShown(SpreadsheetSelectedOnly != 0, (*Masses)[r].Id, Nodes)) {
            CString why;
            why.Format("Row %d, Mass: a mass cannot be negative.", static_cast<int>(r + 1));
            return Refuse(reason, why);
        }
    // Sorting comes last because the messages above name rows by position; a refused OK leaves the
    // rows in the order those numbers refer to.
    SortByKey(*Masses);
    return true;
}

void CCombMassDataDlg::DescribeFields(DialogForm& form)
{
    // Added before the null test, so the combination name appears even when there are no
    // calculated masses to list.
    form.AddText("Combination", "Masses from load combination", CombinationName).readOnly = true;
    if (!CalculatedMasses)
        return;
    auto builder =
        form.AddTable("Masses", "Calculated Masses", *CalculatedMasses, false)
            .Column("Id", "Node", &pqNdLoad::Id)
            .ReadOnly()
            .Column("Direction", "Direction", &pqNdLoad::Direction, DialogField::Kind::Choice, DirectionChoices)
            .ReadOnly()
            .Column("Value", MassHeading(UnitName("Force"), UnitName("Length")), &pqNdLoad::Value)
            .ReadOnly();
    if (SpreadsheetSelectedOnly && Nodes) {
        // A local copy lets the filter capture the list pointer alone instead of the dialog. If
        // Nodes is null the filter is left out and all masses are shown.
        const IdSortedRecordVector<pqNd>* nodes = Nodes;
        builder.ShowOnly([nodes](const pqNdLoad& m) {
            const pqNd* n = FindById(*nodes, m.Id);
            return n && IsRecordSelected(*n);
        });
    }
    FinishTable(form);
}

// --- diaphragms ------------------------------------------------------------------------------

void CDiaphragmDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !Diaphragms)
        return;
    auto& rows = *Diaphragms;
    auto builder = form.AddTable("Diaphragms", "Diaphragms", rows).Column("Id", "Number", &pqDiaphragm::Id).ReadOnly();
    // The selected-only view gets a filter and no new-row handler. In the full view numbering
    // starts above the largest id: with 1, 2 and 5 present it starts at 6, and the gap is not
    // reused.
    if (SpreadsheetSelectedOnly)
        ShowRowsOfSelectedNodes(builder, Nodes);
    else
        builder.OnNewRow(NextIdOnNewRow(LargestId(rows) + 1));
    builder.Column("Type", "Type", &pqDiaphragm::Type, DialogField::Kind::Choice, DiaphragmTypeChoices);
    AddNodeColumns(LastTable(form), rows, &pqDiaphragm::Nodes, SpreadsheetSelectedOnly != 0);
    FinishTable(form);
    FinishForm(form);
}

bool CDiaphragmDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !Diaphragms || SpreadsheetSelectedOnly)
        return true;
    // A generic diaphragm ties its four nodes; a plane one is found from its first node.
    for (std::size_t r = 0; r < Diaphragms->size(); ++r) {
        const pqDiaphragm& d = (*Diaphragms)[r];
        for (std::size_t k = 0; k < pqDiaphragm::NodeCount; ++k) {
            const int32_t node = d.Nodes[k];
            // A generic diaphragm with nodes 3, 8, 0, 5 is refused at Node 3, since 0 is looked up
            // like any other number and names no node. A plane one with 3, 0, 8, 0 passes: its
            // blanks are skipped, but the 8 must still exist.
            const bool needed = k == 0 || d.Type == DIAPHRAGM_GENERIC;
            if (node == 0 && !needed)
                continue;
            if (!FindById(*Nodes, node))
                return Refuse(reason, NodeProblem(r, k, node, "does not exist"));
            // Compares with earlier columns only, so the later of two equal nodes is the one
            // reported. Blanks cannot clash, because a 0 has been skipped or refused by this
            // point.
            for (std::size_t j = 0; j < k; ++j)
                if (d.Nodes[j] == node)
                    return Refuse(reason, NodeProblem(r, k, node, "is used twice"));
        }
    }
    return true;
}

// --- multi-DOF constraints -------------------------------------------------------------------

void CMultiDofConstraintDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !Constraints)
        return;
    auto& rows = *Constraints;
    auto builder = form.AddTable("Constraints", "Multi-DOF Constraints", rows)
                       .Column("Id", "Number", &pqMultiDofConstraint::Id)
                       .ReadOnly();
    if (SpreadsheetSelectedOnly)
        ShowRowsOfSelectedNodes(builder, Nodes);
    else
        builder.OnNewRow(NextIdOnNewRow(LargestId(rows) + 1));
    DialogTable& table = LastTable(form);
    AddNodeColumns(table, rows, &pqMultiDofConstraint::Nodes, SpreadsheetSelectedOnly != 0);
    for (std::size_t k = 0; k < 2; ++k) {
        // Each DOF is one element of an array, so the column gets its own reader and writer. They
        // capture k by value because they are used after the loop has ended.
        AddColumn<pqMultiDofConstraint>(
            table, rows, "Dof" + std::to_string(k + 1), CString("DOF at node ") + std::to_string(k + 1).c_str(),
            DialogField::Kind::Choice,
            [k](const pqMultiDofConstraint& c) { return DialogValueText(static_cast<int>(c.Dofs[k])); },
            [k](pqMultiDofConstraint& c, const CString& text, CString* error) {
                int v = 0;
                // The cell's text is the choice's position, so "4" stores RY. Bad text or a value
                // outside 0 to 5 returns before the record is touched.
                if (!DialogParseInt(text, v) || v < 0 || v > 5) {
                    if (error)
                        *error = "choice out of range: " + text;
                    return false;
                }
                c.Dofs[k] = v;
                return true;
            });
        table.columns.back().choices = DirectionChoices;
    }
    for (std::size_t k = 0; k < 2; ++k)
        AddRealEntryColumn(table, rows, "Coefficient" + std::to_string(k + 1),
                           CString("Coefficient ") + std::to_string(k + 1).c_str(), &pqMultiDofConstraint::Values, k);
    FinishTable(form);
    FinishForm(form);
}

bool CMultiDofConstraintDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !Constraints || SpreadsheetSelectedOnly)
        return true;
    for (std::size_t r = 0; r < Constraints->size(); ++r)
        for (std::size_t k = 0; k < 2; ++k) {
            // Both ends are required, so a 0 is refused here, unlike the optional nodes of a plane
            // diaphragm.
            const int32_t node = (*Constraints)[r].Nodes[k];
            if (!FindById(*Nodes, node))
                return Refuse(reason, NodeProblem(r, k, node, "does not exist"));
        }
    return true;
}

// --- drift nodes -----------------------------------------------------------------------------

void CDriftNodeDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes)
        return;
    auto& rows = *Nodes;
    auto builder = form.AddTable("Nodes", "Story Drift Nodes", rows, false)
                       .Column("Id", "Node", &pqNd::Id)
                       .ReadOnly()
                       .Column("X", WithUnit("X", "Length"), &pqNd::x)
                       .ReadOnly()
                       .Column("Y", WithUnit("Y", "Length"), &pqNd::y)
                       .ReadOnly()
                       .Column("Z", WithUnit("Z", "Length"), &pqNd::z)
                       .ReadOnly();
    if (SpreadsheetSelectedOnly)
        builder.ShowOnly([](const pqNd& n) { return IsRecordSelected(n); });
    AddColumn<pqNd>(
        LastTable(form), rows, "Drift", "Story drift node", DialogField::Kind::Check,
        [](const pqNd& n) { return CString((n.StoryDrift & STORY_DRIFT_NODE) ? "1" : "0"); },
        [](pqNd& n, const CString& text, CString* error) {
            bool on = false;
            if (!DialogParseCheck(text, on)) {
                if (error)
                    *error = "not a check (1 or 0): " + text;
                return false;
            }
            // Changes bit 0 alone and keeps the rest of the word: ticking turns 6 into 7, clearing
            // turns 7 back into 6.
            n.StoryDrift = on ? (n.StoryDrift | STORY_DRIFT_NODE) : (n.StoryDrift & ~STORY_DRIFT_NODE);
            return true;
        });
    FinishTable(form);
    FinishForm(form);
}

// --- levels ----------------------------------------------------------------------------------

void CLevelDlg::DescribeFields(DialogForm& form)
{
    if (!Levels)
        return;
    auto& rows = *Levels;
    form.AddTable("Levels", "Levels", rows)
        .Column("Id", "Number", &pqLevel::Id)
        .ReadOnly()
        .OnNewRow(NextIdOnNewRow(LargestId(rows) + 1));
    AddTextColumn(LastTable(form), rows, "Label", "Label", &pqLevel::Label);
    // A second builder on the same table carries on after the label column, which is added by a
    // separate function; this keeps the order Number, Label, Elevation.
    RecordTableBuilder<pqLevel>(LastTable(form), rows).Column("Elevation", WithUnit("Elevation", "Length"),
                                                              &pqLevel::fElevation);
    FinishTable(form);
    FinishForm(form);
}
