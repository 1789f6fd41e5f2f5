// Dialogs and message boxes through the headless host: scripted OK and Cancel, scripts that do
// not fit, and message boxes that never block.

#include <algorithm>

#include <gtest/gtest.h>

#include "framework/core/Dialog.h"
#include "tests/framework_core/TestSupport.h"

namespace {

struct LoadRow {
  int id = 0;
  double magnitude = 0;
  CString name;
};

class CLoadDlg : public CDialog {
 public:
  int Count = 3;
  double Factor = 1.5;
  CString Title = "Dead";
  int Active = 1;
  bool Envelope = false;
  int Direction = 0;
  std::vector<LoadRow> Rows{{1, 10.0, "a"}, {2, 20.0, "b"}};
  bool refuse = false;

  void DescribeFields(DialogForm& form) override {
    form.AddInteger("Count", "Count", Count, 0, 100);
    form.AddReal("Factor", "Factor", Factor);
    form.AddText("Title", "Title", Title);
    form.AddCheck("Active", "Active", Active);
    form.AddCheck("Envelope", "Envelope", Envelope);
    form.AddChoice("Direction", "Direction", Direction, {"X", "Y", "Z"});
    form.AddTable("Rows", "Loads", Rows)
        .Column("Id", "Id", &LoadRow::id)
        .Column("Magnitude", "Magnitude", &LoadRow::magnitude)
        .Column("Name", "Name", &LoadRow::name);
  }
  bool OnAccept(CString* reason) override {
    if (refuse && reason) *reason = "count too small";
    return !refuse;
  }
};

class COtherDlg : public CDialog {};

class Dialogs : public ::testing::Test {
 protected:
  HeadlessDialogHost m_host;
  ScopedDialogHost m_scope{m_host};
};

TEST_F(Dialogs, ScriptedOkEditsTheMembers) {
  m_host.ExpectOk("CLoadDlg", {{"Count", "7"},
                               {"Factor", "-2.25"},
                               {"Title", "Wind \xC3\xA4"},
                               {"Active", "0"},
                               {"Envelope", "true"},
                               {"Direction", "z"},
                               {"Rows.rows", "3"},
                               {"Rows[2].Id", "9"},
                               {"Rows[0].Magnitude", "1e3"},
                               {"Rows[2].Name", "new"}});
  CLoadDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.Count, 7);
  EXPECT_DOUBLE_EQ(dlg.Factor, -2.25);
  EXPECT_EQ(dlg.Title, "Wind \xC3\xA4");
  EXPECT_EQ(dlg.Active, 0);
  EXPECT_TRUE(dlg.Envelope);
  EXPECT_EQ(dlg.Direction, 2);
  ASSERT_EQ(dlg.Rows.size(), 3u);
  EXPECT_DOUBLE_EQ(dlg.Rows[0].magnitude, 1000.0);
  EXPECT_EQ(dlg.Rows[2].id, 9);
  EXPECT_EQ(dlg.Rows[2].name, "new");
  EXPECT_TRUE(m_host.ScriptDone());
  ASSERT_EQ(m_host.Records().size(), 1u);
  EXPECT_EQ(m_host.Records()[0].name, "CLoadDlg");
  EXPECT_EQ(m_host.Records()[0].result, IDOK);
}

TEST_F(Dialogs, CancelAndNoScriptLeaveTheMembers) {
  CLoadDlg dlg;
  m_host.ExpectCancel("CLoadDlg");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no script: Cancel, recorded
  EXPECT_EQ(dlg.Count, 3);
  EXPECT_EQ(dlg.Rows.size(), 2u);
  ASSERT_EQ(m_host.Records().size(), 2u);
  EXPECT_EQ(m_host.Records()[1].name, "CLoadDlg");
  EXPECT_EQ(m_host.Records()[1].result, IDCANCEL);
}

