#pragma once
// Geometry > Diaphragms: a rigid diaphragm at each selected node in a chosen plane, or the
// choice to draw generic diaphragms over four nodes each.
#include "framework/core/Dialog.h"

class CDiaphragmDlg : public CDialog {
public:
    explicit CDiaphragmDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Diaphragms"); }

    // Plane choices in order; the diaphragm type is the index + 1 (1 XZ, 2 YZ, 3 XY).
    enum Plane { PLANE_XZ = 0, PLANE_YZ = 1, PLANE_XY = 2 };

    int DrawByNodes = 0;   // non-zero: draw diaphragms by picking four nodes
    int Plane = PLANE_XZ;  // the floors' plane of a model with y vertical

    void DescribeFields(DialogForm& form) override;
};
