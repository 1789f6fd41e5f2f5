// The real program on an example model with real mouse events: hovering over a node shows its
// coordinates in the status bar, and two clicks in Draw Member add a member.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLWidget>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "libs/zelTools/pqUnitTables.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

QOpenGLWidget* ModelWidget()
{
    QOpenGLWidget* widget = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* gl = qobject_cast<QOpenGLWidget*>(w); gl && gl->isVisible())
            widget = gl;
    return widget;
}

// Where a node shows, in the widget's own (logical) pixels.
QPoint WidgetPoint(const CMainView& view, QWidget* widget, const pqNd& node)
{
    double x = 0, y = 0, z = 0;
    gluProject(node.x, node.y, node.z, view.SavedModelView, view.SavedProjection, view.SavedViewport, &x, &y, &z);
    CRect client;
    view.GetClientRect(&client);
    const double ratio = widget->devicePixelRatioF();
    return QPoint(static_cast<int>(x / ratio), static_cast<int>((client.Height() - y) / ratio));
}

const pqNd* NodeById(const CMainDoc& doc, int id)
{
    for (const pqNd& n : doc.Nodes)
        if (n.Id == id)
            return &n;
    return nullptr;
}

class MouseGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<guitest::GuiSession>(
            app, std::vector<std::string> {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
        ASSERT_TRUE(session->Started());
        session->Activate();
        session->Process(500);
        ASSERT_EQ(AllMainViews().size(), 1u);
        view = AllMainViews()[0];
        doc = view->GetDocument();
        widget = ModelWidget();
        ASSERT_NE(widget, nullptr);
    }
    trelvo::test::Sandbox sandbox {"mouse-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    std::unique_ptr<guitest::GuiSession> session;
    CMainView* view = nullptr;
    CMainDoc* doc = nullptr;
    QOpenGLWidget* widget = nullptr;
};

TEST_F(MouseGui, HoveringOverANodeShowsItsCoordinates)
{
    const pqNd* node = NodeById(*doc, 1);
    ASSERT_NE(node, nullptr);
    Mouse(widget, QEvent::MouseMove, WidgetPoint(*view, widget, *node), Qt::NoButton, Qt::NoButton);
    session->Process(100);
    auto* frame = dynamic_cast<CMainFrame*>(session->Frame());
    ASSERT_NE(frame, nullptr);
    CString expected;
    expected.Format("%.3g, %.3g, %.3g %s", node->x, node->y, node->z, UnitNameTable[doc->Units.UnitIds[0]]);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(PANE_CURSOR).str(), expected.str());
    ASSERT_TRUE(session->SaveScreenshot(guitest::OutputFolder() + "/hover-readout.png"));

    // Away from the model the readout empties.
    Mouse(widget, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    session->Process(50);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(PANE_CURSOR).str(), "");
}

// Typing while the model view has the keyboard goes to the command line.
TEST_F(MouseGui, TypingInTheViewGoesToTheCommandLine)
{
    auto* edit = qobject_cast<QLineEdit*>(session->FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    widget->setFocus();
    session->Process(50);
    session->Type("qm", widget);
    session->Process(100);
    EXPECT_EQ(edit->text().toStdString(), "Command: qm");
    // The window's focus widget, not hasFocus(): without a window manager the top-level window
    // may not be active yet on a loaded machine, which hasFocus() also requires.
    EXPECT_EQ(edit->window()->focusWidget(), edit);
}

TEST_F(MouseGui, TwoClicksInDrawMemberAddAMember)
{
    const pqNd* a = NodeById(*doc, 1);
    const pqNd* b = NodeById(*doc, 213);
    ASSERT_TRUE(a && b);
    const QPoint pa = WidgetPoint(*view, widget, *a), pb = WidgetPoint(*view, widget, *b);
    const std::size_t members = doc->Beams.size();
    session->Frame()->SendMessage(WM_COMMAND, ID_MEMBER, 0);
    session->Process(50);
    ASSERT_EQ(view->MouseMode, 9);
    for (const QPoint& p : {pa, pb}) {
        Mouse(widget, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(widget, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(widget, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        session->Process(100);
    }
    ASSERT_EQ(doc->Beams.size(), members + 1);
    EXPECT_EQ(doc->Beams.back().Nodes[0], 1);
    EXPECT_EQ(doc->Beams.back().Nodes[1], 213);
    // The band now runs from node 213 to the cursor.
    Mouse(widget, QEvent::MouseMove, (pa + pb) / 2, Qt::NoButton, Qt::NoButton);
    session->Process(100);
    ASSERT_TRUE(session->SaveScreenshot(guitest::OutputFolder() + "/draw-member.png"));
}

}  // namespace
