#pragma once
// Rows of the document's extension table for handlers that take the document.
#include "document/CMainDoc.h"
#include "framework/core/CmdTarget.h"

template <void (*Handler)(CMainDoc&)>
CommandMap::Entry DocumentCommandEntry(UINT id)
{
    return {id, id, CommandMap::Kind::Command, [](CCmdTarget& target, UINT, CCmdUI*) {
                auto* document = dynamic_cast<CMainDoc*>(&target);
                if (!document)
                    return false;
                Handler(*document);
                return true;
            }};
}

// The update row of an editing command outside the document's own list of them: disabled while
// the model is locked (CMainDoc::OnUpdateModelCommand).
inline CommandMap::Entry ModelLockUpdateEntry(UINT id)
{
    return {id, id, CommandMap::Kind::UpdateUI, [](CCmdTarget& target, UINT, CCmdUI* ui) {
                auto* document = dynamic_cast<CMainDoc*>(&target);
                if (!document || !ui)
                    return false;
                document->OnUpdateModelCommand(ui);
                return true;
            }};
}
