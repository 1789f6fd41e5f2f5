// The one input road on the headless window system: keys go to the window with the focus,
// through PreTranslateMessage of it and its parents (a dialog bar's own rules, the frame's
// accelerators), then its handlers and the control's own editing; disabled commands never run.

#include <gtest/gtest.h>

#include "framework/core/Controls.h"
#include "framework/core/WndInput.h"
#include "tests/framework_core/TestSupport.h"

namespace {

enum : UINT {
  kNew = 33179,  // Save All: the frame's own
  kRunLine = 33200,
  kUnselect = 32828,
  kStatic = 32783,  // disabled while nothing is solved
  kMaterials = 32816,
  kNodes = 32790,
  kDuplicate = 57634,  // the view's, greyed by the frame until solved
  kCombo = 33464,
  kBar = 33197,
  kEdit = 1000,
  kList = 1008,
};

class InputMain : public CMDIFrameWnd {
 public:
  const CommandMap& GetCommandMap() const override {
    static const CommandMap map(CMDIFrameWnd::GetCommandMap(), {
        HandleCommand(kNew, &InputMain::OnNew),
        HandleCommand(kRunLine, &InputMain::OnRunLine),
        HandleCommand(kStatic, &InputMain::OnStatic),
        HandleUpdate(kStatic, &InputMain::OnUpdateStatic),
        HandleCommand(kMaterials, &InputMain::OnMaterials),
        HandleCommand(kNodes, &InputMain::OnStatic),
        HandleUpdate(kNodes, &InputMain::OnUpdateStatic),
        HandleUpdate(kDuplicate, &InputMain::OnUpdateStatic),
    });
    return map;
  }
  BOOL OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo) override {
    chosen.push_back({static_cast<int>(id), static_cast<int>(code), combo.GetCurSel()});
    return TRUE;
  }
  void OnNew() { ran.push_back(kNew); }
  void OnRunLine() { ran.push_back(kRunLine); }
  void OnStatic() { ran.push_back(kStatic); }
  void OnMaterials() { ran.push_back(kMaterials); }
  void OnUpdateStatic(CCmdUI* ui) { ui->Enable(solved); }

  std::vector<UINT> ran;
  std::vector<std::array<int, 3>> chosen;
  bool solved = false;
};

// A view that logs its keys and chooses a cursor by its mode.
class KeyView : public CView {
 public:
  const CommandMap& GetCommandMap() const override {
    static const CommandMap map(CView::GetCommandMap(), {HandleCommand(kDuplicate, &KeyView::OnDuplicate)});
    return map;
  }
  void OnDuplicate() { duplicated++; }
  int duplicated = 0;
  void OnDraw(CDC*) override {}
  void OnKeyDown(UINT ch, UINT, UINT) override { keys.push_back(ch); }
  void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
  BOOL OnSetCursor(CWnd*, UINT hitTest, UINT) override {
    if (hitTest != HTCLIENT || mode == 0) return CView::OnSetCursor(nullptr, hitTest, 0);
    ::SetCursor(LoadCursor(1209));
    return TRUE;
  }
  std::vector<UINT> keys;
  std::vector<UINT> chars;
  int mode = 0;
};

// A dialog bar of the test's own: a history list over a one-line edit, with the key rules a
// command line has (Enter runs the line, Esc goes to the active view).
class LineBar : public CDockPane {
 public:
  BOOL CreateIn(CMDIFrameWnd* frame) {
    if (!Create(frame, kBar, "Command Window", Side::Bottom, "")) return FALSE;
    return list.Create(0, CRect{10, 3, 300, 40}, this, kList) && edit.Create(0, CRect{10, 40, 300, 60}, this, kEdit);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetParent());
    CView* view = frame && frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveView() : nullptr;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      frame->SendMessage(WM_COMMAND, view ? kRunLine : kNew, 0);
      return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && view) {
      view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      return TRUE;
    }
    if (msg->message == WM_CHAR && CWnd::GetFocus() != &edit) {
      edit.SetFocus();
      edit.SendMessage(WM_CHAR, msg->wParam, msg->lParam);
      return TRUE;
    }
    return FALSE;
  }
  CEdit edit;
  CListBox list;
};

