// The application object: start-up and exit, the message loop, input offered to the
// application first, the command line, and the main frame's status and docking panes.

#include <gtest/gtest.h>

#include "tests/framework_core/TestSupport.h"

#include <array>

namespace {
// Each coordinate is narrowed to WORD first, so a negative x keeps its 16-bit pattern and cannot
// spill sign bits into the y half: (-5, 7) packs to 0x0007FFFB. The 32-bit unsigned step keeps a
// negative y from being sign-extended when LPARAM is wider.
LPARAM PackPointForTest(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
}
}  // namespace

namespace {

// Writes its start and end to the shared Log(), so a test that checks the order clears the log
// first. The public fields steer one run and must be set before WinMain or the input call that
// reads them.
class LoopApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    Log().push_back("init");
    if (!startUp) return FALSE;
    auto main = std::make_unique<CMDIFrameWnd>();
    if (!main->LoadFrame("Main")) return FALSE;
    // Ownership moves to the application here; OnIdle later reaches the frame through m_pMainWnd,
    // so this must happen before the loop starts.
    SetMainWnd(std::move(main));
    return TRUE;
  }
  int ExitInstance() override {
    Log().push_back("exit");
    // Zero means "not set" and falls through to the base result, so only a nonzero exitCode
    // overrides it.
    return exitCode ? exitCode : CWinApp::ExitInstance();
  }
  BOOL OnIdle(long count) override {
    if (++idleCalls == 1) m_pMainWnd->PostMessage(WM_CLOSE);  // the loop runs it, then ends
    // Asks for further idle steps at counts 0 and 1. A test that sees one idle call therefore
    // knows the posted close cut the sequence short.
    return count < 2;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && swallowKeys) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
  }
  bool startUp = true;
  bool swallowKeys = false;
  int exitCode = 0;
  int idleCalls = 0;
};

// ExitInstance runs even though InitInstance returned FALSE, and its -2 becomes the result of
// WinMain. No main window exists on this path.
TEST(App, FailedStartUpEndsThroughExitInstance) {
  TempSettingsDir settings;
  Log().clear();
  LoopApp app;
  app.startUp = false;
  app.exitCode = -2;
  char prog[] = "trelvo";
  char* argv[] = {prog};
  EXPECT_EQ(app.WinMain(1, argv), -2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init", "exit"}));
}

TEST(App, LoopRunsUntilTheMainWindowCloses) {
  TempSettingsDir settings;
  Log().clear();
  LoopApp app;
  char prog[] = "trelvo";
  char* argv[] = {prog};
  EXPECT_EQ(app.WinMain(1, argv), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init", "exit"}));
  EXPECT_EQ(app.idleCalls, 1);  // the posted close ended the idle steps
}

// keys records only what gets past both PreTranslateMessage stages. The override here looks at
// wParam alone, so it claims any message that carries VK_ESCAPE there, whatever its type.
class KeyView : public CWnd {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
    return 1;
  }
  BOOL PreTranslateMessage(MSG* msg) override { return msg->wParam == VK_ESCAPE; }
  std::vector<UINT> keys;
};

TEST(App, InputIsOfferedToTheApplicationAndTheWindowsFirst) {
  TempSettingsDir settings;
  LoopApp app;
  KeyView view;
  // All three calls return TRUE whether the key was delivered or swallowed, so the return value
  // cannot tell these apart. The final check on keys does: only 'A' reached OnMessage.
  EXPECT_TRUE(app.ProcessInputMessage({view.GetSafeHwnd(), WM_KEYDOWN, 'A', 0}));
  EXPECT_TRUE(app.ProcessInputMessage({view.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0}));  // the window's own
  app.swallowKeys = true;  // a splash takes the first key
  EXPECT_TRUE(app.ProcessInputMessage({view.GetSafeHwnd(), WM_KEYDOWN, 'B', 0}));
  EXPECT_EQ(view.keys, std::vector<UINT>{'A'});
}

TEST(App, CommandLineNamesTheShellCommand) {
  TempSettingsDir settings;
  struct Case {
    std::vector<std::string> args;
    CCommandLineInfo::ShellCommand command;
    BOOL splash;
    const char* file;
  };
  // Flags are taken with either prefix and in any letter case, and /nologo changes the splash
  // without changing the command. A bare file name means open, and no arguments at all means a new
  // file.
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, TRUE, ""},
      {{"/nologo"}, CCommandLineInfo::FileNew, FALSE, ""},
      {{"model.trv"}, CCommandLineInfo::FileOpen, TRUE, "model.trv"},
      {{"-NoLogo", "model.trv"}, CCommandLineInfo::FileOpen, FALSE, "model.trv"},
      {{"/p", "model.trv"}, CCommandLineInfo::FilePrint, TRUE, "model.trv"},
  };
  for (const Case& c : cases) {
    CWinApp app("Trelvo");
    std::vector<std::string> storage = {"trelvo"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of storage, so storage must be complete before this loop
    // and must outlive the application's use of argv.
    for (auto& s : storage) argv.push_back(s.data());
    app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << storage.size();
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    EXPECT_EQ(info.m_strFileName, c.file);
    // The program name is not counted: storage holds one entry more than GetArguments() returns.
    EXPECT_EQ(app.GetArguments().size(), c.args.size());
  }

  // An absolute path is a file, not a flag; opening it fails cleanly when it is missing.
  CWinApp app("Trelvo");
  char prog[] = "trelvo";
  std::string path = (settings.Path() / "missing.trv").string();
  char* argv[] = {prog, path.data()};
  app.SetCommandLine(2, argv);
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_FALSE(app.ProcessShellCommand(info));
}

