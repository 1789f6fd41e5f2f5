#pragma once
// Input Data > Loads and Thermal Loads: keyed tables of one load case's loads, with the load
// case chosen above the table. "Show Case" keeps the edits of the case shown (after the same
// checks as OK) and shows the chosen one; the case shown at OK is the dialog's current load
// case. Cancel puts back every case that was shown.
#include <cstdint>
#include <vector>

#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CLoadTableDlg : public CDataTableDlg {
public:
    using CDataTableDlg::CDataTableDlg;

    // The closing code of "Show Case": the host ends the form with it, the dialog shows again.
    static constexpr int ShowCaseResult = 5;

    int SpreadsheetSelectedOnly = 0;
    int CurrentLoadCase = 0;  // 0-based; in: the case to show, out: the case shown at OK
    const IdSortedRecordVector<pqLoadCase>* LoadCases = nullptr;
    std::vector<pqCaseLoad>* CaseLoads = nullptr;

    int DoModal() override;

protected:
    // The loads of the case shown; null when the model has no load case.
    pqCaseLoad* ShownLoads() const;
    // The case choice and the "Show Case" button; false when there is no case to show.
    bool AddCaseChoice(DialogForm& form);

private:
    int ShownCase = 0;
    int ChosenCase = 0;
};

class CNodalLoadDataDlg : public CLoadTableDlg {
public:
    CNodalLoadDataDlg() : CLoadTableDlg("Nodal Loads") { }
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CPointLoadDataDlg : public CLoadTableDlg {
public:
    CPointLoadDataDlg() : CLoadTableDlg("Point Loads") { }
    const IdSortedRecordVector<pqBm>* Members = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CLineLoadDataDlg : public CLoadTableDlg {
public:
    CLineLoadDataDlg() : CLoadTableDlg("Line Loads") { }
    const IdSortedRecordVector<pqBm>* Members = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Two tables: the Shell3 and the Shell4 surface loads of the case.
class CShellLoadDataDlg : public CLoadTableDlg {
public:
    CShellLoadDataDlg() : CLoadTableDlg("Surface Loads") { }
    int Editable = 0;  // 0: the tables only show
    const IdSortedRecordVector<pqShell3>* Shell3s = nullptr;
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// Area loads are numbered as the program gives them; their corner nodes are typed (the fourth
// 0 for a triangle). After OK the caller may convert them into member line loads.
class CAreaLoadDataDlg : public CLoadTableDlg {
public:
    CAreaLoadDataDlg() : CLoadTableDlg("Area Loads") { }
    int Editable = 0;  // 0: the table only shows
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    // Out: convert the area loads of the case shown, or of every case, into line loads.
    bool ConvertCurrentCase = false;
    bool ConvertAllCases = false;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The temperature increase of members, Shell4s or bricks.
class CMemberThermalLoadDataDlg : public CLoadTableDlg {
public:
    CMemberThermalLoadDataDlg() : CLoadTableDlg("Member Thermal Loads") { }
    const IdSortedRecordVector<pqBm>* Members = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CShell4ThermalLoadDataDlg : public CLoadTableDlg {
public:
    CShell4ThermalLoadDataDlg() : CLoadTableDlg("Shell4 Thermal Loads") { }
    const IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CBrickThermalLoadDataDlg : public CLoadTableDlg {
public:
    CBrickThermalLoadDataDlg() : CLoadTableDlg("Brick Thermal Loads") { }
    const IdSortedRecordVector<pqBrick>* Bricks = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
