#include "app/CommandBar.h"

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"

namespace {

constexpr UINT COMMAND_BAR_PANE = ID_COMMANDBAR;  // the pane id is its show/hide command
// More lines than this, and the list starts again (the document keeps them all).
constexpr int HISTORY_LIST_LIMIT = 64999;

}  // namespace

CzelResizableDlgBar::CzelResizableDlgBar()
{
    CommandEdit.Prompt = "Command: ";
    BuildCommandMap();
    GetMainDocServices().DocumentClosing = [this](CMainDoc& document) { OnDocumentClosing(document); };
}

CzelResizableDlgBar::~CzelResizableDlgBar()
{
    GetMainDocServices().DocumentClosing = nullptr;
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
    if (!CDockPane::Create(frame, COMMAND_BAR_PANE, CString(), Side::Bottom, "CommandBar"))
        return FALSE;
    SetWindowText("Command Window");
    if (!HistoryList.Create(0, CRect {7, 0, 149, 33}, this, IDC_COMMAND_HISTORY)
        || !CommandEdit.Create(0, CRect {7, 32, 149, 49}, this, IDC_COMMAND_EDIT))
        return FALSE;
    CommandEdit.ShowPrompt(CommandEdit.Prompt);
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    LoadCommandAliases();
    CWinApp* app = AfxGetApp();
    if (app && app->GetProfileInt("Preferences", "CommandBarVisible", 1) == 0)
        ShowPane(FALSE);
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

BOOL CzelResizableDlgBar::OnCommandLineKey(UINT key, CView* view)
{
    CWnd* frame = GetParent();
    if (key == VK_RETURN || key == VK_SPACE) {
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
