#pragma once
// Select by IDs, Select by Coordinates and the two freeze-all-except dialogs. SelectOperation
// is 0 select, 1 unselect, 2 reverse.
#include <cstdint>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqRecords.h"

// "label (unit)" with the model's length unit; the label alone without unit choices.
CString SelectionLengthLabel(const CString& label, const int32_t* unitIds);

// Entity kinds of Select by IDs (2, the Shell3s, has no command).
enum SelectByIdsKind : int { SELECT_IDS_NODES = 0, SELECT_IDS_MEMBERS = 1, SELECT_IDS_SHELL4S = 3, SELECT_IDS_BRICKS = 4 };

class CSelectByIDsDlg : public CDialog {
public:
    CSelectByIDsDlg() : CDialog(0, nullptr) { SetDialogTitle("Select by IDs"); }
    int Kind = SELECT_IDS_NODES;
    int Step = 1;
    int From = 1;
    int To = 1;
    int SelectOperation = 0;
    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
};

class CSelect3dDlg : public CDialog {
public:
    CSelect3dDlg() : CDialog(0, nullptr) { SetDialogTitle("Select by Coordinates"); }
    const int32_t* UnitIds = nullptr;
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0, Z1 = 0, Z2 = 0;
    int SelectOperation = 0;
    int Nodes = 1;
    int Members = 1;
    int Shells = 1;
    int Bricks = 1;
    void DescribeFields(DialogForm& form) override;
};

// Plane: 0 the X-Z plane at y = Coordinate, 1 the Y-Z plane at x, 2 the X-Y plane at z.
class CFreezeAllExeptPlaneDlg : public CDialog {
public:
    CFreezeAllExeptPlaneDlg() : CDialog(0, nullptr) { SetDialogTitle("Freeze All Except Plane"); }
    const int32_t* UnitIds = nullptr;
    double Coordinate = 0;
    int Plane = 0;
    void DescribeFields(DialogForm& form) override;
};

// Level: an index into Levels.
class CFreezeAllExeptLevelDlg : public CDialog {
public:
    CFreezeAllExeptLevelDlg() : CDialog(0, nullptr) { SetDialogTitle("Freeze All Except Level"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqLevel>* Levels = nullptr;
    int Level = 0;
    void DescribeFields(DialogForm& form) override;
};

// Select by Properties. Kinds: 0 member sections, 1 shell thicknesses, 2 materials, 3 member
// orientations (items 1 along X, 2 along Y, 3 along Z), 4 groups, 5 concrete beam criteria,
// 6 concrete column criteria, 7 concrete plate criteria, 8 steel design criteria. Items holds
// the id and label of each entry of the list (the orientations fill their own); Chosen comes
// back in ascending order.
enum SelectPropertyKind : int {
    SELECT_PROPERTY_SECTIONS = 0,
    SELECT_PROPERTY_THICKNESSES = 1,
    SELECT_PROPERTY_MATERIALS = 2,
    SELECT_PROPERTY_ORIENTATIONS = 3,
    SELECT_PROPERTY_GROUPS = 4,
    SELECT_PROPERTY_RC_BEAM = 5,
    SELECT_PROPERTY_RC_COLUMN = 6,
    SELECT_PROPERTY_RC_PLATE = 7,
    SELECT_PROPERTY_STEEL = 8,
};

class CSelectByPropertiesDlg : public CDialog {
public:
    CSelectByPropertiesDlg() : CDialog(0, nullptr) { SetDialogTitle("Select by Properties"); }
    int Kind = SELECT_PROPERTY_SECTIONS;
    std::vector<std::pair<int32_t, CString>> Items;
    std::vector<int32_t> Chosen;
    int SelectOperation = 0;
    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    std::vector<int> m_ticks;
};

// Select by Unity Check Ratios: members whose ratio lies in [Lower, Upper], bounds included.
class CSelectByUnityRatiosDlg : public CDialog {
public:
    CSelectByUnityRatiosDlg() : CDialog(0, nullptr) { SetDialogTitle("Select by Unity Check Ratios"); }
    double Lower = 0.0;
    double Upper = 1.0;
    int SelectOperation = 0;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Elements Connected to Selected Nodes: the kinds to select (non-zero when ticked).
class CSelectElementsByNodesDlg : public CDialog {
public:
    CSelectElementsByNodesDlg() : CDialog(0, nullptr) { SetDialogTitle("Select Elements Connected to Selected Nodes"); }
    int Members = 1;
    int Shell4s = 1;
    int Bricks = 1;
    void DescribeFields(DialogForm& form) override;
};
