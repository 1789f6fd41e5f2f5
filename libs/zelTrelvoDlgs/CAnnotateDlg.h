#pragma once
// View > Annotate: which labels the view draws, and on which entities.
#include <vector>

#include "framework/core/Dialog.h"

class CAnnotateDlg : public CDialog {
public:
    static constexpr int ItemCount = 36;

    explicit CAnnotateDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Annotate"); }

    // Texts the program hands over: one per label item, and the scope choices in the order of
    // their values.
    std::vector<CString> ItemNames;
    std::vector<CString> Scopes;

    int Flags[ItemCount] = {};  // "Label0" ... "Label35"; non-zero: the label is drawn
    int Scope = 0;

    void DescribeFields(DialogForm& form) override;
};
