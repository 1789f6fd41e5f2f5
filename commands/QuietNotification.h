#pragma once
// The notification of a change that leaves every result valid: the model is marked modified,
// one undo checkpoint is taken and the views are updated with the hint; no result is cleared.
#include "document/CMainDoc.h"

inline void NotifyQuietly(CMainDoc& document, int hint)
{
    document.ChangeResetFlag = 0;
    document.SetModifiedFlag(TRUE);
    const auto before = document.LatestInputSnapshot();
    document.CheckPoint();
    document.RestampKeptResults(before);  // they are the changed model's as much as they were
    document.UpdateAllViews(nullptr, static_cast<LPARAM>(hint));
}
