// The application's batch branch: a batch command line runs to its end inside InitInstance,
// with every message box answered at once and written to standard error, and the solver's
// lines on standard output.
#include "app/MainApp.h"

#include <cstdio>
#include <string>

#include "analysis/BatchMode.h"
#include "analysis/SolverWindow.h"
#include "framework/core/DialogHost.h"

bool CMainApp::IsBatchCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).find("/[batch]") != std::string::npos)
            return true;
    return false;
}

bool CMainApp::RunBatchCommandLine()
{
    if (m_lpCmdLine.Find("/[batch]") < 0)
        return false;
    DialogHost::UseBatchHost();
    SetSolverLineReceiver([](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    });
    ::RunBatchCommandLine(m_lpCmdLine, &BatchExitCode);
    SetSolverLineReceiver(nullptr);
    return true;
}
