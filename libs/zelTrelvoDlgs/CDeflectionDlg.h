#pragma once
// View > Result Diagrams > Deflection Diagram: the model drawn deflected under one load
// combination, and how.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"

class CDeflectionDlg : public CDialog {
public:
    explicit CDeflectionDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Deflection Diagram"); }

    const int32_t* UnitIds = nullptr;
    std::vector<CString> Combinations;  // choice texts, in combination order

    double Scale = 0;  // 0 draws the model undeformed
    int ShowValue = 0;
    int ShowUnit = 0;
    int Curve = 0;  // 0 straight between the nodes, 1 the resultant, 2 local y, 3 local z
    int HideUndeformedShadow = 0;
    int HideMemberLines = 0;
    int Combination = 0;

    void DescribeFields(DialogForm& form) override;
};
