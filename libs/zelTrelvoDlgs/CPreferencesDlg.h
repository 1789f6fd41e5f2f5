#pragma once
// Settings > Preferences: the program-wide settings, one member per stored value.
#include "framework/core/Dialog.h"

class CPreferencesDlg : public CDialog {
public:
    explicit CPreferencesDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Preferences"); }

    CString DataFolder;
    int AutoSave = 0;  // minutes; 0 off
    int LockModel = 0;
    int ExternalViewer = 0;
    int RubberBanding = 1;
    int UseTraditionalSelectionRectangle = 0;
    int SpreadsheetAppendSave = 0;
    int SaveDrawingGrid = 1;
    int FillMomentAndShearDiagrams = 1;
    double MomentAndShearFillTransparency = 0.5;
    int ShowGridRowHeader = 1;
    int SpreadRowHeight = 14;
    int SpreadFontSize = 7;
    int AnimationFrames = 10;
    double AnimationDuration = 0.2;  // seconds per frame
    int OocMaxCore = 200;
    int SolverCPUs = 1;
    CString GraphicsFontName = "Arial";
    int GraphicsFontSize = 16;

    void DescribeFields(DialogForm& form) override;
};
