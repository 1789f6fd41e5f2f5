#include "app/ChildFrame.h"

#include "app/MenuBars.h"

void CChildFrame::ActivateFrame(int showCommand)
{
    Invalidate(TRUE);
    CMDIChildWndEx::ActivateFrame(showCommand);
}

std::unique_ptr<CChildFrame> CChildFrame::CreateReportFrame()
{
    auto frame = std::make_unique<CChildFrame>();
    frame->SetMenu(ReportMenu());
    frame->SetAccelerators(ReportAccelerators());
    return frame;
}
