#include "framework/core/FrameWnd.h"

#include <algorithm>

#include "framework/core/Controls.h"
#include "framework/core/Document.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "framework/core/WndInput.h"

// ---------------------------------------------------------------------------------------------
// CFrameWnd

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = view;
  if (!notify) return;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, info)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, info) ? TRUE : FALSE;
}

void CFrameWnd::ActivateFrame(int showCommand) { ShowWindow(showCommand == -1 ? SW_SHOW : showCommand); }

// ---------------------------------------------------------------------------------------------
// CStatusBar

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() {
  if (m_frame && m_frame->m_statusBar == this) m_frame->m_statusBar = nullptr;
}

BOOL CStatusBar::Create(CWnd* parentFrame) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(parentFrame);
  m_peer = GetWindowBackend().CreateStatusBar(*this, main ? main->GetMainPeer() : nullptr);
  if (!m_peer) return FALSE;
  if (main) {
    if (m_frame && m_frame->m_statusBar == this) m_frame->m_statusBar = nullptr;
    m_frame = main;
    main->m_statusBar = this;
  }
  if (!m_panes.empty()) m_peer->SetPanes(m_panes);
  return TRUE;
}

void CStatusBar::SetPanes(const std::vector<IStatusBarPeer::Pane>& panes) {
  m_panes = panes;
  m_texts.assign(panes.size(), CString());
  if (m_peer) m_peer->SetPanes(panes);
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_texts[static_cast<size_t>(index)] = text;
  if (m_peer) m_peer->SetPaneText(index, m_texts[static_cast<size_t>(index)]);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return m_texts[static_cast<size_t>(index)];
}

void CStatusBar::ShowPane(bool visible) {
  m_visible = visible;
  if (m_peer) m_peer->Show(visible);
}

bool CStatusBar::IsVisible() const { return m_peer ? m_peer->IsVisible() : m_visible; }

// ---------------------------------------------------------------------------------------------
// CDockPane

CDockPane::~CDockPane() {
  if (m_frame) std::erase(m_frame->m_dockPanes, this);
}

BOOL CDockPane::Create(CWnd* parentFrame, UINT id, const CString& caption, Side side, const CString& kind) {
  SetDlgCtrlID(id);
  m_side = side;
  m_kind = kind;
  SetParent(parentFrame);
  auto* main = dynamic_cast<CMDIFrameWnd*>(parentFrame);
  auto peer = GetWindowBackend().CreateDockPane(*this, main ? main->GetMainPeer() : nullptr);
  if (!peer) return FALSE;
  AttachPeer(std::move(peer));
  SetWindowText(caption);
  if (main && m_frame != main) {
    if (m_frame) std::erase(m_frame->m_dockPanes, this);
    m_frame = main;
    main->m_dockPanes.push_back(this);
  }
  return TRUE;
}

namespace {
constexpr int kColumnMargin = 4;
constexpr int kColumnButtonHeight = 26;
constexpr int kColumnGap = 8;  // a separator
}  // namespace

