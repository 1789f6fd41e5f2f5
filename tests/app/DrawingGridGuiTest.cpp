// The real program on the example frame with the drawing grid shown (F7): "grid" typed at the
// command line, the span lists typed into the form and OK; the new grid points appear at the
// pixels the view projects them to; "genng" turns them into nodes and Ctrl+Z takes them back.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/GLViewWidget.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/ProgramWindow.h"
#include "view/MainView.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// The colour most pixels have: the view's background.
QRgb Background(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most)
            best = colour, most = n;
    return best;
}

// True when some pixel within one pixel of (x, y) is not the background.
bool Marked(const QImage& image, double x, double y, QRgb background)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && image.pixel(px, py) != background)
                return true;
        }
    return false;
}

TEST(DrawingGridGui, GridTypedInTheFormShowsAtItsProjectedPixelsAndBecomesNodes)
{
    trelvo::test::ProgramWindow program {"drawing-grid-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    auto* gl = session.Window()->findChild<fwqt::CGLViewWidget*>();
    ASSERT_NE(gl, nullptr);
    CMainView* view = nullptr;
    for (CView* v : doc->GetViews())
        if (!view)
            view = dynamic_cast<CMainView*>(v);
    ASSERT_NE(view, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typeLine = [&](const char* text) {
        edit->setFocus();
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(400);
    };

    // The grid shown, the model as it was drawn before the new grid.
    if (!view->GetViewSetting().ShowDrawingGrid) {
        gl->setFocus();
        session.PressKey(Qt::Key_F7, 0, gl);
        session.Process(300);
    }
    ASSERT_TRUE(view->GetViewSetting().ShowDrawingGrid);
    const QImage before = gl->grabFramebuffer();

    // The real form: the span lists typed with keys into their editors, then OK.
    fwqt::CQtDialogHost host;
    bool shown = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [&, form] {
            shown = true;
            for (const auto& [field, text] : {std::pair{"SpansX", "4@3"}, std::pair{"SpansY", "2@2.5"},
                                             std::pair{"SpansZ", "3@2"}}) {
                QWidget* editor = form->FieldEditor(field);
                ASSERT_NE(editor, nullptr) << field;
                editor->setFocus();
                session.PressKey(Qt::Key_A, Qt::ControlModifier, editor);
                session.Type(text, editor);
            }
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/drawing-grid-form.png"));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    {
        ScopedDialogHost scoped(host);
        typeLine("grid");
        // A loaded machine may take a while to route the typed command.
        for (int wait = 0; wait < 50 && !shown; ++wait)
            session.Process(100);
    }
    ASSERT_TRUE(shown) << edit->text().toStdString();
    EXPECT_EQ(doc->DrawingGridSettings.SpanX, "4@3");
    EXPECT_EQ(doc->DrawingGridSettings.SpanZ, "3@2");
    ASSERT_EQ(doc->DrawingGridNodes.size(), 5u * 3u * 4u);
    session.Process(300);
    const QImage after = gl->grabFramebuffer();
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/drawing-grid.png"));

    // Every projected point in a spot that was empty before is drawn now.
    ASSERT_EQ(view->ProjectedGridPoints.size(), doc->DrawingGridNodes.size());
    const QRgb background = Background(before);
    const double scale = double(after.width()) / gl->width();
    int empty = 0, drawn = 0;
    for (const ProjectedGridPoint& p : view->ProjectedGridPoints) {
        const double x = p.x * scale, y = p.y * scale;
        if (x < 2 || y < 2 || x > after.width() - 3 || y > after.height() - 3 || Marked(before, x, y, background))
            continue;
        ++empty;
        drawn += Marked(after, x, y, background);
    }
    EXPECT_GT(empty, 10);
    EXPECT_EQ(drawn, empty);

    // Nodes from the grid, and Ctrl+Z removes them.
    const std::size_t nodes = doc->Nodes.size();
    typeLine("genng");
    EXPECT_EQ(doc->Nodes.size(), nodes + doc->DrawingGridNodes.size());
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/drawing-grid-nodes.png"));
    session.PressKey(Qt::Key_Z, Qt::ControlModifier);
    session.Process(300);
    EXPECT_EQ(doc->Nodes.size(), nodes);
}

}  // namespace
