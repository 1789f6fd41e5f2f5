/*
 * Builds a caption with its units in brackets from the model's unit ids, or hands back the plain
 * caption.
 */
#include "libs/zelTrelvoDlgs/UnitLabels.h"

#include "libs/zelTools/pqUnitTables.h"

CString UnitLabel(const CString& label, const int32_t* unitIds, std::initializer_list<int> slots)
{
    if (!unitIds)
        return label;
    CString units;
    for (int slot : slots) {
        const int32_t id = slot >= 0 && slot < UNIT_SLOT_COUNT ? unitIds[slot] : -1;
        // One unknown unit drops the whole bracket, even when earlier slots gave a name.
        if (id < 0 || id >= UNIT_COUNT)
            return label;
        units += CString(units.IsEmpty() ? "" : " or ") + UnitNameTable[id];
    }
    return units.IsEmpty() ? label : label + " (" + units + ")";
}
