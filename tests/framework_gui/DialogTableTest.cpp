// Record tables in the real form: rows read only when shown, edits kept aside until OK, rows
// added (ids from the program) and deleted, selected rows only, columns shown only, choice and
// check cells.

#include "tests/support/GuiTestMain.h"

#include "framework/core/Dialog.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/DialogTableModel.h"
#include "framework/qt/QtDialogHost.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

struct Record {
    int Id = 0;
    int Node = 0;
    double Fx = 0;
    int Direction = 2;  // a new record's own default, not the form's
    int Fixed = 0;
    // Not a column of the form; it only feeds the ShowOnly filter.
    bool Selected = false;
};

// Counts the reads of the table, so that a test can tell a lazy view from a copy.
class CRecordDlg : public CDialog {
public:
    std::vector<Record> Rows;
    bool SelectedOnly = false;
    bool RefuseNodeZero = false;
    // Raised by the wrapped getter of the Node column alone, so it counts rows read, not cells.
    mutable long Reads = 0;

    CString GetDialogClassName() const override { return "CRecordDlg"; }
    void DescribeFields(DialogForm& form) override
    {
        auto t = form.AddTable("Rows", "Loads", Rows)
                     .Column("Id", "Id", &Record::Id)
                     .ReadOnly()
                     .Column("Node", "Node", &Record::Node)
                     .Column("Fx", "Fx", &Record::Fx)
                     .Column("Direction", "Direction", &Record::Direction, DialogField::Kind::Choice, {"X", "Y", "Z"})
                     .Column("Fixed", "Fixed", &Record::Fixed, DialogField::Kind::Check)
                     .OnNewRow([](DialogTableRows& rows, size_t row) {
                         // Starting from 0 gives the first record of an empty table the id 1.
                         // Cells that do not parse as integers are passed over.
                         int largest = 0;
                         for (size_t r = 0; r < rows.RowCount(); ++r) {
                             int id = 0;
                             if (DialogParseInt(rows.Cell(r, "Id"), id))
                                 largest = std::max(largest, id);
                         }
                         // The new row gets the largest id the form currently holds plus one, so
                         // ids 1, 4, 5 lead to 6. Id is read-only for the user, but this callback
                         // may still fill it.
                         rows.SetCell(row, "Id", DialogValueText(largest + 1));
                     });
        if (SelectedOnly)
            t.ShowOnly([](const Record& r) { return r.Selected; });
        // The table just added is the last field, and column 1 is Node, counting from the Id
        // column at 0. Adding a field after it or moving the columns would make the counter watch
        // something else.
        DialogTable& table = *form.Fields().back().table;
        // The original getter is copied out before the column's getter is replaced; the wrapper
        // needs that copy to pass the read on instead of calling itself.
        auto get = table.columns[1].get;
        table.columns[1].get = [this, get](size_t r) { ++Reads; return get(r); };
    }
    // Looks at Rows, not at the form, so it relies on the edits having been written to the member
    // before it is called. After a refusal the form puts the old rows back.
    bool OnAccept(CString* reason) override
    {
        if (RefuseNodeZero) {
            for (const Record& r : Rows) {
                if (r.Node == 0) {
                    *reason = "node 0 does not exist";
                    return false;
                }
            }
        }
        return true;
    }
};

// Builds predictable rows: index 3 gives id 4, node 103, Fx 1.5, direction 0, and both Fixed and
// Selected set. Every odd index is selected.
std::vector<Record> Numbered(int count)
{
    std::vector<Record> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows[static_cast<size_t>(i)] = Record{i + 1, 100 + i, 0.5 * i, i % 3, i % 2, i % 2 == 1};
    return rows;
}

int RunDriven(CDialog& dialog, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        // Runs once the modal loop is turning. The step must close the form itself; otherwise only
        // the fallback below ends the dialog, as a rejection.
        QTimer::singleShot(0, form, [form, drive] { drive(*form); });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    return dialog.DoModal();
}

