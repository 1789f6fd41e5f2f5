// The real program on the example frame: Assign > Supports and a box dragged round the base
// nodes draws the support symbols; Delete on a selected member removes it and Ctrl+Z brings it
// back.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>

#include <algorithm>
#include <string>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "tests/support/Sandbox.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

// The event goes through sendEvent, so the widget has handled it by the time this returns. The
// button argument is the one that changed and held is the set still down afterwards: a move passes
// NoButton with the left button held, a release passes the left button with nothing held.
void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// With several visible GL widgets the last in Qt's list wins, so the caller has to know that only
// one is showing. Null when there is none.
QOpenGLWidget* ModelWidget()
{
    QOpenGLWidget* widget = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* gl = qobject_cast<QOpenGLWidget*>(w); gl && gl->isVisible())
            widget = gl;
    return widget;
}

// A press, a move and a release, each made as it is delivered during the press's handling.
void DragIn(QWidget* widget, QPoint from, QPoint to)
{
    // Queued before the press is sent, because sendEvent does not return until the press handler
    // does; a handler that loops until the button comes up would otherwise wait forever. The
    // release is queued from within the move, which fixes their order.
    QTimer::singleShot(0, widget, [=] {
        Mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        QTimer::singleShot(0, widget,
                           [=] { Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton); });
    });
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
}

// Counts exact matches only; a pixel blended with its neighbours does not count.
int PixelsOf(const fwgl::GLImage& image, COLORREF c)
{
    // COLORREF keeps red in the low byte while the image has it in the high one, so red and blue
    // change places: 0x0000FF becomes 0xFF0000.
    const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

// Member order matters: Session is built on App, and the sandbox must exist before both and
// outlive them. View, Doc and Widget are usable only after Start returns true.
struct Program {
    trelvo::test::Sandbox Sandbox {"assign-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp App;
    guitest::GuiSession Session {App, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"}};
    CMainView* View = nullptr;
    CMainDoc* Doc = nullptr;
    QOpenGLWidget* Widget = nullptr;

    bool Start()
    {
        if (!Session.Started())
            return false;
        Session.Activate();
        Session.Process(500);
        const std::vector<CMainView*> views = AllMainViews();
        if (views.size() != 1)
            return false;
        View = views[0];
        Doc = View->GetDocument();
        Widget = ModelWidget();
        return Widget != nullptr;
    }
    // Window coordinates of the widget from the view's device pixels.
    QPoint ToWidget(double x, double y) const
    {
        // Truncates to whole widget units: at a ratio of 2, device x 301 gives 150.
        const double r = View->DevicePixelRatio();
        return QPoint(static_cast<int>(x / r), static_cast<int>(y / r));
    }
};

TEST(AssignGui, ABoxRoundTheBaseNodesGivesThemSupports)
{
    Program p;
    ASSERT_TRUE(p.Start());
    // Starting from no supports lets the final count be compared with the base nodes directly. The
    // zero count below shows that nothing else in the picture uses this colour.
    p.Doc->Supports.clear();
    p.Doc->ColorTable[COLOR_SUPPORT] = 0xFF00FF;
    p.Doc->NotifyModelChanged(-1);
    // From the front the base nodes lie on the bottom line, below every other node.
    p.Session.Frame()->SendMessage(WM_COMMAND, ID_VFRONT, 0);
    p.Session.Process(300);
    const fwgl::GLImage before = p.View->GetGLPeer()->GrabImage();
    ASSERT_EQ(PixelsOf(before, p.Doc->ColorTable[COLOR_SUPPORT]), 0);

    p.Session.Dialogs().ExpectOk("CAssignSuptDlg");
    p.Session.Frame()->SendMessage(WM_COMMAND, ID_ASUPPORT, 0);
    p.Session.Process(200);
    ASSERT_EQ(p.View->MouseMode, 16);

    // The base: the nodes of the lowest level.
    const bool zUp = p.Doc->VerticalAxis != 0;
    double lowest = 1e300;
    for (const pqNd& n : p.Doc->Nodes)
        lowest = std::min(lowest, zUp ? n.z : n.y);
    const std::vector<pqNd> projected = p.View->ProjectNodes();
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    int base = 0;
    for (std::size_t i = 0; i < projected.size(); ++i) {
        const pqNd& n = p.Doc->Nodes[i];
        if ((zUp ? n.z : n.y) > lowest + 1e-9)
            continue;
        ++base;
        left = std::min(left, projected[i].x), right = std::max(right, projected[i].x);
        top = std::min(top, projected[i].y), bottom = std::max(bottom, projected[i].y);
    }
    // Also stops the test before the untouched 1e300 limits could be turned into widget points.
    ASSERT_GT(base, 1);
    // Base nodes on one screen line give a box of no height, so it is widened by 6 each way: (100,
    // 200) to (300, 200) becomes (94, 194) to (306, 206).
    DragIn(p.Widget, p.ToWidget(left, top) - QPoint(6, 6), p.ToWidget(right, bottom) + QPoint(6, 6));
    p.Session.Process(300);

    // Fails as well if the box caught a node above the base.
    EXPECT_EQ(static_cast<int>(p.Doc->Supports.size()), base);
    EXPECT_EQ(p.View->MouseMode, 16);
    const fwgl::GLImage image = p.View->GetGLPeer()->GrabImage();
    EXPECT_GT(PixelsOf(image, p.Doc->ColorTable[COLOR_SUPPORT]), 0) << "support outlines";
    int changed = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            changed += (image.Pixel(x, y) & 0xFFFFFF) != (before.Pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(changed, 100 * base) << "support blocks";
    ASSERT_TRUE(p.Session.SaveScreenshot(guitest::OutputFolder() + "/assign-supports.png"));
}

TEST(AssignGui, DeleteOnASelectedMemberAndUndo)
{
    Program p;
    ASSERT_TRUE(p.Start());
    ASSERT_FALSE(p.Doc->Beams.empty());
    const std::size_t members = p.Doc->Beams.size();
    // Taken now, since after the delete index 0 holds another member.
    const int id = p.Doc->Beams[0].Id;
    p.Doc->Beams[0].Flags |= RECORD_SELECTED;
    // The flag was set directly on the record, so the views have to be told.
    p.Doc->UpdateAllViews(nullptr, -1);
    p.Session.Process(200);

    p.Session.Dialogs().ExpectOk("CDeleteDlg");
    p.Widget->setFocus();
    p.Session.PressKey(Qt::Key_Delete, 0, p.Widget);
    p.Session.Process(300);
    EXPECT_TRUE(p.Session.Dialogs().ScriptDone());
    ASSERT_EQ(p.Doc->Beams.size(), members - 1);
    EXPECT_NE(p.Doc->Beams[0].Id, id);

    p.Session.PressKey(Qt::Key_Z, Qt::ControlModifier, p.Widget);
    p.Session.Process(300);
    ASSERT_EQ(p.Doc->Beams.size(), members);
    // Undo must put the member back in its old place, not at the end of the list.
    EXPECT_EQ(p.Doc->Beams[0].Id, id);
    ASSERT_TRUE(p.Session.SaveScreenshot(guitest::OutputFolder() + "/assign-delete-undo.png"));
}

}  // namespace
