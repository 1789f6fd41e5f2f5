#pragma once
// Edit > Extrude and Edit > Revolve: the sweep settings. Both refuse values the sweep cannot
// use on OK, with the reason, so the model is never touched with them.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"

// Extrude Nodes to Members (mode 0), Members to Shell4s (1) or Shell4s to Bricks (2).
class CExtrudeDlg : public CDialog {
public:
    CExtrudeDlg() : CDialog(0, nullptr) { SetDialogTitle("Extrude"); }

    enum Mode { MODE_NODES = 0, MODE_MEMBERS = 1, MODE_SHELL4S = 2 };
    enum Direction { DIRECTION_X = 0, DIRECTION_Y = 1, DIRECTION_Z = 2 };

    int Mode = MODE_NODES;
    const int32_t* UnitIds = nullptr;   // the length unit of the steps' label
    CString Steps = "1";                // lengths of the layers, as a list ("3@2.5" repeats)
    int Direction = DIRECTION_Z;
    int Merge = 1;                      // merge coincident nodes and elements afterwards
    int DeleteSource = 0;               // modes 1 and 2: remove the swept elements

    // The steps as read from Steps; filled when OK is accepted.
    std::vector<double> StepValues;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Revolve Members to Shell4s (source kind 0) or Shell4s to Bricks (1), about a global axis
// through the origin.
class CRevolveDlg : public CDialog {
public:
    CRevolveDlg() : CDialog(0, nullptr) { SetDialogTitle("Revolve"); }

    enum SourceKind { SOURCE_MEMBERS = 0, SOURCE_SHELL4S = 1 };

    int SourceKind = SOURCE_MEMBERS;
    double Sweep = 360;                 // degrees, right-handed about the axis
    double Segment = 15;                // degrees per segment
    int Axis = 1;                       // 0 X, 1 Y, 2 Z
    int DeleteSource = 0;               // remove the swept elements

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The steps of an extrusion read from a list text; false with the reason when the text holds
// anything but positive finite numbers (the reason quotes what was read).
bool ParseExtrudeSteps(const CString& text, std::vector<double>& steps, CString* reason);
