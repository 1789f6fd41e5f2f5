#include "tests/support/GuiTestMain.h"

#include "framework/core/DialogHost.h"
#include "framework/core/ViewPaint.h"
#include "framework/core/WinApp.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtApplication.h"
#include "framework/qt/QtWindowBackend.h"
#include "tests/framework_gl/GLViewContract.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The Qt widget peer as the contract's harness: a real main window with MDI children, input
// sent as Qt events in the widget's logical pixels.
class QtHarness : public glcontract::Harness {
public:
    QtHarness()
    {
        guitest::App();
        SetWindowBackend(&Backend);
        EXPECT_TRUE(Frame.LoadFrame("Trelvo"));
        Window = fwqt::CQtWindowBackend::MainWindowOf(Frame.GetMainPeer());
        Window->resize(900, 700);
        Frame.ShowWindow(SW_SHOW);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window, guitest::DefaultWaitMs));
        Doc.m_bAutoDelete = false;
    }
    ~QtHarness() override
    {
        Frame.DestroyWindow();
        guitest::ProcessEvents(10);
        SetWindowBackend(nullptr);
    }
    glcontract::ContractView* Open() override
    {
        auto view = std::make_unique<glcontract::ContractView>();
        glcontract::ContractView* raw = view.get();
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(&Frame, std::move(view), &Doc));
        child->ActivateFrame(SW_SHOW);
        return raw;
    }
    void Settle() override { guitest::ProcessEvents(60); }
    CSize LogicalSize(glcontract::ContractView& view) override
    {
        const QWidget* w = Widget(view);
        return {w->width(), w->height()};
    }
    void Click(glcontract::ContractView& view, CPoint logical) override
    {
        QTest::mouseClick(Widget(view), Qt::LeftButton, {}, QPoint(logical.x, logical.y));
    }
    void Wheel(glcontract::ContractView& view, CPoint logical, short delta) override
    {
        QWidget* w = Widget(view);
        const QPointF at(logical.x, logical.y);
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }

    static QWidget* Widget(CView& view) { return fwqt::CQtWindowBackend::ViewWidgetOf(view.GetViewPeer()); }

    fwqt::CQtWindowBackend Backend;
    CMDIFrameWnd Frame;
    CDocument Doc;
    fwqt::CQtMainWindow* Window = nullptr;
};

// Run a second time with QT_SCALE_FACTOR=2 (its own test entry), where a click in a corner
// used to arrive in the middle of the view.
TEST(QtGLViewContract, Kept)
{
    std::string why;
    if (!fwqt::CanCreateGLViews(&why))
        GTEST_SKIP() << why;
    QtHarness harness;
    glcontract::CheckContract(harness);
    if (const char* scale = std::getenv("QT_SCALE_FACTOR"); scale && std::atof(scale) == 2.0) {
        glcontract::ContractView* view = harness.Open();
        harness.Settle();
        EXPECT_DOUBLE_EQ(view->Gl()->DevicePixelRatio(), 2.0);
        EXPECT_EQ(view->Gl()->Width(), 2 * QtHarness::Widget(*view)->width());
    }
}

// Counts Qt's warnings of a repaint started inside a paint while it lives.
class RecursiveRepaintWatch {
public:
    RecursiveRepaintWatch() { Previous = qInstallMessageHandler(&RecursiveRepaintWatch::Handle); Count() = 0; }
    ~RecursiveRepaintWatch() { qInstallMessageHandler(Previous); }
    static int& Count()
    {
        static int count = 0;
        return count;
    }

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.contains(QStringLiteral("Recursive repaint")))
            ++Count();
    }
    QtMessageHandler Previous;
};

// A message box that runs a nested loop, as a real one does, and notes when it was asked for.
class LoopingHost : public DialogHost {
public:
    int RunModal(CDialog&) override { return IDCANCEL; }
    int MessageBox(const CString& text, const CString&, UINT) override
    {
        Texts.push_back(text);
        AskedWhilePainting = AskedWhilePainting || IsPaintRunning();
        QEventLoop loop;
        QTimer::singleShot(80, &loop, &QEventLoop::quit);
        loop.exec();
        return IDOK;
    }
    std::unique_ptr<IWindowPeer> CreateModeless(CDialog&) override { return nullptr; }
    std::vector<CString> Texts;
    bool AskedWhilePainting = false;
};

