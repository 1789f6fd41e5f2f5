#pragma once
// The program's main frame. For now the MDI main window with the command bar; its other bars,
// panes and commands come with the main frame's own work.

#include "app/CommandBar.h"
#include "document/ICommandBar.h"
#include "framework/core/FrameWnd.h"

class CMainFrame : public CMDIFrameWndEx, public ICommandBarOwner {
public:
    int OnCreate() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;
    ICommandBar* GetCommandBar() override { return &CommandBar; }

    CzelResizableDlgBar CommandBar;
};
