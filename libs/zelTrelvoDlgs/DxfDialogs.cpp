/*
 * Offers the drawing's length unit and the insertion offsets. OnInitDialog picks the starting unit
 * from the drawing's header or else the model, and DescribeFields lists the units and labels the
 * offsets in the model's own.
 */
#include "libs/zelTrelvoDlgs/DxfDialogs.h"

#include "libs/zelTools/pqUnitTables.h"

namespace {

constexpr int LengthUnitCount = 5;

CString LengthUnitName(const int32_t* unitIds)
{
    const int id = unitIds ? unitIds[0] : 0;
    return (id >= 0 && id < LengthUnitCount) ? CString(UnitNameTable[id]) : CString("in");
}

}  // namespace

int CImportDXFDlg::UnitChoiceCount() const
{
    // The sixth choice exists only with a name for it; this count also keeps units[DrawingUnit]
    // within the list.
    return OtherUnitName.IsEmpty() ? LengthUnitCount : LengthUnitCount + 1;
}

BOOL CImportDXFDlg::OnInitDialog()
{
    // A drawing that names its unit is in it; one that does not is most often in the model's.
    if (!m_unitSet && DrawingUnit >= 0 && DrawingUnit < UnitChoiceCount())
        FileUnit = DrawingUnit;
    else if (!m_unitSet && UnitIds && UnitIds[0] >= 0 && UnitIds[0] < LengthUnitCount)
        FileUnit = UnitIds[0];
    // Set after the first opening, so showing the same dialog again keeps the unit the user chose.
    m_unitSet = true;
    return TRUE;
}

void CImportDXFDlg::DescribeFields(DialogForm& form)
{
    std::vector<CString> units;
    for (int i = 0; i < LengthUnitCount; ++i)
        units.emplace_back(UnitNameTable[i]);
    if (!OtherUnitName.IsEmpty())
        units.push_back(OtherUnitName);
    CString label = "Length unit of the DXF file";
    if (DrawingUnit >= 0 && DrawingUnit < UnitChoiceCount())
        label += " (its header names " + units[DrawingUnit] + ")";
    form.AddChoice("FileUnit", label, FileUnit, units);
    const CString unit = LengthUnitName(UnitIds);
    form.AddReal("Dx", "Offset along X (" + unit + ")", Dx);
    form.AddReal("Dy", "Offset along Y (" + unit + ")", Dy);
    form.AddReal("Dz", "Offset along Z (" + unit + ")", Dz);
}
