/*
 * Builds the forms of the design input dialogs and checks what was entered when OK is pressed.
 * DescribeFields binds fields and table columns to the dialog's members or to the caller's
 * records, so pointers and NewRecord must be set before it runs; the dialogs that edit records
 * through a pointer add no fields when it is null. Cell setters check a single value as it is
 * stored, while OnAccept checks rules that need whole rows or another table, such as a criteria
 * number against the number of criteria. The checks stop at the first failure and write a reason
 * if given a string for it.
 */
#include "libs/zelTrelvoDlgs/DesignInputDialogs.h"

#include <algorithm>
#include <cmath>

#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/KeyedTable.h"

// A name's position is the choice number in CConcreteDesignOptionsDlg, and the model keeps that
// number plus one. Moving an entry would change which code a stored number selects, so unavailable
// codes keep their places.
const char* const ConcreteDesignCodeNames[6] = {"ACI 318-19", "ACI 318-14", "Code 3 (not available)",
                                                "Code 4 (not available)", "Code 5 (not available)",
                                                "Code 6 (not available)"};

namespace {

// Tests a criteria number held by each element, picked out by a member pointer so that plates and
// steel members share the code. The number is compared with the count of criteria, not looked up
// by id: with 3 criteria, 1 to 3 pass while 0 and 4 fail. With no criteria, an element with any
// number fails.
template <class T>
bool CriteriaIdsInRange(const std::vector<T>& rows, std::size_t count, const char* kind, int32_t T::*member,
                        CString* reason)
{
    for (const T& r : rows) {
        const int32_t id = r.*member;
        // The test for less than 1 comes first, since a negative id cast to size_t would turn into
        // a huge number.
        if (id < 1 || static_cast<std::size_t>(id) > count) {
            if (reason)
                reason->Format("Element %d: %s criteria %d does not exist (1 to %d).", r.Id, kind, id,
                               static_cast<int>(count));
            return false;
        }
    }
    return true;
}

// Zero is refused as well as negative values. The isfinite test is needed because a NaN compares
// false with everything and would pass the <= 0 test alone.
template <class T>
bool CrackingFactorsValid(const std::vector<T>& rows, CString* reason)
{
    for (const T& r : rows)
        if (!std::isfinite(r.CrackingFactor) || r.CrackingFactor <= 0) {
            if (reason)
                reason->Format("Element %d: the cracking factor must be a positive number.", r.Id);
            return false;
        }
    return true;
}

// Tests the listed cover members of each row, so criteria types with one, two or four covers share
// the code. Unlike a cracking factor, a cover may be zero.
template <class T>
bool CoversValid(const std::vector<T>& rows, std::initializer_list<double T::*> covers, CString* reason)
{
    for (const T& r : rows)
        for (double T::*c : covers)
            if (!std::isfinite(r.*c) || r.*c < 0) {
                if (reason)
                    reason->Format("Criteria %d: a cover must not be negative.", r.Id);
                return false;
            }
    return true;
}

// A new criteria row: the next id and a name "Criteria <id>"; the cells that carry a unit take
// the new record's values in the model's units, the others the record's defaults.
std::function<void(DialogTableRows&, size_t)> NewCriteriaRow(std::vector<std::pair<std::string, double>> values)
{
    // The handler runs after this function has returned, so it captures the values by copy. They
    // are those NewRecord held when the form was described; a later change to NewRecord does not
    // reach new rows.
    return NextIdOnNewRow(1, [values](DialogTableRows& rows, size_t row, int32_t id) {
        CString name;
        name.Format("Criteria %d", static_cast<int>(id));
        rows.SetCell(row, "Name", name);
        // Each key must equal the name of a column in the same table, for example "TopCover",
        // because cells are addressed by that name and filled as text.
        for (const auto& [column, value] : values)
            rows.SetCell(row, column, DialogValueText(value));
    });
}

// Adds a column that stores a bar as its zero-based position in the choices, which is its position
// in the rebar database. Reading gives that number as text, and writing parses it back.
template <class T>
void AddBarColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label, int32_t T::*member,
                  const std::vector<CString>& choices)
{
    // The size before the column is appended is the index the new column will have, which is where
    // its choices go below.
    const std::size_t last = table.columns.size();
    AddColumn<T>(
        table, rows, std::move(name), std::move(label), DialogField::Kind::Choice,
        [member](const T& r) { return DialogValueText(static_cast<int>(r.*member)); },
        [member, n = choices.size()](T& r, const CString& text, CString* error) {
            // Parses into a local so that refused text leaves the record as it was. With 11 bars,
            // 0 to 10 are accepted and 11 is refused. The count was captured by value, so the
            // setter does not depend on the caller's list, which may be a temporary.
            int v = 0;
            if (!DialogParseInt(text, v) || v < 0 || static_cast<std::size_t>(v) >= n) {
                if (error)
                    *error = "not a bar of the rebar database: " + text;
                return false;
            }
            r.*member = v;
            return true;
        });
    table.columns[last].choices = choices;
}

}  // namespace

