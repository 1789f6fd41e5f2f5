/*
 * Offers a command to one set of handlers after another, where the first to take it ends the
 * search, and greys editing commands while the model is locked.
 */
#include "document/CMainDoc.h"
#include "document/CommandEcho.h"
#include "document/ICommandBar.h"
#include "document/ModelCommands.h"

BOOL CMainDoc::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(FindCommandBar(), "CMainDoc", id, code, info);
    if (DispatchOwnCommand(id, code, extra, info))
        return TRUE;
    if (DispatchMainDocExtension(*this, id, code, extra, info))
        return TRUE;
    return CDocument::OnCmdMsg(id, code, extra, info);
}

void CMainDoc::OnUpdateModelCommand(CCmdUI* ui)
{
    // This entry already matched the command, so without ContinueRouting the search for a real
    // handler would end here.
    if (ModelLocked != 0)
        ui->Enable(FALSE);
    else
        ui->ContinueRouting();
}
