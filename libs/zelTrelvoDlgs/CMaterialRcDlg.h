#pragma once
// Concrete Design > RC Materials: the concrete and reinforcement strengths of the materials.
// The rows are the model's materials: none is added or deleted here, since the elements refer
// to them by number and this command clears only the concrete design.
#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CMaterialRcDlg : public CDataTableDlg {
public:
    CMaterialRcDlg() : CDataTableDlg("RC Materials") { }

    IdSortedRecordVector<pqMat>* Materials = nullptr;

    void DescribeFields(DialogForm& form) override;
};
