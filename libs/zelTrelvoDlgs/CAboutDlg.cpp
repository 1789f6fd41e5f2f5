#include "libs/zelTrelvoDlgs/CAboutDlg.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(100, parent), Copyright("Copyright (C) Quenmark, Inc.")
{
    SetDialogTitle("About Trelvo");
}

void CAboutDlg::DescribeFields(DialogForm& form)
{
    form.AddText("VersionText", "Version", VersionText).readOnly = true;
    form.AddText("Copyright", "", Copyright).readOnly = true;
    form.AddText("GraphicsInfo", "Graphics", GraphicsInfo).readOnly = true;
    form.SetButtons(DialogForm::Buttons::Close);
}
