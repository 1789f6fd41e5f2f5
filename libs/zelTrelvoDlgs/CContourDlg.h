#pragma once
// View > Result Diagrams > Contour Diagram: which plate or brick result of which load
// combination colours the elements, and how.
#include <vector>

#include "framework/core/Dialog.h"

class CContourDlg : public CDialog {
public:
    explicit CContourDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Contour Diagram"); }

    // Choice texts the program hands over: the load combinations, the result quantities,
    // the display modes and the sign modes, each in the order of the values they stand for.
    std::vector<CString> Combinations;
    std::vector<CString> Components;
    std::vector<CString> DisplayModes;
    std::vector<CString> SignModes;

    int Combination = 0;
    int DisplayMode = 0;
    int Component = 0;
    int SelectedOnly = 0;
    int ColourOption = 0;  // 0 blue (low) to red (high), 1 reversed
    int EightColours = 1;  // 8 colour bands, else 16
    int SignMode = 0;
    int Layer = 0;  // 0 top, 1 bottom

    void DescribeFields(DialogForm& form) override;
};
