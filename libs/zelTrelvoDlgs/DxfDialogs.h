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
    // The drawing's length unit, an index into in, ft, mm, cm, m.
    int FileUnit = 0;
    // The unit the drawing's header names, the same way; -1 when it names none. The unit
    // choice starts at it, else at the model's length unit.
    int DrawingUnit = -1;
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    BOOL OnInitDialog() override;
    void DescribeFields(DialogForm& form) override;

private:
    bool m_unitSet = false;
};
