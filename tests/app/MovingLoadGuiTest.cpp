// The moving-load form as the user sees it: the axle table filled in the form, OK, and the
// list of the load cases to be made shown before anything is, answered Yes.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "document/CMainDoc.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTrelvoDlgs/LoadGeneratorDialogs.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MovingLoadForm, AxlesFromTheFormAndTheListBeforeOk)
{
    guitest::App();
    trelvo::test::Sandbox sandbox {"moving-load-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainDoc doc;
    // Starts from no load cases, so that "Dead" added below is the only one and the final count of
    // 1 shows that nothing was added.
    doc.LoadCases.clear();
    doc.CaseLoads.clear();
    StructBuilder b(doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 10, 0, 0);
    b.Node(3, 20, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    b.Beam(2, 2, 3).Flags = RECORD_SELECTED;
    b.LoadCase("Dead");

    CMovingLoadDlg dialog;
    dialog.Model = &doc;
    dialog.StartNode = 1;
    dialog.AlternateRowColor = RGB(224, 240, 255);  // the default "Spreadsheet Alternate Background"
    QString list;
    fwqt::CQtDialogHost host;
    // Serves both windows: the form, and the message box with the list, which is told apart first
    // because it is not a form.
    host.SetBeforeModal([&](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) {
            QTimer::singleShot(0, box, [box, &list] {
                list = box->text();
                box->grab().save(QString::fromStdString(guitest::OutputFolder() + "/moving-load-list.png"));
                box->button(QMessageBox::Yes)->click();
            });
            return;
        }
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [form] {
            // The rows must exist before their cells can be filled.
            EXPECT_TRUE(form->SetRowCount("Axles", 3));
            const char* cells[3][2] = {{"0", "35"}, {"4.3", "145"}, {"8.6", "145"}};
            for (int r = 0; r < 3; ++r) {
                EXPECT_TRUE(form->SetCellText("Axles", r, "Distance", cells[r][0]));
                EXPECT_TRUE(form->SetCellText("Axles", r, "Load", cells[r][1]));
            }
            EXPECT_TRUE(form->SetFieldText("Step", "2"));
            EXPECT_TRUE(form->SetFieldText("Prefix", "HS20"));
            form->adjustSize();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/moving-load-form.png"));
            form->accept();
        });
        // Fallback against a hang: rejecting the form makes DoModal return something other than
        // IDOK. With the form as context, Qt drops the timer if the form is destroyed first.
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    int result = 0;
    {
        ScopedDialogHost scoped(host);
        result = dialog.DoModal();
    }
    ASSERT_EQ(result, IDOK);
    // The first axle at 0, 2, ... 28.6 (the last then at 20): 15 positions.
    ASSERT_EQ(dialog.Generated.Cases.size(), 15u);
    EXPECT_EQ(dialog.Generated.Cases.back().Label, "HS20_015");
    // With the first axle at 0 the other two are still 4.3 and 8.6 short of node 1, so only one
    // axle and its 35 count.
    EXPECT_TRUE(list.startsWith("These 15 load cases will be created:\nHS20_001: first axle at 0 from node 1 (1 axle, 35)"))
        << list.toStdString();
    EXPECT_TRUE(doc.LoadCases.size() == 1) << "the form only plans";
}

}  // namespace
