/*
 * Drives the generic dialog form as a user would and checks what reaches the dialog's members. A
 * sample dialog binds its members to form fields; RunDriven shows it modally, and a queued step
 * edits fields and ends the form. The tests then compare the members after DoModal has returned:
 * an accepted OK stores the edits, while a cancelled or refused one leaves the old values. A
 * modeless form is built directly and applied without an event loop. The last tests turn to the
 * host itself, for file filters and message boxes.
 */
#include "tests/support/GuiTestMain.h"

#include "framework/core/Dialog.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct LoadRow {
    int Node = 0;
    double Fx = 0;
    // Index into the choices X, Y, Z given in DescribeFields, so 0 is X and 2 is Z.
    int Direction = 0;
};

// A dialog with one field of every kind, as the dialog classes describe themselves.
class CSampleDlg : public CDialog {
public:
    // The tests compare against these starting values, for example Count 3 and Name Frame after a
    // cancel, so a change here has to be carried into their expectations.
    int Count = 3;
    double Factor = 1.5;
    CString Name = "Frame";
    int Selected = 0;
    int Units = 1;
    std::vector<LoadRow> Loads{{1, 10.0, 0}, {2, -5.0, 2}};
    bool RefuseNextOk = false;
    int Applied = 0;

    CString GetDialogClassName() const override { return "CSampleDlg"; }
    void DescribeFields(DialogForm& form) override
    {
        // The last two arguments are the accepted range: 12 is stored on OK, 101 is refused.
        form.AddInteger("Count", "Number of bays", Count, 1, 100);
        form.AddReal("Factor", "Load factor", Factor);
        form.AddText("Name", "Name", Name);
        form.AddCheck("Selected", "Selected only", Selected);
        // Units holds the position in this list, not the text: the initial 1 stands for "kip, ft".
        // The labels contain commas themselves, so they are passed as separate strings.
        form.AddChoice("Units", "Units", Units, {"kN, m", "kip, ft", "N, mm"});
        form.AddTable("Loads", "Nodal loads", Loads)
            .Column("Node", "Node", &LoadRow::Node)
            .Column("Fx", "Fx", &LoadRow::Fx)
            .Column("Direction", "Direction", &LoadRow::Direction, DialogField::Kind::Choice, {"X", "Y", "Z"});
    }
    // Has the last word on an OK whose fields were all readable. Returning false keeps the form
    // open, and the text put in reason is what the form shows as its error.
    bool OnAccept(CString* reason) override
    {
        if (RefuseNextOk) {
            // Cleared at once, so only a single OK is refused and a second one would go through.
            RefuseNextOk = false;
            *reason = "Count must be even";
            return false;
        }
        return true;
    }
    void OnApply() override { ++Applied; }
};

// Runs 'drive' on the modal form once it is up; a fallback timer closes anything left open
// so that no test can wait for a user.
int RunDriven(CDialog& dialog, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        // Unlike a helper that closes the form itself, this one leaves it to drive to accept or
        // reject. A step that does neither keeps DoModal waiting until the fallback timer below
        // fires.
        QTimer::singleShot(0, form, [form, drive] { drive(*form); });
        // The form is the timer's context object, so Qt drops the timer if the form is destroyed
        // first and the callback cannot reach a dead form.
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    return dialog.DoModal();
}

