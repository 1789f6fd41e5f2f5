#pragma once
// Loads > Load Cases: the load-case table. Each row keeps its case's id, so the command can
// tell a renamed case from a new one; a new row's id is past every id the table opened with.
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CLoadCaseDlg : public CDataTableDlg {
public:
    CLoadCaseDlg() : CDataTableDlg("Load Cases") { }

    IdSortedRecordVector<pqLoadCase>* LoadCases = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
