#pragma once
// Loads > Generate Loads: live-load patterns and moving loads. Each dialog reads the model,
// lets the user set the generation up and, on OK, lists the load cases it will create and asks
// before accepting; the accepted dialog holds them in Generated for the command to add.
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelFEM/LoadCaseGenerators.h"

class CpqStruct;

class CPatternLoadDataDlg : public CDialog {
public:
    explicit CPatternLoadDataDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Pattern Loads");
    }

    const CpqStruct* Model = nullptr;  // its selected members and load lists
    COLORREF AlternateRowColor = 0;
    int LiveCase = 0;                  // 0-based
    int Combination = 0;               // 0: none, else 1 + the combination's index

    GeneratedLoadCases Generated;      // set when accepted

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CMovingLoadDlg : public CDialog {
public:
    explicit CMovingLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Moving Loads"); }

    struct Axle {
        double Distance = 0.0;  // behind the first axle
        double Load = 0.0;      // downwards
    };

    const CpqStruct* Model = nullptr;  // its selected members, nodes, units and load lists
    COLORREF AlternateRowColor = 0;
    std::vector<Axle> Axles;
    double Step = 1.0;
    int StartNode = 0;
    CString Prefix = "MOVING";
    int Reverse = 0;
    int Combination = 0;  // 0: none, else 1 + the combination's index
    double CombinationFactor = 1.0;

    GeneratedLoadCases Generated;  // set when accepted

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
