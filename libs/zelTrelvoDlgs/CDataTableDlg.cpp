#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

#include "libs/zelTools/pqUnitTables.h"

int CDataTableDlg::DoModal()
{
    const int result = CDialog::DoModal();
    // A locked model's form has no OK: nothing the host says may count as an accepted edit.
    return ModelLocked ? IDCANCEL : result;
}

void CDataTableDlg::FinishTable(DialogForm& form) const
{
    DialogTable& table = LastTable(form);
    table.alternateRows = true;
    table.alternateBackground = AlternateColor;
    if (!ModelLocked)
        return;
    for (DialogTable::Column& c : table.columns)
        c.readOnly = true;
    table.resize = nullptr;
    table.newRow = nullptr;
}

void CDataTableDlg::FinishForm(DialogForm& form) const
{
    if (ModelLocked)
        form.SetButtons(DialogForm::Buttons::Close);
}

CString CDataTableDlg::UnitName(const char* quantity) const
{
    if (!UnitIds)
        return CString();
    for (int slot = 0; slot < UNIT_SLOT_COUNT; ++slot)
        if (CString(QuantityNameTable[slot].Name) == quantity) {
            const int32_t id = UnitIds[slot];
            return id >= 0 && id < UNIT_COUNT ? CString(UnitNameTable[id]) : CString();
        }
    return CString();
}

CString CDataTableDlg::WithUnit(const CString& label, const char* quantity, int power) const
{
    const CString unit = UnitName(quantity);
    if (unit.IsEmpty())
        return label;
    CString text = label + " (" + unit;
    if (power > 1) {
        CString p;
        p.Format("^%d", power);
        text += p;
    }
    return text + ")";
}

CString CDataTableDlg::RowName(const char* kind, int32_t id)
{
    CString text;
    text.Format("%s %d", kind, static_cast<int>(id));
    return text;
}

DialogTable& LastTable(DialogForm& form)
{
    return *form.Fields().back().table;
}

std::function<void(DialogTableRows&, size_t)> NextIdOnNewRow(
    int32_t floor, std::function<void(DialogTableRows&, size_t, int32_t)> fill)
{
    return [floor, fill](DialogTableRows& rows, size_t row) {
        int above = 0;
        if (row > 0)
            DialogParseInt(rows.Cell(row - 1, "Id"), above);
        const int32_t id = std::max<int32_t>(floor, above + 1);
        rows.SetCell(row, "Id", DialogValueText(static_cast<int>(id)));
        if (fill)
            fill(rows, row, id);
    };
}

bool CheckPropertyNumber(int32_t number, std::size_t count, const char* kind, int32_t id, const char* property,
                         CString* reason)
{
    if (number >= 1 && static_cast<std::size_t>(number) <= count)
        return true;
    if (reason) {
        if (count == 0)
            reason->Format("%s %d: there is no %s to use; add one first.", kind, static_cast<int>(id), property);
        else
            reason->Format("%s %d: %s %d does not exist; they are numbered 1 to %d.", kind, static_cast<int>(id),
                           property, static_cast<int>(number), static_cast<int>(count));
    }
    return false;
}

std::function<void(DialogTableRows&, size_t)> CPropertyTableDlg::NewPropertyRow(
    const char* kind, std::vector<std::pair<std::string, CString>> values) const
{
    const std::string prefix = kind;
    return NextIdOnNewRow(1, [prefix, values](DialogTableRows& rows, size_t row, int32_t id) {
        CString name;
        name.Format("%s %d", prefix.c_str(), static_cast<int>(id));
        rows.SetCell(row, "Name", name);
        for (const auto& [column, text] : values)
            rows.SetCell(row, column, text);
    });
}

void CPropertyTableDlg::AddCurrentFields(DialogForm& form, const char* kind)
{
    CString label;
    label.Format("Current %s (number)", kind);
    form.AddInteger("Current", label, CurrentNumber).readOnly = ModelLocked != 0;
    label.Format("Assign the current %s to the selected elements", kind);
    form.AddCheck("AssignToSelection", label, AssignToSelection).readOnly = ModelLocked != 0;
}

bool CPropertyTableDlg::CheckCurrent(std::size_t count, const char* kind, CString* reason) const
{
    if (!AssignToSelection || (CurrentNumber >= 1 && static_cast<std::size_t>(CurrentNumber) <= count))
        return true;
    if (reason) {
        if (count == 0)
            reason->Format("There is no %s to assign.", kind);
        else
            reason->Format("Choose a current %s between 1 and %d to assign it.", kind, static_cast<int>(count));
    }
    return false;
}
