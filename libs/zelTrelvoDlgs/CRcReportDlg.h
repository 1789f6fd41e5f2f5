#pragma once
// Concrete Design > RC Report: which concrete member pages to print.
#include "framework/core/Dialog.h"

class CRcReportDlg : public CDialog {
public:
    explicit CRcReportDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("RC Report"); }

    bool BeamFlexure = true;
    bool Columns = true;
    bool BeamShear = true;
    bool SelectedOnly = false;

    void DescribeFields(DialogForm& form) override;
};
