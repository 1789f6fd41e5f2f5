/*
 * Converts a value between two units of one quantity and keeps the answer, or the reason there is
 * none, in Result. The fields call Convert on each edit; it checks the ids and leaves the
 * arithmetic to ConvertValue.
 */
#include "libs/zelTrelvoDlgs/CUnitConversionDlg.h"

#include <cstdio>

#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTools/pqRecordText.h"

namespace {

// A block covers Count ids from First on: First 10 and Count 3 hold 10 to 12. An id in no block
// gives -1.
int BlockOf(int id)
{
    for (int b = 0; b < UNIT_BLOCK_COUNT; ++b)
        if (id >= UnitBlockTable[b].First && id < UnitBlockTable[b].First + UnitBlockTable[b].Count)
            return b;
    return -1;
}

// Every unit with its quantity: "kN (force)".
std::vector<CString> UnitChoices()
{
    // Every id is listed in order, so a position in the list is itself the unit id.
    std::vector<CString> out;
    for (int id = 0; id < UNIT_COUNT; ++id) {
        const int block = BlockOf(id);
        out.push_back(CString(UnitNameTable[id]) + " (" + (block >= 0 ? UnitBlockTable[block].Quantity : "") + ")");
    }
    return out;
}

}  // namespace

CUnitConversionDlg::CUnitConversionDlg(CWnd* parent) : CDialog(0, parent)
{
    SetDialogTitle("Unit Conversion");
    Convert();
}

bool CUnitConversionDlg::ConvertValue(double value, int fromId, int toId, double& out)
{
    const int block = BlockOf(fromId);
    // The test for a negative block is needed because two unknown ids would both give -1 and seem
    // to match.
    if (block < 0 || block != BlockOf(toId))
        return false;
    // 100 C becomes 100 * 1.8 + 32 = 212 F. Any id of this block other than its first is treated
    // as Celsius.
    if (block == UNIT_BLOCK_TEMPERATURE) {
        // Readings, not differences: through Fahrenheit, the block's base.
        const double fahrenheit = fromId == UnitBlockTable[block].First ? value : value * 1.8 + 32.0;
        out = toId == UnitBlockTable[block].First ? fahrenheit : (fahrenheit - 32.0) / 1.8;
        return true;
    }
    // With factors 12 and 1, a value of 2 becomes 24.
    out = value * UnitConversionFactors[fromId] / UnitConversionFactors[toId];
    return true;
}

bool CUnitConversionDlg::Convert()
{
    double out = 0;
    const bool known = FromUnit >= 0 && FromUnit < UNIT_COUNT && ToUnit >= 0 && ToUnit < UNIT_COUNT;
    // The range test comes first because both ids index the tables.
    if (!known || !ConvertValue(Value, FromUnit, ToUnit, out)) {
        Result = known ? CString(UnitNameTable[FromUnit]) + " and " + UnitNameTable[ToUnit] +
                             " measure different quantities."
                       : CString("Choose two units.");
        return false;
    }
    Result = CString(pqFormatDouble10(out)) + " " + UnitNameTable[ToUnit];
    return true;
}

void CUnitConversionDlg::DescribeFields(DialogForm& form)
{
    // The callback keeps this, so the dialog must outlive the form.
    auto update = [this] { Convert(); };
    Convert();
    form.SetButtons(DialogForm::Buttons::Close);
    form.AddReal("Value", "Value", Value).onChange = update;
    form.AddChoice("FromUnit", "From", FromUnit, UnitChoices()).onChange = update;
    form.AddChoice("ToUnit", "To", ToUnit, UnitChoices()).onChange = update;
    form.AddText("Result", "Result", Result).readOnly = true;
}
