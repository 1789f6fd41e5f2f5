#pragma once
// View > Render > Render Options: members, shells and bricks drawn as lit solids, how much of
// each is drawn (in percent; 0 keeps that kind as lines), shell thickness and transparency.
#include "framework/core/Dialog.h"

class CRenderDlg : public CDialog {
public:
    explicit CRenderDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Render Options"); }

    int RenderOn = 0;
    double MemberPercent = 0;
    double ShellPercent = 0;
    double BrickPercent = 0;
    int ShellThickness = 0;
    int MemberTransparency = 0;  // percent
    int ShellTransparency = 0;
    int BrickTransparency = 0;

    void DescribeFields(DialogForm& form) override;
};