// Each Add call returns the field just added, which lets its readOnly flag be set on the spot. A
// new field needs the same treatment, or it would stay editable while the model is locked.
void CConcreteDesignOptionsDlg::DescribeFields(DialogForm& form)
{
    const bool locked = ModelLocked != 0;
    std::vector<CString> codes(std::begin(ConcreteDesignCodeNames), std::end(ConcreteDesignCodeNames));
    // Binds the dialog's own zero-based DesignCode, not the member of that name in Options, which
    // this dialog leaves alone.
    form.AddChoice("DesignCode", "Design code", DesignCode, codes).readOnly = locked;
    form.AddInteger("NeutralAxisSteps", "Column interaction: neutral-axis depths", Options.NeutralAxisSteps)
        .readOnly = locked;
    form.AddInteger("BiaxialAngleSteps", "Column interaction: angles (a multiple of 4)", Options.BiaxialAngleSteps)
        .readOnly = locked;
    form.AddCheck("ExcludeDisplacedConcrete", "Deduct the concrete displaced by compression steel",
                  reinterpret_cast<int&>(Options.ExcludeDisplacedConcrete))
        .readOnly = locked;
    form.AddCheck("DesignTorsion", "Design for torsion", reinterpret_cast<int&>(Options.DesignTorsion)).readOnly =
        locked;
    form.AddReal("ColumnMinRatio", "Column steel ratio, least", Options.ColumnMinRatio).readOnly = locked;
    form.AddReal("ColumnMaxRatio", "Column steel ratio, largest", Options.ColumnMaxRatio).readOnly = locked;
    form.AddReal("LightweightFactor", "Lightweight concrete factor (lambda)", Options.LightweightFactor).readOnly =
        locked;
    FinishForm(form);
}

// Fields bind straight to Options. Several labels name the value that 0 stands for, such as 240
// for the total-load deflection limit; the form keeps the 0 as entered and does not replace it
// here.
void CSteelDesignOptionsDlg::DescribeFields(DialogForm& form)
{
    const bool locked = ModelLocked != 0;
    form.AddChoice("DesignCode", "Design code", DesignCode,
                   {"AISC 360-16 LRFD", "AISC 360-16 ASD", "Code 3 (not available)"})
        .readOnly = locked;
    form.AddCheck("DirectAnalysis", "Direct analysis method (K = 1)", Options.Setting2).readOnly = locked;
    form.AddCheck("ApplyB1", "Apply B1", Options.Setting3).readOnly = locked;
    form.AddReal("AllowedRatio", "Allowed unity ratio (0: 1.0)", Options.Setting4).readOnly = locked;
    form.AddInteger("PoolSectionsKept", "Passing pool sections kept per member (0: 5)", Options.Setting5)
        .readOnly = locked;
    form.AddChoice("PoolOption", "Sections", Options.Setting6,
                   {"The members' own sections", "Also choose from the section pool"})
        .readOnly = locked;
    form.AddReal("TotalDeflectionLimit", "Total-load deflection limit, span / (0: 240)", Options.Setting7).readOnly =
        locked;
    form.AddReal("LiveDeflectionLimit", "Live-load deflection limit, span / (0: 360)", Options.Setting8).readOnly =
        locked;
    FinishForm(form);
}

