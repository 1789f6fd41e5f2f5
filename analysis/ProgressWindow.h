#pragma once
// The progress dialog of solver 2: a second user-interface thread that the model library has
// started through the callback the static and frequency drivers install. Its window, like every
// window, is made and destroyed on the GUI thread on the thread's behalf.
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/Dialog.h"
#include "framework/core/Threads.h"

class CMainDoc;

class CProgressDlg : public CDialog {
public:
    CProgressDlg() : CDialog(0, nullptr) {}
    void DescribeFields(DialogForm& form) override;
    // The window shows itself once made: the program never shows it.
    BOOL OnInitDialog() override;
    void SetProgress(int percent, const std::string& text);

    int Percent = 0;
    CString Text;
};

// One document's progress window: the dialog while its thread runs, the thread's id and handle.
struct ProgressWindowState {
    std::mutex Mutex;
    CProgressDlg* Dialog = nullptr;  // guarded by Mutex: set and cleared by the window thread
    DWORD ThreadId = 0;
    CThreadHandle Thread;
    DWORD WindowThread = 0;          // the GUI thread that makes the window
};

// Installs the model's progress callback: its first call starts the progress window thread,
// every call shows the percentage and text. Returns the state the driver ends it with.
std::shared_ptr<ProgressWindowState> InstallProgressWindow(CMainDoc& document);

// Starts the thread; returns its handle (the id goes to the state).
CThreadHandle StartProgressDialogThread(const std::shared_ptr<ProgressWindowState>& state);
unsigned ProgressDialogThread(std::shared_ptr<ProgressWindowState> state);

// After the run: tells a running progress thread to quit and lets it take its window down.
void QuitProgressWindow(ProgressWindowState& state);