TEST_F(Dialogs, ScriptsThatDoNotFitAreClearErrors) {
  struct Case {
    const char* name;
    const char* dialogClass;
    HeadlessDialogHost::Values values;
    const char* messagePart;
  };
  const Case cases[] = {
      {"other dialog", "COtherDlg", {}, "expects dialog COtherDlg, but CLoadDlg"},
      {"unknown member", "CLoadDlg", {{"Count", "5"}, {"Colour", "red"}}, "no member \"Colour\""},
      {"not a number", "CLoadDlg", {{"Factor", "abc"}}, "not a number"},
      {"out of range", "CLoadDlg", {{"Count", "101"}}, "out of range"},
      {"unknown choice", "CLoadDlg", {{"Direction", "W"}}, "not one of the choices"},
      {"row outside", "CLoadDlg", {{"Rows[5].Id", "1"}}, "outside the table"},
      {"unknown column", "CLoadDlg", {{"Rows[0].Size", "1"}}, "no column \"Size\""},
      {"table as value", "CLoadDlg", {{"Rows", "1"}}, "takes rows and cells"},
  };
  for (const Case& c : cases) {
    m_host.ClearScript();
    m_host.ExpectOk(c.dialogClass, c.values);
    CLoadDlg dlg;
    try {
      dlg.DoModal();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DialogScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
    }
    // Values applied before the bad one are undone.
    EXPECT_EQ(dlg.Count, 3) << c.name;
    EXPECT_EQ(dlg.Rows.size(), 2u) << c.name;
  }

  // A dialog refusing the values is an error too, and the members go back.
  m_host.ClearScript();
  m_host.ExpectOk("CLoadDlg", {{"Count", "1"}, {"Rows.rows", "0"}});
  CLoadDlg refusing;
  refusing.refuse = true;
  EXPECT_THROW(refusing.DoModal(), DialogScriptError);
  EXPECT_EQ(refusing.Count, 3);
  EXPECT_EQ(refusing.Rows.size(), 2u);
  EXPECT_EQ(refusing.Rows[1].name, "b");

  // A message-box answer at the head of the script does not fit a dialog.
  m_host.ClearScript();
  m_host.ExpectMessageBox(IDYES);
  CLoadDlg dlg;
  EXPECT_THROW(dlg.DoModal(), DialogScriptError);
}

TEST_F(Dialogs, MessageBoxesAnswerWithTheirDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(m_host.MessageBox("text", "caption", c.type), c.answer) << c.type;
}

TEST_F(Dialogs, BatchMessageBoxGoesToStandardErrorWithoutBlocking) {
  TempSettingsDir settings;
  CWinApp app("Trelvo (64-bit)");
  m_host.SetEchoToStderr(true);
  testing::internal::CaptureStderr();
  const int answer = AfxMessageBox("Error opening the file /x/y.pdf.", MB_YESNO | MB_DEFBUTTON2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(err, "Error opening the file /x/y.pdf.\n");
  ASSERT_EQ(m_host.Records().size(), 1u);
  EXPECT_EQ(m_host.Records()[0].caption, "Trelvo (64-bit)");
  EXPECT_EQ(m_host.Records()[0].type, MB_YESNO | MB_DEFBUTTON2);

  // A scripted answer is taken by the next message box only.
  m_host.SetEchoToStderr(false);
  m_host.ExpectMessageBox(IDCANCEL);
  EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL), IDYES);
}

TEST(BatchHost, EveryMessageBoxGoesToStandardError) {
  DialogHost::UseBatchHost();
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("No static analysis results", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No static analysis results\n");
}

TEST_F(Dialogs, FileDialogsAreScriptedLikeOthers) {
  m_host.ExpectOk("CFileDialog", {{"Paths", "/data/a.trv\n/data/b.trv"}});
  CFileDialog open(TRUE, "trv", "*.trv", OFN_ALLOWMULTISELECT, "Trelvo Files (*.trv)|*.trv|All Files (*.*)|*.*||");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPaths(), (std::vector<CString>{"/data/a.trv", "/data/b.trv"}));
  EXPECT_EQ(open.GetPathName(), "/data/a.trv");
  EXPECT_EQ(open.GetFolderPath(), "/data");

  m_host.ExpectOk("CFolderPickerDialog", {{"Paths", "/data/models"}});
  CFolderPickerDialog folder("/data");
  ASSERT_EQ(folder.DoModal(), IDOK);
  EXPECT_EQ(folder.GetFolderPath(), "/data/models");
}