// Gives the bar labels in database order, since the position in this list is what the criteria
// store. Without a database the list is empty, and AddBarColumn then refuses any bar number.
std::vector<CString> CDesignCriteriaDlg::BarChoices() const
{
    std::vector<CString> choices;
    if (RebarDatabase)
        for (const pqBar& b : RebarDatabase->Bars)
            choices.emplace_back(b.Label.c_str());
    return choices;
}

// Shared by the criteria dialogs, which add these two fields after their table. CheckCurrent tests
// the number on OK.
void CDesignCriteriaDlg::AddCurrentFields(DialogForm& form)
{
    form.AddInteger("Current", "Current criteria (number)", CurrentNumber).readOnly = ModelLocked != 0;
    form.AddCheck("AssignToSelection", "Assign the current criteria to the selected elements", AssignToSelection)
        .readOnly = ModelLocked != 0;
}

// The current number matters only when it is to be assigned, so without the tick any number
// passes. With the tick and 3 criteria, 1 to 3 pass; with an empty table nothing can be assigned
// and OK is refused.
bool CDesignCriteriaDlg::CheckCurrent(std::size_t count, CString* reason) const
{
    if (!AssignToSelection || (CurrentNumber >= 1 && static_cast<std::size_t>(CurrentNumber) <= count))
        return true;
    if (reason)
        reason->Format("Choose a current criteria between 1 and %d to assign it.", static_cast<int>(count));
    return false;
}

// Columns come partly from the builder and partly from helpers that work on the last table of the
// form. Both add to the same table, so the order of the calls here sets the order of the columns.
void CBeamDesignCriteriaDlg::DescribeFields(DialogForm& form)
{
    if (!Criteria)
        return;
    auto b = form.AddTable("Criteria", "Beam design criteria", *Criteria).Column("Id", "Id", &pqBmRcCrit::Id).ReadOnly();
    AddTextColumn(LastTable(form), *Criteria, "Name", "Name", &pqBmRcCrit::Label);
    b.Column("TopCover", WithUnit("Top cover", "Dimension"), &pqBmRcCrit::TopCover)
        .Column("BottomCover", WithUnit("Bottom cover", "Dimension"), &pqBmRcCrit::BottomCover)
        .Column("StirrupLegs", "Stirrup legs", &pqBmRcCrit::StirrupLegs);
    AddBarColumn(LastTable(form), *Criteria, "StirrupBar", "Stirrup bar", &pqBmRcCrit::StirrupBarIndex, BarChoices());
    // Only the covers are passed because they carry a unit; the stirrup legs and bar of a new row
    // keep the record's defaults.
    b.OnNewRow(NewCriteriaRow({{"TopCover", NewRecord.TopCover}, {"BottomCover", NewRecord.BottomCover}}));
    FinishTable(form);
    AddCurrentFields(form);
    FinishForm(form);
}

// Covers are tested first, and the && skips the second check after a failure, so the reason tells
// of one problem. The size is read on OK and so counts rows added in the dialog.
bool CBeamDesignCriteriaDlg::OnAccept(CString* reason)
{
    return CoversValid<pqBmRcCrit>(*Criteria, {&pqBmRcCrit::TopCover, &pqBmRcCrit::BottomCover}, reason)
           && CheckCurrent(Criteria->size(), reason);
}

