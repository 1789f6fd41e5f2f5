#pragma once
// What the model's data tables share. A table edits the model's own list in place: rows stay in
// id order because ids are given by the program (a new row takes the id of the row above plus
// one) and never typed. While the model is locked a table only shows: the form closes without
// OK and the dialog ends as cancelled, whatever the host answered.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqRecord.h"

class CDataTableDlg : public CDialog {
public:
    explicit CDataTableDlg(const CString& title) : CDialog(0, nullptr) { SetDialogTitle(title); }

    // Inputs.
    const int32_t* UnitIds = nullptr;  // the model's 18 unit choices; null: no units in the headings
    COLORREF AlternateColor = RGB(240, 240, 240);
    int ModelLocked = 0;

    int DoModal() override;

protected:
    // Called by DescribeFields after each table is added: alternate rows, and the lock.
    void FinishTable(DialogForm& form) const;
    // Called after the other fields: a locked model's form can only be closed.
    void FinishForm(DialogForm& form) const;
    // "Label (unit)" with the model's unit of a quantity named as the unit table names it
    // ("Modulus", "Dimension"), raised to `power` ("in^4") when above 1.
    CString WithUnit(const CString& label, const char* quantity, int power = 1) const;
    // The model's unit of that quantity; empty without UnitIds.
    CString UnitName(const char* quantity) const;
    // The rows a dialog's OnAccept reports by: "Member 12".
    static CString RowName(const char* kind, int32_t id);
};

// Columns beyond those of RecordTableBuilder, on the table just added to a form.
DialogTable& LastTable(DialogForm& form);

template <class T>
void AddColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label, DialogField::Kind kind,
               std::function<CString(const T&)> get, std::function<bool(T&, const CString&, CString*)> set)
{
    std::vector<T>* p = &rows;
    DialogTable::Column c {std::move(name), std::move(label), kind, {}, nullptr, nullptr, false, nullptr};
    c.get = [p, get](size_t r) { return get((*p)[r]); };
    c.set = [p, set](size_t r, const CString& text, CString* error) { return set((*p)[r], text, error); };
    c.blank = [get] { return get(T {}); };
    table.columns.push_back(std::move(c));
}

template <class T>
void AddTextColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label, std::string T::*member)
{
    AddColumn<T>(
        table, rows, std::move(name), std::move(label), DialogField::Kind::Text,
        [member](const T& r) { return CString(r.*member); },
        [member](T& r, const CString& text, CString*) {
            CString t = text;
            t.Trim();
            r.*member = t.str();
            return true;
        });
}

// One entry of an int array member, such as the k-th node of an element.
template <class T, std::size_t N>
void AddIntEntryColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label,
                       int32_t (T::*member)[N], std::size_t k)
{
    AddColumn<T>(
        table, rows, std::move(name), std::move(label), DialogField::Kind::Integer,
        [member, k](const T& r) { return DialogValueText(static_cast<int>((r.*member)[k])); },
        [member, k](T& r, const CString& text, CString* error) {
            int v = 0;
            if (!DialogParseInt(text, v)) {
                if (error)
                    *error = "not a whole number: " + text;
                return false;
            }
            (r.*member)[k] = v;
            return true;
        });
}

// An angle kept in radians, shown and typed in degrees.
template <class T>
void AddDegreesColumn(DialogTable& table, std::vector<T>& rows, std::string name, CString label, double T::*radians)
{
    constexpr double degreesPerRadian = 57.29577951308232;
    AddColumn<T>(
        table, rows, std::move(name), std::move(label), DialogField::Kind::Real,
        [radians](const T& r) { return DialogValueText(r.*radians * degreesPerRadian); },
        [radians](T& r, const CString& text, CString* error) {
            double v = 0;
            if (!DialogParseReal(text, v)) {
                if (error)
                    *error = "not a number: " + text;
                return false;
            }
            r.*radians = v / degreesPerRadian;
            return true;
        });
}

// A new row's id: the id of the row above plus one, and at least `floor`. The node, element and
// load-case tables pass the largest id they opened with plus one, so that a deleted record's
// id is not given again while its loads and attributes are still about. Other cells of the
// new row are left to `fill`.
std::function<void(DialogTableRows&, size_t)> NextIdOnNewRow(
    int32_t floor = 1, std::function<void(DialogTableRows&, size_t, int32_t)> fill = {});

// The largest id of a list, 0 when empty.
template <class T>
int32_t LargestId(const std::vector<T>& rows)
{
    int32_t largest = 0;
    for (const T& r : rows)
        largest = std::max(largest, r.Id);
    return largest;
}

// True when `id` is a record of the id-sorted list.
template <class T>
bool HasRecordId(const std::vector<T>& rows, int32_t id)
{
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const T& r, int32_t v) { return r.Id < v; });
    return it != rows.end() && it->Id == id;
}

// The checks of an element table on OK: every node of an element exists and none repeats; a
// property number lies in 1..count. False with the reason naming the first faulty row.
template <class T>
bool CheckElementNodes(const std::vector<T>& rows, const std::vector<pqNd>& nodes, const char* kind, CString* reason)
{
    for (const T& r : rows)
        for (int k = 0; k < T::NodeCount; ++k) {
            CString why;
            if (!HasRecordId(nodes, r.Nodes[k]))
                why.Format("%s %d: node %d does not exist.", kind, r.Id, r.Nodes[k]);
            for (int j = 0; j < k && why.IsEmpty(); ++j)
                if (r.Nodes[j] == r.Nodes[k])
                    why.Format("%s %d: node %d is used twice.", kind, r.Id, r.Nodes[k]);
            if (!why.IsEmpty()) {
                if (reason)
                    *reason = why;
                return false;
            }
        }
    return true;
}

bool CheckPropertyNumber(int32_t number, std::size_t count, const char* kind, int32_t id, const char* property,
                         CString* reason);

// A property table (materials, sections, thicknesses): besides the rows, the current property
// number and the choice to give it to the selected elements on OK.
class CPropertyTableDlg : public CDataTableDlg {
public:
    using CDataTableDlg::CDataTableDlg;

    int CurrentNumber = 1;      // 1-based, in and out
    int AssignToSelection = 0;  // out

protected:
    // Fills a new row: the next id, a name "<kind> <id>" and the new-record values.
    std::function<void(DialogTableRows&, size_t)> NewPropertyRow(
        const char* kind, std::vector<std::pair<std::string, CString>> values) const;
    // The current number and the assign choice (shown only while the model is locked).
    void AddCurrentFields(DialogForm& form, const char* kind);
    // With the assign choice set, the current number must name a row.
    bool CheckCurrent(std::size_t count, const char* kind, CString* reason) const;
};
