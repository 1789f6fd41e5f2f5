#pragma once
// The MDI child frame of model windows and report windows.

#include <memory>

#include "framework/core/FrameWnd.h"

class CChildFrame : public CMDIChildWndEx {
public:
    // Activation repaints the whole frame, background included.
    void ActivateFrame(int showCommand = -1) override;

    // A report window's frame: the report menu and keys are in force while it is active.
    static std::unique_ptr<CChildFrame> CreateReportFrame();
};
