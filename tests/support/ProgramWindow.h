#pragma once
// The real program in a test process as a user starts it: its settings and data folders in a
// sandbox of the test's own, the program started on a model (a copy of an example, a file the
// test wrote, or the new model it opens by itself), and that model's window made the active one
// before the test's keys, with the state waited for rather than slept on.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/Sandbox.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class CMainApp;
class CMainDoc;
class CMainView;
class QLineEdit;
class QWidget;

namespace trelvo::test {

class ProgramWindow {
public:
    // sandboxPrefix names the sandbox folder; the settings sit at its root unless told otherwise.
    explicit ProgramWindow(const std::string& sandboxPrefix, Sandbox::Folders folders = Sandbox::SettingsAndData,
                           bool settingsAtRoot = true);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    Sandbox& Box() { return Folders; }
    // examples/<name> copied into the sandbox; the copy's path.
    std::filesystem::path CopyExample(const std::string& name) const;

    // Starts the program ("/nologo", then the model when one is named) and makes the model's
    // window the active one. Without a model the program's own new model is the one.
    ::testing::AssertionResult Open(const std::filesystem::path& model = {});
    // Ctrl+N: a further new model, whose window becomes the active one.
    ::testing::AssertionResult NewModel();

    guitest::GuiSession& Session() { return *Gui; }
    CMainApp& App() { return *Application; }
    // The model opened last, its first view and the widget that view draws in.
    CMainDoc* Doc() const { return Model; }
    CMainView* View() const;
    QWidget* ViewWidget() const;
    // The command bar's edit.
    QLineEdit* CommandEdit() const;

    // Makes the model's window the main window's active child and, when asked, its view the
    // main window's focus widget; waits until that holds. The main window is made the desktop's
    // active one too where it can be (side-by-side tests on one display take that from each
    // other).
    ::testing::AssertionResult ActivateModel(bool focusView = true);
    // A line typed at the command bar and Enter, then the event loop for waitMs.
    void TypeLine(const QString& line, int waitMs = 300);
    // A key to the model's view, as the window system sends it.
    void PressKeyInView(int qtKey, int qtModifiers = 0);
    // Runs the event loop until done() holds or timeoutMs passed; whether it holds.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = guitest::DefaultWaitMs);
    // Times the headless host showed this dialog class since its records were last cleared.
    int Shown(const char* dialogClass) const;

private:
    ::testing::AssertionResult Start(const std::vector<std::string>& args);
    ::testing::AssertionResult TakeActiveModel(CMainDoc* previous);

    Sandbox Folders;
    std::unique_ptr<CMainApp> Application;
    std::unique_ptr<guitest::GuiSession> Gui;
    CMainDoc* Model = nullptr;
};

}  // namespace trelvo::test