TEST(App, StatusPanesAndDockPanesReachTheirPeers) {
  TempSettingsDir settings;
  CWinApp app("Trelvo");
  CMDIFrameWnd main;
  ASSERT_TRUE(main.LoadFrame("Trelvo (64-bit)"));
  CStatusBar status;
  ASSERT_TRUE(status.Create(&main));
  // Five panes make 0 to 4 the valid indexes, which is why text for pane 5 is refused below.
  status.SetPanes({{220, true, true}, {210}, {190}, {190}, {70}});
  EXPECT_TRUE(status.SetPaneText(4, "Not Solved"));
  EXPECT_FALSE(status.SetPaneText(5, "no such pane"));
  // Looks behind the status bar at its headless peer, to prove that panes and texts were passed on
  // and not merely remembered by CStatusBar.
  auto* peer = dynamic_cast<HeadlessStatusBarPeer*>(status.GetPeer());
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->m_panes.size(), 5u);
  EXPECT_TRUE(peer->m_panes[0].stretch);
  EXPECT_EQ(peer->m_texts[4], "Not Solved");
  EXPECT_EQ(status.GetPaneText(4), "Not Solved");

  CDockPane bar;
  ASSERT_TRUE(bar.Create(&main, 33197, "Command Window", CDockPane::Side::Bottom, "CommandBar"));
  bar.ShowPane(TRUE);
  EXPECT_TRUE(bar.IsVisible());
  bar.ShowPane(FALSE);
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_EQ(bar.GetWindowText(), "Command Window");
  EXPECT_EQ(bar.GetPaneKind(), "CommandBar");
}

}  // namespace

#include "framework/core/Clipboard.h"

namespace {

TEST(App, ClipboardKeepsTextOrGoesThroughTheHandler) {
  ASSERT_TRUE(SetClipboardText("line 1\r\nline 2\r\n"));
  EXPECT_EQ(GetClipboardText(), "line 1\r\nline 2\r\n");
  CString desktop;
  // The handler captures desktop by reference, so it must be replaced before this test returns.
  SetClipboardHandler({[&](const CString& t) { desktop = t; return true; }, [&] { return desktop; }});
  EXPECT_TRUE(SetClipboardText("x"));
  EXPECT_EQ(desktop, "x");
  SetClipboardHandler({[](const CString&) { return false; }, [] { return CString(); }});
  EXPECT_FALSE(SetClipboardText("y"));  // unavailable: reported, nothing changes
  // An empty handler brings back the built-in text store. It still holds the two lines from the
  // start, so neither the handled "x" nor the refused "y" touched it.
  SetClipboardHandler({});
  EXPECT_EQ(GetClipboardText(), "line 1\r\nline 2\r\n");
}

}  // namespace

