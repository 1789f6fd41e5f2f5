#pragma once
// The application object: start-up and exit hooks, the GUI thread's message loop, message
// boxes, profile settings through Registry, document templates, the recent-file list and the
// command line.

#include <memory>
#include <vector>

#include "framework/core/CmdTarget.h"
#include "framework/core/Registry.h"
#include "framework/core/Threads.h"

class CWnd;
class CDocument;
class CDocTemplate;

// The framework's reading of the command line: a file to open, the splash switch, print.
class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FileNothing };
  virtual ~CCommandLineInfo() = default;
  // Called for each argument after the program name; 'flag' when it began with '-', or with
  // '/' and holds no other '/' (param is then without that character).
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  ShellCommand m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  CString m_strFileName;
};

// The most recently used files, newest first, stored in the profile section "Recent File List"
// as "File1" ... "FileN".
class CRecentFileList {
 public:
  CRecentFileList(Registry& registry, int size);
  int GetSize() const { return m_size; }
  const std::vector<CString>& GetFiles() const { return m_files; }
  void Add(const char* path);
  void Remove(int index);
  void ReadList();
  void WriteList() const;

 private:
  Registry& m_registry;
  int m_size;
  std::vector<CString> m_files;
};

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  // Start-up and exit.
  virtual BOOL InitInstance() { return TRUE; }
  // Returns the process exit code (the code of the quit message by default).
  virtual int ExitInstance();
  // Idle processing; TRUE asks for more idle calls.
  virtual BOOL OnIdle(long count);
  // TRUE when the message was consumed before dispatch. The base offers it to the target
  // window's PreTranslateMessage and then to each parent up to the main window.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Input from the window system (keys, mouse): PreTranslateMessage, then the window's
  // WindowProc. Backends deliver input here so the application and the windows can take it
  // first, as queued messages are. Returns TRUE when consumed or handled (non-zero result).
  BOOL ProcessInputMessage(MSG msg);
  // Whether PreTranslateMessage took the last input message. A key taken there types no
  // character: backends drop the WM_CHAR of that key press.
  BOOL WasPreTranslated() const { return m_preTranslated ? TRUE : FALSE; }
  // Every AfxMessageBox comes here; the base shows the box with the application's name.
  virtual int DoMessageBox(const char* text, UINT type, UINT helpId);
  // Shows a message box through the active dialog host.
  int ShowMessageBox(const char* text, const char* caption, UINT type);

  // The whole run as the entry point does it: command line, InitInstance, loop, ExitInstance.
  int WinMain(int argc, char** argv);
  // The GUI thread's loop until WM_QUIT; returns ExitInstance().
  virtual int Run();
  // Dispatches every queued message and due timer without waiting; FALSE after WM_QUIT.
  // Backends call it when the GUI queue wakes them; tests call it as their pump.
  BOOL PumpPending();
  int GetExitCode() const { return m_exitCode; }

  // Profile (settings store).
  void SetRegistryKey(const char* company);
  Registry& GetRegistry();
  int GetProfileInt(const char* section, const char* entry, int defaultValue);
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  BOOL GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);
  BOOL WriteProfileBinary(const char* section, const char* entry, const std::vector<BYTE>& data);
  // Reads the recent-file list with room for maxMRU entries.
  void LoadStdProfileSettings(UINT maxMRU = 4);
  virtual void AddToRecentFileList(const char* path);
  CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }

  // Document templates (the application owns the registered ones).
  void AddDocTemplate(CDocTemplate* docTemplate);
  const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
  // Activates the document when it is already open, else opens it with the matching template.
  virtual CDocument* OpenDocumentFile(const char* path, BOOL addToMRU = TRUE);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);

  // Command line.
  void SetCommandLine(int argc, char** argv);
  const std::vector<CString>& GetArguments() const { return m_args; }  // without the program
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  // Folder of the executable, with a trailing '/'.
  static CString GetExecutableFolder();

  // Framework commands: File New, File Open, the recent files, Exit.
  void OnFileNew();
  virtual void OnFileOpen();
  BOOL OnOpenRecentFile(UINT id);
  void OnRecentFileCommand(UINT id);
  // The recent-file items of a menu (ID_FILE_MRU_FILE1 ... ID_FILE_MRU_LAST): one per file,
  // "&1 <path>", the rest hidden; with no files the first shows "Recent File", disabled.
  void OnUpdateRecentFileMenu(CCmdUI* ui);
  void OnAppExit();
  const CommandMap& GetCommandMap() const override;

  CString m_strAppName;      // also the profile name
  CString m_strRegistryKey;  // the company
  CString m_lpCmdLine;       // the arguments joined by blanks
  CWnd* m_pMainWnd = nullptr;
  // Makes 'wnd' the main window and keeps it until the application ends.
  void SetMainWnd(std::unique_ptr<CWnd> wnd);

 private:
  std::unique_ptr<CWnd> m_ownedMainWnd;
  std::unique_ptr<Registry> m_registry;
  std::unique_ptr<CRecentFileList> m_recentFiles;
  std::vector<CDocTemplate*> m_templates;
  std::vector<CString> m_args;
  int m_exitCode = 0;
  bool m_preTranslated = false;
};

using CWinAppEx = CWinApp;

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Through the application's DoMessageBox; without an application, through the dialog host.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
