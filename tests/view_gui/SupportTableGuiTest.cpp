// The real program on the example frame: "suptdata" typed at the command line opens the support
// table, the first support's row goes with the Delete key and OK, and its symbol with it; Ctrl+Z
// brings both back and the model text as it was. While the model is locked, the typed element
// commands are dropped without a line in the history. A picture of the open table is kept.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/DialogTableModel.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/Sandbox.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

constexpr COLORREF Magenta = 0xFF00FF;

// Support-coloured pixels within `radius` of an image point, or in the whole image for radius 0.
int SupportPixels(const fwgl::GLImage& image, int cx, int cy, int radius)
{
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            if (radius > 0 && (std::abs(x - cx) > radius || std::abs(y - cy) > radius))
                continue;
            n += (image.Pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
        }
    return n;
}

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

TEST(SupportTableGui, TypedTableDeletesASupportWithTheKeysAndCtrlZBringsItBack)
{
    trelvo::test::Sandbox sandbox {"support-table-gui", trelvo::test::Sandbox::SettingsAndData, true};
    const auto model = sandbox.Root() / "frame3d.trv";
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", model);
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", model.string()});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_FALSE(doc->Supports.empty());
    doc->ColorTable[COLOR_SUPPORT] = Magenta;
    doc->UpdateAllViews(nullptr, -1);
    session.Process(300);

    const std::size_t supports = doc->Supports.size();
    const int node = doc->Supports.front().Id;
    std::size_t index = 0;
    while (index < doc->Nodes.size() && doc->Nodes[index].Id != node)
        ++index;
    ASSERT_LT(index, doc->Nodes.size());
    const pqNd at = view->ProjectNodes()[index];
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    const fwgl::GLImage before = view->GetGLPeer()->GrabImage();
    const int near = SupportPixels(before, cx, cy, 25);
    ASSERT_GT(near, 0) << "the first support's symbol";
    const std::string opened = ModelText(*doc);

    // The table in the real form: its first row chosen and deleted with the Delete key, OK.
    fwqt::CQtDialogHost host;
    int rowsShown = -1, rowsLeft = -1;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_TRUE(form);
        QTimer::singleShot(0, form, [&, form] {
            QTableView* table = form->TableEditor("Supports");
            rowsShown = table->model()->rowCount();
            table->setFocus();
            table->selectRow(0);
            // The form's Delete acts in the active window only, which a late activation of the
            // main window may still take from it: pressed while the form is the active one,
            // until a row goes.
            guitest::WaitFor([&] {
                if (!form->isActiveWindow()) {
                    form->activateWindow();
                    return false;
                }
                QTest::keyClick(table, Qt::Key_Delete);
                QApplication::processEvents();
                return table->model()->rowCount() < rowsShown;
            });
            rowsLeft = table->model()->rowCount();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/support-table.png"));
            form->accept();
            if (form->isVisible())
                form->reject();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_TRUE(edit);
    {
        ScopedDialogHost use(host);
        edit->setFocus();
        session.Process(50);
        session.Type("suptdata", edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(500);
    }
    EXPECT_EQ(rowsShown, static_cast<int>(supports));
    EXPECT_EQ(rowsLeft, static_cast<int>(supports) - 1);
    ASSERT_EQ(doc->Supports.size(), supports - 1);
    EXPECT_NE(doc->Supports.front().Id, node);
    const fwgl::GLImage deleted = view->GetGLPeer()->GrabImage();
    EXPECT_EQ(SupportPixels(deleted, cx, cy, 25), 0) << "the symbol is gone";
    EXPECT_GT(SupportPixels(deleted, 0, 0, 0), 0) << "the other supports stay";
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/support-deleted.png"));

    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(400);
    ASSERT_EQ(doc->Supports.size(), supports);
    EXPECT_EQ(doc->Supports.front().Id, node);
    EXPECT_EQ(ModelText(*doc), opened);
    EXPECT_EQ(SupportPixels(view->GetGLPeer()->GrabImage(), cx, cy, 25), near);

    // Locked: the element commands typed do not run; each is refused with a history line.
    auto* list = qobject_cast<QListView*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_HISTORY));
    ASSERT_TRUE(list);
    doc->ModelLocked = 1;
    const int lines = list->model()->rowCount();
    session.Dialogs().ClearRecords();
    for (const char* typed : {"elementangle", "eangle", "tensioncompressiononly", "crackingfactor",
                              "selfweightexclude", "elementactivate"}) {
        session.Type(typed, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(100);
    }
    EXPECT_EQ(list->model()->rowCount(), lines + 6);
    EXPECT_EQ(doc->CommandState.History.back(), CString("Command: elementactivate (Refused: the model is locked)"));
    EXPECT_TRUE(session.Dialogs().Records().empty()) << "no dialog shown";
    // A data table still opens while locked (headless here: cancelled at once) and is echoed.
    session.Type("suptdata", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(100);
    EXPECT_EQ(list->model()->rowCount(), lines + 7);
    doc->ModelLocked = 0;
}

TEST(SupportTableGui, TheLoadTableShowsTheCaseChosenAboveItAndKeepsItCurrent)
{
    trelvo::test::Sandbox sandbox {"load-table-gui", trelvo::test::Sandbox::SettingsAndData, true};
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    CMainDoc* doc = AllMainViews().at(0)->GetDocument();
    ASSERT_GE(doc->CaseLoads.size(), 3u);
    doc->CurrentLoadCase = 0;
    const std::size_t shownFirst = doc->CaseLoads[0].LineLoads.size();
    const std::size_t shownThen = doc->CaseLoads[2].LineLoads.size();
    ASSERT_NE(shownFirst, shownThen);

    // Case 3 chosen and shown with "Show Case", then OK.
    fwqt::CQtDialogHost host;
    std::vector<int> rows;
    int opened = 0;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_TRUE(form);
        const int number = ++opened;
        QTimer::singleShot(0, form, [&, form, number] {
            rows.push_back(form->TableModel("Loads")->rowCount());
            if (number == 1) {
                form->SetFieldText("Case", "2");
                auto* show = form->findChild<QPushButton*>(QStringLiteral("ResultButton5"));
                ASSERT_TRUE(show);
                show->click();
            } else {
                form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/line-load-table.png"));
                form->accept();
            }
            if (form->isVisible())
                form->reject();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    {
        ScopedDialogHost use(host);
        session.Frame()->SendMessage(WM_COMMAND, ID_LINELOADDATA, 0);
        session.Process(300);
    }
    EXPECT_EQ(rows, (std::vector<int> {static_cast<int>(shownFirst), static_cast<int>(shownThen)}));
    EXPECT_EQ(doc->CurrentLoadCase, 2);
}

}  // namespace
