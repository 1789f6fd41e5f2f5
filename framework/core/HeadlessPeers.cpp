/*
 * Stands in for a window system: peers record what windows ask of them and play back input
 * prepared beforehand. A key pressed on the main frame peer goes as messages through the
 * application, or through the same steps done here when there is none, to the focused window; the
 * edit, list box and button peers act on what reaches their DefaultProc. Pop-up answers and drag
 * releases are taken from the front of queues that the caller fills first. Peers keep a plain
 * pointer to their window, and m_destroyed stops painting, sizing and key input from reaching it.
 */
#include "framework/core/HeadlessPeers.h"

#include <algorithm>
#include <filesystem>

#include "framework/core/Controls.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "framework/core/WndInput.h"

void HeadlessWindowPeer::Show(int showCommand) {
  m_lastShow = showCommand;
  m_visible = showCommand != SW_HIDE;
}

void HeadlessWindowPeer::UpdateNow() {
  if (!m_invalid || m_destroyed) return;
  // Cleared before WM_PAINT is sent, so an Invalidate made while painting stays pending for the
  // next UpdateNow.
  m_invalid = false;
  ++m_paintCount;
  if (m_window) m_window->SendMessage(WM_PAINT);
}

void HeadlessStatusBarPeer::SetPaneText(int index, const CString& text) {
  if (index >= 0 && static_cast<size_t>(index) < m_texts.size()) m_texts[static_cast<size_t>(index)] = text;
}

bool HeadlessMainFramePeer::AddToolBar(const CToolBarDesc& bar) {
  // Ids must be unique, because showing, hiding and finding a toolbar all stop at the first match.
  if (FindToolBar(bar.id)) return false;
  m_toolBars.push_back({bar, true});
  // Only buttons with a combo width get a combo peer. It is given the frame's window, which Choose
  // needs to find its way back to this list.
  for (const CToolBarButtonDesc& button : bar.buttons)
    if (button.comboWidth > 0) m_combos.emplace_back(button.id, std::make_unique<HeadlessComboBoxPeer>(m_window));
  return true;
}

const CToolBarDesc* HeadlessMainFramePeer::FindToolBar(UINT id) const {
  for (const ToolBar& bar : m_toolBars)
    if (bar.desc.id == id) return &bar.desc;
  return nullptr;
}

bool HeadlessMainFramePeer::ShowToolBar(UINT id, bool show) {
  for (ToolBar& bar : m_toolBars) {
    if (bar.desc.id != id) continue;
    bar.visible = show;
    return true;
  }
  return false;
}

bool HeadlessMainFramePeer::IsToolBarVisible(UINT id) const {
  for (const ToolBar& bar : m_toolBars)
    if (bar.desc.id == id) return bar.visible;
  return false;
}

std::vector<CCmdUI> HeadlessMainFramePeer::OpenPopup(const std::vector<CString>& path) {
  const CMenuItemDesc* popup = m_menu.FindPopup(path);
  if (!popup) return {};
  return QueryPopupState(*popup, m_destroyed ? nullptr : m_window);
}

std::unique_ptr<IMainFramePeer> HeadlessWindowBackend::CreateMainFrame(CMDIFrameWnd& frame) {
  return std::make_unique<HeadlessMainFramePeer>(&frame);
}

std::unique_ptr<IChildFramePeer> HeadlessWindowBackend::CreateChildFrame(CMDIChildWnd& child, IMainFramePeer*) {
  return std::make_unique<HeadlessChildFramePeer>(&child);
}

std::unique_ptr<IViewPeer> HeadlessWindowBackend::CreateView(CView& view, IChildFramePeer*) {
  if (m_failViews) return nullptr;
  if (view.GetViewKind() == CView::Kind::Html) return std::make_unique<HeadlessHtmlViewPeer>(&view);
  return std::make_unique<HeadlessViewPeer>(&view);
}

std::unique_ptr<IStatusBarPeer> HeadlessWindowBackend::CreateStatusBar(CStatusBar&, IMainFramePeer*) {
  return std::make_unique<HeadlessStatusBarPeer>();
}

std::unique_ptr<IDockPanePeer> HeadlessWindowBackend::CreateDockPane(CDockPane& pane, IMainFramePeer*) {
  return std::make_unique<HeadlessDockPanePeer>(&pane);
}

