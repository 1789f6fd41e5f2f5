// The main frame's own commands: bar toggles, window arrangement, help documents and
// addresses, the command history on the clipboard and the hardware acceleration switch.
#include <filesystem>

#include "app/MainFrame.h"
#include "app/WebAddresses.h"
#include "document/CommandIds.h"
#include "framework/core/Clipboard.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"

void CMainFrame::OnTogglePane(UINT id)
{
    const BOOL show = IsPaneVisibleById(id) ? FALSE : TRUE;
    ShowPaneById(id, show);
    // The status bar takes its place without a new layout.
    if (id != ID_STATUSBAR)
        RecalcLayout();
    if (id == ID_COMMANDBAR)
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt("Preferences", "CommandBarVisible", show ? 1 : 0);
}

void CMainFrame::OnUpdateTogglePane(CCmdUI* ui)
{
    ui->SetCheck(IsPaneVisibleById(ui->m_nID) ? 1 : 0);
}

void CMainFrame::OnTileVertical()
{
    MDITileVertical();
}

void CMainFrame::OnTileHorizontal()
{
    MDITileHorizontal();
}

void CMainFrame::OnCascade()
{
    MDICascade();
}

void CMainFrame::OnWindowNew()
{
    CDocument* document = GetActiveDocument();
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return;
    if (CFrameWnd* frame = docTemplate->CreateNewFrame(document))
        docTemplate->InitialUpdateFrame(frame, document);
}

void CMainFrame::OnMailSupport()
{
    OpenMakerAddress(MakerAddress::SupportMail);
}

void CMainFrame::OnTechnicalSupport()
{
    OpenMakerAddress(MakerAddress::SupportPage);
}

void CMainFrame::OpenProgramDocument(const char* fileName)
{
    const CString path = CWinApp::GetExecutableFolder() + fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path.str(), ec) || !ShellOpenPath(path))
        AfxMessageBox("Error opening the file " + path + ".", MB_OK);
}

void CMainFrame::OnOnlineManual()
{
    OpenProgramDocument("TrelvoManual.pdf");
}

void CMainFrame::OnOnlineVerifications()
{
    OpenProgramDocument("TrelvoVerifications.pdf");
}

void CMainFrame::OnCommandList()
{
    OpenProgramDocument("cmds.txt");
}

void CMainFrame::CopyLinesToClipboard(const std::vector<CString>& lines)
{
    CString text;
    for (const CString& line : lines)
        text += line + "\r\n";
    if (!text.IsEmpty())
        SetClipboardText(text);
}

void CMainFrame::OnCopyCommandHistory()
{
    CopyLinesToClipboard(CommandHistoryLines());
}

void CMainFrame::ToggleHardwareAcceleration(CWinApp& app)
{
    // The software renderer is chosen when the program starts, before any view has a context.
    static const char* const whenItTakesEffect = "\nThe change takes effect when Trelvo is started again.";
    if (app.GetProfileInt("Display", "PixelIndex", -1) == -1) {
        app.WriteProfileInt("Display", "PixelIndex", 1);
        app.WriteProfileInt("Preferences", "UseTraditionalSelectionRectangle", 1);
        AfxMessageBox(CString("Graphics hardware acceleration is disabled.\nYou may experience some performance "
                              "degradation.\nPlease close all graphics windows for the change to take effect.")
                          + whenItTakesEffect,
                      MB_OK);
    } else {
        app.WriteProfileInt("Display", "PixelIndex", -1);
        app.WriteProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0);
        AfxMessageBox(CString("Graphics hardware acceleration is enabled.\nPlease close all graphics windows for the "
                              "change to take effect.")
                          + whenItTakesEffect,
                      MB_OK);
    }
}

void CMainFrame::OnHardwareAcceleration()
{
    if (CWinApp* app = AfxGetApp())
        ToggleHardwareAcceleration(*app);
}

void CMainFrame::OnUpdateHardwareAcceleration(CCmdUI* ui)
{
    CWinApp* app = AfxGetApp();
    const bool hardware = !app || app->GetProfileInt("Display", "PixelIndex", -1) == -1;
    ui->SetText(hardware ? "Disable Graphics Hardware Acceleration" : "Enable Graphics Hardware Acceleration");
}
