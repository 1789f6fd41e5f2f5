// File > Text Report's window and File > Batch Run > Batch Text Report.
#include <filesystem>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/ModelCommands.h"
#include "exchange/DesignResultCommand.h"
#include "exchange/ReportCommands.h"
#include "exchange/Sap2000Commands.h"
#include "exchange/AppendFile.h"
#include "exchange/DxfCommands.h"

namespace {

// Paths of one file: on Linux letter case tells files apart, so only the spelling is evened.
CString CanonicalPath(const CString& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path.str()), ec);
    return ec ? path : CString(p.string().c_str());
}

}  // namespace

void CMainApp::InstallReportServices()
{
    static const bool registered = [] {
        AddMainDocCommandHandlers(ReportCommandEntries());
        AddMainDocCommandHandlers(DesignResultCommandEntries());
        AddMainDocCommandHandlers(Sap2000CommandEntries());
        AddMainDocCommandHandlers(DxfCommandEntries());
        AddMainDocCommandHandlers(AppendFileCommandEntries());
        return true;
    }();
    (void)registered;
    GetReportCommandServices().OpenReportWindow = [this](const CString& path) {
        if (!ReportTemplate) return;
        // A window already on the file would only come forward with the old page: reopen it.
        CloseReportWindowsOn(path);
        ReportTemplate->OpenDocumentFile(path.GetString(), TRUE);
    };
}

void CMainApp::CloseReportWindowsOn(const CString& path)
{
    if (!ReportTemplate) return;
    const CString wanted = CanonicalPath(path);
    const std::vector<CDocument*> reports = ReportTemplate->GetDocuments();
    for (CDocument* report : reports)
        if (CanonicalPath(report->GetPathName()) == wanted) report->OnCloseDocument();
}

void CMainApp::OnBatchTextReport()
{
    std::vector<CMainDoc*> models;
    for (CDocTemplate* t : GetDocTemplates())
        for (CDocument* d : t->GetDocuments())
            if (auto* model = dynamic_cast<CMainDoc*>(d)) models.push_back(model);
    for (CMainDoc* model : models) {
        model->set_solver_wnds(nullptr);
        RunTextReport(model, false);
    }
}
