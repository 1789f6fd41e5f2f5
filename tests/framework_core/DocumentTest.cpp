// Documents, views and templates: refresh hints, the save prompt, closing, the template that is
// kept out of the application, and the recent-file list.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/framework_core/TestSupport.h"

namespace {

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    auto main = std::make_unique<CMDIFrameWnd>();
    ASSERT_TRUE(main->LoadFrame("Main"));
    m_main = main.get();
    m_app.SetMainWnd(std::move(main));
    m_app.LoadStdProfileSettings(10);
    m_models = MakeTemplate(129, "\nModel\nModel\nModel Files (*.mdl)\n.mdl\nTest.Model\nTest Model");
    m_app.AddDocTemplate(m_models);
    m_reports.reset(MakeTemplate(131, "\nReport\nReport\n\n.htm\n\n"));
  }

  static CDocTemplate* MakeTemplate(UINT id, const char* strings) {
    return new CDocTemplate(
        id, strings, [] { return std::make_unique<LogDoc>(); },
        [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<LogView>(); });
  }

  std::filesystem::path MakeFile(const char* name) {
    const auto p = m_settings.Path() / name;
    std::ofstream(p) << "content";
    return p;
  }

  static LogView* ViewOf(CDocument* doc, size_t i = 0) { return static_cast<LogView*>(doc->GetViews().at(i)); }

  TempSettingsDir m_settings;
  HeadlessDialogHost m_host;
  ScopedDialogHost m_scope{m_host};
  CWinApp m_app{"Test App"};
  CMDIFrameWnd* m_main = nullptr;
  CDocTemplate* m_models = nullptr;
  std::unique_ptr<CDocTemplate> m_reports;
};

TEST_F(Documents, UpdateAllViewsReachesEveryViewButTheSender) {
  CDocument* doc = m_models->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(m_models->CreateNewFrame(doc), nullptr);
  ASSERT_NE(m_models->CreateNewFrame(doc), nullptr);
  ASSERT_EQ(doc->GetViews().size(), 3u);
  for (size_t i = 0; i < 3; ++i) ViewOf(doc, i)->updates.clear();

  // A 32-bit mask of -1 widens with its sign: every bit set.
  const std::int32_t mask = -1;
  CObject hintObject;
  doc->UpdateAllViews(ViewOf(doc, 1), mask, &hintObject);
  for (size_t i = 0; i < 3; ++i) {
    const auto& u = ViewOf(doc, i)->updates;
    if (i == 1) {
      EXPECT_TRUE(u.empty());
      continue;
    }
    ASSERT_EQ(u.size(), 1u) << i;
    EXPECT_EQ(u[0].sender, ViewOf(doc, 1));
    EXPECT_EQ(static_cast<std::uint64_t>(u[0].hint), ~std::uint64_t{0});
    EXPECT_EQ(u[0].object, &hintObject);
  }

  // No sender: all of them, the hint as given.
  doc->UpdateAllViews(nullptr, 0x24);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ViewOf(doc, i)->updates.back().hint, 0x24);
    EXPECT_EQ(ViewOf(doc, i)->updates.back().sender, nullptr);
  }
}

TEST_F(Documents, NewDocumentProtocolAndWindowTitles) {
  m_app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(m_models->GetDocuments().size(), 1u);
  CDocument* doc = m_models->GetDocuments().front();
  // Made, emptied, then shown: the first update comes after the document is ready.
  EXPECT_EQ(Log(), (std::vector<std::string>{"doc:new", "doc:delete-contents", "view:initial-update", "view:activate"}));
  EXPECT_EQ(doc->GetTitle(), "Model1");
  EXPECT_FALSE(doc->IsModified());

  auto* first = static_cast<CMDIChildWnd*>(ViewOf(doc)->GetParentFrame());
  EXPECT_EQ(first->GetWindowText(), "Model1");
  m_models->CreateNewFrame(doc);
  EXPECT_EQ(first->GetWindowText(), "Model1:1");
  EXPECT_EQ(ViewOf(doc, 1)->GetParentFrame()->GetWindowText(), "Model1:2");
  doc->SetTitle("Renamed");
  EXPECT_EQ(first->GetWindowText(), "Renamed:1");
}

