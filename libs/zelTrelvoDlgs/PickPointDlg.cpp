#include "libs/zelTrelvoDlgs/PickPointDlg.h"

#include <cmath>

#include "libs/zelTools/pqUnitTables.h"

namespace {

CString LengthUnit(const int32_t* unitIds)
{
    if (!unitIds)
        return CString();
    const int32_t id = unitIds[0];  // the length slot
    return id >= 0 && id < UNIT_COUNT ? CString(UnitNameTable[id]) : CString();
}

}  // namespace

void CPickPointDlg::AddPointFields(DialogForm& form, const CString& what)
{
    const CString unit = LengthUnit(UnitIds);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        CString label = what + " " + axes[i];
        if (!unit.IsEmpty())
            label += " (" + unit + ")";
        form.AddReal(std::string("Point") + axes[i], label, Point[i]);
    }
    form.AddResultButton(IDPICKPOINT, "&Pick <");
}

bool CPickPointDlg::PointIsFinite(CString* reason) const
{
    for (double v : Point)
        if (!std::isfinite(v)) {
            if (reason)
                *reason = "The point's coordinates must be finite numbers.";
            return false;
        }
    return true;
}
