/*
 * Runs the two model-tidying commands: one removes orphaned nodes and reports their number, the
 * other reverses node order after a confirmation. Both end with a change notification when they go
 * through.
 */
#include "commands/CleanupCommands.h"

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"

namespace {

// The list-family hints of these commands.
constexpr int RemoveOrphanHint = 0x4EA21;
constexpr int ReverseNodeHint = -1;

}  // namespace

void OnRemoveOrphanedNodes(CMainDoc& document)
{
    std::vector<int32_t> removed;
    // The list is filled inside the step, so the count is shown only once the removal has
    // succeeded. On failure the command ends here, without message or notification.
    if (!RunModelStep(document, [&] { removed = document.RemoveOrphanedNodes(); }))
        return;
    CString text;
    text.Format("%d orphaned nodes are removed.", static_cast<int>(removed.size()));
    AfxMessageBox(text.c_str(), MB_OK);
    NotifyChange(document, ModelChange::Model, RemoveOrphanHint);
}

void OnReverseNodeOrder(CMainDoc& document)
{
    // Asked before the model is touched; any answer other than Yes ends the command without a
    // notification.
    if (AfxMessageBox("Element dependents such as loads are not reversed or changed by this command.\n"
                      "Do you want to continue?",
                      MB_YESNO)
        != IDYES)
        return;
    document.ReverseNodeOrder();
    NotifyChange(document, ModelChange::Model, ReverseNodeHint);
}

std::vector<CommandMap::Entry> CleanupCommandEntries()
{
    return {
        DocumentCommandEntry<&OnRemoveOrphanedNodes>(ID_REMOVEORPHAN),
        DocumentCommandEntry<&OnReverseNodeOrder>(ID_REVERSENODE),
    };
}
