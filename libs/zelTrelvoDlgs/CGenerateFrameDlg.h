#pragma once
// Geometry > Generate > Rectangular Frames, and in its grid form Geometry > Drawing Grid: three
// span lists (the list notation of ParseList, as "3@4"), a rotation and an origin. The grid
// form shows no support choice and is titled for the grid.
#include <cstdint>

#include "framework/core/Dialog.h"

class CGenerateFrameDlg : public CDialog {
public:
    explicit CGenerateFrameDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}

    // Mode values.
    enum { MODE_FRAME = 0, MODE_GRID = 1 };
    // Support choices: none, "111000", "111111".
    enum { SUPPORT_NONE = 0, SUPPORT_PINNED = 1, SUPPORT_FIXED = 2 };

    const int32_t* UnitIds = nullptr;
    CString SpansX = "3@5";
    CString SpansY = "3@3";
    CString SpansZ;
    double Origin[3] = {};
    double Angle = 0.0;                    // degrees
    int Axis = 2;                          // the rotation axis code of the geometry helpers
    int Supports = SUPPORT_NONE;           // frame form only
    int Mode = MODE_FRAME;

    CString GetDialogTitle() const override;
    void DescribeFields(DialogForm& form) override;
};
