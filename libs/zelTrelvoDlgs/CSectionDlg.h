#pragma once
// Geometry > Sections: the section table (areas, moments of inertia, torsional and warping
// constants, shape dimensions), the current section, and its assignment to the selected members.
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CSectionDlg : public CPropertyTableDlg {
public:
    CSectionDlg() : CPropertyTableDlg("Sections") { }

    IdSortedRecordVector<pqSect>* Sections = nullptr;
    pqSect NewRecord;  // what a new row holds, in the model's units
    // Set when the section list differs from the one the dialog opened with although it was not
    // closed with OK.
    int Changed = 0;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