BOOL CDockPane::CreateButtonColumn(const std::vector<CToolBarButtonDesc>& buttons) {
  m_buttons.clear();
  for (const CToolBarButtonDesc& desc : buttons) {
    if (desc.id == 0) {
      m_buttons.push_back(nullptr);
      continue;
    }
    auto button = std::make_unique<CButton>();
    // "M&&V" on a button shows "M&V", as a toolbar's tooltip does.
    if (!button->Create(desc.text, 0, CRect{}, this, desc.id)) {
      m_buttons.clear();
      return FALSE;
    }
    m_buttons.push_back(std::move(button));
  }
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CDockPane::OnSize(UINT type, int cx, int cy) {
  int y = kColumnMargin;
  for (const auto& button : m_buttons) {
    if (!button) {
      y += kColumnGap;
      continue;
    }
    button->MoveWindow(kColumnMargin, y, std::max(cx - 2 * kColumnMargin, 0), kColumnButtonHeight);
    y += kColumnButtonHeight + 2;
  }
}

void CDockPane::UpdateButtonStates(CCmdTarget* target) {
  for (const auto& button : m_buttons) {
    if (!button) continue;
    CCmdUI state(button->GetDlgCtrlID());
    state.DoUpdate(target, true);
    if (state.m_enabled != (button->IsWindowEnabled() != FALSE)) button->EnableWindow(state.m_enabled);
  }
}

BOOL CDockPane::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* sender = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
  const bool ownButton = sender && sender->GetParent() == this && HIWORD(wParam) == BN_CLICKED;
  CWnd* frame = GetParent();
  if (ownButton && frame) {
    // As a toolbar button: a command without a control, so a state that update-UI has
    // changed since the last idle update cannot run a disabled command.
    frame->SendMessage(WM_COMMAND, LOWORD(wParam), 0);
    return TRUE;
  }
  if (frame && lParam != 0) return frame->SendMessage(WM_COMMAND, wParam, lParam) != 0 ? TRUE : FALSE;
  return CWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() {
  m_activeChild = nullptr;
  while (!m_children.empty()) m_children.back()->DestroyWindow();
  for (CDockPane* pane : m_dockPanes) pane->m_frame = nullptr;
  if (m_statusBar) m_statusBar->m_frame = nullptr;
}

BOOL CMDIFrameWnd::LoadFrame(const CString& title) {
  auto peer = GetWindowBackend().CreateMainFrame(*this);
  if (!peer) return FALSE;
  AttachPeer(std::move(peer));
  SetWindowText(title);
  m_installedAccelerators = CAcceleratorTable();
  m_installedMenu = nullptr;
  InstallAccelerators();
  if (OnCreate() == -1) {
    ReleasePeer();
    return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (m_activating || child == m_activeChild) return;
  m_activating = true;
  CMDIChildWnd* old = m_activeChild;
  m_activeChild = child;
  if (old)
    if (CView* v = old->GetActiveView()) v->OnActivateView(FALSE, v, v);
  if (child) {
    if (IChildFramePeer* peer = child->GetChildPeer()) peer->Activate();
    if (CView* v = child->GetActiveView()) v->OnActivateView(TRUE, v, v);
  }
  InstallAccelerators();
  InstallMenu();
  m_activating = false;
}

void CMDIFrameWnd::MDITileVertical() {
  if (IMainFramePeer* peer = GetMainPeer()) peer->TileVertical();
}

void CMDIFrameWnd::MDITileHorizontal() {
  if (IMainFramePeer* peer = GetMainPeer()) peer->TileHorizontal();
}

void CMDIFrameWnd::MDICascade() {
  if (IMainFramePeer* peer = GetMainPeer()) peer->Cascade();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  return m_activeChild ? static_cast<CFrameWnd*>(m_activeChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  return m_activeChild ? m_activeChild->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Asked of the whole route, as the menu item's state is: the active child's answer alone
  // would miss an update handler of the frame or the application.
  if (lParam == 0 && IsCommandDisabled(*this, LOWORD(wParam))) return TRUE;
  if (m_activeChild && m_activeChild->OnCommand(wParam, lParam)) return TRUE;
  return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UINT modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN) modifiers |= FALT;
  const UINT id = GetAcceleratorsInForce().Find(static_cast<UINT>(msg->wParam), modifiers);
  if (id == 0) return FALSE;
  // A key of a greyed command does nothing, as its greyed menu item does.
  if (!IsCommandDisabled(*this, id, true)) SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
  return TRUE;
}

void CMDIFrameWnd::UpdateDockPaneButtons() {
  for (CDockPane* pane : std::vector<CDockPane*>(m_dockPanes))
    if (pane->IsVisible()) pane->UpdateButtonStates(this);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) {
  if (m_activeChild && m_activeChild->OnCmdMsg(id, code, extra, info)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

void CMDIFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
  }
  DestroyWindow();
}

BOOL CMDIFrameWnd::DestroyWindow() {
  m_activeChild = nullptr;
  while (!m_children.empty()) m_children.back()->DestroyWindow();
  const BOOL result = CFrameWnd::DestroyWindow();
  CWinApp* app = AfxGetApp();
  if (result && app && app->m_pMainWnd == this) PostQuitMessage(0);
  return result;
}

void CMDIFrameWnd::RecalcLayout() {
  if (IMainFramePeer* peer = GetMainPeer()) peer->RecalcLayout();
}

void CMDIFrameWnd::OnDropFiles(const std::vector<CString>& paths) {
  if (!m_acceptFiles) return;
  if (CWinApp* app = AfxGetApp())
    for (const CString& p : paths) app->OpenDocumentFile(p);
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child) { m_children.push_back(child); }

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child) {
  std::erase(m_children, child);
  if (child->GetMenu() && m_installedMenu == child->GetMenu()) m_installedMenu = nullptr;
  if (m_activeChild == child) {
    m_activeChild = nullptr;
    if (!m_children.empty()) MDIActivate(m_children.back());
    InstallAccelerators();
    InstallMenu();
  }
  CWnd::DeleteLater(child);
}

BOOL CMDIFrameWnd::SetMenuBar(const CMenuDesc& menu) {
  IMainFramePeer* peer = GetMainPeer();
  if (!peer) return FALSE;
  m_menu = menu;
  m_installedMenu = nullptr;
  InstallMenu();
  return TRUE;
}

const CMenuDesc& CMDIFrameWnd::GetMenuInForce() const {
  if (m_activeChild && m_activeChild->GetMenu()) return *m_activeChild->GetMenu();
  return m_menu;
}

void CMDIFrameWnd::InstallMenu() {
  IMainFramePeer* peer = GetMainPeer();
  const CMenuDesc* wanted = &GetMenuInForce();
  if (!peer || wanted == m_installedMenu) return;
  m_installedMenu = wanted;
  peer->SetMenuBar(*wanted);
}

IComboBoxPeer* CMDIFrameWnd::FindToolBarCombo(UINT id) const {
  IMainFramePeer* peer = GetMainPeer();
  return peer ? peer->FindToolBarCombo(id) : nullptr;
}

BOOL CMDIFrameWnd::AddToolBar(const CToolBarDesc& bar) {
  IMainFramePeer* peer = GetMainPeer();
  return peer && peer->AddToolBar(bar) ? TRUE : FALSE;
}

void CMDIFrameWnd::SetAccelerators(const CAcceleratorTable& table) {
  m_accelerators = table;
  InstallAccelerators();
}

const CAcceleratorTable& CMDIFrameWnd::GetAcceleratorsInForce() const {
  if (m_activeChild && !m_activeChild->GetAccelerators().IsEmpty()) return m_activeChild->GetAccelerators();
  return m_accelerators;
}

void CMDIFrameWnd::InstallAccelerators() {
  IMainFramePeer* peer = GetMainPeer();
  const CAcceleratorTable& wanted = GetAcceleratorsInForce();
  // Activation changes often; most of them keep the same table.
  if (!peer || wanted == m_installedAccelerators) return;
  m_installedAccelerators = wanted;
  peer->SetAccelerators(wanted);
}

CDockPane* CMDIFrameWnd::FindDockPane(UINT id) const {
  for (CDockPane* pane : m_dockPanes)
    if (pane->GetDlgCtrlID() == id) return pane;
  return nullptr;
}

BOOL CMDIFrameWnd::ShowPaneById(UINT id, BOOL show) {
  if (CDockPane* pane = FindDockPane(id)) {
    pane->ShowPane(show, FALSE, TRUE);
    return TRUE;
  }
  if (id == ID_VIEW_STATUS_BAR && m_statusBar) {
    m_statusBar->ShowPane(show != FALSE);
    return TRUE;
  }
  IMainFramePeer* peer = GetMainPeer();
  return peer && peer->ShowToolBar(id, show != FALSE) ? TRUE : FALSE;
}

BOOL CMDIFrameWnd::IsPaneVisibleById(UINT id) const {
  if (const CDockPane* pane = FindDockPane(id)) return pane->IsVisible();
  if (id == ID_VIEW_STATUS_BAR && m_statusBar) return m_statusBar->IsVisible() ? TRUE : FALSE;
  const IMainFramePeer* peer = GetMainPeer();
  return peer && peer->IsToolBarVisible(id) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() {
  if (m_view) {
    m_pViewActive = nullptr;
    m_view->DestroyWindow();
    m_view.reset();
  }
}

BOOL CMDIChildWnd::Create(CMDIFrameWnd* main, std::unique_ptr<CView> view, CDocument* document) {
  if (!main || !view) return FALSE;
  auto peer = GetWindowBackend().CreateChildFrame(*this, main->GetMainPeer());
  if (!peer) return FALSE;
  m_main = main;
  SetParent(main);
  AttachPeer(std::move(peer));
  m_view = std::move(view);
  m_view->SetParent(this);
  if (document) document->AddView(m_view.get());
  if (!m_view->Create(this)) {
    if (document) document->RemoveView(m_view.get());
    m_view.reset();
    ReleasePeer();
    m_main = nullptr;
    return FALSE;
  }
  m_pViewActive = m_view.get();
  main->AddChild(this);
  if (document) document->UpdateFrameCounts();
  return TRUE;
}

void CMDIChildWnd::MDIActivate() {
  if (m_main) m_main->MDIActivate(this);
}

void CMDIChildWnd::SetAccelerators(const CAcceleratorTable& table) {
  m_accelerators = table;
  if (m_main) m_main->InstallAccelerators();
}

void CMDIChildWnd::SetMenu(const CMenuDesc& menu) {
  m_menu = menu;
  m_hasMenu = true;
  if (m_main && m_main->MDIGetActive() == this) {
    m_main->m_installedMenu = nullptr;
    m_main->InstallMenu();
  }
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  // Activation repaints the whole frame.
  Invalidate(TRUE);
  CFrameWnd::ActivateFrame(showCommand);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL) {
  CDocument* doc = m_view ? m_view->GetDocument() : nullptr;
  if (!doc) return;
  CString title = doc->GetTitle();
  if (m_nWindow > 0) title.AppendFormat(":%d", m_nWindow);
  SetWindowText(title);
}

void CMDIChildWnd::OnClose() {
  CDocument* doc = m_view ? m_view->GetDocument() : nullptr;
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc && doc->m_bAutoDelete) {
    bool otherFrame = false;
    for (CView* v : doc->GetViews())
      if (v->GetParentFrame() != this) otherFrame = true;
    if (!otherFrame) {
      doc->OnCloseDocument();  // destroys this frame
      return;
    }
  }
  DestroyWindow();
}

BOOL CMDIChildWnd::DestroyWindow() {
  CDocument* doc = m_view ? m_view->GetDocument() : nullptr;
  if (m_view) {
    m_pViewActive = nullptr;
    // The view object goes with this frame's object: one of its handlers may be running.
    m_view->DestroyWindow();
  }
  CFrameWnd::DestroyWindow();
  if (doc) doc->UpdateFrameCounts();
  if (CMDIFrameWnd* main = m_main) {
    m_main = nullptr;
    main->RemoveChild(this);  // deletes this, or schedules it while a message is being handled
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CImageWnd

BOOL CImageWnd::Create(const CString& imagePath, CWnd* mainFrame) {
  SetParent(mainFrame);
  auto* main = dynamic_cast<CMDIFrameWnd*>(mainFrame);
  auto peer = GetWindowBackend().CreateImageWindow(*this, imagePath, main ? main->GetMainPeer() : nullptr);
  if (!peer) return FALSE;
  AttachPeer(std::move(peer));
  return TRUE;
}

void CMDIFrameWnd::SetMessageText(const char* text) {
  if (m_statusBar && m_statusBar->GetCount() > 0) m_statusBar->SetPaneText(0, text);
}

CString CMDIFrameWnd::GetMessageText() const {
  return m_statusBar && m_statusBar->GetCount() > 0 ? m_statusBar->GetPaneText(0) : CString();
}
