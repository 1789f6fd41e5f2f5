#pragma once
// View > Result Diagrams > Shear & Moment Diagram: the member force or moment diagram of one
// load combination. Apply shows the values in the view at once through the view's callback;
// the view takes them back when the dialog is then cancelled.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/Dialog.h"

class CShearMomentDlg : public CDialog {
public:
    // The view's apply step: the five diagram options, the combination and the scope.
    using ApplyFunction = std::function<int(int component, int showUnits, int showValues, int centreEndValues,
                                            int sizeSlider, int combination, int scope)>;

    explicit CShearMomentDlg(CWnd* view = nullptr, ApplyFunction apply = {})
        : CDialog(0, view), View(view), Apply(std::move(apply))
    {
        SetDialogTitle("Shear & Moment Diagram");
    }

    CWnd* View = nullptr;
    ApplyFunction Apply;
    const int32_t* UnitIds = nullptr;
    // Choice texts the program hands over, in the order of the values they stand for.
    std::vector<CString> Combinations;
    std::vector<CString> Components;  // Vx, Vy, Vz, Mx, My, Mz
    std::vector<CString> Scopes;

    int Combination = 0;
    int Component = 5;
    int ShowUnits = 0;
    int ShowValues = 1;
    int CentreEndValues = 1;
    int SizeSlider = 50;  // 0 to 100
    int Scope = 0;

    // True once Apply has run: a cancel must then put the view's settings back.
    bool Applied = false;

    void DescribeFields(DialogForm& form) override;
    void OnApply() override;
};
