/*
 * Shows a run's progress in a small window whose lifetime follows a second thread, while the
 * window itself is made and deleted on the thread that installed the callback. The first progress
 * call starts that thread, which asks for the dialog, publishes its pointer in the shared state
 * and then pumps messages until WM_QUIT. Later calls find the pointer under the mutex and update
 * the dialog directly. QuitProgressWindow must run on the installing thread, because the deletion
 * is served there.
 */
#include "analysis/ProgressWindow.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>

#include "document/CMainDoc.h"
#include "framework/core/LongJob.h"

void CProgressDlg::DescribeFields(DialogForm& form)
{
    form.AddProgress("Percent", "", Percent);
    form.AddText("Text", "", Text).readOnly = true;
    form.SetButtons(DialogForm::Buttons::None);
}

BOOL CProgressDlg::OnInitDialog()
{
    SetWindowText("Progress");
    // As the Solver window: the run's window leaves the keyboard with the model window.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CProgressDlg::SetProgress(int percent, const std::string& text)
{
    // Out-of-range values are pinned to the bar's ends: 130 becomes 100 and -5 becomes 0.
    Percent = std::clamp(percent, 0, 100);
    Text = text;
    if (GetPeer())
        Invalidate(FALSE);
    KeepWindowsAlive();
}

unsigned ProgressDialogThread(std::shared_ptr<ProgressWindowState> state)
{
    CProgressDlg* dialog = nullptr;
    try {
        InvokeOnThread(state->WindowThread, [&] {
            auto made = std::make_unique<CProgressDlg>();
            // Ownership leaves the unique_ptr only when Create succeeds; otherwise the dialog is
            // freed here and the pointer stays null, so progress calls show nothing.
            if (made->Create())
                dialog = made.release();
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The progress window could not be created: %s\n", e.what());
    }
    {
        std::lock_guard lock(state->Mutex);
        state->Dialog = dialog;
    }
    MSG msg;
    while (GetMessage(&msg))
        DispatchMessage(&msg);
    {
        // Unpublish before deleting, so that a progress call cannot reach a destroyed dialog.
        std::lock_guard lock(state->Mutex);
        state->Dialog = nullptr;
    }
    if (dialog) {
        try {
            InvokeOnThread(state->WindowThread, [dialog] { delete dialog; });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The progress window could not be closed: %s\n", e.what());
        }
    }
    return 1;
}

CThreadHandle StartProgressDialogThread(const std::shared_ptr<ProgressWindowState>& state)
{
    try {
        // The lambda's copy of the shared pointer keeps the state alive for as long as the thread
        // runs.
        state->Thread = CThreadHandle::Begin([state] { return ProgressDialogThread(state); }, &state->ThreadId);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "The progress window thread could not be started: %s\n", e.what());
        state->ThreadId = 0;
    }
    return state->Thread;
}

std::shared_ptr<ProgressWindowState> InstallProgressWindow(CMainDoc& document)
{
    auto state = std::make_shared<ProgressWindowState>();
    state->WindowThread = GetCurrentThreadId();
    document.ProgressCallback = [state](int percent, const std::string& text) {
        // After a failed start the id is zero again, so the next progress call retries.
        if (state->ThreadId == 0 && !state->Thread.IsValid())
            StartProgressDialogThread(state);
        // The run holds the GUI thread: let the window thread have its window made meanwhile.
        ServeInvokes();
        std::lock_guard lock(state->Mutex);
        if (state->Dialog)
            state->Dialog->SetProgress(percent, text);
    };
    return state;
}

void QuitProgressWindow(ProgressWindowState& state)
{
    if (state.ThreadId == 0)
        return;
    PostThreadMessage(state.ThreadId, WM_QUIT, 0, 0);
    state.ThreadId = 0;
    // Its window is destroyed on this thread, so the end of the thread is served here.
    state.Thread.WaitServing(INFINITE);
    state.Thread.Close();
}