TEST_F(Dialogs, ModelessDialogIsCreatedOnceAndShown) {
  CLoadDlg dlg;
  EXPECT_FALSE(dlg.IsCreated());
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(dlg.Create());
  dlg.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.ShowWindow(SW_HIDE);
  EXPECT_FALSE(dlg.IsWindowVisible());
  ASSERT_EQ(m_host.Records().size(), 1u);
  EXPECT_EQ(m_host.Records()[0].kind, HeadlessDialogHost::Record::Kind::Modeless);
}

}  // namespace

namespace {

struct SupportRow {
  int id = 0;
  int node = 0;
  int fixed = 0;
  bool selected = false;
};

// A table whose ids the program assigns, a column shown only, and optionally selected rows only.
class CSupportDlg : public CDialog {
 public:
  std::vector<SupportRow> Rows{{1, 10, 0, false}, {2, 20, 1, true}, {5, 30, 0, true}};
  bool SelectedOnly = false;
  CLiveList Messages;
  int Percent = 0;

  void DescribeFields(DialogForm& form) override {
    auto table = form.AddTable("Supports", "Supports", Rows)
                     .Column("Id", "Id", &SupportRow::id)
                     .ReadOnly()
                     .Column("Node", "Node", &SupportRow::node)
                     .Column("Fixed", "Fixed", &SupportRow::fixed, DialogField::Kind::Check)
                     .OnNewRow([](DialogTableRows& rows, size_t row) {
                       int largest = 0;
                       for (size_t r = 0; r < rows.RowCount(); ++r) {
                         int id = 0;
                         if (DialogParseInt(rows.Cell(r, "Id"), id)) largest = std::max(largest, id);
                       }
                       rows.SetCell(row, "Id", DialogValueText(largest + 1));
                     });
    if (SelectedOnly) table.ShowOnly([](const SupportRow& r) { return r.selected; });
    form.AddList("Messages", "", Messages);
    form.AddProgress("Percent", "", Percent);
  }
};

}  // namespace

TEST_F(Dialogs, ScriptedTablesKeepTheFormsRules) {
  // New rows get their ids from the program; rows are counted as the form shows them.
  m_host.ExpectOk("CSupportDlg", {{"Supports.rows", "5"}, {"Supports[3].Node", "40"}});
  CSupportDlg grown;
  ASSERT_EQ(grown.DoModal(), IDOK);
  ASSERT_EQ(grown.Rows.size(), 5u);
  EXPECT_EQ(grown.Rows[3].id, 6);
  EXPECT_EQ(grown.Rows[4].id, 7);
  EXPECT_EQ(grown.Rows[3].node, 40);

  CSupportDlg selected;
  selected.SelectedOnly = true;
  m_host.ExpectOk("CSupportDlg", {{"Supports[1].Node", "33"}, {"Supports[0].Fixed", "0"}});
  ASSERT_EQ(selected.DoModal(), IDOK);
  EXPECT_EQ(selected.Rows[0].node, 10);  // hidden: as it was
  EXPECT_EQ(selected.Rows[1].fixed, 0);
  EXPECT_EQ(selected.Rows[2].node, 33);

  struct Case {
    HeadlessDialogHost::Values values;
    const char* says;
  };
  const Case refused[] = {
      {{{"Supports[0].Id", "9"}}, "shown only"},
      {{{"Supports.rows", "4"}}, "fixed row count"},       // selected rows only
      {{{"Supports[2].Node", "1"}}, "outside the table"},  // two rows show
      {{{"Messages", "x"}}, "shown only"},
      {{{"Percent", "50"}}, "shown only"},
  };
  for (const Case& c : refused) {
    CSupportDlg dlg;
    dlg.SelectedOnly = true;
    m_host.ExpectOk("CSupportDlg", c.values);
    try {
      dlg.DoModal();
      ADD_FAILURE() << c.says;
    } catch (const DialogScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(dlg.Rows.size(), 3u);
    EXPECT_EQ(dlg.Rows[0].id, 1);
    m_host.ClearScript();
  }
}
