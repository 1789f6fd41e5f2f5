// The one input road on real Qt widgets: keys typed into a dialog bar's edit pass the bar's
// PreTranslateMessage (Esc to the view), the frame's accelerators and the edit's own editing;
// bar buttons, toolbar combo boxes and cursors go through core as well.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "framework/core/Controls.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/Threads.h"
#include "framework/core/WinApp.h"
#include "framework/core/WndInput.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtControls.h"
#include "framework/qt/QtWindowBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QToolBar>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

enum : UINT {
    kRunLine = 33200,
    kStatic = 32783,  // disabled while nothing is solved
    kMaterials = 32816,
    kCombo = 33464,
    kBar = 33197,
    kEdit = 1000,
    kList = 1008,
};

class KeyView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnKeyDown(UINT ch, UINT, UINT) override { Keys.push_back(ch); }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override
    {
        if (!Cross)
            return CView::OnSetCursor(wnd, hitTest, message);
        ::SetCursor(LoadStandardCursor(CCursorDesc::Shape::Cross));
        return TRUE;
    }
    std::vector<UINT> Keys;
    bool Cross = false;
};

// A bar with a history list over a command line, and the key rules of one: Enter sends the
// line's command to the frame, Esc goes to the active view.
class LineBar : public CDockPane {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(GetParent());
        CView* view = frame && frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveView() : nullptr;
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            const CString line = Edit.GetWindowText();
            frame->SendMessage(WM_COMMAND, line == "run" ? kStatic : kRunLine, 0);
            return TRUE;
        }
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && view) {
            view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            return TRUE;
        }
        return FALSE;
    }
    void OnSize(UINT type, int cx, int cy) override
    {
        if (cx > 0 && cy > 40 && Edit.GetPeer() && List.GetPeer()) {
            Edit.MoveWindow(10, cy - 33, cx - 20, 30);
            List.MoveWindow(10, 3, cx - 20, cy - 36);
        }
    }
    CEdit Edit;
    CListBox List;
};

class InputFrame : public CMDIFrameWnd {
public:
    int OnCreate() override
    {
        using B = CToolBarButtonDesc;
        SetAccelerators({{0, VK_F1 + 9, kStatic}});
        if (!AddToolBar({33192, "Standard", CToolBarDesc::Side::Top,
                         {B::Button(kStatic, "Static Analysis"), B::ComboBox(kCombo, "Combinations", 200)}}))
            return -1;
        if (!Bar.Create(this, kBar, "Command Window", CDockPane::Side::Bottom, "") ||
            !Bar.List.Create(0, CRect{}, &Bar, kList) || !Bar.Edit.Create(0, CRect{}, &Bar, kEdit))
            return -1;
        if (!Input.Create(this, 33195, "Input Bar", CDockPane::Side::Right, "") ||
            !Input.CreateButtonColumn({B::Button(kMaterials, "Materials"), B::Button(kStatic, "Static")}))
            return -1;
        return 0;
    }
    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CMDIFrameWnd::GetCommandMap(), {
            HandleCommand(kRunLine, &InputFrame::OnRunLine),
            HandleCommand(kStatic, &InputFrame::OnStatic),
            HandleUpdate(kStatic, &InputFrame::OnUpdateStatic),
            HandleCommand(kMaterials, &InputFrame::OnMaterials),
        });
        return map;
    }
    BOOL OnToolBarComboNotify(UINT id, UINT code, IComboBoxPeer& combo) override
    {
        Chosen.push_back(combo.GetCurSel());
        return TRUE;
    }
    void OnRunLine() { Ran.push_back(kRunLine); }
    void OnStatic() { Ran.push_back(kStatic); }
    void OnMaterials() { Ran.push_back(kMaterials); }
    void OnUpdateStatic(CCmdUI* ui) { ui->Enable(Solved); }

    LineBar Bar;
    CDockPane Input;
    std::vector<UINT> Ran;
    std::vector<int> Chosen;
    bool Solved = false;
};

class InputRoadGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests may have left their quit message in this thread's queue.
        MSG stale;
        while (PeekMessage(&stale)) {
        }
        SetWindowBackend(&Backend);
        App = std::make_unique<CWinApp>("InputRoad");
        auto frame = std::make_unique<InputFrame>();
        ASSERT_TRUE(frame->LoadFrame("Input"));
        Frame = frame.get();
        App->SetMainWnd(std::move(frame));
        Window = fwqt::CQtWindowBackend::MainWindowOf(Frame->GetMainPeer());
        ASSERT_NE(Window, nullptr);
        Window->resize(900, 600);
        Frame->ShowWindow(SW_SHOW);
        // The frame's keys are shortcuts of the active window; the test's own display has no other.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window, guitest::DefaultWaitMs));
        auto* docTemplate = new CDocTemplate(
            1, "\nDoc\nDoc\n\n.x\n\n", [] { return std::make_unique<CDocument>(); },
            [] { return std::make_unique<CMDIChildWnd>(); }, [] { return std::make_unique<KeyView>(); });
        App->AddDocTemplate(docTemplate);
        CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        View = static_cast<KeyView*>(doc->GetViews().front());
        guitest::WaitFor([&] { return (Edit = Window->findChild<QLineEdit*>()) != nullptr; });
        ASSERT_NE(Edit, nullptr);
    }
    void TearDown() override
    {
        App.reset();
        guitest::ProcessEvents();
        SetWindowBackend(nullptr);
        ResetKeyStates();
    }

    fwqt::CQtWindowBackend Backend;
    std::unique_ptr<CWinApp> App;
    InputFrame* Frame = nullptr;
    fwqt::CQtMainWindow* Window = nullptr;
    KeyView* View = nullptr;
    QLineEdit* Edit = nullptr;
};

TEST_F(InputRoadGui, KeysInTheBarEditItOrReachTheView)
{
    Frame->Bar.Edit.SetWindowText("Command: ");
    Frame->Bar.Edit.SetFocus();
    QTest::keyClicks(Edit, "ab");
    EXPECT_EQ(Edit->text(), QStringLiteral("Command: ab"));
    EXPECT_EQ(Frame->Bar.Edit.GetWindowText(), "Command: ab");

    // Left moves the caret and reaches neither the view nor the frame.
    QTest::keyClick(Edit, Qt::Key_Left);
    EXPECT_EQ(Edit->cursorPosition(), 10);
    EXPECT_TRUE(View->Keys.empty());
    QTest::keyClick(Edit, Qt::Key_Backspace);
    EXPECT_EQ(Edit->text(), QStringLiteral("Command: b"));

    // Esc goes to the view by the bar's rule and leaves the line alone.
    QTest::keyClick(Edit, Qt::Key_Escape);
    EXPECT_EQ(View->Keys, std::vector<UINT>{VK_ESCAPE});
    EXPECT_EQ(Edit->text(), QStringLiteral("Command: b"));

    // The frame's keys work from the edit too; a disabled command's key runs nothing.
    QTest::keyClick(Edit, Qt::Key_F10);
    EXPECT_TRUE(Frame->Ran.empty());
    Frame->Solved = true;
    QTest::keyClick(Edit, Qt::Key_F10);
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kStatic});
}

TEST_F(InputRoadGui, ADisabledCommandTypedDoesNothing)
{
    Frame->Bar.Edit.SetWindowText("");
    Frame->Bar.Edit.SetFocus();
    QTest::keyClicks(Edit, "run");
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_TRUE(Frame->Ran.empty());
    Frame->Solved = true;
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kStatic});
}

TEST_F(InputRoadGui, BarButtonsCombosAndListsWorkThroughCore)
{
    auto* dock = qobject_cast<QDockWidget*>(Window->FindPane(33195));
    ASSERT_NE(dock, nullptr);
    QList<QPushButton*> buttons = dock->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Materials"));
    EXPECT_GT(buttons[0]->width(), 50);
    // The idle update-UI sets the buttons' states.
    EXPECT_TRUE(guitest::WaitFor([&] { return buttons[0]->isEnabled() && !buttons[1]->isEnabled(); }));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kMaterials});

    // The toolbar's combo box: filled by the frame, a choice reported to it.
    IComboBoxPeer* combo = Frame->FindToolBarCombo(kCombo);
    ASSERT_NE(combo, nullptr);
    combo->AddString("LC 1: Default");
    combo->AddString("LC 2: DL");
    combo->SetDroppedWidth(300);
    auto* box = Window->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(kCombo));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), 200);
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(Frame->Chosen, std::vector<int>{1});

    // The history list: lines appended, read back, scrolled.
    for (int i = 0; i < 50; ++i)
        Frame->Bar.List.AddString(CString("line ") + CString(std::to_string(i)));
    CString text;
    EXPECT_EQ(Frame->Bar.List.GetCount(), 50);
    Frame->Bar.List.GetText(49, text);
    EXPECT_EQ(text, "line 49");
    EXPECT_GT(Frame->Bar.List.GetItemHeight(0), 0);
    Frame->Bar.List.SetTopIndex(40);
    guitest::ProcessEvents();
    EXPECT_GT(Frame->Bar.List.GetTopIndex(), 0);
}