class InputPath : public ::testing::Test {
 protected:
  void SetUp() override {
    auto main = std::make_unique<InputMain>();
    ASSERT_TRUE(main->LoadFrame("Main"));
    m_main = main.get();
    m_app.SetMainWnd(std::move(main));
    m_peer = dynamic_cast<HeadlessMainFramePeer*>(m_main->GetMainPeer());
    ASSERT_TRUE(m_bar.CreateIn(m_main));
    m_main->SetAccelerators({{FCONTROL, 'N', kNew}, {0, VK_F1 + 9, kStatic}});
  }
  void TearDown() override { ResetKeyStates(); }

  KeyView* OpenView() {
    m_template = std::make_unique<CDocTemplate>(
        1, "\nDoc\nDoc\n\n.x\n\n", [] { return std::make_unique<CDocument>(); },
        [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<KeyView>(); });
    CDocument* doc = m_template->OpenDocumentFile(nullptr);
    return doc ? static_cast<KeyView*>(doc->GetViews().front()) : nullptr;
  }

  TempSettingsDir m_settings;
  HeadlessDialogHost m_host;
  ScopedDialogHost m_scope{m_host};
  CWinApp m_app{"Trelvo"};
  InputMain* m_main = nullptr;
  HeadlessMainFramePeer* m_peer = nullptr;
  LineBar m_bar;
  std::unique_ptr<CDocTemplate> m_template;
};

TEST_F(InputPath, KeysInTheBarsEditEditItOrGoToTheView) {
  KeyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  m_bar.edit.SetWindowText("Command: ");
  m_bar.edit.SetFocus();
  m_peer->TypeText("ab");
  EXPECT_EQ(m_bar.edit.GetWindowText(), "Command: ab");

  // Left with the edit focused moves its caret and reaches nothing else.
  m_peer->PressKey(VK_LEFT, 0);
  int start = 0, end = 0;
  m_bar.edit.GetSel(start, end);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 10);
  EXPECT_TRUE(view->keys.empty());

  // Esc goes to the view by the bar's rule, and types nothing into the edit.
  m_peer->PressKey(VK_ESCAPE, 0);
  EXPECT_EQ(view->keys, std::vector<UINT>{VK_ESCAPE});
  EXPECT_EQ(m_bar.edit.GetWindowText(), "Command: ab");

  // A character typed while the list has the focus lands in the edit.
  m_bar.list.SetFocus();
  m_peer->TypeText("c");
  EXPECT_EQ(CWnd::GetFocus(), &m_bar.edit);
  EXPECT_EQ(m_bar.edit.GetWindowText(), "Command: acb");

  m_peer->PressKey(VK_RETURN, 0);
  EXPECT_EQ(m_main->ran, std::vector<UINT>{kRunLine});

  // Keys typed into the view reach its handlers; the frame's keys work from anywhere.
  view->SetFocus();
  m_peer->PressKey('Q', 0);
  EXPECT_EQ(view->keys.back(), UINT('Q'));
  EXPECT_EQ(view->chars, std::vector<UINT>{'q'});
  EXPECT_TRUE(m_peer->PressKey('N', FCONTROL));
  EXPECT_EQ(m_main->ran.back(), kNew);
  EXPECT_NE(view->keys.back(), UINT('N'));  // the accelerator consumed it
}

TEST_F(InputPath, ADisabledCommandNeverRuns) {
  struct Case {
    const char* how;
    std::function<void()> give;
  };
  const std::vector<Case> cases = {
      {"key", [&] { EXPECT_TRUE(m_peer->PressKey(VK_F1 + 9, 0)); }},
      {"sent", [&] { m_main->SendMessage(WM_COMMAND, kStatic, 0); }},
      {"posted", [&] { m_main->PostMessage(WM_COMMAND, kStatic, 0); m_app.PumpPending(); }},
      {"menu popup", [&] {
         m_peer->m_popupAnswers = {kStatic};
         m_main->TrackPopupMenu(CMenuItemDesc::Popup("&Context", {CMenuItemDesc::Command(kStatic, "Run")}), 0, 5, 5);
         m_app.PumpPending();
       }},
  };
  for (const Case& c : cases) {
    m_main->ran.clear();
    m_main->solved = false;
    c.give();
    EXPECT_TRUE(m_main->ran.empty()) << c.how;
    m_main->solved = true;
    m_peer->m_popupAnswers = {kStatic};
    c.give();
    EXPECT_EQ(m_main->ran, std::vector<UINT>{kStatic}) << c.how;
  }
  // A control's notification (lParam its handle) is not a command and is not probed.
  m_main->ran.clear();
  m_main->solved = false;
  m_main->SendMessage(WM_COMMAND, kStatic, reinterpret_cast<LPARAM>(m_bar.GetSafeHwnd()));
  EXPECT_EQ(m_main->ran, std::vector<UINT>{kStatic});
}

