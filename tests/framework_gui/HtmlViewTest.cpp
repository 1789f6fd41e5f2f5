#include "tests/support/GuiTestMain.h"

#include "framework/qt/HtmlView.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

TEST(HtmlView, ShowsAReportFileAndFollowsItsLinks)
{
    guitest::App();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("model.htm"));
    const QString second = dir.filePath(QStringLiteral("part2.htm"));
    {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>Nodal Displacements</h1><a href=\"part2.htm\">next</a></body></html>");
        QFile g(second);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("<html><body><p>Support Reactions</p></body></html>");
    }
    fwqt::CQtHtmlView view;
    EXPECT_FALSE(view.Navigate(dir.filePath(QStringLiteral("missing.htm"))));
    ASSERT_TRUE(view.Navigate(first));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Nodal Displacements")));
    EXPECT_FALSE(view.isBackwardAvailable());
    view.GoBack();  // nothing to go back to: stays
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Nodal Displacements")));

    view.setSource(QUrl::fromLocalFile(second));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Support Reactions")));
    view.GoBack();
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Nodal Displacements")));
    view.GoForward();
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Support Reactions")));

    view.SelectAllText();
    EXPECT_TRUE(view.textCursor().hasSelection());
    const QString copy = dir.filePath(QStringLiteral("copy.htm"));
    ASSERT_TRUE(view.SaveAs(copy));
    // The shown file byte for byte, not the browser's rewriting of it.
    QFile saved(copy), shown(second);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), shown.readAll());
    QString error;
    EXPECT_FALSE(view.SaveAs(dir.filePath(QStringLiteral("no/such/folder/x.htm")), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
