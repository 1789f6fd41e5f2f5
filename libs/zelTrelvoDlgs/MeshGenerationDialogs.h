#pragma once
// Geometry > Auto-Mesh Shell4s > Generate Mesh (the mesh library's limits and the named
// selection the mesh joins) and the two disk and annulus generators of Geometry > Generate.
#include <cstdint>

#include "framework/core/Dialog.h"
#include "libs/zelTrelvoDlgs/GenerateDialogs.h"

// OK only stores the limits and the name; "Generate" (GenerateResult) stores them and meshes.
class CMeshGenerationDlg : public CDialog {
public:
    static constexpr int GenerateResult = 4;

    explicit CMeshGenerationDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Generate Mesh"); }
    int MaxSubregions = 200;
    int MaxCurvesPerTree = 150;
    int MaxPointsPerTree = 150;
    int MaxGlobalNodes = 1000000;          // nodes and elements of the whole mesh
    CString SelectionName;                 // empty: the mesh joins no named selection
    void DescribeFields(DialogForm& form) override;
    // Refuses a limit that is not positive and a name over 127 characters.
    bool OnAccept(CString* reason) override;
};

// A disk of Shell4s meshed by the mesh library about a centre point.
class CGenerateShellCircularDlg : public CDialog {
public:
    explicit CGenerateShellCircularDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Circular Shell4s");
    }
    const int32_t* UnitIds = nullptr;
    double Radius = 10.0;
    int Divisions = 16;                    // around the circumference
    int Supports = 0;                      // rim supports: 1 "111001", 2 "111111", else none
    GeneratePlacementFields Placement;     // centre, angle in degrees and axis
    void DescribeFields(DialogForm& form) override;
    // Refuses a radius not above 0 and fewer than 3 divisions.
    bool OnAccept(CString* reason) override;
};

// An annulus of Shell4s between two radii: Around divisions about it, Across from ring to ring.
class CGenerateShellAroundRingDlg : public CDialog {
public:
    // More nodes than this are not generated at once.
    static constexpr int64_t MaxNodes = 2000000;

    explicit CGenerateShellAroundRingDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Shell4s Around a Ring");
    }
    const int32_t* UnitIds = nullptr;
    double InnerRadius = 5.0;
    double OuterRadius = 10.0;
    int Around = 24;
    int Across = 4;
    GeneratePlacementFields Placement;
    void DescribeFields(DialogForm& form) override;
    // Refuses an inner radius not above 0 (the shells at the centre would be degenerate: a disk
    // is Circular Shell4s), an outer radius not above the inner, fewer than 3 divisions around
    // or 1 across, and more than MaxNodes nodes.
    bool OnAccept(CString* reason) override;
};