// The state a menu item shows is asked of the whole route, the active child's view first and
// the frame after; a command that route disables is dropped however it comes, also when its
// handler sits in the view and its update handler in the frame.
TEST_F(InputPath, ACommandTheFrameGreysDoesNotRunInTheActiveView) {
  KeyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  m_main->SetAccelerators({{FCONTROL, 'C', kDuplicate}});
  struct Case {
    const char* how;
    std::function<void()> give;
  };
  const std::vector<Case> cases = {
      {"key", [&] { view->SetFocus(); EXPECT_TRUE(m_peer->PressKey('C', FCONTROL)); }},
      {"sent", [&] { m_main->SendMessage(WM_COMMAND, kDuplicate, 0); }},
      {"posted", [&] { m_main->PostMessage(WM_COMMAND, kDuplicate, 0); m_app.PumpPending(); }},
  };
  for (const Case& c : cases) {
    for (bool solved : {false, true}) {
      m_main->solved = solved;
      CCmdUI menuItem(kDuplicate);
      menuItem.DoUpdate(m_main, true);
      EXPECT_EQ(menuItem.m_enabled, solved) << c.how;
      view->duplicated = 0;
      c.give();
      EXPECT_EQ(view->duplicated, solved ? 1 : 0) << c.how << " solved " << solved;
    }
  }
}

TEST_F(InputPath, AColumnOfBarButtonsSendsCommandsAsAToolbarDoes) {
  CDockPane input;
  using B = CToolBarButtonDesc;
  ASSERT_TRUE(input.Create(m_main, 33195, "Input Bar", CDockPane::Side::Right, ""));
  ASSERT_TRUE(input.CreateButtonColumn({B::Button(kMaterials, "Materials"), B::Separator(), B::Button(kNodes, "Nodes")}));
  auto* materials = dynamic_cast<CButton*>(input.GetDlgItem(kMaterials));
  auto* nodes = dynamic_cast<CButton*>(input.GetDlgItem(kNodes));
  ASSERT_TRUE(materials && nodes);
  auto& nodesPeer = dynamic_cast<HeadlessButtonPeer&>(*nodes->GetPeer());
  EXPECT_GT(nodesPeer.m_rect.top, dynamic_cast<HeadlessButtonPeer&>(*materials->GetPeer()).m_rect.bottom);

  input.ShowWindow(SW_SHOW);
  m_main->UpdateDockPaneButtons();
  EXPECT_TRUE(materials->IsWindowEnabled());
  EXPECT_FALSE(nodes->IsWindowEnabled());

  // A click through the input road: press and release on the button.
  m_app.ProcessInputMessage({materials->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0});
  m_app.ProcessInputMessage({materials->GetSafeHwnd(), WM_LBUTTONUP, 0, 0});
  EXPECT_EQ(m_main->ran, std::vector<UINT>{kMaterials});

  // Enabled at the last idle update, disabled since: the click runs nothing.
  m_main->solved = true;
  m_main->UpdateDockPaneButtons();
  m_main->solved = false;
  m_main->ran.clear();
  nodes->NotifyClicked();
  EXPECT_TRUE(m_main->ran.empty());
}

