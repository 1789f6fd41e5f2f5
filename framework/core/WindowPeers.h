#pragma once
// The window system behind the application layer. Core window objects (frames, views, panes)
// keep their state and logic; each owns one peer that shows it. A backend (the Qt one, or the
// headless one in HeadlessPeers.h) implements these interfaces and installs itself with
// SetWindowBackend before the main frame is created.
//
// Rules for every backend:
// - Peers live on the GUI thread; core calls them only there.
// - A peer never deletes its core object. User actions come back into core through the core
//   object's public entry points: CWnd::SendMessage(WM_COMMAND, id) for menu/toolbar/key
//   commands, CMDIFrameWnd::MDIActivate for a child the user activated, WM_CLOSE through
//   SendMessage for a close box, CWnd::OnSize / OnPaint for size and paint.
// - Key and mouse-button input of the frame's windows goes through CWinApp::ProcessInputMessage
//   (PreTranslateMessage of the window and its parents, then its handlers); what a handler
//   leaves to the default comes back as IWindowPeer::DefaultProc. Input aimed at the window
//   system's own parts (a toolbar button, a title bar) passes PreTranslateMessage of the
//   nearest core window first. GetKeyState's table is kept current on the way.
// - Calls from core into a peer must not call back into the same core entry synchronously
//   (core guards MDIActivate against re-entry, the others are not guarded).
// - Interfaces derive virtually from IWindowPeer, so one class can implement the common part
//   once and mix it into each kind; core casts peers with dynamic_cast.
// - Destroy() removes the native window at once (or schedules its deletion) without calling back
//   into core (the core object may be half destroyed); core drops the peer right after and
//   never calls it again.

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/CommandBars.h"
#include "framework/core/WinTypes.h"

class CWnd;
class CView;
class CMDIFrameWnd;
class CMDIChildWnd;
class CStatusBar;
class CDockPane;
class CCmdTarget;

// A mouse cursor: one of the window system's shapes or an image of the program's own.
struct CCursorDesc {
  enum class Shape { Arrow, IBeam, Wait, Cross, SizeAll, SizeNS, SizeWE, Hand, No, Image };
  Shape shape = Shape::Arrow;
  CString imagePath;      // Image only
  CPoint hotSpot{0, 0};   // Image only
  // Image only, drawn by the program instead of read from imagePath: width by height pixels
  // as 0xAARRGGBB, rows from the top.
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};
using HCURSOR = const CCursorDesc*;

// Common to every window peer.
class IWindowPeer {
 public:
  virtual ~IWindowPeer() = default;
  virtual void SetText(const CString& text) = 0;  // title or caption
  virtual void Show(int showCommand) = 0;         // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWMAXIMIZED
  virtual bool IsVisible() const = 0;
  virtual void Invalidate(bool erase) = 0;        // a repaint through the event loop
  virtual void UpdateNow() = 0;                   // paint now when a repaint is pending (CWnd::OnPaint)
  virtual CSize GetClientSize() const = 0;
  // Screen coordinates are device pixels; client coordinates are those of GetClientSize and of
  // the window's mouse messages. A window that is nowhere on screen maps one to one.
  virtual CPoint ScreenToClient(CPoint screen) const { return screen; }
  virtual CPoint ClientToScreen(CPoint client) const { return client; }
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  virtual void Destroy() = 0;
  // The window system's own handling of a message core left to the default (CWnd::DefWindowProc).
  virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
  // Position and size in the parent's client coordinates.
  virtual void SetGeometry(const CRect& rect) {}
  virtual void Enable(bool enable) {}
  virtual void SetCapture(bool capture) {}
  // The cursor shown while the mouse is over the window (null: the window's default).
  virtual void SetCursorShape(HCURSOR cursor) {}
  // Shows the popup's items at a screen point, with their state asked of 'state' as it
  // opens; the chosen command, 0 for none. The base chooses nothing.
  virtual UINT TrackPopupMenu(const CMenuItemDesc& popup, CPoint screen, CCmdTarget* state) { return 0; }
  // Follows the mouse from a press at 'press' (client coordinates) with the mouse grabbed until
  // the button goes up; true with the release point when the user dragged, false when the
  // button went up where it went down or Esc cancelled. 'moved' (may be empty) hears every
  // position on the way, for the rubber band. The base sees no drag.
  virtual bool TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved) { return false; }
};

// Child controls of a pane or dialog bar. Their text is the peer's (the user edits it).
class IEditPeer : public virtual IWindowPeer {
 public:
  virtual CString GetText() const = 0;
  virtual void GetSel(int& start, int& end) const = 0;
  virtual void SetSel(int start, int end) = 0;  // -1 as end: to the end of the text
  virtual void ReplaceSel(const CString& text) = 0;
};

class IListBoxPeer : public virtual IWindowPeer {
 public:
  virtual int AddString(const CString& text) = 0;
  // Many lines at the end at once (a long history); the base adds them one by one.
  virtual void AddStrings(const std::vector<CString>& texts) {
    for (const CString& text : texts) AddString(text);
  }
  virtual void ResetContent() = 0;
  virtual int GetCount() const = 0;
  virtual CString GetText(int index) const = 0;
  virtual void SetTopIndex(int index) = 0;
  virtual int GetTopIndex() const = 0;
  virtual int GetItemHeight() const = 0;
  virtual int GetCurSel() const = 0;
  virtual void SetCurSel(int index) = 0;
};

