// The result tables in the real program: F10, then "disp" typed at the command line shows the
// displacement table; Ctrl+C copies its rows; Open Containing Folder is greyed for a model
// that was never saved. The segmental table draws each member's extremes in red and shows its
// prompt in the status bar.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Clipboard.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/ProgramWindow.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(ResultTablesGui, TypedDispShowsTheTableAndCtrlCCopiesIt)
{
    trelvo::test::ProgramWindow program {"result-tables-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    session.PressKey(Qt::Key_F10);
    session.Process(500);
    ASSERT_TRUE(guitest::WaitFor([&] { return doc->HasStaticSolution(); }));

    fwqt::CQtDialogHost host;
    QString title;
    int rows = 0;
    QString copied;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(200, form, [&, form] {
            title = form->windowTitle();
            auto* view = form->findChild<QTableView*>(QStringLiteral("Results"));
            ASSERT_NE(view, nullptr);
            rows = view->model()->rowCount();
            form->resize(1100, 600);
            QApplication::processEvents();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/displacement-table.png"));
            // Two rows chosen, then Ctrl+C on the table. The shortcut acts in the active window only,
            // which a late activation of the main window may still take from the form: the key is
            // pressed while the form is the active one, until the rows are copied.
            view->setFocus();
            view->selectRow(0);
            view->selectionModel()->select(view->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            guitest::WaitFor([&] {
                if (!form->isActiveWindow()) {
                    form->activateWindow();
                    return false;
                }
                QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
                QApplication::processEvents();
                copied = QString::fromStdString(GetClipboardText().str());
                return !copied.isEmpty();
            });
            form->done(QDialog::Rejected);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);

    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    session.Type("disp", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(300);

    EXPECT_EQ(title, QStringLiteral("Nodal Displacements"));
    EXPECT_EQ(rows, static_cast<int>(doc->CombinationResults.size() * doc->CombinationResults[0].NodalDisplacements.size()));
    const QStringList lines = copied.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << copied.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Load Combination\tNode\tDx (")));
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(doc->LoadCombinations[0].Label) + "\t"));
    EXPECT_EQ(lines[1].split('\t').size(), 8);

    // The segmental table: each member's extremes in red, its prompt in the status bar.
    int redCells = 0, blackCells = 0;
    CString prompt;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(200, form, [&, form] {
            prompt = session.Frame()->GetMessageText();
            auto* view = form->findChild<QTableView*>(QStringLiteral("Results"));
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* m = view->model();
            for (int r = 0; r < std::min(m->rowCount(), 60); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QVariant brush = m->data(m->index(r, c), Qt::ForegroundRole);
                    if (brush.isValid() && brush.value<QBrush>().color() == QColor(255, 0, 0))
                        ++redCells;
                    else
                        ++blackCells;
                }
            form->resize(1100, 600);
            QApplication::processEvents();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/segmental-table.png"));
            form->done(QDialog::Rejected);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    edit->setFocus();
    session.Type("segmental", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(300);
    EXPECT_EQ(prompt, CString("Member segmental force, moment and deflection data sheet"));
    EXPECT_GT(redCells, 0);
    EXPECT_GT(blackCells, redCells);
    EXPECT_NE(session.Frame()->GetMessageText(), prompt) << "the pane's text comes back";

    // A new model has no file: its Open Containing Folder is greyed.
    session.Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    session.Process(500);
    auto* fresh = dynamic_cast<CMainDoc*>(session.Frame()->GetActiveDocument());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, doc);
    QMenu* file = nullptr;
    for (QAction* a : session.Window()->menuBar()->actions())
        if (a->text() == QStringLiteral("&File"))
            file = a->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction* open = nullptr;
    for (QAction* a : file->actions())
        if (a->text().startsWith(QStringLiteral("Open Containing Folder")))
            open = a;
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
}

}  // namespace
