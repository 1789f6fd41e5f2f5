#include "app/MainFrame.h"

#include <sys/utsname.h>

#include "app/MainApp.h"
#include "app/MenuBars.h"
#include "app/SplashWnd.h"
#include "document/CMainDoc.h"
#include "document/CommandEcho.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "view/AutoSave.h"
#include "view/LoadCombinationSelector.h"
#include "view/Preferences.h"

namespace {

CString MachineName()
{
    utsname name {};
    return ::uname(&name) == 0 ? CString(name.machine) : CString();
}

}  // namespace

CMainFrame::CMainFrame()
{
    if (CWinApp* app = AfxGetApp())
        ApplyFirstStartDefaults(*app, MachineName());
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::ApplyFirstStartDefaults(CWinApp& app, const CString& machine)
{
    if (machine != "aarch64" && machine != "arm64")
        return;
    if (app.GetProfileInt("Settings", "AppFirstRun", -99) != -99)
        return;
    app.WriteProfileInt("Display", "PixelIndex", 1);
    app.WriteProfileInt("Preferences", "UseTraditionalSelectionRectangle", 1);
    app.WriteProfileInt("Settings", "AppFirstRun", 1);
}

int CMainFrame::OnCreate()
{
    if (!SetMenuBar(MainMenu()))
        return -1;
    SetAccelerators(MainAccelerators());
    if (!CreateToolBars() || !CreateStatusBar() || !CreateButtonBars())
        return -1;
    // The bar docks at the bottom and adds the user's aliases.
    if (!CommandBar.Create(this))
        return -1;
    StartAutoSaveTimer();
    CWinApp* app = AfxGetApp();
    CommandBar.ShowPane(!app || app->GetProfileInt("Preferences", "CommandBarVisible", 1) != 0);
    if (SplashEnabled && !SplashWindow)
        CSplashWnd::ShowSplashScreen(this);
    return 0;
}

bool CMainFrame::CreateToolBars()
{
    for (CToolBarDesc bar : MainToolBars()) {
        // The Standard toolbar's place holder becomes the load-combination selector.
        if (bar.id == ID_MAINTOOLBAR)
            InstallLoadCombinationCombo(bar);
        if (!AddToolBar(bar))
            return false;
    }
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    if (!StatusBar.Create(this))
        return false;
    StatusBar.SetPanes({
        {220, true, true},  // messages: stretches, no borders
        {210, false, false},
        {190, false, false},
        {190, false, false},
        {70, false, false},
    });
    StatusBar.SetPaneText(PaneMessage, "Ready");
    return true;
}

bool CMainFrame::CreateButtonBars()
{
    if (!InputBar.Create(this, ID_INPUTTOOLBAR, "Input Bar", CDockPane::Side::Right, "InputBar")
        || !InputBar.CreateButtonColumn(InputBarButtons()))
        return false;
    InputBar.ShowPane(TRUE);
    if (!OutputBar.Create(this, ID_OUTPUTTOOLBAR, "Output Bar", CDockPane::Side::Right, "OutputBar")
        || !OutputBar.CreateButtonColumn(OutputBarButtons()))
        return false;
    OutputBar.ShowPane(FALSE);
    return true;
}

void CMainFrame::StartAutoSaveTimer()
{
    CWinApp* app = AfxGetApp();
    const int minutes = app ? app->GetProfileInt("Preferences", "AutoSave", 0) : 0;
    if (minutes <= 0)
        return;
    SetTimer(AutoSaveTimerId, AutoSavePeriodMs(minutes));
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(&CommandBar, "CMainFrame", id, code, info);
    return CMDIFrameWndEx::OnCmdMsg(id, code, extra, info);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    BOOL handled = FALSE;
    {
        const Depth depth(CommandDepth);
        handled = CMDIFrameWndEx::OnCommand(wParam, lParam);
    }
    if (CommandDepth == 0)
        for (CMainDoc* document : AllModelDocuments())
            document->SettleResults();
    return handled;
}

bool CMainFrame::CommandBarHasDocument()
{
    return CommandBar.GetAttachedDocument() != nullptr;
}

void CMainFrame::FocusCommandLine()
{
    if (CommandBar.CommandEdit.GetPeer() && CWnd::GetFocus() != &CommandBar.CommandEdit)
        CommandBar.CommandEdit.SetFocus();
}

std::vector<CString> CMainFrame::CommandHistoryLines() const
{
    std::vector<CString> lines;
    const CListBox& history = CommandBar.HistoryList;
    for (int i = 0, n = history.GetCount(); i < n; ++i) {
        CString line;
        if (history.GetText(i, line) >= 0)
            lines.push_back(line);
    }
    return lines;
}

const CommandMap& CMainFrame::GetCommandMap() const
{
    static const CommandMap map(CMDIFrameWndEx::GetCommandMap(),
                                {
                                    HandleCommandRange(ID_STATUSBAR, ID_STATUSBAR, &CMainFrame::OnTogglePane),
                                    HandleCommand(ID_WINDOWVERTICAL, &CMainFrame::OnTileVertical),
                                    HandleCommand(ID_WINDOWHORIZONTAL, &CMainFrame::OnTileHorizontal),
                                    HandleCommand(ID_WINDOWCASCADE, &CMainFrame::OnCascade),
                                    HandleCommand(ID_WINDOWNEW, &CMainFrame::OnWindowNew),
                                    HandleCommand(ID_MAIL_SUPPORT, &CMainFrame::OnMailSupport),
                                    HandleCommand(ID_TECHNICAL_SUPPORT, &CMainFrame::OnTechnicalSupport),
                                    HandleCommand(ID_MANUAL, &CMainFrame::OnOnlineManual),
                                    HandleCommand(ID_VERIFICATION, &CMainFrame::OnOnlineVerifications),
                                    HandleCommandRange(ID_MAINTOOLBAR, ID_COMMANDBAR, &CMainFrame::OnTogglePane),
                                    HandleUpdateRange(ID_MAINTOOLBAR, ID_COMMANDBAR, &CMainFrame::OnUpdateTogglePane),
                                    HandleUpdate(ID_STATUSBAR, &CMainFrame::OnUpdateTogglePane),
                                    HandleCommand(ID_COMMANDLIST, &CMainFrame::OnCommandList),
                                    HandleCommand(ID_COMMANDHISTORY, &CMainFrame::OnCopyCommandHistory),
                                    HandleCommand(ID_ACCELERATION, &CMainFrame::OnHardwareAcceleration),
                                    HandleUpdate(ID_ACCELERATION, &CMainFrame::OnUpdateHardwareAcceleration),
                                    HandleCommand(ID_LOADCOMB_PLACEHOLDER, &CMainFrame::OnLoadCombinationPlaceholder),
                                    HandleCommand(ID_LOADCOMB_COMBO, &CMainFrame::OnLoadCombinationCombo),
                                    HandleUpdate(ID_LOADCOMB_COMBO, &CMainFrame::OnUpdateLoadCombinationCombo),
                                    HandleCommand(ID_PREFERENCE, &CMainFrame::OnPreferences),
                                });
    return map;
}
