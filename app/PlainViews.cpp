#include "app/PlainViews.h"

#include "app/MainApp.h"
#include "document/CommandIds.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"

namespace {

void CloseFrameOf(CView& view)
{
    if (CFrameWnd* frame = view.GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

void CloseAll()
{
    if (CMainApp* app = GetMainApp())
        app->SaveAndCloseAllDocuments();
}

}  // namespace

void CModelWindowView::OnWindowClose()
{
    CloseFrameOf(*this);
}

void CModelWindowView::OnWindowCloseAll()
{
    CloseAll();
}

const CommandMap& CModelWindowView::GetCommandMap() const
{
    static const CommandMap map(CMainView::GetCommandMap(),
                                {
                                    HandleCommand(ID_WINDOWCLOSE, &CModelWindowView::OnWindowClose),
                                    HandleCommand(ID_WINDOWCLOSEALL, &CModelWindowView::OnWindowCloseAll),
                                });
    return map;
}

void CPlainReportView::OnInitialUpdate()
{
    if (CDocument* doc = GetDocument())
        Navigate2(doc->GetPathName());
    CHtmlView::OnInitialUpdate();
}

void CPlainReportView::OnWindowClose()
{
    CloseFrameOf(*this);
}

void CPlainReportView::OnWindowCloseAll()
{
    CloseAll();
}

const CommandMap& CPlainReportView::GetCommandMap() const
{
    static const CommandMap map(CHtmlView::GetCommandMap(),
                                {
                                    HandleCommand(ID_DUPLICATE, &CPlainReportView::OnEditCopy),
                                    HandleCommand(ID_EDIT_SELECT_ALL, &CPlainReportView::OnEditSelectAll),
                                    HandleCommand(ID_SAVE, &CPlainReportView::OnFileSave),
                                    HandleCommand(ID_SAVEAS, &CPlainReportView::OnFileSaveAs),
                                    HandleCommand(ID_FILE_PRINT, &CPlainReportView::OnFilePrint),
                                    HandleCommand(ID_FILE_PRINT_PREVIEW, &CPlainReportView::OnFilePrintPreview),
                                    HandleCommand(ID_PRINTSETUP, &CPlainReportView::OnFilePageSetup),
                                    HandleCommand(ID_REPORT_GO_BACK, &CPlainReportView::OnGoBack),
                                    HandleCommand(ID_REPORT_GO_FORWARD, &CPlainReportView::OnGoForward),
                                    HandleCommand(ID_WINDOWCLOSE, &CPlainReportView::OnWindowClose),
                                    HandleCommand(ID_WINDOWCLOSEALL, &CPlainReportView::OnWindowCloseAll),
                                });
    return map;
}
