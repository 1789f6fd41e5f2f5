#pragma once
// View > Result Diagrams > Mode Shape: one mode of the frequency analysis drawn as the
// model's deformed shape.
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqResultRecords.h"

class CModeShapeDlg : public CDialog {
public:
    explicit CModeShapeDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Mode Shape"); }

    // The frequency results, one per mode; the choice shows each mode's frequency and period.
    const std::vector<pqEigenResult>* EigenResults = nullptr;

    int Mode = 0;  // index into EigenResults
    double Scale = 0;
    int HideUndeformedShadow = 0;
    int HideMemberLines = 0;

    void DescribeFields(DialogForm& form) override;
};