TEST(DialogForm, OkReturnsEditedMembers)
{
    guitest::App();
    CSampleDlg dlg;
    const int result = RunDriven(dlg, [](fwqt::CQtDialogForm& form) {
        EXPECT_EQ(form.FieldText("Count"), QStringLiteral("3"));
        // A choice field reads back as its index, here 1 for "kip, ft", while SetFieldText below
        // also takes the label: "N, mm" ends up as 2 in Units.
        EXPECT_EQ(form.FieldText("Units"), QStringLiteral("1"));
        EXPECT_EQ(form.CellText("Loads", 1, "Direction"), QStringLiteral("2"));
        form.SetFieldText("Count", QStringLiteral("12"));
        form.SetFieldText("Factor", QStringLiteral("0.25"));
        form.SetFieldText("Name", QStringLiteral("Portal ü"));
        form.SetFieldText("Selected", QStringLiteral("1"));
        EXPECT_TRUE(form.SetFieldText("Units", QStringLiteral("N, mm")));
        form.SetCellText("Loads", 0, "Fx", QStringLiteral("-2.5"));
        // The table starts with rows 0 and 1, so writing to row 2 appends one. The next line then
        // finds that row already there.
        form.SetCellText("Loads", 2, "Node", QStringLiteral("7"));  // a new row
        form.SetCellText("Loads", 2, "Direction", QStringLiteral("1"));
        // Clicks the real OK button instead of calling accept, so the button's connection is
        // tested as well.
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.Count, 12);
    EXPECT_DOUBLE_EQ(dlg.Factor, 0.25);
    EXPECT_STREQ(dlg.Name.GetString(), "Portal ü");
    EXPECT_EQ(dlg.Selected, 1);
    EXPECT_EQ(dlg.Units, 2);
    // An ASSERT, because Loads[2] below would be read out of bounds if the new row had not been
    // stored.
    ASSERT_EQ(dlg.Loads.size(), 3u);
    EXPECT_DOUBLE_EQ(dlg.Loads[0].Fx, -2.5);
    EXPECT_EQ(dlg.Loads[2].Node, 7);
    EXPECT_EQ(dlg.Loads[2].Direction, 1);
}

TEST(DialogForm, CancelLeavesMembersAsTheyWere)
{
    guitest::App();
    CSampleDlg dlg;
    const int result = RunDriven(dlg, [](fwqt::CQtDialogForm& form) {
        form.SetFieldText("Count", QStringLiteral("50"));
        // Empties the table in the form only; both rows must still be in Loads after the cancel.
        form.SetRowCount("Loads", 0);
        form.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.Count, 3);
    EXPECT_EQ(dlg.Loads.size(), 2u);
}

TEST(DialogForm, ValueThatDoesNotFitKeepsTheFormUpAndChangesNothing)
{
    guitest::App();
    struct Case {
        const char* field;
        const char* text;
        const char* label;  // what the user reads beside the field
    };
    // One value for each way to fail: no number at all, a number above the maximum of 100, and a
    // number followed by stray characters. Each case gets a fresh dialog, so none inherits the
    // state of the one before.
    for (const Case c : {Case {"Count", "abc", "Number of bays"}, Case {"Count", "101", "Number of bays"},
                         Case {"Factor", "1,5x", "Load factor"}}) {
        CSampleDlg dlg;
        QString shownError;
        bool stillOpen = false;
        const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
            // A valid edit made beside the bad one. If the form stored fields one by one until it
            // met the bad value, Name would no longer be Frame afterwards.
            form.SetFieldText("Name", QStringLiteral("changed"));
            form.SetFieldText(c.field, QString::fromUtf8(c.text));
            form.accept();
            // Error text and visibility are read before reject, while the refused form is still
            // up.
            shownError = form.ErrorText();
            stillOpen = form.isVisible();
            form.reject();
        });
        EXPECT_EQ(result, IDCANCEL) << c.field << "=" << c.text;
        EXPECT_TRUE(stillOpen) << c.field << "=" << c.text;
        // The error names the field by its label, never by the member's name.
        EXPECT_TRUE(shownError.contains(QString::fromUtf8(c.label))) << shownError.toStdString();
        // The comparison is case-sensitive, which matters for Factor: its label "Load factor" has
        // a small f and so does not count as the member's name.
        EXPECT_FALSE(shownError.contains(QString::fromUtf8(c.field))) << shownError.toStdString();
        EXPECT_STREQ(dlg.Name.GetString(), "Frame") << "no member may change on a refused OK";
        EXPECT_EQ(dlg.Count, 3);
    }
    // A bad table cell likewise.
    CSampleDlg dlg;
    QString shownError;
    RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        form.SetCellText("Loads", 1, "Node", QStringLiteral("two"));
        form.accept();
        shownError = form.ErrorText();
        form.reject();
    });
    // Rows are counted from one in messages: the bad cell was set at index 1 and is reported as
    // row 2.
    EXPECT_TRUE(shownError.contains(QStringLiteral("row 2"))) << shownError.toStdString();
    EXPECT_EQ(dlg.Loads[1].Node, 2);
}

TEST(DialogForm, RefusedOkThenCancelRestoresMembers)
{
    guitest::App();
    CSampleDlg dlg;
    dlg.RefuseNextOk = true;
    QString shownError;
    const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
        form.SetFieldText("Count", QStringLiteral("7"));
        // All the fields are valid here, so this OK gets as far as OnAccept and is refused there.
        // Count must be back at 3 in the end, although 7 was acceptable to the field itself.
        form.accept();
        shownError = form.ErrorText();
        form.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shownError, QStringLiteral("Count must be even"));
    EXPECT_EQ(dlg.Count, 3);
}

// A further closing button ("Run"): clicked, it stores like OK and ends with its own result;
// a refused acceptance keeps the form up.
TEST(DialogForm, ResultButtonStoresAndEndsWithItsResult)
{
    guitest::App();
    // Describes the inherited fields first and then adds the button. Its number serves twice: it
    // is the value DoModal returns, and it is part of the object name ResultButton4 by which the
    // test finds the button.
    class CRunDlg : public CSampleDlg {
    public:
        void DescribeFields(DialogForm& form) override
        {
            CSampleDlg::DescribeFields(form);
            form.AddResultButton(4, "Run");
        }
    };
    // With refuse false the click stores 8, closes the form and returns 4. With refuse true the
    // form stays up, the step rejects it, and the outcome is IDCANCEL with Count still 3.
    for (bool refuse : {false, true}) {
        CRunDlg dlg;
        dlg.RefuseNextOk = refuse;
        bool stillOpen = false;
        const int result = RunDriven(dlg, [&](fwqt::CQtDialogForm& form) {
            form.SetFieldText("Count", QStringLiteral("8"));
            auto* run = form.findChild<QPushButton*>(QStringLiteral("ResultButton4"));
            ASSERT_NE(run, nullptr);
            EXPECT_EQ(run->text(), QStringLiteral("Run"));
            run->click();
            stillOpen = form.isVisible();
            // Only a refused click leaves something to reject; rejecting a form that has already
            // closed could replace its result.
            if (stillOpen)
                form.reject();
        });
        EXPECT_EQ(result, refuse ? IDCANCEL : 4);
        EXPECT_EQ(stillOpen, refuse);
        EXPECT_EQ(dlg.Count, refuse ? 3 : 8);
    }
}

