#pragma once
// Settings > Graphic Scales: the 17 scale factors of the drawn quantities of one view, and the
// choice to keep them as the defaults of new models.
#include <cstdint>

#include "framework/core/Dialog.h"

class CScaleDlg : public CDialog {
public:
    static constexpr int ScaleCount = 17;

    explicit CScaleDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Graphic Scales"); }

    // The model's unit ids, by unit slot; the labels name the units the scales are in.
    const int32_t* UnitIds = nullptr;
    // In the order of the view's graphic scales ("Scale0" ... "Scale16").
    double Scales[ScaleCount] = {};
    int SaveAsDefault = 0;

    void DescribeFields(DialogForm& form) override;
    // Every scale must be a positive number: the drawing divides by some of them.
    bool OnAccept(CString* reason) override;
};
