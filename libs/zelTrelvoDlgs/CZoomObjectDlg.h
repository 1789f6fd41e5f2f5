#pragma once
// View > Zoom > Object: the kind and id of the node or element to bring into view.
#include "framework/core/Dialog.h"

class CZoomObjectDlg : public CDialog {
public:
    explicit CZoomObjectDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Zoom Object"); }

    enum ObjectKind { Node = 0, Member = 1, Shell4 = 2, Brick = 3 };
    int Kind = Node;
    int Id = 1;

    void DescribeFields(DialogForm& form) override;
};
