#pragma once
// The solver message window: one per document, on a user-interface thread of its own, started
// at the beginning of every run and left open afterwards so that its messages can be read.
// The window itself is made and destroyed on the GUI thread on the thread's behalf (widgets
// live on the GUI thread only); the thread keeps the protocol: ready event, message loop until
// WM_QUIT, and the GUI thread waiting for its end.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/LiveList.h"
#include "libs/zelFEM/CpqStruct.h"

class CMainDoc;

// The modeless window that shows the model library's progress and message lines. The run holds
// the GUI thread, so each line also lets the windows repaint (KeepWindowsAlive). It is shown
// without taking the keyboard from the model window; Enter closes it once the user gives it
// the keyboard.
class CSolverDlg : public CDialog, public ISolverMessageSink {
public:
    CSolverDlg();
    ~CSolverDlg() override;

    void DescribeFields(DialogForm& form) override;
    void ShowMessage(const std::string& text, const std::string& tail) override;

    const CLiveList& Lines() const { return m_lines; }

private:
    CLiveList m_lines;
};

// Every line any solver window shows also goes here (batch mode prints them, tests record
// them). Null removes the receiver. Called on the thread that runs the model.
void SetSolverLineReceiver(std::function<void(const std::string&)> receiver);

// Starts the document's solver window thread and returns once its window exists; the document
// then holds the window, the thread id and handle, and the model writes to the window.
void StartSolverWindow(CMainDoc* document);

// When the document's solver window thread runs: tell it to quit, wait for its end and clear
// the model's progress text. Does nothing (no ClearCounterString) when no thread runs.
void StopSolverWindow(CMainDoc* document);

// The thread routine; `windowThread` is the GUI thread that makes and destroys the window.
unsigned SolverWindowThread(CMainDoc* document, DWORD windowThread);
