#include "analysis/SolverWindow.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "document/CMainDoc.h"
#include "framework/core/LongJob.h"
#include "framework/core/Threads.h"

namespace {

std::function<void(const std::string&)>& LineReceiver()
{
    static std::function<void(const std::string&)> receiver;
    return receiver;
}

}  // namespace

void SetSolverLineReceiver(std::function<void(const std::string&)> receiver)
{
    LineReceiver() = std::move(receiver);
}

CSolverDlg::CSolverDlg() : CDialog(0, nullptr) {}

CSolverDlg::~CSolverDlg() = default;

void CSolverDlg::DescribeFields(DialogForm& form)
{
    form.AddList("Messages", "", m_lines);
    form.SetButtons(DialogForm::Buttons::Close);
}

void CSolverDlg::ShowMessage(const std::string& text, const std::string& tail)
{
    std::string line = text;
    if (!tail.empty())
        line += (line.empty() ? "" : " ") + tail;
    m_lines.Append(CString(line));
    if (const auto& receiver = LineReceiver())
        receiver(line);
    if (GetPeer())
        Invalidate(FALSE);
    KeepWindowsAlive();
}

unsigned SolverWindowThread(CMainDoc* document, DWORD windowThread)
{
    CSolverDlg* window = nullptr;
    try {
        InvokeOnThread(windowThread, [&] {
            auto made = std::make_unique<CSolverDlg>();
            if (!made->Create())
                return;
            // The keyboard stays with the model window: Ctrl+S or F10 right after a run, or
            // after the question a mesh run asks, go to the model.
            // Named before it is mapped: for that moment it would bear the program's name.
            made->SetWindowText("Solver");
            made->ShowWindow(SW_SHOWNOACTIVATE);
            made->UpdateWindow();
            window = made.release();
        });
    } catch (const std::exception& e) {
        // The run goes on without a window; the starter must not wait for ever.
        std::fprintf(stderr, "The solver message window could not be created: %s\n", e.what());
    }
    document->SolverWindow = window;
    document->SolverReadyEvent.SetEvent();

    MSG msg;
    while (GetMessage(&msg))
        DispatchMessage(&msg);

    if (window) {
        try {
            InvokeOnThread(windowThread, [window] { delete window; });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The solver message window could not be closed: %s\n", e.what());
        }
    }
    document->SolverWindow = nullptr;
    document->SolverThreadId = 0;
    return 1;
}

void StartSolverWindow(CMainDoc* document)
{
    document->SolverReadyEvent = CEvent(FALSE, FALSE, "SolverProgress");
    const DWORD windowThread = GetCurrentThreadId();
    try {
        document->SolverThreadHandle = CThreadHandle::Begin(
            [document, windowThread] { return SolverWindowThread(document, windowThread); },
            &document->SolverThreadId);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "The solver message window thread could not be started: %s\n", e.what());
        document->SolverThreadId = 0;
        document->SolverReadyEvent.Close();
        return;
    }
    // Serving: the window thread has its window made on this thread.
    document->SolverReadyEvent.LockServing(INFINITE);
    document->SolverReadyEvent.Close();
    document->set_solver_wnds(dynamic_cast<CSolverDlg*>(document->SolverWindow));
}

void StopSolverWindow(CMainDoc* document)
{
    if (document->SolverThreadId == 0)
        return;
    PostThreadMessage(document->SolverThreadId, WM_QUIT, 0, 0);
    document->SolverThreadHandle.WaitServing(INFINITE);
    document->SolverThreadHandle.Close();
    // The window is gone: a run without a new window must not write to it.
    document->set_solver_wnds(nullptr);
    document->ClearCounterString();
}
