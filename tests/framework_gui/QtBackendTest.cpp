/*
 * Drives the framework's frames, views, documents and command maps through the real Qt window
 * backend, then compares what the framework reports with what the Qt widgets hold. The fixture
 * installs the backend, loads a main frame and waits for its window before a test body runs. Tests
 * open MDI children around a recording view, whose counters and last-message fields are what the
 * assertions read. Qt delivers part of this work through its event loop, so events are pumped
 * between an action and its check. Documents are locals of the test and have automatic deletion
 * turned off.
 */
#include "tests/support/GuiTestMain.h"

#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "framework/gl/GLViewPeer.h"
#include "framework/qt/ChildWindow.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtApplication.h"
#include "framework/qt/QtWindowBackend.h"

#include <GL/gl.h>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The model view's way of drawing: lists built when a context appears, called on WM_PAINT.
class CListView : public CView, public fwgl::GLViewClient {
public:
    Kind GetViewKind() const override { return Kind::OpenGL; }
    void ContextCreated(fwgl::GLContext&) override
    {
        ++Contexts;
        // The list belongs to the context that is current here, so it is built in this callback
        // and not in a constructor.
        List = glGenLists(1);
        // GL_COMPILE only records: the colour and the rectangle take effect when OnPaint calls the
        // list.
        glNewList(List, GL_COMPILE);
        glColor3f(0.0f, 1.0f, 0.0f);
        glRectf(-1.0f, -1.0f, 1.0f, 0.0f);  // bottom half green
        glEndList();
    }
    void ContextDestroying(fwgl::GLContext&) override
    {
        glDeleteLists(List, 1);
        List = 0;
    }
    // Left empty so that the pixels a test grabs can only have come from OnPaint.
    void Paint(fwgl::GLContext&) override {}
    void OnPaint() override
    {
        ++Paints;
        // A view without an OpenGL peer gives null here, and the flag then reads false instead of
        // the call failing.
        auto* gl = dynamic_cast<fwgl::GLViewPeer*>(GetViewPeer());
        PaintedInsidePaint = gl && gl->IsPainting();
        glViewport(0, 0, Width, Height);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With both matrices at identity the list's coordinates are clip coordinates, so y from -1
        // to 0 is exactly the lower half of the viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(List);
    }
    // OnPaint takes its viewport from these values, so a missed size message leaves a 0 by 0
    // viewport and nothing of the list appears.
    void OnSize(UINT, int cx, int cy) override
    {
        Width = cx;
        Height = cy;
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            LastKey = static_cast<UINT>(wParam);
        if (message == WM_LBUTTONDOWN)
            LastClick = lParam;
        return message == WM_KEYDOWN ? 1 : 0;
    }
    void OnSave() { ++Saves; }
    const CommandMap& GetCommandMap() const override
    {
        // Built once on the first call and shared by every instance; the handler is a member
        // pointer, so each view still counts its own saves.
        static const CommandMap map(CView::GetCommandMap(), {HandleCommand(57603, &CListView::OnSave)});
        return map;
    }

    int Contexts = 0;
    int Paints = 0;
    int Width = 0;
    int Height = 0;
    int Saves = 0;
    bool PaintedInsidePaint = false;
    UINT LastKey = 0;
    // Packed position, x in the low word and y in the high word: a click at (17, 23) is 23 * 65536
    // + 17 = 1507345. Zero doubles as "no click yet".
    LPARAM LastClick = 0;
    GLuint List = 0;
};

class CTestFrame : public CMDIFrameWnd {
public:
    int OnCreate() override
    {
        Status.Create(this);
        // Five panes, so the valid indexes are 0 to 4; the status test writes to the last one.
        Status.SetPanes({{200, true, false}, {120}, {120}, {120}, {90}});
        return Bar.Create(this, 33197, "Command Window", CDockPane::Side::Bottom, "CommandBar") ? 0 : -1;
    }
    void OnTile() { MDITileVertical(); }
    // Enabled is read at each query, so a test can flip it and ask again without rebuilding the
    // menu.
    void OnUpdateTile(CCmdUI* ui) { ui->Enable(Enabled); }
    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CMDIFrameWnd::GetCommandMap(),
                                    {HandleCommand(57652, &CTestFrame::OnTile), HandleUpdate(57652, &CTestFrame::OnUpdateTile)});
        return map;
    }
    CStatusBar Status;
    CDockPane Bar;
    bool Enabled = true;
};