// Works like the beam table, with per-axis values taken from two-entry arrays in the record.
void CColumnDesignCriteriaDlg::DescribeFields(DialogForm& form)
{
    if (!Criteria)
        return;
    auto b = form.AddTable("Criteria", "Column design criteria", *Criteria)
                 .Column("Id", "Id", &pqColRcCrit::Id)
                 .ReadOnly();
    DialogTable& t = LastTable(form);
    AddTextColumn(t, *Criteria, "Name", "Name", &pqColRcCrit::Label);
    const char* axis[2] = {"X", "Y"};
    // Entry 0 is X and entry 1 is Y. The column names are put together from the axis letter,
    // giving "LuX" and "LuY", and the new-row values below rely on exactly those names.
    for (std::size_t k = 0; k < 2; ++k) {
        AddIntEntryColumn(t, *Criteria, std::string("Sway") + axis[k], CString("Sway ") + axis[k], &pqColRcCrit::Sway,
                          k);
        AddRealEntryColumn(t, *Criteria, std::string("Lu") + axis[k],
                           WithUnit(CString("Lu ") + axis[k] + " (0: member)", "Length"), &pqColRcCrit::Lu, k);
        AddRealEntryColumn(t, *Criteria, std::string("K") + axis[k], CString("K ") + axis[k], &pqColRcCrit::K, k);
        AddRealEntryColumn(t, *Criteria, std::string("Cm") + axis[k], CString("Cm ") + axis[k], &pqColRcCrit::Cm, k);
    }
    b.Column("Cover", WithUnit("Cover", "Dimension"), &pqColRcCrit::Cover)
        .Column("StirrupLegs", "Tie legs", &pqColRcCrit::StirrupLegs);
    // One list serves the three bar columns, so the same number means the same bar in each, and
    // OnAccept can compare the smallest with the largest.
    const std::vector<CString> bars = BarChoices();
    AddBarColumn(t, *Criteria, "StirrupBar", "Tie bar", &pqColRcCrit::StirrupBarIndex, bars);
    AddBarColumn(t, *Criteria, "FirstBar", "Smallest bar", &pqColRcCrit::ColBarStartIndex, bars);
    AddBarColumn(t, *Criteria, "LastBar", "Largest bar", &pqColRcCrit::ColBarEndIndex, bars);
    b.Column("Confinement", "Confinement", &pqColRcCrit::Confinement, DialogField::Kind::Choice, {"Tied", "Spiral"});
    b.OnNewRow(NewCriteriaRow({{"LuX", NewRecord.Lu[0]}, {"LuY", NewRecord.Lu[1]}, {"Cover", NewRecord.Cover}}));
    FinishTable(form);
    AddCurrentFields(form);
    FinishForm(form);
}

// Checks the bar range first, then the cover, then the current criteria.
bool CColumnDesignCriteriaDlg::OnAccept(CString* reason)
{
    // Compares positions in the rebar database, not diameters, so the check relies on the bars
    // being listed from small to large. Equal positions pass and give a range of one bar.
    for (const pqColRcCrit& c : *Criteria)
        if (c.ColBarStartIndex > c.ColBarEndIndex) {
            if (reason)
                reason->Format("Criteria %d: the smallest bar is larger than the largest.", c.Id);
            return false;
        }
    return CoversValid<pqColRcCrit>(*Criteria, {&pqColRcCrit::Cover}, reason) && CheckCurrent(Criteria->size(), reason);
}

// The four covers, bottom and top in X and Y, are lengths, so a new row takes all of them from
// NewRecord.
void CPlateDesignCriteriaDlg::DescribeFields(DialogForm& form)
{
    if (!Criteria)
        return;
    auto b = form.AddTable("Criteria", "Plate design criteria", *Criteria)
                 .Column("Id", "Id", &pqPlateRcCrit::Id)
                 .ReadOnly();
    AddTextColumn(LastTable(form), *Criteria, "Name", "Name", &pqPlateRcCrit::Label);
    b.Column("CoverXBottom", WithUnit("Cover X bottom", "Dimension"), &pqPlateRcCrit::CoverXBottom)
        .Column("CoverYBottom", WithUnit("Cover Y bottom", "Dimension"), &pqPlateRcCrit::CoverYBottom)
        .Column("CoverXTop", WithUnit("Cover X top", "Dimension"), &pqPlateRcCrit::CoverXTop)
        .Column("CoverYTop", WithUnit("Cover Y top", "Dimension"), &pqPlateRcCrit::CoverYTop)
        .OnNewRow(NewCriteriaRow({{"CoverXBottom", NewRecord.CoverXBottom},
                                  {"CoverYBottom", NewRecord.CoverYBottom},
                                  {"CoverXTop", NewRecord.CoverXTop},
                                  {"CoverYTop", NewRecord.CoverYTop}}));
    FinishTable(form);
    AddCurrentFields(form);
    FinishForm(form);
}

