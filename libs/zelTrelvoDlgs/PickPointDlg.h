#pragma once
// The base of the dialogs whose point the user may pick in the model view: the point's three
// fields and a "Pick <" closing button. Pick stores every field like OK and closes the dialog
// with IDPICKPOINT; the command then waits for a node click and opens the dialog again.
#include <cstdint>

#include "framework/core/Dialog.h"

inline constexpr int IDPICKPOINT = 4;

class CPickPointDlg : public CDialog {
public:
    explicit CPickPointDlg(const char* title) : CDialog(0, nullptr) { SetDialogTitle(title); }
    const int32_t* UnitIds = nullptr;
    double Point[3] = {0, 0, 0};

protected:
    // The fields "PointX", "PointY", "PointZ", labelled `what` and the length unit, and the
    // Pick button.
    void AddPointFields(DialogForm& form, const CString& what);
    // Refuses a point that is not finite.
    bool PointIsFinite(CString* reason) const;
};