namespace {

// Key and wheel messages arrive through their typed handlers; others collects what reaches
// OnMessage instead, which answers 0 without calling the base class.
class InputView : public CView {
 public:
  void OnKeyDown(UINT ch, UINT, UINT) override {
    keys.push_back(ch);
    // Sent rather than posted, so the whole close runs while this handler is still on the stack.
    // The key is recorded beforehand for that reason.
    if (ch == VK_ESCAPE) GetParentFrame()->SendMessage(WM_CLOSE);  // closes its own window
  }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override {
    wheel = {delta, point.x, point.y, static_cast<int>(flags)};
    return TRUE;
  }
  LRESULT OnMessage(UINT message, WPARAM, LPARAM) override {
    others.push_back(message);
    return 0;
  }
  std::vector<UINT> keys;
  std::vector<UINT> others;
  std::array<int, 4> wheel{};
};

TEST(App, InputReachesItsHandlersAndAHandlerMayCloseItsWindow) {
  TempSettingsDir settings;
  HeadlessDialogHost host;
  ScopedDialogHost scope(host);
  CWinApp app("Input");
  auto main = std::make_unique<CMDIFrameWnd>();
  ASSERT_TRUE(main->LoadFrame("Main"));
  CMDIFrameWnd* frame = main.get();
  app.SetMainWnd(std::move(main));
  CDocTemplate tmpl(1, "\nDoc\nDoc\n\n.x\n\n", [] { return std::make_unique<CDocument>(); },
                    [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<InputView>(); });
  // A null path asks for a new, empty document, which brings its child frame and InputView with
  // it.
  CDocument* doc = tmpl.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  auto* view = static_cast<InputView*>(doc->GetViews().front());
  // Kept because the view is gone after Esc; the handle can still be looked up then, the pointer
  // cannot be used.
  const HWND hwnd = view->GetSafeHwnd();

  // OnKeyDown returns nothing, so the 1 comes from the dispatch and marks the message as handled.
  // The mouse move below gets the 0 of OnMessage.
  EXPECT_EQ(view->SendMessage(WM_KEYDOWN, 'A', 1), 1);
  view->others.clear();  // WM_SETFOCUS when the view took the focus
  EXPECT_EQ(view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, PackPointForTest(-5, 7)), 0);  // left to the base
  EXPECT_EQ(view->others, std::vector<UINT>{WM_MOUSEMOVE});
  // The wheel step sits in the high word as a signed 16-bit value: -120 becomes 0xFF88, which the
  // handler must read back as a negative short. The key flags fill the low word.
  const WPARAM wheelParam = (static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16) | MK_CONTROL;
  EXPECT_EQ(view->SendMessage(WM_MOUSEWHEEL, wheelParam, PackPointForTest(300, 200)), 1);
  EXPECT_EQ(view->wheel, (std::array<int, 4>{-120, 300, 200, static_cast<int>(MK_CONTROL)}));

  // Esc closes the window from inside the key handler; the objects live until the send ends.
  view->PostMessage(WM_KEYDOWN, 'B', 0);  // queued for a window that will be gone
  // Handed over directly, so Esc overtakes the 'B' still in the queue. From here on view dangles
  // and only hwnd may be used.
  EXPECT_TRUE(app.ProcessInputMessage({hwnd, WM_KEYDOWN, VK_ESCAPE, 0}));
  EXPECT_TRUE(frame->GetChildFrames().empty());
  EXPECT_TRUE(tmpl.GetDocuments().empty());
  EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
  EXPECT_TRUE(app.PumpPending());  // the queued key is dropped
}

}  // namespace

#include <fstream>

#include "framework/core/Timers.h"

namespace {

// The start-up picture's protocol: shown over the frame, gone after its timer or at the first
// key, never shown without its image.
class Splash : public CImageWnd {
 public:
  // Set by the constructor and cleared by the destructor, so it says that a splash object exists,
  // not that it is visible. It can follow only one splash at a time.
  static inline Splash* current = nullptr;
  Splash() { current = this; }
  ~Splash() override { current = nullptr; }
  void OnTimer(UINT_PTR) override { DestroyWindow(); }
  // The object frees itself once its window is destroyed, so it must come from new, and no pointer
  // to it may be used after DestroyWindow.
  void PostNcDestroy() override { delete this; }
};

class SplashApp : public CWinApp {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (Splash::current && msg->message == WM_KEYDOWN) {
      Splash::current->DestroyWindow();
      return TRUE;  // the first key only removes the splash
    }
    return CWinApp::PreTranslateMessage(msg);
  }
};

