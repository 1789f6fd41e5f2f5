#pragma once
// View > Named Views: the model's saved cameras, which the user adds to (a new row takes the
// camera shown now), renames, edits and deletes, and the camera to show on OK.
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqModelRecords.h"

class CNamedViewDlg : public CDialog {
public:
    explicit CNamedViewDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Named Views"); }

    // The camera: shown now on entry, the one to show on OK (a chosen named view's).
    double PanX = 0, PanY = 0, RotX = 0, RotY = 0, RotZ = 0, Scale = 1;
    // The model's list, written back on OK only.
    std::vector<pqNamedView>* NamedViews = nullptr;
    // 0 keeps the camera; k shows the k-th view listed when the dialog opened.
    int ShownView = 0;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // One row of the table while the dialog is up.
    struct Row {
        CString Name;
        double PanX = 0, PanY = 0, RotX = 0, RotY = 0, RotZ = 0, Scale = 1, HalfSize = 1;
    };
    std::vector<Row> Rows;

private:
    std::vector<CString> OpeningNames;
};
