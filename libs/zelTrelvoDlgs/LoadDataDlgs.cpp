/*
 * Edits the loads of one load case at a time, with a table for each kind of load.
 * CLoadTableDlg::DoModal runs the dialog in a loop so that Show Case can switch to another case,
 * and the derived dialogs describe their tables over the rows of ShownLoads. Those rows are the
 * model's own, not copies, so DoModal keeps the earlier contents of each shown case for Cancel. On
 * OnAccept, values and keys are checked while the rows still stand in table order, and sorting by
 * key comes last.
 */
#include "libs/zelTrelvoDlgs/LoadDataDlgs.h"

#include <algorithm>
#include <map>

#include "libs/zelTrelvoDlgs/KeyedTable.h"

namespace {

// One row per key is off in all five rules, since an entity may carry several loads in a case. A
// new row therefore starts with the key of the row above: added below a load on member 12, it
// starts as 12.
const KeyRule NodalLoadKey {"Node", "node", "load", false};
const KeyRule MemberLoadKey {"Member", "member", "load", false};
const KeyRule Shell3LoadKey {"Shell3", "Shell3", "load", false};
const KeyRule Shell4LoadKey {"Shell4", "Shell4", "load", false};
const KeyRule BrickLoadKey {"Brick", "brick", "load", false};

// The meanings of the codes of the load records, in code order.
const std::vector<CString> DirectionChoices {"X", "Y", "Z", "RX", "RY", "RZ"};
// For surface and area loads, which offer no moment directions. The entries must stay in step with
// the first three of DirectionChoices, as the position in the list stands for the code.
const std::vector<CString> ForceDirectionChoices {"X", "Y", "Z"};
const std::vector<CString> CoordinateChoices {"Local", "Global", "Projected"};
const std::vector<CString> DistanceChoices {"Relative", "Absolute"};
// The letters are those of the Node A, Node B, ... columns in the area load table.
const std::vector<CString> DistributionChoices {
    "Two-way", "Short sides", "Long sides", "Sides AB and CD", "Sides BC and AD", "Centroid", "Circumference"};

// Brings a stale or out-of-range index to the nearest case: with 3 cases, 7 becomes 2 and -1
// becomes 0. An empty list is handled apart because std::clamp is undefined when its upper bound,
// here -1, lies below its lower one.
int ClampCase(int index, std::size_t count)
{
    return count == 0 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}

// A table the dialog was told to show only.
void MakeShowOnly(DialogTable& table)
{
    // Reaches just the columns the table has by now, so call it after the last column is added.
    for (DialogTable::Column& c : table.columns)
        c.readOnly = true;
    table.resize = nullptr;
    table.newRow = nullptr;
}

bool Refuse(CString* reason, const CString& why)
{
    if (reason)
        *reason = why;
    return false;
}

// Distances measured from the member's start: fractions lie in 0..1, lengths are not negative.
bool CheckDistance(int32_t type, double distance, std::size_t row, const char* column, CString* reason)
{
    // Relative 0.5 and 1 pass and 1.5 is refused; absolute 1.5 passes, as the member's real length
    // is not looked up here. NaN fails `distance >= 0` and is refused for both types.
    const bool relative = !pqIsAbsoluteDistance(type);
    if (distance >= 0 && (!relative || distance <= 1))
        return true;
    CString why;
    // Both texts take the same two arguments in the same order; keep it so when changing either.
    why.Format(relative ? "Row %d, %s: a relative distance lies between 0 and 1."
                        : "Row %d, %s: a distance cannot be negative.",
               static_cast<int>(row + 1), column);
    return Refuse(reason, why);
}

// "Value (kip, kip-in)": the unit of the force directions, then that of the moment directions.
CString TwoUnits(const CString& label, const CString& force, const CString& moment)
{
    // Only the force unit decides whether units are shown at all; without it the label stands
    // alone.
    return force.IsEmpty() ? label : label + " (" + force + ", " + moment + ")";
}

// A distance column headed by what its rows hold: fractions of the member length, lengths in
// the model's unit, or both (also for a table still empty, whose rows may become either).
template <class Load>
CString DistanceHeading(const CString& label, const CString& lengthUnit, const std::vector<Load>& loads)
{
    // Both flags start true for an empty table, which gives the mixed heading. Otherwise each row
    // sets the flag of its own type: one relative and one absolute load give the mixed heading
    // too, two relative loads "(fraction of length)".
    bool relative = loads.empty(), absolute = loads.empty();
    for (const Load& l : loads)
        (pqIsAbsoluteDistance(l.DistanceType) ? absolute : relative) = true;
    const CString length = lengthUnit.IsEmpty() ? CString("length") : lengthUnit;
    if (!absolute)
        return label + " (fraction of length)";
    if (!relative)
        return lengthUnit.IsEmpty() ? label : label + " (" + lengthUnit + ")";
    return label + " (fraction of length or " + length + ")";
}

// The last step of accepting a keyed table. The key check is skipped with the selected-only
// setting, where keys cannot be changed and a bad key may sit in a hidden row the user cannot
// reach. Sorting waits until the check has passed, so the row number in a refusal matches the
// table on screen.
template <class T, class Entity>
bool AcceptKeyed(IdSortedRecordVector<T>& rows, const IdSortedRecordVector<Entity>* entities, const KeyRule& rule,
                 bool selectedOnly, CString* reason)
{
    if (!selectedOnly && entities && !CheckKeyedRows(rows, *entities, rule, reason))
        return false;
    SortByKey(rows);
    return true;
}

}  // namespace

