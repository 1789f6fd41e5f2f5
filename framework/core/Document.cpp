#include "framework/core/Document.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "framework/core/Dialog.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/FileReader.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"

namespace {
CString FileNameOf(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}
}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
  for (CView* v : m_views) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const char* path, BOOL addToMRU) {
  CString full = path ? path : "";
  if (!full.IsEmpty()) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(std::filesystem::path(full.str()), ec);
    if (!ec) full = abs.lexically_normal().string();
  }
  m_strPathName = full;
  SetTitle(FileNameOf(full));
  if (addToMRU && !full.IsEmpty())
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(full);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title ? title : "";
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  std::vector<CMDIChildWnd*> frames;
  for (CView* v : m_views)
    if (auto* f = dynamic_cast<CMDIChildWnd*>(v->GetParentFrame()))
      if (std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  int n = 0;
  for (CMDIChildWnd* f : frames) {
    f->m_nWindow = frames.size() > 1 ? ++n : 0;
    f->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  if (!view) return;
  std::erase(m_views, view);
  if (view->m_pDocument == this) view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view may close itself while updating; walk a copy and skip views that have gone.
  const std::vector<CView*> views = m_views;
  for (CView* v : views) {
    if (v == sender) continue;
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
    v->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
  if (!ReadShownFile(path ? path : "", nullptr)) {
    ReportMessage(CString("Cannot open the file ") + (path ? path : "") + ".", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path) {
  ReportMessage(CString("This document cannot be saved to ") + (path ? path : "") + ".", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void CDocument::OnCloseDocument() {
  const bool autoDelete = m_bAutoDelete;
  m_bAutoDelete = false;  // the frames must not close the document again
  while (!m_views.empty()) {
    CView* v = m_views.front();
    if (CFrameWnd* f = v->GetParentFrame())
      f->DestroyWindow();
    else
      RemoveView(v);
    std::erase(m_views, v);  // in case the frame kept it
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
  // A title may carry the modified mark the window shows; the question names the model alone.
  if (name.GetLength() > 2 && name.Right(2) == " *") name = name.Left(name.GetLength() - 2);
  if (name.IsEmpty()) name = "Untitled";
  switch (ReportMessage("Save changes to " + name + "?", MB_YESNOCANCEL)) {
    case IDYES:
      return DoFileSave();
    case IDNO:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  for (CView* v : m_views)
    if (v->GetParentFrame() != frame) return TRUE;
  return SaveModified();
}

BOOL CDocument::DoSave(const char* path, BOOL replace) {
  CString newName = path ? path : "";
  if (newName.IsEmpty()) {
    CString ext, filter, proposed = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (m_pDocTemplate) {
      m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
      CString filterName;
      m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName);
      if (!ext.IsEmpty() && !filterName.IsEmpty()) filter = filterName + "|*" + ext + "||";
      if (!ext.IsEmpty() && !proposed.IsEmpty() && proposed.Find('.') < 0) proposed += ext;
    }
    CFileDialog dialog(FALSE, ext.IsEmpty() ? nullptr : ext.Mid(1).c_str(), proposed,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.IsEmpty() ? nullptr : filter.c_str());
    if (dialog.DoModal() != IDOK) return FALSE;
    newName = dialog.GetPathName();
    if (newName.IsEmpty()) return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (replace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  // A file that exists but cannot be written is saved under another name.
  if (::access(m_strPathName.c_str(), F_OK) == 0 && ::access(m_strPathName.c_str(), W_OK) != 0)
    return DoSave(nullptr);
  return DoSave(m_strPathName);
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

const CommandMap& CDocument::GetCommandMap() const {
  static const CommandMap map(CCmdTarget::GetCommandMap(), {
      HandleCommand(ID_FILE_SAVE, &CDocument::OnFileSave),
      HandleCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
      HandleCommand(ID_FILE_CLOSE, &CDocument::OnFileClose),
  });
  return map;
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) {
  if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, info) ? TRUE : FALSE;
}

int CDocument::ReportMessage(const CString& text, UINT type) { return AfxMessageBox(text, type); }
