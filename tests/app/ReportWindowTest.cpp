// The report window on the headless window backend: the report template's document and HTML
// view, the recent-file list, the browser commands reaching the view, and the window commands
// closing report and model windows.

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/ReportDoc.h"
#include "app/ReportView.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/HeadlessPeers.h"
#include "framework/core/Threads.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives a whole application on headless peers to check how report windows open, receive commands
// and close beside model windows. SetUp starts the application with one new model, the helpers
// write and open small HTML reports, and Command sends menu ids through the main frame as the menu
// would. The tests then compare the document counts of the report template and the model
// templates, or read what the headless HTML peer recorded.
class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages left in the queue by an earlier test would otherwise be handled by this test's
        // application.
        MSG stale;
        while (PeekMessage(&stale)) { }
        App = std::make_unique<CMainApp>();
        // The argv entries point into these strings, so the vector must not grow or go away before
        // SetCommandLine has been called.
        std::vector<std::string> all {"zelTrelvo", "/nologo"};
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        App->SetCommandLine(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(App->InitInstance());  // with its new model
    }
    void TearDown() override
    {
        // The application goes first, while the dialog host and the sandbox folders it may use
        // still exist; only then is the working folder put back. The error_code overload keeps a
        // failure there from throwing out of the teardown.
        App.reset();
        std::error_code ignored;
        fs::current_path(StartFolder, ignored);
    }
    fs::path WriteReport(const std::string& name)
    {
        const fs::path path = Sandbox.Folder("reports") / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before anyone opens the path.
        std::ofstream(path) << "<html><body><h1>Nodal Displacements</h1></body></html>";
        return path;
    }
    CDocument* OpenReport(const fs::path& path)
    {
        return App->ReportTemplate->OpenDocumentFile(path.string().c_str(), TRUE);
    }
    std::size_t OpenModels() const
    {
        // Report documents are not in this sum: the close-all test counts 2 here while two reports
        // are also open.
        std::size_t n = 0;
        for (CDocTemplate* t : App->GetDocTemplates())
            n += t->GetDocuments().size();
        return n;
    }
    std::size_t OpenReports() const { return App->ReportTemplate->GetDocuments().size(); }
    void Command(UINT id)
    {
        App->GetMainFrame()->SendMessage(WM_COMMAND, id, 0);
        // Handles what the command posted, so the checks after it see the finished state.
        App->PumpPending();
    }

    // Order matters here: UseHost refers to Host, so it is declared after it and destroyed before
    // it. Members are destroyed in reverse, and StartFolder is read before SetUp starts the
    // application.
    trelvo::test::Sandbox Sandbox {"report_window"};
    HeadlessDialogHost Host;
    ScopedDialogHost UseHost {Host};
    std::unique_ptr<CMainApp> App;
    fs::path StartFolder = fs::current_path();
};

TEST_F(ReportWindow, OpensTheFileInAnHtmlViewWithoutTouchingTheRecentFiles)
{
    const std::vector<CString> before = App->GetRecentFileList()->GetFiles();
    const fs::path path = WriteReport("frame3d.htm");
    CDocument* doc = OpenReport(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<CReportDoc*>(doc), nullptr);
    EXPECT_EQ(doc->GetPathName(), CString(path.string()));
    EXPECT_EQ(App->GetRecentFileList()->GetFiles(), before);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    auto* view = dynamic_cast<CReportView*>(doc->GetViews()[0]);
    ASSERT_NE(view, nullptr);
    auto* peer = dynamic_cast<HeadlessHtmlViewPeer*>(view->GetPeer());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->m_location, CString(path.string()));

    // The browser commands of the menu reach the view's browser, Copy and Select All.
    const std::pair<UINT, IHtmlViewPeer::Command> commands[] = {
        {ID_DUPLICATE, IHtmlViewPeer::Command::Copy},
        {ID_EDIT_SELECT_ALL, IHtmlViewPeer::Command::SelectAll},
        {ID_SAVE, IHtmlViewPeer::Command::Save},
        {ID_SAVEAS, IHtmlViewPeer::Command::SaveAs},
        {ID_FILE_PRINT, IHtmlViewPeer::Command::Print},
        {ID_FILE_PRINT_PREVIEW, IHtmlViewPeer::Command::PrintPreview},
        {ID_PRINTSETUP, IHtmlViewPeer::Command::PageSetup},
    };
    for (const auto& [id, command] : commands) {
        // Emptied for each id, so a size of 1 means that this command reached the browser exactly
        // once.
        peer->m_commands.clear();
        Command(id);
        ASSERT_EQ(peer->m_commands.size(), 1u) << id;
        EXPECT_EQ(peer->m_commands[0], command) << id;
    }
    // Back and forward have counters of their own in the peer instead of entries in m_commands.
    Command(ID_REPORT_GO_BACK);
    Command(ID_REPORT_GO_FORWARD);
    EXPECT_EQ(peer->m_backCount, 1);
    EXPECT_EQ(peer->m_forwardCount, 1);
    EXPECT_EQ(App->GetRecentFileList()->GetFiles(), before);
}

TEST_F(ReportWindow, WindowCloseClosesOnlyTheReportAndCloseAllClosesEverything)
{
    ASSERT_EQ(OpenModels(), 1u);
    ASSERT_NE(OpenReport(WriteReport("a.htm")), nullptr);
    Command(ID_WINDOWCLOSE);  // the report window is the active one
    EXPECT_EQ(OpenReports(), 0u);
    EXPECT_EQ(OpenModels(), 1u);

    // With the model from SetUp this makes two, so the command below has two windows of each kind
    // to close.
    App->OnFileNew();
    ASSERT_NE(OpenReport(WriteReport("b.htm")), nullptr);
    ASSERT_NE(OpenReport(WriteReport("c.htm")), nullptr);
    ASSERT_EQ(OpenModels(), 2u);
    Command(ID_WINDOWCLOSEALL);
    EXPECT_EQ(OpenReports(), 0u);
    EXPECT_EQ(OpenModels(), 0u);
}

TEST_F(ReportWindow, ClosingAModelClosesItsOwnReportOnly)
{
    auto* model = dynamic_cast<CMainDoc*>(App->GetDocTemplates()[0]->GetDocuments().at(0));
    ASSERT_NE(model, nullptr);
    // This path ties a report to its model: the model's base path with .htm added. The other
    // report lies in the sandbox's reports folder and has no such tie.
    const fs::path own = model->ModelBasePath + ".htm";
    fs::create_directories(own.parent_path());
    std::ofstream(own) << "<html><body>own</body></html>";
    ASSERT_NE(OpenReport(own), nullptr);
    ASSERT_NE(OpenReport(WriteReport("other.htm")), nullptr);
    // The model pointer is not used again after this call.
    model->OnCloseDocument();
    ASSERT_EQ(OpenReports(), 1u);
    // WriteReport is called again just for its path; it rewrites the same file with the same text.
    EXPECT_EQ(App->ReportTemplate->GetDocuments()[0]->GetPathName(), CString(WriteReport("other.htm").string()));
}

}  // namespace