TEST_F(InputRoadGui, CursorsPopupsAndToolbarImages)
{
    // The view chooses its cursor on WM_SETCURSOR as the mouse moves over it.
    QWidget* viewWidget = fwqt::CQtWindowBackend::ViewWidgetOf(View->GetViewPeer());
    ASSERT_NE(viewWidget, nullptr);
    const auto moveTo = [viewWidget](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, viewWidget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewWidget, &move);
    };
    View->Cross = true;
    moveTo(QPointF(20, 20));
    EXPECT_EQ(viewWidget->cursor().shape(), Qt::CrossCursor);
    View->Cross = false;
    moveTo(QPointF(30, 30));
    EXPECT_NE(viewWidget->cursor().shape(), Qt::CrossCursor);

    // A pop-up menu: items greyed as update-UI says for the owner. (Showing it grabs the
    // pointer, which GUI tests running side by side on one display cannot share.)
    const CMenuItemDesc context = CMenuItemDesc::Popup(
        "&Context", {CMenuItemDesc::Command(kMaterials, "&Materials"), CMenuItemDesc::Separator(),
                     CMenuItemDesc::Popup("&More", {CMenuItemDesc::Command(kStatic, "&Run")})});
    const std::unique_ptr<QMenu> menu = fwqt::BuildPopupMenu(context, Frame, Window);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    QMenu* more = menu->actions().at(2)->menu();
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->actions().at(0)->isEnabled());

    // A toolbar button with a picture shows it, and keeps its text as the tooltip.
    const QString image = QDir::temp().filePath(QStringLiteral("trelvo-button.png"));
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(image));
    ASSERT_TRUE(Frame->AddToolBar({33194, "Edit and Run", CToolBarDesc::Side::Left,
                                   {CToolBarButtonDesc::Button(kMaterials, "Fast V && M", CString(image.toStdString()))}}));
    auto* bar = qobject_cast<QToolBar*>(Window->FindPane(33194));
    ASSERT_NE(bar, nullptr);
    QAction* action = bar->actions().at(0);
    EXPECT_FALSE(action->icon().isNull());
    EXPECT_EQ(action->toolTip(), QStringLiteral("Fast V & M"));
    QFile::remove(image);
}

TEST_F(InputRoadGui, FilesDroppedOnTheFrameReachItWhileItAcceptsThem)
{
    struct DropFrame : InputFrame {
        void OnDropFiles(const std::vector<CString>& paths) override { Dropped = paths; }
        std::vector<CString> Dropped;
    };
    auto frame = std::make_unique<DropFrame>();
    ASSERT_TRUE(frame->LoadFrame("Drops"));
    auto* window = fwqt::CQtWindowBackend::MainWindowOf(frame->GetMainPeer());
    ASSERT_NE(window, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/models/a.trv")), QUrl(QStringLiteral("https://example.com/b.trv"))});
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        // The frame opens them from the event loop, after the drop.
        QCoreApplication::processEvents();
        return enter.isAccepted();
    };
    EXPECT_FALSE(drop());
    EXPECT_TRUE(frame->Dropped.empty());
    frame->DragAcceptFiles(TRUE);
    EXPECT_TRUE(drop());
    EXPECT_EQ(frame->Dropped, std::vector<CString>{"/models/a.trv"});  // local files only
    frame->DestroyWindow();
}

// An application whose InitInstance brings up the test frame, started as a program starts.
class InputApp : public CWinApp {
public:
    InputApp() : CWinApp("InputRoad") {}
    BOOL InitInstance() override
    {
        auto frame = std::make_unique<InputFrame>();
        if (!frame->LoadFrame("Input Road"))
            return FALSE;
        InputFrame* shown = frame.get();
        SetMainWnd(std::move(frame));
        shown->ShowWindow(SW_SHOWMAXIMIZED);
        return TRUE;
    }
};

TEST(GuiSessionHelper, FindsWidgetsByIdTypesClicksAndSavesTheWindow)
{
    InputApp app;
    guitest::GuiSession session(app);
    ASSERT_TRUE(session.Started());
    session.Activate();  // GUI tests running side by side may take the activation back
    auto* frame = static_cast<InputFrame*>(session.Frame());

    QWidget* edit = session.FindControl(kBar, kEdit);
    ASSERT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
    EXPECT_NE(qobject_cast<QListView*>(session.FindControl(kBar, kList)), nullptr);
    EXPECT_EQ(session.FindControl(kBar, 4242), nullptr);
    frame->Bar.Edit.SetFocus();
    session.Type("run");
    EXPECT_EQ(frame->Bar.Edit.GetWindowText(), "run");
    session.PressKey(Qt::Key_Return);
    EXPECT_TRUE(frame->Ran.empty());  // Static Analysis is disabled

    QWidget* materials = session.FindCommandWidget(kMaterials);
    ASSERT_NE(qobject_cast<QPushButton*>(materials), nullptr);
    session.Click(materials);
    EXPECT_EQ(frame->Ran, std::vector<UINT>{kMaterials});
    EXPECT_NE(session.FindCommandWidget(kStatic), nullptr);  // the toolbar's button
    EXPECT_NE(session.FindPane(33195), nullptr);

    const std::string path = guitest::OutputFolder() + "/input-road.png";
    EXPECT_TRUE(session.SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
