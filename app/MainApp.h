#pragma once
// The program's application object: brings up the main frame.

#include "framework/core/WinApp.h"

class CMainApp : public CWinAppEx {
public:
    CMainApp();
    BOOL InitInstance() override;
    // The exit code: BatchExitCode when a batch run set one, else the framework's.
    int ExitInstance() override;
    // The command echo first, then the framework's routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;

    // Runs the command line's batch job when it asks for one (true, outcome in BatchExitCode).
    bool RunBatchCommandLine();
    // Whether the arguments ask for batch mode (so that no GUI is started for them).
    static bool IsBatchCommandLine(int argc, char** argv);

    int BatchExitCode = 0;
};