// --- the case choice -------------------------------------------------------------------------

int CLoadTableDlg::DoModal()
{
    // Without cases there is nothing to choose or to restore, so the plain table dialog runs.
    if (!CaseLoads || CaseLoads->empty())
        return CDataTableDlg::DoModal();
    // Each case as it was before it was first shown, for a Cancel after Show Case.
    std::map<int, pqCaseLoad> originals;
    // ShownCase is the case whose rows the table holds; ChosenCase is what the user has picked in
    // the list. They part when the user picks another case and meet again on Show Case.
    ShownCase = ChosenCase = ClampCase(CurrentLoadCase, CaseLoads->size());
    for (;;) {
        // try_emplace keeps the first copy when a case is shown again. Going from case 1 to 2 and
        // back to 1 must not replace the copy of case 1 with its edited loads, or Cancel would
        // restore the edits. A locked model needs no copies.
        if (!ModelLocked)
            originals.try_emplace(ShownCase, (*CaseLoads)[static_cast<std::size_t>(ShownCase)]);
        // Calls CDialog's version directly, past that of CDataTableDlg; undoing edits over several
        // shown cases is done by this loop.
        const int result = CDialog::DoModal();
        // Edits made in the case being left stay in the model's list for now; OK keeps them and
        // Cancel undoes them through the copies.
        if (result == ShowCaseResult) {
            ShownCase = ClampCase(ChosenCase, CaseLoads->size());
            continue;
        }
        // The current case becomes the one picked in the list, even if its loads were never shown.
        // With a locked model OK falls through to the cancel path, where there are no copies to
        // put back, and the caller gets IDCANCEL.
        if (result == IDOK && !ModelLocked) {
            CurrentLoadCase = ClampCase(ChosenCase, CaseLoads->size());
            return IDOK;
        }
        // Restores every case that was shown, not just the last one. CurrentLoadCase keeps its old
        // value.
        for (auto& [index, loads] : originals)
            (*CaseLoads)[static_cast<std::size_t>(index)] = std::move(loads);
        return IDCANCEL;
    }
}

// Null when there are no cases. The pointer leads into the model's list, so changes through it are
// changes to the model.
pqCaseLoad* CLoadTableDlg::ShownLoads() const
{
    if (!CaseLoads || CaseLoads->empty())
        return nullptr;
    return &(*CaseLoads)[static_cast<std::size_t>(ClampCase(ShownCase, CaseLoads->size()))];
}

