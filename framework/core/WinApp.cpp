#include "framework/core/WinApp.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "framework/core/Dialog.h"
#include "framework/core/DialogHost.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/Timers.h"
#include "framework/core/View.h"
#include "framework/core/ViewPaint.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  if (int answer = 0; DeferMessageBoxWhilePainting(text, type, helpId, &answer)) return answer;
  if (g_app) return g_app->DoMessageBox(text, type, helpId);
  return DialogHost::Active().MessageBox(text, CString(), type);
}

// ---------------------------------------------------------------------------------------------
// CCommandLineInfo

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  const CString p(param ? param : "");
  if (flag) {
    if (p.CompareNoCase("nologo") == 0) m_bShowSplash = FALSE;
    else if (p.CompareNoCase("p") == 0) m_nShellCommand = FilePrint;
    return;
  }
  if (m_strFileName.IsEmpty()) m_strFileName = p;
  if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
}

// ---------------------------------------------------------------------------------------------
// CRecentFileList

namespace {
constexpr const char* kRecentSection = "Recent File List";
}

CRecentFileList::CRecentFileList(Registry& registry, int size) : m_registry(registry), m_size(size < 0 ? 0 : size) {}

void CRecentFileList::Add(const char* path) {
  if (!path || !*path || m_size == 0) return;
  const CString p(path);
  std::erase(m_files, p);
  m_files.insert(m_files.begin(), p);
  if (static_cast<int>(m_files.size()) > m_size) m_files.resize(static_cast<size_t>(m_size));
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(m_files.size())) return;
  m_files.erase(m_files.begin() + index);
  WriteList();
}

void CRecentFileList::ReadList() {
  m_files.clear();
  for (int i = 1; i <= m_size; ++i) {
    CString name;
    name.Format("File%d", i);
    const CString path = m_registry.GetString(kRecentSection, name, "");
    if (!path.IsEmpty()) m_files.push_back(path);
  }
}

void CRecentFileList::WriteList() const {
  for (int i = 1; i <= m_size; ++i) {
    CString name;
    name.Format("File%d", i);
    if (i <= static_cast<int>(m_files.size()))
      m_registry.WriteString(kRecentSection, name, m_files[static_cast<size_t>(i - 1)]);
    else if (m_registry.Has(kRecentSection, name))
      m_registry.Delete(kRecentSection, name);
  }
}

// ---------------------------------------------------------------------------------------------
// CWinApp

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") { g_app = this; }

CWinApp::~CWinApp() {
  CloseAllDocuments(TRUE);
  m_ownedMainWnd.reset();
  m_pMainWnd = nullptr;
  for (CDocTemplate* t : m_templates) delete t;
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetMainWnd(std::unique_ptr<CWnd> wnd) {
  m_pMainWnd = wnd.get();
  m_ownedMainWnd = std::move(wnd);
}

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(m_pMainWnd, msg); }

BOOL CWinApp::ProcessInputMessage(MSG msg) {
  CWnd::MessageScope scope;
  const bool taken = PreTranslateMessage(&msg) != FALSE;
  m_preTranslated = taken;
  if (taken) return TRUE;
  return DispatchMessage(&msg) != 0 ? TRUE : FALSE;
}

BOOL CWinApp::OnIdle(long) { return FALSE; }

int CWinApp::DoMessageBox(const char* text, UINT type, UINT) { return ShowMessageBox(text, m_strAppName, type); }

int CWinApp::ShowMessageBox(const char* text, const char* caption, UINT type) {
  return DialogHost::Active().MessageBox(text, caption, type);
}

int CWinApp::WinMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  if (!InitInstance()) return ExitInstance();
  return Run();
}

BOOL CWinApp::PumpPending() {
  // Bounded so that a handler that keeps posting itself cannot stall the caller forever.
  for (int pass = 0; pass < 2; ++pass) {
    MSG msg;
    for (int n = 0; n < 100000 && PeekMessage(&msg); ++n) {
      if (msg.message == WM_QUIT) {
        m_exitCode = static_cast<int>(msg.wParam);
        return FALSE;
      }
      CWnd::MessageScope scope;
      if (!PreTranslateMessage(&msg)) DispatchMessage(&msg);
    }
    if (pass == 0) FireDueTimers();
  }
  return TRUE;
}

int CWinApp::Run() {
  for (;;) {
    if (!PumpPending()) return ExitInstance();
    for (long count = 0; OnIdle(count); ++count)
      if (WaitMessage(0)) break;  // new work ends the idle loop
    const auto next = TimeToNextTimer();
    // The longest timer period would read as INFINITE: wait one millisecond less.
    WaitMessage(next ? static_cast<DWORD>(std::min<long long>(next->count(), INFINITE - 1))
                     : INFINITE);
  }
}

void CWinApp::SetRegistryKey(const char* company) {
  m_strRegistryKey = company ? company : "";
  m_registry.reset();
  if (m_recentFiles) {
    const int size = m_recentFiles->GetSize();
    m_recentFiles.reset();
    LoadStdProfileSettings(static_cast<UINT>(size));
  }
}

