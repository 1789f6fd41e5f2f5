#pragma once
// The Loads menu's dialogs: the load that the command adds to every selected entity of its
// kind. The codes are those of the load records (libs/zelTools/pqLoadRecords.h): directions
// 0..5 (X, Y, Z, then moments about them), coordinate systems 0 local, 1 global, 2 projected,
// distance types 0 relative, 1 absolute.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqLoadRecords.h"

// The load case the loads go to, an index into LoadCases.
class CSelectionLoadDlg : public CDialog {
public:
    explicit CSelectionLoadDlg(const char* title) : CDialog(0, nullptr) { SetDialogTitle(title); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqLoadCase>* LoadCases = nullptr;
    int LoadCase = 0;

protected:
    void DescribeLoadCase(DialogForm& form);
};

class CNodalLoadDlg : public CSelectionLoadDlg {
public:
    CNodalLoadDlg() : CSelectionLoadDlg("Nodal Loads") { }
    int Direction = DIR_X;
    double Value = 0.0;
    void DescribeFields(DialogForm& form) override;
};

// A mass record per checked direction: translations take TranslationalMass, rotations
// RotationalMass.
class CNodalMassDlg : public CDialog {
public:
    CNodalMassDlg() : CDialog(0, nullptr) { SetDialogTitle("Additional Masses"); }
    const int32_t* UnitIds = nullptr;
    const std::vector<pqNdLoad>* Masses = nullptr;
    int Directions[6] = {};
    double TranslationalMass = 0.0;
    double RotationalMass = 0.0;
    void DescribeFields(DialogForm& form) override;
};

// One point load per distance of the list.
struct PointLoadDistance {
    double Distance = 0.0;
};

class CPtLoadDlg : public CSelectionLoadDlg {
public:
    CPtLoadDlg() : CSelectionLoadDlg("Point Loads") { }
    int CoordSystem = COORD_GLOBAL;
    int DistanceType = DISTANCE_RELATIVE;
    int Direction = DIR_Y;
    double Value = 0.0;
    std::vector<PointLoadDistance> Distances {{0.5}};
    void DescribeFields(DialogForm& form) override;
};

class CLnLoadDlg : public CSelectionLoadDlg {
public:
    CLnLoadDlg() : CSelectionLoadDlg("Line Loads") { }
    int CoordSystem = COORD_GLOBAL;
    int DistanceType = DISTANCE_RELATIVE;
    int Direction = DIR_Y;
    double Value1 = 0.0, Value2 = 0.0;  // at the start and at the end
    double Distance1 = 0.0, Distance2 = 1.0;
    void DescribeFields(DialogForm& form) override;
};

class CThermalLoadDlg : public CSelectionLoadDlg {
public:
    CThermalLoadDlg() : CSelectionLoadDlg("Thermal Loads") { }
    double Temperature = 0.0;
    int ToMembers = 1;
    int ToShell4s = 0;
    int ToBricks = 0;
    void DescribeFields(DialogForm& form) override;
};

// Shell4 surface loads: coordinate system 0 local, 1 global, and a direction.
class CSurfaceLoadDlg : public CSelectionLoadDlg {
public:
    CSurfaceLoadDlg() : CSelectionLoadDlg("Surface Loads") { }
    int CoordSystem = COORD_LOCAL;
    int Direction = DIR_Z;
    double Value = 0.0;
    void DescribeFields(DialogForm& form) override;
};

// A pressure varying linearly along one global axis, given at two levels.
class CFluidLoadDlg : public CSelectionLoadDlg {
public:
    CFluidLoadDlg() : CSelectionLoadDlg("Fluid Loads") { }
    int Axis = 1;  // 0 x, 1 y, 2 z
    double Level1 = 0.0, Pressure1 = 0.0;
    double Level2 = 1.0, Pressure2 = 0.0;
    void DescribeFields(DialogForm& form) override;
    // Two equal levels or a value that is not a number give no pressure.
    bool OnAccept(CString* reason) override;
};

// The choice texts the load dialogs share.
std::vector<CString> LoadCaseChoices(const std::vector<pqLoadCase>* cases);
std::vector<CString> DirectionChoices();