// False when there are no cases, and then nothing is added to the form. Callers test it before
// they dereference ShownLoads, which is not null once this has returned true.
bool CLoadTableDlg::AddCaseChoice(DialogForm& form)
{
    if (!ShownLoads())
        return false;
    std::vector<CString> names;
    // Counts the load sets, not the labels: the second case shows as "2: " and its label, or as
    // plain "2" when the label list is missing or too short.
    for (std::size_t i = 0; i < CaseLoads->size(); ++i) {
        CString name;
        if (LoadCases && i < LoadCases->size())
            name.Format("%d: %s", static_cast<int>(i + 1), (*LoadCases)[i].Label.c_str());
        else
            name.Format("%d", static_cast<int>(i + 1));
        names.push_back(name);
    }
    form.AddChoice("Case", "Load case", ChosenCase, std::move(names));
    form.AddResultButton(ShowCaseResult, "Show Case");
    return true;
}

// --- nodal loads -----------------------------------------------------------------------------

void CNodalLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !AddCaseChoice(form))
        return;
    auto& rows = ShownLoads()->NodalLoads;
    AddKeyedTable(form, "Loads", "Nodal Loads", rows, *Nodes, NodalLoadKey, SpreadsheetSelectedOnly != 0)
        .Column("Direction", "Direction", &pqNdLoad::Direction, DialogField::Kind::Choice, DirectionChoices)
        .Column("Value", TwoUnits("Value", UnitName("Force"), UnitName("Moment")), &pqNdLoad::Value);
    FinishTable(form);
}

// With no load case there are no rows to refuse, so it accepts; the later dialogs do the same.
bool CNodalLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    return !loads || AcceptKeyed(loads->NodalLoads, Nodes, NodalLoadKey, SpreadsheetSelectedOnly != 0, reason);
}

// --- point loads -----------------------------------------------------------------------------

void CPointLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members || !AddCaseChoice(form))
        return;
    auto& rows = ShownLoads()->PointLoads;
    // The distance heading is worked out from the rows as they are when the form is described.
    AddKeyedTable(form, "Loads", "Point Loads", rows, *Members, MemberLoadKey, SpreadsheetSelectedOnly != 0)
        .Column("System", "Coordinate system", &pqPtLoad::CoordSystem, DialogField::Kind::Choice, CoordinateChoices)
        .Column("DistanceType", "Distance", &pqPtLoad::DistanceType, DialogField::Kind::Choice, DistanceChoices)
        .Column("Direction", "Direction", &pqPtLoad::Direction, DialogField::Kind::Choice, DirectionChoices)
        .Column("Distance", DistanceHeading("Distance from start", UnitName("Length"), rows), &pqPtLoad::Distance)
        .Column("Value", TwoUnits("Value", UnitName("Force"), UnitName("Moment")), &pqPtLoad::Value);
    FinishTable(form);
}

bool CPointLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    if (!loads)
        return true;
    for (std::size_t r = 0; r < loads->PointLoads.size(); ++r) {
        const pqPtLoad& p = loads->PointLoads[r];
        // A bad distance in a hidden row does not block OK, since the user could not get to it.
        if (!KeyRowShown(SpreadsheetSelectedOnly != 0, p.Id, Members))
            continue;
        if (!CheckDistance(p.DistanceType, p.Distance, r, "Distance from start", reason))
            return false;
    }
    // Must follow the distance checks: it sorts the rows, and the row numbers in their messages
    // count the order before sorting.
    return AcceptKeyed(loads->PointLoads, Members, MemberLoadKey, SpreadsheetSelectedOnly != 0, reason);
}

// --- line loads ------------------------------------------------------------------------------

void CLineLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members || !AddCaseChoice(form))
        return;
    auto& rows = ShownLoads()->LineLoads;
    AddKeyedTable(form, "Loads", "Line Loads", rows, *Members, MemberLoadKey, SpreadsheetSelectedOnly != 0)
        .Column("System", "Coordinate system", &pqLnLoad::CoordSystem, DialogField::Kind::Choice, CoordinateChoices)
        .Column("DistanceType", "Distance", &pqLnLoad::DistanceType, DialogField::Kind::Choice, DistanceChoices)
        .Column("Direction", "Direction", &pqLnLoad::Direction, DialogField::Kind::Choice, DirectionChoices);
    // The distances and values are two-entry arrays, entry 0 for the start and 1 for the end, so
    // each entry gets its own column on the table instead of going through the builder.
    DialogTable& table = LastTable(form);
    const CString length = UnitName("Length");
    AddRealEntryColumn(table, rows, "Start", DistanceHeading("Start", length, rows), &pqLnLoad::Distance, 0);
    AddRealEntryColumn(table, rows, "End", DistanceHeading("End", length, rows), &pqLnLoad::Distance, 1);
    // Moment directions hold moments per length.
    const CString perLength = UnitName("Linear Force"), momentPerLength = UnitName("Linear Moment");
    AddRealEntryColumn(table, rows, "StartValue", TwoUnits("Value at start", perLength, momentPerLength),
                       &pqLnLoad::Value, 0);
    AddRealEntryColumn(table, rows, "EndValue", TwoUnits("Value at end", perLength, momentPerLength), &pqLnLoad::Value,
                       1);
    FinishTable(form);
}

bool CLineLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    if (!loads)
        return true;
    for (std::size_t r = 0; r < loads->LineLoads.size(); ++r) {
        const pqLnLoad& l = loads->LineLoads[r];
        if (!KeyRowShown(SpreadsheetSelectedOnly != 0, l.Id, Members))
            continue;
        if (!CheckDistance(l.DistanceType, l.Distance[0], r, "Start", reason)
            || !CheckDistance(l.DistanceType, l.Distance[1], r, "End", reason))
            return false;
        // Both distances share one type, so they compare directly: 0.25 to 0.75 passes and 0.75 to
        // 0.25 is refused. Equal distances pass.
        if (l.Distance[1] < l.Distance[0]) {
            CString why;
            why.Format("Row %d, End: the load ends before it starts.", static_cast<int>(r + 1));
            return Refuse(reason, why);
        }
    }
    return AcceptKeyed(loads->LineLoads, Members, MemberLoadKey, SpreadsheetSelectedOnly != 0, reason);
}

// --- surface loads ---------------------------------------------------------------------------

void CShellLoadDataDlg::DescribeFields(DialogForm& form)
{
    // Both shell lists must be there, even if the model uses one kind, because the form always has
    // both tables.
    if (!Shell3s || !Shell4s || !AddCaseChoice(form))
        return;
    pqCaseLoad& loads = *ShownLoads();
    const bool selectedOnly = SpreadsheetSelectedOnly != 0;
    const CString value = WithUnit("Value", "Surface Pressure");
    AddKeyedTable(form, "Shell3Loads", "Shell3 Surface Loads", loads.Shell3Loads, *Shell3s, Shell3LoadKey, selectedOnly)
        .Column("System", "Coordinate system", &pqShellLoad::CoordSystem, DialogField::Kind::Choice, CoordinateChoices)
        .Column("Direction", "Direction", &pqShellLoad::Direction, DialogField::Kind::Choice, ForceDirectionChoices)
        .Column("Value", value, &pqShellLoad::Value);
    FinishTable(form);
    // Has to come before the next AddKeyedTable, after which LastTable would give the Shell4
    // table.
    if (!Editable)
        MakeShowOnly(LastTable(form));
    AddKeyedTable(form, "Shell4Loads", "Shell4 Surface Loads", loads.Shell4Loads, *Shell4s, Shell4LoadKey, selectedOnly)
        .Column("System", "Coordinate system", &pqShellLoad::CoordSystem, DialogField::Kind::Choice, CoordinateChoices)
        .Column("Direction", "Direction", &pqShellLoad::Direction, DialogField::Kind::Choice, ForceDirectionChoices)
        .Column("Value", value, &pqShellLoad::Value);
    FinishTable(form);
    if (!Editable)
        MakeShowOnly(LastTable(form));
}

