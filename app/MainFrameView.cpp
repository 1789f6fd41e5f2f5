// What the main frame does for the model views: the status panes they write, the
// load-combination selector, the Preferences command and auto-save.
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "libs/zelTrelvoDlgs/CPreferencesDlg.h"
#include "view/AutoSave.h"
#include "view/LoadCombinationSelector.h"
#include "view/Preferences.h"

void CMainFrame::SetStatusPaneText(int pane, const CString& text)
{
    if (pane >= 0 && pane < StatusBar.GetCount())
        StatusBar.SetPaneText(pane, text.c_str());
}

void CMainFrame::FillLoadCombinationCombo(const std::vector<pqLoadComb>& combinations, int current)
{
    IComboBoxPeer* combo = FindToolBarCombo(ID_LOADCOMB_COMBO);
    if (!combo)
        return;
    ::FillLoadCombinationCombo(combo, combinations, current);
    RecalcLayout();
}

void CMainFrame::AppendGraphicsInfo(const CString& text)
{
    if (CMainApp* app = GetMainApp())
        app->GraphicsInfo += text;
}

BOOL CMainFrame::OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo)
{
    if (id != ID_LOADCOMB_COMBO)
        return FALSE;
    if (code == CBN_SELCHANGE)
        SelectLoadCombination(*this, combo.GetCurSel());
    return TRUE;
}

void CMainFrame::OnUpdateLoadCombinationCombo(CCmdUI* ui)
{
    // The frame stands in when no model window is open: the selector is always enabled.
    ui->Enable(TRUE);
}

void CMainFrame::OnPreferences()
{
    CPreferencesDlg dialog;
    PreferencesContext context;
    context.Frame = this;
    CMainApp* app = GetMainApp();
    context.CurrentFolder = app ? &app->CurrentFolder : nullptr;
    CpqStruct model;
    context.ProcessorCount = model.GetNumberOfCPUs();
    RunPreferencesCommand(dialog, context);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == AutoSaveTimerId)
        AutoSave.SaveAll(AllModelDocuments());
    CMDIFrameWndEx::OnTimer(id);
}
