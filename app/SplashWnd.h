#pragma once
// The start-up picture shown over the main frame: it goes by itself after 3500 ms, or at the
// first key or click (CMainApp::PreTranslateMessage), which then does what it does without
// a splash. Shown at most once per process.

#include "framework/core/FrameWnd.h"

class CSplashWnd : public CImageWnd {
public:
    ~CSplashWnd() override;

    // Shows the splash over 'mainFrame' unless one exists; no splash (and no error) when the
    // picture cannot be loaded or the window made.
    static void ShowSplashScreen(CWnd* mainFrame);
    // The picture beside the program.
    static CString ImagePath();

    static constexpr UINT_PTR TimerId = 1;
    static constexpr UINT ShowMs = 3500;

    void OnTimer(UINT_PTR id) override;
    void PostNcDestroy() override;

private:
    CSplashWnd() = default;
};

// The one splash window while it exists.
extern CSplashWnd* SplashWindow;
