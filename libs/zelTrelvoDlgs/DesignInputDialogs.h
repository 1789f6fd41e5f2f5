#pragma once
// The Concrete Design and Steel Design input dialogs: design settings, criteria tables, the
// exclusions, the per-element design input, steel materials, the rebar database in use and the
// steel section pool. While the model is locked each only shows: it closes as cancelled, so the
// command ends without touching the model or its results.
#include <cstdint>
#include <string>
#include <vector>

#include "libs/zelFEM/pqModelSettings.h"
#include "libs/zelRC/RebarDatabase.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

// Concrete design codes by choice 0..5; the model stores choice + 1.
extern const char* const ConcreteDesignCodeNames[6];

class CConcreteDesignOptionsDlg : public CDataTableDlg {
public:
    CConcreteDesignOptionsDlg() : CDataTableDlg("Concrete Model Design Criteria") {}
    const std::vector<pqLoadComb>* LoadCombinations = nullptr;
    int DesignCode = 0;                    // choice 0..5, in and out
    pqConcreteDesignOptions Options;       // the other settings; DesignCode there is not used
    void DescribeFields(DialogForm& form) override;
};

class CSteelDesignOptionsDlg : public CDataTableDlg {
public:
    CSteelDesignOptionsDlg() : CDataTableDlg("Steel Model Design Criteria") {}
    const std::vector<pqLoadComb>* LoadCombinations = nullptr;
    int DesignCode = 0;                    // 0 LRFD, 1 ASD, 2 reserved
    pqSteelDesignOptions Options;
    void DescribeFields(DialogForm& form) override;
};

// A criteria table edited in place, the current criteria number (1-based, in and out) and the
// choice to give it to the selected elements on OK.
class CDesignCriteriaDlg : public CDataTableDlg {
public:
    using CDataTableDlg::CDataTableDlg;
    const pqBarDatabase* RebarDatabase = nullptr;  // bar fields are chosen from it
    int CurrentNumber = 1;
    int AssignToSelection = 0;

protected:
    std::vector<CString> BarChoices() const;
    void AddCurrentFields(DialogForm& form);
    bool CheckCurrent(std::size_t count, CString* reason) const;
};

class CBeamDesignCriteriaDlg : public CDesignCriteriaDlg {
public:
    CBeamDesignCriteriaDlg() : CDesignCriteriaDlg("Beam Design Criteria") {}
    IdSortedRecordVector<pqBmRcCrit>* Criteria = nullptr;
    pqBmRcCrit NewRecord;  // what a new row holds, in the model's units
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CColumnDesignCriteriaDlg : public CDesignCriteriaDlg {
public:
    CColumnDesignCriteriaDlg() : CDesignCriteriaDlg("Column Design Criteria") {}
    IdSortedRecordVector<pqColRcCrit>* Criteria = nullptr;
    pqColRcCrit NewRecord;  // what a new row holds, in the model's units
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CPlateDesignCriteriaDlg : public CDesignCriteriaDlg {
public:
    CPlateDesignCriteriaDlg() : CDesignCriteriaDlg("Plate Design Criteria") {}
    IdSortedRecordVector<pqPlateRcCrit>* Criteria = nullptr;
    pqPlateRcCrit NewRecord;  // what a new row holds, in the model's units
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CSteelDesignCriteriaDlg : public CDesignCriteriaDlg {
public:
    CSteelDesignCriteriaDlg() : CDesignCriteriaDlg("Steel Member Design Criteria") {}
    IdSortedRecordVector<pqSteelCrit>* Criteria = nullptr;
    pqSteelCrit NewRecord;  // what a new row holds, in the model's units
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The exclusion value goes to the selected members and/or Shell4s; 1 excludes them from the
// design, 0 includes them again.
class CElementExcludeDlg : public CDataTableDlg {
public:
    CElementExcludeDlg() : CDataTableDlg("Exclude Elements from Concrete Design") {}
    int Members = 1;
    int Shells = 1;
    int Exclude = 1;
    void DescribeFields(DialogForm& form) override;
};

class CElementExcludeSteelDesignDlg : public CDataTableDlg {
public:
    CElementExcludeSteelDesignDlg() : CDataTableDlg("Exclude Elements from Steel Design") {}
    int Exclude = 1;
    void DescribeFields(DialogForm& form) override;
};

// Fixed rows, one per element: cracking factor, criteria number, exclusion.
class CRcPlateDataDlg : public CDataTableDlg {
public:
    CRcPlateDataDlg() : CDataTableDlg("RC Plate Input") {}
    int SelectedOnly = 0;
    IdSortedRecordVector<pqShell4>* Shell4s = nullptr;
    const IdSortedRecordVector<pqPlateRcCrit>* Criteria = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CRcBeamColumnDataDlg : public CDataTableDlg {
public:
    CRcBeamColumnDataDlg() : CDataTableDlg("RC Member Input") {}
    int SelectedOnly = 0;
    IdSortedRecordVector<pqBm>* Members = nullptr;
    const IdSortedRecordVector<pqBmRcCrit>* BeamCriteria = nullptr;
    const IdSortedRecordVector<pqColRcCrit>* ColumnCriteria = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

class CSteelMemberDataDlg : public CDataTableDlg {
public:
    CSteelMemberDataDlg() : CDataTableDlg("Steel Member Input") {}
    int SelectedOnly = 0;
    IdSortedRecordVector<pqBm>* Members = nullptr;
    IdSortedRecordVector<pqSteelCrit>* Criteria = nullptr;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};

// The steel strengths of the model's materials; rows are neither added nor deleted.
class CMaterialSteelDlg : public CDataTableDlg {
public:
    CMaterialSteelDlg() : CDataTableDlg("Steel Materials") {}
    IdSortedRecordVector<pqMat>* Materials = nullptr;
    void DescribeFields(DialogForm& form) override;
};

// The database in use, chosen among the model's databases; the bars show read-only.
class CRebarDatabaseDlg : public CDataTableDlg {
public:
    CRebarDatabaseDlg() : CDataTableDlg("Rebar Database") {}
    uint32_t* DatabaseIndex = nullptr;
    std::vector<pqBarDatabase> Databases;
    int DoModal() override;
    void DescribeFields(DialogForm& form) override;

private:
    int m_choice = 0;
    std::vector<pqBar> m_bars;
};

// One section name a line ("\r\n" between lines) and the pool option. The section table's
// names, narrowed by a filter (a part of the name, any letter case), can be ticked: OK adds the
// ticked ones to the text.
class CSteelSectionPoolDlg : public CDataTableDlg {
public:
    CSteelSectionPoolDlg() : CDataTableDlg("Section Pool") {}
    int PoolOption = 0;                    // 0 the members' own sections, 1 also choose from the pool
    CString Text;
    std::vector<std::string> TableNames;   // the section table's names, in its order
    CString Filter;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
    // The names the filter lets through.
    std::vector<std::string> Matching() const;

private:
    struct Match {
        std::string Name;
        int Add = 0;
    };
    std::vector<Match> m_matches;
    std::vector<std::string> m_ticked;     // in the order ticked
    void Refilter();
};