Registry& CWinApp::GetRegistry() {
  if (!m_registry) m_registry = std::make_unique<Registry>(m_strRegistryKey, m_strAppName);
  return *m_registry;
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  return GetRegistry().GetInt(section, entry, defaultValue);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  return GetRegistry().GetString(section, entry, defaultValue ? defaultValue : "");
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  return GetRegistry().WriteInt(section, entry, value) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!value) return GetRegistry().Delete(section, entry) ? TRUE : FALSE;
  return GetRegistry().WriteString(section, entry, value) ? TRUE : FALSE;
}

BOOL CWinApp::GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
  return GetRegistry().GetBinary(section, entry, data) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileBinary(const char* section, const char* entry, const std::vector<BYTE>& data) {
  return GetRegistry().WriteBinary(section, entry, data) ? TRUE : FALSE;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU) {
  m_recentFiles = std::make_unique<CRecentFileList>(GetRegistry(), static_cast<int>(maxMRU));
  m_recentFiles->ReadList();
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (m_recentFiles) m_recentFiles->Add(path);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  if (docTemplate) m_templates.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path, BOOL) {
  if (!path || !*path) return nullptr;
  CDocTemplate* best = nullptr;
  auto bestConfidence = CDocTemplate::noAttempt;
  for (CDocTemplate* t : m_templates) {
    CDocument* match = nullptr;
    const auto c = t->MatchDocType(path, match);
    if (c == CDocTemplate::yesAlreadyOpen && match) {
      // Already open: bring its first window forward.
      for (CView* v : match->GetViews())
        if (CFrameWnd* f = v->GetParentFrame()) {
          f->ActivateFrame(-1);
          break;
        }
      return match;
    }
    if (c > bestConfidence) {
      bestConfidence = c;
      best = t;
    }
  }
  if (!best) return nullptr;
  return best->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

void CWinApp::SetCommandLine(int argc, char** argv) {
  m_args.clear();
  m_lpCmdLine.Empty();
  for (int i = 1; i < argc; ++i) {
    m_args.emplace_back(argv[i]);
    if (i > 1) m_lpCmdLine += " ";
    m_lpCmdLine += argv[i];
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (size_t i = 0; i < m_args.size(); ++i) {
    const CString& a = m_args[i];
    // An absolute path begins with '/' too: "/word" is a flag, "/dir/file" a path.
    const bool isFlag = !a.IsEmpty() && (a.GetAt(0) == '-' || (a.GetAt(0) == '/' && a.Find('/', 1) < 0));
    info.ParseParam(isFlag ? a.Mid(1).c_str() : a.c_str(), isFlag, i + 1 == m_args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
      return OpenDocumentFile(info.m_strFileName) ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
      return TRUE;
  }
  return TRUE;
}

CString CWinApp::GetExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  return CString(exe.parent_path().string() + "/");
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString filter;
  if (!m_templates.empty()) {
    CString name, ext;
    m_templates.front()->GetDocString(name, CDocTemplate::filterName);
    m_templates.front()->GetDocString(ext, CDocTemplate::filterExt);
    if (!name.IsEmpty() && !ext.IsEmpty()) filter = name + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*.*||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter);
  if (dialog.DoModal() != IDOK) return;
  OpenDocumentFile(dialog.GetPathName());
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_recentFiles) return FALSE;
  const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= static_cast<int>(m_recentFiles->GetFiles().size())) return FALSE;
  const CString path = m_recentFiles->GetFiles()[static_cast<size_t>(index)];
  if (!OpenDocumentFile(path)) m_recentFiles->Remove(index);
  return TRUE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd)
    m_pMainWnd->SendMessage(WM_CLOSE);
  else
    PostQuitMessage(0);
}

const CommandMap& CWinApp::GetCommandMap() const {
  static const CommandMap map(CCmdTarget::GetCommandMap(), {
      HandleCommand(ID_FILE_NEW, &CWinApp::OnFileNew),
      HandleCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen),
      HandleCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnRecentFileCommand),
      HandleUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnUpdateRecentFileMenu),
      HandleCommand(ID_APP_EXIT, &CWinApp::OnAppExit),
  });
  return map;
}

void CWinApp::OnRecentFileCommand(UINT id) { OnOpenRecentFile(id); }

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
  const int index = static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1);
  const int count = m_recentFiles ? static_cast<int>(m_recentFiles->GetFiles().size()) : 0;
  if (index >= count) {
    const bool placeholder = index == 0;
    ui->SetVisible(placeholder);
    if (placeholder) ui->SetText("Recent File");
    ui->Enable(FALSE);
    return;
  }
  CString path = m_recentFiles->GetFiles()[static_cast<size_t>(index)];
  path.Replace("&", "&&");
  CString text;
  text.Format("&%d %s", (index + 1) % 10, path.c_str());
  ui->SetVisible(TRUE);
  ui->SetText(text);
  ui->Enable(TRUE);
}
