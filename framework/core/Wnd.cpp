/*
 * Gives each window object a handle and carries messages to it, either at once on the calling
 * thread or through the owning thread's queue. WindowProc unpacks a message and calls the matching
 * handler; input left to the base handlers goes through Default to OnMessage and on to the peer.
 * Handlers may delete windows, so DeleteLater waits while a message scope is open on the thread,
 * and WindowProc notices an immediate deletion through marks on its stack. Focus and capture are
 * stored as handles, so a window that has gone resolves to null.
 */
#include "framework/core/Wnd.h"

#include <mutex>
#include <vector>
#include <unordered_map>

#include "framework/core/FrameWnd.h"
#include "framework/core/Threads.h"
#include "framework/core/Timers.h"
#include "framework/core/WndInput.h"
#include "framework/core/ViewPaint.h"

namespace {
// Number of MessageScopes open on this thread. Each thread counts its own, so a message handled
// elsewhere does not hold up deletions here.
thread_local int t_sendDepth = 0;
thread_local std::vector<std::unique_ptr<CWnd>> t_deferred;

std::mutex g_handlesMutex;
std::unordered_map<HWND, CWnd*> g_handles;
// Read and advanced under g_handlesMutex. The first window gets 0x10, the next 0x20, so a live
// window's handle is never null.
std::uintptr_t g_nextHandle = 0x10;

// GUI-thread state: the window with the keyboard focus and the one capturing the mouse.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
}  // namespace

CWnd::MessageScope::MessageScope() { ++t_sendDepth; }

CWnd::MessageScope::~MessageScope() {
  // Only the outermost scope deletes: with a message sent from inside a handler the depth goes 2
  // to 1 here, and the outer handler may still be using the objects.
  if (--t_sendDepth > 0) return;
  // Deleting may close more windows; take the list first.
  while (!t_deferred.empty()) {
    auto batch = std::move(t_deferred);
    t_deferred.clear();
    batch.clear();
  }
}

CWnd::CWnd() : m_ownerThread(GetCurrentThreadId()) {
  std::lock_guard lock(g_handlesMutex);
  m_hWnd = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 0x10;
  g_handles[m_hWnd] = this;
}

CWnd::~CWnd() {
  // The marks sit in the WindowProc frames still running on this object. All of them are cleared,
  // not just the innermost, because each nested frame checks its own mark before touching members
  // again.
  for (AliveMark* m = m_aliveMarks; m; m = m->outer) m->alive = false;
  KillAllWindowTimers(m_hWnd);
  if (m_parent) std::erase(m_parent->m_children, this);
  // Children are not owned: they outlive the parent and only lose their link to it.
  for (CWnd* child : m_children) child->m_parent = nullptr;
  if (g_focus == m_hWnd) g_focus = nullptr;
  if (g_capture == m_hWnd) g_capture = nullptr;
  {
    // The lock ends before ReleasePeer, because std::mutex is not recursive and a handle lookup
    // made during the peer's teardown would lock it again.
    std::lock_guard lock(g_handlesMutex);
    g_handles.erase(m_hWnd);
  }
  ReleasePeer();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  std::lock_guard lock(g_handlesMutex);
  auto it = g_handles.find(hwnd);
  return it == g_handles.end() ? nullptr : it->second;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Declared before the call so that it closes after WindowProc has returned: a window that passes
  // itself to DeleteLater in its handler still exists until then.
  MessageScope scope;
  return WindowProc(message, wParam, lParam);
}

