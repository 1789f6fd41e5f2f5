#pragma once
// Geometry > Materials: the material table (elastic constants, weight density, thermal
// expansion), the current material, and its assignment to the selected elements.
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CMaterialDlg : public CPropertyTableDlg {
public:
    CMaterialDlg() : CPropertyTableDlg("Materials") { }

    IdSortedRecordVector<pqMat>* Materials = nullptr;
    // What a new row holds, in the model's units.
    pqMat NewRecord;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
