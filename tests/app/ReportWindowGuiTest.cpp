// The report window of the real program: a report opened through the report template shows in
// the HTML view; Go Back on it changes nothing; Save As writes an identical copy; Window Close
// and Close All close report windows as they close model windows. A screenshot of the window.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/MainApp.h"
#include "document/CommandIds.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/HtmlView.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/Sandbox.h"

namespace {

QByteArray Bytes(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReportWindowGui, ShowsTheReportSavesACopyAndClosesWithTheWindowCommands)
{
    trelvo::test::Sandbox sandbox {"reportwindowgui", trelvo::test::Sandbox::SettingsAndData};
    const std::filesystem::path report = sandbox.Folder("model") / "frame3d.htm";
    // A comment and a style the browser does not keep: a copy of the shown text would lose them.
    std::ofstream(report) << "<!DOCTYPE html>\n<!-- Trelvo text report -->\n<html><head><style>h1 { "
                             "letter-spacing: 2px; }</style></head>\n<body><h1>Nodal Displacements</h1>"
                             "<table border=\"1\"><tr><td>Node</td><td>Dx</td></tr><tr><td>1</td>"
                             "<td>0.0123</td></tr></table></body></html>\n";
    CMainApp app;
    guitest::GuiSession session(app, {});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(300);
    auto models = [&] {
        std::size_t n = 0;
        for (CDocTemplate* t : app.GetDocTemplates())
            n += t->GetDocuments().size();
        return n;
    };
    auto command = [&](UINT id) {
        session.Frame()->SendMessage(WM_COMMAND, id, 0);
        session.Process(200);
    };
    ASSERT_EQ(models(), 1u);
    const std::vector<CString> recent = app.GetRecentFileList()->GetFiles();

    ASSERT_NE(app.ReportTemplate->OpenDocumentFile(report.string().c_str(), TRUE), nullptr);
    session.Process(300);
    EXPECT_EQ(app.GetRecentFileList()->GetFiles(), recent);
    auto views = session.Window()->findChildren<fwqt::CQtHtmlView*>();
    ASSERT_EQ(views.size(), 1);
    fwqt::CQtHtmlView* html = views[0];
    EXPECT_TRUE(html->toPlainText().contains(QStringLiteral("Nodal Displacements")));
    const QString before = html->toHtml();
    command(ID_REPORT_GO_BACK);
    EXPECT_EQ(html->toHtml(), before);
    EXPECT_EQ(html->ShownFile(), QString::fromStdString(report.string()));
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/report-window.png"));

    const std::filesystem::path copy = sandbox.Folder("copies") / "kept.htm";
    session.Dialogs().ExpectOk("CFileDialog", {{"Paths", CString(copy.string())}});
    command(ID_SAVEAS);
    EXPECT_TRUE(session.Dialogs().ScriptDone());
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(Bytes(copy), Bytes(report));

    command(ID_WINDOWCLOSE);
    EXPECT_TRUE(app.ReportTemplate->GetDocuments().empty());
    EXPECT_TRUE(session.Window()->findChildren<fwqt::CQtHtmlView*>().isEmpty());
    EXPECT_EQ(models(), 1u);

    ASSERT_NE(app.ReportTemplate->OpenDocumentFile(report.string().c_str(), TRUE), nullptr);
    session.Process(200);
    command(ID_WINDOWCLOSEALL);
    EXPECT_TRUE(app.ReportTemplate->GetDocuments().empty());
    EXPECT_EQ(models(), 0u);
}

}  // namespace
