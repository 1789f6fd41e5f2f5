#include "app/CommandBar.h"

#include "app/ReportView.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT COMMAND_BAR_PANE = ID_COMMANDBAR;  // the pane id is its show/hide command
// More lines than this, and the list starts again (the document keeps them all).
constexpr int HISTORY_LIST_LIMIT = 64999;

// The bars alive, oldest first; a closing model document tells the newest.
std::vector<CzelResizableDlgBar*>& LiveBars()
{
    static std::vector<CzelResizableDlgBar*> bars;
    return bars;
}

}  // namespace

CzelResizableDlgBar::CzelResizableDlgBar()
{
    CommandEdit.Prompt = "Command: ";
    BuildCommandMap();
    LiveBars().push_back(this);
    GetMainDocServices().DocumentClosing = [](CMainDoc& document) {
        if (!LiveBars().empty())
            LiveBars().back()->OnDocumentClosing(document);
    };
}

CzelResizableDlgBar::~CzelResizableDlgBar()
{
    std::erase(LiveBars(), this);
}

void CzelResizableDlgBar::BuildCommandMap()
{
    ::BuildCommandMap(CommandMap);
}

bool CzelResizableDlgBar::LoadCommandAliases()
{
    return ::LoadCommandAliases(CommandMap, CWinApp::GetExecutableFolder());
}

BOOL CzelResizableDlgBar::Create(CMDIFrameWnd* frame)
{
    SetDockOnlyAtSide(true);
    if (!CDockPane::Create(frame, COMMAND_BAR_PANE, CString(), Side::Bottom, "CommandBar"))
        return FALSE;
    SetWindowText("Command Window");
    // The pane's dialog layout (list 7,0 142x33 and edit 7,32 142x17 dialog units, in pixels
    // of an 8-point font) until the pane has a size of its own.
    if (!HistoryList.Create(0, CRect {10, 0, 223, 54}, this, IDC_COMMAND_HISTORY)
        || !CommandEdit.Create(0, CRect {10, 52, 223, 80}, this, IDC_COMMAND_EDIT))
        return FALSE;
    CommandEdit.ShowPrompt(CommandEdit.Prompt);
    LoadCommandAliases();
    CWinApp* app = AfxGetApp();
    ShowPane(!app || app->GetProfileInt("Preferences", "CommandBarVisible", 1) != 0);
    return TRUE;
}

void CzelResizableDlgBar::OnSize(UINT type, int cx, int cy)
{
    CDockPane::OnSize(type, cx, cy);
    if (!GetPeer() || cx == 0 || cy == 0 || !CommandEdit.GetPeer() || !HasHistoryList())
        return;
    CommandEdit.MoveWindow(10, cy - 33, cx - 20, 30);
    HistoryList.MoveWindow(10, 3, cx - 20, cy - 36);
}

void CzelResizableDlgBar::ScrollHistoryToEnd()
{
    CRect client;
    HistoryList.GetClientRect(&client);
    const int lineHeight = HistoryList.GetItemHeight(0);
    const int whole = lineHeight > 0 ? client.Height() / lineHeight : 0;
    HistoryList.SetTopIndex(std::max(0, HistoryList.GetCount() - whole));
}

void CzelResizableDlgBar::AddHistoryLine(const CString& line)
{
    if (AttachedDocument)
        AttachedDocument->CommandState.History.push_back(line);
    if (!HasHistoryList())
        return;
    if (HistoryList.GetCount() > HISTORY_LIST_LIMIT)
        HistoryList.ResetContent();
    HistoryList.AddString(line);
    ScrollHistoryToEnd();
}

CString CzelResizableDlgBar::GetCommandText() const
{
    return CommandEdit.GetWindowText();
}

void CzelResizableDlgBar::AttachDocument(CMainDoc* document)
{
    if (!HasHistoryList() || document == AttachedDocument)
        return;
    AttachedDocument = document;
    HistoryList.ResetContent();
    if (!document)
        return;
    HistoryList.AddStrings(document->CommandState.History);
    HistoryList.SetTopIndex(std::max(0, HistoryList.GetCount() - 4));
    CommandEdit.ShowPrompt(document->CommandState.Prompt);
}

