/*
 * Connects the mesh model commands to their handlers and decides when each can be used. Every
 * command has two rows: one that runs it and one, built by MeshUpdateRule, that enables or
 * disables its user interface item. The rule reads the document's region map and lock each time it
 * is called, so no state has to be kept in step.
 */
#include "commands/MeshModelCommandEntries.h"

#include "analysis/MeshModelCommands.h"
#include "analysis/MeshSurFile.h"
#include "commands/CommandEntries.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"

namespace {

enum class MeshRule { Always, NeedsRegion };

// The rule and the flag are captured by value because the returned entry outlives this call.
CommandMap::Entry MeshUpdateRule(UINT id, MeshRule rule, bool allowedWhileLocked)
{
    return {id, id, CommandMap::Kind::UpdateUI, [rule, allowedWhileLocked](CCmdTarget& target, UINT, CCmdUI* ui) {
                auto* document = dynamic_cast<CMainDoc*>(&target);
                // False reports the update as not handled when the target is not this document
                // type or there is no item to set.
                if (!document || !ui)
                    return false;
                bool enabled = rule == MeshRule::Always || !document->MeshModel.RegionMap.empty();
                // The lock can only take permission away. Saving is allowed on a locked model, yet
                // it stays disabled while there are no regions.
                if (document->ModelLocked != 0 && !allowedWhileLocked)
                    enabled = false;
                ui->Enable(enabled ? TRUE : FALSE);
                return true;
            }};
}

}  // namespace

std::vector<CommandMap::Entry> MeshModelCommandEntries()
{
    // The ids and handlers cross over: the MESHEDIT ids run the Add handlers and the MESHADD ids
    // the Edit handlers. The update rows below follow the handlers, so ID_MESHEDITREGION is
    // available without a region while ID_MESHADDREGION needs one. Change both rows of a command
    // together.
    return {
        DocumentCommandEntry<&OnMeshAddRegion>(ID_MESHEDITREGION),
        DocumentCommandEntry<&OnMeshAddHole>(ID_MESHEDITHOLE),
        DocumentCommandEntry<&OnMeshAddInternalPoints>(ID_MESHEDITINTERNALPOINTS),
        DocumentCommandEntry<&OnMeshAddTree>(ID_MESHEDITTREE),
        DocumentCommandEntry<&OnMeshEditRegion>(ID_MESHADDREGION),
        DocumentCommandEntry<&OnMeshEditHole>(ID_MESHADDHOLE),
        DocumentCommandEntry<&OnMeshEditInternalPoints>(ID_MESHADDINTERNALPOINTS),
        DocumentCommandEntry<&OnMeshEditTree>(ID_MESHADDTREE),
        DocumentCommandEntry<&OnMeshClear>(ID_MESHCLEAR),
        DocumentCommandEntry<&OnMeshDeleteRegion>(ID_MESHDELETEREGION),
        DocumentCommandEntry<&OnMeshDeleteHoles>(ID_MESHDELETEHOLE),
        DocumentCommandEntry<&OnMeshDeleteTrees>(ID_MESHDELETETREE),
        DocumentCommandEntry<&OnMeshDeleteInternalPoints>(ID_MESHDELETEINTERNALPOINTS),
        DocumentCommandEntry<&OnMeshActivateRegions>(ID_MESHACTIVATE),
        DocumentCommandEntry<&OnMeshSaveFile>(ID_MESHSAVEFILE),
        DocumentCommandEntry<&OnMeshLoadFile>(ID_MESHLOADFILE),
        MeshUpdateRule(ID_MESHEDITREGION, MeshRule::Always, false),
        MeshUpdateRule(ID_MESHEDITHOLE, MeshRule::Always, false),
        MeshUpdateRule(ID_MESHEDITINTERNALPOINTS, MeshRule::Always, false),
        MeshUpdateRule(ID_MESHEDITTREE, MeshRule::Always, false),
        MeshUpdateRule(ID_MESHADDREGION, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHADDHOLE, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHADDINTERNALPOINTS, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHADDTREE, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHCLEAR, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHDELETEREGION, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHDELETEHOLE, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHDELETETREE, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHDELETEINTERNALPOINTS, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHACTIVATE, MeshRule::NeedsRegion, false),
        MeshUpdateRule(ID_MESHSAVEFILE, MeshRule::NeedsRegion, true),
        MeshUpdateRule(ID_MESHLOADFILE, MeshRule::Always, false),
    };
}
