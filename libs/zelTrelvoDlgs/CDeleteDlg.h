#pragma once
// Edit > Delete: which dependents go with the selected entities. The 21 choices, in their fixed
// order: 0 nodes and all their dependents, 1 supports, 2 nodal springs, 3 displayed nodal loads,
// 4 displayed nodal masses, 5 members and all their dependents, 6 displayed point loads,
// 7 displayed line loads, 8 displayed member thermal loads, 9 member releases, 10 member
// springs, 11 shells and their dependents, 12 displayed surface loads, 13 displayed shell4
// thermal loads, 14 surface springs, 15 bricks and their dependents, 16 displayed brick thermal
// loads, 17 displayed area loads, 18 displayed diaphragms, 19 multi-DOF constraints, 20 nodal
// coupled springs.
#include "framework/core/Dialog.h"

constexpr int DeleteChoiceCount = 21;

class CDeleteDlg : public CDialog {
public:
    CDeleteDlg() : CDialog(0, nullptr) { SetDialogTitle("Delete"); }
    // The row texts, one per choice (the caller's table); null shows "Choice <n>".
    const char* const* ChoiceTexts = nullptr;
    int Choices[DeleteChoiceCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    void DescribeFields(DialogForm& form) override;
};
