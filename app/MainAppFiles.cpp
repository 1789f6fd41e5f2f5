// The application's file commands: File Open of several models, Save All, Open All Files Under
// a Folder, Close All and Print Setup.
#include <algorithm>
#include <filesystem>

#include "app/MainApp.h"
#include "document/CommandIds.h"
#include "framework/core/Dialog.h"
#include "framework/core/Document.h"
#include "framework/core/Printing.h"

namespace fs = std::filesystem;

namespace {

CString FolderOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash >= 0 ? path.Left(slash) : CString();
}

void MakeCurrentDirectory(const CString& folder)
{
    std::error_code ignored;
    if (!folder.IsEmpty())
        fs::current_path(folder.str(), ignored);
}

// The open model documents in template and document order; a copy, since saving and closing
// change the lists.
std::vector<CDocument*> ModelDocuments(const CWinApp& app)
{
    std::vector<CDocument*> documents;
    for (CDocTemplate* t : app.GetDocTemplates())
        for (CDocument* d : t->GetDocuments())
            documents.push_back(d);
    return documents;
}

bool StillOpen(const CWinApp& app, CDocument* document)
{
    const auto open = ModelDocuments(app);
    return std::find(open.begin(), open.end(), document) != open.end();
}

}  // namespace

void CMainApp::OnFileOpen()
{
    CFileDialog dialog(TRUE, "trv", "*.trv", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                       "Trelvo Files (*.trv)|*.trv|All Files (*.*)|*.*||");
    dialog.m_title = "Open Trelvo Files";
    dialog.m_initialFolder = CurrentFolder;
    if (dialog.DoModal() != IDOK)
        return;
    CDocument* last = nullptr;
    for (const CString& path : dialog.GetPaths())
        last = OpenDocumentFile(path);
    if (last) {
        CurrentFolder = FolderOf(last->GetPathName());
        MakeCurrentDirectory(CurrentFolder);
    }
}

void CMainApp::OnFileSaveAll()
{
    // The flag stays as the save left it: a cancelled or failed save keeps the model marked
    // modified, so closing still asks.
    for (CDocument* document : ModelDocuments(*this))
        if (StillOpen(*this, document))
            document->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
}

void CMainApp::SaveAndCloseAllDocuments()
{
    for (CDocument* document : ModelDocuments(*this))
        if (StillOpen(*this, document) && document->SaveModified())
            document->OnCloseDocument();
    // Report windows close with the models (their template is kept out of the list); a model's
    // closing may have closed its report already.
    if (ReportTemplate) {
        const std::vector<CDocument*> reports = ReportTemplate->GetDocuments();
        for (CDocument* report : reports) {
            const auto& open = ReportTemplate->GetDocuments();
            if (std::find(open.begin(), open.end(), report) != open.end() && report->SaveModified())
                report->OnCloseDocument();
        }
    }
}

void CMainApp::OnOpenAllFilesUnderFolder()
{
    CFolderPickerDialog dialog(nullptr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    dialog.m_title = "Open Trelvo Files";
    if (dialog.DoModal() != IDOK)
        return;
    const CString folder = dialog.GetFolderPath();
    std::vector<CString> files;
    files.reserve(1024);
    std::error_code ec;
    for (fs::directory_iterator it(folder.str(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        CString extension = p.extension().string();
        extension.MakeLower();
        if (it->is_regular_file(typeError) && extension == ".trv")
            files.emplace_back(p.string());
    }
    // The listing of a folder comes in no order of its own.
    std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    for (const CString& path : files)
        OpenDocumentFile(path);
    MakeCurrentDirectory(folder);
}

void CMainApp::OnFilePrintSetup()
{
    GetPrintBackend().PrintSetup();
}
