#include "tests/support/GuiTestMain.h"

#include "framework/core/Dialog.h"
#include "framework/qt/QtDialogHost.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the chooser as a user would, from a timer, with a fallback close.
int RunChooser(CFileDialog& dialog, std::function<void(QFileDialog&)> answer)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* chooser = qobject_cast<QFileDialog*>(&w);
        ASSERT_TRUE(chooser);
        QTimer::singleShot(0, chooser, [chooser, answer] { answer(*chooser); });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, chooser, [chooser] { chooser->reject(); });
    });
    ScopedDialogHost scoped(host);
    return dialog.DoModal();
}

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileDialog, OpenSeveralFilesWithTheFrameworkFilter)
{
    guitest::App();
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("a.trv")));
    Touch(dir.filePath(QStringLiteral("b.trv")));
    CFileDialog dialog(TRUE, "trv", "*.trv", OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                       "Trelvo Files (*.trv)|*.trv|All Files (*.*)|*.*||");
    dialog.m_title = "Open Trelvo Files";
    dialog.m_initialFolder = dir.path().toStdString();
    QStringList filters;
    QString title;
    const int result = RunChooser(dialog, [&](QFileDialog& chooser) {
        filters = chooser.nameFilters();
        title = chooser.windowTitle();
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        chooser.selectFile(QStringLiteral("\"a.trv\" \"b.trv\""));
        static_cast<QDialog&>(chooser).accept();  // as the Open or Save button
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(title, QStringLiteral("Open Trelvo Files"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Trelvo Files (*.trv)"), QStringLiteral("All Files (*.*)")}));
    const auto& paths = dialog.GetPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(paths[0].str()).endsWith(QStringLiteral("/a.trv")));
    EXPECT_TRUE(QString::fromStdString(paths[1].str()).endsWith(QStringLiteral("/b.trv")));
}

TEST(FileDialog, SaveAddsTheDefaultExtensionAndCancelChoosesNothing)
{
    guitest::App();
    QTemporaryDir dir;
    CFileDialog save(FALSE, "trv", nullptr, 0, "Trelvo Files (*.trv)|*.trv||");
    save.m_initialFolder = dir.path().toStdString();
    const int result = RunChooser(save, [](QFileDialog& chooser) {
        EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptSave);
        chooser.selectFile(QStringLiteral("portal"));
        static_cast<QDialog&>(chooser).accept();  // as the Open or Save button
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(QString::fromStdString(save.GetPathName().str()).endsWith(QStringLiteral("/portal.trv")));

    CFileDialog cancelled(TRUE, "trv", nullptr, 0, "Trelvo Files (*.trv)|*.trv||");
    EXPECT_EQ(RunChooser(cancelled, [](QFileDialog& chooser) { chooser.reject(); }), IDCANCEL);
    EXPECT_TRUE(cancelled.GetPaths().empty());
}

TEST(FileDialog, FolderPickerReturnsTheFolder)
{
    guitest::App();
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("models"));
    CFolderPickerDialog picker;
    picker.m_initialFolder = dir.path().toStdString();
    const int result = RunChooser(picker, [&](QFileDialog& chooser) {
        EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
        chooser.selectFile(dir.filePath(QStringLiteral("models")));
        static_cast<QDialog&>(chooser).accept();  // as the Open or Save button
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(QString::fromStdString(picker.GetPathName().str()).endsWith(QStringLiteral("/models")));
}

}  // namespace
