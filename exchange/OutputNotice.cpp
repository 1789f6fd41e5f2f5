/*
 * Builds one sentence from what was written and where, and puts it in both the history and the
 * main window.
 */
#include "exchange/OutputNotice.h"

#include "document/ModelEngineFrame.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WinApp.h"

void TellOutputWritten(CMainDoc& document, const CString& what, const CString& path)
{
    const CString line = what + " written to " + path;
    AddHistoryLine(document, line);
    // The cast gives null without a main window or for one of another type; the history line
    // stands alone then.
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(line.c_str());
}
