#include "document/CMainDoc.h"
#include "document/CommandEcho.h"
#include "document/ICommandBar.h"

BOOL CMainDoc::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(FindCommandBar(), "CMainDoc", id, code, info);
    return CDocument::OnCmdMsg(id, code, extra, info);
}
