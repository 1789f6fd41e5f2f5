#include "app/MainApp.h"

#include <algorithm>
#include <iterator>

#include "analysis/MeshModelCommands.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "view/DeleteSelection.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PlainViews.h"
#include "app/ReportDoc.h"
#include "app/ReportView.h"
#include "app/SplashWnd.h"
#include "app/WebAddresses.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandEcho.h"
#include "document/CommandIds.h"
#include "document/ICommandBar.h"
#include "framework/core/DialogHost.h"
#include "framework/core/FileReader.h"
#include "framework/core/View.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTrelvoDlgs/CAboutDlg.h"
#include "view/MainView.h"

#ifndef TRELVO_VERSION
#define TRELVO_VERSION "0"
#endif

int SplashEnabled = 0;

namespace {

constexpr const char* ModelDocString = "\nTrelvo\nTrelvo\nFiles *.trv\n.trv\nTrelvo.Doc\nTrelvo Doc. ";
constexpr const char* ReportDocString = "\nReport\nReport\nReports *.htm\n.htm\n\n";

}  // namespace

CMainApp* GetMainApp()
{
    return dynamic_cast<CMainApp*>(AfxGetApp());
}

CMainApp::CMainApp() : CWinAppEx("Trelvo")
{
    VersionText = CString("Trelvo ") + TRELVO_VERSION + " (64-bit)";
    // The report windows read their pages and pictures as the program reads every file beside
    // a model.
    SetFileReader([](const std::string& path, std::string* bytes) {
        return bytes ? pqReadWholeFile(path, *bytes) : pqInputFile(path).IsOpen();
    });
}

CMainApp::~CMainApp()
{
    MainDocServices& services = GetMainDocServices();
    services.GetVersionString = nullptr;
    services.NextUnnamedDocumentNumber = nullptr;
    services.GetDataFolder = nullptr;
    services.SetDataFolder = nullptr;
    services.CloseReportWindows = nullptr;
    SetFileReader(nullptr);
}

CMainFrame* CMainApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

namespace {

// Add Region's "delete the members": Delete All Selected with every dependent, the loads
// counted as those the document's first model view shows.
void InstallMeshMemberDeleter()
{
    SetMeshMemberDeleter([](CMainDoc& document) {
        int choices[DeleteChoiceCount];
        std::fill(std::begin(choices), std::end(choices), 1);
        ViewSetting shown;
        for (CView* view : document.GetViews())
            if (auto* modelView = dynamic_cast<IModelView*>(view)) {
                shown = modelView->GetViewSetting();
                break;
            }
        DeleteSelectedRecords(document, shown, choices);
    });
}

}  // namespace

BOOL CMainApp::InitInstance()
{
    if (RunBatchCommandLine())
        return FALSE;
    // The data folder becomes the current one below; a relative path the user typed means the
    // folder he started in.
    const CString startFolder = CurrentDirectory();

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    SplashEnabled = commandLine.m_bShowSplash ? 1 : 0;

    m_strAppName = "Trelvo (64-bit)";
    SetRegistryKey("Quenmark, Inc.");
    DeleteScratchFiles(UnnamedModelFolder());
    LoadStdProfileSettings(10);
    InstallDocumentServices();
    RegisterDocumentCommands();
    InstallReportServices();
    InstallMeshMemberDeleter();
    ChooseCurrentFolder();
    RegisterTemplates();

    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame("Trelvo"))
        return FALSE;
    CMainFrame* shown = frame.get();
    SetMainWnd(std::move(frame));
    shown->SetWindowText("Trelvo (64-bit)");
    shown->DragAcceptFiles(TRUE);

    CCommandLineInfo shellCommand;
    ParseCommandLine(shellCommand);
    if (!shellCommand.m_strFileName.IsEmpty())
        shellCommand.m_strFileName = ResolveCommandLinePath(shellCommand.m_strFileName, startFolder);
    if (!ProcessShellCommand(shellCommand))
        return FALSE;

    shown->ShowWindow(SW_SHOWMAXIMIZED);
    shown->UpdateWindow();
    return TRUE;
}

int CMainApp::ExitInstance()
{
    ReportTemplate.reset();
    const int frameworkCode = CWinAppEx::ExitInstance();
    return BatchExitCode != 0 ? BatchExitCode : frameworkCode;
}

void CMainApp::DeleteScratchFiles(const CString& folder)
{
    static const char* const suffixes[] = {".htm", ".uni", ".log", "_d.rtf"};
    namespace fs = std::filesystem;
    for (int j = 1; j <= 99; ++j) {
        for (const char* suffix : suffixes) {
            CString name;
            name.Format("%s_Unnamed%d%s", folder.c_str(), j, suffix);
            std::error_code ec;
            // Only files: a folder that happens to carry such a name is not ours to remove.
            const auto status = fs::symlink_status(name.str(), ec);
            if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status)))
                fs::remove(name.str(), ec);
        }
    }
}

CString CMainApp::CurrentDirectory()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? CString() : CString(folder.string().c_str());
}