void CWnd::DeleteLater(CWnd* wnd) {
  if (!wnd) return;
  if (t_sendDepth == 0)
    delete wnd;
  else
    t_deferred.emplace_back(wnd);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The queue gets the handle rather than the pointer, so a window destroyed before delivery can
  // be recognised as gone.
  return PostQueuedMessage(m_ownerThread, MSG{m_hWnd, message, wParam, lParam});
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_CLOSE:
      OnClose();  // may delete this
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_SIZE:
      // Width is the low word and height the high word: lParam 0x02580320 gives cx 800 and cy 600.
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
             HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_PAINT: {
      const CPaintScope paint;
      OnPaint();
      return 0;
    }
    default:
      break;
  }
  if (message == WM_SETCURSOR) {
    // The base OnSetCursor takes its arguments from m_current, so the message is recorded before
    // the call.
    m_current = CurrentMessage{message, wParam, lParam, false, 0};
    return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                       HIWORD(static_cast<std::uintptr_t>(lParam)));
  }
  const UINT key = static_cast<UINT>(wParam);
  const UINT repeat = LOWORD(static_cast<std::uintptr_t>(lParam));
  const UINT keyFlags = HIWORD(static_cast<std::uintptr_t>(lParam));
  const UINT mouseFlags = static_cast<UINT>(wParam & 0xFFFF);
  // The GET_ macros sign-extend, so a captured mouse left of the client area gives a negative x: a
  // low word of 0xFFFF is -1, where LOWORD would give 65535.
  const CPoint point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A handler may send this window another input message, which overwrites m_current. Restoring
  // the saved copy afterwards lets the outer handler still call its base with its own message.
  const CurrentMessage saved = m_current;
  m_current = CurrentMessage{message, wParam, lParam, false, 0};
  // Lives on the stack and is linked in front of the marks of outer calls, so it has to be
  // unlinked on each path that leaves this function with the object alive.
  AliveMark mark{true, m_aliveMarks};
  m_aliveMarks = &mark;
  // Result for an override that handles the message without calling the base.
  LRESULT result = 1;
  switch (message) {
    case WM_KEYDOWN: OnKeyDown(key, repeat, keyFlags); break;
    case WM_KEYUP: OnKeyUp(key, repeat, keyFlags); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(key, repeat, keyFlags); break;
    case WM_CHAR: OnChar(key, repeat, keyFlags); break;
    case WM_LBUTTONDOWN: OnLButtonDown(mouseFlags, point); break;
    case WM_LBUTTONUP: OnLButtonUp(mouseFlags, point); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(mouseFlags, point); break;
    case WM_RBUTTONDOWN: OnRButtonDown(mouseFlags, point); break;
    case WM_RBUTTONUP: OnRButtonUp(mouseFlags, point); break;
    case WM_MBUTTONDOWN: OnMButtonDown(mouseFlags, point); break;
    case WM_MBUTTONUP: OnMButtonUp(mouseFlags, point); break;
    case WM_MOUSEMOVE: OnMouseMove(mouseFlags, point); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(mouseFlags, GET_WHEEL_DELTA_WPARAM(wParam), point); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    default:
      // Members are restored before OnMessage rather than after it, so nothing here reads the
      // object once OnMessage returns.
      m_current = saved;
      m_aliveMarks = mark.outer;
      return OnMessage(message, wParam, lParam);
  }
  if (!mark.alive) return result;  // a handler deleted this window
  // When the base ran, the full LRESULT from OnMessage replaces the 1, or the TRUE or FALSE of
  // OnMouseWheel.
  if (m_current.defaulted) result = m_current.result;
  m_current = saved;
  m_aliveMarks = mark.outer;
  return result;
}

// Replays the message stored in m_current, not the handler's arguments, so an override that passes
// changed values to its base does not alter what OnMessage sees. Meaningful only while WindowProc
// is running an input handler.
void CWnd::Default() {
  m_current.defaulted = true;
  m_current.result = OnMessage(m_current.message, m_current.wParam, m_current.lParam);
}

