#pragma once
// File > Import from DXF: the length unit the drawing was made in and where it goes in the
// model.
#include <cstdint>

#include "framework/core/Dialog.h"

class CImportDXFDlg : public CDialog {
public:
    explicit CImportDXFDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Import from DXF"); }
    // The model's unit choices: the offsets are in its length unit (slot 0), which the unit
    // choice also starts at.
    const int32_t* UnitIds = nullptr;
    // The drawing's length unit, an index into in, ft, mm, cm, m; 5 for OtherUnitName.
    int FileUnit = 0;
    // The unit the drawing's header names, the same way; -1 when it names none. The unit
    // choice starts at it, else at the model's length unit.
    int DrawingUnit = -1;
    // A unit the header names that is none of the five ("dm", "yd"): DrawingUnit 5, offered as
    // a sixth choice, so that the drawing is not read in a unit it was not made in.
    CString OtherUnitName;
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    BOOL OnInitDialog() override;
    void DescribeFields(DialogForm& form) override;

private:
    int UnitChoiceCount() const;
    bool m_unitSet = false;
};