TEST_F(Documents, SavePromptAnswers) {
  struct Case {
    const char* name;
    int answer;
    bool scriptSaveDialog;
    BOOL expected;
    bool saved;
  };
  const Case cases[] = {
      {"yes, save dialog OK", IDYES, true, TRUE, true},
      {"yes, save dialog cancelled", IDYES, false, FALSE, false},
      {"no", IDNO, false, TRUE, false},
      {"cancel", IDCANCEL, false, FALSE, false},
  };
  const CString target = (m_settings.Path() / "saved.mdl").string();
  for (const Case& c : cases) {
    auto* doc = static_cast<LogDoc*>(m_models->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    const std::string prompt = "Save changes to " + doc->GetTitle().str() + "?";
    m_host.ClearRecords();
    m_host.ExpectMessageBox(c.answer);
    if (c.scriptSaveDialog) m_host.ExpectOk("CFileDialog", {{"Paths", target}});
    EXPECT_EQ(doc->SaveModified(), c.expected) << c.name;
    EXPECT_TRUE(m_host.ScriptDone()) << c.name;
    m_host.ClearScript();
    ASSERT_FALSE(m_host.Records().empty());
    EXPECT_EQ(m_host.Records()[0].name, prompt) << c.name;
    EXPECT_EQ(m_host.Records()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(doc->savedTo == target, c.saved) << c.name;
    if (c.saved) {
      EXPECT_EQ(doc->GetPathName(), target);
      EXPECT_EQ(doc->GetTitle(), "saved.mdl");
      EXPECT_FALSE(doc->IsModified());
    }
    doc->OnCloseDocument();
  }
}

// A title that carries the modified mark, as a model window's does: the question names the
// model without it.
TEST_F(Documents, SaveQuestionLeavesTheModifiedMarkOut) {
  auto* doc = static_cast<LogDoc*>(m_models->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(TRUE);
  doc->SetTitle("_Unnamed1 *");
  m_host.ClearRecords();
  m_host.ExpectMessageBox(IDNO);
  EXPECT_TRUE(doc->SaveModified());
  ASSERT_FALSE(m_host.Records().empty());
  EXPECT_EQ(m_host.Records()[0].name, "Save changes to _Unnamed1?");
  doc->OnCloseDocument();
}

TEST_F(Documents, ClosingTheLastWindowAsksOnlyThen) {
  CDocument* doc = m_models->OpenDocumentFile(nullptr);
  m_models->CreateNewFrame(doc);
  doc->SetModifiedFlag(TRUE);
  ASSERT_EQ(m_main->GetChildFrames().size(), 2u);

  // The first of two windows closes without a question.
  m_main->GetChildFrames().front()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(m_host.Records().empty());
  ASSERT_EQ(doc->GetViews().size(), 1u);

  // The last one asks; Cancel keeps it.
  m_host.ExpectMessageBox(IDCANCEL);
  m_main->GetChildFrames().front()->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_host.Records().size(), 1u);
  ASSERT_EQ(m_models->GetDocuments().size(), 1u);

  // No: the document closes with its window.
  m_host.ExpectMessageBox(IDNO);
  m_main->GetChildFrames().front()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(m_models->GetDocuments().empty());
  EXPECT_TRUE(m_main->GetChildFrames().empty());
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
}

TEST_F(Documents, UnregisteredTemplateStaysOutOfTheApplication) {
  const auto model = MakeFile("a.mdl");
  const auto report = MakeFile("a.htm");
  CDocument* modelDoc = m_app.OpenDocumentFile(model.c_str());
  ASSERT_NE(modelDoc, nullptr);
  CDocument* reportDoc = m_reports->OpenDocumentFile(report.c_str());
  ASSERT_NE(reportDoc, nullptr);
  EXPECT_EQ(m_main->GetChildFrames().size(), 2u);

  // Opening the same model again activates it instead of opening a second copy.
  m_main->MDIActivate(m_main->GetChildFrames().back());
  EXPECT_EQ(m_app.OpenDocumentFile(model.c_str()), modelDoc);
  EXPECT_EQ(m_main->GetActiveDocument(), modelDoc);

  // The application's loops see model documents only.
  reportDoc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(m_app.SaveAllModified());
  EXPECT_TRUE(m_host.Records().empty());
  m_app.CloseAllDocuments(FALSE);
  EXPECT_TRUE(m_models->GetDocuments().empty());
  ASSERT_EQ(m_reports->GetDocuments().size(), 1u);
  EXPECT_EQ(m_main->GetChildFrames().size(), 1u);
  reportDoc->OnCloseDocument();
}

TEST_F(Documents, OpeningAMissingFileLeavesNothingOpen) {
  const auto missing = m_settings.Path() / "missing.mdl";
  EXPECT_EQ(m_app.OpenDocumentFile(missing.c_str()), nullptr);
  EXPECT_TRUE(m_models->GetDocuments().empty());
  EXPECT_TRUE(m_main->GetChildFrames().empty());
  ASSERT_EQ(m_host.Records().size(), 1u);
  EXPECT_NE(m_host.Records()[0].name.Find("missing.mdl"), -1);
  EXPECT_TRUE(m_app.GetRecentFileList()->GetFiles().empty());
}

TEST_F(Documents, RecentFileListKeepsTenNewestFirstAcrossRuns) {
  std::vector<CString> paths;
  for (int i = 0; i < 12; ++i) {
    CString name;
    name.Format("m%02d.mdl", i);
    paths.emplace_back(MakeFile(name).string());
    CDocument* doc = m_app.OpenDocumentFile(paths.back());
    ASSERT_NE(doc, nullptr);
    doc->OnCloseDocument();
  }
  // Opening an older one again moves it to the front.
  m_app.OpenDocumentFile(paths[5])->OnCloseDocument();
  // A path set without the list does not enter it.
  m_reports->OpenDocumentFile(nullptr)->SetPathName(MakeFile("r.htm").c_str(), FALSE);

  const auto expect = [&](const std::vector<CString>& files) {
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files[0], paths[5]);
    EXPECT_EQ(files[1], paths[11]);
    EXPECT_EQ(files[9], paths[2]);
  };
  expect(m_app.GetRecentFileList()->GetFiles());

  CRecentFileList again(m_app.GetRegistry(), 10);
  again.ReadList();
  expect(again.GetFiles());

  // A recent file that has gone is dropped when chosen.
  std::filesystem::remove(paths[5].str());
  m_app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(m_app.GetRecentFileList()->GetFiles()[0], paths[11]);
}

TEST_F(Documents, ViewsRepaintThroughTheirPeers) {
  CDocument* doc = m_models->OpenDocumentFile(nullptr);
  LogView* view = ViewOf(doc);
  auto* peer = dynamic_cast<HeadlessWindowPeer*>(view->GetPeer());
  ASSERT_NE(peer, nullptr);
  const int painted = peer->m_paintCount;
  doc->UpdateAllViews(nullptr, 1);  // the base OnUpdate invalidates
  EXPECT_TRUE(peer->m_invalid);
  view->UpdateWindow();
  EXPECT_EQ(peer->m_paintCount, painted + 1);
  view->UpdateWindow();  // nothing pending: no second paint
  EXPECT_EQ(peer->m_paintCount, painted + 1);
}

class ReportView : public CHtmlView {
 public:
  void OnInitialUpdate() override { Navigate2(GetDocument()->GetPathName()); }
};

TEST_F(Documents, HtmlViewNavigatesThroughItsPeer) {
  CDocTemplate reports(131, "\nReport\nReport\n\n.htm\n\n", [] { return std::make_unique<CDocument>(); },
                       [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<ReportView>(); });
  const auto file = MakeFile("r.htm");
  CDocument* doc = reports.OpenDocumentFile(file.c_str());
  ASSERT_NE(doc, nullptr);
  auto* view = static_cast<ReportView*>(doc->GetViews().front());
  auto* peer = dynamic_cast<HeadlessHtmlViewPeer*>(view->GetPeer());
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->m_location, file.string());
  view->ExecWB(IHtmlViewPeer::Command::SelectAll);
  view->GoBack();
  EXPECT_EQ(peer->m_commands, std::vector<IHtmlViewPeer::Command>{IHtmlViewPeer::Command::SelectAll});
  EXPECT_EQ(peer->m_backCount, 1);
}

TEST_F(Documents, MainFrameCloseSavesClosesAndQuits) {
  auto* doc = static_cast<LogDoc*>(m_models->OpenDocumentFile(nullptr));
  doc->SetModifiedFlag(TRUE);
  m_host.ExpectMessageBox(IDCANCEL);
  m_main->SendMessage(WM_CLOSE);
  EXPECT_TRUE(m_main->IsWindowVisible() || m_main->GetPeer());  // still there
  EXPECT_TRUE(m_app.PumpPending());

  m_host.ExpectMessageBox(IDNO);
  m_app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(m_models->GetDocuments().empty());
  EXPECT_EQ(m_main->GetPeer(), nullptr);
  EXPECT_FALSE(m_app.PumpPending());  // the quit message ends the loop
  EXPECT_EQ(m_app.GetExitCode(), 0);
}

}  // namespace
