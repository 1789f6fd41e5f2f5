#pragma once
// Help > About: the product, its version and what the views found of the graphics.

#include "framework/core/Dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    CString VersionText;
    CString GraphicsInfo;
    void DescribeFields(DialogForm& form) override;

private:
    CString Copyright;
};
