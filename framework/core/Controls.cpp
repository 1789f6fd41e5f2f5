#include "framework/core/Controls.h"

BOOL CControlWnd::CreateControl(IWindowBackend::ControlKind kind, const CRect& rect, CWnd* parent, UINT id) {
  if (!parent) return FALSE;
  SetDlgCtrlID(id);
  SetParent(parent);
  auto peer = GetWindowBackend().CreateControl(*this, kind, *parent);
  if (!peer) {
    SetParent(nullptr);
    return FALSE;
  }
  AttachPeer(std::move(peer));
  if (rect.Width() > 0 || rect.Height() > 0) MoveWindow(rect);
  return TRUE;
}

BOOL CEdit::Create(DWORD, const CRect& rect, CWnd* parent, UINT id) {
  return CreateControl(IWindowBackend::ControlKind::Edit, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (IEditPeer* p = Peer()) p->GetSel(start, end);
}

void CEdit::SetSel(int start, int end, BOOL) {
  if (IEditPeer* p = Peer()) p->SetSel(start, end);
}

void CEdit::ReplaceSel(const char* text, BOOL) {
  if (IEditPeer* p = Peer()) p->ReplaceSel(text ? text : "");
}

BOOL CListBox::Create(DWORD, const CRect& rect, CWnd* parent, UINT id) {
  return CreateControl(IWindowBackend::ControlKind::ListBox, rect, parent, id);
}

int CListBox::AddString(const char* text) {
  IListBoxPeer* p = Peer();
  return p ? p->AddString(text ? text : "") : LB_ERR;
}

void CListBox::AddStrings(const std::vector<CString>& texts) {
  if (IListBoxPeer* p = Peer()) p->AddStrings(texts);
}

void CListBox::ResetContent() {
  if (IListBoxPeer* p = Peer()) p->ResetContent();
}

int CListBox::GetCount() const {
  IListBoxPeer* p = Peer();
  return p ? p->GetCount() : 0;
}

int CListBox::GetText(int index, CString& text) const {
  IListBoxPeer* p = Peer();
  if (!p || index < 0 || index >= p->GetCount()) return LB_ERR;
  text = p->GetText(index);
  return text.GetLength();
}

int CListBox::SetTopIndex(int index) {
  IListBoxPeer* p = Peer();
  if (!p) return LB_ERR;
  p->SetTopIndex(index < 0 ? 0 : index);
  return 0;
}

int CListBox::GetTopIndex() const {
  IListBoxPeer* p = Peer();
  return p ? p->GetTopIndex() : 0;
}

int CListBox::GetItemHeight(int) const {
  IListBoxPeer* p = Peer();
  return p ? p->GetItemHeight() : LB_ERR;
}

int CListBox::GetCurSel() const {
  IListBoxPeer* p = Peer();
  return p ? p->GetCurSel() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  IListBoxPeer* p = Peer();
  if (!p || index >= p->GetCount()) return LB_ERR;
  p->SetCurSel(index);
  return index;
}

BOOL CButton::Create(const char* caption, DWORD, const CRect& rect, CWnd* parent, UINT id) {
  SetWindowText(caption ? caption : "");
  return CreateControl(IWindowBackend::ControlKind::Button, rect, parent, id);
}

void CButton::NotifyClicked() {
  if (!IsWindowEnabled()) return;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}