TEST(App, SplashGoesByItsTimerOrTheFirstKeyAndNeedsItsImage) {
  TempSettingsDir settings;
  ManualTimerClock clock;
  // Installed before any SetTimer, so that time moves only through Advance. The clock is a local,
  // hence the reset to nullptr at the end of the test.
  SetTimerClock(&clock);
  SplashApp app;
  auto main = std::make_unique<CMDIFrameWnd>();
  ASSERT_TRUE(main->LoadFrame("Main"));
  CMDIFrameWnd* frame = main.get();
  app.SetMainWnd(std::move(main));
  const auto image = settings.Path() / "splash.bmp";

  auto* missing = new Splash;
  EXPECT_FALSE(missing->Create(image.string(), frame));  // no image, no splash
  // Without a window PostNcDestroy never runs, so the failed splash has to be deleted by hand.
  delete missing;

  std::ofstream(image) << "BM";
  auto* byTimer = new Splash;
  ASSERT_TRUE(byTimer->Create(image.string(), frame));
  EXPECT_TRUE(byTimer->IsWindowVisible());
  byTimer->SetTimer(1, 3500);
  // One millisecond short of the 3500 set above, so the splash must survive this pump; the next
  // single millisecond makes the timer due.
  clock.Advance(std::chrono::milliseconds(3499));
  app.PumpPending();
  EXPECT_NE(Splash::current, nullptr);
  clock.Advance(std::chrono::milliseconds(1));
  app.PumpPending();
  EXPECT_EQ(Splash::current, nullptr);

  auto* byKey = new Splash;
  ASSERT_TRUE(byKey->Create(image.string(), frame));
  byKey->SetTimer(1, 3500);
  // The key is addressed to the frame, not the splash: the application's PreTranslateMessage
  // catches it whichever window it was meant for.
  EXPECT_TRUE(app.ProcessInputMessage({frame->GetSafeHwnd(), WM_KEYDOWN, 'A', 0}));
  EXPECT_EQ(Splash::current, nullptr);
  // Destroying the window early must also cancel its 3500 ms timer, or it would stay pending for a
  // deleted object.
  EXPECT_EQ(TimeToNextTimer(), std::nullopt);
  SetTimerClock(nullptr);
}

TEST(App, DroppedFilesOpenWhenTheFrameAcceptsThem) {
  TempSettingsDir settings;
  HeadlessDialogHost host;
  ScopedDialogHost scope(host);
  CWinApp app("Drop");
  auto main = std::make_unique<CMDIFrameWnd>();
  ASSERT_TRUE(main->LoadFrame("Main"));
  CMDIFrameWnd* frame = main.get();
  app.SetMainWnd(std::move(main));
  auto* tmpl = new CDocTemplate(1, "\nDoc\nDoc\n\n.mdl\n\n", [] { return std::make_unique<CDocument>(); },
                                [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<CView>(); });
  app.AddDocTemplate(tmpl);
  const auto file = settings.Path() / "dropped.mdl";
  std::ofstream(file) << "x";
  // The frame has not called DragAcceptFiles yet, so this drop must open nothing. The same call is
  // repeated afterwards to show that acceptance is the only difference.
  frame->OnDropFiles({file.string()});
  EXPECT_TRUE(tmpl->GetDocuments().empty());
  frame->DragAcceptFiles();
  frame->OnDropFiles({file.string()});
  ASSERT_EQ(tmpl->GetDocuments().size(), 1u);
  EXPECT_EQ(tmpl->GetDocuments()[0]->GetPathName(), file.string());
}

}  // namespace

namespace {

TEST(App, WindowDeletedByItsOwnInputHandlerIsNotTouchedAgain) {
  struct SelfDeleting : CWnd {
    void OnKeyDown(UINT, UINT, UINT) override { delete this; }
  };
  auto* w = new SelfDeleting;
  // The handler deletes w during the send, so the 1 must be produced without reading the object
  // again, and the test neither uses nor deletes w afterwards.
  EXPECT_EQ(w->SendMessage(WM_KEYDOWN, 'X', 0), 1);  // ASan would see a late read
}

}  // namespace