void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  Default();
  return m_current.result ? TRUE : FALSE;
}
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  // Goes straight to DefWindowProc, so unlike the other base handlers it does not pass through
  // OnMessage.
  return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam) != 0 ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_peer ? m_peer->DefaultProc(message, wParam, lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A menu, key, typed or posted command: its state may have changed since the user saw it,
  // so one that update-UI disables now is dropped (taken, nothing run).
  if (lParam == 0 && IsCommandDisabled(*this, id)) return TRUE;
  // Only the low word of wParam selects the command; whatever the high word holds, it is routed as
  // CN_COMMAND.
  return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

void CWnd::OnClose() { DestroyWindow(); }

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::SetWindowText(const CString& text) {
  // Kept even without a peer; AttachPeer hands it over when one arrives.
  m_text = text;
  if (m_peer) m_peer->SetText(text);
}

CString CWnd::GetWindowText() const {
  if (const auto* edit = dynamic_cast<const IEditPeer*>(m_peer.get())) return edit->GetText();
  return m_text;
}

BOOL CWnd::ShowWindow(int showCommand) {
  // Read before Show, since the return value is the visibility before the call, not whether it
  // succeeded.
  const BOOL wasVisible = IsWindowVisible();
  if (m_peer) m_peer->Show(showCommand);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_peer && m_peer->IsVisible() ? TRUE : FALSE; }

void CWnd::Invalidate(BOOL erase) {
  if (m_peer) m_peer->Invalidate(erase != FALSE);
}

void CWnd::UpdateWindow() {
  if (m_peer) m_peer->UpdateNow();
}

void CWnd::GetClientRect(CRect* rect) const {
  if (!rect) return;
  const CSize size = m_peer ? m_peer->GetClientSize() : CSize{};
  *rect = CRect{0, 0, size.cx, size.cy};
}

void CWnd::ScreenToClient(CPoint* point) const {
  if (point && m_peer) *point = m_peer->ScreenToClient(*point);
}

void CWnd::ScreenToClient(CRect* rect) const {
  if (!rect || !m_peer) return;
  // Both corners are converted, so a peer that scales coordinates changes the width and height as
  // well as the position.
  const CPoint topLeft = m_peer->ScreenToClient({rect->left, rect->top});
  const CPoint bottomRight = m_peer->ScreenToClient({rect->right, rect->bottom});
  *rect = CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::ClientToScreen(CPoint* point) const {
  if (point && m_peer) *point = m_peer->ClientToScreen(*point);
}

void CWnd::ClientToScreen(CRect* rect) const {
  if (!rect || !m_peer) return;
  const CPoint topLeft = m_peer->ClientToScreen({rect->left, rect->top});
  const CPoint bottomRight = m_peer->ClientToScreen({rect->right, rect->bottom});
  *rect = CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CWnd* CWnd::SetFocus() {
  // Taken first, because the peer may report the change through NoteFocus before its SetFocus
  // returns. In that case the NoteFocus call below finds nothing left to do and no message is sent
  // twice.
  CWnd* old = GetFocus();
  if (m_peer) m_peer->SetFocus();
  NoteFocus(this);
  return old;
}

bool CWnd::HasFocus() const { return m_peer && m_peer->HasFocus(); }

CWnd* CWnd::GetFocus() { return FromHandle(g_focus); }

void CWnd::NoteFocus(CWnd* wnd) {
  const HWND next = wnd ? wnd->m_hWnd : nullptr;
  if (next == g_focus) return;
  const HWND old = g_focus;
  // Set before either message goes out, so GetFocus inside the handlers already gives the new
  // window, and a nested report of the same focus returns early.
  g_focus = next;
  if (CWnd* lost = FromHandle(old)) lost->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next));
  // The handler may have moved the focus on already.
  if (g_focus != next) return;
  if (CWnd* got = FromHandle(next)) got->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  // The peer takes edges, not a size: x 10, y 20, width 100, height 50 becomes 10, 20, 110, 70.
  if (m_peer) m_peer->SetGeometry(CRect{x, y, x + width, y + height});
}

BOOL CWnd::EnableWindow(BOOL enable) {
  // The return value tells whether the window was disabled before: enabling a disabled window
  // gives TRUE, enabling an enabled one FALSE.
  const BOOL wasDisabled = m_disabled ? TRUE : FALSE;
  m_disabled = enable == FALSE;
  if (m_peer) m_peer->Enable(!m_disabled);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_disabled ? FALSE : TRUE; }

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  if (old == this) return old;
  if (old) {
    if (old->m_peer) old->m_peer->SetCapture(false);
    // Sent while g_capture still names the old window; lParam carries the handle of the window
    // taking over.
    old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
  }
  g_capture = m_hWnd;
  if (m_peer) m_peer->SetCapture(true);
  return old;
}

