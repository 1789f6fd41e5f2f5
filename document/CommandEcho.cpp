#include "document/CommandEcho.h"

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ICommandBar.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"

bool IsCancellableMouseMode(int mode)
{
    return mode >= 8 && mode <= 31 && mode != 12 && mode != 15;
}

namespace {

// A group-4 command (an analysis run) needs its cancel done before it starts: sent. The others
// are posted, so the cancel runs after the command's handler (or in its modal loop).
void CancelInteraction(CMainDoc& document, CommandGroup group)
{
    // Copied: a sent cancel may change the document's views.
    const std::vector<CView*> views = document.GetViews();
    for (CView* view : views) {
        const auto* interaction = dynamic_cast<const IInteractionView*>(view);
        if (!interaction || !IsCancellableMouseMode(interaction->GetMouseMode()))
            continue;
        if (group == COMMAND_GROUP_RUN)
            view->SendMessage(WM_COMMAND, ID_CANCEL_COMMAND, 0);
        else
            view->PostMessage(WM_COMMAND, ID_CANCEL_COMMAND, 0);
    }
}

}  // namespace

void CommandEcho(ICommandBar* bar, const char* ownClass, UINT id, int code, const CmdHandlerInfo* info)
{
    if (!bar || code != CN_COMMAND || info)
        return;
    const CommandRecord* found = FindCommandById(bar->GetKeywordMap(), id);
    if (!found || found->OwnerClass != ownClass || id == ID_EXIT)
        return;
    const CommandRecord record = *found;
    bar->AddHistoryLine(id == ID_CANCEL_COMMAND ? CString() : record.Keyword);
    // A message a command left in the status bar ("No members are selected ...") ends with it.
    // The cancel a command posts to the views comes after that command's own message: not then.
    if (id != ID_CANCEL_COMMAND)
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
            frame->SetMessageText("Ready");
    CMainDoc* document = bar->GetAttachedDocument();
    if (record.CancelsInteraction)
        bar->SetPrompt("Command: ");
    if (!document)
        return;
    if (record.CancelsInteraction)
        CancelInteraction(*document, record.Group);
    if (record.Keyword != "select")
        document->CommandState.LastCommand = record.Keyword;
}