class QtBackend : public ::testing::Test {
protected:
    // The order matters: the Qt application must exist before widgets do, and the backend must be
    // installed before the frame asks for a window. A failed ASSERT here makes gtest skip the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        guitest::App();
        SetWindowBackend(&Backend);
        Frame = std::make_unique<CTestFrame>();
        ASSERT_TRUE(Frame->LoadFrame("Trelvo"));
        Window = fwqt::CQtWindowBackend::MainWindowOf(Frame->GetMainPeer());
        ASSERT_TRUE(Window);
        Window->resize(800, 600);
        Frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, guitest::DefaultWaitMs));
    }
    void TearDown() override
    {
        if (Frame)
            Frame->DestroyWindow();
        Frame.reset();
        // Events left over from destroying the frame are handled while the backend is still
        // installed.
        guitest::ProcessEvents(10);
        SetWindowBackend(nullptr);
    }
    // The child frame takes ownership of the view, so the returned pointer is borrowed and ends
    // with that child. Create is checked with EXPECT because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    CListView* OpenChild(CDocument& doc)
    {
        auto view = std::make_unique<CListView>();
        CListView* raw = view.get();
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(Frame.get(), std::move(view), &doc));
        child->ActivateFrame(SW_SHOW);
        guitest::ProcessEvents(50);
        return raw;
    }

    // Declared before Frame and therefore destroyed after it, as the frame's window depends on it.
    fwqt::CQtWindowBackend Backend;
    std::unique_ptr<CTestFrame> Frame;
    fwqt::CQtMainWindow* Window = nullptr;
};

TEST_F(QtBackend, MainFrameShowsTitleStatusPanesAndDockPane)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Trelvo"));
    EXPECT_TRUE(Frame->IsWindowVisible());
    ASSERT_EQ(Window->StatusPaneCount(), 5);
    Frame->Status.SetPaneText(4, "Not Solved");
    EXPECT_EQ(Window->PaneText(4), QStringLiteral("Not Solved"));
    auto* dock = qobject_cast<QDockWidget*>(Window->FindPane(33197));
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Command Window"));
    EXPECT_EQ(Window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(Frame->Bar.IsVisible());
    // Hiding goes through the framework object, and the result is read from both the pane and the
    // Qt dock widget.
    Frame->Bar.ShowPane(FALSE);
    EXPECT_FALSE(Frame->Bar.IsVisible());
    EXPECT_TRUE(dock->isHidden());
}

TEST_F(QtBackend, MdiChildGLViewPaintsItsDisplayList)
{
    std::string why;
    ASSERT_TRUE(fwqt::CanCreateGLViews(&why)) << why;
    CDocument doc;
    // The document is a local variable, so it must not delete itself when its last view goes.
    doc.m_bAutoDelete = false;
    doc.SetTitle("Frame1");
    CListView* view = OpenChild(doc);
    ASSERT_EQ(Window->ChildWindows().size(), 1u);
    EXPECT_EQ(Frame->MDIGetActive()->GetActiveView(), view);

    auto* gl = dynamic_cast<fwgl::GLViewPeer*>(view->GetViewPeer());
    ASSERT_TRUE(gl);
    const fwgl::GLImage image = gl->GrabImage();
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(view->Contexts, 1);
    // The window system decides how many paint events arrive, so only a lower limit can be
    // checked.
    EXPECT_GE(view->Paints, 1);
    EXPECT_EQ(view->Width, image.Width);
    EXPECT_EQ(view->Height, image.Height);
    // Row 0 is the top of the image. Sampling a few rows in from the edge avoids border pixels,
    // and the mask drops the top byte so that alpha plays no part.
    EXPECT_EQ(image.Pixel(image.Width / 2, image.Height - 3) & 0xFFFFFF, 0x00FF00u);  // bottom: list
    EXPECT_EQ(image.Pixel(image.Width / 2, 2) & 0xFFFFFF, 0xFFFFFFu);                 // top: clear
    EXPECT_TRUE(view->PaintedInsidePaint);
    EXPECT_FALSE(gl->IsPainting());
    const int paints = view->Paints;
    // No events are pumped before the count is read, so the repaint has to happen inside this
    // call.
    gl->RepaintNow();
    EXPECT_GT(view->Paints, paints);

    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), image.Width);
}

