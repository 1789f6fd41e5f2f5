#pragma once
// Concrete Design > Diagrams > RC Member Envelope Diagram: the concrete design envelope of the
// members (moments, shears or required reinforcement) in place of the force diagrams.
#include <vector>

#include "framework/core/Dialog.h"

class CBeamEnvelopDiagramDlg : public CDialog {
public:
    explicit CBeamEnvelopDiagramDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("RC Member Envelope Diagram");
    }

    // Choice texts the program hands over, in the order of the values they stand for.
    std::vector<CString> Items;
    std::vector<CString> Scopes;

    int ShowUnits = 0;
    int ShowValues = 1;
    int Scope = 0;
    int CentreEndValues = 1;
    int Item = 0;
    int SizeSlider = 50;  // 0 to 100

    void DescribeFields(DialogForm& form) override;
};
