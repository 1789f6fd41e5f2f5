// File > Text Report in the real program on the example frame: F10 solves it, "report" typed at
// the command line opens the form, HTML chosen shows the report window with the tables, PDF
// chosen writes the file (the desktop's opener recorded), and closing the model closes its
// report window. Screenshots of the form and of the report window.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Shell.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/HtmlView.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/ProgramWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportCommandGui, TypedReportShowsTheTablesWritesThePdfAndClosesWithTheModel)
{
    trelvo::test::ProgramWindow program("report-gui");
    const auto model = program.CopyExample("frame3d.trv");
    std::vector<std::string> opened;
    SetShellLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainApp& app = program.App();
    CMainDoc* doc = program.Doc();
    QLineEdit* edit = program.CommandEdit();
    ASSERT_NE(edit, nullptr);
    session.PressKey(Qt::Key_F10);
    session.Process(500);
    ASSERT_TRUE(guitest::WaitFor([&] { return doc->HasStaticSolution(); }));

    for (pqLoadComb& c : doc->LoadCombinations)
        c.Option = 1;

    // The form: the format chosen with keys in its list, Return is OK.
    fwqt::CQtDialogHost host;
    int format = 0;
    bool shown = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        if (!form)
            return;
        shown = true;
        QTimer::singleShot(0, form, [&session, form, &format] {
            auto* choice = qobject_cast<QComboBox*>(form->FieldEditor("Format"));
            ASSERT_NE(choice, nullptr);
            choice->setFocus();
            session.Type(format == 0 ? "HTML" : "PDF", choice);
            session.Process(50);
            if (format == 0)
                form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/report-form.png"));
            session.PressKey(Qt::Key_Return, 0, choice);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    auto typeReport = [&] {
        // The model's window is the active one, as when the user clicks it.
        ASSERT_TRUE(program.ActivateModel(false));
        ScopedDialogHost scoped(host);
        shown = false;
        edit->setFocus();
        session.Process(50);
        session.Type("report", edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(800);
        EXPECT_TRUE(shown);
    };

    typeReport();
    const auto page = program.Box().Root() / "frame3d.htm";
    ASSERT_TRUE(std::filesystem::exists(page));
    ASSERT_EQ(app.ReportTemplate->GetDocuments().size(), 1u);
    auto views = session.Window()->findChildren<fwqt::CQtHtmlView*>();
    ASSERT_EQ(views.size(), 1);
    const QString text = views[0]->toPlainText();
    for (const char* heading : {"Nodes", "Members", "Nodal Displacements", "Support Reactions"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_GE(views[0]->document()->toHtml().count(QStringLiteral("<table")), 5);
    EXPECT_TRUE(text.contains(QStringLiteral("Load Combination 2: 1.2D+1.6L")));
    // The page scrolled to the displacement tables by their heading's anchor.
    std::smatch anchor;
    const std::string html = FileText(page);
    ASSERT_TRUE(std::regex_search(html, anchor, std::regex("<h1 id=\"(h[0-9]+)\"[^>]*>(<[^>]*>)*Nodal Displacements")));
    views[0]->scrollToAnchor(QString::fromStdString(anchor[1]));
    session.Process(200);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/report-html.png"));

    format = 2;
    opened.clear();
    typeReport();
    const auto pdf = program.Box().Root() / "frame3d.pdf";
    EXPECT_TRUE(std::filesystem::is_regular_file(pdf));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(std::filesystem::path(opened[1]), pdf);

    // Closing the model closes its report window first.
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
    session.Process(300);
    EXPECT_TRUE(app.ReportTemplate->GetDocuments().empty());
    EXPECT_TRUE(session.Window()->findChildren<fwqt::CQtHtmlView*>().isEmpty());
    SetShellLauncher(nullptr);
}

}  // namespace
