// The two response spectrum forms as the user sees them: the analysis settings with their Run
// button, and the library as a table of points.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTrelvoDlgs/RsaLibraryDlg.h"
#include "libs/zelTrelvoDlgs/RsaAnalysisDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

int ShowDriven(CDialog& dialog, const char* shot, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [form, shot, drive] {
            form->adjustSize();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/" + shot));
            drive(*form);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    return dialog.DoModal();
}

TEST(ResponseSpectrumForms, RunStoresTheChosenSpectraAndEndsWithTheRunResult)
{
    guitest::App();
    CResponseSpectrumAnalysisDlg dialog;
    dialog.SpectrumNames = {"Flat 1.0 g", "Site A"};
    dialog.SpectrumX = 1;
    dialog.SpectrumY = -1;
    dialog.SpectrumZ = 7;  // not a position of this library
    const int result = ShowDriven(dialog, "rsa-analysis-form.png", [](fwqt::CQtDialogForm& form) {
        // Choice 0 is "(not in the library)".
        EXPECT_EQ(form.FieldText("SpectrumX"), QStringLiteral("2"));
        EXPECT_EQ(form.FieldText("SpectrumY"), QStringLiteral("0"));
        EXPECT_EQ(form.FieldText("SpectrumZ"), QStringLiteral("0"));
        EXPECT_TRUE(form.SetFieldText("SpectrumY", QStringLiteral("Flat 1.0 g")));
        EXPECT_TRUE(form.SetFieldText("DampingRatio", QStringLiteral("0.03")));
        EXPECT_TRUE(form.SetFieldText("ModalCombination", QStringLiteral("SRSS")));
        auto* run = form.findChild<QPushButton*>(QStringLiteral("ResultButton4"));
        ASSERT_NE(run, nullptr);
        run->click();
    });
    EXPECT_EQ(result, CResponseSpectrumAnalysisDlg::RunResult);
    EXPECT_EQ(dialog.SpectrumX, 1);
    EXPECT_EQ(dialog.SpectrumY, 0);
    EXPECT_EQ(dialog.SpectrumZ, -1);
    EXPECT_EQ(dialog.DampingRatio, 0.03);
    EXPECT_EQ(dialog.ModalCombination, 1) << "0 CQC, 1 SRSS, 2 absolute sum";
}

TEST(ResponseSpectrumForms, LibraryTableRefusesABadSpectrumInTheForm)
{
    guitest::App();
    CResponseSpectraDlg dialog;
    dialog.Spectra = {{"Flat 1.0 g", 1, {{0, 1}, {10, 1}}}, {"Site A", 0, {{0, 0.4}, {0.5, 1}, {2, 0.3}}}};
    dialog.CheckSpectrum = [](const CResponseSpectraDlg::Spectrum& s) {
        return s.Points.size() < 2 ? CString("at least 2 points are needed") : CString();
    };
    QString refusal;
    const int result = ShowDriven(dialog, "rsa-library-form.png", [&](fwqt::CQtDialogForm& form) {
        EXPECT_EQ(form.CellText("Points", 2, "Spectrum"), QStringLiteral("Site A"));
        // Renaming one point of Site A leaves a spectrum of one point.
        EXPECT_TRUE(form.SetCellText("Points", 4, "Spectrum", QStringLiteral("Site B")));
        form.accept();
        refusal = form.ErrorText();
        EXPECT_TRUE(form.SetCellText("Points", 4, "Spectrum", QStringLiteral("site a")));
        EXPECT_TRUE(form.SetCellText("Points", 4, "Acceleration", QStringLiteral("0.25")));
        form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_NE(refusal.indexOf(QStringLiteral("Spectrum \"Site B\": at least 2 points are needed.")), -1)
        << refusal.toStdString();
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(dialog.Spectra.size(), 2u);
    EXPECT_EQ(dialog.Spectra[1].Points.back(), (std::pair<double, double>(2, 0.25)));
}

}  // namespace
