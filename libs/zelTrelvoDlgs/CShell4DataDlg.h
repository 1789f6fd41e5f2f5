#pragma once
// Input Data > Shell4s: the table of four-node shells (nodes, thickness, material, local angle).
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CShell4DataDlg : public CDataTableDlg {
public:
    CShell4DataDlg() : CDataTableDlg("Shell4s") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqThick>* Thicknesses = nullptr;
    const IdSortedRecordVector<pqMat>* Materials = nullptr;
    IdSortedRecordVector<pqShell4>* Shell4s = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
