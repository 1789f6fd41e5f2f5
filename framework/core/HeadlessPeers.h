#pragma once
// The window system without windows: peers that keep what they were told, for tests and batch
// runs. UpdateNow paints (calls the window's OnPaint) when something invalidated it.

#include <memory>
#include <utility>
#include <vector>

#include "framework/core/CmdTarget.h"
#include "framework/core/WindowPeers.h"

class HeadlessWindowPeer : public virtual IWindowPeer {
 public:
  explicit HeadlessWindowPeer(CWnd* window) : m_window(window) {}
  void SetText(const CString& text) override { m_text = text; }
  void Show(int showCommand) override;
  bool IsVisible() const override { return m_visible; }
  void Invalidate(bool erase) override { m_invalid = true; ++m_invalidateCount; }
  void UpdateNow() override;
  CSize GetClientSize() const override { return m_size; }
  void SetFocus() override { m_focus = true; }
  bool HasFocus() const override;
  void Destroy() override { m_destroyed = true; m_visible = false; }
  void SetGeometry(const CRect& rect) override;
  void Enable(bool enable) override { m_enabled = enable; }
  void SetCapture(bool capture) override { m_captured = capture; }
  void SetCursorShape(HCURSOR cursor) override { m_cursor = cursor; }
  // Answers from m_popupAnswers (front first; 0 when empty) and records the popup.
  UINT TrackPopupMenu(const CMenuItemDesc& popup, CPoint screen, CCmdTarget* state) override;
  // A scripted drag: the front of m_dragReleases is the release point (the moves on the way
  // are the press and that point); an empty script is a click.
  bool TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved) override;

  CWnd* m_window;
  CString m_text;
  bool m_visible = false;
  int m_lastShow = -1;
  bool m_invalid = false;
  int m_invalidateCount = 0;
  int m_paintCount = 0;
  CSize m_size{800, 600};
  CRect m_rect{0, 0, 800, 600};
  bool m_focus = false;
  bool m_destroyed = false;
  bool m_enabled = true;
  bool m_captured = false;
  HCURSOR m_cursor = nullptr;
  struct Popup {
    CMenuItemDesc menu;
    CPoint at;
    std::vector<CCmdUI> states;  // as update-UI gave them when it opened, sub-menus after
  };
  std::vector<Popup> m_popups;
  std::vector<UINT> m_popupAnswers;
  std::vector<CPoint> m_dragReleases;
};

// A one-line edit that keeps its text and selection and edits them as a line edit does for
// the key and character messages core leaves to it (Left, Right, Home, End, Delete,
// Backspace, printable characters).
class HeadlessEditPeer : public HeadlessWindowPeer, public IEditPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  void SetText(const CString& text) override;
  CString GetText() const override { return m_text; }
  void GetSel(int& start, int& end) const override { start = m_selStart; end = m_selEnd; }
  void SetSel(int start, int end) override;
  void ReplaceSel(const CString& text) override;
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int m_selStart = 0;
  int m_selEnd = 0;
};

class HeadlessListBoxPeer : public HeadlessWindowPeer, public IListBoxPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  int AddString(const CString& text) override;
  void ResetContent() override { m_items.clear(); m_top = 0; m_sel = -1; }
  int GetCount() const override { return static_cast<int>(m_items.size()); }
  CString GetText(int index) const override;
  void SetTopIndex(int index) override;
  int GetTopIndex() const override { return m_top; }
  int GetItemHeight() const override { return 16; }
  int GetCurSel() const override { return m_sel; }
  void SetCurSel(int index) override { m_sel = index; }
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::vector<CString> m_items;
  int m_top = 0;
  int m_sel = -1;
};

// Clicks on a left-button release that core left to it.
class HeadlessButtonPeer : public HeadlessWindowPeer, public IButtonPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class HeadlessComboBoxPeer : public HeadlessWindowPeer, public IComboBoxPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  void ResetContent() override { m_items.clear(); m_sel = -1; }
  int AddString(const CString& text) override;
  int GetCount() const override { return static_cast<int>(m_items.size()); }
  int GetCurSel() const override { return m_sel; }
  void SetCurSel(int index) override { m_sel = index; }
  void SetDroppedWidth(int pixels) override { m_droppedWidth = pixels; }
  void SetMinVisible(int items) override { m_minVisible = items; }
  // The user's choice: selects and tells the frame.
  void Choose(int index);

  std::vector<CString> m_items;
  int m_sel = -1;
  int m_droppedWidth = 0;
  int m_minVisible = 0;
};

