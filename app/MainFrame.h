#pragma once
// The program's main frame: menu bar, the Standard, View and Edit and Run toolbars, the status
// bar with five panes, the Input and Output bars of push buttons and the command bar; the
// bar toggles, tiling, the help documents, the command list, copying the command history and
// the graphics hardware acceleration switch; for the model views: the status panes they write,
// the load-combination selector, Preferences and auto-save.

#include <memory>
#include <vector>

#include "app/CommandBar.h"
#include "document/ICommandBar.h"
#include "framework/core/FrameWnd.h"
#include "view/AutoSave.h"
#include "view/MainViewHost.h"

class CWinApp;

class CMainFrame : public CMDIFrameWndEx, public ICommandBarOwner, public IMainViewHost {
public:
    CMainFrame();
    ~CMainFrame() override;

    int OnCreate() override;
    const CommandMap& GetCommandMap() const override;
    // The command echo first, then the framework's routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;
    // Every command, however given (menu, key, button, typed, posted), ends here: once the
    // outermost one is done, each model keeps only the results that still stand
    // (CMainDoc::SettleResults), whatever the command or its dialogs changed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    ICommandBar* GetCommandBar() override { return &CommandBar; }

    // IMainViewHost (MainFrameView.cpp)
    void SetStatusPaneText(int pane, const CString& text) override;
    void FillLoadCombinationCombo(const std::vector<pqLoadComb>& combinations, int current) override;
    void AppendGraphicsInfo(const CString& text) override;
    // A choice in the selector goes to the active model view.
    BOOL OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo) override;
    void OnUpdateLoadCombinationCombo(CCmdUI* ui);
    void OnLoadCombinationCombo() {}
    void OnPreferences();
    // Timer 0: auto-save of every model.
    void OnTimer(UINT_PTR id) override;

    // The five status panes: messages, model type, cursor coordinates, current case, solved.
    enum StatusBarPane { PaneMessage, PaneModelType, PaneCoordinates, PaneCurrentCase, PaneSolved };
    CStatusBar& GetStatusBar() { return StatusBar; }
    CDockPane& GetInputBar() { return InputBar; }
    CDockPane& GetOutputBar() { return OutputBar; }

    // Whether the command bar shows a model document's command line; while it does not, idle
    // time gives its edit line the focus.
    bool CommandBarHasDocument();
    void FocusCommandLine();
    // The lines of the command bar's history, oldest first.
    std::vector<CString> CommandHistoryLines() const;

    // "PixelIndex" -1 (hardware) <-> 1 (software) in "Display", with the plain selection
    // rectangle following it; tells the user when it takes effect.
    static void ToggleHardwareAcceleration(CWinApp& app);
    // The first start on a 64-bit ARM machine ('machine' as uname reports it) turns hardware
    // acceleration and the selection tracker off, once.
    static void ApplyFirstStartDefaults(CWinApp& app, const CString& machine);
    // The lines joined, each ended by CR LF, on the clipboard; an empty list leaves it alone.
    static void CopyLinesToClipboard(const std::vector<CString>& lines);
    // Opens a document beside the program through the desktop; "Error opening the file
    // <path>." when it cannot.
    static void OpenProgramDocument(const char* fileName);

    // Commands.
    void OnTogglePane(UINT id);
    void OnUpdateTogglePane(CCmdUI* ui);
    void OnTileVertical();
    void OnTileHorizontal();
    void OnCascade();
    void OnWindowNew();
    void OnMailSupport();
    void OnTechnicalSupport();
    void OnOnlineManual();
    void OnOnlineVerifications();
    void OnCommandList();
    void OnCopyCommandHistory();
    void OnHardwareAcceleration();
    void OnUpdateHardwareAcceleration(CCmdUI* ui);
    void OnLoadCombinationPlaceholder() { }

private:
    bool CreateToolBars();
    bool CreateStatusBar();
    bool CreateButtonBars();
    void StartAutoSaveTimer();

    CStatusBar StatusBar;

public:
    CzelResizableDlgBar CommandBar;

private:
    CDockPane InputBar;
    CDockPane OutputBar;
    CAutoSave AutoSave;
    // Commands running inside one another (a typed line runs its command through the frame).
    int CommandDepth = 0;
};