TEST_F(InputPath, CaptureCursorKeyStateAndPopups) {
  KeyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  // Capture: one holder at a time; ReleaseCapture ends it.
  EXPECT_EQ(view->SetCapture(), nullptr);
  EXPECT_EQ(CWnd::GetCapture(), view);
  EXPECT_TRUE(dynamic_cast<HeadlessWindowPeer&>(*view->GetPeer()).m_captured);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_FALSE(ReleaseCapture());

  // WM_SETCURSOR: the handler's cursor, or the default when it leaves it.
  RegisterCursor(1209, {CCursorDesc::Shape::Image, "pan.png", {8, 8}, 0, 0, {}});
  view->mode = 1;
  ::SetCursor(nullptr);
  EXPECT_EQ(view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), HTCLIENT | (WM_MOUSEMOVE << 16)), TRUE);
  ASSERT_NE(GetCursor(), nullptr);
  EXPECT_EQ(GetCursor()->imagePath, "pan.png");
  view->mode = 0;
  EXPECT_EQ(view->SendMessage(WM_SETCURSOR, 0, HTCLIENT), FALSE);
  EXPECT_EQ(LoadCursor(4711), nullptr);

  // GetKeyState follows the keys the input road delivers.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  SetKeyStateDown(VK_CONTROL, true);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  SetKeyStateDown(VK_CONTROL, false);

  // A pop-up at a point: its state asked of the owner as it opens, the choice posted there.
  const CMenuItemDesc context = CMenuItemDesc::Popup("&Context", {CMenuItemDesc::Command(kNew, "&New"),
                                                                  CMenuItemDesc::Command(kStatic, "Run")});
  auto& viewPeer = dynamic_cast<HeadlessWindowPeer&>(*view->GetPeer());
  viewPeer.m_popupAnswers = {kNew};
  EXPECT_EQ(view->TrackPopupMenu(context, TPM_RIGHTBUTTON, 100, 200, m_main), kNew);
  ASSERT_EQ(viewPeer.m_popups.size(), 1u);
  EXPECT_EQ(viewPeer.m_popups[0].at.x, 100);
  EXPECT_FALSE(viewPeer.m_popups[0].states[1].m_enabled);
  EXPECT_TRUE(m_main->ran.empty());  // posted
  m_app.PumpPending();
  EXPECT_EQ(m_main->ran, std::vector<UINT>{kNew});
  viewPeer.m_popupAnswers = {kNew};
  EXPECT_EQ(view->TrackPopupMenu(context, TPM_RETURNCMD, 0, 0, m_main), kNew);
  m_app.PumpPending();
  EXPECT_EQ(m_main->ran.size(), 1u);  // returned, not sent
}

TEST_F(InputPath, RecentFileItemsAChildsOwnMenuAndToolbarCombos) {
  m_app.LoadStdProfileSettings(10);
  CMenuDesc menu{{CMenuItemDesc::Popup("&File", CMenuItemDesc::RecentFiles())}};
  ASSERT_TRUE(m_main->SetMenuBar(menu));
  std::vector<CCmdUI> items = m_peer->OpenPopup({"&File"});
  ASSERT_EQ(items.size(), 10u);
  EXPECT_TRUE(items[0].m_visible);
  EXPECT_FALSE(items[0].m_enabled);
  EXPECT_EQ(items[0].m_text, "Recent File");
  EXPECT_FALSE(items[1].m_visible);

  m_app.AddToRecentFileList("/models/b&w.trv");
  m_app.AddToRecentFileList("/models/a.trv");
  items = m_peer->OpenPopup({"&File"});
  EXPECT_EQ(items[0].m_text, "&1 /models/a.trv");
  EXPECT_EQ(items[1].m_text, "&2 /models/b&&w.trv");
  EXPECT_TRUE(items[1].m_enabled && items[1].m_visible);
  EXPECT_FALSE(items[2].m_visible);

  // A child frame's own menu is in force while that child is active.
  KeyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  auto* child = static_cast<CMDIChildWnd*>(view->GetParentFrame());
  child->SetMenu({{CMenuItemDesc::Popup("&Report", {CMenuItemDesc::Command(32827, "Select &All")})}});
  m_main->MDIActivate(child);
  EXPECT_NE(m_peer->m_menu.FindPopup({"&Report"}), nullptr);
  child->DestroyWindow();
  EXPECT_NE(m_peer->m_menu.FindPopup({"&File"}), nullptr);

  // A toolbar combo box: filled by the frame, a choice reported to it.
  CToolBarDesc standard{33192, "Standard", CToolBarDesc::Side::Top,
                        {CToolBarButtonDesc::Button(kNew, "New", "new.svg"), CToolBarButtonDesc::ComboBox(kCombo, "Combinations", 200)}};
  ASSERT_TRUE(m_main->AddToolBar(standard));
  IComboBoxPeer* combo = m_main->FindToolBarCombo(kCombo);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(m_main->FindToolBarCombo(kNew), nullptr);
  combo->AddString("LC 1: Default");
  combo->AddString("LC 2: DL");
  dynamic_cast<HeadlessComboBoxPeer*>(combo)->Choose(1);
  ASSERT_EQ(m_main->chosen.size(), 1u);
  EXPECT_EQ(m_main->chosen[0], (std::array<int, 3>{int(kCombo), int(CBN_SELCHANGE), 1}));
}

}  // namespace