class HeadlessViewPeer : public HeadlessWindowPeer, public IViewPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
};

class HeadlessHtmlViewPeer : public HeadlessWindowPeer, public IHtmlViewPeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  void Navigate(const CString& path) override { m_location = path; m_history.push_back(path); }
  void Exec(Command command) override { m_commands.push_back(command); }
  void GoBack() override { ++m_backCount; }
  void GoForward() override { ++m_forwardCount; }

  CString m_location;
  std::vector<CString> m_history;
  std::vector<Command> m_commands;
  int m_backCount = 0;
  int m_forwardCount = 0;
};

class HeadlessChildFramePeer : public HeadlessWindowPeer, public IChildFramePeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  void Activate() override { ++m_activateCount; }
  int m_activateCount = 0;
};

class HeadlessDockPanePeer : public HeadlessWindowPeer, public IDockPanePeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
};

// Keeps the menu, toolbars and accelerators it was given; tests press keys and open popups
// through it as a user would.
class HeadlessMainFramePeer : public HeadlessWindowPeer, public IMainFramePeer {
 public:
  using HeadlessWindowPeer::HeadlessWindowPeer;
  void TileVertical() override { ++m_tileCount; }
  void TileHorizontal() override { ++m_tileHorizontalCount; }
  void Cascade() override { ++m_cascadeCount; }
  void RecalcLayout() override { ++m_layoutCount; }
  void SetMenuBar(const CMenuDesc& menu) override { m_menu = menu; ++m_menuCount; }
  bool AddToolBar(const CToolBarDesc& bar) override;
  bool ShowToolBar(UINT id, bool show) override;
  bool IsToolBarVisible(UINT id) const override;
  void SetAccelerators(const CAcceleratorTable& table) override { m_accelerators = table; }

  const CToolBarDesc* FindToolBar(UINT id) const;
  IComboBoxPeer* FindToolBarCombo(UINT id) override;
  // A key press as the window system delivers it: key-down (and the character it types) to
  // the window with the focus (the frame when the focus is outside it) through
  // CWinApp::ProcessInputMessage, so PreTranslateMessage and the accelerators run as in the
  // real window. TRUE when the table in force has the key (a disabled command swallows it).
  BOOL PressKey(UINT key, UINT modifiers);
  // The text typed character by character, each as PressKey does it.
  void TypeText(const CString& text);
  // The popup at 'path' opening: update-UI state of its commands, or empty for no such popup.
  std::vector<CCmdUI> OpenPopup(const std::vector<CString>& path);

  int m_tileCount = 0;
  int m_tileHorizontalCount = 0;
  int m_cascadeCount = 0;
  int m_layoutCount = 0;
  CMenuDesc m_menu;
  int m_menuCount = 0;
  struct ToolBar {
    CToolBarDesc desc;
    bool visible = true;
  };
  std::vector<ToolBar> m_toolBars;
  std::vector<std::pair<UINT, std::unique_ptr<HeadlessComboBoxPeer>>> m_combos;  // by button id
  CAcceleratorTable m_accelerators;
};

class HeadlessStatusBarPeer : public IStatusBarPeer {
 public:
  void SetPanes(const std::vector<Pane>& panes) override { m_panes = panes; m_texts.assign(panes.size(), CString()); }
  void SetPaneText(int index, const CString& text) override;
  void Show(bool visible) override { m_visible = visible; }
  bool IsVisible() const override { return m_visible; }

  std::vector<Pane> m_panes;
  std::vector<CString> m_texts;
  bool m_visible = true;
};

class HeadlessWindowBackend : public IWindowBackend {
 public:
  std::unique_ptr<IMainFramePeer> CreateMainFrame(CMDIFrameWnd& frame) override;
  std::unique_ptr<IChildFramePeer> CreateChildFrame(CMDIChildWnd& child, IMainFramePeer* main) override;
  std::unique_ptr<IViewPeer> CreateView(CView& view, IChildFramePeer* frame) override;
  std::unique_ptr<IStatusBarPeer> CreateStatusBar(CStatusBar& bar, IMainFramePeer* main) override;
  std::unique_ptr<IDockPanePeer> CreateDockPane(CDockPane& pane, IMainFramePeer* main) override;
  // Made when the image file exists.
  std::unique_ptr<IWindowPeer> CreateImageWindow(CWnd& window, const CString& imagePath, IMainFramePeer* main) override;
  std::unique_ptr<IWindowPeer> CreateControl(CWnd& control, ControlKind kind, CWnd& parent) override;

  // A failing backend for tests of creation failures.
  bool m_failViews = false;
};
