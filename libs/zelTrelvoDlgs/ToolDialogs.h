#pragma once
// The calculation tools and input dialogs that a model document keeps as members, so that
// what was typed in them stays from one use to the next. Their values are stored with the
// model in the order the model file carries them.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqLoadRecords.h"

// Concrete Design > K Calculator.
class CComputeKDlg : public CDialog {
public:
    explicit CComputeKDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    double Values[4] = {};
    void DescribeFields(DialogForm& form) override;
};

// Concrete Design > Quick R-Beam Flexural Design.
class CComputeRectAsDlg : public CDialog {
public:
    explicit CComputeRectAsDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    const void* RebarDatabase = nullptr;   // the rebar database in use, set before each use
    int Option1 = 0;
    double Values[9] = {};
    int Option2 = 0;
    void DescribeFields(DialogForm& form) override;
};

// Concrete Design > Quick T-Beam Flexural Design.
class CComputeTeeAsDlg : public CDialog {
public:
    explicit CComputeTeeAsDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    const void* RebarDatabase = nullptr;
    double Values[7] = {};
    int Option = 0;
    double Values2[2] = {};
    void DescribeFields(DialogForm& form) override;
};

// Steel Design > Section Check.
class CSteelBeamColumnCheckDlg : public CDialog {
public:
    explicit CSteelBeamColumnCheckDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    COLORREF AlternateRowColor = 0;
    CString SectionName;
    int Settings[3] = {};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
    void DescribeFields(DialogForm& form) override;
};

// Steel Design > Section Design.
class CSteelBeamColumnDesignDlg : public CDialog {
public:
    explicit CSteelBeamColumnDesignDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    COLORREF AlternateRowColor = 0;
    CString SectionName;
    double Limits[4] = {};
    unsigned Count = 0;
    int Settings[4] = {};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
    void DescribeFields(DialogForm& form) override;
};

// Loads > Area Loads: the load that the view then draws node by node.
class CAreaLoadDlg : public CDialog {
public:
    explicit CAreaLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    const std::vector<pqLoadCase>* LoadCases = nullptr;
    int LoadCase = 0;                      // index into LoadCases
    int CoordSystem = COORD_GLOBAL;
    int Direction = DIR_Y;
    int Distribution = AREA_TWO_WAY;
    double Value = 0.0;
    void DescribeFields(DialogForm& form) override;
};

// Edit > Rotate. Its Pick button ends DoModal with 4, so that a node can be clicked as the centre.
class CRotateDlg : public CDialog {
public:
    explicit CRotateDlg(CWnd* parent = nullptr) : CDialog(0, parent) {}
    const int32_t* UnitIds = nullptr;
    double Point[3] = {};                  // the centre
    double Angle = 0.0;                    // degrees
    int Axis = 2;                          // the rotation axis code of the geometry helpers
    int Merge = 0;
    void DescribeFields(DialogForm& form) override;
};
