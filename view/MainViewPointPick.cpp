/*
 * Returns at once after storing the callback, setting mouse mode 31 and showing the prompt.
 */
#include "view/MainView.h"
#include "view/MainViewHost.h"

void CMainView::WaitForPointPick(std::function<void()> callback, const CString& prompt)
{
    MouseMode = 31;
    PickPointCallback = std::move(callback);
    if (IMainViewHost* host = GetMainViewHost())
        host->SetStatusPaneText(PANE_MESSAGE, prompt);
}
