/*
 * Writes the model's report to a file beside the model, then names the file to the user and opens
 * it. RunTextReport takes the options from the dialog, or selects everything for a batch run; it
 * passes Word and PDF on to RunDocumentReport and handles HTML itself. Both go through
 * OutputPathFor and GenerateReport, and the notice and the opening follow only if the generator
 * returned true. The program's own report window is reached through a shared services object.
 */
#include "exchange/ReportCommands.h"

#include <exception>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "exchange/OutputNotice.h"
#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/CReportDlg.h"
#include "reportgen/ReportGenerator.h"

namespace {

const char* const kTitleLine = "Trelvo v26.07";
const char* const kSubtitle = "A Structural Analysis and Design Program";

// Appends the extension to the model's base path, so "frame1" as PDF becomes "frame1.pdf". An
// unknown format gives an empty path, which RunDocumentReport takes as the sign to stop.
CString OutputPathFor(const CMainDoc& document, int format)
{
    CString base(document.ModelBasePath.c_str());
    if (format == CReportDlg::FormatWord) return base + ".docx";
    if (format == CReportDlg::FormatPdf) return base + ".pdf";
    if (format == CReportDlg::FormatHtml) return base + ".htm";
    return CString();
}

// The report library's own errors on saving are told by the library; what escapes it while
// it builds the document is told here. The model is only read, so nothing needs repair.
bool GenerateReport(CMainDoc& document, const pqReport& options, int fontSize, const CString& path)
{
    ReportSettings settings;
    settings.titleLine = kTitleLine;
    settings.subtitle = kSubtitle;
    settings.fileName = document.GetPathName();
    settings.outputPath = path;
    settings.options = options;
    settings.fontSizeOption = fontSize;
    // The settings hold a plain pointer, so the document must stay alive until Generate returns.
    settings.model = &document;
    try {
        std::shared_ptr<IReportGenerator> generator = IReportGenerator::CreateReportGenerator();
        generator->SetReportData(settings);
        return generator->Generate();
    } catch (const std::exception& e) {
        AfxMessageBox(CString("The report could not be written: ") + e.what());
    } catch (...) {
        AfxMessageBox("The report could not be written: an unknown error.");
    }
    return false;
}

void OpenWithShell(const CString& path)
{
    if (!ShellOpenPath(path)) AfxMessageBox("Error opening the file " + path + ".");
}

void ShowTextReport(const CString& path)
{
    CWinApp* app = AfxGetApp();
    bool external = app && app->GetProfileInt("Preferences", "ExternalViewer", 0) != 0;
    ReportCommandServices& services = GetReportCommandServices();
    // The user's preference goes first. The second test is needed because calling an empty
    // std::function throws.
    if (external || !services.OpenReportWindow)
        OpenWithShell(path);
    else
        services.OpenReportWindow(path);
}

// The batch report covers every load case and combination for this one run; the model's
// report flags are put back afterwards.
class AllCasesReported {
public:
    // Saves each flag before overwriting it, in list order, since the destructor puts them back by
    // index. The two lists must therefore not be reordered while the object lives.
    explicit AllCasesReported(CMainDoc& document) : document_(document)
    {
        for (pqLoadCase& c : document.LoadCases) {
            caseFlags_.push_back(c.Flag);
            c.Flag = 1;
        }
        for (pqLoadComb& c : document.LoadCombinations) {
            combFlags_.push_back(c.Option);
            c.Option = 1;
        }
    }
    // Runs on every way out of the scope, an exception included. The size checks keep it within a
    // list that has become shorter meanwhile.
    ~AllCasesReported()
    {
        for (std::size_t i = 0; i < caseFlags_.size() && i < document_.LoadCases.size(); ++i)
            document_.LoadCases[i].Flag = caseFlags_[i];
        for (std::size_t i = 0; i < combFlags_.size() && i < document_.LoadCombinations.size(); ++i)
            document_.LoadCombinations[i].Option = combFlags_[i];
    }
    // A copy would write the saved flags back a second time when it is destroyed.
    AllCasesReported(const AllCasesReported&) = delete;
    AllCasesReported& operator=(const AllCasesReported&) = delete;

private:
    CMainDoc& document_;
    std::vector<int32_t> caseFlags_, combFlags_;
};

}  // namespace

ReportCommandServices& GetReportCommandServices()
{
    // Created on the first call and handed out by reference, so a handler set through one call is
    // seen by later reports.
    static ReportCommandServices services;
    return services;
}

void RunDocumentReport(CMainDoc* document)
{
    // The format is read from the document itself, which is why RunTextReport stores the dialog's
    // options there before it calls this function.
    CString path = OutputPathFor(*document, document->ReportOptions.Words[REPORT_OUTPUT_FORMAT]);
    if (path.IsEmpty()) return;
    if (!GenerateReport(*document, document->ReportOptions, document->ReportFontSize, path)) return;
    TellOutputWritten(*document, "Report", path);
    ShellShowInFolder(path);
    OpenWithShell(path);
}

void RunTextReport(CMainDoc* document, bool interactive)
{
    // The dialog object also serves the batch run, where it is not shown and only carries the
    // options. It works on its own copy of them, so Cancel leaves the document's options
    // unchanged.
    CReportDlg dialog;
    dialog.LoadCases = &document->LoadCases;
    dialog.LoadCombinations = &document->LoadCombinations;
    dialog.ReportOptions = document->ReportOptions;
    dialog.ReportFontSize = document->ReportFontSize;
    if (interactive) {
        if (dialog.DoModal() != IDOK) return;
        document->ReportOptions = dialog.ReportOptions;
        document->ReportFontSize = dialog.ReportFontSize;
        if (dialog.OutputFormat == CReportDlg::FormatWord || dialog.OutputFormat == CReportDlg::FormatPdf) {
            RunDocumentReport(document);
            // Set whether or not the report was written, because the document has already taken
            // over the dialog's options.
            document->SetModifiedFlag(TRUE);
            return;
        }
    } else {
        dialog.SelectAllForBatchProcess();
    }
    document->ReportModel = document;
    CString path = OutputPathFor(*document, CReportDlg::FormatHtml);
    bool written = false;
    if (interactive) {
        written = GenerateReport(*document, dialog.ReportOptions, dialog.ReportFontSize, path);
    } else {
        // Lives only to the end of this block, so the model's own flags are back before the notice
        // is given and the report is shown.
        AllCasesReported all(*document);
        written = GenerateReport(*document, dialog.ReportOptions, dialog.ReportFontSize, path);
    }
    if (written) {
        TellOutputWritten(*document, "Report", path);
        ShowTextReport(path);
    }
    if (interactive) document->SetModifiedFlag(TRUE);
}

void OnTextReport(CMainDoc& document)
{
    RunTextReport(&document, true);
}

std::vector<CommandMap::Entry> ReportCommandEntries()
{
    return {{ID_REPORT, ID_REPORT, CommandMap::Kind::Command, [](CCmdTarget& target, UINT, CCmdUI*) {
                 auto* document = dynamic_cast<CMainDoc*>(&target);
                 if (!document) return false;
                 OnTextReport(*document);
                 return true;
             }}};
}
