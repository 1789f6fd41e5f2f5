/*
 * Edits named groups of nodes, members, Shell4s and bricks, and the resultant groups that refer to
 * them by name. The two table dialogs copy the caller's list into Rows before the modal loop,
 * check the rows in OnAccept and replace the list only after IDOK, so Cancel leaves it alone. The
 * resultant group dialog instead keeps its name, ids and reference point in its own members. Group
 * names are compared without regard to case throughout, and centroids are worked out during
 * OnAccept so that a failure keeps the dialog open.
 */
#include "libs/zelTrelvoDlgs/GroupDialogs.h"

#include <algorithm>
#include <iterator>

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqGroupGeometry.h"
#include "libs/zelTrelvoDlgs/SelectionDialogs.h"

namespace {

// Ids come out in list order, which is ascending for an id-sorted list; Union and Difference
// depend on that for their second argument. A null list counts as nothing selected.
template <class Record>
std::vector<int32_t> SelectedIds(const IdSortedRecordVector<Record>* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const Record& r : *list)
            if (IsRecordSelected(r))
                ids.push_back(r.Id);
    return ids;
}

// Takes its argument by value, so the caller's list stays as it is. Dropping duplicates matters to
// Difference: set_difference removes one copy per match, so {4, 4} less {4} would otherwise keep a
// 4.
std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Only a is sorted here; b must already be ascending and free of duplicates, as a selection from
// SelectedIds is. For example {5, 3, 3} with {3, 8} gives {3, 5, 8}.
std::vector<int32_t> Union(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    const std::vector<int32_t> sa = Sorted(a);
    std::vector<int32_t> out;
    std::set_union(sa.begin(), sa.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The same demand on b as in Union: {3, 1, 2} less {2, 5} gives {1, 3}, and ids of b that a lacks
// have no effect.
std::vector<int32_t> Difference(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    const std::vector<int32_t> sa = Sorted(a);
    std::vector<int32_t> out;
    std::set_difference(sa.begin(), sa.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

int Count(const std::vector<int32_t>& ids)
{
    return static_cast<int>(ids.size());
}

// "Group k" with the smallest k that no name in use takes.
CString FreeGroupName(const std::vector<CString>& used)
{
    // Ends after at most one try more than there are used names, since each of them can block only
    // one k. With "Group 1" and "group 2" taken the result is "Group 3", because the comparison
    // ignores case.
    for (int k = 1;; ++k) {
        CString name;
        name.Format("Group %d", k);
        if (GroupNameProblem(name, used).IsEmpty())
            return name;
    }
}

// Returns the first match as a pointer into the caller's vector, so it must not be kept once that
// vector changes. A null list and an unknown name both give nullptr.
const pqNamedSelection* FindGroup(const std::vector<pqNamedSelection>* groups, const CString& name)
{
    if (groups)
        for (const pqNamedSelection& g : *groups)
            if (CString(g.Name).CompareNoCase(name) == 0)
                return &g;
    return nullptr;
}

}  // namespace

// An empty result means the name is acceptable. The caller must leave the name's own entry out of
// others, or it would clash with itself.
CString GroupNameProblem(const CString& name, const std::vector<CString>& others)
{
    if (name.IsEmpty())
        return "A group needs a name.";
    if (static_cast<size_t>(name.GetLength()) > GroupNameMaxLength)
        return "A group name holds at most 127 characters: " + name;
    for (const CString& other : others)
        if (other.CompareNoCase(name) == 0)
            return "Another group is named " + other + ".";
    return CString();
}

// --- CNamedSelectionDlg ---------------------------------------------------------------------

pqNamedSelection CNamedSelectionDlg::SelectionGroup() const
{
    // Name is left for the caller to fill; only the id lists come from the selection.
    pqNamedSelection g;
    g.Nodes = SelectedIds(Nodes);
    g.Beams = SelectedIds(Beams);
    g.Shell4s = SelectedIds(Shell4s);
    g.Bricks = SelectedIds(Bricks);
    return g;
}

int CNamedSelectionDlg::DoModal()
{
    Rows.clear();
    if (GroupList)
        for (size_t i = 0; i < GroupList->size(); ++i) {
            const pqNamedSelection& g = (*GroupList)[i];
            // The last value is the group's index in GroupList. It ties the row to its group even
            // after the user renames it, so GroupList must not change while the dialog is open.
            Rows.push_back({CString(g.Name), Count(g.Nodes), Count(g.Beams), Count(g.Shell4s), Count(g.Bricks), KEEP,
                            static_cast<int>(i)});
        }
    const int result = CDialog::DoModal();
    if (result == IDOK)
        WriteBack();
    return result;
}

void CNamedSelectionDlg::DescribeFields(DialogForm& form)
{
    // Captured by value below, because the new-row handler runs after this method has returned.
    const pqNamedSelection selection = SelectionGroup();
    form.AddTable("Groups", "Groups (a new row is a group of the selection)", Rows)
        .Column("Name", "Name", &Row::Name)
        .Column("Nodes", "Nodes", &Row::Nodes)
        .ReadOnly()
        .Column("Members", "Members", &Row::Members)
        .ReadOnly()
        .Column("Shell4s", "Shell4s", &Row::Shell4s)
        .ReadOnly()
        .Column("Bricks", "Bricks", &Row::Bricks)
        .ReadOnly()
        .Column("Action", "On OK", &Row::Action, DialogField::Kind::Choice,
                {"Keep", "Add the selection", "Remove the selection", "Delete the group"})
        .OnNewRow([selection](DialogTableRows& table, size_t row) {
            // The names are read from the table as it stands, including renames not yet accepted,
            // and the new row's own cell is left out so that it cannot block a name.
            std::vector<CString> used;
            for (size_t i = 0; i < table.RowCount(); ++i)
                if (i != row)
                    used.push_back(table.Cell(i, "Name"));
            table.SetCell(row, "Name", FreeGroupName(used));
            table.SetCell(row, "Nodes", DialogValueText(Count(selection.Nodes)));
            table.SetCell(row, "Members", DialogValueText(Count(selection.Beams)));
            table.SetCell(row, "Shell4s", DialogValueText(Count(selection.Shell4s)));
            table.SetCell(row, "Bricks", DialogValueText(Count(selection.Bricks)));
        });
}

bool CNamedSelectionDlg::OnAccept(CString* reason)
{
    std::vector<CString> names;
    for (const Row& r : Rows) {
        // A group about to be deleted gives up its name, so deleting "A" and renaming "B" to "A"
        // works in one go.
        if (r.Action == DELETE_GROUP)
            continue;
        const CString problem = GroupNameProblem(r.Name, names);
        if (!problem.IsEmpty()) {
            if (reason)
                *reason = problem;
            return false;
        }
        // Each name is compared only with the kept rows above it, which still covers every pair; a
        // clash is reported at the later row.
        names.push_back(r.Name);
    }
    return true;
}

void CNamedSelectionDlg::WriteBack()
{
    if (!GroupList)
        return;
    const pqNamedSelection selection = SelectionGroup();
    // Built apart from GroupList because Source indexes the old list; changing that list inside
    // the loop would shift the indices of later rows.
    std::vector<pqNamedSelection> out;
    for (const Row& r : Rows) {
        if (r.Action == DELETE_GROUP)
            continue;
        // A Source that is no valid index marks a row added in the table. Such a row takes the
        // whole selection, and the add and remove actions do not apply to it.
        const bool old = r.Source >= 0 && static_cast<size_t>(r.Source) < GroupList->size();
        pqNamedSelection g = old ? (*GroupList)[r.Source] : selection;
        g.Name = r.Name.str();
        // With a stored group {1, 2, 3} and a selection {2, 5}, adding gives {1, 2, 3, 5} and
        // removing gives {1, 3}. KEEP copies the ids untouched, in their stored order.
        if (old && r.Action == ADD_SELECTION) {
            g.Nodes = Union(g.Nodes, selection.Nodes);
            g.Beams = Union(g.Beams, selection.Beams);
            g.Shell4s = Union(g.Shell4s, selection.Shell4s);
            g.Bricks = Union(g.Bricks, selection.Bricks);
        } else if (old && r.Action == REMOVE_SELECTION) {
            g.Nodes = Difference(g.Nodes, selection.Nodes);
            g.Beams = Difference(g.Beams, selection.Beams);
            g.Shell4s = Difference(g.Shell4s, selection.Shell4s);
            g.Bricks = Difference(g.Bricks, selection.Bricks);
        }
        out.push_back(std::move(g));
    }
    *GroupList = std::move(out);
}

// --- CShellNodalResultantGroup -----------------------------------------------------------------

int CShellNodalResultantGroup::DoModal()
{
    // The selection is gathered once, before the dialog opens; the summary text and the centroid
    // both work from these ids.
    NodeIds = SelectedIds(Nodes);
    Shell4Ids = SelectedIds(Shell4s);
    // A name set by the caller is kept; only an empty one gets the next free default.
    if (Name.IsEmpty()) {
        std::vector<CString> used;
        if (GroupList)
            for (const pqNamedSelection& g : *GroupList)
                used.push_back(CString(g.Name));
        Name = FreeGroupName(used);
    }
    return CDialog::DoModal();
}

void CShellNodalResultantGroup::DescribeFields(DialogForm& form)
{
    m_summary.Format("%d nodes and %d Shell4s selected", Count(NodeIds), Count(Shell4Ids));
    form.AddText("Selection", "Group of", m_summary).readOnly = true;
    form.AddText("Name", "Name", Name);
    form.AddChoice("Option", "Reference point", Option, {"Centroid of the Shell4s", "The point below"});
    form.AddReal("X", SelectionLengthLabel("X", UnitIds), X);
    form.AddReal("Y", SelectionLengthLabel("Y", UnitIds), Y);
    form.AddReal("Z", SelectionLengthLabel("Z", UnitIds), Z);
}

bool CShellNodalResultantGroup::OnAccept(CString* reason)
{
    std::vector<CString> used;
    if (GroupList)
        for (const pqNamedSelection& g : *GroupList)
            used.push_back(CString(g.Name));
    const CString problem = GroupNameProblem(Name, used);
    if (!problem.IsEmpty()) {
        if (reason)
            *reason = problem;
        return false;
    }
    // The centroid replaces the typed point only when both record lists are present and at least
    // one Shell4 is selected; otherwise X, Y and Z stay as entered.
    if (Option == 0 && Nodes && Shell4s && !Shell4Ids.empty()) {
        pqNamedSelection g;
        g.Nodes = NodeIds;
        g.Shell4s = Shell4Ids;
        // A local buffer, so that a throw leaves X, Y and Z unchanged.
        double c[3];
        try {
            calculate_group_centroid(g, *Nodes, *Shell4s, c);
        } catch (const pqException& e) {
            if (reason)
                *reason = e.what();
            return false;
        }
        X = c[0], Y = c[1], Z = c[2];
    }
    return true;
}

// --- CShell4NamedSelectionDataDlg -----------------------------------------------------------------

int CShell4NamedSelectionDataDlg::DoModal()
{
    Rows.clear();
    if (ResultantGroupList)
        for (const pqResultantGroup& r : *ResultantGroupList) {
            Row row{r.Id, CString(r.Name), 0, 0, r.RefPointOption, r.x, r.y, r.z};
            // The counts are looked up by name for display and stay 0 when no group has that name.
            if (const pqNamedSelection* g = FindGroup(GroupList, row.Name)) {
                row.Nodes = Count(g->Nodes);
                row.Shell4s = Count(g->Shell4s);
            }
            Rows.push_back(row);
        }
    const int result = CDataTableDlg::DoModal();
    if (result == IDOK && ResultantGroupList) {
        std::vector<pqResultantGroup> out;
        for (const Row& row : Rows) {
            // Each record is rebuilt from its row rather than edited in place, so rows removed
            // from the table vanish from the list. A field that Row does not carry would be reset
            // here, so a new field of pqResultantGroup must also go through Row.
            pqResultantGroup r;
            r.Id = row.Id;
            r.Name = row.Name.str();
            r.RefPointOption = row.Option;
            r.x = row.X, r.y = row.Y, r.z = row.Z;
            out.push_back(r);
        }
        *ResultantGroupList = std::move(out);
    }
    return result;
}

void CShell4NamedSelectionDataDlg::DescribeFields(DialogForm& form)
{
    form.AddTable("Groups", "Shell4 nodal resultant groups", Rows)
        .Column("Id", "ID", &Row::Id)
        .ReadOnly()
        .Column("Name", "Group", &Row::Name)
        .ReadOnly()
        .Column("Nodes", "Nodes", &Row::Nodes)
        .ReadOnly()
        .Column("Shell4s", "Shell4s", &Row::Shell4s)
        .ReadOnly()
        .Column("Option", "Reference point", &Row::Option, DialogField::Kind::Choice, {"Centroid", "Point"})
        .Column("X", WithUnit("X", "Length"), &Row::X)
        .Column("Y", WithUnit("Y", "Length"), &Row::Y)
        .Column("Z", WithUnit("Z", "Length"), &Row::Z);
    FinishTable(form);
    FinishForm(form);
}

bool CShell4NamedSelectionDataDlg::OnAccept(CString* reason)
{
    for (Row& row : Rows) {
        // Ids here must be positive; a lower one is taken as a row added in the table, which has
        // no selection behind it and is refused with a pointer to the right command.
        if (row.Id <= 0) {
            if (reason)
                *reason = "A new resultant group is made from the selection with Geometry > Shell4 Nodal Resultant "
                          "Group.";
            return false;
        }
        if (row.Option != 0)
            continue;
        const pqNamedSelection* g = FindGroup(GroupList, row.Name);
        // Without the group or the model lists there is nothing to compute from, so the row keeps
        // the coordinates it shows and does not block OK.
        if (!g || !Nodes || !Shell4s)
            continue;
        double c[3];
        try {
            calculate_group_centroid(*g, *Nodes, *Shell4s, c);
        } catch (const pqException& e) {
            if (reason)
                *reason = CString(e.what());
            return false;
        }
        // Overwrites whatever was typed in a centroid row. The caller's list sees these values
        // only once DoModal copies the rows back.
        row.X = c[0], row.Y = c[1], row.Z = c[2];
    }
    return true;
}

// --- CGenerateSlabStripGroupsDlg -------------------------------------------------------------------

void CGenerateSlabStripGroupsDlg::DescribeFields(DialogForm& form)
{
    form.AddText("Prefix", "Strip name prefix", Prefix);
    form.AddChoice("Plane", "Slab plane", Plane, {"X-Y plane", "X-Z plane", "Y-Z plane"});
    // The axes in brackets follow the order of the planes above: with the Y-Z plane the first
    // choice means Y and the second Z. Reordering the planes means reordering both texts.
    form.AddChoice("Direction", "Strip lines across", Direction,
                   {"the plane's first axis (X, X, Y)", "the plane's second axis (Y, Z, Z)"});
}