std::unique_ptr<IWindowPeer> HeadlessWindowBackend::CreateImageWindow(CWnd& window, const CString& imagePath,
                                                                      IMainFramePeer*) {
  std::error_code ec;
  // The error_code form reports a path that cannot be examined as false instead of throwing.
  if (!std::filesystem::is_regular_file(imagePath.str(), ec)) return nullptr;
  auto peer = std::make_unique<HeadlessWindowPeer>(&window);
  peer->m_visible = true;
  return peer;
}

// ---------------------------------------------------------------------------------------------
// Input, controls and pop-ups

namespace {
// What the window system's key translation would type for the key, 0 for nothing.
UINT CharacterOf(UINT key, UINT modifiers) {
  if (modifiers & FALT) return 0;
  const bool ctrl = modifiers & FCONTROL;
  const bool shift = modifiers & FSHIFT;
  // Key codes of letters are the capitals. Ctrl+C gives 'C' - 'A' + 1 = 3, Shift+C gives 'C' and C
  // alone gives 'c'.
  if (key >= 'A' && key <= 'Z') return ctrl ? key - 'A' + 1 : (shift ? key : key - 'A' + 'a');
  if (ctrl) return 0;
  if (key >= '0' && key <= '9') return key;
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return '\t';
    default: return 0;
  }
}

// True when PreTranslateMessage took the message.
bool Deliver(const MSG& msg) {
  if (CWinApp* app = AfxGetApp()) {
    app->ProcessInputMessage(msg);
    return app->WasPreTranslated() != FALSE;
  }
  CWnd::MessageScope scope;
  // The walk may change the message it is given, so it gets a copy, and the dispatch below uses
  // what the copy then holds.
  MSG copy = msg;
  if (CWnd::WalkPreTranslateTree(nullptr, &copy)) return true;
  if (CWnd* w = CWnd::FromHandle(copy.hwnd)) w->SendMessage(copy.message, copy.wParam, copy.lParam);
  return false;
}

bool IsWithin(CWnd* wnd, CWnd* ancestor) {
  // A window counts as within itself. A null window is within nothing, which sends keys to the
  // frame when no window has the focus.
  for (CWnd* w = wnd; w; w = w->GetParent())
    if (w == ancestor) return true;
  return false;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

bool HeadlessWindowPeer::HasFocus() const {
  // The flag set by SetFocus answers only for a peer without a window; otherwise the framework's
  // own focus decides.
  if (!m_window) return m_focus;
  return CWnd::GetFocus() == m_window;
}

void HeadlessWindowPeer::SetGeometry(const CRect& rect) {
  m_rect = rect;
  m_size = CSize{rect.Width(), rect.Height()};
  // Width goes in the low 16 bits and height in the next 16: 800 x 600 is sent as (600 << 16) |
  // 800 = 39322400. A destroyed peer still stores the rectangle but sends nothing.
  if (m_window && !m_destroyed) m_window->SendMessage(WM_SIZE, 0, static_cast<LPARAM>((rect.Width() & 0xFFFF) | ((rect.Height() & 0xFFFF) << 16)));
}

bool HeadlessWindowPeer::TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved) {
  if (m_dragReleases.empty()) return false;
  release = m_dragReleases.front();
  m_dragReleases.erase(m_dragReleases.begin());
  if (moved) {
    moved(press);
    moved(release);
  }
  // A scripted release at the press point is used up and reported through the moves, yet counts as
  // a click. A press at (10, 10) released at (30, 10) is a drag.
  return release.x != press.x || release.y != press.y;
}

namespace {
// A pop-up at a point shows its sub-menus with it: their commands are asked about too.
void AddPopupStates(const CMenuItemDesc& popup, CCmdTarget* state, std::vector<CCmdUI>& states) {
  // The popup's own commands come before those of its sub-menus, depth first. TrackPopupMenu takes
  // the first entry with a matching id, so this order decides between duplicates.
  for (CCmdUI& ui : QueryPopupState(popup, state)) states.push_back(ui);
  for (const CMenuItemDesc& item : popup.items)
    if (item.kind == CMenuItemDesc::Kind::Popup) AddPopupStates(item, state, states);
}
}  // namespace

