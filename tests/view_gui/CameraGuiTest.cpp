// The camera of the real program's model window under a display: the wheel over the model and
// the Zoom In and Rotate +X toolbar buttons change the picture (screenshots before and after).
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <string>

#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "framework/qt/QtWindowBackend.h"
#include "libs/zelTrelvoDlgs/CNamedViewDlg.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

// Pixels that differ between two pictures of the same size.
int Changed(const fwgl::GLImage& a, const fwgl::GLImage& b)
{
    if (a.Width != b.Width || a.Height != b.Height)
        return a.Width * a.Height;
    int n = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

TEST(CameraGui, TheWheelAndTheToolbarMoveThePicture)
{
    trelvo::test::Sandbox sandbox {"cameragui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    const std::string out = guitest::OutputFolder();
    ASSERT_TRUE(session.SaveScreenshot(out + "/camera-before.png"));

    // The wheel, one notch forward a little right of the centre: a 1.1 zoom about that point.
    QWidget* widget = fwqt::CQtWindowBackend::ViewWidgetOf(view->GetViewPeer());
    ASSERT_NE(widget, nullptr);
    fwgl::GLImage before = view->GetGLPeer()->GrabImage();
    double scale = view->Settings.Scale;
    const QPointF at(widget->width() / 2.0 + 40, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    session.Process(200);
    EXPECT_DOUBLE_EQ(view->Settings.Scale, scale * 1.1);
    fwgl::GLImage after = view->GetGLPeer()->GrabImage();
    EXPECT_GT(Changed(before, after), 100);
    ASSERT_TRUE(session.SaveScreenshot(out + "/camera-wheel.png"));

    // Zoom In and Rotate +X from the View toolbar.
    struct Button {
        UINT id;
        const char* shot;
    };
    for (const Button& b : {Button {ID_Z2X, "/camera-zoom-in.png"}, Button {ID_PLUS_X, "/camera-rotate-x.png"}}) {
        SCOPED_TRACE(b.shot);
        QWidget* button = session.FindCommandWidget(b.id);
        ASSERT_NE(button, nullptr);
        before = view->GetGLPeer()->GrabImage();
        scale = view->Settings.Scale;
        const double rotX = view->Settings.RotX;
        session.Click(button);
        session.Process(200);
        if (b.id == ID_Z2X)
            EXPECT_DOUBLE_EQ(view->Settings.Scale, scale * 1.25);
        else
            EXPECT_DOUBLE_EQ(view->Settings.RotX, rotX + 5);
        after = view->GetGLPeer()->GrabImage();
        EXPECT_GT(Changed(before, after), 100);
        ASSERT_TRUE(session.SaveScreenshot(out + b.shot));
    }
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

// The Named Views form as the user sees it: the saved views in a table, the choice of the one
// to show; choosing one gives its camera.
TEST(CameraGui, TheNamedViewsFormListsTheViewsAndShowsTheChosenOne)
{
    guitest::App();
    std::vector<pqNamedView> views(2);
    views[0].Name = "Plan";
    views[0].RotX = 0;
    views[1].Name = "Elevation";
    views[1].RotX = -90;
    views[1].Scale = 2;
    CNamedViewDlg dlg;
    dlg.NamedViews = &views;
    fwqt::CQtDialogHost host;
    bool shown = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [&, form] {
            shown = true;
            form->adjustSize();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/named-views.png"));
            EXPECT_TRUE(form->SetFieldText("ShownView", "2"));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.RotX, -90);
    EXPECT_EQ(dlg.Scale, 2);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].Name, "Elevation");
}

}  // namespace
