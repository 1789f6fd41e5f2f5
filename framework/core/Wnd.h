#pragma once
// CWnd: a command target with a window handle, a peer that shows it, Send (immediate) and
// Post (through the owning thread's message queue) and the window messages the program handles.

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/CmdTarget.h"
#include "framework/core/WindowPeers.h"

class CFrameWnd;
struct CMenuItemDesc;

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Handle bookkeeping: a handle names this object while it lives; posted messages to a window
  // that has gone are dropped.
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND hwnd);
  DWORD GetOwnerThreadId() const { return m_ownerThread; }

  // Immediate delivery on the calling thread.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Deletes a window object once no message is being handled on this thread any more (at once
  // when none is), so a handler may close its own window.
  static void DeleteLater(CWnd* wnd);
  // Marks the handling of one message on this thread (SendMessage and DispatchMessage hold one);
  // objects given to DeleteLater meanwhile are deleted when the outermost scope ends.
  class MessageScope {
   public:
    MessageScope();
    ~MessageScope();
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
  };
  // Queued on the message queue of the thread that created the window. FALSE when that thread
  // has no queue any more.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Message dispatch: WM_COMMAND → OnCommand, WM_CLOSE → OnClose, WM_TIMER → OnTimer,
  // WM_SIZE → OnSize, WM_PAINT → OnPaint, other messages → OnMessage.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnClose();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnSize(UINT type, int cx, int cy) {}
  virtual void OnPaint() {}
  virtual void OnDestroy() {}
  // The last call of DestroyWindow, after which it touches nothing: a window that owns itself
  // may delete itself here.
  virtual void PostNcDestroy() {}
  // Input on its way to this window or a child of it; TRUE consumes it (see
  // CWinApp::PreTranslateMessage).
  virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
  // Offers the message to the PreTranslateMessage of its window and each parent in turn, up
  // to 'last' (to the top when null); TRUE when one consumed it.
  static BOOL WalkPreTranslateTree(CWnd* last, MSG* msg);
  // Input. An override handles the message (WindowProc returns 1); the base passes it to
  // OnMessage and returns what that returns. Points are client coordinates.
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  // The point is in screen coordinates, as the wheel message carries it.
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  // WM_SETCURSOR: the mouse moved over 'wnd' (hit test HTCLIENT in the client area); TRUE when
  // the handler set a cursor with ::SetCursor, FALSE leaves the window's default cursor.
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  // Messages without a dedicated virtual (and input left to the base); the base hands them to
  // DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
  }
  // The window system's own handling of a message (an edit moves its caret on Left, a button
  // clicks); 0 for windows that have none.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Window operations forwarded to the peer (no-ops while no peer exists).
  void SetWindowText(const CString& text);
  // An edit's text is what the user typed; other windows give their caption.
  CString GetWindowText() const;
  BOOL ShowWindow(int showCommand);
  BOOL IsWindowVisible() const;
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  void GetClientRect(CRect* rect) const;
  // Between screen and client coordinates, in the pixels of the window's client area (device
  // pixels for OpenGL views). Unchanged while no peer exists.
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  // Keyboard focus: the window that key messages go to. SetFocus sends WM_KILLFOCUS to the
  // window that had it and WM_SETFOCUS to this one.
  CWnd* SetFocus();
  bool HasFocus() const;
  static CWnd* GetFocus();
  // The window system tells core where the focus went (null: outside the program's windows).
  static void NoteFocus(CWnd* wnd);
  // Position and size in the parent's client coordinates.
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const CRect& rect, BOOL repaint = TRUE) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
  }
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // Mouse capture: every mouse message goes to the capturing window until ReleaseCapture.
  CWnd* SetCapture();
  static CWnd* GetCapture();
  // ::ReleaseCapture's work for the window that holds it.
  void ReleaseCaptureOf();
  // Shows 'popup' at a screen point and sends the chosen command to 'owner' (this window when
  // null) as WM_COMMAND, or returns it with TPM_RETURNCMD; 0 when nothing was chosen.
  UINT TrackPopupMenu(const CMenuItemDesc& popup, UINT flags, int x, int y, CWnd* owner = nullptr);
  // Follows a drag from 'press' to the button's release (see IWindowPeer::TrackDrag); false
  // while no peer exists.
  bool TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved = {});
  virtual BOOL DestroyWindow();

  // Timers of this window, delivered as OnTimer on the owning thread's loop. SetTimer with an
  // id already running restarts it with the new period.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  BOOL KillTimer(UINT_PTR id);

  CWnd* GetParent() const { return m_parent; }
  void SetParent(CWnd* parent);
  // Child windows by control id (the first one with it), direct children only.
  UINT GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(UINT id) { m_nID = id; }
  CWnd* GetDlgItem(UINT id) const;
  const std::vector<CWnd*>& GetChildren() const { return m_children; }
  CFrameWnd* GetParentFrame() const;
  IWindowPeer* GetPeer() const { return m_peer.get(); }

 protected:
  // Core objects take their peers from the backend when their window is created.
  void AttachPeer(std::unique_ptr<IWindowPeer> peer);
  void ReleasePeer();

 private:
  // Input left to the base handlers goes to OnMessage; its result is the message's result.
  void Default();
  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool defaulted = false;
    LRESULT result = 0;
  };
  CurrentMessage m_current;
  // The input handlers running on this object, innermost first; the destructor marks them so
  // none of them reads the object after a handler deleted it.
  struct AliveMark {
    bool alive = true;
    AliveMark* outer = nullptr;
  };
  AliveMark* m_aliveMarks = nullptr;

  HWND m_hWnd = nullptr;
  DWORD m_ownerThread = 0;
  UINT m_nID = 0;
  bool m_disabled = false;
  CWnd* m_parent = nullptr;
  std::vector<CWnd*> m_children;  // not owned
  CString m_text;
  std::unique_ptr<IWindowPeer> m_peer;
};