TEST(DialogTable, LargeTableReadsOnlyWhatShowsAndWritesOnlyWhatWasEdited)
{
    guitest::App();
    CRecordDlg dlg;
    dlg.Rows = Numbered(200000);
    long readsShown = 0;
    std::size_t editsKept = 0;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        QTableView* view = form.TableEditor("Rows");
        EXPECT_EQ(view->model()->rowCount(), 200000);
        // Jumps to the far end and lets the view paint there, so a model that loads every row up
        // to the visible ones would push the read count far past the limit.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QApplication::processEvents();
        // Taken before CellText, which may read cells on its own and would blur the count.
        readsShown = dlg.Reads;
        EXPECT_EQ(form.CellText("Rows", 199999, "Node"), QStringLiteral("200099"));
        form.SetCellText("Rows", 150000, "Fx", QStringLiteral("-7.25"));
        // Row 7 starts with direction 7 % 3 = 1, so Z is a real change, and row 8 starts
        // unchecked. With the Fx cell that makes three edits, while the unchanged node in row 9
        // adds none.
        form.SetCellText("Rows", 7, "Direction", QStringLiteral("Z"));
        form.SetCellText("Rows", 8, "Fixed", QStringLiteral("1"));
        form.SetCellText("Rows", 9, "Node", QStringLiteral("109"));  // as it was: nothing kept
        editsKept = form.TableModel("Rows")->EditedCells();
        form.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_LT(readsShown, 2000) << "a view reads the rows it shows, not the table";
    EXPECT_EQ(editsKept, 3u);
    EXPECT_DOUBLE_EQ(dlg.Rows[150000].Fx, -7.25);
    EXPECT_EQ(dlg.Rows[7].Direction, 2);
    EXPECT_EQ(dlg.Rows[8].Fixed, 1);
    EXPECT_EQ(dlg.Rows[9].Node, 109);
    EXPECT_EQ(dlg.Rows.size(), 200000u);
}

TEST(DialogTable, RowsAddedAndDeletedAreWrittenOnOkOnly)
{
    guitest::App();
    CRecordDlg dlg;
    dlg.Rows = Numbered(6);
    std::vector<Record> whileOpen;
    QString newId;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        fwqt::CDialogTableModel* model = form.TableModel("Rows");
        form.SetCellText("Rows", 4, "Fx", QStringLiteral("4.5"));
        // The indexes all refer to the rows before the call. Removing 1, 2 and 5 from ids 1 to 6
        // leaves 1, 4 and 5, so the row edited as index 4 is now index 2.
        ASSERT_TRUE(model->DeleteRows({1, 2, 5}));
        // The new rows land at indexes 3 and 4. The callback sees the first one's id when it
        // numbers the second, which gives 6 and then 7.
        ASSERT_TRUE(model->AppendRows(2));
        newId = form.CellText("Rows", 3, "Id");
        form.SetCellText("Rows", 4, "Node", QStringLiteral("77"));
        // Copies the member while the edits are still pending, to show that the deletions and
        // additions have not reached it.
        whileOpen = dlg.Rows;
        form.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(whileOpen.size(), 6u) << "nothing written before OK";
    EXPECT_EQ(newId, QStringLiteral("6"));  // the largest id shown, plus one
    ASSERT_EQ(dlg.Rows.size(), 5u);
    const int ids[] = {1, 4, 5, 6, 7};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(dlg.Rows[i].Id, ids[i]) << i;
    EXPECT_DOUBLE_EQ(dlg.Rows[2].Fx, 4.5);  // the edit followed its row
    EXPECT_EQ(dlg.Rows[4].Node, 77);
    EXPECT_EQ(dlg.Rows[3].Node, 0);
    EXPECT_EQ(dlg.Rows[3].Direction, 2);
}