CString CMainApp::ResolveCommandLinePath(const CString& path, const CString& startFolder)
{
    const std::filesystem::path named(path.str());
    if (named.is_absolute() || startFolder.IsEmpty())
        return path;
    // Canonical where the folders exist, so that a ".." past a link goes where the system goes.
    const std::filesystem::path joined = std::filesystem::path(startFolder.str()) / named;
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(joined, ec);
    return CString((ec ? joined.lexically_normal() : resolved).string().c_str());
}

void CMainApp::ApplyGraphicsAcceleration()
{
    // Mesa reads this when the first context is made; the views' contexts all come later.
    if (Registry("Quenmark, Inc.", "Trelvo (64-bit)").GetInt("Display", "PixelIndex", -1) == 1)
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

void CMainApp::InstallDocumentServices()
{
    MainDocServices& services = GetMainDocServices();
    services.GetVersionString = [this] { return VersionText; };
    services.NextUnnamedDocumentNumber = [this] { return ++UnnamedDocumentCount; };
    services.GetDataFolder = [this] { return CurrentFolder; };
    services.SetDataFolder = [this](const CString& folder) { CurrentFolder = folder; };
    services.CloseReportWindows = [this](const CString& path) { CloseReportWindowsOn(path); };
}

void CMainApp::ChooseCurrentFolder()
{
    CurrentFolder = GetProfileString("Preferences", "Data Folder", "");
    if (CurrentFolder.IsEmpty())
        CurrentFolder = GetExecutableFolder() + "examples";
    std::error_code ignored;
    std::filesystem::current_path(CurrentFolder.str(), ignored);
}

void CMainApp::RegisterTemplates()
{
    AddDocTemplate(new CMultiDocTemplate(
        129, ModelDocString, [] { return CMainDoc::CreateObject(); }, [] { return std::make_unique<CChildFrame>(); },
        [] { return std::make_unique<CModelWindowView>(); }));
    ReportTemplate = std::make_unique<CMultiDocTemplate>(
        131, ReportDocString, [] { return CReportDoc::CreateObject(); },
        [] { return CChildFrame::CreateReportFrame(); }, [] { return CReportView::CreateObject(); });
}

UINT CMainApp::MessageBoxTypeShown(UINT type)
{
    const UINT buttons = type & MB_TYPEMASK;
    const bool plainButtons =
        buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO;
    if ((type & MB_ICONMASK) == 0 && plainButtons)
        type |= MB_ICONEXCLAMATION;
    return type;
}

int CMainApp::DoMessageBox(const char* text, UINT type, UINT)
{
    return ShowMessageBox(text, "Trelvo", MessageBoxTypeShown(type));
}

BOOL CMainApp::PreTranslateMessage(MSG* msg)
{
    if (SplashWindow && msg) {
        switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The key or click goes on to the program: the splash may lie hidden under the
            // main window, where the user cannot see that it would take it.
            SplashWindow->DestroyWindow();
            if (m_pMainWnd)
                m_pMainWnd->UpdateWindow();
            break;
        default:
            break;
        }
    }
    return CWinAppEx::PreTranslateMessage(msg);
}

BOOL CMainApp::OnIdle(long count)
{
    if (CMainFrame* frame = GetMainFrame(); frame && !frame->CommandBarHasDocument())
        frame->FocusCommandLine();
    return CWinAppEx::OnIdle(count);
}

void CMainApp::OnAppAbout()
{
    CAboutDlg about;
    about.VersionText = VersionText;
    about.GraphicsInfo = GraphicsInfo;
    about.DoModal();
}

void CMainApp::OnCheckForUpdate()
{
    OpenMakerAddress(MakerAddress::UpdatePage);
}

const CommandMap& CMainApp::GetCommandMap() const
{
    static const CommandMap map(CWinAppEx::GetCommandMap(),
                                {
                                    HandleCommand(ID_APP_ABOUT, &CMainApp::OnAppAbout),
                                    HandleCommand(ID_FILE_OPEN, &CMainApp::OnFileOpen),
                                    HandleCommand(ID_SAVEALL, &CMainApp::OnFileSaveAll),
                                    HandleCommand(ID_FILE_PRINT_SETUP, &CMainApp::OnFilePrintSetup),
                                    HandleCommand(ID_CHECK_FOR_UPDATE, &CMainApp::OnCheckForUpdate),
                                    HandleCommand(ID_OPEN_ALL_FILES_UNDER_FOLDER, &CMainApp::OnOpenAllFilesUnderFolder),
                                    HandleCommand(ID_BRUN, &CMainApp::OnBatchStaticAnalysis),
                                    HandleCommand(ID_BREPORT, &CMainApp::OnBatchTextReport),
                                    HandleCommand(ID_BFREQUENCY, &CMainApp::OnBatchFrequencyAnalysis),
                                    HandleCommand(ID_BRCRUN, &CMainApp::OnBatchConcreteDesign),
                                    HandleCommand(ID_BSRUN, &CMainApp::OnBatchSteelDesign),
                                });
    return map;
}

BOOL CMainApp::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    CommandEcho(FindCommandBar(), "CMainApp", id, code, info);
    return CWinAppEx::OnCmdMsg(id, code, extra, info);
}