CWnd* CWnd::GetCapture() { return FromHandle(g_capture); }

void CWnd::ReleaseCaptureOf() {
  if (g_capture != m_hWnd) return;
  // Cleared before the message, so a handler that releases the capture again finds no holder and
  // the call does not recurse.
  g_capture = nullptr;
  if (m_peer) m_peer->SetCapture(false);
  SendMessage(WM_CAPTURECHANGED, 0, 0);
}

UINT CWnd::TrackPopupMenu(const CMenuItemDesc& popup, UINT flags, int x, int y, CWnd* owner) {
  CWnd* target = owner ? owner : this;
  // A window without a peer can still open the menu through its owner's peer.
  IWindowPeer* peer = m_peer ? m_peer.get() : target->m_peer.get();
  if (!peer) return 0;
  const UINT id = peer->TrackPopupMenu(popup, CPoint{x, y}, target);
  if (id == 0 || (flags & TPM_RETURNCMD)) return id;
  // Posted, as the window system does: the command runs after the handler that opened the menu.
  target->PostMessage(WM_COMMAND, id, 0);
  return id;
}

bool CWnd::TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved) {
  return m_peer && m_peer->TrackDrag(press, release, moved);
}

void CWnd::SetParent(CWnd* parent) {
  if (parent == m_parent) return;
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = parent;
  // Appending keeps the children in the order they were attached, which decides the one GetDlgItem
  // returns when ids repeat.
  if (m_parent) m_parent->m_children.push_back(this);
}

CWnd* CWnd::GetDlgItem(UINT id) const {
  for (CWnd* child : m_children)
    if (child->m_nID == id) return child;
  return nullptr;
}

BOOL CWnd::WalkPreTranslateTree(CWnd* last, MSG* msg) {
  if (!msg) return FALSE;
  // 'last' is itself offered the message before the walk stops. A PreTranslateMessage that deletes
  // its window must return TRUE, because after FALSE the loop reads that window's parent.
  for (CWnd* w = FromHandle(msg->hwnd); w; w = w->GetParent()) {
    if (w->PreTranslateMessage(msg)) return TRUE;
    if (w == last) break;
  }
  return FALSE;
}

BOOL CWnd::DestroyWindow() {
  // The peer marks a window as created, so a second call returns FALSE without running OnDestroy
  // again.
  if (!m_peer) return FALSE;
  KillAllWindowTimers(m_hWnd);
  if (g_focus == m_hWnd) g_focus = nullptr;
  if (g_capture == m_hWnd) g_capture = nullptr;
  // Runs while the peer and the handle still work, so an override can read the window's text or
  // size for the last time.
  OnDestroy();
  ReleasePeer();
  {
    // Messages still queued for the window are dropped from now on.
    std::lock_guard lock(g_handlesMutex);
    g_handles.erase(m_hWnd);
  }
  PostNcDestroy();
  return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) { return SetWindowTimer(m_hWnd, id, elapseMs); }

BOOL CWnd::KillTimer(UINT_PTR id) { return KillWindowTimer(m_hWnd, id); }

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* p = m_parent; p; p = p->m_parent)
    if (auto* frame = dynamic_cast<CFrameWnd*>(p)) return frame;
  return nullptr;
}

void CWnd::AttachPeer(std::unique_ptr<IWindowPeer> peer) {
  ReleasePeer();
  m_peer = std::move(peer);
  if (m_peer && !m_text.IsEmpty()) m_peer->SetText(m_text);
}

void CWnd::ReleasePeer() {
  if (!m_peer) return;
  // Moved out first so that m_peer is already null during Destroy: calls that come back into this
  // window see no peer, and a nested ReleasePeer returns at once.
  auto peer = std::move(m_peer);
  peer->Destroy();
}
