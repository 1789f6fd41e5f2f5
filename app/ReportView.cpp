#include "app/ReportView.h"

#include "app/WindowCommands.h"
#include "document/CommandIds.h"
#include "framework/core/Document.h"

void CReportView::OnInitialUpdate()
{
    if (CDocument* doc = GetDocument())
        Navigate2(doc->GetPathName());
    CHtmlView::OnInitialUpdate();
}

void CReportView::OnWindowClose()
{
    CloseViewWindow(*this);
}

void CReportView::OnWindowCloseAll()
{
    CloseAllWindows();
}

const CommandMap& CReportView::GetCommandMap() const
{
    static const CommandMap map(CHtmlView::GetCommandMap(),
                                {
                                    HandleCommand(ID_DUPLICATE, &CReportView::OnEditCopy),
                                    HandleCommand(ID_EDIT_SELECT_ALL, &CReportView::OnEditSelectAll),
                                    HandleCommand(ID_SAVE, &CReportView::OnFileSave),
                                    HandleCommand(ID_SAVEAS, &CReportView::OnFileSaveAs),
                                    HandleCommand(ID_FILE_PRINT, &CReportView::OnFilePrint),
                                    HandleCommand(ID_FILE_PRINT_PREVIEW, &CReportView::OnFilePrintPreview),
                                    HandleCommand(ID_PRINTSETUP, &CReportView::OnFilePageSetup),
                                    HandleCommand(ID_REPORT_GO_BACK, &CReportView::OnGoBack),
                                    HandleCommand(ID_REPORT_GO_FORWARD, &CReportView::OnGoForward),
                                    HandleCommand(ID_WINDOWCLOSE, &CReportView::OnWindowClose),
                                    HandleCommand(ID_WINDOWCLOSEALL, &CReportView::OnWindowCloseAll),
                                });
    return map;
}