TEST(DialogForm, ModelessApplyWritesMembersAndCallsTheDialog)
{
    guitest::App();
    CSampleDlg dlg;
    // No host or modal loop is involved, so the calls below run directly. The form refers to dlg,
    // which is declared first and therefore destroyed last.
    fwqt::CQtDialogForm form(dlg, nullptr, true);
    form.SetFieldText("Factor", QStringLiteral("3.5"));
    EXPECT_TRUE(form.Apply());
    EXPECT_DOUBLE_EQ(dlg.Factor, 3.5);
    EXPECT_EQ(dlg.Applied, 1);
    form.SetFieldText("Factor", QStringLiteral("x"));
    // A failed Apply must neither store the value nor call OnApply, so Factor stays 3.5 and the
    // counter stays 1.
    EXPECT_FALSE(form.Apply());
    EXPECT_DOUBLE_EQ(dlg.Factor, 3.5);
    EXPECT_EQ(dlg.Applied, 1);
}

TEST(DialogHost, FileFilterTakesTheFrameworkForm)
{
    // The framework form is a list of description and pattern pairs split by bars and ended by
    // two. A description that already ends with its pattern in brackets is kept as it is;
    // otherwise the pattern is added. Semicolons between patterns become spaces, since Qt
    // separates whole filters with two semicolons.
    EXPECT_EQ(fwqt::ToQtFileFilter("Trelvo Files (*.trv)|*.trv|All Files (*.*)|*.*||"),
              QStringLiteral("Trelvo Files (*.trv);;All Files (*.*)"));
    EXPECT_EQ(fwqt::ToQtFileFilter("Files *.trv|*.trv||"), QStringLiteral("Files *.trv (*.trv)"));
    EXPECT_EQ(fwqt::ToQtFileFilter("HTML|*.htm;*.html||"), QStringLiteral("HTML (*.htm *.html)"));
    EXPECT_EQ(fwqt::ToQtFileFilter(""), QString());
}

TEST(DialogHost, MessageBoxButtonsIconAndAnswer)
{
    guitest::App();
    struct Case {
        UINT type;
        int buttons;
        int defaultId;
        QMessageBox::Icon icon;
    };
    // MB_OK alone carries no icon bits, hence NoIcon. In the third row MB_DEFBUTTON2 moves the
    // default from Yes to the second button, so IDNO is expected; the rows without such a flag
    // expect their first button.
    const Case cases[] = {
        {MB_OK, 1, IDOK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, 2, IDOK, QMessageBox::Warning},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 2, IDNO, QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONQUESTION, 3, IDYES, QMessageBox::Question},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, 3, IDABORT, QMessageBox::Critical},
        {MB_RETRYCANCEL | MB_ICONASTERISK, 2, IDRETRY, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        // The box is created without a parent, so the unique_ptr is its only owner and deletes it
        // after each case.
        std::unique_ptr<QMessageBox> box(fwqt::MakeMessageBox("<b>text</b>", "Trelvo", c.type, nullptr));
        EXPECT_EQ(box->buttons().size(), c.buttons) << c.type;
        EXPECT_EQ(box->icon(), c.icon) << c.type;
        // Plain text makes the tags in the message show literally, so text with angle brackets is
        // not taken for markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_TRUE(box->defaultButton());
        EXPECT_EQ(box->defaultButton()->property("trelvoResult").toInt(), c.defaultId) << c.type;
    }

    fwqt::CQtDialogHost host;
    host.SetBeforeModal([](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        QTimer::singleShot(0, box, [box] { box->button(QMessageBox::No)->click(); });
    });
    EXPECT_EQ(host.MessageBox("Save changes?", "Trelvo", MB_YESNOCANCEL), IDNO);
    // Replaces the first hook, which would look for a No button that an OK and Cancel box does not
    // have.
    host.SetBeforeModal([](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        QTimer::singleShot(0, box, [box] { box->reject(); });  // Esc
    });
    EXPECT_EQ(host.MessageBox("Go on?", "Trelvo", MB_OKCANCEL), IDCANCEL);
}

}  // namespace
