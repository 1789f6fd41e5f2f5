#include "view/AutoSave.h"

#include <filesystem>
#include <system_error>

#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"
#include "view/MainViewHost.h"

std::vector<CMainDoc*> AllModelDocuments()
{
    std::vector<CMainDoc*> documents;
    if (CWinApp* app = AfxGetApp())
        for (CDocTemplate* t : app->GetDocTemplates())
            for (CDocument* d : t->GetDocuments())
                if (auto* doc = dynamic_cast<CMainDoc*>(d))
                    documents.push_back(doc);
    return documents;
}

std::string AutoSavePath(const CMainDoc& document)
{
    return document.ModelBasePath + ".trv.trv";
}

bool CAutoSave::SaveCopy(CMainDoc& document, std::string& error)
{
    const std::string path = AutoSavePath(document);
    // A never-saved model's folder (the user's data folder) may not exist yet.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    pqSafeFile file;
    if (!file.Open(path, false, ModelFilePath(document))) {
        CString text;
        text.Format("Error opening file %s.", path.c_str());
        error = text.str();
        return false;
    }
    try {
        document.WriteModelFile(file.Stream());
    } catch (const pqException& e) {
        file.Discard();
        error = e.GetText();
        return false;
    }
    if (!file.Commit()) {
        error = file.Error();
        return false;
    }
    return true;
}

int CAutoSave::SaveAll(const std::vector<CMainDoc*>& documents)
{
    // Forget documents that have closed since, so a new one at the same address starts clean.
    for (auto it = m_failing.begin(); it != m_failing.end();) {
        bool open = false;
        for (const CMainDoc* d : documents)
            open = open || d == *it;
        it = open ? std::next(it) : m_failing.erase(it);
    }
    int written = 0;
    for (CMainDoc* doc : documents) {
        std::string error;
        if (SaveCopy(*doc, error)) {
            ++written;
            m_failing.erase(doc);
            continue;
        }
        if (m_failing.insert(doc).second)
            AfxMessageBox(error.c_str(), MB_OK);
        else if (IMainViewHost* host = GetMainViewHost())
            host->SetStatusPaneText(PANE_MESSAGE, CString(error.c_str()));
    }
    return written;
}