bool CShellLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    if (!loads)
        return true;
    const bool selectedOnly = SpreadsheetSelectedOnly != 0;
    // The Shell4 rows are looked at only once the Shell3 rows pass, so the reason given is that of
    // the first failing table.
    return AcceptKeyed(loads->Shell3Loads, Shell3s, Shell3LoadKey, selectedOnly, reason)
           && AcceptKeyed(loads->Shell4Loads, Shell4s, Shell4LoadKey, selectedOnly, reason);
}

// --- area loads ------------------------------------------------------------------------------

void CAreaLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes || !AddCaseChoice(form))
        return;
    auto& rows = ShownLoads()->AreaLoads;
    // Areas are keyed by a number of their own, not by an entity, so AddKeyedTable does not fit.
    // The number is read-only and new rows get theirs counting on from the largest in use: after 3
    // and 7 comes 8.
    auto builder = form.AddTable("Loads", "Area Loads", rows).Column("Id", "Number", &pqAreaload::Id).ReadOnly();
    if (SpreadsheetSelectedOnly) {
        // An area shows when every corner it has is selected.
        const IdSortedRecordVector<pqNd>* nodes = Nodes;
        builder.ShowOnly([nodes](const pqAreaload& a) {
            for (int k = 0; k < pqAreaload::NodeCount; ++k) {
                // Node 0 in the last corner means the area has no such corner. A 0 in an earlier
                // corner is looked up like any other id, and the area is hidden if no such node
                // exists.
                if (a.Nodes[k] == 0 && k == pqAreaload::NodeCount - 1)
                    continue;
                const pqNd* n = FindById(*nodes, a.Nodes[k]);
                if (!n || !IsRecordSelected(*n))
                    return false;
            }
            return true;
        });
    } else {
        builder.OnNewRow(NextIdOnNewRow(LargestId(rows) + 1));
    }
    DialogTable& table = LastTable(form);
    for (int k = 0; k < pqAreaload::NodeCount; ++k) {
        CString label;
        label.Format("Node %c", 'A' + k);
        AddIntEntryColumn(table, rows, std::string("Node") + static_cast<char>('A' + k), label, &pqAreaload::Nodes,
                          static_cast<std::size_t>(k));
        // With corners fixed, an edit cannot make a shown area drop out of the selection, and
        // OnAccept can leave the corners unchecked.
        if (SpreadsheetSelectedOnly)
            table.columns.back().readOnly = true;
    }
    // The builder still adds to the same table, so these columns follow the corner columns added
    // directly above.
    builder.Column("System", "Coordinate system", &pqAreaload::CoordSystem, DialogField::Kind::Choice, CoordinateChoices)
        .Column("Direction", "Direction", &pqAreaload::Direction, DialogField::Kind::Choice, ForceDirectionChoices)
        .Column("Distribution", "Distribution", &pqAreaload::Distribution, DialogField::Kind::Choice,
                DistributionChoices)
        .Column("Value", WithUnit("Value", "Surface Pressure"), &pqAreaload::Value);
    FinishTable(form);
    if (!Editable)
        MakeShowOnly(LastTable(form));
    // The checks only set the two flags; accepting the dialog does not itself convert a load.
    if (!ModelLocked) {
        form.AddCheck("ConvertCurrentCase", "Convert the area loads of this case into line loads", ConvertCurrentCase);
        form.AddCheck("ConvertAllCases", "Convert the area loads of every case into line loads", ConvertAllCases);
    }
}