UINT HeadlessWindowPeer::TrackPopupMenu(const CMenuItemDesc& popup, CPoint screen, CCmdTarget* state) {
  std::vector<CCmdUI> states;
  AddPopupStates(popup, state, states);
  // Recorded before an answer is looked for, so a popup that nobody answers is kept too. The
  // states are moved away here and must be read from m_popups afterwards.
  m_popups.push_back({popup, screen, std::move(states)});
  if (m_popupAnswers.empty()) return 0;
  const UINT id = m_popupAnswers.front();
  // The answer is used up whatever comes of it; an id found neither in the popup nor in its
  // sub-menus gives 0.
  m_popupAnswers.erase(m_popupAnswers.begin());
  // A disabled item cannot be chosen.
  for (const CCmdUI& item : m_popups.back().states)
    if (item.m_nID == id) return item.m_enabled ? id : 0;
  return 0;
}

BOOL HeadlessMainFramePeer::PressKey(UINT key, UINT modifiers) {
  // Looked up before any message is sent, because a command run by the key may install another
  // table. The result says that the table has the key, not that a command ran.
  const BOOL inTable = m_accelerators.Find(key, modifiers) != 0 ? TRUE : FALSE;
  if (!m_window || m_destroyed) return inTable;
  CWnd* target = CWnd::GetFocus();
  if (!IsWithin(target, m_window)) target = m_window;
  // Taken once, so key-down, character and key-up go to the same window handle even if the
  // key-down moves the focus.
  const HWND hwnd = target->GetSafeHwnd();
  const bool alt = modifiers & FALT;
  // The key state is set before the messages so that handlers asking for it see the modifiers. The
  // key itself is released before the key-up message, the modifiers only after it.
  SetKeyStateDown(VK_SHIFT, modifiers & FSHIFT);
  SetKeyStateDown(VK_CONTROL, modifiers & FCONTROL);
  SetKeyStateDown(VK_MENU, alt);
  SetKeyStateDown(key, true);
  const bool taken = Deliver({hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1});
  // A key-down taken by pre-translation, as an accelerator is, must not type its character as
  // well.
  if (const UINT ch = CharacterOf(key, modifiers); ch && !taken) Deliver({hwnd, WM_CHAR, ch, 1});
  SetKeyStateDown(key, false);
  // Bit 0 is a repeat count of 1; bits 30 and 31 mark a key that was down and is now being
  // released.
  Deliver({hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, key, LPARAM(1) | (LPARAM(3) << 30)});
  SetKeyStateDown(VK_SHIFT, false);
  SetKeyStateDown(VK_CONTROL, false);
  SetKeyStateDown(VK_MENU, false);
  return inTable;
}

void HeadlessMainFramePeer::TypeText(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text.GetAt(i);
    // 'a' is pressed as key 'A' without Shift, and CharacterOf turns it back into 'a'.
    if (c >= 'a' && c <= 'z') PressKey(static_cast<UINT>(c - 'a' + 'A'), 0);
    else if (c >= 'A' && c <= 'Z') PressKey(static_cast<UINT>(c), FSHIFT);
    else if ((c >= '0' && c <= '9') || c == ' ') PressKey(static_cast<UINT>(c), 0);
    else if (m_window && !m_destroyed) {
      CWnd* target = CWnd::GetFocus();
      if (!IsWithin(target, m_window)) target = m_window;
      // Other characters, such as '.', arrive as WM_CHAR alone with no key-down or key-up. The
      // unsigned cast keeps a byte above 127 from being sign-extended.
      Deliver({target->GetSafeHwnd(), WM_CHAR, static_cast<unsigned char>(c), 1});
    }
  }
}

IComboBoxPeer* HeadlessMainFramePeer::FindToolBarCombo(UINT id) {
  for (auto& [comboId, combo] : m_combos)
    if (comboId == id) return combo.get();
  return nullptr;
}

void HeadlessComboBoxPeer::Choose(int index) {
  // Selected before the frame is told, so its handler already reads the new index. The combo does
  // not know its button id and finds it by looking for itself in the frame's list.
  m_sel = index;
  auto* frame = dynamic_cast<CMDIFrameWnd*>(m_window);
  if (!frame) return;
  for (auto& [id, combo] : dynamic_cast<HeadlessMainFramePeer&>(*frame->GetMainPeer()).m_combos)
    if (combo.get() == this) frame->OnToolBarComboNotify(id, CBN_SELCHANGE, *this);
}