// Each cover column of the table is listed here; a cover added to the table must be added here
// too, or negative values would be accepted.
bool CPlateDesignCriteriaDlg::OnAccept(CString* reason)
{
    return CoversValid<pqPlateRcCrit>(*Criteria,
                                      {&pqPlateRcCrit::CoverXBottom, &pqPlateRcCrit::CoverYBottom,
                                       &pqPlateRcCrit::CoverXTop, &pqPlateRcCrit::CoverYTop},
                                      reason)
           && CheckCurrent(Criteria->size(), reason);
}

// Sway and Cm have columns for X and Y, while Lu and K also have one for Z, so only the latter two
// are added in the loop over three axes.
void CSteelDesignCriteriaDlg::DescribeFields(DialogForm& form)
{
    if (!Criteria)
        return;
    auto b = form.AddTable("Criteria", "Steel design criteria", *Criteria).Column("Id", "Id", &pqSteelCrit::Id).ReadOnly();
    DialogTable& t = LastTable(form);
    AddTextColumn(t, *Criteria, "Name", "Name", &pqSteelCrit::Label);
    AddIntEntryColumn(t, *Criteria, "SwayX", "Sway X", &pqSteelCrit::Sway, 0);
    AddIntEntryColumn(t, *Criteria, "SwayY", "Sway Y", &pqSteelCrit::Sway, 1);
    b.Column("Lb", WithUnit("Lb (0: member)", "Length"), &pqSteelCrit::Lb).Column("Cb", "Cb", &pqSteelCrit::Cb);
    const char* axis[3] = {"X", "Y", "Z"};
    // Gives LuX, KX, LuY, KY, LuZ and KZ in that order. The Lu names must stay in step with the
    // keys passed to NewCriteriaRow below.
    for (std::size_t k = 0; k < 3; ++k) {
        AddRealEntryColumn(t, *Criteria, std::string("Lu") + axis[k],
                           WithUnit(CString("Lu ") + axis[k] + " (0: member)", "Length"), &pqSteelCrit::Lu, k);
        AddRealEntryColumn(t, *Criteria, std::string("K") + axis[k], CString("K ") + axis[k], &pqSteelCrit::K, k);
    }
    AddRealEntryColumn(t, *Criteria, "CmX", "Cm X", &pqSteelCrit::Cm, 0);
    AddRealEntryColumn(t, *Criteria, "CmY", "Cm Y", &pqSteelCrit::Cm, 1);
    // The unbraced lengths carry the model's length unit and come from NewRecord; the factors K,
    // Cb and Cm have no unit and keep the record's defaults.
    b.OnNewRow(NewCriteriaRow({{"Lb", NewRecord.Lb},
                               {"LuX", NewRecord.Lu[0]},
                               {"LuY", NewRecord.Lu[1]},
                               {"LuZ", NewRecord.Lu[2]}}));
    FinishTable(form);
    AddCurrentFields(form);
    FinishForm(form);
}

// There are no covers or bars here, so only the number to be assigned is tested.
bool CSteelDesignCriteriaDlg::OnAccept(CString* reason)
{
    return CheckCurrent(Criteria->size(), reason);
}

// The position in the Exclude list is the value stored: 0 includes and 1 excludes. The two ticks
// are independent, so members, shells or both can be chosen.
void CElementExcludeDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("Members", "Selected members", Members);
    form.AddCheck("Shells", "Selected shells", Shells);
    form.AddChoice("Exclude", "Concrete design", Exclude, {"Include", "Exclude"});
}

void CElementExcludeSteelDesignDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Exclude", "Steel design of the selected members", Exclude, {"Include", "Exclude"});
}

// Edits the shells' own records in a table with one row for each. The criteria number is typed as
// a plain integer, which is why OnAccept has to check it.
void CRcPlateDataDlg::DescribeFields(DialogForm& form)
{
    if (!Shell4s)
        return;
    auto b = form.AddTable("Shells", "Shell4s", *Shell4s, false).Column("Id", "Shell", &pqShell4::Id).ReadOnly();
    b.Column("CrackingFactor", "Cracking factor", &pqShell4::CrackingFactor)
        .Column("Criteria", "Plate criteria", &pqShell4::PlateRcCrit)
        .Column("Exclude", "Excluded", &pqShell4::RcExcluded, DialogField::Kind::Check);
    // The filter limits which rows show, not which records the table is bound to.
    if (SelectedOnly)
        b.ShowOnly([](const pqShell4& s) { return (s.Flags & RECORD_SELECTED) != 0; });
    FinishTable(form);
    FinishForm(form);
}

// Goes through the whole shell list, including shells hidden by SelectedOnly and those marked as
// excluded. A null Criteria counts as no criteria, so any shell then fails.
bool CRcPlateDataDlg::OnAccept(CString* reason)
{
    return CrackingFactorsValid(*Shell4s, reason)
           && CriteriaIdsInRange<pqShell4>(*Shell4s, Criteria ? Criteria->size() : 0, "plate", &pqShell4::PlateRcCrit,
                                           reason);
}

// Members designed as beams and as columns share one Criteria column; which criteria table its
// number refers to follows from the "Design as" cell of the same row.
void CRcBeamColumnDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members)
        return;
    auto b = form.AddTable("Members", "Members", *Members, false).Column("Id", "Member", &pqBm::Id).ReadOnly();
    b.Column("CrackingFactor", "Cracking factor", &pqBm::CrackingFactor);
    // The record holds a letter while the choice needs a number, so this column has its own getter
    // and setter. 'B' or 'b' reads as 0, and any other letter reads as 1, a column.
    AddColumn<pqBm>(
        LastTable(form), *Members, "DesignType", "Design as", DialogField::Kind::Choice,
        [](const pqBm& m) { return DialogValueText(pqAsciiUpper(m.RcDesignType) == 'B' ? 0 : 1); },
        [](pqBm& m, const CString& text, CString* error) {
            int v = 0;
            if (!DialogParseInt(text, v) || v < 0 || v > 1) {
                if (error)
                    *error = "choice out of range: " + text;
                return false;
            }
            // Writes the upper-case letter only after the number has passed the range test, so
            // refused text does not change the design type.
            m.RcDesignType = v == 0 ? 'B' : 'C';
            return true;
        });
    // Has to follow the AddColumn call directly: the next call appends the Criteria column, and
    // back() would then be that one.
    LastTable(form).columns.back().choices = {"Beam", "Column"};
    b.Column("Criteria", "Criteria", &pqBm::RcCrit).Column("Exclude", "Excluded", &pqBm::RcExcluded,
                                                            DialogField::Kind::Check);
    if (SelectedOnly)
        b.ShowOnly([](const pqBm& m) { return (m.Flags & RECORD_SELECTED) != 0; });
    FinishTable(form);
    FinishForm(form);
}

// Cannot use CriteriaIdsInRange, because the upper limit differs from row to row.
bool CRcBeamColumnDataDlg::OnAccept(CString* reason)
{
    if (!CrackingFactorsValid(*Members, reason))
        return false;
    for (const pqBm& m : *Members) {
        // Must sort letters the same way as the getter of the "Design as" column, so that a member
        // is checked against the kind of criteria shown for it.
        const bool beam = pqAsciiUpper(m.RcDesignType) == 'B';
        const std::size_t count = beam ? (BeamCriteria ? BeamCriteria->size() : 0)
                                       : (ColumnCriteria ? ColumnCriteria->size() : 0);
        // With 2 beam and 5 column criteria, number 4 passes for a column and fails for a beam.
        // Switching a member from column to beam can therefore make its number invalid, which is
        // caught here on OK.
        if (m.RcCrit < 1 || static_cast<std::size_t>(m.RcCrit) > count) {
            if (reason)
                reason->Format("Member %d: %s criteria %d does not exist (1 to %d).", m.Id, beam ? "beam" : "column",
                               m.RcCrit, static_cast<int>(count));
            return false;
        }
    }
    return true;
}

