#pragma once
// Frames: the MDI main frame with its status bar and docking panes, and the MDI child frames
// that each hold one view. Command routing follows the framework order: a command given to the
// main frame goes to the active child's chain (active view, its document, the child frame, the
// application) and, when nothing there handled it, to the main frame's OnCmdMsg, which offers it
// to that chain again, then to its own handlers and the application.

#include <memory>
#include <vector>

#include "framework/core/Controls.h"
#include "framework/core/Wnd.h"

class CView;
class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;

class CFrameWnd : public CWnd {
 public:
  CView* GetActiveView() const { return m_pViewActive; }
  // Makes 'view' the active view; with notify the old and new views get OnActivateView.
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }

  // Active view, own handlers, then the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;

  virtual void ActivateFrame(int showCommand = -1);
  virtual void OnUpdateFrameTitle(BOOL addToTitle) {}
  virtual void RecalcLayout() {}

 protected:
  friend class CView;
  CView* m_pViewActive = nullptr;
};

// A status bar of text panes. Created in a main frame, it is that frame's pane
// ID_VIEW_STATUS_BAR.
class CStatusBar {
 public:
  CStatusBar();
  ~CStatusBar();
  BOOL Create(CWnd* parentFrame);
  void SetPanes(const std::vector<IStatusBarPeer::Pane>& panes);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void ShowPane(bool visible);
  bool IsVisible() const;
  IStatusBarPeer* GetPeer() const { return m_peer.get(); }

 private:
  std::vector<IStatusBarPeer::Pane> m_panes;
  std::vector<CString> m_texts;
  bool m_visible = true;
  std::unique_ptr<IStatusBarPeer> m_peer;
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_frame = nullptr;  // the frame that knows this bar by its id
};

// A docking pane of the main frame. The kind names the content the backend builds for it
// (for example "CommandBar", "InputBar", "OutputBar").
class CDockPane : public CWnd {
 public:
  enum class Side { Left, Top, Right, Bottom };
  ~CDockPane() override;
  BOOL Create(CWnd* parentFrame, UINT id, const CString& caption, Side side, const CString& kind);
  Side GetDockSide() const { return m_side; }
  // Set before Create: the user may dock the pane at its own side only (it still floats).
  void SetDockOnlyAtSide(bool only) { m_dockOnlyAtSide = only; }
  bool DocksOnlyAtSide() const { return m_dockOnlyAtSide; }
  const CString& GetPaneKind() const { return m_kind; }
  BOOL IsVisible() const { return IsWindowVisible(); }
  void ShowPane(BOOL show, BOOL delay = FALSE, BOOL activate = TRUE) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

