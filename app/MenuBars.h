#pragma once
// The main frame's menus, toolbars, button bars and keyboard accelerators, and the report
// window's menu and keys. The tables themselves live one row per line in MainMenu.cpp,
// ReportMenu.cpp, ToolBars.cpp and Accelerators.cpp.

#include <vector>

#include "framework/core/CommandBars.h"

CMenuDesc MainMenu();
CMenuDesc ReportMenu();
CAcceleratorTable MainAccelerators();
CAcceleratorTable ReportAccelerators();

// Standard, View (with the three annotation drop-downs) and Edit and Run.
std::vector<CToolBarDesc> MainToolBars();
// The drop-down menus of the View toolbar's Annotate Nodes, Members and Shell4s buttons.
std::vector<CMenuItemDesc> AnnotateNodesMenu();
std::vector<CMenuItemDesc> AnnotateMembersMenu();
std::vector<CMenuItemDesc> AnnotateShell4sMenu();
// The Input Bar's and Output Bar's push buttons, top to bottom.
std::vector<CToolBarButtonDesc> InputBarButtons();
std::vector<CToolBarButtonDesc> OutputBarButtons();

// A menu written as rows: each row is a command, a separator or a popup whose items are the
// rows after it one level deeper. The recent-file row stands for the ten recent-file items, the
// window-list row for the open windows.
struct MenuRow {
    int depth;
    UINT id;  // 0: a popup (text given) or a separator (no text)
    const char* text;
};
CMenuDesc MenuFromRows(const std::vector<MenuRow>& rows);

// Where the toolbar pictures are: the program's own resources.
CString ToolBarImage(const char* name);
