#pragma once
// Edit > Move, Edit > Scale and Edit > Switch Coordinates: what happens to the selected nodes.
// The Scale dialog's Pick button closes it with IDPICKPOINT, so that a node can be clicked as
// the centre.
#include <cstdint>

#include "framework/core/Dialog.h"
#include "libs/zelTrelvoDlgs/PickPointDlg.h"

class CMoveDlg : public CDialog {
public:
    explicit CMoveDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Move"); }
    const int32_t* UnitIds = nullptr;
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    int Merge = 1;
    void DescribeFields(DialogForm& form) override;
};

class CScaleCoordinateDlg : public CDialog {
public:
    explicit CScaleCoordinateDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Scale"); }
    const int32_t* UnitIds = nullptr;
    double Point[3] = {};                  // the centre
    double Factor[3] = {1.0, 1.0, 1.0};    // along x, y, z; 0 or below flattens or mirrors
    void DescribeFields(DialogForm& form) override;
};

class CSwitchCoordintesDlg : public CDialog {
public:
    explicit CSwitchCoordintesDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Switch Coordinates");
    }
    // Choices: 0 x = z, z = x; 1 x = z, z = -x; 2 y = z, z = y; 3 y = z, z = -y.
    int Switch = 0;
    void DescribeFields(DialogForm& form) override;
};
