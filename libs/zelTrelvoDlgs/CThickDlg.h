#pragma once
// Geometry > Thicknesses: the shell thickness table, the current thickness, and its assignment
// to the selected shells.
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CThickDlg : public CPropertyTableDlg {
public:
    CThickDlg() : CPropertyTableDlg("Thicknesses") { }

    IdSortedRecordVector<pqThick>* Thicknesses = nullptr;
    pqThick NewRecord;  // what a new row holds, in the model's units

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
