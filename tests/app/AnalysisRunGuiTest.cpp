// The static analysis from the keyboard in the real program, and Undo and Redo by their keys.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Matches a label's whole text, so "Solved" inside a longer message does not count; labels nested
// deeper in the status bar are searched too.
bool StatusShows(fwqt::CQtMainWindow& window, const QString& text)
{
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

TEST(AnalysisRunGui, F10SolvesTheModelAndTheKeysUndoAndRedo)
{
    trelvo::test::ProgramWindow program {"run-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    // The example must open without results, or the wait after F10 would pass with no analysis
    // run.
    ASSERT_FALSE(doc->HasStaticSolution());

    session.PressKey(Qt::Key_F10);
    session.Process(500);
    EXPECT_TRUE(guitest::WaitFor([&] { return doc->HasStaticSolution(); }));
    EXPECT_TRUE(StatusShows(*session.Window(), "Solved"));
    EXPECT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/f10-solved.png"));

    // An edit, then the keys.
    const double x = doc->Nodes.back().x;
    // The field is written directly, so the document hears of the edit only through the
    // notification that follows.
    doc->Nodes.back().x = x + 1;
    doc->NotifyModelChanged(-1);
    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(100);
    // An exact comparison: undo has to bring back the stored double itself, not a value recomputed
    // from x + 1.
    EXPECT_EQ(doc->Nodes.back().x, x);
    // Undo returns the coordinate but not the results solved for it.
    EXPECT_FALSE(doc->HasStaticSolution());
    session.PressKey(Qt::Key_Y, Qt::ControlModifier);
    session.Process(100);
    EXPECT_EQ(doc->Nodes.back().x, x + 1);

    // Locked: the keys and the typed keyword do nothing; the typed one is refused in the history.
    doc->ModelLocked = 1;
    // The redo left an edit that could be undone, so x + 1 staying put shows the lock at work, not
    // an empty undo history.
    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(100);
    EXPECT_EQ(doc->Nodes.back().x, x + 1);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Counted before typing, so that the refusal can be shown to add exactly one line.
    const std::size_t lines = doc->CommandState.History.size();
    session.Type("undo", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(200);
    EXPECT_EQ(doc->Nodes.back().x, x + 1);
    ASSERT_EQ(doc->CommandState.History.size(), lines + 1);
    EXPECT_EQ(doc->CommandState.History.back(), CString("Command: undo (Refused: the model is locked)"));
    // A refused keyword is still remembered as the last command.
    EXPECT_EQ(doc->CommandState.LastCommand, CString("undo"));

    // With the lock off, one undo goes from x + 1 to x, so the refused attempts used up no undo
    // step.
    doc->ModelLocked = 0;
    session.Type("undo", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(200);
    EXPECT_EQ(doc->Nodes.back().x, x);
    ASSERT_GT(doc->CommandState.History.size(), lines);
    EXPECT_EQ(doc->CommandState.History.back(), CString("undo"));
}

}  // namespace
