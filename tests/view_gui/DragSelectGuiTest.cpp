// The real program on an example model: a drag with real mouse events across the model view
// selects members.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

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

    // The picture shows the members in the selected colour and none in the plain one.
    CMainView* view = views[0];
    const fwgl::GLImage image = view->GetGLPeer()->GrabImage();
    ASSERT_FALSE(image.IsEmpty());
    // Pixels of the colour at any brightness: smoothed lines light their edge pixels dimmer.
    auto count = [&](COLORREF c) {
        const int want[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
        int n = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::uint32_t p = image.Pixel(x, y);
                const int got[3] = {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
                const int bright = std::max({got[0], got[1], got[2]});
                const int top = std::max({want[0], want[1], want[2]});
                if (bright < 160 || top == 0)
                    continue;
                bool match = true;
                for (int k = 0; k < 3; ++k)
                    match = match && std::abs(got[k] - want[k] * bright / top) <= 30;
                n += match;
            }
        return n;
    };
    EXPECT_GT(count(doc->ColorTable[5]), 200);
    EXPECT_LT(count(doc->ColorTable[4]), 20);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/drag-select.png"));
}

} // namespace
