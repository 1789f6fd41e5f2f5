#pragma once
// Edit > Duplicate, Edit > Array and Edit > Mirror: where the copies of the selection go,
// whether its loads go with it and whether coincident nodes and elements merge afterwards.
#include <cstdint>

#include "framework/core/Dialog.h"

class CCopyDlg : public CDialog {
public:
    explicit CCopyDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Duplicate"); }
    const int32_t* UnitIds = nullptr;
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    int CopyLoads = 0;
    int Merge = 1;
    void DescribeFields(DialogForm& form) override;
};

class CArrayDlg : public CDialog {
public:
    explicit CArrayDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Array"); }
    static constexpr int MaxCopies = 10000;
    const int32_t* UnitIds = nullptr;
    int Copies = 1;
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;   // between neighbouring copies
    int CopyLoads = 0;
    int Merge = 1;
    void DescribeFields(DialogForm& form) override;
};

class CMirrorDlg : public CDialog {
public:
    explicit CMirrorDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Mirror"); }
    const int32_t* UnitIds = nullptr;
    int Plane = 1;                         // 0 the plane z = c, 1 x = c, 2 y = c
    double C = 0.0;
    int CopyLoads = 0;
    int Merge = 1;
    void DescribeFields(DialogForm& form) override;
};