TEST_F(QtBackend, MenuCommandsRouteThroughTheActiveViewAndAskUpdateUi)
{
    CDocument doc;
    doc.m_bAutoDelete = false;
    CListView* view = OpenChild(doc);
    QMenu* file = Window->AddMenu(QStringLiteral("&File"));
    QAction* save = Window->AddMenuCommand(file, 57603, QStringLiteral("&Save\tCtrl+S"));
    QAction* tile = Window->AddMenuCommand(file, 57652, QStringLiteral("Tile &Vertical"));
    QAction* none = Window->AddMenuCommand(file, 40001, QStringLiteral("No handler"));

    save->trigger();
    EXPECT_EQ(view->Saves, 1);

    Frame->Enabled = false;
    // Emitting the signal by hand runs the menu's update pass without opening a popup, which would
    // wait for input.
    emit file->aboutToShow();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(tile->isEnabled());
    EXPECT_FALSE(none->isEnabled());  // nobody handles it
    Frame->Enabled = true;
    emit file->aboutToShow();
    EXPECT_TRUE(tile->isEnabled());
}

TEST_F(QtBackend, InputReachesTheViewAsWindowMessages)
{
    CDocument doc;
    doc.m_bAutoDelete = false;
    CListView* view = OpenChild(doc);
    QWidget* widget = fwqt::CQtWindowBackend::ViewWidgetOf(view->GetViewPeer());
    ASSERT_TRUE(widget);
    QTest::keyClick(widget, Qt::Key_Escape);
    // 0x1B and 0x74 are the Windows virtual key codes of Escape and F5, so the backend has to
    // translate Qt's own key values.
    EXPECT_EQ(view->LastKey, 0x1Bu);
    QTest::keyClick(widget, Qt::Key_F5);
    EXPECT_EQ(view->LastKey, 0x74u);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(17, 23));
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(view->LastClick)), 17);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(view->LastClick)), 23);
}

// Takes the first click, as the splash window's application does.
class CFirstClickApp : public CWinApp {
public:
    int Consumed = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Only the first press is swallowed; Consumed is then 1 and later clicks go on to the base
        // class.
        if (msg->message == WM_LBUTTONDOWN && Consumed == 0) {
            ++Consumed;
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
};

TEST_F(QtBackend, TheApplicationSeesInputBeforeTheView)
{
    // Constructing the object is all the test does to put it in the path of the messages.
    CFirstClickApp app;
    CDocument doc;
    doc.m_bAutoDelete = false;
    CListView* view = OpenChild(doc);
    QWidget* widget = fwqt::CQtWindowBackend::ViewWidgetOf(view->GetViewPeer());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(app.Consumed, 1);
    // Had the click arrived, the field would hold 6 * 65536 + 5 = 393221, so zero shows that the
    // view never saw it.
    EXPECT_EQ(view->LastClick, 0);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(view->LastClick)), 7);
}

TEST_F(QtBackend, ActivationFollowsTheUserAndClosingGoesThroughTheFramework)
{
    CDocument doc;
    doc.m_bAutoDelete = false;
    CListView* first = OpenChild(doc);
    CListView* second = OpenChild(doc);
    ASSERT_EQ(Frame->GetChildFrames().size(), 2u);
    EXPECT_EQ(Frame->MDIGetActive()->GetActiveView(), second);

    // The user clicks the first window.
    auto* firstWindow = fwqt::CQtWindowBackend::ChildWindowOf(Frame->GetChildFrames()[0]->GetChildPeer());
    ASSERT_TRUE(firstWindow);
    // Activating the subwindow on the Qt side stands in for the click, and the framework has to
    // learn of it from Qt.
    Window->MdiArea()->setActiveSubWindow(firstWindow);
    guitest::ProcessEvents(20);
    EXPECT_EQ(Frame->MDIGetActive()->GetActiveView(), first);

    Frame->MDITileVertical();
    // The close box: the framework closes the frame and its view.
    firstWindow->close();
    guitest::ProcessEvents(20);
    ASSERT_EQ(Frame->GetChildFrames().size(), 1u);
    EXPECT_EQ(Frame->MDIGetActive()->GetActiveView(), second);
    // Closing must also detach the view from the document, which leaves only the second view
    // registered.
    EXPECT_EQ(doc.GetViews().size(), 1u);
    EXPECT_EQ(Window->ChildWindows().size(), 1u);
}

}  // namespace
