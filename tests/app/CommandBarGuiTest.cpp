// The command bar in the real main frame on Qt: keys through the window system's own events,
// the pane as it shows, and a long history attached at once.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(CommandBarGui, TypingAndBackspacesKeepThePrompt)
{
    trelvo::test::ProgramWindow program {"commandbar-gui"};
    ASSERT_TRUE(program.Open());
    CMainApp& app = program.App();
    guitest::GuiSession& session = program.Session();
    auto* frame = dynamic_cast<CMainFrame*>(session.Frame());
    ASSERT_NE(frame, nullptr);
    // The start-up model goes, so that the bar has no model attached.
    app.CloseAllDocuments(FALSE);
    session.Process(100);
    QWidget* pane = session.FindPane(ID_COMMANDBAR);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    auto* list = qobject_cast<QListView*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_HISTORY));
    ASSERT_TRUE(pane && edit && list);
    EXPECT_TRUE(pane->isVisible());
    const auto* dock = qobject_cast<const QDockWidget*>(pane);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->allowedAreas(), Qt::BottomDockWidgetArea);
    EXPECT_EQ(edit->text(), "Command: ");
    // The list above the line, both across the pane.
    EXPECT_LT(list->geometry().bottom(), edit->geometry().top());
    EXPECT_EQ(edit->height(), 30);

    edit->setFocus();
    session.Process(50);
    session.Type("ab", edit);
    EXPECT_EQ(edit->text(), "Command: ab");
    for (int i = 0; i < 3; ++i)
        session.PressKey(Qt::Key_Backspace, 0, edit);
    session.Process(50);
    EXPECT_EQ(edit->text(), "Command: ");
    EXPECT_EQ(frame->CommandBar.GetCommandText(), "Command: ");

    // Space on "open" with no model open opens a model (the file dialog, answered Cancel here)
    // and, taken by the bar, types no blank.
    session.Type("open", edit);
    session.PressKey(Qt::Key_Space, 0, edit);
    session.Process(100);
    EXPECT_EQ(edit->text(), "Command: open");
    EXPECT_FALSE(session.Dialogs().Records().empty());
    frame->CommandBar.SetPrompt("Command: ");

    // A model's long history shows at once, scrolled to its end.
    // Registered as an open model: the bar keeps only a document the program has open.
    auto doc = std::make_unique<CMainDoc>();
    CDocTemplate* modelTemplate = app.GetDocTemplates().front();
    modelTemplate->AddDocument(doc.get());
    doc->CommandState.History.assign(500000, CString("move"));
    doc->CommandState.History.back() = "last line";
    const auto start = std::chrono::steady_clock::now();
    frame->CommandBar.AttachDocument(doc.get());
    session.Process(50);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("attach_500000_lines_ms", static_cast<int>(seconds * 1000));
    EXPECT_EQ(list->model()->rowCount(), 500000);
    frame->CommandBar.AddHistoryLine("save");
    session.Process(50);
    EXPECT_EQ(list->model()->rowCount(), 1);  // the list starts again; the model keeps them all
    EXPECT_EQ(doc->CommandState.History.size(), 500001u);
    frame->CommandBar.AttachDocument(nullptr);
    modelTemplate->RemoveDocument(doc.get());
    doc.reset();
    edit->setFocus();
    session.Type("mv", edit);
    frame->CommandBar.AddHistoryLine("rotate");
    frame->CommandBar.AddHistoryLine("save");
    session.Process(100);
    EXPECT_LT(pane->height(), session.Window()->height() / 4);
    EXPECT_TRUE(pane->grab().save(QString::fromStdString(guitest::OutputFolder() + "/command-bar.png")));
}

}  // namespace
