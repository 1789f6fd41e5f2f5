#pragma once
// Settings > Units & Precisions: for each of the 18 quantities its unit (among the units of
// that quantity), its display precision and its option flag, and the choice to keep the units
// and precisions as the defaults of new models. A locked model may change precisions only.
#include <string>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelFEM/pqUnit.h"

class CUnitsDlg : public CDialog {
public:
    explicit CUnitsDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Units & Precisions"); }

    pqUnit Units;                   // in: the model's; out: the edited record
    int ModelLocked = 0;
    std::vector<CString> PrecisionNames;  // the number formats, by precision index
    int SaveAsDefault = 0;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    pqUnit m_original;
    int m_unit[UnitSlotCount] = {};  // position within the quantity's block of units
};
