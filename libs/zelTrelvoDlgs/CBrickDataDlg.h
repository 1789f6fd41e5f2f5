#pragma once
// Input Data > Bricks: the table of eight-node bricks (nodes, material).
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CBrickDataDlg : public CDataTableDlg {
public:
    CBrickDataDlg() : CDataTableDlg("Bricks") { }

    int SpreadsheetSelectedOnly = 0;
    const IdSortedRecordVector<pqNd>* Nodes = nullptr;
    const IdSortedRecordVector<pqMat>* Materials = nullptr;
    IdSortedRecordVector<pqBrick>* Bricks = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