// Uses the same member records as the concrete dialog but other fields of them, so steel criteria
// and exclusions are independent of the concrete ones.
void CSteelMemberDataDlg::DescribeFields(DialogForm& form)
{
    if (!Members)
        return;
    auto b = form.AddTable("Members", "Members", *Members, false).Column("Id", "Member", &pqBm::Id).ReadOnly();
    b.Column("Criteria", "Steel criteria", &pqBm::SteelCrit)
        .Column("Exclude", "Excluded", &pqBm::SteelExcluded, DialogField::Kind::Check);
    if (SelectedOnly)
        b.ShowOnly([](const pqBm& m) { return (m.Flags & RECORD_SELECTED) != 0; });
    FinishTable(form);
    FinishForm(form);
}

// Checks hidden members too, and treats a null Criteria as an empty table.
bool CSteelMemberDataDlg::OnAccept(CString* reason)
{
    return CriteriaIdsInRange<pqBm>(*Members, Criteria ? Criteria->size() : 0, "steel", &pqBm::SteelCrit, reason);
}

// E and Fy are bound directly to the material records and labelled with the model's modulus and
// stress units.
void CMaterialSteelDlg::DescribeFields(DialogForm& form)
{
    if (!Materials)
        return;
    auto b = form.AddTable("Materials", "Materials", *Materials, false).Column("Id", "Id", &pqMat::Id).ReadOnly();
    AddTextColumn(LastTable(form), *Materials, "Name", "Name", &pqMat::Label);
    b.ReadOnly().Column("E", WithUnit("E", "Modulus"), &pqMat::E).Column("Fy", WithUnit("Fy", "Stress"), &pqMat::fy);
    FinishTable(form);
    FinishForm(form);
}

// Works on a copy of the index, so cancelling leaves the caller's choice as it was. Databases and
// DatabaseIndex must be set before the call.
int CRebarDatabaseDlg::DoModal()
{
    // A missing index, or one past the end of the list, falls back to the first database. The
    // range is tested before the cast to int.
    m_choice = DatabaseIndex && *DatabaseIndex < Databases.size() ? static_cast<int>(*DatabaseIndex) : 0;
    // The bars are copied once, before the dialog opens, so picking another database does not
    // change the bars shown. With no databases the table is empty.
    m_bars = Databases.empty() ? std::vector<pqBar>() : Databases[m_choice].Bars;
    const int result = CDataTableDlg::DoModal();
    // The range test also covers an empty list, where the choice is 0 but there is no database 0,
    // so the index is not written.
    if (result == IDOK && DatabaseIndex && static_cast<std::size_t>(m_choice) < Databases.size())
        *DatabaseIndex = static_cast<uint32_t>(m_choice);
    return result;
}

void CRebarDatabaseDlg::DescribeFields(DialogForm& form)
{
    std::vector<CString> names;
    for (const pqBarDatabase& d : Databases)
        names.emplace_back(d.Name.c_str());
    form.AddChoice("Database", "Rebar database in use", m_choice, names).readOnly = ModelLocked != 0;
    form.AddTable("Bars", "Bars (database in use when the dialog opened)", m_bars, false);
    DialogTable& t = LastTable(form);
    AddTextColumn(t, m_bars, "Bar", "Bar", &pqBar::Label);
    // The setters of Diameter and Area accept any text and store nothing, as these columns only
    // show values. The units are fixed as inches in the labels, not taken from the model.
    AddColumn<pqBar>(
        t, m_bars, "Diameter", "Diameter (in)", DialogField::Kind::Real,
        [](const pqBar& b) { return DialogValueText(b.Diameter); }, [](pqBar&, const CString&, CString*) { return true; });
    AddColumn<pqBar>(
        t, m_bars, "Area", "Area (in^2)", DialogField::Kind::Real, [](const pqBar& b) { return DialogValueText(b.Area); },
        [](pqBar&, const CString&, CString*) { return true; });
    // Runs after the last column has been added, since it marks only the columns that exist at
    // this point.
    for (DialogTable::Column& c : t.columns)
        c.readOnly = true;
    FinishTable(form);
    FinishForm(form);
}

