#pragma once
// The Loads menu's tools on whole load cases: scale one case, copy one case into another, and
// the self-weight (gravity) settings. Each picks load cases by their position in the list.
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqLoadRecords.h"

// Loads > Scale Loads in a Load Case: a case and the factor for every load value in it.
class CScaleCaseLoadDlg : public CDialog {
public:
    explicit CScaleCaseLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Scale Loads in a Load Case");
    }

    const std::vector<pqLoadCase>* LoadCases = nullptr;
    int LoadCase = 0;  // 0-based
    double Factor = 1.0;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Loads > Case-Copy Loads: the source's loads, times the factor, into the target, which may be
// emptied first.
class CCopyCaseLoadDlg : public CDialog {
public:
    explicit CCopyCaseLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Case-Copy Loads"); }

    const std::vector<pqLoadCase>* LoadCases = nullptr;
    int Source = 0;  // 0-based
    int Target = 1;
    double Factor = 1.0;
    int Replace = 0;  // non-zero: the target's own loads go first

    void DescribeFields(DialogForm& form) override;
    // The copy reads the list it appends to when both are one case: refused.
    bool OnAccept(CString* reason) override;
};

// Loads > Self Weights: which case takes the self weight, along which global axis, with which
// multiplier (0: none; -1: the weight acting against the axis).
class CGravityLoadDlg : public CDialog {
public:
    explicit CGravityLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Self Weights"); }

    const std::vector<pqLoadCase>* LoadCases = nullptr;
    int LoadCase = 0;   // 0-based
    int Direction = 1;  // 0 X, 1 Y, 2 Z
    double Factor = 0.0;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
