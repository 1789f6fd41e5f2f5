#pragma once
// Settings of the model that are not entities: its four descriptive texts, the static
// analysis options and the data options. Each edits copies; the command writes them back.
#include <cstdint>
#include <string>

#include "framework/core/Dialog.h"
#include "libs/zelFEM/pqModelSettings.h"

// File > General Information: project, a second text, engineer, and notes of several lines.
class CGeneralInfo : public CDialog {
public:
    explicit CGeneralInfo(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("General Information"); }

    CString Texts[INFO_TEXT_COUNT];

    void DescribeFields(DialogForm& form) override;
};

// Analysis > Analysis Options. Besides OK and Cancel, "OK and Run" stores the options like OK
// and returns RunResult.
class CRunOptionDlg : public CDialog {
public:
    static constexpr int RunResult = 4;

    explicit CRunOptionDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Analysis Options"); }

    pqAnalysisOptions Options;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    int m_iterations = 0;
    int m_segments = 0;
};

// Settings > Data Options.
class CDataSettingsDlg : public CDialog {
public:
    explicit CDataSettingsDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Data Options"); }

    const int32_t* UnitIds = nullptr;  // the model's, for the length labels
    pqDataOptions Options;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;
};
