#pragma once
// Child controls of panes and dialog bars: the one-line edit, the list box and the push
// button. Each is a CWnd with a peer, so its input runs the same road as every window's
// (PreTranslateMessage of the control and its parents, then the control's handlers, then the
// window system's own handling through DefWindowProc).

#include "framework/core/Wnd.h"

// Common creation: the backend's control of that kind inside 'parent', with the control id.
class CControlWnd : public CWnd {
 protected:
  BOOL CreateControl(IWindowBackend::ControlKind kind, const CRect& rect, CWnd* parent, UINT id);
};

class CEdit : public CControlWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void GetSel(int& start, int& end) const;
  // Selects characters start..end; (-1 as end) to the end; SetSel(n, n) puts the caret at n.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  int GetWindowTextLength() const { return GetWindowText().GetLength(); }

 private:
  IEditPeer* Peer() const { return dynamic_cast<IEditPeer*>(GetPeer()); }
};

class CListBox : public CControlWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  int AddString(const char* text);
  void AddStrings(const std::vector<CString>& texts);
  void ResetContent();
  int GetCount() const;
  // LB_ERR (-1) for an index out of range.
  int GetText(int index, CString& text) const;
  int SetTopIndex(int index);
  int GetTopIndex() const;
  int GetItemHeight(int index = 0) const;
  int GetCurSel() const;
  int SetCurSel(int index);

 private:
  IListBoxPeer* Peer() const { return dynamic_cast<IListBoxPeer*>(GetPeer()); }
};

inline constexpr int LB_ERR = -1;

class CButton : public CControlWnd {
 public:
  BOOL Create(const char* caption, DWORD style, const CRect& rect, CWnd* parent, UINT id);
  // The click: the parent gets WM_COMMAND with BN_CLICKED and this button's handle. The
  // backend calls it when the user clicks; tests call it as the user's click.
  void NotifyClicked();
};
