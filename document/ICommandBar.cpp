#include "document/ICommandBar.h"

#include "framework/core/Threads.h"
#include "framework/core/WinApp.h"
#include "framework/core/Wnd.h"

ICommandBar* FindCommandBar()
{
    CWnd* main = AfxGetMainWnd();
    if (!main || main->GetOwnerThreadId() != GetCurrentThreadId())
        return nullptr;
    auto* owner = dynamic_cast<ICommandBarOwner*>(main);
    return owner ? owner->GetCommandBar() : nullptr;
}
