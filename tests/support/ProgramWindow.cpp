/*
 * Runs the application inside the test process and drives it through a GuiSession. Start makes the
 * application object first and then the session that is handed it; Open and NewModel go on to
 * TakeActiveModel, which polls for a document with a view, keeps it in Model and passes on to
 * ActivateModel. The lookups of view, widget and command edit start from Model or Gui and give
 * null while these are not there. Waiting goes through WaitFor, which lets the session process
 * events between two checks, so the program can reach the awaited state.
 */
#include "tests/support/ProgramWindow.h"

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtWindowBackend.h"
#include "view/MainView.h"

#include <QApplication>
#include <QLineEdit>

namespace trelvo::test {

namespace {
// Long enough for a maximised window to take the screen and for the first paint of the model.
constexpr int SettleMs = 300;
constexpr int PollMs = 20;
constexpr int ActivationMs = guitest::DefaultWaitMs;
}  // namespace

ProgramWindow::ProgramWindow(const std::string& sandboxPrefix, Sandbox::Folders folders, bool settingsAtRoot)
    : Folders(sandboxPrefix, folders, settingsAtRoot)
{ }

ProgramWindow::~ProgramWindow()
{
    // The session ends the program before its application object goes.
    Gui.reset();
    Application.reset();
}

std::filesystem::path ProgramWindow::CopyExample(const std::string& name) const
{
    // Only the last part of the name is kept: "sub/m.trv" is read from that subfolder of the
    // examples but lands as "m.trv" at the sandbox's root, replacing an earlier copy.
    const std::filesystem::path copy = Folders.Root() / std::filesystem::path(name).filename();
    std::filesystem::copy_file(std::filesystem::path(TRELVO_SOURCE_DIR) / "examples" / name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

::testing::AssertionResult ProgramWindow::Start(const std::vector<std::string>& args)
{
    if (Gui)
        return ::testing::AssertionFailure() << "the program runs already";
    Application = std::make_unique<CMainApp>();
    Gui = std::make_unique<guitest::GuiSession>(*Application, args);
    if (!Gui->Started())
        return ::testing::AssertionFailure() << "the program did not start";
    Gui->Activate();
    Gui->Process(SettleMs);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramWindow::Open(const std::filesystem::path& model)
{
    std::vector<std::string> args {"/nologo"};
    if (!model.empty())
        args.push_back(model.string());
    if (auto started = Start(args); !started)
        return started;
    // With no previous model to tell apart, the first active document that has a view is taken.
    return TakeActiveModel(nullptr);
}

::testing::AssertionResult ProgramWindow::NewModel()
{
    if (!Gui)
        return ::testing::AssertionFailure() << "the program is not running";
    // The old model can stay the active document until Ctrl+N has been carried out, so it is
    // remembered and not mistaken for the new one.
    CMainDoc* previous = Model;
    Gui->PressKey(Qt::Key_N, Qt::ControlModifier);
    return TakeActiveModel(previous);
}

::testing::AssertionResult ProgramWindow::TakeActiveModel(CMainDoc* previous)
{
    CMainDoc* found = nullptr;
    WaitFor([&] {
        found = dynamic_cast<CMainDoc*>(Gui->Frame()->GetActiveDocument());
        return found && found != previous && !found->GetViews().empty();
    });
    // The lambda leaves its last look in found, so the same three conditions are tested here in
    // place of WaitFor's result.
    if (!found || found == previous || found->GetViews().empty())
        return ::testing::AssertionFailure() << "no new model window became active";
    Model = found;
    return ActivateModel();
}

CMainView* ProgramWindow::View() const
{
    return Model && !Model->GetViews().empty() ? dynamic_cast<CMainView*>(Model->GetViews().front()) : nullptr;
}

QWidget* ProgramWindow::ViewWidget() const
{
    CMainView* view = View();
    return view ? fwqt::CQtWindowBackend::ViewWidgetOf(view->GetViewPeer()) : nullptr;
}

QLineEdit* ProgramWindow::CommandEdit() const
{
    return Gui ? qobject_cast<QLineEdit*>(Gui->FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT)) : nullptr;
}

::testing::AssertionResult ProgramWindow::ActivateModel(bool focusView)
{
    CMainView* view = View();
    QWidget* widget = ViewWidget();
    fwqt::CQtMainWindow* window = Gui ? Gui->Window() : nullptr;
    if (!view || !widget || !window)
        return ::testing::AssertionFailure() << "no model window to activate";
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    if (!child)
        return ::testing::AssertionFailure() << "the model's view has no child window";
    // Side-by-side tests on one display take the desktop's activation from each other, so it is
    // asked for once and not waited on: keys go to their widget directly, and what routes them
    // is the frame's active child and the main window's own focus widget.
    if (QApplication::activeWindow() != window)
        Gui->Activate();
    auto holds = [&] {
        return Gui->Frame()->MDIGetActive() == child && (!focusView || window->focusWidget() == widget);
    };
    // The state is tested before anything is asked for, and each poll asks again only for the part
    // still missing. After asking, it answers false so that events are processed before the next
    // test.
    const bool done = WaitFor(
        [&] {
            if (holds())
                return true;
            if (Gui->Frame()->MDIGetActive() != child)
                child->ActivateFrame();
            if (focusView && window->focusWidget() != widget)
                widget->setFocus(Qt::OtherFocusReason);
            return false;
        },
        ActivationMs);
    if (!done)
        return ::testing::AssertionFailure() << "the model's window did not become the active one";
    return ::testing::AssertionSuccess();
}

void ProgramWindow::TypeLine(const QString& line, int waitMs)
{
    QLineEdit* edit = CommandEdit();
    if (!edit)
        return;
    edit->setFocus();
    Gui->Type(line, edit);
    Gui->PressKey(Qt::Key_Return, 0, edit);
    Gui->Process(waitMs);
}

void ProgramWindow::PressKeyInView(int qtKey, int qtModifiers)
{
    if (QWidget* widget = ViewWidget())
        Gui->PressKey(qtKey, qtModifiers, widget);
}

bool ProgramWindow::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    // Counts the polls it asked for, not clock time, and tests once more after the last one. With
    // a timeout of 50 and polls of 20 it tests at 0, 20, 40 and 60, then gives up; a timeout of 0
    // tests once.
    for (int waited = 0;; waited += PollMs) {
        if (done())
            return true;
        if (waited >= timeoutMs)
            return false;
        Gui->Process(PollMs);
    }
}

int ProgramWindow::Shown(const char* dialogClass) const
{
    int n = 0;
    for (const auto& r : Gui->Dialogs().Records())
        n += r.name == dialogClass;
    return n;
}

}  // namespace trelvo::test