CMainDoc* CzelResizableDlgBar::GetAttachedDocument()
{
    CMainDoc* last = nullptr;
    if (CWinApp* app = AfxGetApp()) {
        for (CDocTemplate* docTemplate : app->GetDocTemplates()) {
            for (CDocument* document : docTemplate->GetDocuments()) {
                if (document == m_closing)
                    continue;
                if (AttachedDocument && document == AttachedDocument)
                    return AttachedDocument;
                if (auto* model = dynamic_cast<CMainDoc*>(document))
                    last = model;
            }
        }
    }
    // Without its list the bar cannot attach; it still never keeps a document that has gone.
    if (!HasHistoryList())
        AttachedDocument = nullptr;
    AttachDocument(last);
    return AttachedDocument;
}

void CzelResizableDlgBar::OnDocumentClosing(CMainDoc& document)
{
    m_closing = &document;
    GetAttachedDocument();
    m_closing = nullptr;
}

void CzelResizableDlgBar::SetPrompt(const CString& prompt)
{
    CommandEdit.ShowPrompt(prompt);
    if (!AttachedDocument)
        return;
    AttachedDocument->CommandState.Prompt = prompt;
    if (prompt.CompareNoCase("Command: ") == 0)
        AttachedDocument->CommandState.PickedNodes.clear();
}

int CzelResizableDlgBar::FindCommand(CommandRecord& out, const CString& text) const
{
    return ::FindCommand(CommandMap, out, text);
}

CView* CzelResizableDlgBar::ActiveView() const
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetParent());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? child->GetActiveView() : nullptr;
}

void CzelResizableDlgBar::RunLineBesideModels(CWnd* frame)
{
    const CString text = CommandEdit.GetWindowText();
    const CString prompt = CommandEdit.Prompt;
    CString input = text.GetLength() > prompt.GetLength() ? text.Mid(prompt.GetLength()) : CString();
    input.Trim();
    // The line is taken whatever becomes of it: the next one starts on an empty prompt.
    CommandEdit.ShowPrompt(prompt);
    if (input.IsEmpty())
        return;
    const bool atCommand = prompt.CompareNoCase("Command: ") == 0;
    CommandRecord record;
    if (atCommand && !FindCommand(record, input)) {
        AddHistoryLine(text + " (Invalid)");
        return;
    }
    if (!atCommand || (record.OwnerClass != "CMainApp" && record.OwnerClass != "CMainFrame")) {
        AddHistoryLine(text + " (Refused: a report window is active; click a model window first)");
        return;
    }
    CCmdUI ui(record.CommandId);
    if (frame)
        ui.DoUpdate(frame, true);
    if (!frame || !ui.m_enabled) {
        AddHistoryLine(text + " (Refused: not available now)");
        return;
    }
    frame->PostMessage(WM_COMMAND, record.CommandId, 0);
}

BOOL CzelResizableDlgBar::OnCommandLineKey(UINT key, CView* view)
{
    CWnd* frame = GetParent();
    if (key == VK_RETURN || key == VK_SPACE) {
        // A report window runs the program's and the frame's commands; a model's are refused.
        if (dynamic_cast<CReportView*>(view)) {
            RunLineBesideModels(frame);
            return TRUE;
        }
        if (view) {
            if (frame)
                frame->SendMessage(WM_COMMAND, ID_RUN_COMMAND_LINE, 0);
            return TRUE;
        }
        const CString text = CommandEdit.GetWindowText();
        const std::pair<const char*, UINT> starts[] = {
            {"Command: new", ID_NEW}, {"Command: open", ID_OPEN}, {"Command: exit", ID_EXIT}};
        for (const auto& [line, id] : starts) {
            if (text.CompareNoCase(line) == 0) {
                if (frame)
                    frame->PostMessage(WM_COMMAND, id, 0);
                return TRUE;
            }
        }
        SetPrompt("Command: ");
        return FALSE;
    }
    if ((key == VK_ESCAPE || key == VK_DELETE) && view) {
        view->SendMessage(WM_KEYDOWN, key, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL CzelResizableDlgBar::PreTranslateMessage(MSG* msg)
{
    CView* view = ActiveView();
    if (!view) {
        AttachedDocument = nullptr;
        if (HasHistoryList() && HistoryList.GetCount() > 0) {
            HistoryList.ResetContent();
            CommandEdit.ShowPrompt("Command: ");
            CommandEdit.SetFocus();
        }
    }
    if (CommandEdit.GetPeer()) {
        if (msg->message == WM_KEYDOWN)
            return OnCommandLineKey(static_cast<UINT>(msg->wParam), view);
        if (msg->message == WM_CHAR && CWnd::GetFocus() != &CommandEdit) {
            CommandEdit.SetFocus();
            CommandEdit.SendMessage(WM_CHAR, msg->wParam, msg->lParam);
            return TRUE;
        }
    }
    return CDockPane::PreTranslateMessage(msg);
}
