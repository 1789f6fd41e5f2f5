#pragma once
// Input Data > Comments: the model's comments (texts placed at points) as a table, edited in
// place: the rows are the model's own list.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqModelRecords.h"

class CCommentDataDlg : public CDialog {
public:
    static constexpr std::size_t MaxTextLength = 255;

    explicit CCommentDataDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Comments"); }

    COLORREF AlternateRowColor = 0;
    const int32_t* UnitIds = nullptr;  // the coordinates are in the length unit
    std::vector<pqComment>* Comments = nullptr;

    // "Comments" with the columns "X", "Y", "Z", "Placement" and "Text"; a text longer than
    // MaxTextLength bytes is refused.
    void DescribeFields(DialogForm& form) override;
};
