#pragma once
// Concrete Design > Diagrams > RC Plate Envelope Contour: the plate design envelope (Wood-Armer
// moments or required reinforcement of one layer and direction) as a contour.
#include <vector>

#include "framework/core/Dialog.h"

class CContourEnvelopDlg : public CDialog {
public:
    explicit CContourEnvelopDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("RC Plate Envelope Contour");
    }

    // Choice texts the program hands over, in the order of the values they stand for.
    std::vector<CString> Results;
    std::vector<CString> Layers;
    std::vector<CString> DisplayModes;

    int Result = 0;
    int Layer = 0;
    int DisplayMode = 0;
    int SelectedOnly = 0;
    int ColourOption = 0;
    int EightColours = 1;

    void DescribeFields(DialogForm& form) override;
};
