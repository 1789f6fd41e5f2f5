#pragma once
// Edit > Re-Number: the sort axes of Auto Number All Nodes and the new numbers of Re-Number
// Selected. Both open with their defaults on the handler's stack.
#include <cstdint>

#include "framework/core/Dialog.h"

// Three sort axes, most significant first: 0 x, 1 y, any other value z.
class CAutoRenumberNodeDlg : public CDialog {
public:
    CAutoRenumberNodeDlg() : CDialog(0, nullptr) { SetDialogTitle("Auto Number All Nodes"); }
    int Axis[3] = {0, 1, 2};
    void DescribeFields(DialogForm& form) override;
};

// Kind (set by the command): 0 nodes, 1 members, 2 Shell4s, 3 bricks. Mode 0 adds Offset to
// every selected id; mode 1 numbers them Start, Start + Increment, ... in id order.
class CRenumberDlg : public CDialog {
public:
    CRenumberDlg() : CDialog(0, nullptr) { SetDialogTitle("Re-Number Selected"); }
    int Kind = 0;
    int Mode = 0;
    int Offset = 0;
    int Start = 1;
    int Increment = 1;
    void DescribeFields(DialogForm& form) override;
};