bool CAreaLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    if (!loads || !Nodes)
        return true;
    auto& rows = loads->AreaLoads;
    // Corners are read-only with the selected-only setting, so they are checked only without it.
    if (!SpreadsheetSelectedOnly)
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int k = 0; k < pqAreaload::NodeCount; ++k) {
                const int32_t node = rows[r].Nodes[k];
                CString why;
                if (node == 0 && k == pqAreaload::NodeCount - 1)
                    continue;
                if (!FindById(*Nodes, node))
                    why.Format("Row %d, Node %c: node %d does not exist.", static_cast<int>(r + 1), 'A' + k,
                               static_cast<int>(node));
                // Compares with the earlier corners only, which finds each pair once and names the
                // later corner: 5, 8, 5 is refused at Node C. The test of `why` keeps a "does not
                // exist" message from being overwritten.
                for (int j = 0; j < k && why.IsEmpty(); ++j)
                    if (rows[r].Nodes[j] == node)
                        why.Format("Row %d, Node %c: node %d is used twice.", static_cast<int>(r + 1), 'A' + k,
                                   static_cast<int>(node));
                if (!why.IsEmpty())
                    return Refuse(reason, why);
            }
    SortByKey(rows);
    return true;
}

// --- thermal loads ---------------------------------------------------------------------------

namespace {

// Shared by the member, Shell4 and brick dialogs, whose rows have one type and differ in the
// entity their key names. The dialog's title also heads the table; the caller still has to call
// FinishTable.
template <class Entity>
void DescribeThermal(CLoadTableDlg& dialog, DialogForm& form, IdSortedRecordVector<pqThermalLoad>& rows,
                     const IdSortedRecordVector<Entity>& entities, const KeyRule& rule, bool selectedOnly,
                     const CString& valueLabel)
{
    AddKeyedTable(form, "Loads", dialog.GetDialogTitle(), rows, entities, rule, selectedOnly)
        .Column("Temperature", valueLabel, &pqThermalLoad::Temperature);
}

}  // namespace

void CMemberThermalLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members || !AddCaseChoice(form))
        return;
    DescribeThermal(*this, form, ShownLoads()->MemberThermalLoads, *Members, MemberLoadKey,
                    SpreadsheetSelectedOnly != 0, WithUnit("Temperature increase", "Temperature"));
    FinishTable(form);
}

// Temperatures are not checked here, so a negative value, a drop, is accepted; only keys can cause
// a refusal.
bool CMemberThermalLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    return !loads
           || AcceptKeyed(loads->MemberThermalLoads, Members, MemberLoadKey, SpreadsheetSelectedOnly != 0, reason);
}

void CShell4ThermalLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Shell4s || !AddCaseChoice(form))
        return;
    DescribeThermal(*this, form, ShownLoads()->Shell4ThermalLoads, *Shell4s, Shell4LoadKey,
                    SpreadsheetSelectedOnly != 0, WithUnit("Temperature increase", "Temperature"));
    FinishTable(form);
}

// Row keys are checked against the Shell4 list, the same one the table was described with, so the
// two must change together.
bool CShell4ThermalLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    return !loads
           || AcceptKeyed(loads->Shell4ThermalLoads, Shell4s, Shell4LoadKey, SpreadsheetSelectedOnly != 0, reason);
}

void CBrickThermalLoadDataDlg::DescribeFields(DialogForm& form)
{
    if (!Bricks || !AddCaseChoice(form))
        return;
    DescribeThermal(*this, form, ShownLoads()->BrickThermalLoads, *Bricks, BrickLoadKey,
                    SpreadsheetSelectedOnly != 0, WithUnit("Temperature increase", "Temperature"));
    FinishTable(form);
}

// If the brick list is null the key check is skipped and the rows are only sorted.
bool CBrickThermalLoadDataDlg::OnAccept(CString* reason)
{
    pqCaseLoad* loads = ShownLoads();
    return !loads
           || AcceptKeyed(loads->BrickThermalLoads, Bricks, BrickLoadKey, SpreadsheetSelectedOnly != 0, reason);
}
