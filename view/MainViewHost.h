#pragma once
// What a model view needs of the main frame it lives in: the status panes, the toolbar's
// load-combination selector and the application's graphics text (the command bar is reached
// through document/ICommandBar.h). The main frame implements it; a view whose main window
// does not simply leaves these out.
#include <vector>

#include "framework/core/CString.h"
#include "libs/zelTools/pqLoadRecords.h"

class CMainDoc;

// The main frame's status panes.
enum StatusBarPane : int {
    PANE_MESSAGE = 0,
    PANE_MODEL_TYPE = 1,
    PANE_CURSOR = 2,
    PANE_CURRENT_CASE = 3,
    PANE_SOLVED = 4,
};

class IMainViewHost {
public:
    virtual ~IMainViewHost() = default;
    virtual void SetStatusPaneText(int pane, const CString& text) = 0;
    // Refills the selector with the combinations, 'current' selected (no notification); an
    // empty list empties it.
    virtual void FillLoadCombinationCombo(const std::vector<pqLoadComb>& combinations, int current) = 0;
    // The command bar shows this document's command line from now on.
    virtual void AttachCommandBar(CMainDoc* document) { }
    // Appends renderer and version lines to the application's graphics text (About box).
    virtual void AppendGraphicsInfo(const CString& text) { }
};

// The main window as a host, or null.
IMainViewHost* GetMainViewHost();
