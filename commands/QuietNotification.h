#pragma once
// The notification of a change that no run reads (marks, comments): the model is marked
// modified, one undo checkpoint is taken and the views are updated with the hint; the results
// stand, as their stamps tell (CMainDoc::SettleResults).
#include "document/CMainDoc.h"

inline void NotifyQuietly(CMainDoc& document, int hint)
{
    document.ChangeResetFlag = 0;
    document.SetModifiedFlag(TRUE);
    document.CheckPoint();
    document.SettleResults();
    document.UpdateAllViews(nullptr, static_cast<LPARAM>(hint));
}
