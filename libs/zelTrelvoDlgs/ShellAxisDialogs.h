#pragma once
// Edit > Match/Align Local Axes For Shells: the source shell of the two match commands and the
// reference point (which may be picked) of the two align commands.
#include "framework/core/Dialog.h"
#include "libs/zelTrelvoDlgs/PickPointDlg.h"

class CMatchLocalXAxesForShells : public CDialog {
public:
    CMatchLocalXAxesForShells() : CDialog(0, nullptr) { SetDialogTitle("Match Local x-Axes with Source"); }
    int SourceId = 1;
    void DescribeFields(DialogForm& form) override;
};

class CMatchLocalZAxesForShells : public CDialog {
public:
    CMatchLocalZAxesForShells() : CDialog(0, nullptr) { SetDialogTitle("Match Local z-Axes with Source"); }
    int SourceId = 1;
    void DescribeFields(DialogForm& form) override;
};

// Each selected shell's local z turns to the side of the point.
class CAlignShellLocalzWithReferencePointDlg : public CPickPointDlg {
public:
    CAlignShellLocalzWithReferencePointDlg() : CPickPointDlg("Align Local z-Axes with Reference Point") {}
    void DescribeFields(DialogForm& form) override { AddPointFields(form, "Reference point"); }
    bool OnAccept(CString* reason) override { return PointIsFinite(reason); }
};

// Each selected shell's local y turns towards the point, within the shell's plane.
class CAlignShellLocalyWithReferencePointDlg : public CPickPointDlg {
public:
    CAlignShellLocalyWithReferencePointDlg() : CPickPointDlg("Align Local y-Axes with Reference Point") {}
    void DescribeFields(DialogForm& form) override { AddPointFields(form, "Reference point"); }
    bool OnAccept(CString* reason) override { return PointIsFinite(reason); }
};