int HeadlessComboBoxPeer::AddString(const CString& text) {
  m_items.push_back(text);
  return static_cast<int>(m_items.size()) - 1;
}

void HeadlessEditPeer::SetText(const CString& text) {
  m_text = text;
  m_selStart = m_selEnd = text.GetLength();
}

void HeadlessEditPeer::SetSel(int start, int end) {
  const int length = m_text.GetLength();
  if (end < 0) end = length;
  m_selStart = Clamp(start < 0 ? length : start, 0, length);
  m_selEnd = Clamp(end, 0, length);
  // The ends may come in either order: (4, 2) selects from 2 to 4. The other methods rely on start
  // <= end within the text.
  if (m_selStart > m_selEnd) std::swap(m_selStart, m_selEnd);
}

void HeadlessEditPeer::ReplaceSel(const CString& text) {
  // With "hello" selected from 1 to 3, "XY" gives "h" + "XY" + "lo" and the caret lands at 3.
  // Empty text deletes the selection.
  m_text = m_text.Left(m_selStart) + text + m_text.Mid(m_selEnd);
  m_selStart = m_selEnd = m_selStart + text.GetLength();
}

LRESULT HeadlessEditPeer::DefaultProc(UINT message, WPARAM wParam, LPARAM) {
  const int length = m_text.GetLength();
  const bool selection = m_selStart != m_selEnd;
  if (message == WM_KEYDOWN) {
    switch (wParam) {
      case VK_LEFT: SetSel(selection ? m_selStart : m_selStart - 1, selection ? m_selStart : m_selStart - 1); break;
      case VK_RIGHT: SetSel(selection ? m_selEnd : m_selEnd + 1, selection ? m_selEnd : m_selEnd + 1); break;
      case VK_HOME: SetSel(0, 0); break;
      case VK_END: SetSel(length, length); break;
      case VK_DELETE:
        // Without a selection the next character is selected first. At the end of the text the
        // clamp leaves that selection empty, so nothing is removed.
        if (!selection) SetSel(m_selStart, m_selStart + 1);
        ReplaceSel(CString());
        break;
      default: break;
    }
  } else if (message == WM_CHAR) {
    if (wParam == '\b') {
      if (!selection) SetSel(m_selStart - 1, m_selStart);
      ReplaceSel(CString());
    } else if (wParam >= 0x20 && wParam != 0x7F && wParam < 0x80) {
      // Only 0x20 to 0x7E get here, so the '\r' of Enter and bytes above ASCII leave the text
      // alone.
      ReplaceSel(CString(std::string(1, static_cast<char>(wParam))));
    }
  }
  return 0;
}

int HeadlessListBoxPeer::AddString(const CString& text) {
  m_items.push_back(text);
  return static_cast<int>(m_items.size()) - 1;
}

CString HeadlessListBoxPeer::GetText(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : CString();
}

void HeadlessListBoxPeer::SetTopIndex(int index) { m_top = Clamp(index, 0, std::max(GetCount() - 1, 0)); }

LRESULT HeadlessListBoxPeer::DefaultProc(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_KEYDOWN || GetCount() == 0) return 0;
  // With nothing selected (-1), Up and Down both choose item 0; at either end of the list the
  // selection stays put.
  if (wParam == VK_UP) m_sel = std::max(m_sel - 1, 0);
  if (wParam == VK_DOWN) m_sel = std::min(m_sel + 1, GetCount() - 1);
  return 0;
}

LRESULT HeadlessButtonPeer::DefaultProc(UINT message, WPARAM, LPARAM) {
  // The release alone makes the click, with no press needed before it; a disabled button ignores
  // it.
  if (message == WM_LBUTTONUP && m_enabled)
    if (auto* button = dynamic_cast<CButton*>(m_window)) button->NotifyClicked();
  return 0;
}

std::unique_ptr<IWindowPeer> HeadlessWindowBackend::CreateControl(CWnd& control, ControlKind kind, CWnd& parent) {
  // The parent's peer must exist first, so windows are created from the outside in.
  if (!parent.GetPeer()) return nullptr;
  switch (kind) {
    case ControlKind::Edit: return std::make_unique<HeadlessEditPeer>(&control);
    case ControlKind::ListBox: return std::make_unique<HeadlessListBoxPeer>(&control);
    case ControlKind::Button: return std::make_unique<HeadlessButtonPeer>(&control);
  }
  return nullptr;
}
