// The data tables in the real form: a table of 200,000 nodes opens and scrolls as a view over
// the model's list (a picture of it is left beside the test for a look), rows deleted in the
// middle of the load cases keep every case's loads, colour and flags, and a locked model's
// tables only show.
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "GuiTestMain.h"
#include "commands/DataCommands.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/View.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/DialogTableModel.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StructBuilder.h"

namespace {

class TableView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    ViewSetting& GetViewSetting() override { return Settings; }
};

// Runs a command whose dialog `drive` works through the form, as a user would.
void RunDriven(CMainDoc& doc, UINT id, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_TRUE(form);
        QTimer::singleShot(0, form, [form, drive] {
            drive(*form);
            if (form->isVisible())
                form->reject();
        });
    });
    ScopedDialogHost scoped(host);
    ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
}

class DataTablesGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    trelvo::test::Sandbox Box {"datatables", trelvo::test::Sandbox::SettingsAndData};
    CMainDoc Doc;
    TableView View;
};

}  // namespace

TEST_F(DataTablesGui, TwoHundredThousandNodesOpenAndScrollAsAView)
{
    Doc.Nodes.resize(200000);
    for (int i = 0; i < 200000; ++i)
        Doc.Nodes[i] = pqNd {i + 1, 0, 0, 0.5 * (i % 100), 0.25 * (i / 100), 3.0};
    QString last;
    RunDriven(Doc, ID_NODEDATA, [&](fwqt::CQtDialogForm& form) {
        form.resize(720, 520);
        QTableView* view = form.TableEditor("Nodes");
        ASSERT_TRUE(view);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QApplication::processEvents();
        last = form.CellText("Nodes", 199999, "Id");
        fwqt::CDialogTableModel* model = form.TableModel("Nodes");
        ASSERT_TRUE(model->AppendRows(1));
        form.SetCellText("Nodes", 200000, "X", "7.5");
        view->scrollToBottom();
        QApplication::processEvents();
        const auto picture = std::filesystem::current_path() / "node_table_200000.png";
        form.grab().save(QString::fromStdString(picture.string()));
        form.accept();
    });
    EXPECT_EQ(last, QStringLiteral("200000"));
    ASSERT_EQ(Doc.Nodes.size(), 200001u);
    EXPECT_EQ(Doc.Nodes.back().Id, 200001);
    EXPECT_EQ(Doc.Nodes.back().x, 7.5);
}

TEST_F(DataTablesGui, DeletingACaseInTheMiddleKeepsTheOthersWhole)
{
    trelvo::test::StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    Doc.LoadCases.clear();
    Doc.CaseLoads.clear();
    Doc.LoadCombinations.clear();
    b.NodalLoad("Dead", 1, DIR_Z, 10);
    b.NodalLoad("Live", 1, DIR_Z, 20);
    b.NodalLoad("Wind", 2, DIR_X, 30);
    b.Combination("C1", {{"Live", 1.6}, {"Wind", 1.0}});
    Doc.OnLoadCasesChanged();
    Doc.CaseColorList = {0x111111, 0x222222, 0x333333};
    View.Settings.LoadCaseShown = {1, 0, 1};
    Doc.CurrentLoadCase = 2;           // Wind
    Doc.GravitySettings.LoadCase = 1;  // Live

    RunDriven(Doc, ID_LOADCASE, [](fwqt::CQtDialogForm& form) {
        ASSERT_TRUE(form.TableModel("LoadCases")->DeleteRows({0}));
        form.SetCellText("LoadCases", 1, "Name", "Wind X");
        form.accept();
    });
    ASSERT_EQ(Doc.LoadCases.size(), 2u);
    EXPECT_EQ(Doc.LoadCases[1].Label, "Wind X");
    ASSERT_EQ(Doc.CaseLoads.size(), 2u);
    EXPECT_EQ(Doc.CaseLoads[0].NodalLoads.at(0).Value, 20);
    EXPECT_EQ(Doc.CaseLoads[1].NodalLoads.at(0).Value, 30);
    EXPECT_EQ(Doc.CaseColorList, (std::vector<COLORREF> {0x222222, 0x333333}));
    EXPECT_EQ(View.Settings.LoadCaseShown, (std::vector<int> {0, 1}));
    EXPECT_EQ(Doc.CurrentLoadCase, 1);
    EXPECT_EQ(Doc.GravitySettings.LoadCase, 0);
    ASSERT_EQ(Doc.LoadCombinations[0].Terms.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[0].Terms[1].Name, "Wind X");
}

TEST_F(DataTablesGui, LockedTablesOnlyShowAndSelectedOnlyShowsTheSelection)
{
    trelvo::test::StructBuilder b(Doc);
    for (int i = 1; i <= 6; ++i)
        b.Node(i, i, 0, 0).Flags = i % 2 ? RECORD_SELECTED : 0;
    struct Seen {
        int rows = -1;
        bool editable = false, addRow = false, ok = false;
    };
    auto look = [&](Seen& seen) {
        RunDriven(Doc, ID_NODEDATA, [&](fwqt::CQtDialogForm& form) {
            fwqt::CDialogTableModel* model = form.TableModel("Nodes");
            seen.rows = model->rowCount();
            seen.editable = (model->flags(model->index(0, 1)) & Qt::ItemIsEditable) != 0;
            for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
                const QString text = button->text().remove('&');
                seen.addRow = seen.addRow || text == "Add Row";
                seen.ok = seen.ok || text == "OK";
            }
            form.SetCellText("Nodes", 0, "X", "9");
            form.accept();
        });
    };
    Doc.ModelLocked = 1;
    Seen locked;
    look(locked);
    EXPECT_EQ(locked.rows, 6);
    EXPECT_FALSE(locked.editable);
    EXPECT_FALSE(locked.addRow);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(Doc.Nodes[0].x, 1.0);

    Doc.ModelLocked = 0;
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    Seen selected;
    look(selected);
    EXPECT_EQ(selected.rows, 3);
    EXPECT_TRUE(selected.editable);
    EXPECT_FALSE(selected.addRow);
    EXPECT_TRUE(selected.ok);
    EXPECT_EQ(Doc.Nodes[0].x, 9.0);
}
