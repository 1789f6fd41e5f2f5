/*
 * Edits units, precisions and options per quantity. The form works with a unit's position in its
 * quantity's block, and OnAccept turns that back into an id, using the copy taken by
 * DescribeFields to tell what changed.
 */
#include "libs/zelTrelvoDlgs/CUnitsDlg.h"

namespace {

const UnitBlockRow& BlockOf(int slot)
{
    return UnitBlockTable[QuantityNameTable[slot].Block];
}

std::vector<CString> UnitChoices(int slot)
{
    const UnitBlockRow& block = BlockOf(slot);
    std::vector<CString> names;
    for (int i = 0; i < block.Count; ++i)
        names.push_back(UnitNameTable[block.First + i]);
    return names;
}

}  // namespace

void CUnitsDlg::DescribeFields(DialogForm& form)
{
    // Taken before the form can edit Units, whose precisions and options are bound directly.
    m_original = Units;
    for (int j = 0; j < UnitSlotCount; ++j) {
        const UnitBlockRow& block = BlockOf(j);
        int id = Units.UnitIds[j];
        if (id < block.First || id >= block.First + block.Count)
            id = QuantityNameTable[j].DefaultUnitId;  // a unit of another quantity cannot be shown
        // In a block starting at 20, id 22 is position 2.
        m_unit[j] = id - block.First;
        const std::string row = std::to_string(j);
        const CString quantity = QuantityNameTable[j].Name;
        form.AddChoice("Unit" + row, quantity, m_unit[j], UnitChoices(j));
        form.AddChoice("Prec" + row, quantity + " precision", Units.UnitPrecisions[j], PrecisionNames);
        form.AddCheck("Option" + row, quantity + " option", Units.UnitOptions[j]);
    }
    form.AddCheck("SaveAsDefault", "Save as default units and precisions", SaveAsDefault);
}

bool CUnitsDlg::OnAccept(CString* reason)
{
    pqUnit edited = Units;
    for (int j = 0; j < UnitSlotCount; ++j)
        edited.UnitIds[j] = BlockOf(j).First + m_unit[j];
    // An unchanged row keeps its id as it came, even one the dialog could not show.
    for (int j = 0; j < UnitSlotCount; ++j) {
        // Repeats the position DescribeFields showed. If id 30 was foreign and the default was
        // shown at position 1, a row still at 1 gets 30 back.
        const int shown = m_original.UnitIds[j] >= BlockOf(j).First
                                  && m_original.UnitIds[j] < BlockOf(j).First + BlockOf(j).Count
                              ? m_original.UnitIds[j] - BlockOf(j).First
                              : QuantityNameTable[j].DefaultUnitId - BlockOf(j).First;
        if (m_unit[j] == shown)
            edited.UnitIds[j] = m_original.UnitIds[j];
    }
    // This follows the restoring of unchanged ids, so a foreign id alone does not count as a
    // change to a locked model.
    if (ModelLocked) {
        for (int j = 0; j < UnitSlotCount; ++j)
            if (edited.UnitIds[j] != m_original.UnitIds[j] || edited.UnitOptions[j] != m_original.UnitOptions[j]) {
                if (reason)
                    *reason = "The model is locked: only the precisions can change.";
                return false;
            }
    }
    // The new unit ids reach Units only here, after the locked check has passed.
    Units = edited;
    return true;
}