class CBoxView : public glcontract::ContractView {
public:
    void OnPaint() override
    {
        glcontract::ContractView::OnPaint();
        if (RaiseBox) {
            RaiseBox = false;
            Answer = AfxMessageBox("Drawing failed", MB_YESNO | MB_DEFBUTTON2);
            // The view asks for its frame again, as a view recovering from a failure does.
            Invalidate();
        }
    }
    bool RaiseBox = false;
    int Answer = 0;
};

TEST(QtGLViewPaint, MessageBoxAskedWhilePaintingWaitsForTheFrame)
{
    std::string why;
    if (!fwqt::CanCreateGLViews(&why))
        GTEST_SKIP() << why;
    QtHarness harness;
    RecursiveRepaintWatch watch;
    LoopingHost host;
    ScopedDialogHost scoped(host);
    auto view = std::make_unique<CBoxView>();
    CBoxView* raw = view.get();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(&harness.Frame, std::move(view), &harness.Doc));
    child->ActivateFrame(SW_SHOW);
    harness.Settle();
    const int paints = raw->Paints;
    raw->RaiseBox = true;
    raw->Invalidate();
    raw->UpdateWindow();
    harness.Settle();
    harness.Settle();

    EXPECT_EQ(raw->Answer, IDNO);  // the default button, at once
    ASSERT_EQ(host.Texts.size(), 1u);
    EXPECT_EQ(host.Texts.front(), CString("Drawing failed"));
    EXPECT_FALSE(host.AskedWhilePainting);
    EXPECT_EQ(raw->MaxDepth, 1);
    // The frame that raised the box and the one it asked for: no paint repeated inside it.
    EXPECT_GE(raw->Paints, paints + 1);
    EXPECT_LE(raw->Paints, paints + 3);
    EXPECT_EQ(RecursiveRepaintWatch::Count(), 0);
}

// A plain view asking for its own paint while painting, as a view refreshing after a change
// made by its drawing does.
class CSelfRepaintingView : public CView {
public:
    void OnPaint() override
    {
        ++Paints;
        ++Depth;
        MaxDepth = std::max(MaxDepth, Depth);
        if (Again) {
            Again = false;
            Invalidate();
            UpdateWindow();
        }
        --Depth;
    }
    int Paints = 0;
    int Depth = 0;
    int MaxDepth = 0;
    bool Again = false;
};

TEST(QtPlainViewPaint, PaintAskedForInsideAPaintFollowsOnce)
{
    QtHarness harness;
    RecursiveRepaintWatch watch;
    auto view = std::make_unique<CSelfRepaintingView>();
    CSelfRepaintingView* raw = view.get();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(&harness.Frame, std::move(view), &harness.Doc));
    child->ActivateFrame(SW_SHOW);
    harness.Settle();
    const int paints = raw->Paints;
    raw->Again = true;
    raw->Invalidate();
    raw->UpdateWindow();
    harness.Settle();
    EXPECT_EQ(raw->MaxDepth, 1);
    EXPECT_EQ(raw->Paints, paints + 2);
    EXPECT_EQ(RecursiveRepaintWatch::Count(), 0);
}

class CWheelView : public CView {
public:
    LRESULT OnMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_MOUSEWHEEL)
            Wheel = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
    }
    CPoint Wheel{-1, -1};
};

// Screen points are device pixels for every window; a plain view maps them to its own
// (logical) client points. Run at scale 2 too.
TEST(QtPlainViewInput, WheelPointMapsBackToWhereItTurned)
{
    QtHarness harness;
    auto view = std::make_unique<CWheelView>();
    CWheelView* raw = view.get();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(&harness.Frame, std::move(view), &harness.Doc));
    child->ActivateFrame(SW_SHOW);
    harness.Settle();
    QWidget* w = QtHarness::Widget(*raw);
    const QPointF at(w->width() - 10, w->height() - 8);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    CPoint client = raw->Wheel;
    raw->ScreenToClient(&client);
    EXPECT_EQ(client.x, w->width() - 10);
    EXPECT_EQ(client.y, w->height() - 8);
    CRect rect;
    raw->GetClientRect(&rect);
    EXPECT_EQ(rect.Width(), w->width());
}

}  // namespace
