#include "app/MainApp.h"

#include "app/MainFrame.h"
#include "document/CommandEcho.h"
#include "document/ICommandBar.h"

#include <memory>

CMainApp::CMainApp() : CWinAppEx("Trelvo") {}

BOOL CMainApp::InitInstance()
{
    if (RunBatchCommandLine())
        return FALSE;
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame("Trelvo"))
        return FALSE;
    CMainFrame* shown = frame.get();
    SetMainWnd(std::move(frame));
    shown->ShowWindow(SW_SHOWMAXIMIZED);
    shown->UpdateWindow();
    return TRUE;
}

BOOL CMainApp::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(FindCommandBar(), "CMainApp", id, code, info);
    return CWinAppEx::OnCmdMsg(id, code, extra, info);
}