// A push button; also the combo box of a toolbar, whose text is its items.
class IButtonPeer : public virtual IWindowPeer {};

class IComboBoxPeer : public virtual IWindowPeer {
 public:
  virtual void ResetContent() = 0;
  virtual int AddString(const CString& text) = 0;
  virtual int GetCount() const = 0;
  virtual int GetCurSel() const = 0;
  virtual void SetCurSel(int index) = 0;  // no notification
  virtual void SetDroppedWidth(int pixels) = 0;
  virtual void SetMinVisible(int items) = 0;
};

// A view's client window. What widget to make is given by CView::GetViewKind (plain, OpenGL,
// HTML). Input events go to CWnd::WindowProc of the view (WM_KEYDOWN, WM_CHAR, mouse messages
// with the client position packed as in Win32: x in the low word of lParam, y in the high word).
class IViewPeer : public virtual IWindowPeer {};

// The HTML report view: shows a file and runs the browser commands of the report window.
class IHtmlViewPeer : public virtual IViewPeer {
 public:
  enum class Command { Copy, SelectAll, Save, SaveAs, Print, PrintPreview, PageSetup };
  virtual void Navigate(const CString& path) = 0;
  virtual void Exec(Command command) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
};

// An MDI child window holding one view.
class IChildFramePeer : public virtual IWindowPeer {
 public:
  // Make this child the active one in the MDI area (no call back into MDIActivate).
  virtual void Activate() = 0;
};

// The status bar of the main frame: a row of text panes.
class IStatusBarPeer {
 public:
  struct Pane {
    int width = 100;       // pixels
    bool stretch = false;  // takes the free width
    bool noBorders = false;
  };
  virtual ~IStatusBarPeer() = default;
  virtual void SetPanes(const std::vector<Pane>& panes) = 0;
  virtual void SetPaneText(int index, const CString& text) = 0;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
};

// A docking pane of the main frame (command bar, input and output bars). Its content is
// built by the backend from the pane's kind (CDockPane::GetPaneKind); a kind without content
// of its own is an empty panel for child controls, which the pane places in OnSize.
class IDockPanePeer : public virtual IWindowPeer {};

// The MDI main window: menu bar, toolbars, MDI area, status bar and docking panes.
class IMainFramePeer : public virtual IWindowPeer {
 public:
  virtual void TileVertical() = 0;
  virtual void TileHorizontal() {}
  virtual void Cascade() {}
  virtual void RecalcLayout() = 0;
  // Replaces the menu bar. Items send WM_COMMAND with their id; a popup asks update-UI for the
  // state of its items each time it opens.
  virtual void SetMenuBar(const CMenuDesc& menu) = 0;
  // Adds a shown toolbar whose buttons send their commands and show update-UI state (asked
  // when the event loop goes idle); false when it cannot be made or its id is taken.
  virtual bool AddToolBar(const CToolBarDesc& bar) = 0;
  // False for an id no toolbar has.
  virtual bool ShowToolBar(UINT id, bool show) = 0;
  virtual bool IsToolBarVisible(UINT id) const = 0;
  // The keys in force from now on (replacing the earlier table), for the key texts a backend
  // may show. The keys themselves are translated by CMDIFrameWnd::PreTranslateMessage: backends
  // deliver every key of the frame's windows to core as messages.
  virtual void SetAccelerators(const CAcceleratorTable& table) = 0;
  // The toolbar combo box of a button description, made when its toolbar was added.
  virtual IComboBoxPeer* FindToolBarCombo(UINT id) { return nullptr; }
  // Asked again for the update-UI state of toolbars and panes (after a command ran).
  virtual void UpdateCommandUI() {}
};

// The factory a backend installs.
class IWindowBackend {
 public:
  virtual ~IWindowBackend() = default;
  virtual std::unique_ptr<IMainFramePeer> CreateMainFrame(CMDIFrameWnd& frame) = 0;
  virtual std::unique_ptr<IChildFramePeer> CreateChildFrame(CMDIChildWnd& child, IMainFramePeer* main) = 0;
  virtual std::unique_ptr<IViewPeer> CreateView(CView& view, IChildFramePeer* frame) = 0;
  virtual std::unique_ptr<IStatusBarPeer> CreateStatusBar(CStatusBar& bar, IMainFramePeer* main) = 0;
  virtual std::unique_ptr<IDockPanePeer> CreateDockPane(CDockPane& pane, IMainFramePeer* main) = 0;
  // A borderless window showing one image at its own size, centred over the main frame (the
  // splash window); null when the image cannot be loaded or the window made. Paint and input
  // need not reach core. The base makes none.
  virtual std::unique_ptr<IWindowPeer> CreateImageWindow(CWnd& window, const CString& imagePath,
                                                         IMainFramePeer* main) {
    return nullptr;
  }
  // A child control (edit, list box, push button) inside 'parent''s client area; null when the
  // parent has no window or the backend makes no controls.
  enum class ControlKind { Edit, ListBox, Button };
  virtual std::unique_ptr<IWindowPeer> CreateControl(CWnd& control, ControlKind kind, CWnd& parent) {
    return nullptr;
  }
  // The modifier keys the window system reports held now (FSHIFT | FCONTROL | FALT); the base
  // knows none.
  virtual UINT QueryKeyboardModifiers() const { return 0; }
};

// The installed backend; the headless one when none was installed.
IWindowBackend& GetWindowBackend();
// Installs a backend (not owned); null goes back to the headless one.
void SetWindowBackend(IWindowBackend* backend);
