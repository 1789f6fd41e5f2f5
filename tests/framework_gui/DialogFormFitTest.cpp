// The generic form on a real screen: a form of many fields and two tables stays within the
// screen with its buttons in reach, a dialog that names itself not is never titled with its
// class name, and a widened table widens all its columns.
#include "tests/support/GuiTestMain.h"

#include "framework/core/Dialog.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct FlagRow {
    CString Name;
    int Report = 1;
};

// The shape of File > Text Report: forty checks, a few choices and two tables.
class CTallDlg : public CDialog {
public:
    int Checks[40] = {};
    int Choice = 0;
    std::vector<FlagRow> Cases {{"Dead", 1}, {"Live", 1}, {"Wind", 0}};
    std::vector<FlagRow> Combinations {{"1.2D+1.6L", 1}};
    // When this is false GetDialogTitle returns an empty string, so the form has to find a window
    // title without help from the dialog.
    bool Titled = true;

    CTallDlg() { SetDialogTitle("Text Report"); }
    CString GetDialogClassName() const override { return "CTallDlg"; }
    CString GetDialogTitle() const override { return Titled ? CDialog::GetDialogTitle() : CString(); }
    void DescribeFields(DialogForm& form) override
    {
        // The index goes into both name and label, Check0 with Section 0 up to Check39 with
        // Section 39, so that every check has a field name of its own.
        for (int i = 0; i < 40; ++i)
            form.AddCheck("Check" + std::to_string(i), CString("Section ") + CString(std::to_string(i).c_str()),
                          Checks[i]);
        form.AddChoice("Format", "Output format", Choice, {"HTML", "Word", "PDF"});
        form.AddTable("Cases", "Load cases reported", Cases, false)
            .Column("Name", "Load Case", &FlagRow::Name)
            .Column("Report", "Report", &FlagRow::Report);
        form.AddTable("Combinations", "Load combinations reported", Combinations, false)
            .Column("Name", "Load Combination", &FlagRow::Name)
            .Column("Report", "Report", &FlagRow::Report);
    }
};

// Shows the dialog modally and runs drive on its form. DoModal blocks until the form closes, so
// the work is queued beforehand in the host's hook and runs once the modal event loop turns.
int RunDriven(CDialog& dialog, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        // The form is closed right after drive, so a step here need not close it. A failed ASSERT
        // only returns from drive, and done still follows. The timer holds its own copy of drive
        // because it fires after the hook has returned.
        QTimer::singleShot(0, form, [form, drive] {
            drive(*form);
            form->done(QDialog::Rejected);
        });
        QTimer::singleShot(10000, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    return dialog.DoModal();
}

// Resizing and showing a window post layout and paint events that can post further ones, so a
// single pass may leave sizes stale. Call it before measuring anything.
void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

TEST(DialogFormFit, ATallFormKeepsItsButtonsOnTheScreenEvenMaximised)
{
    guitest::App();
    CTallDlg dlg;
    RunDriven(dlg, [](fwqt::CQtDialogForm& form) {
        Settle();
        const QRect screen = form.screen()->availableGeometry();
        // The size hint shows whether the layout could shrink to the screen at all; the frame
        // check below covers the size the window really took, title bar included.
        EXPECT_LE(form.minimumSizeHint().height(), screen.height());
        EXPECT_LE(form.frameGeometry().height(), screen.height());
        form.showMaximized();
        Settle();
        auto* buttons = form.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // A child widget's position is relative to its parent, so the corner is mapped to screen
        // coordinates first. The contains check then needs the whole button row inside the
        // available area, not just a part of it.
        const QRect onScreen(buttons->mapToGlobal(QPoint(0, 0)), buttons->size());
        EXPECT_TRUE(screen.contains(onScreen))
            << onScreen.y() << "+" << onScreen.height() << " on a screen of " << screen.height();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Text Report"));
    });
}

TEST(DialogFormFit, AnUntitledDialogShowsTheProgramsNameNotItsClass)
{
    guitest::App();
    CTallDlg dlg;
    dlg.Titled = false;
    RunDriven(dlg, [](fwqt::CQtDialogForm& form) {
        EXPECT_NE(form.windowTitle(), QStringLiteral("CTallDlg"));
        EXPECT_EQ(form.windowTitle(), QApplication::applicationDisplayName());
    });
}

TEST(DialogFormFit, AWidenedTableWidensEveryColumn)
{
    guitest::App();
    CTallDlg dlg;
    RunDriven(dlg, [](fwqt::CQtDialogForm& form) {
        Settle();
        QTableView* table = nullptr;
        // The form holds two tables, so the right one is picked by its object name, which is the
        // field name given to AddTable.
        for (QTableView* t : form.findChildren<QTableView*>())
            if (t->objectName() == QStringLiteral("Cases"))
                table = t;
        ASSERT_NE(table, nullptr);
        const int first = table->horizontalHeader()->sectionSize(0);
        // Shared evenly by the two columns, 600 extra pixels would give each about 300. Asking for
        // more than 100 in the first column fails if the last one takes all the new width.
        form.resize(form.width() + 600, form.height());
        Settle();
        EXPECT_GT(table->horizontalHeader()->sectionSize(0), first + 100);
        int sum = 0;
        for (int c = 0; c < table->horizontalHeader()->count(); ++c)
            sum += table->horizontalHeader()->sectionSize(c);
        // The columns together must also fill the visible width, give or take two pixels, so that
        // no empty strip is left on the right.
        EXPECT_GE(sum, table->viewport()->width() - 2);
    });
}

}  // namespace
