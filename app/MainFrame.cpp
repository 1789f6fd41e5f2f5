#include "app/MainFrame.h"

#include "document/CommandEcho.h"

int CMainFrame::OnCreate()
{
    if (!CommandBar.Create(this))
        return -1;
    return 0;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(&CommandBar, "CMainFrame", id, code, info);
    return CMDIFrameWndEx::OnCmdMsg(id, code, extra, info);
}
