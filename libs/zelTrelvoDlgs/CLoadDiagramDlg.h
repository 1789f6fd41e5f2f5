#pragma once
// View > Load Diagram: which load cases and kinds of loads a view draws, and how. Its Apply
// button hands the values to the view at once; the command puts the view's settings back when
// the dialog is cancelled after an apply.
#include <functional>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqLoadRecords.h"

class CLoadDiagramDlg : public CDialog {
public:
    CLoadDiagramDlg() : CDialog(0, nullptr) { SetDialogTitle("Load Diagram"); }

    struct CaseRow {
        CString Label;
        int Shown = 0;
    };
    // The kinds in their fixed order: nodal loads, point loads, line loads, surface loads,
    // masses, area loads, thermal loads.
    static constexpr int KindCount = 7;

    CWnd* View = nullptr;
    // Called by Apply with the values as they stand; returns 1.
    std::function<int(const CLoadDiagramDlg&)> ApplyCallback;
    const std::vector<pqLoadCase>* LoadCases = nullptr;
    const std::vector<pqLoadComb>* LoadCombinations = nullptr;

    std::vector<CaseRow> Cases;  // one per load case
    int ShowLoadUnits = 0;
    int ShowLoadValues = 1;
    int LineLoadStyle = 2;  // 0 outline, 1 with shafts, 2 full arrows
    int LoadTransparency = 0;
    int AreaLoadTransparency = 20;
    int LoadSizeSlider = 50;
    double LoadScalePercent = 98.0;  // area loads drawn at this percentage of their area
    int KindShown[KindCount] = {1, 1, 1, 1, 1, 1, 1};

    // Set once Apply was used.
    bool Applied = false;

    void DescribeFields(DialogForm& form) override;
    void OnApply() override;
};
