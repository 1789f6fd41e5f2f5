#pragma once
// The calculation tools and input dialogs that a model document keeps as members, so that
// what was typed in them stays from one use to the next. Their values are stored with the
// model in the order the model file carries them.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqLoadRecords.h"

// The calculation tools keep their inputs (and last results) in fixed units, whatever the
// model's: in, in^2, ksi, kips, kip-ft and ft, as each field says. The model file stores them by
// position, so each array's entries are listed here. A tool dialog works its result out as the
// user types and again on OK; Cancel puts the values back as they were. Bad input gives a
// message in Result, never a silent zero.

// Concrete Design > K Calculator. Values: [0] psi A, [1] psi B (the end stiffness ratios, not
// negative); [2] K braced, [3] K sway (results).
class CComputeKDlg : public CDialog {
public:
    explicit CComputeKDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("K Calculator"); }
    const int32_t* UnitIds = nullptr;
    double Values[4] = {};
    CString Result;                        // the results, or what is wrong with the input
    bool Compute();                        // false: bad input, explained in Result
    int DoModal() override;
    BOOL OnInitDialog() override;
    bool OnAccept(CString* reason) override;
    void DescribeFields(DialogForm& form) override;
};

// Concrete Design > Quick R-Beam Flexural Design. Option1: the code, 0 ACI 318-19, 1 ACI
// 318-14. Values: [0] b, [1] h, [2] d (to the tension steel), [3] d' (to the compression steel),
// all in; [4] f'c, [5] fy (ksi); [6] Mu (kip-ft); [7] As and [8] As' required (in^2, results).
// Option2: the bar (0-based, in the rebar database in use) whose count is shown.
class CComputeRectAsDlg : public CDialog {
public:
    explicit CComputeRectAsDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Quick R-Beam Flexural Design");
    }
    const int32_t* UnitIds = nullptr;
    const void* RebarDatabase = nullptr;   // the pqBarDatabase in use, set before each use
    CString DatabaseNote;                  // shown above the fields: why another database is used
    int Option1 = 0;
    double Values[9] = {};
    int Option2 = 0;
    CString Result;
    bool Compute();
    int DoModal() override;
    BOOL OnInitDialog() override;
    bool OnAccept(CString* reason) override;
    void DescribeFields(DialogForm& form) override;
};

// Concrete Design > Quick T-Beam Flexural Design, the flange in compression. Values: [0] bf,
// [1] hf (the flange), [2] bw (the web), [3] h, [4] d, all in; [5] f'c, [6] fy (ksi). Option:
// the code as in the R-beam tool. Values2: [0] Mu (kip-ft), [1] As required (in^2, result).
// Compression steel, where needed, sits at h - d below the top.
class CComputeTeeAsDlg : public CDialog {
public:
    explicit CComputeTeeAsDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Quick T-Beam Flexural Design");
    }
    const int32_t* UnitIds = nullptr;
    const void* RebarDatabase = nullptr;
    CString DatabaseNote;
    double Values[7] = {};
    int Option = 0;
    double Values2[2] = {};
    CString Result;
    bool Compute();
    int DoModal() override;
    BOOL OnInitDialog() override;
    bool OnAccept(CString* reason) override;
    void DescribeFields(DialogForm& form) override;
};

// What the two steel tools share. Settings: [0] 0 LRFD, 1 ASD; [1] apply B1 (0/1); [2] direct
// analysis (K taken as 1, reduced stiffness for B1). Values: [0] Fy, [1] Fu, [2] E (ksi); [3] Lx,
// [4] Ly, the unbraced lengths about the major and minor axes (ft); [5] Kx, [6] Ky; [7] Lb, the
// laterally unbraced length (ft; 0: Ly); [8] Cb (0: from the end moments of each load); [9] Cmx,
// [10] Cmy. A load record's Values: [0] Pr (kips, compression positive), [1] Mrx, [2] Mry
// (kip-ft), [3] Vrx (along the web), [4] Vry (kips), [5] and [6] Mx at the two ends of Lb
// (kip-ft; Cb of a straight moment line between them, 1 when both are 0).
class pqSteelSectionTable;

// Steel Design > Section Check: the named section under every load.
class CSteelBeamColumnCheckDlg : public CDialog {
public:
    explicit CSteelBeamColumnCheckDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Section Check"); }
    const int32_t* UnitIds = nullptr;
    COLORREF AlternateRowColor = 0;
    const pqSteelSectionTable* Table = nullptr;  // set before each use
    CString TableError;                          // why there is no table
    CString SectionName;
    int Settings[3] = {};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
    CString Result;
    bool Compute();
    int DoModal() override;
    BOOL OnInitDialog() override;
    bool OnAccept(CString* reason) override;
    void DescribeFields(DialogForm& form) override;
};

// Steel Design > Section Design: the table's sections that pass every load, lightest first.
// Limits: [0] largest depth d, [1] largest flange width bf (in; 0 no limit), [2] largest weight
// (lb/ft; 0 no limit), [3] the ratio a section may reach (0: 1.0). Count: how many passing
// sections are listed (0: 10). Settings [0]..[2] as the check tool's, [3] the shapes tried: 0 W,
// 1 W, M, S and HP, 2 rectangular and square HSS, 3 round HSS and pipes, 4 every shape. Values
// and Loads as the check tool's. SectionName: the lightest passing section (result).
class CSteelBeamColumnDesignDlg : public CDialog {
public:
    explicit CSteelBeamColumnDesignDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Section Design");
    }
    const int32_t* UnitIds = nullptr;
    COLORREF AlternateRowColor = 0;
    const pqSteelSectionTable* Table = nullptr;
    CString TableError;
    CString SectionName;
    double Limits[4] = {};
    unsigned Count = 0;
    int Settings[4] = {};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
    CString Result;
    std::vector<std::string> Passing;      // the listed sections, lightest first
    bool Compute();
    int DoModal() override;
    BOOL OnInitDialog() override;
    bool OnAccept(CString* reason) override;
    void DescribeFields(DialogForm& form) override;
};

// Loads > Area Loads: the load that the view then draws node by node.
class CAreaLoadDlg : public CDialog {
public:
    explicit CAreaLoadDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Area Loads"); }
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
    explicit CRotateDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Rotate"); }
    const int32_t* UnitIds = nullptr;
    double Point[3] = {};                  // the centre
    double Angle = 0.0;                    // degrees
    int Axis = 2;                          // the rotation axis code of the geometry helpers
    int Merge = 0;
    void DescribeFields(DialogForm& form) override;
};
