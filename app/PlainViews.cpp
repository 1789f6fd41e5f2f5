#include "app/PlainViews.h"

#include "app/WindowCommands.h"
#include "document/CommandIds.h"

void CModelWindowView::OnWindowClose()
{
    CloseViewWindow(*this);
}

void CModelWindowView::OnWindowCloseAll()
{
    CloseAllWindows();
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
