// The real program on an example model: a drag with real mouse events across the model view
// selects members.
#include "GuiSession.h"
#include "GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held, bool)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(DragSelectGui, ARightToLeftDragSelectsTheMembersItCrosses)
{
    trelvo::test::Sandbox sandbox {"dragselect-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);

    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainDoc* doc = views[0]->GetDocument();
    QOpenGLWidget* widget = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* gl = qobject_cast<QOpenGLWidget*>(w); gl && gl->isVisible())
            widget = gl;
    ASSERT_NE(widget, nullptr);

    // From the bottom right corner to the top left one: everything is inside or crossed.
    const QPoint from(widget->width() - 3, widget->height() - 3), to(3, 3);
    // The move and the release arrive while the press is being handled, each made as it is
    // delivered (events made ahead share the device's point and would all carry the last one).
    QTimer::singleShot(0, widget, [=] {
        Mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, false);
        QTimer::singleShot(0, widget,
                           [=] { Mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, false); });
    });
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, false);
    session.Process(200);
    std::size_t selected = 0;
    for (const pqBm& b : doc->Beams)
        selected += IsRecordSelected(b);
    EXPECT_GT(doc->Beams.size(), 0u);
    EXPECT_EQ(selected, doc->Beams.size());
}

} // namespace