  // A column of push buttons, top to bottom, each sending its command to the frame as a
  // toolbar button does (update-UI enables them; a disabled one never runs). Separators
  // (id 0) leave a gap. FALSE when a button cannot be made.
  BOOL CreateButtonColumn(const std::vector<CToolBarButtonDesc>& buttons);
  // Enables each button of the column as update-UI says for 'target' (the frame at idle).
  void UpdateButtonStates(CCmdTarget* target);
  void OnSize(UINT type, int cx, int cy) override;
  // A button of the pane clicked: its command goes to the frame.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::unique_ptr<CButton>> m_buttons;
  Side m_side = Side::Bottom;
  bool m_dockOnlyAtSide = false;
  CString m_kind;
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_frame = nullptr;  // the frame that knows this pane by its id
};

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // Creates the native window (through the backend) and runs OnCreate; FALSE when the backend
  // or OnCreate fails (the frame then has no window).
  BOOL LoadFrame(const CString& title);
  // Called once the peer exists; -1 fails creation.
  virtual int OnCreate() { return 0; }

  CMDIChildWnd* MDIGetActive() const { return m_activeChild; }
  // Makes 'child' active (null: none), updating the active view's activation.
  void MDIActivate(CMDIChildWnd* child);
  void MDITileVertical();
  void MDITileHorizontal();
  void MDICascade();
  const std::vector<CMDIChildWnd*>& GetChildFrames() const { return m_children; }

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;

  // The active child handles WM_COMMAND first; only then this frame's own routing runs.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Translates the keys of the accelerator table in force into their commands (a key whose
  // command update-UI disables is consumed and runs nothing).
  BOOL PreTranslateMessage(MSG* msg) override;
  // Update-UI for the dock panes' buttons; the backend calls it at idle.
  void UpdateDockPaneButtons();
  BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;
  // Saves and closes every document (prompting), destroys the frame and ends the loop.
  void OnClose() override;
  BOOL DestroyWindow() override;
  void RecalcLayout() override;

  IMainFramePeer* GetMainPeer() const { return dynamic_cast<IMainFramePeer*>(GetPeer()); }

  // Files dropped on the frame: the backend calls OnDropFiles while the frame accepts them;
  // the base opens each through the application.
  void DragAcceptFiles(BOOL accept = TRUE) { m_acceptFiles = accept != FALSE; }
  bool AcceptsDroppedFiles() const { return m_acceptFiles; }
  virtual void OnDropFiles(const std::vector<CString>& paths);

  // The bars OnCreate builds. FALSE while the frame has no window, or for a toolbar whose id
  // is taken or that the window system cannot make.
  // The frame's menu: shown while no child window with a menu of its own is active.
  BOOL SetMenuBar(const CMenuDesc& menu);
  const CMenuDesc& GetMenuInForce() const;
  BOOL AddToolBar(const CToolBarDesc& bar);
  // The combo box of a toolbar button of that id (the first found), or null.
  IComboBoxPeer* FindToolBarCombo(UINT id) const;
  // The user chose in a toolbar combo box (code CBN_SELCHANGE); TRUE when handled.
  virtual BOOL OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo) { return FALSE; }
  // The frame's keyboard accelerators: in force while no child window is active, or while the
  // active child has no table of its own.
  void SetAccelerators(const CAcceleratorTable& table);
  const CAcceleratorTable& GetAccelerators() const { return m_accelerators; }
  const CAcceleratorTable& GetAcceleratorsInForce() const;

  // Bars by their id (the command that toggles them): toolbars, dock panes created in this
  // frame and its status bar (ID_VIEW_STATUS_BAR). FALSE for an id no bar has. Showing or
  // hiding does not re-lay out the frame: callers that want it call RecalcLayout.
  BOOL ShowPaneById(UINT id, BOOL show);
  BOOL IsPaneVisibleById(UINT id) const;
  // The status bar's message pane (its first); nothing without a status bar.
  void SetMessageText(const char* text);
  CString GetMessageText() const;

 private:
  friend class CMDIChildWnd;
  friend class CDockPane;
  friend class CStatusBar;
  void InstallAccelerators();
  void InstallMenu();
  CDockPane* FindDockPane(UINT id) const;
  CMenuDesc m_menu;
  const CMenuDesc* m_installedMenu = nullptr;
  std::vector<CDockPane*> m_dockPanes;  // not owned; they leave the list when destroyed
  CStatusBar* m_statusBar = nullptr;
  CAcceleratorTable m_accelerators;
  CAcceleratorTable m_installedAccelerators;
  bool m_acceptFiles = false;
  void AddChild(CMDIChildWnd* child);
  void RemoveChild(CMDIChildWnd* child);

  std::vector<CMDIChildWnd*> m_children;  // in creation order; owned
  CMDIChildWnd* m_activeChild = nullptr;
  bool m_activating = false;
};

class CMDIChildWnd : public CFrameWnd {
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // Creates the child window in 'main' and the view inside it (owned by this frame), adds the
  // view to 'document' and runs the view's OnCreate. On TRUE 'main' owns this object (the
  // caller lets go of it); on FALSE nothing is left behind and the caller still owns it.
  BOOL Create(CMDIFrameWnd* main, std::unique_ptr<CView> view, CDocument* document);
  CMDIFrameWnd* GetMDIFrame() const { return m_main; }
  CView* GetView() const { return m_view.get(); }
  void MDIActivate();

  void ActivateFrame(int showCommand = -1) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // The close box: asks the document when this is its last frame.
  void OnClose() override;
  // Destroys the view and this frame; the object is deleted before this returns, or when the
  // message being handled ends (CWnd::DeleteLater).
  BOOL DestroyWindow() override;

  IChildFramePeer* GetChildPeer() const { return dynamic_cast<IChildFramePeer*>(GetPeer()); }

  // Keys in force while this child is active, in place of the main frame's (a kind of
  // document with its own table); an empty table falls back to the main frame's.
  void SetAccelerators(const CAcceleratorTable& table);
  const CAcceleratorTable& GetAccelerators() const { return m_accelerators; }
  // A menu bar of this child's own, shown in the main frame while the child is active.
  void SetMenu(const CMenuDesc& menu);
  const CMenuDesc* GetMenu() const { return m_hasMenu ? &m_menu : nullptr; }

 private:
  friend class CDocument;
  CMenuDesc m_menu;
  bool m_hasMenu = false;
  CAcceleratorTable m_accelerators;
  CMDIFrameWnd* m_main = nullptr;
  std::unique_ptr<CView> m_view;
  int m_nWindow = 0;  // 1, 2, ... when the document has several windows
};

// A borderless window that shows an image (the splash window).
class CImageWnd : public CWnd {
 public:
  // FALSE when the image cannot be shown; there is then no window.
  BOOL Create(const CString& imagePath, CWnd* mainFrame);
};

// The feature-pack names the program's classes derive from.
using CMDIFrameWndEx = CMDIFrameWnd;
using CMDIChildWndEx = CMDIChildWnd;
using CMFCStatusBar = CStatusBar;
using CDockablePane = CDockPane;
