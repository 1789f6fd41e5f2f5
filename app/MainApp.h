#pragma once
// The program's application object: batch mode or the interactive program, the settings key,
// the clean-up of scratch files, the document templates, the main frame, the exit code, the
// message-box caption, and the application's File, Window and Help commands.

#include <memory>

#include "framework/core/DocTemplate.h"
#include "framework/core/WinApp.h"

class CMainFrame;

class CMainApp : public CWinAppEx {
public:
    CMainApp();
    ~CMainApp() override;

    BOOL InitInstance() override;
    // The exit code: BatchExitCode when a batch run set one, else the framework's.
    int ExitInstance() override;
    // Captions every box "Trelvo"; plain OK, OK/Cancel, Yes/No and Yes/No/Cancel boxes show
    // the exclamation icon.
    int DoMessageBox(const char* text, UINT type, UINT helpId) override;
    // While the splash is up, the first key or click removes it and goes on as usual.
    BOOL PreTranslateMessage(MSG* msg) override;
    // With no model open, typing goes to the command line.
    BOOL OnIdle(long count) override;
    const CommandMap& GetCommandMap() const override;
    // The command echo first, then the framework's routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;

    // Runs the command line's batch job when it asks for one (true, outcome in BatchExitCode).
    bool RunBatchCommandLine();
    // Whether the arguments ask for batch mode (so that no GUI is started for them).
    static bool IsBatchCommandLine(int argc, char** argv);

    // A path named on the command line, relative ones taken from the folder the program was
    // started in (before the data folder becomes the current one).
    static CString ResolveCommandLinePath(const CString& path, const CString& startFolder);
    // The process's current directory, or empty when it cannot be read.
    static CString CurrentDirectory();

    // The message-box type shown: the exclamation icon added where the rule above says.
    static UINT MessageBoxTypeShown(UINT type);
    // Deletes the companion files that never-saved models of earlier runs left in 'folder':
    // "_Unnamed<j>" + ".htm", ".uni", ".log", "_d.rtf" for j = 1 to 99, those exact names only.
    static void DeleteScratchFiles(const CString& folder);
    // Graphics hardware acceleration off ("PixelIndex" 1 in "Display") makes this process use
    // the software renderer. It must run before the first GL context, which the GUI toolkit
    // makes when it starts: main calls it first.
    static void ApplyGraphicsAcceleration();
    // Every model and report document is offered for saving and closed; a cancelled prompt keeps
    // that one open and the others still close.
    void SaveAndCloseAllDocuments();
    CMainFrame* GetMainFrame() const;

    // The program's version, as the model file and the About box show it.
    const CString& GetVersionString() const { return VersionText; }

    int BatchExitCode = 0;
    CString GraphicsInfo;
    CString CurrentFolder;
    std::unique_ptr<CMultiDocTemplate> ReportTemplate;
    int UnnamedDocumentCount = 0;
    CString VersionText;

    // Commands.
    void OnAppAbout();
    void OnFileOpen() override;
    void OnFileSaveAll();
    void OnFilePrintSetup();
    void OnOpenAllFilesUnderFolder();
    void OnCheckForUpdate();
    // Text reports (MainAppReports.cpp): the report window hook, the batch report, and the
    // report windows on one file closed (paths compared exactly, after canonical form).
    void InstallReportServices();
    void OnBatchTextReport();
    // File > Batch Run's runs over the open models (MainAppBatchRun.cpp).
    void OnBatchStaticAnalysis();
    void OnBatchFrequencyAnalysis();
    void OnBatchConcreteDesign();
    void OnBatchSteelDesign();
    void CloseReportWindowsOn(const CString& path);

private:
    void RegisterTemplates();
    void InstallDocumentServices();
    // CurrentFolder := the "Data Folder" preference, else the program's "examples" folder.
    void ChooseCurrentFolder();
};

// The framework's command-line splash switch (set by InitInstance, read by the main frame).
extern int SplashEnabled;

CMainApp* GetMainApp();
