#pragma once
// Values the Edit and Geometry menus write into the selected elements (local angle,
// tension/compression only, cracking factor, self-weight exclusion, activation), the Comment
// placed in the model and the Vertical Axis setting.
#include <cstdint>

#include "framework/core/Dialog.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CLocalAngleDlg : public CDialog {
public:
    CLocalAngleDlg() : CDialog(0, nullptr) { SetDialogTitle("Element Local Angles"); }
    int32_t Members = 1;
    int32_t Shells = 1;
    double Angle = 0.0;  // degrees
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Choices in the order of the member's nonlinear type codes: 0 linear, 1 tension only,
// 2 compression only.
class CTensionCompressionOnlyDlg : public CDialog {
public:
    CTensionCompressionOnlyDlg() : CDialog(0, nullptr) { SetDialogTitle("Tension/Compression Only"); }
    int32_t NonlinearType = 1;
    void DescribeFields(DialogForm& form) override;
};

class CElementCrackingFactorDlg : public CDialog {
public:
    CElementCrackingFactorDlg() : CDialog(0, nullptr) { SetDialogTitle("Cracking Factors"); }
    double Factor = 1.0;  // multiplies the bending stiffness
    int32_t Members = 1;
    int32_t Shells = 1;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The kinds to change and the one value they get.
class CElementKindsDlg : public CDialog {
public:
    int32_t Members = 1;
    int32_t Shell4s = 1;
    int32_t Bricks = 1;
    int32_t Value = 1;

protected:
    void AddKinds(DialogForm& form);
};

// Value: 1 the self weight is left out, 0 it counts.
class CElementSelfWeightDlg : public CElementKindsDlg {
public:
    CElementSelfWeightDlg() { SetDialogTitle("Self Weight Exclusion"); }
    void DescribeFields(DialogForm& form) override;
};

// Value: 1 inactive, 0 active.
class CElementActivationDlg : public CElementKindsDlg {
public:
    CElementActivationDlg() { SetDialogTitle("Element Activation"); }
    void DescribeFields(DialogForm& form) override;
};

// One comment: its text, position and placement (0 the text starts at the point, 1 it ends
// there, 2 it is centred on it).
class CCommentDlg : public CDataTableDlg {
public:
    static constexpr int MaxTextLength = 255;
    CCommentDlg() : CDataTableDlg("Comment") { }
    double X = 0.0, Y = 0.0, Z = 0.0;
    int32_t Alignment = 0;
    CString Text;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CVerticalAxisDlg : public CDialog {
public:
    CVerticalAxisDlg() : CDialog(0, nullptr) { SetDialogTitle("Vertical Axis"); }
    int32_t Axis = 0;           // 0 the y axis is vertical, 1 the z axis
    int32_t SaveAsDefault = 0;  // also for new models
    void DescribeFields(DialogForm& form) override;
};