// Both sides are put in upper case, so "w12" finds "W12X26". The filter may match anywhere in a
// name; an empty one is found at the start of each name and lets them all through. The table's
// order is kept.
std::vector<std::string> CSteelSectionPoolDlg::Matching() const
{
    const std::string filter = pqAsciiUpper(Filter.str());
    std::vector<std::string> names;
    for (const std::string& n : TableNames)
        if (pqAsciiUpper(n).find(filter) != std::string::npos)
            names.push_back(n);
    return names;
}

// Rebuilds the visible rows and restores each tick from m_ticked. The rows are thrown away at
// every filter change, so m_ticked is the lasting record: a name ticked under one filter stays
// ticked while another hides it.
void CSteelSectionPoolDlg::Refilter()
{
    m_matches.clear();
    for (const std::string& n : Matching())
        m_matches.push_back({n, std::find(m_ticked.begin(), m_ticked.end(), n) != m_ticked.end() ? 1 : 0});
}

void CSteelSectionPoolDlg::DescribeFields(DialogForm& form)
{
    const bool locked = ModelLocked != 0;
    form.AddChoice("PoolOption", "Sections", PoolOption,
                   {"The members' own sections", "Also choose from the section pool"})
        .readOnly = locked;
    form.AddText("Text", "Section names, one a line", Text).readOnly = locked;
    // The table to pick from is left out when there are no names or the model is locked; the text
    // field is there in either case.
    if (!TableNames.empty() && !locked) {
        // Fills m_matches before the table is bound to it. Later filter changes refill the same
        // vector.
        Refilter();
        form.AddText("Filter", "Filter the table's names", Filter).onChange = [this] { Refilter(); };
        form.AddTable("Names", "Section table (tick to add)", m_matches, false);
        DialogTable& t = LastTable(form);
        AddTextColumn(t, m_matches, "Name", "Name", &Match::Name);
        t.columns.back().readOnly = true;
        AddColumn<Match>(
            t, m_matches, "Add", "Add", DialogField::Kind::Check, [](const Match& m) { return DialogValueText(m.Add); },
            [this](Match& m, const CString& text, CString*) {
                bool on = false;
                if (!DialogParseCheck(text, on))
                    return false;
                m.Add = on ? 1 : 0;
                // Keeps m_ticked in step with the cell. Looking the name up first means that
                // setting the same tick twice adds it once, and clearing a tick that was never set
                // does nothing.
                auto it = std::find(m_ticked.begin(), m_ticked.end(), m.Name);
                if (on && it == m_ticked.end())
                    m_ticked.push_back(m.Name);
                else if (!on && it != m_ticked.end())
                    m_ticked.erase(it);
                return true;
            });
    }
    FinishForm(form);
}

// Appends the ticked names to the text in the order they were ticked, whether or not the current
// filter shows them. It never refuses.
bool CSteelSectionPoolDlg::OnAccept(CString*)
{
    std::string text = Text.str();
    for (const std::string& name : m_ticked) {
        // Starts a new line only if the text does not already end with one. "W10X12" with "W12X26"
        // ticked becomes "W10X12", line break, "W12X26", line break; without this test the two
        // names could run together.
        if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0))
            text += "\r\n";
        text += name + "\r\n";
    }
    // Emptied once the names are in the text, so that another OK on the same dialog object does
    // not add them again.
    m_ticked.clear();
    Text = CString(text.c_str());
    return true;
}
