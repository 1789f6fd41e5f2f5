#pragma once
// Input Data > Members: the member table (end nodes, material, section, local angle).
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CBeamDataDlg : public CDataTableDlg {
public:
    CBeamDataDlg() : CDataTableDlg("Members") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    IdSortedRecordVector<pqBm>* Beams = nullptr;
    const IdSortedRecordVector<pqSect>* Sections = nullptr;
    const IdSortedRecordVector<pqMat>* Materials = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