TEST(DialogTable, BadCellsAndRefusedOkLeaveTheMembersAndKeepTheEdits)
{
    guitest::App();
    CRecordDlg dlg;
    dlg.Rows = Numbered(4);
    dlg.RefuseNodeZero = true;
    QString badCell, refused;
    std::vector<Record> afterRefusal;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        form.TableModel("Rows")->DeleteRows({0});
        // With row 0 deleted, index 2 is the record with id 4. The message must count the rows as
        // shown, so it says row 3, not row 4.
        form.SetCellText("Rows", 2, "Fx", QStringLiteral("1,5"));
        form.accept();
        badCell = form.ErrorText();
        form.SetCellText("Rows", 2, "Fx", QStringLiteral("1.5"));
        // A valid integer, so the form accepts the cell and only OnAccept refuses it.
        form.SetCellText("Rows", 0, "Node", QStringLiteral("0"));
        form.accept();
        refused = form.ErrorText();
        // The refused OK must leave the member with all four rows and node 100 in the first, even
        // though the form still has that row deleted.
        afterRefusal = dlg.Rows;
        form.SetCellText("Rows", 0, "Node", QStringLiteral("12"));
        // Succeeds without repeating the deletion: the first stored record has id 2, so the form
        // kept its pending changes through both refusals.
        form.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(badCell.contains(QStringLiteral("row 3")) && badCell.contains(QStringLiteral("Fx")))
        << badCell.toStdString();
    EXPECT_EQ(refused, QStringLiteral("node 0 does not exist"));
    ASSERT_EQ(afterRefusal.size(), 4u);
    EXPECT_EQ(afterRefusal[0].Node, 100);
    ASSERT_EQ(dlg.Rows.size(), 3u);
    EXPECT_EQ(dlg.Rows[0].Id, 2);
    EXPECT_EQ(dlg.Rows[0].Node, 12);
    EXPECT_DOUBLE_EQ(dlg.Rows[2].Fx, 1.5);
}

TEST(DialogTable, SelectedRowsOnlyEditInPlaceAndCannotAddOrDelete)
{
    guitest::App();
    CRecordDlg dlg;
    dlg.Rows = Numbered(6);  // rows 1, 3 and 5 are selected
    dlg.SelectedOnly = true;
    // All start as true, the opposite of what is expected, so the test fails if the step never
    // gets to set them.
    bool added = true, deleted = true, idEditable = true;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        fwqt::CDialogTableModel* model = form.TableModel("Rows");
        EXPECT_EQ(model->rowCount(), 3);
        // Row numbers count only the rows shown: shown row 1 is Rows[3], whose id is 4.
        EXPECT_EQ(form.CellText("Rows", 1, "Id"), QStringLiteral("4"));
        added = model->AppendRows(1);
        deleted = model->DeleteRows({0});
        idEditable = model->flags(model->index(0, 0)) & Qt::ItemIsEditable;
        EXPECT_FALSE(form.SetCellText("Rows", 0, "Id", QStringLiteral("99")));
        form.SetCellText("Rows", 1, "Node", QStringLiteral("44"));
        EXPECT_EQ(form.findChildren<QPushButton*>(QString()).size(), 2);  // OK and Cancel only
        form.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(added);
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(idEditable);
    EXPECT_EQ(dlg.Rows.size(), 6u);
    // The edit of shown row 1 has to land in Rows[3], and its hidden neighbour Rows[2] must keep
    // node 102.
    EXPECT_EQ(dlg.Rows[3].Node, 44);
    EXPECT_EQ(dlg.Rows[2].Node, 102);
}

TEST(DialogTable, ChoiceAndCheckCellsAreEditedAsAUserDoes)
{
    guitest::App();
    CRecordDlg dlg;
    dlg.Rows = Numbered(3);
    QString choiceShown;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        QTableView* view = form.TableEditor("Rows");
        QAbstractItemModel* model = view->model();
        // The model's display data gives the label of a choice, so direction 2 in the last row
        // reads Z.
        choiceShown = model->index(2, 3).data().toString();
        // The choice cell opens a list of the choices.
        view->setCurrentIndex(model->index(0, 3));
        // The combo box exists only while the cell is being edited, so the editor must be opened
        // before the search for it.
        view->edit(model->index(0, 3));
        auto* combo = view->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 3);
        combo->setCurrentIndex(1);
        view->setCurrentIndex(model->index(1, 1));  // leaving the cell commits it
        // A check cell toggles with a click.
        const QRect box = view->visualRect(model->index(0, 4));
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view. Ten pixels from the left edge is meant to hit the check box, not the empty part of
        // the cell.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
        form.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(choiceShown, QStringLiteral("Z"));
    EXPECT_EQ(dlg.Rows[0].Direction, 1);
    // Row 0 starts unchecked and is turned on by the click; row 1 was checked from the start and
    // must stay so.
    EXPECT_EQ(dlg.Rows[0].Fixed, 1);
    EXPECT_EQ(dlg.Rows[1].Fixed, 1);
}

}  // namespace
