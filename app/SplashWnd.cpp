#include "app/SplashWnd.h"

#include "framework/core/TimerPeriods.h"
#include "framework/core/WinApp.h"

CSplashWnd* SplashWindow = nullptr;

CSplashWnd::~CSplashWnd()
{
    if (SplashWindow == this)
        SplashWindow = nullptr;
}

CString CSplashWnd::ImagePath()
{
    return CWinApp::GetExecutableFolder() + "splash.svg";
}

void CSplashWnd::ShowSplashScreen(CWnd* mainFrame)
{
    if (SplashWindow)
        return;
    auto* splash = new CSplashWnd;
    SplashWindow = splash;
    if (!splash->Create(ImagePath(), mainFrame)) {
        delete splash;
        return;
    }
    splash->SetTimer(TimerId, TimerPeriodMs("splash", ShowMs));
    splash->UpdateWindow();
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    CWnd* main = AfxGetMainWnd();
    DestroyWindow();  // deletes this
    if (main)
        main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    // Gone for the application at once, even while the object waits for its deletion.
    if (SplashWindow == this)
        SplashWindow = nullptr;
    DeleteLater(this);
}
