#pragma once
// Geometry > Generate: cylindrical frames, arc members, rectangular Shell4 fields and
// non-prismatic members (the rectangular frames have CGenerateFrameDlg.h). Span lists are
// texts in the list notation of ParseList ("3@4"); the generated structure is turned by an
// angle about an axis (0 X, 1 Y, 2 Z) and moved to an origin.
#include <cstdint>

#include "framework/core/Dialog.h"

// The rotation and origin every generator's placement takes.
struct GeneratePlacementFields {
    double Origin[3] = {};
    double Angle = 0.0;                    // degrees
    int Axis = 2;
    void Describe(DialogForm& form);
};

class CGenerateCylindricalFrameDlg : public CDialog {
public:
    explicit CGenerateCylindricalFrameDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Cylindrical Frames");
    }
    const int32_t* UnitIds = nullptr;
    CString Radii = "0 5 10";              // ring radii
    CString Angles = "0 90 180 270";       // degrees, from +X towards +Z
    CString LevelSpans = "3@3";            // storey heights
    int Closed = 1;                        // 1: the rings close back to the first angle
    int Supports = 0;                      // 0 none, 1 "111000", 2 "111111"
    GeneratePlacementFields Placement;
    void DescribeFields(DialogForm& form) override;
};

class CGenerateCircularBeamsDlg : public CDialog {
public:
    explicit CGenerateCircularBeamsDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Arc Members"); }
    const int32_t* UnitIds = nullptr;
    double Radius = 10.0;
    double StartAngle = 0.0;               // degrees, from +X towards +Y
    double EndAngle = 90.0;
    int Count = 8;
    GeneratePlacementFields Placement;
    void DescribeFields(DialogForm& form) override;
};

class CGenerateShellRectangleDlg : public CDialog {
public:
    explicit CGenerateShellRectangleDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Rectangular Shell4s");
    }
    const int32_t* UnitIds = nullptr;
    CString SpansX = "4@1";
    CString SpansY = "4@1";
    GeneratePlacementFields Placement;
    void DescribeFields(DialogForm& form) override;
};

class CGenerateNonPrismaticDlg : public CDialog {
public:
    explicit CGenerateNonPrismaticDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Non-Prismatic Members");
    }
    // Haunch shapes.
    enum { HAUNCH_LINEAR = 0, HAUNCH_PARABOLIC = 1, HAUNCH_STRAIGHT = 2 };
    const int32_t* UnitIds = nullptr;
    CString Lengths = "5@1";               // segment lengths, in proportion
    int Shape = HAUNCH_LINEAR;
    double StartDepth = 2.0;               // c
    double MiddleDepth = 1.0;              // d
    double EndDepth = 2.0;                 // e
    double StartHaunch = 0.2;              // rs: fraction of the length
    double EndHaunch = 0.2;                // re
    double Width = 0.5;                    // w
    void DescribeFields(DialogForm& form) override;
    // Refuses depths or width not above 0 (the haunch law divides by d), negative haunches and
    // haunches that together pass the length.
    bool OnAccept(CString* reason) override;
};
