#include "app/WindowCommands.h"

#include "app/MainApp.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"

void CloseViewWindow(CView& view)
{
    if (CFrameWnd* frame = view.GetParentFrame())
        frame->PostMessage(WM_CLOSE);
}

void CloseAllWindows()
{
    if (CMainApp* app = GetMainApp())
        app->SaveAndCloseAllDocuments();
}
